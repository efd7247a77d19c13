// The full JSON header comes first: the templates of CodecSupport.h need it.
#include <nlohmann/json.hpp>

#include "server/CodecSupport.h"

#include <fmt/format.h>

#include "common/JsonHelper.h"

namespace tidora::codec {

// Holds the non-template helpers of the codecs: they append conditions to a params array, look
// into a parsed reply, and report rows that were passed over. The typed condition helpers end in
// the plain one, and the probes rest on ReplyMember, which copes with a missing reply. No state is
// kept between calls.
void AddPlainCondition(TJSONValue& AParams,
                       std::string_view AKey,
                       bool AActive,
                       TJSONValue AValue,
                       const std::string& AOperator) {
  if (!AActive) return;
  TJSONValue condition = TJSONValue::object();
  condition[std::string(AKey)] = std::move(AValue);
  condition["SQLOperator"] = AOperator;
  AParams.push_back(std::move(condition));
}

void AddIntCondition(TJSONValue& AParams,
                     std::string_view AKey,
                     const TParamField<std::int32_t>& AField) {
  // Four arguments select the header's overload, which takes the active flag and operator from the
  // field.
  AddPlainCondition(AParams, AKey, AField, AField.AsInteger());
}

void AddTextCondition(TJSONValue& AParams,
                      std::string_view AKey,
                      const TParamField<std::string>& AField) {
  AddPlainCondition(AParams, AKey, AField, AField.AsString());
}

EJsonError NotAnObject(std::string_view AName, const char* AType) {
  return EJsonError(std::string("an item of \"") + std::string(AName) +
                    "\" is not an object (found " + AType + ")");
}

EJsonError MissingKey(std::string_view AName, std::string_view AKey) {
  return EJsonError(std::string("an item of \"") + std::string(AName) + "\" has no \"" +
                    std::string(AKey) + "\"");
}

const TJSONValue& CheckedObject(const TJSONValue& AItem, std::string_view AName) {
  if (!AItem.is_object()) throw NotAnObject(AName, AItem.type_name());
  return AItem;
}

// The pointer leads into the caller's tree and is valid only as long as that tree. A member that
// is present but null still gives a pointer, so HasRowsRoot counts it.
const TJSONValue* ReplyMember(const TJSONValue* AReply, std::string_view AName) {
  if (AReply == nullptr || !AReply->is_object()) return nullptr;
  const auto it = AReply->find(AName);
  return it == AReply->end() ? nullptr : &*it;
}

bool HasRowsRoot(const TJSONValue* AReply) {
  return ReplyMember(AReply, "Post") != nullptr || ReplyMember(AReply, "Result") != nullptr;
}

std::optional<std::int32_t> ResponseCodeOf(const TJSONValue* AReply) {
  const TJSONValue* response = ReplyMember(AReply, "Response");
  if (response == nullptr || !response->is_object()) return std::nullopt;
  std::optional<std::int32_t> code;
  try {
    GetNullableFromJSON(*response, "ResponseCode", code);
  } catch (const EJsonError&) {
    // A code of the wrong type is treated like a missing one instead of failing the probe.
    code.reset();
  }
  return code;
}

std::optional<std::int32_t> FailingEntryCode(const TJSONValue* AReply) {
  const TJSONValue* entries = ReplyMember(AReply, "MultiResponse");
  if (entries == nullptr || !entries->is_array()) return std::nullopt;
  std::optional<std::int32_t> failing;
  for (const TJSONValue& entry : *entries) {
    std::optional<std::int32_t> code;
    try {
      if (entry.is_object()) GetNullableFromJSON(entry, "ResponseCode", code);
    } catch (const EJsonError&) {
      code.reset();
    }
    if (!code || IsSuccessCode(code.value())) continue;
    // The loop runs to the end, as a token error may follow other failures. Codes 200, 422, 900,
    // 404 give 422, then 900, which the 404 cannot displace.
    if (!failing || code.value() == kResponseTokenError) failing = code;
  }
  return failing;
}

namespace {

// The entry's code (none when absent) and its text: "ResponseMessage", else "MessageHeader".
std::optional<std::int32_t> ReadEntry(const TJSONValue& AEntry,
                                      std::string_view AWhat,
                                      std::optional<std::string>& AText) {
  if (!AEntry.is_object()) throw EJsonError(fmt::format("{} is not a JSON object", AWhat));
  std::optional<std::int32_t> code;
  GetNullableFromJSON(AEntry, "ResponseCode", code);
  if (AEntry.contains("ResponseMessage")) GetNullableFromJSON(AEntry, "ResponseMessage", AText);
  if (!AText && AEntry.contains("MessageHeader")) {
    GetNullableFromJSON(AEntry, "MessageHeader", AText);
  }
  return code;
}

}  // namespace

TResponseRec CommandStatusOf(const TJSONValue& AReply) {
  if (!AReply.is_object()) throw EJsonError("the reply is not a JSON object");
  TResponseRec status;
  status.SetResponseCode(kResponseSuccess);
  // The failing code wins over every success, and a 900 over every other failure: the facade
  // repeats on it.
  const auto take = [&](std::optional<std::int32_t> ACode,
                        const std::optional<std::string>& AText) {
    if (!ACode || IsSuccessCode(ACode.value())) return;
    const bool failed = !status.IsSuccess();
    if (failed &&
        (status.GetResponseCode() == kResponseTokenError || ACode.value() != kResponseTokenError)) {
      return;
    }
    status.SetResponseCode(ACode);
    status.SetResponseMessage(AText);
  };
  if (const auto response = AReply.find("Response"); response != AReply.end()) {
    std::optional<std::string> text;
    const std::optional<std::int32_t> code = ReadEntry(*response, "\"Response\"", text);
    take(code, text);
  }
  if (const auto entries = AReply.find("MultiResponse"); entries != AReply.end()) {
    if (!entries->is_array()) throw EJsonError("\"MultiResponse\" is not a JSON array");
    for (const TJSONValue& entry : *entries) {
      std::optional<std::string> text;
      const std::optional<std::int32_t> code = ReadEntry(entry, "a \"MultiResponse\" entry", text);
      take(code, text);
    }
  }
  return status;
}

TResponseRec ReadCommandStatus(std::string_view AReply) {
  const std::optional<TJSONValue> reply = ParseJson(AReply);
  if (!reply) throw EJsonError("the reply is not JSON");
  return CommandStatusOf(reply.value());
}

void AddSkippedRowEntries(TResponse& AResponse,
                          std::string_view AHeader,
                          const TSkippedRows& ASkipped) {
  if (ASkipped.Blank == 1)
    AResponse.AddResponse(kResponseSuccess, AHeader, "1 tóm linja varð loypt um");
  // One and many are worded differently, and zero adds nothing. Two blank rows and one unreadable
  // give a 200 entry, then a 422.
  if (ASkipped.Blank > 1) {
    AResponse.AddResponse(kResponseSuccess,
                          AHeader,
                          fmt::format("{} tómar linjur vórðu loyptar um", ASkipped.Blank));
  }
  if (ASkipped.Unreadable == 1) AResponse.AddResponse(422, AHeader, "1 linja kundi ikki lesast");
  if (ASkipped.Unreadable > 1) {
    AResponse.AddResponse(422,
                          AHeader,
                          fmt::format("{} linjur kundu ikki lesast", ASkipped.Unreadable));
  }
}

void LogSkippedRows(const TApiNrvBase& ACodec,
                    std::string_view AList,
                    const TSkippedRows& ASkipped) {
  // Writes nothing when no row was skipped or the codec has no logger.
  if (ASkipped.Blank + ASkipped.Unreadable == 0 || !ACodec.Logger()) return;
  ACodec.Logger()->LogError(
      ACodec.ClassName(),
      fmt::format("\"{}\": {} list items that are not objects and {} unreadable ones were skipped",
                  AList,
                  ASkipped.Blank,
                  ASkipped.Unreadable),
      false);
}

TJSONValue OneItem(TJSONValue AItem) {
  // Built with push_back because braces around a single JSON value can yield a copy of it instead
  // of an array.
  TJSONValue items = TJSONValue::array();
  items.push_back(std::move(AItem));
  return items;
}

}  // namespace tidora::codec
