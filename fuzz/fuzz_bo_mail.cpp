// The mail reply decoders against their server half, each on the same input: templates,
// work-status mails, mail jobs and the queued messages with their recipients and attachments.
// Decode -> server half -> decode gives the same records.

#include <cstddef>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "backoffice/ApiNrvMail.h"
#include "fuzz/FuzzSupport.h"

using namespace tidora;

TIDORA_FUZZ_TARGET(reply) {
  const TApiMail codec;
  fuzz::CheckServerHalfRoundTrip<TMailTemplateList>(
      reply,
      [&](std::string_view AText, TMailTemplateList& AList) {
        codec.ConvertJSONToMailTemlates(AText, AList);
      },
      [&](const TMailTemplateList& AList) {
        return codec.MailTemplatesToJSON_Get("MailTemplates", AList);
      });
  fuzz::CheckServerHalfRoundTrip<TWorkStatusMailList>(
      reply,
      [&](std::string_view AText, TWorkStatusMailList& AList) {
        codec.JSONToWorkStatusMailTemlates("WorkStatusMailTemplates", AText, AList);
      },
      [&](const TWorkStatusMailList& AList) { return codec.WorkStatusMailToJSON(AList); });
  fuzz::CheckServerHalfRoundTrip<TEmailJobList>(
      reply,
      [&](std::string_view AText, TEmailJobList& AList) {
        codec.JSONToMailJobList("EmailJobList", AText, AList);
      },
      [&](const TEmailJobList& AList) {
        return codec.EmailJobListToJSONReply("EmailJobList", AList);
      });
  fuzz::CheckServerHalfRoundTrip<TEmailMessageList>(
      reply,
      [&](std::string_view AText, TEmailMessageList& AList) {
        codec.JSONToMailMsgList("EmailMessages", AText, AList);
      },
      [&](const TEmailMessageList& AList) {
        return codec.MailMessgesToJSON("EmailMessages", AList);
      });
}
