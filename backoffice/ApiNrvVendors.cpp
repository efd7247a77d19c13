#include "backoffice/ApiNrvVendors.h"

#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "common/JsonHelper.h"
#include "common/Response.h"

namespace tidora {

std::string TApiVendors::EncodeImportOIOUBLRequest() const {
  return EncodeJSONCommand(kImportOIOUBLInvoices);
}

std::string TApiVendors::EncodeImportReccommendedPricesRequest() const {
  return EncodeJSONCommand(kImportRecomendedPrices);
}

// A command of its own, its parameter one object of the "Params" array as every command's:
// sent under the recommended-prices name, the server would import prices instead of posting
// the invoice.
std::string TApiVendors::EncodePostCreditorInvoice(std::int32_t aInvoiceID) const {
  if (aInvoiceID <= 0) return std::string();
  TJSONValue parameter = TJSONValue::object();
  parameter["InvoiceID"] = aInvoiceID;
  TJSONValue params = TJSONValue::array();
  params.push_back(std::move(parameter));
  return EncodeJSONCommandWithParams(kPostCreditorInvoice, std::move(params));
}

void DecodeCommandReply(const TApiNrvBase& ACodec,
                        std::string_view AReply,
                        INrvMessages& AMessages) {
  const std::optional<TJSONValue> reply = ParseJson(AReply);
  if (!reply || !reply->is_object()) throw EJsonError("the reply is not a JSON object");
  const TJSONValue* messages = ACodec.GetResponseMessages(reply.value());
  if (messages != nullptr && messages->is_array()) {
    ACodec.DecodeResponseMessages(AReply, AMessages);
    return;
  }
  // A failure that brings no messages (the connector's 503, an import the server refused)
  // must not look like a command that went through.
  const auto response = reply->find("Response");
  if (response == reply->end()) return;
  if (!response->is_object()) throw EJsonError("\"Response\" is not a JSON object");
  std::optional<std::int32_t> code;
  std::optional<std::string> text;
  GetNullableFromJSON(*response, "ResponseCode", code);
  GetNullableFromJSON(*response, "ResponseMessage", text);
  if (!code || IsSuccessCode(code.value())) return;
  TResponseRec failure;
  failure.SetResponseCode(code);
  failure.SetResponseMessage(text);
  AMessages.AddResponse(failure);
}

void TApiVendors::DecodeReply(std::string_view AReply, INrvMessages& AMessage) const {
  DecodeCommandReply(*this, AReply, AMessage);
}

}  // namespace tidora
