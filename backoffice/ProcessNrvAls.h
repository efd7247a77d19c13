#pragma once
// The process of the ALS week reports: each operation sends one command and hands the
// server's whole answer, as the connector returned it, to the caller's message list as one
// MsgInfo message. A failed call (a server error, a refused token, the connector's failure
// reply, a reply that says nothing readable) is one MsgError message with the reason instead
// (TProcessNrvBase::PassCommandReplyOn), and each hands back the status.

#include <cstdint>
#include <string_view>

#include "common/DateTime.h"
#include "common/Messages.h"
#include "server/ProcessBase.h"

namespace tidora {

class TProcessNrvALS : public TProcessNrvBase {
 public:
  using TProcessNrvBase::TProcessNrvBase;
  std::string_view ClassName() const override { return "TProcessNrvALS"; }

  // "AlsCalculateWeek" with RecID -1 and the week's first day; message header "Svar".
  TResponseRec CalculateWeek(const TDate& StartOfWeek, INrvMessages& AMessages);
  // "AlsCreateFVPeriod" without conditions; message header "Svar".
  TResponseRec CreateFVKortPeriod(INrvMessages& AMessages);
  // "SendAlsWeekReport" with RecID; message header "Svar frá ALS".
  TResponseRec SendWeekReport(std::int32_t AWeekReportID, INrvMessages& AMessages);
};

}  // namespace tidora
