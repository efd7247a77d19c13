/*
 * Turns each vendor operation into a command body and passes the server's answer to the caller's
 * message list. The public methods encode with a TApiVendors made from the access token, then
 * share SendCommand for sending, decoding and error reporting.
 */
#include "backoffice/ProcessNrvVendors.h"

#include <exception>
#include <string>

#include <fmt/format.h>

#include "backoffice/Endpoints.h"

namespace tidora {

// ACommand is used only to report an exception; what the server is asked to do stands in ABody.
// The two must therefore be passed as a matching pair.
void TProcessNrvVendors::SendCommand(std::string_view ACommand,
                                     const TApiVendors& ACodec,
                                     std::string_view ABody,
                                     INrvMessages& AMessages) {
  try {
    const std::string reply =
        FRestConnector->SendDataToNorvane(TRESTRequestMethod::rmGET, endpoint::kCommands, ABody);
    // Inside the try block, so a reply that makes the decoder throw is reported like a failed
    // send.
    ACodec.DecodeReply(reply, AMessages);
  } catch (const std::exception& e) {
    ReportUnreadable(ACommand, ACommand, e, AMessages);
  }
}

void TProcessNrvVendors::ImportOIOUBLInvoices(INrvMessages& AMessages) {
  const TApiVendors codec(FAccesToken);
  SendCommand(TApiVendors::kImportOIOUBLInvoices,
              codec,
              codec.EncodeImportOIOUBLRequest(),
              AMessages);
}

void TProcessNrvVendors::ImportRecommendedPrices(INrvMessages& AMessages) {
  const TApiVendors codec(FAccesToken);
  SendCommand(TApiVendors::kImportRecomendedPrices,
              codec,
              codec.EncodeImportReccommendedPricesRequest(),
              AMessages);
}

void TProcessNrvVendors::PostCreditorInvoice(std::int32_t AInvoiceID, INrvMessages& AMessages) {
  // Tested before the codec is made, so 1 is the lowest ID that is sent.
  if (AInvoiceID <= 0) {
    // The encoder has no body for it; a body-less command would reach the server as nothing.
    AMessages.AddMessage(TNrvMsgType::MsgError,
                         TApiVendors::kPostCreditorInvoice,
                         fmt::format("No invoice with ID {}: nothing was sent", AInvoiceID));
    return;
  }
  const TApiVendors codec(FAccesToken);
  SendCommand(TApiVendors::kPostCreditorInvoice,
              codec,
              codec.EncodePostCreditorInvoice(AInvoiceID),
              AMessages);
}

}  // namespace tidora
