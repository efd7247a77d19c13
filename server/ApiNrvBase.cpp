/*
 * Wraps names, parameters and rows into the JSON envelopes a terminal sends, takes the replies
 * apart, and does the mirror work for the server: writing results and finding the parameters and
 * rows of a request. Writers build a tree from the inside out and dump it once at the end, and the
 * request writers put the text of FToken in front. Readers that are given a parsed tree hand back
 * pointers into it, so that tree must outlive their result; readers that are given text parse it
 * themselves and return or store values. Malformed shapes end in EJsonError, while a missing part
 * mostly ends in a null pointer, a default or a status entry.
 */
#include "server/ApiNrvBase.h"

#include <array>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "common/JsonHelper.h"
#include "common/Logger.h"
#include "server/LogMask.h"

namespace tidora {
namespace {

// Used for the rows of every list of every domain.
constexpr std::string_view kSendHeader = "Send teldupost";
// Faroese for "The e-mail queue is empty." GetItemsFromJSON reports it when the list itself or its
// "Items" member is missing, whatever the list holds.
constexpr std::string_view kQueueEmpty = "Teldupostkøin er tóm.";
// Serves as a header as well as a text: as both when there is no tree, as the header for an
// unknown root, and as the text for an "Items" array without elements.
constexpr std::string_view kEmptyArray = "Empty Array";

// The member AKey of AValue; nullptr when AValue is no object or has no such member. A plain
// member name, not a path: endpoint names are looked up as they stand.
const TJSONValue* Member(const TJSONValue& AValue, std::string_view AKey) {
  // An array, a text or a null counts as having no members, so callers may probe a value without
  // checking its kind first.
  if (!AValue.is_object()) return nullptr;
  // A member that is present but holds null is still found. The pointer returned refers into
  // AValue and dies with that tree.
  const auto it = AValue.find(AKey);
  return it == AValue.end() ? nullptr : &*it;
}

// True for a member holding null too, which lets callers tell "sent as null" from "not sent".
bool Has(const TJSONValue& AValue, std::string_view AKey) {
  return Member(AValue, AKey) != nullptr;
}

// AFirst / ASecond / AThird, stopping at the first missing level.
const TJSONValue* Walk(const TJSONValue* AValue,
                       std::string_view AFirst,
                       std::string_view ASecond,
                       std::string_view AThird) {
  // AValue is reused as the cursor: once a level is missing it stays null and the remaining steps
  // are skipped. A level that is no object ends the walk the same way at the next step. The kind
  // of the last value found is left for the caller to check.
  if (AValue != nullptr) AValue = Member(*AValue, AFirst);
  if (AValue != nullptr) AValue = Member(*AValue, ASecond);
  if (AValue != nullptr) AValue = Member(*AValue, AThird);
  return AValue;
}

// Only the name of the unexpected kind goes into the message, never the value (a reply may
// carry a token).
[[noreturn]] void TypeError(std::string_view AWhat,
                            std::string_view AWanted,
                            const TJSONValue& AFound) {
  // For a "Response" that holds a list the text reads: "Response" is not an object (found array).
  throw EJsonError(fmt::format("{} is not {} (found {})", AWhat, AWanted, AFound.type_name()));
}

// The token member first, the verb second: the order the server reads.
std::string Envelope(const TClientAccesToken& AToken, std::string_view AVerb, TJSONValue AInner) {
  // The result has the shape {"Token": text, AVerb: AInner}, with "Request", "Post" or "Command"
  // as the verb.
  TJSONValue root = TJSONValue::object();
  root["Token"] = AToken.GetValue();
  root[std::string(AVerb)] = std::move(AInner);
  return DumpJson(root);
}

// Puts a value under a single name: Named("Response", x) gives {"Response": x}. Nesting the calls
// builds the levels from the inside out.
TJSONValue Named(std::string_view AName, TJSONValue AInner) {
  TJSONValue outer = TJSONValue::object();
  outer[std::string(AName)] = std::move(AInner);
  return outer;
}

// A command carries its name as the value of "Command", not as a key like requests and posts do.
// That is why GetParamsArray needs no name to find a command's parameters.
TJSONValue CommandBody(std::string_view ACommand, TJSONValue AParams) {
  TJSONValue inner = TJSONValue::object();
  inner["Command"] = std::string(ACommand);
  inner["Params"] = std::move(AParams);
  return inner;
}

// Gives {AName: {"Items": AItems}} without the outer "Result", so that
// EncodeJSONResultWithLastRecord can still add its marker beside AName.
TJSONValue ResultBody(std::string_view AName, TJSONValue AItems) {
  TJSONValue items = TJSONValue::object();
  items["Items"] = std::move(AItems);
  return Named(AName, std::move(items));
}

// Pairs a message type with the name it has in a reply's "MessageType".
struct TMsgTypeName {
  TNrvMsgType Type;
  std::string_view Name;
};

// The array size is written out, so a new message type needs both a row and a larger count. A type
// without a row is read as MsgError.
constexpr std::array<TMsgTypeName, 5> kMsgTypeNames = {{
    {TNrvMsgType::MsgError, "MsgError"},
    {TNrvMsgType::MsgWarning, "MsgWarning"},
    {TNrvMsgType::MsgAllOk, "MsgAllOk"},
    {TNrvMsgType::MsgQuestion, "MsgQuestion"},
    {TNrvMsgType::MsgInfo, "MsgInfo"},
}};

// A name the terminal does not know is shown as an error: a message of unknown weight should
// not pass as information or success.
TNrvMsgType MsgTypeFromName(std::string_view AName) {
  // Case does not matter: "msginfo" gives MsgInfo. An empty name matches no row and falls through
  // to MsgError.
  for (const TMsgTypeName& n : kMsgTypeNames) {
    if (SameTextCaseBlind(n.Name, AName)) return n.Type;
  }
  return TNrvMsgType::MsgError;
}

// The shared shape of the ReadNullable family: the path reader of the value layer, but only
// when something is there. GetNullableFromJSON leaves its target alone when it throws.
template <typename TTarget>
void ReadWhenPresent(const TJSONValue& AValue, std::string_view APath, TTarget& AResult) {
  // A missing path leaves AResult with the value it had, so a default set by the caller beforehand
  // survives.
  if (FindValue(AValue, APath) == nullptr) return;
  GetNullableFromJSON(AValue, APath, AResult);
}

// The same rule for the field records, which go through a plain optional because the path reader
// fills one. If the reader throws, the assignment is never reached and the record keeps its value;
// if the path is missing, the record is rebuilt from the value it already had.
template <typename TRec>
void ReadRecordWhenPresent(const TJSONValue& AValue, std::string_view APath, TRec& AResult) {
  std::optional<typename TRec::value_type> value = AResult.AsOptional();
  ReadWhenPresent(AValue, APath, value);
  AResult = TRec(value);
}

// "ReplyID" of a "Response" object as AAs asks; no value when the member is absent or null.
std::optional<TValue> ReadReplyID(const TJSONValue& AResponse, TReplyIDAs AAs) {
  // Asking for the member itself keeps an absent id apart from one of the wrong kind: the first
  // gives no value, the second can raise an error below.
  const TJSONValue* id = Member(AResponse, "ReplyID");
  if (id == nullptr) return std::nullopt;
  // The integer form leaves the conversion to the value layer and yields a 32-bit number. The
  // other form keeps the id as text, so 17 and "17" both become the text "17", and a number too
  // wide for 32 bits keeps its digits.
  if (AAs == TReplyIDAs::Integer) {
    std::optional<std::int32_t> number;
    GetNullableFromJSON(AResponse, "ReplyID", number);
    if (!number) return std::nullopt;
    return TValue(number.value());
  }
  if (id->is_number_integer()) return TValue(id->dump());  // the number's digits
  if (id->is_string()) return TValue(id->get<std::string>());
  if (id->is_null()) return std::nullopt;
  // Reached by a fraction, a boolean, an array or an object.
  throw EJsonError("\"ReplyID\" is neither text nor a whole number");
}

}  // namespace

// ---- Free functions ------------------------------------------------------------------------

std::string DecodeReplyType(std::string_view AJsonString) {
  // An empty result covers two cases: the text is not JSON, or it is JSON with neither member.
  const std::optional<TJSONValue> parsed = ParseJson(AJsonString);
  if (!parsed) return std::string();
  // "Result" is tested first, so a reply that carries both members counts as a "Result".
  if (Has(*parsed, "Result")) return "Result";
  if (Has(*parsed, "Response")) return "Response";
  return std::string();
}

// A text that cannot be parsed is passed on as a null pointer and so gives -1, the same answer as
// a reply without a marker.
std::int32_t GetLastRecordID(std::string_view AJsonString) {
  const std::optional<TJSONValue> parsed = ParseJson(AJsonString);
  return LastRecordOf(parsed ? &parsed.value() : nullptr);
}

// Takes a parsed reply, so a caller that already has the tree need not parse the text again. The
// value -1 stands for "no marker", which means a marker of -1 cannot be told from a missing one.
std::int32_t LastRecordOf(const TJSONValue* AReply) {
  const TJSONValue* result = AReply == nullptr ? nullptr : Member(*AReply, "Result");
  if (result == nullptr || !Has(*result, "LastRecord")) return -1;
  std::optional<std::int32_t> last;
  // A marker of the wrong type is treated like a missing one, so reading it does not cost the
  // caller the rest of the reply.
  try {
    GetNullableFromJSON(*result, "LastRecord", last);
  } catch (const EJsonError&) {
    return -1;
  }
  // A marker that is present but null ends here as -1.
  return last.value_or(-1);
}

// Gives the token's text, or an empty text when the request is not JSON, has no "Token", or holds
// something other than a string there. An empty token therefore looks the same as an absent one.
std::string GetTokenFromJSON(std::string_view ARequest) {
  const std::optional<TJSONValue> parsed = ParseJson(ARequest);
  if (!parsed) return std::string();
  const TJSONValue* token = Member(*parsed, "Token");
  if (token == nullptr || !token->is_string()) return std::string();
  return token->get<std::string>();
}

// The record is taken by value because GetResponseCode may change it; the caller's record stays as
// it was.
std::string EncodeJSONReply(TResponseRec AResponse) {
  // The description as the record holds it, taken before GetResponseCode gives an empty code
  // its 902 (and with it a description the record never had).
  const std::optional<std::string> description = AResponse.GetDescription();
  TJSONValue inner = TJSONValue::object();
  inner["ResponseCode"] = AResponse.GetResponseCode().value();
  if (AResponse.GetResponseMessage())
    inner["ResponseMessage"] = AResponse.GetResponseMessage().value();
  if (description) inner["Description"] = description.value();
  // Numbers stay numbers and texts stay texts. A ResponseID of some other alternative, such as the
  // unset one, matches no branch and "ReplyID" is left out.
  if (const auto* i32 = std::get_if<std::int32_t>(&AResponse.ResponseID)) {
    inner["ReplyID"] = *i32;
  } else if (const auto* i64 = std::get_if<std::int64_t>(&AResponse.ResponseID)) {
    inner["ReplyID"] = *i64;
  } else if (const auto* text = std::get_if<std::string>(&AResponse.ResponseID)) {
    inner["ReplyID"] = *text;
  }
  return DumpJson(Named("Response", std::move(inner)));
}

// AMessage goes into "Description", while "ResponseMessage" is the fixed text of the code. With
// 404, "No such work" and 5 the inner object holds 404, "Not found", "No such work" and 5.
std::string EncodeJSONReply(std::int32_t ACode, std::string_view AMessage, std::int32_t AReplyID) {
  TJSONValue inner = TJSONValue::object();
  inner["ResponseCode"] = ACode;
  inner["ResponseMessage"] = TApiNrvBase::ResponseCodeToText(ACode);
  inner["Description"] = std::string(AMessage);
  inner["ReplyID"] = AReplyID;
  return DumpJson(Named("Response", std::move(inner)));
}

// Copies the code, message and reply id of a "Response" into AResponse. A reply without a
// "Response" sets code 500 and touches nothing else here; a malformed one raises EJsonError before
// the record is changed.
void GetResponseRec(const TApiNrvBase& ACodec,
                    std::string_view AReply,
                    TResponseRec& AResponse,
                    TReplyIDAs AReplyIDAs) {
  const ILoggerPtr& logger = ACodec.Logger();
  // Masking parses the reply once more: only worth it when the debug line is written at all.
  if (logger && logger->GetDebugMode()) {
    // A reply may carry a token, so it passes through the mask before it reaches the log.
    logger->LogDebug(ACodec.ClassName(), "GetResponseRec: " + MaskSecretsForLog(AReply));
  }

  // The tree must stay in this local: response points into it until the end of the function.
  const std::optional<TJSONValue> parsed = ParseJson(AReply);
  const TJSONValue* response = parsed ? Member(*parsed, "Response") : nullptr;
  if (response == nullptr) {
    // A "Result", a text that is not JSON, an HTML page: none of them says the post was stored.
    AResponse.SetResponseCode(500);
    return;
  }
  // {"Response": null} also lands here and throws, since the member is present; only a missing
  // "Response" becomes a 500.
  if (!response->is_object()) TypeError("\"Response\"", "an object", *response);

  // Everything is read before anything is stored: a code that is no integer leaves the record
  // as it was.
  std::optional<std::int32_t> code;
  std::optional<std::string> message;
  // Presence is kept apart from the value. A missing member leaves the record's field alone, while
  // a member that is present is passed to its setter even if the optional read from it is empty.
  const bool hasCode = Has(*response, "ResponseCode");
  const bool hasMessage = Has(*response, "ResponseMessage");
  if (hasCode) GetNullableFromJSON(*response, "ResponseCode", code);
  if (hasMessage) GetNullableFromJSON(*response, "ResponseMessage", message);
  std::optional<TValue> replyID = ReadReplyID(*response, AReplyIDAs);

  if (hasCode) AResponse.SetResponseCode(code);
  if (hasMessage) AResponse.SetResponseMessage(message);
  // A missing or null "ReplyID" gives no value, so the id the record already had stays.
  if (replyID) AResponse.ResponseID = std::move(replyID).value();
}

// ---- Construction --------------------------------------------------------------------------

TApiNrvBase::TApiNrvBase(const TClientAccesToken& AAccesToken)
    : FToken(AAccesToken), FLogger(TLoggerFactory().GetLogger()) {}

// The argument is ignored and only selects this overload. FToken is default-constructed, as in the
// constructor without arguments.
TApiNrvBase::TApiNrvBase(std::int32_t /*ADummy*/) : FLogger(TLoggerFactory().GetLogger()) {}

// Leaves FToken default-constructed; the request writers of such an object put that token's text
// into their envelopes.
TApiNrvBase::TApiNrvBase() : FLogger(TLoggerFactory().GetLogger()) {}

// ---- Request writers -----------------------------------------------------------------------

std::string TApiNrvBase::EncodeJSONRequest(std::string_view AName, TJSONValue AParams) const {
  // The result is {"Token": text, "Request": {AName: {"Params": AParams}}}, the path
  // GetParamsArray and GetRequestParams walk on the server.
  TJSONValue params = TJSONValue::object();
  params["Params"] = std::move(AParams);
  return Envelope(FToken, "Request", Named(AName, std::move(params)));
}

// "Params" and "Items" stand side by side under AName, where GetRequestParams and GetPostItems
// look for them.
std::string TApiNrvBase::EncodeJSONPost(std::string_view AName,
                                        TJSONValue AParams,
                                        TJSONValue AItems) const {
  TJSONValue body = TJSONValue::object();
  body["Params"] = std::move(AParams);
  body["Items"] = std::move(AItems);
  return Envelope(FToken, "Post", Named(AName, std::move(body)));
}

std::string TApiNrvBase::EncodeJSONCommand(std::string_view ACommand,
                                           const TJSONValue* AParams) const {
  // No parameters and a JSON null both become an empty array, so "Params" is written in either
  // case and is not null. Other values are copied as they are, without a check that they are
  // arrays.
  TJSONValue params = (AParams == nullptr || AParams->is_null()) ? TJSONValue::array() : *AParams;
  return Envelope(FToken, "Command", CommandBody(ACommand, std::move(params)));
}

std::string TApiNrvBase::EncodeJSONCommandWithParams(std::string_view ACommand,
                                                     TJSONValue AParams) const {
  // The check comes before anything is built. GetParamsArray answers nullptr for parameters that
  // are no array, so a wrong kind is refused here, where the error can name it.
  if (!AParams.is_array()) TypeError("the command's \"Params\"", "an array", AParams);
  return Envelope(FToken, "Command", CommandBody(ACommand, std::move(AParams)));
}

// ---- Reply readers -------------------------------------------------------------------------

void TApiNrvBase::GetItemsFromJSON(const TJSONValue* AValue,
                                   std::string_view APath,
                                   TResponse& AResponse,
                                   const TJSONValue*& AItems) const {
  // AItems is assigned at one place only, once an array has been found. On the other paths it
  // keeps what the caller put in, so it should start as nullptr. The pointer refers into AValue.
  if (AValue == nullptr) {
    AResponse.AddResponse(kResponseBadRequest, kEmptyArray, kEmptyArray);
    return;
  }
  const TJSONValue& reply = *AValue;

  // "Post" comes before "Result", and "Response" is looked at only when both are missing. A reply
  // with rows and a "Response" is therefore read for its rows, and the "Response" is ignored.
  const TJSONValue* root = Member(reply, "Post");
  if (root == nullptr) root = Member(reply, "Result");
  if (root == nullptr) {
    if (const TJSONValue* response = Member(reply, "Response")) {
      std::optional<std::int32_t> code;
      std::optional<std::string> message;
      GetNullableFromJSON(*response, "ResponseCode", code);
      GetNullableFromJSON(*response, "ResponseMessage", message);
      // Without a code there is nothing to judge the reply by, so this is an error and not a
      // status entry.
      if (!code) throw EJsonError("\"Response\" without \"ResponseCode\"");
      // A failure stands without its message: a bare 900 still says the token was rejected,
      // so the fetch is repeated after a new logon.
      if (!message && IsSuccessCode(code.value())) {
        throw EJsonError("\"Response\" without \"ResponseMessage\"");
      }
      AResponse.AddResponse(code.value(), kSendHeader, message.value_or(std::string()));
      return;
    }
    // An unknown root leaves two entries: the first shows the whole reply, the second names the
    // path that was wanted. Code that looks only at the front entry sees the dumped reply.
    AResponse.AddResponse(kResponseBadRequest, kSendHeader, DumpJson(reply));
    AResponse.AddResponse(kResponseBadRequest, kEmptyArray, APath);
    return;
  }

  if (!root->is_object()) TypeError("the reply's root", "an object", *root);
  const TJSONValue* list = FindValue(*root, APath);
  if (list == nullptr) {
    // A missing list and a missing "Items" carry the same code and text; the header tells them
    // apart, here the general one and below the path.
    AResponse.AddResponse(kResponseBadRequest, kSendHeader, kQueueEmpty);
    return;
  }
  if (!list->is_object()) TypeError(fmt::format("\"{}\"", APath), "an object", *list);
  const TJSONValue* items = Member(*list, "Items");
  if (items == nullptr) {
    AResponse.AddResponse(kResponseBadRequest, APath, kQueueEmpty);
    return;
  }
  // The kind is checked before AItems is set, so the caller can loop over the result without
  // testing it again.
  if (!items->is_array()) TypeError(fmt::format("\"{}.Items\"", APath), "an array", *items);
  AItems = items;

  if (!items->empty()) {
    AResponse.AddResponse(kResponseSuccess, "", "");
  } else {
    // An empty array is still handed out, but its status is a bad request. A caller that tests for
    // kResponseSuccess thus treats "no rows" like a failed fetch.
    AResponse.AddResponse(kResponseBadRequest, APath, kEmptyArray);
  }
}

// The quieter relative of GetItemsFromJSON: it adds no entries, and on success it leaves the code
// in AResponse untouched. The kind of "Items" is not checked, so the pointer may lead to a null or
// to something that is no array.
void TApiNrvBase::FindItemsValue(const TJSONValue& AValue,
                                 std::string_view APath,
                                 TResponseRec& AResponse,
                                 const TJSONValue*& AItems) const {
  const TJSONValue* root = Member(AValue, "Post");
  if (root == nullptr) root = Member(AValue, "Result");
  // With neither root both outputs stay as they were; a bad request is set only when a root exists
  // but the items do not.
  if (root == nullptr) return;
  const TJSONValue* list = FindValue(*root, APath);
  const TJSONValue* items = list == nullptr ? nullptr : Member(*list, "Items");
  if (items == nullptr) {
    AResponse.SetResponseCode(kResponseBadRequest);
    return;
  }
  AItems = items;
}

// Adds at most one response to AMessages. A text that is not JSON, or JSON without "Response",
// adds nothing and raises nothing.
void TApiNrvBase::DecodeResponseRec(std::string_view AReply, INrvMessages& AMessages) const {
  const std::optional<TJSONValue> parsed = ParseJson(AReply);
  if (!parsed) return;
  const TJSONValue* response = Member(*parsed, "Response");
  if (response == nullptr) return;
  if (!response->is_object()) TypeError("\"Response\"", "an object", *response);

  // Filled as a local record and passed on only at the end, so an error in a later member leaves
  // AMessages unchanged.
  TResponseRec rec;
  if (Has(*response, "ResponseCode")) {
    std::optional<std::int32_t> code;
    GetNullableFromJSON(*response, "ResponseCode", code);
    rec.SetResponseCode(code);
  }
  if (Has(*response, "ResponseMessage")) {
    std::optional<std::string> message;
    GetNullableFromJSON(*response, "ResponseMessage", message);
    rec.SetResponseMessage(message);
  }
  if (Has(*response, "ReplyID")) {
    // A number is kept as its digits: the reply id then holds text.
    std::optional<std::string> replyID;
    GetNullableFromJSON(*response, "ReplyID", replyID);
    // A null id becomes an empty text here, whereas GetResponseRec leaves the record's id alone in
    // that case.
    rec.ResponseID = replyID.value_or(std::string());
  }
  AMessages.AddResponse(rec);
}

void TApiNrvBase::DecodeResponseMessages(std::string_view AReply, INrvMessages& AMessages) const {
  const std::optional<TJSONValue> parsed = ParseJson(AReply);
  if (!parsed) return;
  const TJSONValue* list = GetResponseMessages(*parsed);
  // A missing list or one that is no array is passed over silently; only a wrong element inside an
  // array raises an error.
  if (list == nullptr || !list->is_array()) return;

  // Messages are collected first and handed over after the whole list has been read. If the third
  // of three elements is a number, the first two are not shown either.
  std::vector<TNrvMessageRec> messages;
  messages.reserve(list->size());
  for (const TJSONValue& element : *list) {
    if (!element.is_object()) TypeError("a \"ResponseMessages\" element", "an object", element);
    TNrvMessageRec message;  // MsgError, empty texts
    // "ID" is not passed on: AddMessage numbers the message itself, so its type is not checked.
    std::optional<std::string> text;
    if (Has(element, "MessageHeader")) {
      GetNullableFromJSON(element, "MessageHeader", text);
      message.Header = text.value_or(std::string());
    }
    if (Has(element, "MessageText")) {
      GetNullableFromJSON(element, "MessageText", text);
      message.MessageText = text.value_or(std::string());
    }
    // Without "MessageType" the message keeps the MsgError it started with, the same weight an
    // unknown name gets.
    if (Has(element, "MessageType")) {
      GetNullableFromJSON(element, "MessageType", text);
      message.MsgType = MsgTypeFromName(text.value_or(std::string()));
    }
    messages.push_back(std::move(message));
  }
  for (const TNrvMessageRec& m : messages) AMessages.AddMessage(m.MsgType, m.Header, m.MessageText);
}

// Only looks the list up; DecodeResponseMessages checks that it is an array. The pointer refers
// into AValue.
const TJSONValue* TApiNrvBase::GetResponseMessages(const TJSONValue& AValue) const {
  const TJSONValue* response = Member(AValue, "Response");
  return response == nullptr ? nullptr : Member(*response, "ResponseMessages");
}

// AName is taken as one plain member name, unlike the APath of GetItemsFromJSON, which goes
// through the path lookup.
const TJSONValue* TApiNrvBase::GetResultItems(const TJSONValue& AValue,
                                              std::string_view AName) const {
  return Walk(&AValue, "Result", AName, "Items");
}

// Codes outside the list, such as the 500 set by GetResponseRec, give "Undefined".
std::string TApiNrvBase::ResponseCodeToText(std::int32_t ACode) {
  switch (ACode) {
    case 200:
      return "Success";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not found";
    case 409:
      return "Conflict";
    case 900:
      return "TokenError";
    default:
      return "Undefined";
  }
}

// ---- Server half ---------------------------------------------------------------------------

std::string TApiNrvBase::EncodeJSONResult(std::string_view AName, TJSONValue AItems) const {
  // Writes {"Result": {AName: {"Items": AItems}}}, the shape GetResultItems and GetItemsFromJSON
  // read.
  return DumpJson(Named("Result", ResultBody(AName, std::move(AItems))));
}

std::string TApiNrvBase::EncodeJSONResultWithLastRecord(std::string_view AName,
                                                        TJSONValue AItems,
                                                        std::int32_t ALastRecord) const {
  TJSONValue result = ResultBody(AName, std::move(AItems));
  // The marker stands beside AName, directly under "Result", where LastRecordOf looks: {"Result":
  // {AName: {...}, "LastRecord": 17}} reads back as 17. AName itself must not be "LastRecord", or
  // its rows would be overwritten.
  result["LastRecord"] = ALastRecord;
  return DumpJson(Named("Result", std::move(result)));
}

// The first verb present decides, in the order request, post, command. A "Request" without
// parameters gives nullptr even if a "Post" beside it has some.
const TJSONValue* TApiNrvBase::GetParamsArray(const TJSONValue& AValue,
                                              std::string_view AName) const {
  const TJSONValue* params = nullptr;
  if (Has(AValue, "Request")) {
    params = Walk(&AValue, "Request", AName, "Params");
  } else if (Has(AValue, "Post")) {
    params = Walk(&AValue, "Post", AName, "Params");
  } else if (const TJSONValue* command = Member(AValue, "Command")) {
    params = Member(*command, "Params");
  }
  // Parameters of another kind, such as an object, are answered like missing ones;
  // GetRequestParams hands those out.
  return params != nullptr && params->is_array() ? params : nullptr;
}

// Returns the parameters whatever their kind, and does not look at commands. The caller has to
// check the kind before using them.
const TJSONValue* TApiNrvBase::GetRequestParams(const TJSONValue& AValue,
                                                std::string_view AName) const {
  if (Has(AValue, "Request")) return Walk(&AValue, "Request", AName, "Params");
  return Walk(&AValue, "Post", AName, "Params");
}

// Rows exist only in a post, so no other verb is tried. Whether they form an array is left to the
// caller.
const TJSONValue* TApiNrvBase::GetPostItems(const TJSONValue& AValue,
                                            std::string_view AName) const {
  return Walk(&AValue, "Post", AName, "Items");
}

// ---- Optional-value writers ----------------------------------------------------------------

void TApiNrvBase::AddNullableInteger(TJSONValue& AObject,
                                     std::string_view AKey,
                                     const std::optional<std::int32_t>& AValue) {
  // These typed writers add no rule of their own: how an empty value is written is decided by
  // AddNullablePair.
  AddNullablePair(AObject, AKey, AValue);
}

void TApiNrvBase::AddNullableString(TJSONValue& AObject,
                                    std::string_view AKey,
                                    const std::optional<std::string>& AValue) {
  AddNullablePair(AObject, AKey, AValue);
}

void TApiNrvBase::AddNullableSmallInt(TJSONValue& AObject,
                                      std::string_view AKey,
                                      const std::optional<std::int16_t>& AValue) {
  AddNullablePair(AObject, AKey, AValue);
}

void TApiNrvBase::AddNullableBoolean(TJSONValue& AObject,
                                     std::string_view AKey,
                                     const std::optional<bool>& AValue) {
  AddNullablePair(AObject, AKey, AValue);
}

void TApiNrvBase::AddNullableByte(TJSONValue& AObject,
                                  std::string_view AKey,
                                  const std::optional<std::uint8_t>& AValue) {
  // An empty value leaves the key out. The return also has to come first because value() on an
  // empty optional throws.
  if (!AValue) return;
  // Widened to 16 bits, which the value layer writes as a plain number.
  AddNullablePair(AObject, AKey, std::optional<std::int16_t>(AValue.value()));
}

void TApiNrvBase::AddNullableUpdateStatus(TJSONValue& AObject,
                                          std::string_view AKey,
                                          const std::optional<TUpdateStatus>& AValue) {
  AddNullablePair(AObject, AKey, AValue);
}

// ---- Optional-value readers ----------------------------------------------------------------

void TApiNrvBase::ReadNullableCurrency(const TJSONValue& AValue,
                                       std::string_view APath,
                                       std::optional<TCurrency>& AResult) {
  // A missing path keeps the old content of AResult in this and the following readers, so reading
  // into a reused record can leave earlier values standing.
  ReadWhenPresent(AValue, APath, AResult);
}

void TApiNrvBase::ReadNullableString(const TJSONValue& AValue,
                                     std::string_view APath,
                                     std::optional<std::string>& AResult) {
  ReadWhenPresent(AValue, APath, AResult);
}

void TApiNrvBase::ReadNullableInteger(const TJSONValue& AValue,
                                      std::string_view APath,
                                      std::optional<std::int32_t>& AResult) {
  ReadWhenPresent(AValue, APath, AResult);
}

void TApiNrvBase::ReadNullableSmallInt(const TJSONValue& AValue,
                                       std::string_view APath,
                                       std::optional<std::int16_t>& AResult) {
  ReadWhenPresent(AValue, APath, AResult);
}

void TApiNrvBase::ReadNullableBoolean(const TJSONValue& AValue,
                                      std::string_view APath,
                                      std::optional<bool>& AResult) {
  ReadWhenPresent(AValue, APath, AResult);
}

void TApiNrvBase::ReadNullableUpdateStatus(const TJSONValue& AValue,
                                           std::string_view APath,
                                           std::optional<TUpdateStatus>& AResult) {
  ReadWhenPresent(AValue, APath, AResult);
}

void TApiNrvBase::ReadNullableCurrency(const TJSONValue& AValue,
                                       std::string_view APath,
                                       TCurrencyFieldRec& AResult) {
  // The overloads from here on fill field records instead of optionals, with the same outcome for
  // a missing path or a failed conversion.
  ReadRecordWhenPresent(AValue, APath, AResult);
}

void TApiNrvBase::ReadNullableString(const TJSONValue& AValue,
                                     std::string_view APath,
                                     TStringFieldRec& AResult) {
  ReadRecordWhenPresent(AValue, APath, AResult);
}

void TApiNrvBase::ReadNullableInteger(const TJSONValue& AValue,
                                      std::string_view APath,
                                      TIntFieldRec& AResult) {
  ReadRecordWhenPresent(AValue, APath, AResult);
}

void TApiNrvBase::ReadNullableSmallInt(const TJSONValue& AValue,
                                       std::string_view APath,
                                       TSmallIntFieldRec& AResult) {
  ReadRecordWhenPresent(AValue, APath, AResult);
}

void TApiNrvBase::ReadNullableBoolean(const TJSONValue& AValue,
                                      std::string_view APath,
                                      TBooleanFieldRec& AResult) {
  ReadRecordWhenPresent(AValue, APath, AResult);
}

}  // namespace tidora
