/*
 * Sends the vendor commands and turns their replies into messages and a status. Each public
 * operation hands SendCommand a command name and a lambda that encodes the body, and SendCommand
 * makes the codec, sends and decodes. Exceptions become a reported result there, so the operations
 * need no handling of their own.
 */
#include "backoffice/ProcessNrvVendors.h"

#include <exception>
#include <string>

#include <fmt/format.h>

#include "backoffice/Endpoints.h"

namespace tidora {

template <typename FEncode>
TResponseRec TProcessNrvVendors::SendCommand(std::string_view ACommand,
                                             FEncode&& AEncode,
                                             INrvMessages& AMessages) {
  // Declared outside the try so that the catch can pass on whatever text arrived. It is still
  // empty when the encoder or the send threw.
  std::string reply;
  try {
    const TApiVendors codec(FAccesToken);
    const std::string body = AEncode(codec);
    reply = FRestConnector->SendDataToNorvane(TRESTRequestMethod::rmGET, endpoint::kCommands, body);
    return codec.DecodeReply(reply, AMessages);
  } catch (const std::exception& e) {
    return ReportUnreadable(ACommand, ACommand, reply, e, AMessages);
  }
}

TResponseRec TProcessNrvVendors::ImportOIOUBLInvoices(INrvMessages& AMessages) {
  return SendCommand(
      TApiVendors::kImportOIOUBLInvoices,
      [](const TApiVendors& ACodec) { return ACodec.EncodeImportOIOUBLRequest(); },
      AMessages);
}

TResponseRec TProcessNrvVendors::ImportRecommendedPrices(INrvMessages& AMessages) {
  return SendCommand(
      TApiVendors::kImportRecomendedPrices,
      [](const TApiVendors& ACodec) { return ACodec.EncodeImportReccommendedPricesRequest(); },
      AMessages);
}

TResponseRec TProcessNrvVendors::PostCreditorInvoice(std::int32_t AInvoiceID,
                                                     INrvMessages& AMessages) {
  // Checked before SendCommand, so 0 and -3 are refused without a request while 1 is sent. The
  // same reason goes into the message list and the returned record.
  if (AInvoiceID <= 0) {
    // The encoder has no body for it; a body-less command would reach the server as nothing.
    const std::string reason = fmt::format("No invoice with ID {}: nothing was sent", AInvoiceID);
    AMessages.AddMessage(TNrvMsgType::MsgError, TApiVendors::kPostCreditorInvoice, reason);
    TResponseRec refused;
    refused.SetResponseCode(kResponseBadRequest);
    refused.SetResponseMessage(reason);
    return refused;
  }
  return SendCommand(
      TApiVendors::kPostCreditorInvoice,
      [&](const TApiVendors& ACodec) { return ACodec.EncodePostCreditorInvoice(AInvoiceID); },
      AMessages);
}

}  // namespace tidora
