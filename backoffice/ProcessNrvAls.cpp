/*
 * Turns each operation into one round trip: a codec built from the process's token encodes the
 * command body, the connector posts it to the shared commands endpoint, and the returned text goes
 * unparsed into the caller's message list. The methods share only the inherited token and
 * connector and keep nothing between calls, so they need no particular order.
 */
#include "backoffice/ProcessNrvAls.h"

#include <string>

#include "backoffice/ApiNrvAls.h"
#include "backoffice/Endpoints.h"

namespace tidora {
namespace {

constexpr std::string_view kReplyHeader = "Svar";

}  // namespace

// These commands go as POST, unlike the other back-office calls. Nothing here catches: the
// transport never throws, and nothing of the reply is read.

void TProcessNrvALS::CalculateWeek(const TDate& StartOfWeek, INrvMessages& AMessages) {
  const TApiAls codec(FAccesToken);
  TAlsWeekParams params;
  // The week is given by its first day; RecID is set to -1 instead of being left at its default.
  params.RecID.SetValue(-1, "=");
  params.WeekDayFrom.SetValue(StartOfWeek, "=");
  const std::string reply = FRestConnector->SendDataToNorvane(
      TRESTRequestMethod::rmPOST,
      endpoint::kCommands,
      codec.EncodeALSWeekParamsToJSON("AlsCalculateWeek", params));
  AMessages.AddMessage(TNrvMsgType::MsgInfo, kReplyHeader, reply);
}

void TProcessNrvALS::CreateFVKortPeriod(INrvMessages& AMessages) {
  const TApiAls codec(FAccesToken);
  const std::string reply = FRestConnector->SendDataToNorvane(
      TRESTRequestMethod::rmPOST,
      endpoint::kCommands,
      codec.EncodeCreateFVPeriodParamsToJSON("AlsCreateFVPeriod"));
  AMessages.AddMessage(TNrvMsgType::MsgInfo, kReplyHeader, reply);
}

void TProcessNrvALS::SendWeekReport(std::int32_t AWeekReportID, INrvMessages& AMessages) {
  const TApiAls codec(FAccesToken);
  TAlsWeekParams params;
  // Only RecID is set here; WeekDayFrom keeps its default.
  params.RecID.SetValue(AWeekReportID, "=");
  const std::string reply = FRestConnector->SendDataToNorvane(
      TRESTRequestMethod::rmPOST,
      endpoint::kCommands,
      codec.EncodeALSWeekParamsToJSON("SendAlsWeekReport", params));
  AMessages.AddMessage(TNrvMsgType::MsgInfo, "Svar frá ALS", reply);
}

}  // namespace tidora
