// The clocking family of TProcessNrvWork (clockings, their external relations and auto-login
// presets) and GetResponseRec, the reader of a post reply that the other work posts and
// several back-office processes share.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/JsonHelper.h"
#include "server/LogMask.h"
#include "server/ProcessNrvWork.h"

namespace tidora {

// ---- GetResponseRec --------------------------------------------------------------------------

void GetResponseRec(const TApiNrvBase& ACodec, std::string_view AReply, TResponseRec& AResponse) {
  const ILoggerPtr& logger = ACodec.Logger();
  // Masking parses the reply once more: only worth it when the debug line is written at all.
  if (logger && logger->GetDebugMode()) {
    logger->LogDebug(ACodec.ClassName(), "GetResponseRec: " + MaskSecretsForLog(AReply));
  }

  const std::optional<TJSONValue> parsed = ParseJson(AReply);
  const TJSONValue* response = nullptr;
  if (parsed && parsed->is_object()) {
    const auto it = parsed->find("Response");
    if (it != parsed->end()) response = &*it;
  }
  if (response == nullptr) {
    // A "Result", a text that is not JSON, an HTML page: none of them says the post was stored.
    AResponse.SetResponseCode(500);
    return;
  }
  if (!response->is_object()) {
    throw EJsonError(std::string("\"Response\" is not an object (found ") + response->type_name() + ")");
  }

  // Everything is read before anything is stored: a code that is no integer leaves the record
  // as it was.
  std::optional<std::int32_t> code;
  std::optional<std::string> message;
  std::optional<std::int32_t> replyID;
  const bool hasCode = response->contains("ResponseCode");
  const bool hasMessage = response->contains("ResponseMessage");
  if (hasCode) GetNullableFromJSON(*response, "ResponseCode", code);
  if (hasMessage) GetNullableFromJSON(*response, "ResponseMessage", message);
  if (response->contains("ReplyID")) GetNullableFromJSON(*response, "ReplyID", replyID);

  if (hasCode) AResponse.SetResponseCode(code);
  if (hasMessage) AResponse.SetResponseMessage(message);
  if (replyID) AResponse.ResponseID = replyID.value();
}

}  // namespace tidora
