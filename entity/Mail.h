#pragma once
// The records of the server's mail queue: mail templates, work-status mail templates, e-mail
// jobs, queued messages with their recipients and attachments, and the query of each request.
//
// Jobs and messages are shared objects reached through their interfaces. Their getters hand
// out the address of a field inside the object, and callers (the mail decoders first of all)
// read and write the field through it. An address stays valid while the object lives, so
// whoever writes through one holds a reference to the object for as long; the objects can be
// neither copied nor moved, so no address can point into a stale copy.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/Blob.h"
#include "common/DateTime.h"
#include "common/ParamField.h"
#include "common/SharedTypes.h"
#include "entity/BackOfficeFwd.h"

namespace tidora {

// ---- Templates -------------------------------------------------------------------------------

struct TMailTemplate {
  TIntFieldRec ID;
  TStringFieldRec Description;
  TStringFieldRec Language;
  TStringFieldRec Body;  // the template text
  TSmallIntFieldRec DataAreaID;
  friend bool operator==(const TMailTemplate&, const TMailTemplate&) = default;
};

struct TMailTemplateParams {
  TParamField<std::int32_t> ID;
};

// The mail sent when a work of a given type reaches a given status.
struct TWorkStatusMail {
  TIntFieldRec ID;
  TIntFieldRec WorkType;
  TStringFieldRec Subject;
  TIntFieldRec StatusID;        // the status that triggers the mail
  TIntFieldRec MailTemplateID;  // the TMailTemplate to use
  TSmallIntFieldRec DataAreaID;
  TStringFieldRec Body_;     // the mail text as the server gives it
  TIntFieldRec EmailJobID;   // the job that sends it
  TIntFieldRec MailTypeID_;  // the job's mail type, as the server gives it
  friend bool operator==(const TWorkStatusMail&, const TWorkStatusMail&) = default;
};

struct TWorkStatusMailParams {
  TParamField<std::int32_t> ID;
  TParamField<std::int32_t> WorkType;
  TParamField<std::int32_t> StatusID;
};

// ---- Recipients and attachments --------------------------------------------------------------

struct TEmailRecipient {
  TIntFieldRec RecID;
  TIntFieldRec MessageID;
  TIntFieldRec ContactID;  // the contact on the server, when the address comes from one
  TStringFieldRec EmailAddress;
  TSmallIntFieldRec DataAreaID;
  friend bool operator==(const TEmailRecipient&, const TEmailRecipient&) = default;
};

struct TAttachment {
  TIntFieldRec LineID;
  TIntFieldRec EmailQueueID;        // the queued message it belongs to
  TStringFieldRec FilenameAndPath;  // a path on the server's side
  TSmallIntFieldRec DataAreaID;
  friend bool operator==(const TAttachment&, const TAttachment&) = default;
};

// In order of addition.
using TEmailRecipientList = std::vector<TEmailRecipient>;
using TAttachmentList = std::vector<TAttachment>;
using TEmailRecipientListPtr = std::shared_ptr<TEmailRecipientList>;
using TAttachmentListPtr = std::shared_ptr<TAttachmentList>;

// ---- Queries -----------------------------------------------------------------------------------

struct TEmailJobParams {
  TParamField<std::int32_t> ID;
  TParamField<std::int32_t> MailType;
};

// The query of the message request and of the command that works off the queue.
class TEmailMessageParams {
 public:
  // True when none of the six conditions is active; the values are not looked at.
  bool IsEmpty() const;

  // The condition on the message's creation time.
  TParamField<TDateTime>& CreateDate() { return FCreateDate; }
  const TParamField<TDateTime>& CreateDate() const { return FCreateDate; }

  TParamField<std::int32_t> ID;
  TParamField<std::int32_t> MailJobID;
  TParamField<TDateTime> SentDate;
  TParamField<std::int32_t> RefTable;
  TParamField<std::int32_t> RefLineID;

 private:
  TParamField<TDateTime> FCreateDate;
};

// ---- E-mail jobs -------------------------------------------------------------------------------

// A kind of mail with its sender, default subject and template.
class IEmailJob {
 public:
  virtual ~IEmailJob() = default;

  virtual PIntFieldRec GetID() = 0;
  virtual void SetID(const TIntFieldRec& AValue) = 0;
  virtual PIntFieldRec GetMailTypeID() = 0;
  virtual void SetMailTypeID(const TIntFieldRec& AValue) = 0;
  virtual PStringFieldRec GetMailTypeName() = 0;
  virtual void SetMailTypeName(const TStringFieldRec& AValue) = 0;
  virtual PStringFieldRec GetSenderAddress() = 0;
  virtual void SetSenderAddress(const TStringFieldRec& AValue) = 0;
  virtual PStringFieldRec GetDefaultSubject() = 0;  // used when a message has none
  virtual void SetDefaultSubject(const TStringFieldRec& AValue) = 0;
  virtual PIntFieldRec GetStatus() = 0;
  virtual void SetStatus(const TIntFieldRec& AValue) = 0;
  virtual PIntFieldRec GetMailTemplate() = 0;  // a TMailTemplate id
  virtual void SetMailTemplate(const TIntFieldRec& AValue) = 0;
  virtual PSmallIntFieldRec GetDataAreaID() = 0;
  virtual void SetDataAreaID(const TSmallIntFieldRec& AValue) = 0;
};

// The only way the system makes a job: every field empty.
IEmailJobPtr CreateEmailJob();

class TEmailJob final : public IEmailJob {
 public:
  TEmailJob() = default;
  TEmailJob(const TEmailJob&) = delete;
  TEmailJob& operator=(const TEmailJob&) = delete;

  PIntFieldRec GetID() override { return &FID; }
  void SetID(const TIntFieldRec& AValue) override { FID = AValue; }
  PIntFieldRec GetMailTypeID() override { return &FMailTypeID; }
  void SetMailTypeID(const TIntFieldRec& AValue) override { FMailTypeID = AValue; }
  PStringFieldRec GetMailTypeName() override { return &F_MailTypeName; }
  void SetMailTypeName(const TStringFieldRec& AValue) override { F_MailTypeName = AValue; }
  PStringFieldRec GetSenderAddress() override { return &FSenderAddress; }
  void SetSenderAddress(const TStringFieldRec& AValue) override { FSenderAddress = AValue; }
  PStringFieldRec GetDefaultSubject() override { return &FDefaultSubject; }
  void SetDefaultSubject(const TStringFieldRec& AValue) override { FDefaultSubject = AValue; }
  PIntFieldRec GetStatus() override { return &FStatus; }
  void SetStatus(const TIntFieldRec& AValue) override { FStatus = AValue; }
  PIntFieldRec GetMailTemplate() override { return &FMailTemplate; }
  void SetMailTemplate(const TIntFieldRec& AValue) override { FMailTemplate = AValue; }
  PSmallIntFieldRec GetDataAreaID() override { return &FDataAreaID; }
  void SetDataAreaID(const TSmallIntFieldRec& AValue) override { FDataAreaID = AValue; }

 private:
  TIntFieldRec FID;
  TIntFieldRec FMailTypeID;
  TStringFieldRec F_MailTypeName;
  TStringFieldRec FSenderAddress;
  TStringFieldRec FDefaultSubject;
  TIntFieldRec FStatus;
  TIntFieldRec FMailTemplate;
  TSmallIntFieldRec FDataAreaID;
};

// ---- Messages ----------------------------------------------------------------------------------

// One message of the mail queue. The mail job id, the dates, the reference table and the data
// area have no setter: they are written through their addresses only.
class IEmailMessage {
 public:
  virtual ~IEmailMessage() = default;

  // The body as UTF-16LE code units from position 0 (no byte-order mark, no terminator); the
  // stream is not cut. Nothing happens when the body holds no value.
  virtual void SaveBodyToStream(TBytesStream& AStream) = 0;
  // The blob becomes the body in UTF-8 (no byte-order mark). Nothing when there is no body.
  virtual void SaveBodyToBlob(TBlobField& ABlob) = 0;
  // The body becomes the blob's whole content; present afterwards, also for an empty blob.
  virtual void LoadBodyFromBlob(const TBlobField& ABlob) = 0;
  virtual void SetID(const TIntFieldRec& AValue) = 0;
  // The list itself, shared; nullptr while no recipient was ever added.
  virtual TEmailRecipientListPtr GetRecipientList() = 0;
  // The addresses that hold a value, in list order, joined by ";" (an empty text counts).
  virtual std::string GetRecipientAddresses() = 0;
  // The list itself, shared; nullptr while no attachment was ever added.
  virtual TAttachmentListPtr GetAttachmentList() = 0;
  // Never nullptr.
  virtual IEmailJobPtr GetSenderInfo() = 0;
  virtual void SetSenderInfo(IEmailJobPtr AValue) = 0;
  // Append a copy; the list is made on first use.
  virtual void AddRecipient(const TEmailRecipient& ARecipient) = 0;
  virtual void AddAttachment(const TAttachment& AAttachment) = 0;
  virtual PStringFieldRec Get_ResponseMsg() = 0;
  virtual PIntFieldRec GetID() = 0;
  virtual PIntFieldRec GetMailJobID() = 0;
  virtual PStringFieldRec GetSubject() = 0;
  virtual PStringFieldRec GetBody() = 0;
  virtual PDateTimeFieldRec GetCreateDate() = 0;
  virtual PDateTimeFieldRec GetSentDate() = 0;
  virtual PIntFieldRec GetRefTable() = 0;
  virtual PIntFieldRec GetRefLineID() = 0;
  virtual PSmallIntFieldRec GetDataAreaID() = 0;
  virtual void SetBody(const TStringFieldRec& AValue) = 0;
  virtual void SetRefLineID(const TIntFieldRec& AValue) = 0;
  virtual void SetSubject(const TStringFieldRec& AValue) = 0;
  virtual TUpdateStatus GetUpdateStatus() = 0;
  virtual void SetUpdateStatus(TUpdateStatus AValue) = 0;
  virtual PIntFieldRec Get_MsgTypeID() = 0;
  virtual void Set_MsgTypeID(const TIntFieldRec& AValue) = 0;
};

class TEmailMessage final : public IEmailMessage {
 public:
  // Empty fields, usUnmodified, no lists, and a new empty sender job.
  TEmailMessage();
  TEmailMessage(const TEmailMessage&) = delete;
  TEmailMessage& operator=(const TEmailMessage&) = delete;

  void SaveBodyToStream(TBytesStream& AStream) override;
  void SaveBodyToBlob(TBlobField& ABlob) override;
  void LoadBodyFromBlob(const TBlobField& ABlob) override;
  void SetID(const TIntFieldRec& AValue) override { FMessageID = AValue; }
  TEmailRecipientListPtr GetRecipientList() override { return FRecipients; }
  std::string GetRecipientAddresses() override;
  TAttachmentListPtr GetAttachmentList() override { return FAttachments; }
  IEmailJobPtr GetSenderInfo() override { return FSenderInfo; }
  // A null job puts a new empty one in its place, so the sender is never missing.
  void SetSenderInfo(IEmailJobPtr AValue) override;
  void AddRecipient(const TEmailRecipient& ARecipient) override;
  void AddAttachment(const TAttachment& AAttachment) override;
  PStringFieldRec Get_ResponseMsg() override { return &FResponseMsg_; }
  PIntFieldRec GetID() override { return &FMessageID; }
  PIntFieldRec GetMailJobID() override { return &FMailJobID; }
  PStringFieldRec GetSubject() override { return &FSubject; }
  PStringFieldRec GetBody() override { return &FBody; }
  PDateTimeFieldRec GetCreateDate() override { return &FCreateDate; }
  PDateTimeFieldRec GetSentDate() override { return &FSentDate; }
  PIntFieldRec GetRefTable() override { return &FRefTable; }
  PIntFieldRec GetRefLineID() override { return &FRefLineID; }
  PSmallIntFieldRec GetDataAreaID() override { return &FDataAreaID; }
  void SetBody(const TStringFieldRec& AValue) override { FBody = AValue; }
  void SetRefLineID(const TIntFieldRec& AValue) override { FRefLineID = AValue; }
  void SetSubject(const TStringFieldRec& AValue) override { FSubject = AValue; }
  TUpdateStatus GetUpdateStatus() override { return FUpdateStatus; }
  void SetUpdateStatus(TUpdateStatus AValue) override { FUpdateStatus = AValue; }
  PIntFieldRec Get_MsgTypeID() override { return &FMsgType; }
  void Set_MsgTypeID(const TIntFieldRec& AValue) override { FMsgType = AValue; }

  // The class's own setter; the interface has none.
  void SetMailJobID(const TIntFieldRec& AValue) { FMailJobID = AValue; }
  // A copy of the response text the server keeps with the message.
  TStringFieldRec ResponseMsg_() const { return FResponseMsg_; }

 private:
  TEmailRecipientListPtr FRecipients;
  TAttachmentListPtr FAttachments;
  IEmailJobPtr FSenderInfo;
  TStringFieldRec FResponseMsg_;
  TIntFieldRec FMessageID;
  TIntFieldRec FMailJobID;
  TIntFieldRec FMsgType;
  TStringFieldRec FSubject;
  TStringFieldRec FBody;
  TDateTimeFieldRec FCreateDate;
  TDateTimeFieldRec FSentDate;  // empty while unsent
  TIntFieldRec FRefTable;       // the kind of record the message concerns
  TIntFieldRec FRefLineID;      // the id of that record
  TSmallIntFieldRec FDataAreaID;
  TUpdateStatus FUpdateStatus = TUpdateStatus::usUnmodified;
};

}  // namespace tidora
