#include "entity/Mail.h"

#include <utility>

namespace tidora {

bool TEmailMessageParams::IsEmpty() const {
  return !ID.Active() && !MailJobID.Active() && !FCreateDate.Active() && !SentDate.Active() &&
         !RefTable.Active() && !RefLineID.Active();
}

IEmailJobPtr CreateEmailJob() {
  return std::make_shared<TEmailJob>();
}

TEmailMessage::TEmailMessage() : FSenderInfo(CreateEmailJob()) {}

void TEmailMessage::SaveBodyToStream(TBytesStream& AStream) {
  if (!FBody.HasValue()) return;
  AStream.SetPosition(0);
  AStream.Write(Utf8ToUtf16LE(FBody.Value()));
}

void TEmailMessage::SaveBodyToBlob(TBlobField& ABlob) {
  if (!FBody.HasValue()) return;
  ABlob.SetString(FBody.Value());
}

void TEmailMessage::LoadBodyFromBlob(const TBlobField& ABlob) {
  // SaveBodyToBlob writes UTF-8, so a blob that reads as UTF-8 is taken as such and a body
  // survives the round trip; only older content that is no UTF-8 is read in the ANSI code page.
  std::string text = ABlob.AsString();
  if (!IsValidUtf8(text)) text = AnsiToUtf8(text);
  FBody = TStringFieldRec(std::move(text));
}

std::string TEmailMessage::GetRecipientAddresses() {
  std::string result;
  if (!FRecipients) return result;
  bool first = true;
  for (const TEmailRecipient& recipient : *FRecipients) {
    if (!recipient.EmailAddress.HasValue()) continue;
    if (!first) result += ';';
    result += recipient.EmailAddress.Value();
    first = false;
  }
  return result;
}

void TEmailMessage::SetSenderInfo(IEmailJobPtr AValue) {
  FSenderInfo = AValue ? std::move(AValue) : CreateEmailJob();
}

void TEmailMessage::AddRecipient(const TEmailRecipient& ARecipient) {
  if (!FRecipients) FRecipients = std::make_shared<TEmailRecipientList>();
  FRecipients->push_back(ARecipient);
}

void TEmailMessage::AddAttachment(const TAttachment& AAttachment) {
  if (!FAttachments) FAttachments = std::make_shared<TAttachmentList>();
  FAttachments->push_back(AAttachment);
}

}  // namespace tidora
