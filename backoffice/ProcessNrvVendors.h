#pragma once
// The process class of the vendor commands. Each sends one command to "Commands" with GET and
// adds the server's messages to the caller's list, after what it held. A failure never looks
// like success: a reply that cannot be read, or a failure code in either reply form (beside
// other messages or without any), adds one MsgError message.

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

  // Each hands back the reply's status (ReadCommandStatus; 400 for a reply it could not read,
  // 900 when that reply rejected the token), so the facade can repeat after a 900.
  TResponseRec ImportOIOUBLInvoices(INrvMessages& AMessages);
  TResponseRec ImportRecommendedPrices(INrvMessages& AMessages);
  // An ID of 0 or below sends nothing and adds one MsgError message.
  TResponseRec PostCreditorInvoice(std::int32_t AInvoiceID, INrvMessages& AMessages);

 private:
  // Sends the body AEncode(codec) writes and reads the reply (DecodeCommandReply); whatever
  // fails on the way is one MsgError message under ACommand.
  template <typename FEncode>
  TResponseRec SendCommand(std::string_view ACommand, FEncode&& AEncode, INrvMessages& AMessages);
};

}  // namespace tidora
