#pragma once
// The process class of the vendor commands. Each sends one command to "Commands" with GET and
// adds the server's messages to the caller's list, after what it held. A failure never looks
// like success: a reply that cannot be read, or a failure code without messages, adds one
// MsgError message.

#include <cstdint>
#include <string_view>

#include "backoffice/ApiNrvVendors.h"
#include "common/Messages.h"
#include "server/ProcessBase.h"

namespace tidora {

class TProcessNrvVendors : public TProcessNrvBase {
 public:
  using TProcessNrvBase::TProcessNrvBase;
  std::string_view ClassName() const override { return "TProcessNrvVendors"; }

  void ImportOIOUBLInvoices(INrvMessages& AMessages);
  void ImportRecommendedPrices(INrvMessages& AMessages);
  // An ID of 0 or below sends nothing and adds one MsgError message.
  void PostCreditorInvoice(std::int32_t AInvoiceID, INrvMessages& AMessages);

 private:
  void SendCommand(std::string_view ACommand,
                   const TApiVendors& ACodec,
                   std::string_view ABody,
                   INrvMessages& AMessages);
};

}  // namespace tidora
