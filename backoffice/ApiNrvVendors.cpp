#include "backoffice/ApiNrvVendors.h"

#include <utility>

#include <nlohmann/json.hpp>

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

void TApiVendors::DecodeReply(std::string_view AReply, INrvMessages& AMessage) const {
  DecodeResponseMessages(AReply, AMessage);
}

}  // namespace tidora
