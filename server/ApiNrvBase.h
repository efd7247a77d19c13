#pragma once
// The envelope of every message: request, post and command writers, reply readers, the
// optional-value helpers of the codecs, and the server's half (result and response writers,
// request readers), which the stand-in server uses and the terminal never calls.
//
// Readers that take a parsed reply (GetItemsFromJSON, FindItemsValue, the path readers) hand
// back pointers into that tree: they live as long as the caller's parsed value, so a reply of
// 10,000 rows is never copied. They refuse a temporary tree (deleted overloads), whose pointers
// would dangle at once. Every other reader parses its own copy of the text.
//
// Errors: a reply value of the wrong type (a root or list member that is not an object,
// "Items" that is not an array, text where a number belongs) throws EJsonError, never one of
// the JSON library's own exceptions. Text that is not JSON (or nests too deep) never throws.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/AccessToken.h"
#include "common/Json.h"
#include "common/Logging.h"
#include "common/Messages.h"
#include "common/Response.h"
#include "common/SharedTypes.h"

namespace tidora {

// "Result", "Response" or the empty string (also for text that is not JSON).
std::string DecodeReplyType(std::string_view AJsonString);
// The "LastRecord" of "Result"; -1 when absent, when the text is not JSON, and when the value
// is no 32-bit integer (a float, an object, a number out of range): the works fetch stops
// paging at -1 instead of wrapping a bad marker into a wrong page. A decimal integer text
// ("17") counts as the integer, as everywhere in the value layer.
std::int32_t GetLastRecordID(std::string_view AJsonString);
// The same on a reply already parsed (nullptr reads as no reply).
std::int32_t LastRecordOf(const TJSONValue* AReply);
// The top-level "Token" text of a request; empty when absent, not a string, or not JSON.
std::string GetTokenFromJSON(std::string_view ARequest);
// {"Response":{"ResponseCode":..,"ResponseMessage":..,"Description":..,"ReplyID":..}}: the
// code always (902 when the record has none), the others only when present; the reply id
// when it is an integer (written whole, also a 64-bit one) or a text.
std::string EncodeJSONReply(TResponseRec AResponse);
// {"Response":{"ResponseCode":ACode,"ResponseMessage":<ResponseCodeToText(ACode)>,
// "Description":AMessage,"ReplyID":AReplyID}}
std::string EncodeJSONReply(std::int32_t ACode, std::string_view AMessage, std::int32_t AReplyID);

class TApiNrvBase {
 public:
  explicit TApiNrvBase(const TClientAccesToken& AAccesToken);  // CreateWithToken
  explicit TApiNrvBase(std::int32_t ADummy);                   // Create: no token
  TApiNrvBase();                                               // CreateOnServer
  virtual ~TApiNrvBase() = default;

  static std::unique_ptr<TApiNrvBase> CreateWithToken(const TClientAccesToken& AAccesToken) {
    return std::make_unique<TApiNrvBase>(AAccesToken);
  }

  // ---- request writers ----
  // {"Token":..,"Request":{AName:{"Params":AParams}}} etc., compact, "Token" first and always
  // there ("" without a token). They never fail on any input: invalid UTF-8 in a name, a
  // value or the token is replaced in the text. Pass the params and items with std::move:
  // they become part of the envelope.
  std::string EncodeJSONRequest(std::string_view AName, TJSONValue AParams) const;
  std::string EncodeJSONPost(std::string_view AName, TJSONValue AParams, TJSONValue AItems) const;
  // "Params" is [] when AParams is nullptr or points at a JSON null; any other value is
  // written as it stands.
  std::string EncodeJSONCommand(std::string_view ACommand,
                                const TJSONValue* AParams = nullptr) const;
  // AParams must be an array; anything else throws EJsonError.
  std::string EncodeJSONCommandWithParams(std::string_view ACommand, TJSONValue AParams) const;

  // ---- reply readers ----
  // Finds the rows under "Post" (else "Result") / APath / "Items" and records the status
  // entry (two in one case) in AResponse. AItems is set only when an "Items" array was found
  // (it may be empty); otherwise it keeps what the caller gave. AValue is nullptr for a reply
  // that was not JSON. Throws EJsonError for a root or APath value that is not an object,
  // "Items" that is not an array, a "Response" without a code, and a success code without a message
  // (a failure code stands without one).
  void GetItemsFromJSON(const TJSONValue* AValue,
                        std::string_view APath,
                        TResponse& AResponse,
                        const TJSONValue*& AItems) const;
  // AItems := "Items" under "Post" (else "Result") / APath, of whatever type; AResponse gets
  // code 400 when either is missing. Neither "Post" nor "Result": nothing changes.
  void FindItemsValue(const TJSONValue& AValue,
                      std::string_view APath,
                      TResponseRec& AResponse,
                      const TJSONValue*& AItems) const;
  void FindItemsValue(TJSONValue&&,
                      std::string_view,
                      TResponseRec&,
                      const TJSONValue*&) const = delete;
  // The reply's "Response" status as one message (INrvMessages::AddResponse). Not JSON or no
  // "Response": nothing. Throws EJsonError for a code that is no 32-bit integer.
  void DecodeResponseRec(std::string_view AReply, INrvMessages& AMessages) const;
  // One message per element of "Response"/"ResponseMessages"; a "MessageType" that names no
  // TNrvMsgType (matched case-blind) gives MsgError. Every element is read before the first is
  // added, so a malformed one (EJsonError) adds none.
  void DecodeResponseMessages(std::string_view AReply, INrvMessages& AMessages) const;
  const TJSONValue* GetResponseMessages(const TJSONValue& AValue) const;
  const TJSONValue* GetResponseMessages(TJSONValue&&) const = delete;
  // "Result" / AName / "Items", of whatever type; nullptr when a level is missing.
  const TJSONValue* GetResultItems(const TJSONValue& AValue, std::string_view AName) const;
  const TJSONValue* GetResultItems(TJSONValue&&, std::string_view) const = delete;
  // The server-side reply writer's short table; "Undefined" for a code it does not hold.
  static std::string ResponseCodeToText(std::int32_t ACode);

  // ---- server half ----
  // {"Result":{AName:{"Items":AItems}}} and {"Result":{AName:{"Items":AItems},"LastRecord":L}}
  std::string EncodeJSONResult(std::string_view AName, TJSONValue AItems) const;
  std::string EncodeJSONResultWithLastRecord(std::string_view AName,
                                             TJSONValue AItems,
                                             std::int32_t ALastRecord) const;
  // "Params" of AName under "Request", else under "Post", else "Params" of "Command"; only
  // when it is an array, nullptr otherwise. Never throws.
  const TJSONValue* GetParamsArray(const TJSONValue& AValue, std::string_view AName) const;
  const TJSONValue* GetParamsArray(TJSONValue&&, std::string_view) const = delete;
  // "Params" of AName under "Request", else under "Post", of whatever type.
  const TJSONValue* GetRequestParams(const TJSONValue& AValue, std::string_view AName) const;
  const TJSONValue* GetRequestParams(TJSONValue&&, std::string_view) const = delete;
  // "Items" of AName under "Post", of whatever type.
  const TJSONValue* GetPostItems(const TJSONValue& AValue, std::string_view AName) const;
  const TJSONValue* GetPostItems(TJSONValue&&, std::string_view) const = delete;

  // ---- optional-value writers: the key only when the value is present ----
  // A field record passes as its optional value. AObject must be an object (or null, which
  // becomes one); anything else throws EJsonError.
  static void AddNullableInteger(TJSONValue& AObject,
                                 std::string_view AKey,
                                 const std::optional<std::int32_t>& AValue);
  static void AddNullableString(TJSONValue& AObject,
                                std::string_view AKey,
                                const std::optional<std::string>& AValue);
  static void AddNullableSmallInt(TJSONValue& AObject,
                                  std::string_view AKey,
                                  const std::optional<std::int16_t>& AValue);
  static void AddNullableBoolean(TJSONValue& AObject,
                                 std::string_view AKey,
                                 const std::optional<bool>& AValue);
  static void AddNullableByte(TJSONValue& AObject,
                              std::string_view AKey,
                              const std::optional<std::uint8_t>& AValue);
  static void AddNullableUpdateStatus(TJSONValue& AObject,
                                      std::string_view AKey,
                                      const std::optional<TUpdateStatus>& AValue);

  // ---- optional-value readers: an absent key leaves the target unchanged ----
  // Unlike GetNullableFromJSON, which empties it. A present value is read with the value
  // layer's rules (GetNullableFromJSON): one that does not convert throws EJsonError and also
  // leaves the target as it was.
  static void ReadNullableCurrency(const TJSONValue& AValue,
                                   std::string_view APath,
                                   std::optional<TCurrency>& AResult);
  static void ReadNullableString(const TJSONValue& AValue,
                                 std::string_view APath,
                                 std::optional<std::string>& AResult);
  static void ReadNullableInteger(const TJSONValue& AValue,
                                  std::string_view APath,
                                  std::optional<std::int32_t>& AResult);
  static void ReadNullableSmallInt(const TJSONValue& AValue,
                                   std::string_view APath,
                                   std::optional<std::int16_t>& AResult);
  static void ReadNullableBoolean(const TJSONValue& AValue,
                                  std::string_view APath,
                                  std::optional<bool>& AResult);
  // The name is matched without regard to case.
  static void ReadNullableUpdateStatus(const TJSONValue& AValue,
                                       std::string_view APath,
                                       std::optional<TUpdateStatus>& AResult);
  // The same into the field records of the entity records.
  static void ReadNullableCurrency(const TJSONValue& AValue,
                                   std::string_view APath,
                                   TCurrencyFieldRec& AResult);
  static void ReadNullableString(const TJSONValue& AValue,
                                 std::string_view APath,
                                 TStringFieldRec& AResult);
  static void ReadNullableInteger(const TJSONValue& AValue,
                                  std::string_view APath,
                                  TIntFieldRec& AResult);
  static void ReadNullableSmallInt(const TJSONValue& AValue,
                                   std::string_view APath,
                                   TSmallIntFieldRec& AResult);
  static void ReadNullableBoolean(const TJSONValue& AValue,
                                  std::string_view APath,
                                  TBooleanFieldRec& AResult);

  // The token this codec writes into its requests (its text is a secret: never log it).
  const TClientAccesToken& Token() const { return FToken; }
  const ILoggerPtr& Logger() const { return FLogger; }
  // The class name the log shows for this codec.
  virtual std::string_view ClassName() const { return "TApiNrvBase"; }

 protected:
  TClientAccesToken FToken;
  ILoggerPtr FLogger;
};

// How GetResponseRec keeps the reply's "ReplyID": as the integer the server sent (a decimal
// text counts, as everywhere in the value layer), or as text, a whole number as its digits.
// The item-unit post's id is an alphanumeric key, which the integer form would refuse.
enum class TReplyIDAs { Integer, Text };

// Reads the reply to a post into AResponse ("Response" members; code 500 when there is none).
// Throws EJsonError on a code that is not an integer or a reply id that does not read as
// AReplyIDAs asks; AResponse is then unchanged. Logs the reply, masked, as a debug line.
void GetResponseRec(const TApiNrvBase& ACodec,
                    std::string_view AReply,
                    TResponseRec& AResponse,
                    TReplyIDAs AReplyIDAs = TReplyIDAs::Integer);

}  // namespace tidora
