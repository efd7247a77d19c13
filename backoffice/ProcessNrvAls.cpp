/*
 * Sends the ALS week commands to the Commands endpoint by giving PassCommandReplyOn a header and a
 * callback that writes the body. The callback encodes with the object's own token, and the status
 * that PassCommandReplyOn returns goes back to the caller unchanged.
 */
#include "backoffice/ProcessNrvAls.h"

#include <string>

#include "backoffice/ApiNrvAls.h"
#include "backoffice/Endpoints.h"

namespace tidora {
namespace {

// CalculateWeek and CreateFVKortPeriod share this header; SendWeekReport passes its own text, so a
// change here does not reach its messages.
constexpr std::string_view kReplyHeader = "Svar";

}  // namespace

// These commands go as POST, unlike the other back-office calls.

TResponseRec TProcessNrvALS::CalculateWeek(const TDate& StartOfWeek, INrvMessages& AMessages) {
  return PassCommandReplyOn(
      TRESTRequestMethod::rmPOST,
      endpoint::kCommands,
      "CalculateWeek",
      kReplyHeader,
      [&] {
        // The callback captures by reference, so it may run only while this call is active;
        // PassCommandReplyOn must not keep it for later.
        TAlsWeekParams params;
        params.RecID.SetValue(-1, "=");
        params.WeekDayFrom.SetValue(StartOfWeek, "=");
        return TApiAls(FAccesToken).EncodeALSWeekParamsToJSON("AlsCalculateWeek", params);
      },
      AMessages);
}

TResponseRec TProcessNrvALS::CreateFVKortPeriod(INrvMessages& AMessages) {
  return PassCommandReplyOn(
      TRESTRequestMethod::rmPOST,
      endpoint::kCommands,
      "CreateFVKortPeriod",
      kReplyHeader,
      [&] { return TApiAls(FAccesToken).EncodeCreateFVPeriodParamsToJSON("AlsCreateFVPeriod"); },
      AMessages);
}

TResponseRec TProcessNrvALS::SendWeekReport(std::int32_t AWeekReportID, INrvMessages& AMessages) {
  return PassCommandReplyOn(
      TRESTRequestMethod::rmPOST,
      endpoint::kCommands,
      "SendWeekReport",
      "Svar frá ALS",
      [&] {
        TAlsWeekParams params;
        params.RecID.SetValue(AWeekReportID, "=");
        return TApiAls(FAccesToken).EncodeALSWeekParamsToJSON("SendAlsWeekReport", params);
      },
      AMessages);
}

}  // namespace tidora
