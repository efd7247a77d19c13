#include "backoffice/ProcessNrvMail.h"

#include <exception>
#include <string>

namespace tidora {
namespace {

constexpr std::string_view kMailTemplates = "MailTemplates";
constexpr std::string_view kWorkStatusMailTemplates = "WorkStatusMailTemplates";
constexpr std::string_view kEmailJobList = "EmailJobList";
constexpr std::string_view kEmailMessages = "EmailMessages";
constexpr std::string_view kSendMail = "SendMail";
constexpr std::string_view kCommands = "Commands";
constexpr std::string_view kExecuteMailQueue = "ExecuteMailQueue";

}  // namespace

TResponse TProcessNrvMail::GetMailTemplates(const TMailTemplateParams& AParams,
                                            TMailTemplateList& AMailTemplateList) {
  TResponse result;
  try {
    const TApiMail codec(FAccesToken);
    const std::string reply =
        FRestConnector->SendDataToNorvane(TRESTRequestMethod::rmGET,
                                          kMailTemplates,
                                          codec.EncodeMailTemplateRequest(kMailTemplates, AParams));
    result = codec.ConvertJSONToMailTemlates(reply, AMailTemplateList);
  } catch (const std::exception&) {
    LogErrorLine("GetMailTemplates!");
  }
  return result;
}

TResponse TProcessNrvMail::PostMailTemplate(const TMailTemplate& AMailTemplate) {
  TResponse result;
  try {
    const TApiMail codec(FAccesToken);
    const std::string reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmPOST,
        kMailTemplates,
        codec.MailTemplatesToJSON_Post(kMailTemplates, TMailTemplateList{AMailTemplate}));
    result.JSONToResponse(reply);
  } catch (const std::exception&) {
    LogErrorLine("PostMailTemplate!");
  }
  return result;
}

TResponse TProcessNrvMail::GetWorkStatusMails(const TWorkStatusMailParams& AParams,
                                              TWorkStatusMailList& AWorkStatusMailList) {
  TResponse result;
  try {
    const TApiMail codec(FAccesToken);
    const std::string reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmGET,
        kWorkStatusMailTemplates,
        codec.EncodeWorkStatusMailTemplateRequest(kWorkStatusMailTemplates, AParams));
    result =
        codec.JSONToWorkStatusMailTemlates(kWorkStatusMailTemplates, reply, AWorkStatusMailList);
  } catch (const std::exception&) {
    LogErrorLine("GetWorkStatusMails!");
  }
  return result;
}

TResponse TProcessNrvMail::GetMailJobList(const TEmailJobParams& AParams,
                                          TEmailJobList& AEMailJobList) {
  TResponse result;
  try {
    const TApiMail codec(FAccesToken);
    const std::string reply =
        FRestConnector->SendDataToNorvane(TRESTRequestMethod::rmGET,
                                          kEmailJobList,
                                          codec.EncodeMailJobListRequest(kEmailJobList, AParams));
    result = codec.JSONToMailJobList(kEmailJobList, reply, AEMailJobList);
  } catch (const std::exception&) {
    LogErrorLine("GetMailJobList!");
  }
  return result;
}

TResponse TProcessNrvMail::UpdateMailJobList(const TEmailJobParams& /*AParams*/,
                                             const TEmailJobList& AEMailJobList) {
  TResponse result;
  try {
    const TApiMail codec(FAccesToken);
    const std::string reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmPOST,
        kEmailJobList,
        codec.EmailJobListToJSONPost(kEmailJobList, AEMailJobList));
    result.JSONToResponse(reply);
  } catch (const std::exception&) {
    LogErrorLine("UpdateMailJobList!");
  }
  return result;
}

TResponse TProcessNrvMail::GetMailMessages(const TEmailMessageParams& AParams,
                                           TEmailMessageList& AMailMessageList) {
  TResponse result;
  try {
    const TApiMail codec(FAccesToken);
    const std::string reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmGET,
        kEmailMessages,
        codec.MailMsgParamsToJSON(kEmailMessages, AParams, result));
    result = codec.JSONToMailMsgList(kEmailMessages, reply, AMailMessageList);
  } catch (const std::exception&) {
    LogErrorLine("GetMailMessages!");
  }
  return result;
}

TResponse TProcessNrvMail::PostMailMessages(const TEmailMessageList& AMailMessages) {
  TResponse result;
  try {
    const TApiMail codec(FAccesToken);
    const std::string reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmPOST,
        kEmailMessages,
        codec.MailMessgesToJSONPost(kEmailMessages, AMailMessages));
    result.JSONToResponse(reply);
  } catch (const std::exception&) {
    LogErrorLine("PostMailMessages!");
  }
  return result;
}

TResponse TProcessNrvMail::SendMail(const IEmailMessagePtr& AMailMsg) {
  TResponse result;
  try {
    const TApiMail codec(FAccesToken);
    const std::string reply =
        FRestConnector->SendDataToNorvane(TRESTRequestMethod::rmPOST,
                                          kSendMail,
                                          codec.EncodeSendMailRequest(kSendMail, AMailMsg));
    result.JSONToResponse(reply);
  } catch (const std::exception& e) {
    // The mail may have gone: the caller learns that the reply could not be read.
    result.AddResponse(kResponseBadRequest, kSendMail, e.what());
    LogErrorLine("SendMail!");
  }
  return result;
}

TResponse TProcessNrvMail::ExecuteMailQueue(const TEmailMessageParams& AParams) {
  TResponse result;
  try {
    const TApiMail codec(FAccesToken);
    // Every command goes to the one endpoint "Commands"; the command name is in the body.
    const std::string reply =
        FRestConnector->SendDataToNorvane(TRESTRequestMethod::rmGET,
                                          kCommands,
                                          codec.EncodeExecuteMailQueue(kExecuteMailQueue, AParams));
    result.JSONToResponse(reply);
  } catch (const std::exception&) {
    LogErrorLine("ExecuteMailQueue!");
  }
  return result;
}

}  // namespace tidora
