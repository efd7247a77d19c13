/*
 * Carries out the mail operations: each builds a TApiMail codec from the object's token, has it
 * write the body, sends that through FRestConnector and turns the reply into a TResponse. The list
 * fetches also let the codec fill the caller's list, while the posts and the queue command read
 * only the status entries. Encoding, sending and reading share one guard, so an exception never
 * leaves an operation through it. Most failures leave just an error line and the result as far as
 * it was filled; SendMail also adds an entry with the reason.
 */
#include "backoffice/ProcessNrvMail.h"

#include <exception>
#include <string>

#include "backoffice/Endpoints.h"
#include "backoffice/ReplyLimits.h"

namespace tidora {
namespace {

// The command name written into the body, not an endpoint. The error line in ExecuteMailQueue
// spells its text separately, so changing this constant does not change the log.
constexpr std::string_view kExecuteMailQueue = "ExecuteMailQueue";

}  // namespace

TResponse TProcessNrvMail::GetMailTemplates(const TMailTemplateParams& AParams,
                                            TMailTemplateList& AMailTemplateList) {
  TResponse result;
  try {
    const TApiMail codec(FAccesToken);
    const std::string reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmGET,
        endpoint::kMailTemplates,
        codec.EncodeMailTemplateRequest(endpoint::kMailTemplates, AParams),
        BackOfficeReplyLimits(endpoint::kMailTemplates));
    // Result is assigned only when the decoder returns. If it throws, the caller gets an empty
    // TResponse, even if templates were already added to the list.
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
    // The encoder takes a list, so the single template is wrapped in a list of one element.
    const std::string reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmPOST,
        endpoint::kMailTemplates,
        codec.MailTemplatesToJSON_Post(endpoint::kMailTemplates, TMailTemplateList{AMailTemplate}),
        BackOfficeReplyLimits(endpoint::kMailTemplates));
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
        endpoint::kWorkStatusMailTemplates,
        codec.EncodeWorkStatusMailTemplateRequest(endpoint::kWorkStatusMailTemplates, AParams));
    // The decoder returns the status and fills the list in one step, so the two belong to the same
    // reply. An empty result after a failure says nothing about the list's content.
    result = codec.JSONToWorkStatusMailTemlates(endpoint::kWorkStatusMailTemplates,
                                                reply,
                                                AWorkStatusMailList);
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
    const std::string reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmGET,
        endpoint::kEmailJobList,
        codec.EncodeMailJobListRequest(endpoint::kEmailJobList, AParams),
        BackOfficeReplyLimits(endpoint::kEmailJobList));
    result = codec.JSONToMailJobList(endpoint::kEmailJobList, reply, AEMailJobList);
  } catch (const std::exception&) {
    LogErrorLine("GetMailJobList!");
  }
  return result;
}

// The parameters are part of the signature but are not read: the jobs in AEMailJobList alone
// determine the body.
TResponse TProcessNrvMail::UpdateMailJobList(const TEmailJobParams& /*AParams*/,
                                             const TEmailJobList& AEMailJobList) {
  TResponse result;
  try {
    const TApiMail codec(FAccesToken);
    const std::string reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmPOST,
        endpoint::kEmailJobList,
        codec.EmailJobListToJSONPost(endpoint::kEmailJobList, AEMailJobList),
        BackOfficeReplyLimits(endpoint::kEmailJobList));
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
        endpoint::kEmailMessages,
        codec.MailMsgParamsToJSON(endpoint::kEmailMessages, AParams, result));
    // Assigned, not merged: after a successful decode, result holds the decoder's entries alone.
    // The encoder above was handed result too, so entries present at that point last only if the
    // send or the decode throws.
    result = codec.JSONToMailMsgList(endpoint::kEmailMessages, reply, AMailMessageList);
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
        endpoint::kEmailMessages,
        codec.MailMessgesToJSONPost(endpoint::kEmailMessages, AMailMessages));
    // The status is read into result in place, so entries stored before an exception stay in what
    // the caller gets.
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
    const std::string reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmPOST,
        endpoint::kSendMail,
        codec.EncodeSendMailRequest(endpoint::kSendMail, AMailMsg));
    // A throw here follows an answer from the server, but the same handler also covers encoding
    // and sending. All of them end as one 400 entry, told apart only by its message, so repeating
    // the call on that code could send the mail twice.
    result.JSONToResponse(reply);
  } catch (const std::exception& e) {
    // The mail may have gone: the caller learns that the reply could not be read.
    result.AddResponse(kResponseBadRequest, endpoint::kSendMail, e.what());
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
                                          endpoint::kCommands,
                                          codec.EncodeExecuteMailQueue(kExecuteMailQueue, AParams));
    // The reply to the command is read for its status entries alone; no list is filled.
    result.JSONToResponse(reply);
  } catch (const std::exception&) {
    LogErrorLine("ExecuteMailQueue!");
  }
  return result;
}

}  // namespace tidora
