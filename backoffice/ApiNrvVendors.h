#pragma once
// The vendor commands: the import of OIOUBL invoices, the import of recommended prices and the
// posting of one creditor invoice. They carry no records back: the server's messages go into
// the caller's message list.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/Messages.h"
#include "server/ApiNrvBase.h"

namespace tidora {

// The reply to a command that carries no records, into the caller's messages: one message per
// element of its "Response"/"ResponseMessages", then, when its status is a
// failure (codec::CommandStatusOf), one MsgError message for it (its code, description and text),
// whatever other messages came. Hands back the status. Throws EJsonError as that reader does and
// for a malformed element, and then adds nothing.
TResponseRec DecodeCommandReply(const TApiNrvBase& ACodec,
                                std::string_view AReply,
                                INrvMessages& AMessages);

class TApiVendors : public TApiNrvBase {
 public:
  using TApiNrvBase::TApiNrvBase;
  std::string_view ClassName() const override { return "TApiVendors"; }

  // The command names as the server spells them.
  static constexpr std::string_view kImportOIOUBLInvoices = "ImportOIOUBLInvoices";
  static constexpr std::string_view kImportRecomendedPrices = "ImportRecomendedPrices";
  static constexpr std::string_view kPostCreditorInvoice = "PostCreditorInvoice";

  std::string EncodeImportOIOUBLRequest() const;
  std::string EncodeImportReccommendedPricesRequest() const;
  // {"Command":"PostCreditorInvoice","Params":[{"InvoiceID":n}]}; the empty text for an ID of
  // 0 or below.
  std::string EncodePostCreditorInvoice(std::int32_t aInvoiceID) const;
  // DecodeCommandReply.
  TResponseRec DecodeReply(std::string_view AReply, INrvMessages& AMessage) const;
};

}  // namespace tidora
