// The mail codec, both halves.

#include "backoffice/ApiNrvMail.h"

#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "backoffice/Endpoints.h"
#include "common/FieldMap.h"
#include "common/JsonHelper.h"
#include "common/ParamField.h"
#include "server/CodecSupport.h"

namespace tidora {
namespace {

constexpr std::string_view kMailHeader = "Teldupostar";
constexpr std::string_view kParamsHeader = "Feilur í mailmessage params: ";

// ---- Fields behind the mail interfaces ------------------------------------------------------
// The jobs and messages are interfaces: a field is reached through the address its getter hands
// out, so each is a Special entry of a shared field table that reads and writes the field with
// the field map's reader and writer, exactly as a record's member would travel.

template <typename TGetter>
struct TGetterOf;
template <typename TObj, typename TField>
struct TGetterOf<TField* (TObj::*)()> {
  using Obj = TObj;
};

template <auto AGetter>
using TObjOf = typename TGetterOf<decltype(AGetter)>::Obj;

// The interfaces' getters are not const, though they change nothing, and a table writes from a
// const object; the jobs and messages written are never const objects.
template <typename TObj>
TObj& Unconst(const TObj& AObj) {
  return const_cast<TObj&>(AObj);
}

template <auto AGetter>
void WriteAt(TJSONValue& AObject, std::string_view AKey, const TObjOf<AGetter>& AObj) {
  fieldmap::Write(AObject, AKey, *(Unconst(AObj).*AGetter)());
}
template <auto AGetter>
void ReadAt(const TJSONValue& AItem, std::string_view AKey, TObjOf<AGetter>& AObj) {
  fieldmap::Read(AItem, AKey, *(AObj.*AGetter)());
}

template <auto AGetter>
constexpr TSpecialField<TObjOf<AGetter>> At(std::string_view AKey) {
  return Special<TObjOf<AGetter>>(AKey, &WriteAt<AGetter>, &ReadAt<AGetter>);
}

// ---- Record tables -------------------------------------------------------------------------

constexpr auto kMailTemplate =
    FieldTable<TMailTemplate>(Field("ID", &TMailTemplate::ID),
                              Field("Description", &TMailTemplate::Description),
                              Field("Language", &TMailTemplate::Language),
                              Field("DataAreaID", &TMailTemplate::DataAreaID),
                              Field("Body", &TMailTemplate::Body));

constexpr auto kWorkStatusMail =
    FieldTable<TWorkStatusMail>(Field("ID", &TWorkStatusMail::ID),
                                Field("WorkType", &TWorkStatusMail::WorkType),
                                Field("Subject", &TWorkStatusMail::Subject),
                                Field("StatusID", &TWorkStatusMail::StatusID),
                                Field("TemplateID", &TWorkStatusMail::MailTemplateID),
                                Field("DataAreaID", &TWorkStatusMail::DataAreaID),
                                Field("Body", &TWorkStatusMail::Body_),
                                Field("MailJobID", &TWorkStatusMail::EmailJobID),
                                Field("MailTypeID", &TWorkStatusMail::MailTypeID_));

// "EmailAdress" is the server's spelling.
constexpr auto kRecipient =
    FieldTable<TEmailRecipient>(Field("RecID", &TEmailRecipient::RecID),
                                Field("MessageID", &TEmailRecipient::MessageID),
                                Field("ContactID", &TEmailRecipient::ContactID),
                                Field("EmailAdress", &TEmailRecipient::EmailAddress),
                                Field("DataAreaID", &TEmailRecipient::DataAreaID));

constexpr auto kAttachment =
    FieldTable<TAttachment>(Field("LineID", &TAttachment::LineID),
                            Field("MessageQueueID", &TAttachment::EmailQueueID),
                            Field("Filename", &TAttachment::FilenameAndPath),
                            Field("DataAreaID", &TAttachment::DataAreaID));

// ---- Job tables ----------------------------------------------------------------------------

constexpr auto kJobPost = FieldTable<IEmailJob>(At<&IEmailJob::GetID>("ID"),
                                                At<&IEmailJob::GetMailTypeID>("MailTypeID"),
                                                At<&IEmailJob::GetMailTypeName>("MailTypeName"),
                                                At<&IEmailJob::GetSenderAddress>("SenderAddress"),
                                                At<&IEmailJob::GetDefaultSubject>("DefaultSubject"),
                                                At<&IEmailJob::GetStatus>("Status"),
                                                At<&IEmailJob::GetDataAreaID>("DataAreaID"),
                                                At<&IEmailJob::GetMailTemplate>("MailTemplateID"));

// The reply reads the template before the data area.
constexpr auto kJobReply =
    FieldTable<IEmailJob>(At<&IEmailJob::GetID>("ID"),
                          At<&IEmailJob::GetMailTypeID>("MailTypeID"),
                          At<&IEmailJob::GetMailTypeName>("MailTypeName"),
                          At<&IEmailJob::GetSenderAddress>("SenderAddress"),
                          At<&IEmailJob::GetDefaultSubject>("DefaultSubject"),
                          At<&IEmailJob::GetStatus>("Status"),
                          At<&IEmailJob::GetMailTemplate>("MailTemplateID"),
                          At<&IEmailJob::GetDataAreaID>("DataAreaID"));

// ---- Message tables ------------------------------------------------------------------------

// The array at AKey, or nullptr when the key is absent; anything but an array throws.
const TJSONValue* OptionalArray(const TJSONValue& AItem, std::string_view AKey) {
  const auto it = AItem.find(AKey);
  if (it == AItem.end()) return nullptr;
  if (!it->is_array()) {
    throw EJsonError("\"" + std::string(AKey) + "\" is not an array (found " + it->type_name() +
                     ")");
  }
  return &*it;
}

using codec::CheckedObject;
using codec::ItemArray;
using codec::ItemObject;

void WriteUpdateStatus(TJSONValue& AObject, std::string_view AKey, const IEmailMessage& AMsg) {
  AddUpdateStatusPair(AObject, AKey, Unconst(AMsg).GetUpdateStatus());
}
// By name; an absent key reads as usUnmodified.
void ReadUpdateStatus(const TJSONValue& AItem, std::string_view AKey, IEmailMessage& AMsg) {
  AMsg.SetUpdateStatus(GetUpdateStatusFromJSON(AItem, AKey));
}

// The list form always carries both arrays, empty for a message without them.
void WriteRecipientsAlways(TJSONValue& AObject, std::string_view AKey, const IEmailMessage& AMsg) {
  const TEmailRecipientListPtr list = Unconst(AMsg).GetRecipientList();
  AObject[std::string(AKey)] = list ? ItemArray(kRecipient, *list) : TJSONValue::array();
}
void WriteAttachmentsAlways(TJSONValue& AObject, std::string_view AKey, const IEmailMessage& AMsg) {
  const TAttachmentListPtr list = Unconst(AMsg).GetAttachmentList();
  AObject[std::string(AKey)] = list ? ItemArray(kAttachment, *list) : TJSONValue::array();
}
// The send form carries the recipients only when the message has a list.
void WriteRecipientsWhenListed(TJSONValue& AObject,
                               std::string_view AKey,
                               const IEmailMessage& AMsg) {
  if (const TEmailRecipientListPtr list = Unconst(AMsg).GetRecipientList()) {
    AObject[std::string(AKey)] = ItemArray(kRecipient, *list);
  }
}

// Each element is added in array order; a message without the key gets no list.
template <typename TRec, const auto& ATable, void (IEmailMessage::*AAdd)(const TRec&)>
void ReadList(const TJSONValue& AItem, std::string_view AKey, IEmailMessage& AMsg) {
  const TJSONValue* array = OptionalArray(AItem, AKey);
  if (array == nullptr) return;
  for (const TJSONValue& element : *array) {
    TRec rec;
    ReadFields(ATable, CheckedObject(element, AKey), rec);
    (AMsg.*AAdd)(rec);
  }
}
constexpr auto kReadRecipients =
    &ReadList<TEmailRecipient, kRecipient, &IEmailMessage::AddRecipient>;
constexpr auto kReadAttachments =
    &ReadList<TAttachment, kAttachment, &IEmailMessage::AddAttachment>;

// The "EmailMessages" post and reply. The message type is not part of it.
constexpr auto kMessageList = FieldTable<IEmailMessage>(
    At<&IEmailMessage::GetID>("ID"),
    At<&IEmailMessage::GetMailJobID>("MailJobId"),
    At<&IEmailMessage::GetSubject>("MsgSubject"),
    At<&IEmailMessage::GetBody>("Body"),
    At<&IEmailMessage::GetCreateDate>("CreatedDate"),
    At<&IEmailMessage::GetSentDate>("SentDate"),
    At<&IEmailMessage::GetRefTable>("RefTable"),
    At<&IEmailMessage::GetRefLineID>("RefLineId"),
    At<&IEmailMessage::GetDataAreaID>("DataAreaID"),
    At<&IEmailMessage::Get_ResponseMsg>("ResponseMsg"),
    Special<IEmailMessage>("UpdateStatus", &WriteUpdateStatus, &ReadUpdateStatus),
    Special<IEmailMessage>("Recipients", &WriteRecipientsAlways, kReadRecipients),
    Special<IEmailMessage>("Attachments", &WriteAttachmentsAlways, kReadAttachments));

// The "SendMail" post: no response text, change state or attachments.
constexpr auto kMessageSend = FieldTable<IEmailMessage>(
    At<&IEmailMessage::GetID>("ID"),
    At<&IEmailMessage::GetMailJobID>("MailJobId"),
    At<&IEmailMessage::Get_MsgTypeID>("MsgTypeId"),
    At<&IEmailMessage::GetSubject>("MsgSubject"),
    At<&IEmailMessage::GetBody>("Body"),
    At<&IEmailMessage::GetCreateDate>("CreatedDate"),
    At<&IEmailMessage::GetSentDate>("SentDate"),
    At<&IEmailMessage::GetRefTable>("RefTable"),
    At<&IEmailMessage::GetRefLineID>("RefLineId"),
    At<&IEmailMessage::GetDataAreaID>("DataAreaID"),
    Special<IEmailMessage>("Recipients", &WriteRecipientsWhenListed, kReadRecipients));

// ---- Shared pieces -------------------------------------------------------------------------

// The optional value an integer condition holds.
std::optional<std::int32_t> ParamFieldToNullable(const TParamField<std::int32_t>& AField) {
  return AField.Value();
}

// {AKey: the value as a number (0 when empty), "SQLOperator": op} for an active condition.
using codec::AddIntCondition;

// The condition's own form: numbers, Unix seconds for dates, null for an empty value.
using codec::AddCondition;

template <typename TPtr>
auto& Required(const TPtr& AEntry, std::string_view AWhat) {
  if (!AEntry) throw EJsonError(std::string("the list holds no ") + std::string(AWhat));
  return *AEntry;
}

// A job or message row is an object of its own, made by Make and filled through its addresses:
// the row reader reads it by this table (its ReadFields below) as it reads a plain record.
template <typename TTable, typename TPtr>
struct TObjectTable {
  const TTable& Fields;
  TPtr (*Make)();
};
template <typename TTable, typename TPtr>
void ReadFields(const TObjectTable<TTable, TPtr>& ATable, const TJSONValue& AItem, TPtr& AObject) {
  AObject = ATable.Make();
  ReadFields(ATable.Fields, AItem, *AObject);
}

// An unreadable item ends the decoding: the reader that fails adds a 400 "Teldupostar" entry,
// and what was appended before stays. The decoders' frame: the rows under AEndPoint, read as the
// reply is parsed, go into AList as AUpdate says, only when the reply's status is a success.
// TKept is what a row holds (its size counts against the rows' budget): an object's pointer
// holds the object.
template <typename TRec, typename TKept = TRec, typename TTable>
TResponse DecodeStoppingAtUnreadable(const TApiNrvBase& ACodec,
                                     std::string_view AEndPoint,
                                     std::string_view AReply,
                                     const TTable& ATable,
                                     codec::TListUpdate AUpdate,
                                     std::vector<TRec>& AList) {
  TResponse result;
  try {
    auto rows = codec::ReadRowsUpToFirstFailure<TRec, TKept>(ATable);
    const std::optional<TJSONValue> reply = ParseListReply(AReply, AEndPoint, rows);
    rows.AcceptRowsWhen(&codec::StatusIs200);
    rows.ReadInto(ACodec, reply ? &reply.value() : nullptr, AEndPoint, result, AList, AUpdate);
  } catch (const EJsonError& e) {
    result.AddResponse(kResponseBadRequest, kMailHeader, e.what());
  }
  return result;
}

IEmailMessagePtr NewMessage() {
  return std::make_shared<TEmailMessage>();
}

constexpr TObjectTable<decltype(kJobReply), IEmailJobPtr> kJobRows{kJobReply, &CreateEmailJob};
constexpr TObjectTable<decltype(kMessageList), IEmailMessagePtr> kMessageRows{kMessageList,
                                                                              &NewMessage};
constexpr TObjectTable<decltype(kMessageSend), IEmailMessagePtr> kMessageSendRows{kMessageSend,
                                                                                  &NewMessage};

// An array with one object per entry of a list of jobs or messages; a null entry throws.
template <typename TTable, typename TPtr>
TJSONValue ObjectArray(const TTable& ATable,
                       const std::vector<TPtr>& AList,
                       std::string_view AWhat) {
  TJSONValue items = TJSONValue::array();
  for (const TPtr& entry : AList) items.push_back(ItemObject(ATable, Required(entry, AWhat)));
  return items;
}

// The conditions of a request that sends only the ID.
TJSONValue IdCondition(const TParamField<std::int32_t>& AID) {
  TJSONValue params = TJSONValue::array();
  AddIntCondition(params, "ID", AID);
  return params;
}

// The server half's reading of such a request.
template <typename TParams>
TParams ReadIdParams(const TApiNrvBase& ACodec, std::string_view ARequest, std::string_view AName) {
  TParams params;
  codec::ForEachParam(ACodec, ARequest, AName, [&](const TJSONValue& AElement) {
    GetKeyedParamFieldFromJSON(AElement, "ID", params.ID);
  });
  return params;
}

// The date reader makes its condition inactive before it looks for the key, so it is asked
// only by the element that holds the key: a later element with other conditions (the client
// sends one element per condition) must not drop a date read from an earlier one.
void ReadDateCondition(const TJSONValue& AElement,
                       std::string_view AKey,
                       TParamField<TDateTime>& AField) {
  if (FindValue(AElement, AKey) == nullptr) return;
  GetKeyedParamFieldFromJSON(AElement, AKey, AField);
}

using codec::ForEachParam;

}  // namespace

// ---- Builders ------------------------------------------------------------------------------

TJSONValue TApiMail::ConvertMailTemplatesToJSONArray(const TMailTemplateList& AList) const {
  return ItemArray(kMailTemplate, AList);
}

TJSONValue TApiMail::ConvertEmailJobsToJSONArray(const TEmailJobList& AList) const {
  return ObjectArray(kJobPost, AList, "e-mail job");
}

TJSONValue TApiMail::ConvertMailMessagesToJSONArray(const TEmailMessageList& AList) const {
  return ObjectArray(kMessageList, AList, "message");
}

TJSONValue TApiMail::ConvertRecipientsToJSONArray(const TEmailRecipientList& AList) const {
  return ItemArray(kRecipient, AList);
}

TJSONValue TApiMail::ConvertRecipientToJSONObject(const TEmailRecipient& ARecipient) const {
  return ItemObject(kRecipient, ARecipient);
}

TJSONValue TApiMail::ConvertAttachmentsToJSONArray(const TAttachmentList& AList) const {
  return ItemArray(kAttachment, AList);
}

TJSONValue TApiMail::ConvertAttachmentToJSONObject(const TAttachment& AAttachment) const {
  return ItemObject(kAttachment, AAttachment);
}

// ---- Templates -----------------------------------------------------------------------------

std::string TApiMail::EncodeMailTemplateRequest(std::string_view ATableName,
                                                const TMailTemplateParams& AParams) const {
  return EncodeJSONRequest(ATableName, IdCondition(AParams.ID));
}

TResponse TApiMail::ConvertJSONToMailTemlates(std::string_view ResponseAsJSON,
                                              TMailTemplateList& LMailTemplateList) const {
  return DecodeStoppingAtUnreadable(*this,
                                    endpoint::kMailTemplates,
                                    ResponseAsJSON,
                                    kMailTemplate,
                                    codec::TListUpdate::Replace,
                                    LMailTemplateList);
}

std::string TApiMail::MailTemplatesToJSON_Post(std::string_view AEndpoint,
                                               const TMailTemplateList& AMailTemplateList) const {
  return EncodeJSONPost(AEndpoint,
                        TJSONValue::array(),
                        ConvertMailTemplatesToJSONArray(AMailTemplateList));
}

// ---- Work-status templates -----------------------------------------------------------------

// Only the ID travels: the work type and status conditions are never sent.
std::string TApiMail::EncodeWorkStatusMailTemplateRequest(
    std::string_view ATableName, const TWorkStatusMailParams& AParams) const {
  return EncodeJSONRequest(ATableName, IdCondition(AParams.ID));
}

TResponse TApiMail::JSONToWorkStatusMailTemlates(std::string_view AEndPoint,
                                                 std::string_view ResponseAsJSON,
                                                 TWorkStatusMailList& LWorkStatusMailList) const {
  return DecodeStoppingAtUnreadable(*this,
                                    AEndPoint,
                                    ResponseAsJSON,
                                    kWorkStatusMail,
                                    codec::TListUpdate::Replace,
                                    LWorkStatusMailList);
}

// ---- Jobs ----------------------------------------------------------------------------------

// Only the ID travels: the mail type condition is never sent.
std::string TApiMail::EncodeMailJobListRequest(std::string_view ATableName,
                                               const TEmailJobParams& AParams) const {
  return EncodeJSONRequest(ATableName, IdCondition(AParams.ID));
}

TResponse TApiMail::JSONToMailJobList(std::string_view AEndPoint,
                                      std::string_view ResponseAsJSON,
                                      TEmailJobList& AMailJobList) const {
  return DecodeStoppingAtUnreadable<IEmailJobPtr, TEmailJob>(*this,
                                                             AEndPoint,
                                                             ResponseAsJSON,
                                                             kJobRows,
                                                             codec::TListUpdate::Replace,
                                                             AMailJobList);
}

std::string TApiMail::EmailJobListToJSONPost(std::string_view AEndpoint,
                                             const TEmailJobList& AEmailJobList) const {
  return EncodeJSONPost(AEndpoint,
                        TJSONValue::object(),
                        ConvertEmailJobsToJSONArray(AEmailJobList));
}

// ---- Messages ------------------------------------------------------------------------------

std::string TApiMail::MailMsgParamsToJSON(std::string_view ATableName,
                                          const TEmailMessageParams& AParams,
                                          TResponse& /*AResponse*/) const {
  TJSONValue params = TJSONValue::array();
  AddCondition(params, "ID", AParams.ID);
  AddCondition(params, "MailJobId", AParams.MailJobID);
  AddCondition(params, "CreatedDate", AParams.CreateDate());
  AddCondition(params, "SentDate", AParams.SentDate);
  AddCondition(params, "RefTable", AParams.RefTable);
  AddCondition(params, "RefLineId", AParams.RefLineID);
  return EncodeJSONRequest(ATableName, std::move(params));
}

TResponse TApiMail::JSONToMailMsgList(std::string_view AEndPoint,
                                      std::string_view ResponseAsJSON,
                                      TEmailMessageList& AMailMsgList) const {
  return DecodeStoppingAtUnreadable<IEmailMessagePtr, TEmailMessage>(*this,
                                                                     AEndPoint,
                                                                     ResponseAsJSON,
                                                                     kMessageRows,
                                                                     codec::TListUpdate::Append,
                                                                     AMailMsgList);
}

std::string TApiMail::MailMessgesToJSONPost(std::string_view AEndpoint,
                                            const TEmailMessageList& AMailMsgList) const {
  return EncodeJSONPost(AEndpoint,
                        TJSONValue::object(),
                        ConvertMailMessagesToJSONArray(AMailMsgList));
}

std::string TApiMail::EncodeSendMailRequest(std::string_view ATableName,
                                            const IEmailMessagePtr& AMailMsg) const {
  TJSONValue items = TJSONValue::array();
  items.push_back(ItemObject(kMessageSend, Required(AMailMsg, "message")));
  return EncodeJSONPost(ATableName, TJSONValue::array(), std::move(items));
}

// The ID's value goes only when it has one: an active ID without a value sends its operator
// alone.
std::string TApiMail::EncodeExecuteMailQueue(std::string_view AEndpointName,
                                             const TEmailMessageParams& AParams) const {
  TJSONValue params = TJSONValue::array();
  if (AParams.ID.Active()) {
    TJSONValue condition = TJSONValue::object();
    if (const std::optional<std::int32_t> id = ParamFieldToNullable(AParams.ID)) {
      condition["ID"] = id.value();
    }
    condition["SQLOperator"] = AParams.ID.Operator();
    params.push_back(std::move(condition));
  }
  return EncodeJSONCommand(AEndpointName, &params);
}

// ---- Server half ---------------------------------------------------------------------------

TResponse TApiMail::DecodeMailMsgParams(std::string_view ATableName,
                                        std::string_view ARequest,
                                        TEmailMessageParams& AParams) const {
  TResponse result;
  try {
    const bool read = ForEachParam(*this, ARequest, ATableName, [&](const TJSONValue& AElement) {
      GetKeyedParamFieldFromJSON(AElement, "ID", AParams.ID);
      GetKeyedParamFieldFromJSON(AElement, "MailJobId", AParams.MailJobID);
      ReadDateCondition(AElement, "CreatedDate", AParams.CreateDate());
      ReadDateCondition(AElement, "SentDate", AParams.SentDate);
      GetKeyedParamFieldFromJSON(AElement, "RefTable", AParams.RefTable);
      GetKeyedParamFieldFromJSON(AElement, "RefLineId", AParams.RefLineID);
    });
    if (read) result.AddResponse(kResponseSuccess, "", "");
  } catch (const EJsonError& e) {
    result.AddResponse(kResponseBadRequest, kParamsHeader, e.what());
  }
  return result;
}

TResponse TApiMail::DecodeMailMsgFromJSON(std::string_view ARepuest,
                                          TEmailMessageList& AMessageList) const {
  return DecodeStoppingAtUnreadable<IEmailMessagePtr, TEmailMessage>(*this,
                                                                     endpoint::kSendMail,
                                                                     ARepuest,
                                                                     kMessageSendRows,
                                                                     codec::TListUpdate::Append,
                                                                     AMessageList);
}

std::string TApiMail::MailMessgesToJSON(std::string_view ATableName,
                                        const TEmailMessageList& AMailMsgList) const {
  try {
    return EncodeJSONResult(ATableName, ConvertMailMessagesToJSONArray(AMailMsgList));
  } catch (const EJsonError& e) {
    TResponse failure;
    failure.AddResponse(kResponseBadRequest, kMailHeader, e.what());
    return failure.ToJSON();
  }
}

TMailTemplateParams TApiMail::GetMailTemplateParamsFromJSON(std::string_view ARepuest) const {
  return ReadIdParams<TMailTemplateParams>(*this, ARepuest, endpoint::kMailTemplates);
}

std::string TApiMail::MailTemplatesToJSON_Get(std::string_view AEndpoint,
                                              const TMailTemplateList& AMailTemplateList) const {
  return EncodeJSONResult(AEndpoint, ConvertMailTemplatesToJSONArray(AMailTemplateList));
}

TResponse TApiMail::JSONToMailTemplates(std::string_view AEndpoint,
                                        std::string_view ARequest,
                                        TMailTemplateList& AMailTemplateList) const {
  return DecodeStoppingAtUnreadable(*this,
                                    AEndpoint,
                                    ARequest,
                                    kMailTemplate,
                                    codec::TListUpdate::Append,
                                    AMailTemplateList);
}

TWorkStatusMailParams TApiMail::GetWorkStatusMailParamsFromJSON(std::string_view ARepuest) const {
  return ReadIdParams<TWorkStatusMailParams>(*this, ARepuest, endpoint::kWorkStatusMailTemplates);
}

std::string TApiMail::WorkStatusMailToJSON(const TWorkStatusMailList& AWorkStatusMailList) const {
  return EncodeJSONResult(endpoint::kWorkStatusMailTemplates,
                          ItemArray(kWorkStatusMail, AWorkStatusMailList));
}

TEmailJobParams TApiMail::GetEmailJobParamsFromJSON(std::string_view AEndpoint,
                                                    std::string_view ARepuest) const {
  return ReadIdParams<TEmailJobParams>(*this, ARepuest, AEndpoint);
}

std::string TApiMail::EmailJobListToJSONReply(std::string_view AEndpoint,
                                              const TEmailJobList& AEmailJobList) const {
  return EncodeJSONResult(AEndpoint, ConvertEmailJobsToJSONArray(AEmailJobList));
}

void TApiMail::DecodeReply(std::string_view AReply, INrvMessages& AMessage) const {
  DecodeResponseRec(AReply, AMessage);
}

}  // namespace tidora
