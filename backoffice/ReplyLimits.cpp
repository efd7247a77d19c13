#include "backoffice/ReplyLimits.h"

#include "backoffice/Endpoints.h"
#include "server/RestConnector.h"

namespace tidora {

TJsonLimits LongTextReplyLimits() {
  TJsonLimits limits;
  limits.MaxStringBytes = kMaxReplyBytes;
  return limits;
}

TJsonLimits BackOfficeReplyLimits(std::string_view AEndpoint) {
  // A mail template's and a mail job's body, a slip's lines and an invoice's texts.
  for (const std::string_view longTexts : {endpoint::kMailTemplates,
                                           endpoint::kEmailJobList,
                                           endpoint::kSalarySlip,
                                           endpoint::kSalesInvoice}) {
    if (AEndpoint == longTexts) return LongTextReplyLimits();
  }
  return {};
}

}  // namespace tidora
