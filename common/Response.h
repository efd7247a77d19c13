#pragma once
// The reply collector: coded reply entries of one server operation, the flag that says whether
// the access token was still accepted, and the JSON reply forms "MultiResponse" and "Response".

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Json.h"
#include "common/Logging.h"
#include "common/SharedTypes.h"

namespace tidora {

// ---- Response codes --------------------------------------------------------------------------

inline constexpr std::int32_t kResponseSuccess = 200;
inline constexpr std::int32_t kResponseBadRequest = 400;    // a request or reply not understood
inline constexpr std::int32_t kResponseTokenError = 900;    // the server rejected the token
inline constexpr std::int32_t kResponseEmpty = 901;         // a reply had no content
inline constexpr std::int32_t kResponseUnknownError = 902;  // stands for a missing code

// The description of a code: "Success", "Not found", ...; "Unknown Error" for any code the
// table does not hold (902 included).
std::string_view ResponseCodeDescription(std::int32_t ACode);
// A code below 300.
constexpr bool IsSuccessCode(std::int32_t ACode) {
  return ACode < 300;
}

// ---- Single reply ----------------------------------------------------------------------------

class TResponseRec {
 public:
  // The code; an empty code is first set to 902 (so this changes the record it is called on).
  std::optional<std::int32_t> GetResponseCode();
  // GetResponseCode below 300: an empty code reads 902 and fails.
  bool IsSuccess();
  // Stores the code and its table description; an empty code counts as 902.
  void SetResponseCode(std::optional<std::int32_t> ACode);
  // Stores the text as a present value; an empty argument stores the empty string.
  void SetResponseMessage(const std::optional<std::string>& AMessage);

  const std::optional<std::string>& GetDescription() const { return FDescription; }
  const std::optional<std::string>& GetMsgHeader() const { return FMsgHeader; }
  const std::optional<std::string>& GetResponseMessage() const { return FResponseMessage; }

  // {"Response":{"ResponseCode":..,"Description":..,"ResponseMessage":..,"ReplyID":..}}: the
  // code always (902 for an empty one, which is stored), the texts when present, the reply id
  // when it is an integer (32 or 64 bits, written whole) or a string. No header.
  std::string ToJSON();

  TValue ResponseID;

 private:
  std::optional<std::int32_t> FResponseCode;
  std::optional<std::string> FDescription;
  std::optional<std::string> FMsgHeader;  // nothing sets it
  std::optional<std::string> FResponseMessage;
};

// ---- Reply collector -------------------------------------------------------------------------

// Copied by value, but the entry list is shared by the copies: an entry added through one copy
// is seen by all of them (the facade hands replies down and reads them back). The list is made
// on first use; FID, the token flag and ResponseID belong to each copy.
class TResponse {
 public:
  struct TIntResponseRec {
    std::int32_t RecID = 0;  // 0 for an entry of a single "Response" object
    std::optional<std::int32_t> ResponseCode;
    std::optional<std::string> MsgHeader;
    std::optional<std::string> Description;
    std::optional<std::string> ResponseMessage;
    friend bool operator==(const TIntResponseRec&, const TIntResponseRec&) = default;
  };
  using TResponseList = std::vector<TIntResponseRec>;

  // Appends an entry numbered FID + 1 with ACode, its table description, AHeader (or the fixed
  // header when one is set) and AMessage, both present also when empty. 900 clears the token
  // flag.
  void AddResponse(std::int32_t ACode, std::string_view AHeader, std::string_view AMessage);
  // Stores AResponseID in ResponseID first, then appends as above.
  void AddResponse(std::int32_t ACode,
                   std::string_view AHeader,
                   std::string_view AMessage,
                   const TValue& AResponseID);
  // Appends AResponseRec's code (an empty one becomes 902, in AResponseRec too), description,
  // header and message as they are; takes over its ResponseID. 900 clears the token flag.
  void AddResponseRec(TResponseRec& AResponseRec);
  // Appends every entry of AResponse unchanged (numbers kept); FID, the token flag and
  // ResponseID of this record stay as they are, also for a 900 entry taken over.
  void MergeResponse(const TResponse& AResponse);
  // FID := 0 and the token flag False for good. The entries stay.
  void Clear();

  std::int32_t Count() const;
  // The entry list, made first when missing.
  TResponseList& GetResponseList();
  // The entries without making the list: empty when it was never made.
  const TResponseList& GetEntries() const;
  // From the last entry: ResponseID, the code (its description from the table) and the message
  // into AResult; AResult's header stays. No entries: AResult unchanged.
  void GetLastResponseRec(TResponseRec& AResult);
  // The last entry's code; 902 when there is none or it has none.
  std::int32_t GetResponseCode();

  // "" when the list was never made; else {"ResponsId":..,"MultiResponse":[..]}.
  std::string ToJSON() const;
  // Reads a "MultiResponse" or "Response" reply. Text that is not JSON changes nothing. Throws
  // EJsonError (and changes nothing) for a top level that is not an object, a "MultiResponse"
  // that is not an array, or an entry value the readers cannot convert.
  void JSONToResponse(std::string_view AData);
  // The same on a reply the caller has parsed (nullptr: not JSON), so that an operation that
  // also decodes the reply reads it from one parse.
  void JSONToResponse(const TJSONValue* AReply);

  // False until the list is made, and for good after a 900 entry or Clear.
  bool TokenValid() const { return FTokenValid; }
  // The last entry number given out.
  std::int32_t GetID() const { return FID; }

  TValue ResponseID;

 private:
  void MakeList();
  void Append(TIntResponseRec AEntry);

  std::int32_t FID = 0;
  std::shared_ptr<TResponseList> FResponse;
  bool FTokenValid = false;
  std::string FFixedHeader;  // nothing sets it
  ILoggerPtr FLogger;        // nothing sets it
};

}  // namespace tidora
