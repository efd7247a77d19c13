// The stand-in's shift templates, shift employees, used items and the "Commands" endpoint
// (the invoice command). The data stays in wire form under "ShiftTemplates",
// "ShiftTemplateEmployees", "UsedItems" and "WorkInvoices"; each answer decodes it with the
// codec's client half, as the terminal would read it, and writes it back with the server half.

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/Clock.h"
#include "common/JsonHelper.h"
#include "common/ParamField.h"
#include "server/ApiWork.h"
#include "simulator/Endpoints.h"

namespace tidora {
namespace {

constexpr std::string_view kShiftTemplates = "ShiftTemplates";
constexpr std::string_view kShiftTemplateEmployees = "ShiftTemplateEmployees";
constexpr std::string_view kUsedItems = "UsedItems";
constexpr std::string_view kCommands = "Commands";
constexpr std::string_view kConvertWorkToInvoice = "ConvertWorkToInvoice";
// Work number (as text) -> invoice number of the works already turned into an invoice.
constexpr std::string_view kWorkInvoices = "WorkInvoices";
// The work catalogue's works, read only here: the invoice command needs a known work.
constexpr std::string_view kWorkHeaders = "WorkHeaders";
constexpr std::int32_t kFirstInvoiceID = 70001;

TSimReply Answer(std::int32_t ACode, std::string_view AMessage, std::int32_t AReplyID = 0) {
  return TSimReply{200, EncodeJSONReply(ACode, AMessage, AReplyID)};
}

// The top level of a post: the server tells a post by its "Post" member, whatever the method.
bool IsPost(std::string_view ABody) {
  const std::optional<TJSONValue> body = ParseJson(ABody);
  return body && body->is_object() && body->contains("Post");
}

// ---- Conditions ------------------------------------------------------------------------------

// Whether AValue passes the condition. An inactive condition passes everything; an operator
// the stand-in does not know passes nothing.
template <typename T>
bool Matches(const TParamField<T>& AParam, const std::optional<T>& AValue) {
  if (!AParam.Active()) return true;
  const std::string& op = AParam.Operator();
  if (op == "IsNull") return !AValue.has_value();
  if (!AParam.Value().has_value() || !AValue.has_value()) return false;
  const T& want = AParam.Value().value();
  const T& have = AValue.value();
  if (op == "like") {
    if constexpr (std::is_same_v<T, std::string>) return SqlLike(have, want);
    return have == want;
  }
  if (op == "=") return have == want;
  if (op == "<>" || op == "!=") return have != want;
  if (op == "<") return have < want;
  if (op == ">") return have > want;
  if (op == "<=") return have <= want;
  if (op == ">=") return have >= want;
  return false;
}

template <typename TRec, typename F>
std::vector<TRec> Filter(const std::vector<TRec>& AList, F&& APass) {
  std::vector<TRec> result;
  std::copy_if(AList.begin(), AList.end(), std::back_inserter(result), APass);
  return result;
}

// ---- Stored rows -----------------------------------------------------------------------------

// The rows under AMember as a result reply, for the client half's decoder.
std::string StoredAsReply(const TApiWork& ACodec,
                          const TJSONValue& AData,
                          std::string_view AMember) {
  const auto it = AData.find(AMember);
  TJSONValue rows = (it != AData.end() && it->is_array()) ? *it : TJSONValue::array();
  return ACodec.EncodeJSONResult(AMember, std::move(rows));
}

// The Items array of a result reply that the server half wrote, stored under AMember.
void StoreReplyRows(TJSONValue& AData, std::string_view AMember, std::string_view AReply) {
  std::optional<TJSONValue> reply = ParseJson(AReply);
  if (!reply) return;
  AData[std::string(AMember)] = std::move(reply.value()["Result"][std::string(AMember)]["Items"]);
}

// A decoder error on the stand-in's own rows means its data file is wrong: say so (400)
// rather than answer an empty list. No rows at all is the "Empty Array" entry, not an error.
void ThrowOnBadData(const TResponse& AResponse, std::string_view AMember) {
  const TResponse::TResponseList& entries = AResponse.GetEntries();
  if (entries.empty()) return;
  const TResponse::TIntResponseRec& last = entries.back();
  if (last.ResponseCode.value_or(0) == kResponseSuccess) return;
  if (last.ResponseMessage.value_or("") == "Empty Array") return;
  throw EJsonError("the stand-in's " + std::string(AMember) +
                   " data: " + last.ResponseMessage.value_or(""));
}

TShiftTemplateList LoadShiftTemplates(const TApiWork& ACodec, const TJSONValue& AData) {
  TShiftTemplateList list;
  TResponse r = ACodec.ConvertJSONToShiftTemplateList(kShiftTemplates,
                                                      StoredAsReply(ACodec, AData, kShiftTemplates),
                                                      list);
  ThrowOnBadData(r, kShiftTemplates);
  return list;
}

TShiftTemplEmployeeList LoadShiftEmployees(const TApiWork& ACodec, const TJSONValue& AData) {
  TShiftTemplEmployeeList list;
  TResponse r =
      ACodec.ConvertJSONToShiftTemplEmplList(kShiftTemplateEmployees,
                                             StoredAsReply(ACodec, AData, kShiftTemplateEmployees),
                                             list);
  ThrowOnBadData(r, kShiftTemplateEmployees);
  return list;
}

TUsedItemList LoadUsedItems(const TApiWork& ACodec, const TJSONValue& AData) {
  TUsedItemList list;
  TResponse r = ACodec.ConvertJSONToUsedITemsList(StoredAsReply(ACodec, AData, kUsedItems), list);
  ThrowOnBadData(r, kUsedItems);
  return list;
}

// Inserts ARec, or replaces the stored record with its key; a record without a key gets the
// next free one. Returns the key.
template <typename TRec, typename TKey>
std::int32_t Upsert(std::vector<TRec>& AList,
                    TRec ARec,
                    TKey AKeyOf,
                    void (*ASetKey)(TRec&, std::int32_t)) {
  std::optional<std::int32_t> key = AKeyOf(ARec);
  if (!key.has_value()) {
    std::int32_t highest = 0;
    for (const TRec& rec : AList) highest = std::max(highest, AKeyOf(rec).value_or(0));
    key = highest + 1;
    ASetKey(ARec, key.value());
  }
  const auto same =
      std::find_if(AList.begin(), AList.end(), [&](const TRec& rec) { return AKeyOf(rec) == key; });
  if (same != AList.end()) {
    *same = std::move(ARec);
  } else {
    AList.push_back(std::move(ARec));
  }
  return key.value();
}

// The one posted item of a post body, decoded as the server reads it (under "Post").
template <typename TList, typename FDecode>
std::optional<TList> PostedItems(FDecode&& ADecode, std::string& AError) {
  TList posted;
  TResponse r = ADecode(posted);
  if (r.GetResponseCode() != kResponseSuccess) {
    const auto& entries = r.GetEntries();
    AError = entries.empty() ? std::string("no item") : entries.back().ResponseMessage.value_or("");
    return std::nullopt;
  }
  return posted;
}

// ---- Shift templates -----------------------------------------------------------------------

TSimReply ShiftTemplates(TSimServer& AServer, const TSimRequest& ARequest) {
  const TApiWork codec;
  if (!IsPost(ARequest.Body)) {
    const TShiftTemplateParams params =
        codec.GetShiftTemplateParamsFromJSON(kShiftTemplates, ARequest.Body);
    const TShiftTemplateList all =
        AServer.WithData([&](TJSONValue& AData) { return LoadShiftTemplates(codec, AData); });
    const TShiftTemplateList found =
        Filter(all, [&](const TShiftTemplate& t) { return Matches(params.ID, t.ID); });
    return TSimReply{200, codec.ConvertShiftsToJSON(kShiftTemplates, found)};
  }
  std::string error;
  const std::optional<TShiftTemplateList> posted = PostedItems<TShiftTemplateList>(
      [&](TShiftTemplateList& AList) {
        return codec.ConvertJSONToShiftTemplateList(kShiftTemplates, ARequest.Body, AList);
      },
      error);
  if (!posted) return Answer(400, "No shift template stored: " + error);
  return AServer.WithData([&](TJSONValue& AData) {
    TShiftTemplateList all = LoadShiftTemplates(codec, AData);
    std::int32_t id = 0;
    for (const TShiftTemplate& t : posted.value()) {
      id = Upsert(
          all,
          t,
          [](const TShiftTemplate& r) { return r.ID; },
          +[](TShiftTemplate& r, std::int32_t k) { r.ID = k; });
    }
    StoreReplyRows(AData, kShiftTemplates, codec.ConvertShiftsToJSON(kShiftTemplates, all));
    return Answer(200, "Shift template stored", id);
  });
}

// ---- Shift employees -----------------------------------------------------------------------

// The name of AEmplID as the stand-in knows it: from another line of the same employee, else
// from an "Employees" row of the logon data ("EmplID", "Name", "Surname").
std::optional<std::string> EmployeeName(const TJSONValue& AData,
                                        const TShiftTemplEmployeeList& ALines,
                                        const std::optional<std::string>& AEmplID) {
  if (!AEmplID.has_value()) return std::nullopt;
  for (const TShiftTemplEmployee& line : ALines) {
    if (line.EmplID == AEmplID && line.EmplName_.has_value()) return line.EmplName_;
  }
  const auto employees = AData.find("Employees");
  if (employees == AData.end() || !employees->is_array()) return std::nullopt;
  for (const TJSONValue& row : *employees) {
    if (!row.is_object()) continue;
    std::optional<std::string> id;
    std::optional<std::string> name;
    std::optional<std::string> surname;
    try {
      GetNullableFromJSON(row, "EmplID", id);
      GetNullableFromJSON(row, "Name", name);
      GetNullableFromJSON(row, "Surname", surname);
    } catch (const EJsonError&) {
      continue;
    }
    if (id != AEmplID || !name.has_value()) continue;
    if (surname.has_value() && !surname.value().empty())
      return name.value() + " " + surname.value();
    return name;
  }
  return std::nullopt;
}

TSimReply ShiftEmployees(TSimServer& AServer, const TSimRequest& ARequest) {
  const TApiWork codec;
  if (!IsPost(ARequest.Body)) {
    const TShiftTemplEmployeeParams params =
        codec.GetShiftTempEmplParamsFromJSON(kShiftTemplateEmployees, ARequest.Body);
    const TShiftTemplEmployeeList all =
        AServer.WithData([&](TJSONValue& AData) { return LoadShiftEmployees(codec, AData); });
    const TShiftTemplEmployeeList found = Filter(all, [&](const TShiftTemplEmployee& e) {
      return Matches(params.RecID, e.RecID) && Matches(params.EmplID, e.EmplID) &&
             Matches(params.TemplateID, e.TemplateID);
    });
    return TSimReply{200, codec.ConvertShiftTempEmplToJSON(kShiftTemplateEmployees, found)};
  }
  std::string error;
  const std::optional<TShiftTemplEmployeeList> posted = PostedItems<TShiftTemplEmployeeList>(
      [&](TShiftTemplEmployeeList& AList) {
        return codec.ConvertJSONToShiftTemplEmplList(kShiftTemplateEmployees, ARequest.Body, AList);
      },
      error);
  if (!posted) return Answer(400, "No shift employee stored: " + error);
  return AServer.WithData([&](TJSONValue& AData) {
    TShiftTemplEmployeeList all = LoadShiftEmployees(codec, AData);
    std::int32_t id = 0;
    for (TShiftTemplEmployee line : posted.value()) {
      // The terminal never posts the name; the server fills it in.
      if (!line.EmplName_.has_value()) line.EmplName_ = EmployeeName(AData, all, line.EmplID);
      id = Upsert(
          all,
          std::move(line),
          [](const TShiftTemplEmployee& r) { return r.RecID; },
          +[](TShiftTemplEmployee& r, std::int32_t k) { r.RecID = k; });
    }
    StoreReplyRows(AData,
                   kShiftTemplateEmployees,
                   codec.ConvertShiftTempEmplToJSON(kShiftTemplateEmployees, all));
    return Answer(200, "Shift employee stored", id);
  });
}

// ---- Used items ----------------------------------------------------------------------------

TSimReply UsedItems(TSimServer& AServer, const TSimRequest& ARequest) {
  const TApiWork codec;
  if (!IsPost(ARequest.Body)) {
    const TUsedItemsParams params = codec.GetUsedItemsParamsFromJSON(ARequest.Body);
    const TUsedItemList all =
        AServer.WithData([&](TJSONValue& AData) { return LoadUsedItems(codec, AData); });
    const TUsedItemList found = Filter(all, [&](const TUsedItemLine& l) {
      return Matches(params.LineID, l.LineID.AsOptional()) &&
             Matches(params.WorkType, l.WorkType.AsOptional()) &&
             Matches(params.WorkNo, l.WorkNo.AsOptional());
    });
    return TSimReply{200, codec.ConvertUsedItemsLinesToJSON(found)};
  }
  std::string error;
  const std::optional<TUsedItemList> posted = PostedItems<TUsedItemList>(
      [&](TUsedItemList& AList) { return codec.ConvertJSONToUsedITemsList(ARequest.Body, AList); },
      error);
  if (!posted) return Answer(400, "No used item stored: " + error);
  return AServer.WithData([&](TJSONValue& AData) {
    TUsedItemList all = LoadUsedItems(codec, AData);
    std::int32_t id = 0;
    for (TUsedItemLine line : posted.value()) {
      // The server stamps a line that comes without a time.
      if (!line.TimeStamp.HasValue()) line.TimeStamp = Now();
      id = Upsert(
          all,
          std::move(line),
          [](const TUsedItemLine& r) { return r.LineID.AsOptional(); },
          +[](TUsedItemLine& r, std::int32_t k) { r.LineID = k; });
    }
    StoreReplyRows(AData, kUsedItems, codec.ConvertUsedItemsLinesToJSON(all));
    return Answer(200, "Used item stored", id);
  });
}

// ---- Commands ------------------------------------------------------------------------------

// Whether the catalogue holds a work with AParams' ID (and work type, when that is asked).
bool KnownWork(const TJSONValue& AData, const TWorkHeaderParams& AParams) {
  if (!AParams.WorkID.Active() || !AParams.WorkID.Value().has_value()) return false;
  const auto works = AData.find(kWorkHeaders);
  if (works == AData.end() || !works->is_array()) return false;
  for (const TJSONValue& row : *works) {
    if (!row.is_object()) continue;
    std::optional<std::int32_t> id;
    std::optional<std::int16_t> type;
    try {
      GetNullableFromJSON(row, "ID", id);
      GetNullableFromJSON(row, "WorkTypeID", type);
    } catch (const EJsonError&) {
      continue;
    }
    if (Matches(AParams.WorkID, id) && Matches(AParams.WorkTypeID, type)) return true;
  }
  return false;
}

TSimReply ConvertWorkToInvoice(TSimServer& AServer, const TJSONValue& ABody) {
  const TApiWork codec;
  TWorkHeaderParams params;
  if (const TJSONValue* list = codec.GetParamsArray(ABody, kCommands)) {
    for (const TJSONValue& element : *list) {
      GetKeyedParamFieldFromJSON(element, "ID", params.WorkID);
      GetKeyedParamFieldFromJSON(element, "WorkTypeID", params.WorkTypeID);
    }
  }
  return AServer.WithData([&](TJSONValue& AData) {
    if (!KnownWork(AData, params)) return Answer(404, "No such work");
    const std::string work = std::to_string(params.WorkID.Value().value());
    TJSONValue& invoices = AData[std::string(kWorkInvoices)];
    if (!invoices.is_object()) invoices = TJSONValue::object();
    // A work already invoiced answers its invoice again rather than making a second one.
    if (!invoices.contains(work)) {
      invoices[work] = kFirstInvoiceID + static_cast<std::int32_t>(invoices.size());
    }
    std::optional<std::int32_t> invoice;
    GetNullableFromJSON(invoices, work, invoice);
    return Answer(200, "Invoice made from work " + work, invoice.value_or(0));
  });
}

TSimReply Commands(TSimServer& AServer, const TSimRequest& ARequest) {
  const std::optional<TJSONValue> body = ParseJson(ARequest.Body);
  std::optional<std::string> command;
  if (body && body->is_object()) GetNullableFromJSON(body.value(), "Command.Command", command);
  if (command == kConvertWorkToInvoice) return ConvertWorkToInvoice(AServer, body.value());
  if (command) {
    if (std::optional<TSimReply> reply = BackOfficeCommand(AServer, *command, body.value())) {
      return *reply;
    }
  }
  return Answer(400, "Unknown command");
}

}  // namespace

void RegisterShiftEndpoints(TSimServer& AServer) {
  HandleWithToken(AServer, kShiftTemplates, &ShiftTemplates);
  HandleWithToken(AServer, kShiftTemplateEmployees, &ShiftEmployees);
  HandleWithToken(AServer, kUsedItems, &UsedItems);
  HandleWithToken(AServer, kCommands, &Commands);
}

}  // namespace tidora
