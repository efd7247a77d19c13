#pragma once
// The process class of the mail queue: one operation per server call, each making its own
// TApiMail with the token this object holds now. Every operation catches what its body throws
// and writes the "[ADDRESS] " error line; SendMail also puts the reason into its reply.
// The lists are the caller's.

#include <string_view>

#include "backoffice/ApiNrvMail.h"
#include "common/Response.h"
#include "entity/Mail.h"
#include "server/ProcessBase.h"

namespace tidora {

class TProcessNrvMail : public TProcessNrvBase {
 public:
  using TProcessNrvBase::TProcessNrvBase;
  std::string_view ClassName() const override { return "TProcessNrvMail"; }

  // Replaces the list's content when templates came; otherwise leaves it as it was.
  TResponse GetMailTemplates(const TMailTemplateParams& AParams,
                             TMailTemplateList& AMailTemplateList);
  TResponse PostMailTemplate(const TMailTemplate& AMailTemplate);
  TResponse GetWorkStatusMails(const TWorkStatusMailParams& AParams,
                               TWorkStatusMailList& AWorkStatusMailList);
  TResponse GetMailJobList(const TEmailJobParams& AParams, TEmailJobList& AEMailJobList);
  // AParams is not used.
  TResponse UpdateMailJobList(const TEmailJobParams& AParams, const TEmailJobList& AEMailJobList);
  // Appends to the list: it is never emptied.
  TResponse GetMailMessages(const TEmailMessageParams& AParams,
                            TEmailMessageList& AMailMessageList);
  TResponse PostMailMessages(const TEmailMessageList& AMailMessages);
  // A request or reply that fails (a reply entry of the wrong type, a null message) is a 400
  // entry under "SendMail" with the reason: the mail may have gone, so it is not sent again.
  TResponse SendMail(const IEmailMessagePtr& AMailMsg);
  TResponse ExecuteMailQueue(const TEmailMessageParams& AParams);
};

}  // namespace tidora
