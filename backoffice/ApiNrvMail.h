#pragma once
// The codec of the mail queue: templates, work-status templates, e-mail jobs and queued
// messages, the single message sent at once, and the command that works off the queue. It
// also carries the server's half of those messages, which the stand-in uses.
//
// Jobs and messages are read and written through their field addresses (entity/Mail.h); each
// decoder holds the new object while it writes into it, and appends it to the caller's list
// only once the whole element was read.

#include <string>
#include <string_view>

#include "common/Messages.h"
#include "common/Response.h"
#include "entity/Mail.h"
#include "server/ApiNrvBase.h"

namespace tidora {

class TApiMail : public TApiNrvBase {
 public:
  using TApiNrvBase::TApiNrvBase;
  std::string_view ClassName() const override { return "TApiMail"; }

  // ---- client half ----
  std::string EncodeMailTemplateRequest(std::string_view ATableName,
                                        const TMailTemplateParams& AParams) const;
  // Items under "MailTemplates"; replaces the list's content when rows came.
  TResponse ConvertJSONToMailTemlates(std::string_view ResponseAsJSON,
                                      TMailTemplateList& LMailTemplateList) const;
  std::string MailTemplatesToJSON_Post(std::string_view AEndpoint,
                                       const TMailTemplateList& AMailTemplateList) const;
  std::string EncodeWorkStatusMailTemplateRequest(std::string_view ATableName,
                                                  const TWorkStatusMailParams& AParams) const;
  TResponse JSONToWorkStatusMailTemlates(std::string_view AEndPoint,
                                         std::string_view ResponseAsJSON,
                                         TWorkStatusMailList& LWorkStatusMailList) const;
  std::string EncodeMailJobListRequest(std::string_view ATableName,
                                       const TEmailJobParams& AParams) const;
  TResponse JSONToMailJobList(std::string_view AEndPoint,
                              std::string_view ResponseAsJSON,
                              TEmailJobList& AMailJobList) const;
  // Throws EJsonError for a list entry that holds no job.
  std::string EmailJobListToJSONPost(std::string_view AEndpoint,
                                     const TEmailJobList& AEmailJobList) const;
  // AResponse is not used.
  std::string MailMsgParamsToJSON(std::string_view ATableName,
                                  const TEmailMessageParams& AParams,
                                  TResponse& AResponse) const;
  // Appends: the list is never emptied.
  TResponse JSONToMailMsgList(std::string_view AEndPoint,
                              std::string_view ResponseAsJSON,
                              TEmailMessageList& AMailMsgList) const;
  // Throws EJsonError for a list entry that holds no message.
  std::string MailMessgesToJSONPost(std::string_view AEndpoint,
                                    const TEmailMessageList& AMailMsgList) const;
  // Throws EJsonError when AMailMsg is null.
  std::string EncodeSendMailRequest(std::string_view ATableName,
                                    const IEmailMessagePtr& AMailMsg) const;
  // AEndpointName is the command's name.
  std::string EncodeExecuteMailQueue(std::string_view AEndpointName,
                                     const TEmailMessageParams& AParams) const;

  // ---- server half ----
  TResponse DecodeMailMsgParams(std::string_view ATableName,
                                std::string_view ARequest,
                                TEmailMessageParams& AParams) const;
  // The messages of a "SendMail" post, appended.
  TResponse DecodeMailMsgFromJSON(std::string_view ARepuest, TEmailMessageList& AMessageList) const;
  std::string MailMessgesToJSON(std::string_view ATableName,
                                const TEmailMessageList& AMailMsgList) const;
  TMailTemplateParams GetMailTemplateParamsFromJSON(std::string_view ARepuest) const;
  std::string MailTemplatesToJSON_Get(std::string_view AEndpoint,
                                      const TMailTemplateList& AMailTemplateList) const;
  // The posted templates under AEndpoint, appended.
  TResponse JSONToMailTemplates(std::string_view AEndpoint,
                                std::string_view ARequest,
                                TMailTemplateList& AMailTemplateList) const;
  TWorkStatusMailParams GetWorkStatusMailParamsFromJSON(std::string_view ARepuest) const;
  std::string WorkStatusMailToJSON(const TWorkStatusMailList& AWorkStatusMailList) const;
  TEmailJobParams GetEmailJobParamsFromJSON(std::string_view AEndpoint,
                                            std::string_view ARepuest) const;
  std::string EmailJobListToJSONReply(std::string_view AEndpoint,
                                      const TEmailJobList& AEmailJobList) const;
  void DecodeReply(std::string_view AReply, INrvMessages& AMessage) const;

 private:
  TJSONValue ConvertMailTemplatesToJSONArray(const TMailTemplateList& AList) const;
  TJSONValue ConvertEmailJobsToJSONArray(const TEmailJobList& AList) const;
  TJSONValue ConvertMailMessagesToJSONArray(const TEmailMessageList& AList) const;
  TJSONValue ConvertRecipientsToJSONArray(const TEmailRecipientList& AList) const;
  TJSONValue ConvertRecipientToJSONObject(const TEmailRecipient& ARecipient) const;
  TJSONValue ConvertAttachmentsToJSONArray(const TAttachmentList& AList) const;
  TJSONValue ConvertAttachmentToJSONObject(const TAttachment& AAttachment) const;
};

}  // namespace tidora
