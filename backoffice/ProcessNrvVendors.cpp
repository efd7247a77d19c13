#include "backoffice/ProcessNrvVendors.h"

#include <string>

namespace tidora {
namespace {

constexpr std::string_view kCommands = "Commands";

}  // namespace

void TProcessNrvVendors::SendCommand(const TApiVendors& ACodec, std::string_view ABody,
                                     INrvMessages& AMessages) {
  const std::string reply =
      FRestConnector->SendDataToNorvane(TRESTRequestMethod::rmGET, kCommands, ABody);
  ACodec.DecodeReply(reply, AMessages);
}

void TProcessNrvVendors::ImportOIOUBLInvoices(INrvMessages& AMessages) {
  const TApiVendors codec(FAccesToken);
  SendCommand(codec, codec.EncodeImportOIOUBLRequest(), AMessages);
}

void TProcessNrvVendors::ImportRecommendedPrices(INrvMessages& AMessages) {
  const TApiVendors codec(FAccesToken);
  SendCommand(codec, codec.EncodeImportReccommendedPricesRequest(), AMessages);
}

void TProcessNrvVendors::PostCreditorInvoice(std::int32_t AInvoiceID, INrvMessages& AMessages) {
  const TApiVendors codec(FAccesToken);
  SendCommand(codec, codec.EncodePostCreditorInvoice(AInvoiceID), AMessages);
}

}  // namespace tidora
