#pragma once
// What the back office's replies may hold beside the terminal's defaults: its mail bodies,
// salary slips and invoice texts run far past the string length a name or a remark needs.
// The processes hand these to the connector with each request; the stand-in holds the
// request bodies of the same endpoints to them.

#include <string_view>

#include "common/Json.h"

namespace tidora {

// The terminal's defaults, except that a string may run to the reply's byte cap.
TJsonLimits LongTextReplyLimits();

// The limits a reply of AEndpoint is held to: LongTextReplyLimits for the endpoints whose
// records carry long texts ("MailTemplates", "EmailJobList", "SalarySlip", "SalesInvoice"),
// the terminal's defaults for every other.
TJsonLimits BackOfficeReplyLimits(std::string_view AEndpoint);

}  // namespace tidora
