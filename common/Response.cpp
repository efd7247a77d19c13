/*
 * Turns result codes into descriptive reply entries, gathers them in order and converts them to
 * and from JSON. Entries enter one at a time through the add methods, in bulk through a merge, or
 * parsed from a server reply; the queries for a current result look at the newest entry. Copies of
 * a collector made after its list exists share that list through a shared_ptr, while the counter,
 * token flag and reply id go their own way. The list is created lazily, and creating it also
 * resets the counter and token flag, so it has to come before either is changed.
 */
#include "common/Response.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "common/Json.h"
#include "common/JsonHelper.h"

namespace tidora {

namespace {

constexpr std::string_view kSender = "TResponse";

struct TCodeText {
  std::int32_t Code;
  std::string_view Text;
};

constexpr TCodeText kResponseCodes[] = {
    {200, "Success"},
    {208, "Already Reported"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {403, "Forbidden"},
    {404, "Not found"},
    {409, "Conflict"},
    {422, "The request was well-formed (i.e., syntactically correct) but could not be processed"},
    {500, "Internal Server Error"},
    {503, "Service unavailable"},
    {900, "TokenError"},
    {901, "Empty Response"},
};

// RecID stays 0 here; the caller numbers the entry once the whole reply has been read. A
// conversion error passes straight through to that caller.
TResponse::TIntResponseRec ReadEntry(const TJSONValue& AValue) {
  TResponse::TIntResponseRec entry;
  GetNullableFromJSON(AValue, "ResponseCode", entry.ResponseCode);
  GetNullableFromJSON(AValue, "Description", entry.Description);
  GetNullableFromJSON(AValue, "MessageHeader", entry.MsgHeader);
  GetNullableFromJSON(AValue, "ResponseMessage", entry.ResponseMessage);
  return entry;
}

}  // namespace

// The returned view points into a string literal, so it stays valid for the whole run. The first
// match wins, so a code should appear in the table once.
std::string_view ResponseCodeDescription(std::int32_t ACode) {
  for (const TCodeText& c : kResponseCodes) {
    if (c.Code == ACode) return c.Text;
  }
  return "Unknown Error";
}

// ---- TResponseRec ----------------------------------------------------------------------------

std::optional<std::int32_t> TResponseRec::GetResponseCode() {
  // Going through the setter fills the description too, and guarantees that the returned optional
  // holds a value; callers rely on that when they use value() unchecked.
  if (!FResponseCode) SetResponseCode(kResponseUnknownError);
  return FResponseCode;
}

bool TResponseRec::IsSuccess() {
  return IsSuccessCode(GetResponseCode().value());
}

// Code and description are always stored as a pair. 404 gives "Not found"; a code outside the
// table, such as 418, is kept as 418 with "Unknown Error".
void TResponseRec::SetResponseCode(std::optional<std::int32_t> ACode) {
  const std::int32_t code = ACode.value_or(kResponseUnknownError);
  FResponseCode = code;
  FDescription = std::string(ResponseCodeDescription(code));
}

void TResponseRec::SetResponseMessage(const std::optional<std::string>& AMessage) {
  FResponseMessage = AMessage.value_or(std::string());
}

std::string TResponseRec::ToJSON() {
  TJSONValue inner = TJSONValue::object();
  // Has to run before the description is tested: on a record without a code this call sets 902 and
  // "Unknown Error", so both reach the output.
  inner["ResponseCode"] = GetResponseCode().value();
  if (FDescription) inner["Description"] = *FDescription;
  if (FResponseMessage) inner["ResponseMessage"] = *FResponseMessage;
  if (const auto* i32 = std::get_if<std::int32_t>(&ResponseID)) {
    inner["ReplyID"] = *i32;
  } else if (const auto* i64 = std::get_if<std::int64_t>(&ResponseID)) {
    inner["ReplyID"] = *i64;
  } else if (const auto* text = std::get_if<std::string>(&ResponseID)) {
    inner["ReplyID"] = *text;
  }
  TJSONValue root = TJSONValue::object();
  root["Response"] = std::move(inner);
  return DumpJson(root);
}

// ---- TResponse -------------------------------------------------------------------------------

void TResponse::MakeList() {
  // An existing list means the counter and flag are in use, so they are left alone. After Clear
  // this early return is also what keeps the token flag false.
  if (FResponse) return;
  FResponse = std::make_shared<TResponseList>();
  FID = 0;
  FTokenValid = true;
}

// The list must already exist, as the pointer is not checked. Growing the vector can invalidate
// references obtained from GetResponseList or GetEntries.
void TResponse::Append(TIntResponseRec AEntry) {
  FResponse->push_back(std::move(AEntry));
}

void TResponse::AddResponse(std::int32_t ACode,
                            std::string_view AHeader,
                            std::string_view AMessage) {
  // Comes first because creating the list sets the flag to true and FID to 0. If the very first
  // entry is 900, the flag goes true here and false on the next line, and the entry gets number 1.
  MakeList();
  if (ACode == kResponseTokenError) FTokenValid = false;
  ++FID;
  TIntResponseRec entry;
  entry.RecID = FID;
  entry.ResponseCode = ACode;
  entry.Description = std::string(ResponseCodeDescription(ACode));
  entry.ResponseMessage = std::string(AMessage);
  entry.MsgHeader = FFixedHeader.empty() ? std::string(AHeader) : FFixedHeader;
  Append(std::move(entry));
}

void TResponse::AddResponse(std::int32_t ACode,
                            std::string_view AHeader,
                            std::string_view AMessage,
                            const TValue& AResponseID) {
  ResponseID = AResponseID;
  AddResponse(ACode, AHeader, AMessage);
}

void TResponse::AddResponseRec(TResponseRec& AResponseRec) {
  MakeList();
  ++FID;
  // Read before the description below, since a missing code is replaced here and brings its
  // description with it.
  const std::int32_t code = AResponseRec.GetResponseCode().value();
  if (code == kResponseTokenError) FTokenValid = false;
  ResponseID = AResponseRec.ResponseID;
  TIntResponseRec entry;
  entry.RecID = FID;
  entry.ResponseCode = code;
  entry.Description = AResponseRec.GetDescription();
  entry.MsgHeader = AResponseRec.GetMsgHeader();
  entry.ResponseMessage = AResponseRec.GetResponseMessage();
  Append(std::move(entry));
}

void TResponse::MergeResponse(const TResponse& AResponse) {
  MakeList();
  const TResponseList& source = AResponse.GetEntries();
  // Compares the lists, not the collectors, so it catches a copy sharing the list as well as the
  // object itself. Two entries merged this way become four, with their numbers repeated.
  if (&source == FResponse.get()) {
    // A copy of this very reply: appending a vector to itself needs the entries taken first
    // (insert from its own range would read through invalidated iterators).
    const TResponseList copy = source;  // NOLINT(performance-unnecessary-copy-initialization)
    FResponse->insert(FResponse->end(), copy.begin(), copy.end());
  } else {
    FResponse->insert(FResponse->end(), source.begin(), source.end());
  }
}

void TResponse::Clear() {
  // Creates the list directly, not through MakeList, which would set the token flag to true.
  if (!FResponse) FResponse = std::make_shared<TResponseList>();
  FID = 0;
  FTokenValid = false;
}

std::int32_t TResponse::Count() const {
  return FResponse ? static_cast<std::int32_t>(FResponse->size()) : 0;
}

TResponse::TResponseList& TResponse::GetResponseList() {
  MakeList();
  return *FResponse;
}

const TResponse::TResponseList& TResponse::GetEntries() const {
  // One shared empty list, so a reference can be returned even when this record has no list.
  static const TResponseList kNone;
  return FResponse ? *FResponse : kNone;
}

void TResponse::GetLastResponseRec(TResponseRec& AResult) {
  MakeList();
  if (FResponse->empty()) return;
  const TIntResponseRec& last = FResponse->back();
  AResult.ResponseID = ResponseID;
  // The description is derived again from the code, so a different text received in a reply is not
  // passed on. A missing code arrives as 902 and a missing message as an empty string.
  AResult.SetResponseCode(last.ResponseCode);
  AResult.SetResponseMessage(last.ResponseMessage);
}

std::int32_t TResponse::GetResponseCode() {
  // Asking for the code creates the list, so on a fresh record it also turns the token flag true,
  // and ToJSON then gives an object with an empty array instead of an empty string.
  MakeList();
  if (FResponse->empty()) return kResponseUnknownError;
  return FResponse->back().ResponseCode.value_or(kResponseUnknownError);
}

std::string TResponse::ToJSON() const {
  if (!FResponse) return std::string();
  TJSONValue items = TJSONValue::array();
  // RecID is not written; a reader numbers the entries again by their position in the array.
  for (const TIntResponseRec& entry : *FResponse) {
    TJSONValue item = TJSONValue::object();
    AddNullablePair(item, "ResponseCode", entry.ResponseCode);
    AddNullablePair(item, "Description", entry.Description);
    AddNullablePair(item, "MessageHeader", entry.MsgHeader);
    AddNullablePair(item, "ResponseMessage", entry.ResponseMessage);
    items.push_back(std::move(item));
  }
  TJSONValue root = TJSONValue::object();
  root["ResponsId"] = TValueToJSON(ResponseID);
  root["MultiResponse"] = std::move(items);
  return DumpJson(root);
}

void TResponse::JSONToResponse(std::string_view AData) {
  // Nothing sets FLogger, so these debug lines are never written; were one set, the reply text
  // would need its "Token" values masked first (a logon reply carries one).
  if (FLogger) FLogger->LogDebug(kSender, std::string("JSONToResponse INPUT:").append(AData));

  const std::optional<TJSONValue> parsed = ParseJson(AData);
  JSONToResponse(parsed ? &parsed.value() : nullptr);
}

void TResponse::JSONToResponse(const TJSONValue* AReply) {
  if (AReply == nullptr) return;
  const TJSONValue& root = *AReply;
  if (!root.is_object()) throw EJsonError("reply is not a JSON object");

  // Everything is read before anything is stored, so a reply that fails half-way leaves the
  // record as it was.
  const auto responseID = root.find("ResponsId");
  const auto multi = root.find("MultiResponse");
  const auto single = root.find("Response");
  TResponseList entries;
  bool fromMulti = false;
  // "MultiResponse" takes precedence: when both keys are present, "Response" is ignored.
  if (multi != root.end()) {
    if (!multi->is_array()) throw EJsonError("\"MultiResponse\" is not a JSON array");
    fromMulti = true;
    entries.reserve(multi->size());
    for (const TJSONValue& element : *multi) entries.push_back(ReadEntry(element));
  } else if (single != root.end()) {
    entries.push_back(ReadEntry(*single));
  }

  if (responseID != root.end()) ResponseID = JSONToTValue(&*responseID);
  // An empty array still goes on to create the list, whereas a reply with neither key stops here
  // with at most its id stored.
  if (!fromMulti && entries.empty()) return;
  MakeList();
  for (TIntResponseRec& entry : entries) {
    if (fromMulti) {
      if (entry.ResponseCode == kResponseTokenError) FTokenValid = false;
      // Numbering continues from earlier entries: with FID at 2, two new ones become 3 and 4. A
      // single "Response" entry leaves FID alone.
      entry.RecID = ++FID;
      if (FLogger) {
        FLogger->LogDebug(
            kSender,
            std::string("JsonArry: ")
                .append(entry.MsgHeader.value_or(std::string()).empty() ? std::string("Null")
                                                                        : entry.MsgHeader.value()));
      }
    }
    Append(std::move(entry));
  }
}

}  // namespace tidora
