#include "backoffice/ApiNrvVendors.h"

#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "common/JsonHelper.h"
#include "common/Response.h"
#include "server/CodecSupport.h"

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

TResponseRec DecodeCommandReply(const TApiNrvBase& ACodec,
                                std::string_view AReply,
                                INrvMessages& AMessages) {
  const std::optional<TJSONValue> reply = ParseJson(AReply);
  if (!reply) throw EJsonError("the reply is not JSON");
  TResponseRec status = codec::CommandStatusOf(reply.value());
  // Messages first: an element that cannot be read stops the reply before anything is added.
  const TJSONValue* messages = ACodec.GetResponseMessages(reply.value());
  if (messages != nullptr && messages->is_array()) ACodec.DecodeResponseMessages(AReply, AMessages);
  // A failure must not look like a command that went through, whatever messages came with it.
  if (!status.IsSuccess()) AMessages.AddResponse(status);
  return status;
}

TResponseRec TApiVendors::DecodeReply(std::string_view AReply, INrvMessages& AMessage) const {
  return DecodeCommandReply(*this, AReply, AMessage);
}

}  // namespace tidora
