#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backoffice/ApiNrvMail.h"
#include "backoffice/ProcessNrvMail.h"
#include "common/Blob.h"
#include "common/DateTime.h"
#include "common/Json.h"
#include "entity/Mail.h"
#include "server/ProcessLog.h"
#include "simulator/SimServer.h"
#include "tests/support/Budget.h"
#include "tests/support/Entries.h"
#include "tests/support/StandIn.h"
#include "tests/support/Token.h"

namespace tidora {
namespace {

using test_support::EntriesOf;
using test_support::MakeToken;
using test_support::TEntry;
using test_support::TStandInTest;

// Both times are whole seconds since 1970 in UTC, and the expected JSON repeats them as literal
// numbers. Changing either constant means changing those strings too.
constexpr std::int64_t kQueued = 1797840000;  // 2026-12-21 08:00:00
constexpr std::int64_t kSent = 1797843600;    // an hour later

// Builds a recipient whose ContactID follows from its RecID: 1 gives 8, 2 gives 9, 3 gives 10, the
// numbers found in the expected bodies. MessageID 40 matches the ID in FullMessage. Passing
// std::nullopt leaves the address without a value, which is a different case from passing an empty
// string.
TEmailRecipient Recipient(std::int32_t ARecID, std::optional<std::string> AAddress) {
  TEmailRecipient r;
  r.RecID = ARecID;
  r.MessageID = 40;
  r.ContactID = 7 + ARecID;
  r.EmailAddress = TStringFieldRec(AAddress);
  r.DataAreaID = std::int16_t{1};
  return r;
}

// Makes a new message on each call, so a test may change its copy freely. Some fields are written
// with setters and others through the pointer a getter returns, so both ways of writing feed the
// codec tests. No recipient or attachment is added here; a test that needs them adds its own.
std::shared_ptr<TEmailMessage> FullMessage() {
  auto m = std::make_shared<TEmailMessage>();
  *m->GetID() = 40;
  m->SetMailJobID(3);
  // The message type tells the two encodings apart: SendMail writes it as "MsgTypeId":2, while the
  // list form of "EmailMessages" leaves it out.
  m->Set_MsgTypeID(2);
  m->SetSubject(TStringFieldRec("Tímaskrá"));
  // The quotes inside the body make the encoders escape them; the expected text holds Hey
  // \"Anna\".
  m->SetBody(TStringFieldRec("Hey \"Anna\""));
  *m->GetCreateDate() = UnixToDateTime(kQueued);
  *m->GetSentDate() = UnixToDateTime(kSent);
  *m->GetRefTable() = 12;
  m->SetRefLineID(1002);
  *m->GetDataAreaID() = std::int16_t{1};
  *m->Get_ResponseMsg() = "OK";
  // Differs from the usUnmodified a new message starts with, so an encoder that wrote a fixed
  // state would be noticed.
  m->SetUpdateStatus(TUpdateStatus::usModified);
  return m;
}

// ---- Records -----------------------------------------------------------------------------------

TEST(MailRecords, RecipientAddressesSkipOnlyMissingAddresses) {
  struct Case {
    const char* Name;
    std::vector<std::optional<std::string>> Addresses;
    const char* Expected;
  };
  const Case kCases[] = {
      {"the second without an address", {"a@x.fo", std::nullopt, "c@x.fo"}, "a@x.fo;c@x.fo"},
      {"an empty address counts", {"a@x.fo", "", "b@x.fo"}, "a@x.fo;;b@x.fo"},
      {"only missing addresses", {std::nullopt, std::nullopt}, ""},
      {"one address", {"a@x.fo"}, "a@x.fo"},
  };
  for (const Case& c : kCases) {
    TEmailMessage message;
    // The recipients of a case share RecID 1, yet the joined text holds them all: AddRecipient
    // does not merge entries with equal IDs.
    for (const auto& a : c.Addresses) message.AddRecipient(Recipient(1, a));
    EXPECT_EQ(message.GetRecipientAddresses(), c.Expected) << c.Name;
  }
  // Before the first AddRecipient there is no list at all, just a null pointer.
  // GetRecipientAddresses has to cope with that and give "", while callers of the two list getters
  // must check for null themselves.
  TEmailMessage none;
  EXPECT_EQ(none.GetRecipientAddresses(), "");
  EXPECT_EQ(none.GetRecipientList(), nullptr);
  EXPECT_EQ(none.GetAttachmentList(), nullptr);
}

TEST(MailRecords, AMessageStartsEmptyAndListsComeWithTheirFirstElement) {
  TEmailMessage message;
  EXPECT_EQ(message.GetUpdateStatus(), TUpdateStatus::usUnmodified);
  // Asserted rather than expected, because the next line dereferences the sender and a null one
  // would crash the whole test run.
  ASSERT_NE(message.GetSenderInfo(), nullptr);
  EXPECT_FALSE(message.GetSenderInfo()->GetID()->HasValue());
  EXPECT_FALSE(message.GetBody()->HasValue());

  message.AddAttachment(TAttachment{});
  // The pointer is taken between the two additions on purpose. The size of 2 read through it at
  // the end shows that the second attachment went into this list and not into a replacement.
  const TAttachmentListPtr list = message.GetAttachmentList();
  ASSERT_NE(list, nullptr);
  message.AddAttachment(TAttachment{});
  EXPECT_EQ(message.GetAttachmentList(), list);  // the same list, shared
  EXPECT_EQ(list->size(), 2u);

  // A null sender is replaced by an empty job: the sender is never missing.
  message.SetSenderInfo(nullptr);
  ASSERT_NE(message.GetSenderInfo(), nullptr);
}

TEST(MailRecords, WritesThroughTheGettersAddressesChangeTheObject) {
  // The getters return the address of the field inside the object, so assigning through them needs
  // no setter. Returning a temporary copy would lose the write without any error.
  TEmailMessage message;
  *message.GetSubject() = "Fyrsta";
  EXPECT_EQ(message.GetSubject()->Value(), "Fyrsta");
  EXPECT_EQ(message.GetSubject(), message.GetSubject());  // one field, one address
  *message.GetMailJobID() = 9;
  EXPECT_EQ(message.GetMailJobID()->Value(), 9);

  // A job reached through its interface pointer follows the same rule, and a value written by a
  // setter is seen through the getter as well.
  const IEmailJobPtr job = CreateEmailJob();
  *job->GetSenderAddress() = "post@x.fo";
  job->SetStatus(2);
  EXPECT_EQ(job->GetSenderAddress()->Value(), "post@x.fo");
  EXPECT_EQ(job->GetStatus()->Value(), 2);
}

TEST(MailRecords, BodyToStreamIsUtf16LittleEndianFromPositionZeroAndNeverCuts) {
  TEmailMessage message;
  // Six filler bytes with the position at the end make two things visible: where the next write
  // starts, and whether old bytes beyond it survive.
  TBytesStream stream(TBytes{9, 9, 9, 9, 9, 9});
  stream.SetPosition(6);
  message.SaveBodyToStream(stream);  // no body: nothing happens
  EXPECT_EQ(stream.Position(), 6u);

  message.SetBody(TStringFieldRec("AB"));
  message.SaveBodyToStream(stream);
  // The body was written from position 0 although the stream stood at 6. "AB" takes four bytes,
  // low byte first, and replaces the first four nines; the last two remain because the stream is
  // not shortened. A reader of a reused stream therefore has to know the length of the body.
  EXPECT_EQ(stream.Bytes(), (TBytes{0x41, 0x00, 0x42, 0x00, 9, 9}));

  message.SetBody(TStringFieldRec("ð\xF0\x9F\x98\x80"));  // ð and U+1F600, a surrogate pair
  TBytesStream fresh;
  message.SaveBodyToStream(fresh);
  // U+1F600 lies above 0xFFFF, so 0x10000 is subtracted, leaving 0xF600. Its top ten bits give
  // 0xD83D and its low ten bits 0xDE00. With the low byte first that is 3D D8 00 DE, after F0 00
  // for ð.
  EXPECT_EQ(fresh.Bytes(), (TBytes{0xF0, 0x00, 0x3D, 0xD8, 0x00, 0xDE}));
}

TEST(MailRecords, BodyBlobsAreUtf8AndReadBackUnchanged) {
  TEmailMessage message;
  // The old content shows the difference between a missing body, which leaves the blob as it is,
  // and a present one, which replaces it.
  TBlobField blob(TBytes{1, 2});
  message.SaveBodyToBlob(blob);  // no body: the blob keeps its content
  EXPECT_EQ(blob.AsBytes(), (TBytes{1, 2}));

  message.SetBody(TStringFieldRec("ð"));
  message.SaveBodyToBlob(blob);
  EXPECT_EQ(blob.AsBytes(), (TBytes{0xC3, 0xB0}));

  // What SaveBodyToBlob wrote comes back as it was; only content that is no UTF-8 is read in
  // the ANSI code page.
  struct Case {
    TBytes Blob;
    const char* Body;
  };
  // C3 B0 is valid UTF-8 and gives the one letter ð, not two ANSI characters. In the second row F8
  // cannot occur in UTF-8, so the whole blob is read in the ANSI code page, where F8 is ø and 80
  // is the euro sign. An empty blob is a third case: it gives an empty text.
  const Case kCases[] = {
      {{0xC3, 0xB0}, "ð"},
      {{0x46, 0xF8, 0x72, 0x6F, 0x79, 0x61, 0x72, 0x80}, "Føroyar€"},
      {{}, ""},
  };
  for (const Case& c : kCases) {
    TEmailMessage loaded;
    loaded.LoadBodyFromBlob(TBlobField(c.Blob));
    // Loading an empty blob must still leave a body that has a value. This line tells "" apart
    // from the missing body of a new message.
    ASSERT_TRUE(loaded.GetBody()->HasValue());
    EXPECT_EQ(loaded.GetBody()->Value(), c.Body);
  }
}

TEST(MailRecords, MessageParamsAreEmptyUntilAnyConditionIsActive) {
  EXPECT_TRUE(TEmailMessageParams().IsEmpty());
  using TSet = void (*)(TEmailMessageParams&);
  // Each setter activates a single condition and gives it no value, so IsEmpty has to ask whether
  // a condition is active and not whether it holds a value. A condition forgotten in IsEmpty would
  // make a filtered request look unfiltered. The lambdas capture nothing, which is what lets them
  // convert to the plain function pointer TSet.
  const TSet kSetters[] = {
      [](TEmailMessageParams& P) { P.ID.SetIsNull("="); },
      [](TEmailMessageParams& P) { P.MailJobID.SetIsNull("="); },
      [](TEmailMessageParams& P) { P.CreateDate().SetIsNull("="); },
      [](TEmailMessageParams& P) { P.SentDate.SetIsNull("IsNull"); },
      [](TEmailMessageParams& P) { P.RefTable.SetIsNull("="); },
      [](TEmailMessageParams& P) { P.RefLineID.SetIsNull("="); },
  };
  int index = 0;
  for (const TSet set : kSetters) {
    TEmailMessageParams params;
    set(params);
    EXPECT_FALSE(params.IsEmpty()) << "condition " << index++;
  }
}

// ---- Blob layer --------------------------------------------------------------------------------

TEST(BlobLayer, AStreamWritePastTheEndFillsTheGap) {
  // Writing one byte at position 2 of an empty stream gives three bytes, the first two being zero.
  TBytesStream stream;
  stream.SetPosition(2);
  stream.Write(TBytes{7});
  EXPECT_EQ(stream.Bytes(), (TBytes{0, 0, 7}));
  stream.SetPosition(1);
  // Asking for five bytes from position 1 gives the two that are left and moves to the end, so the
  // same call once more gives nothing instead of failing.
  EXPECT_EQ(stream.Read(5), (TBytes{0, 7}));
  EXPECT_EQ(stream.Read(5), TBytes{});
}

// ---- Codec: request and post bodies ----------------------------------------------------------

TEST(MailCodec, BodiesAreExact) {
  // The token handed in here is what the encoders put first in the body, as "Token":"T".
  const TApiMail codec(MakeToken("T"));
  TMailTemplateParams template5;
  template5.ID.SetValue(5, "=");
  // Active without a value. The template request writes such an ID as 0, while the queue command
  // further down leaves the ID out and sends its operator alone. The two encoders must not be
  // merged without keeping this difference.
  TMailTemplateParams templateNull;
  templateNull.ID.SetIsNull("=");
  TWorkStatusMailParams workStatus;
  workStatus.ID.SetValue(2, ">");
  // The type and status conditions are set here just to show that they do not reach the body; a
  // caller who filters by them gets no narrowing from the request.
  workStatus.WorkType.SetValue(1, "=");
  workStatus.StatusID.SetValue(10, "=");
  TWorkStatusMailParams workStatusNoID;
  workStatusNoID.WorkType.SetValue(1, "=");
  TEmailJobParams job;
  job.MailType.SetValue(4, "=");
  TEmailJobParams jobID;
  jobID.ID.SetValue(3, "=");
  jobID.MailType.SetValue(4, "=");
  // The six conditions appear in the body in a fixed order, under key names that differ in part
  // from the field names: MailJobID becomes "MailJobId", CreateDate "CreatedDate" and RefLineID
  // "RefLineId". Dates go as Unix seconds.
  TEmailMessageParams allSix;
  allSix.ID.SetValue(40, "=");
  allSix.MailJobID.SetValue(3, "=");
  allSix.CreateDate().SetValue(UnixToDateTime(kQueued), ">=");
  allSix.SentDate.SetIsNull("IsNull");
  allSix.RefTable.SetValue(12, "=");
  allSix.RefLineID.SetValue(1002, "=");
  TEmailMessageParams queueID;
  queueID.ID.SetValue(40, "=");
  TEmailMessageParams queueNull;
  queueNull.ID.SetIsNull("=");
  // MailMsgParamsToJSON takes a response to report into. Its content is not looked at in this
  // test.
  TResponse unused;

  struct Case {
    const char* Name;
    std::string Body;
    const char* Expected;
  };
  // The texts are compared character by character, so key order and the absence of spaces are part
  // of the contract. Requests sit under "Request" and the list's name; the queue command sits
  // under "Command", which holds the command's name beside its "Params". Without an active
  // condition "Params" is an empty array and not left out.
  const Case kCases[] = {
      {"template by ID",
       codec.EncodeMailTemplateRequest("MailTemplates", template5),
       R"({"Token":"T","Request":{"MailTemplates":{"Params":[{"ID":5,"SQLOperator":"="}]}}})"},
      {"template ID without a value: 0",
       codec.EncodeMailTemplateRequest("MailTemplates", templateNull),
       R"({"Token":"T","Request":{"MailTemplates":{"Params":[{"ID":0,"SQLOperator":"="}]}}})"},
      {"all templates",
       codec.EncodeMailTemplateRequest("MailTemplates", {}),
       R"({"Token":"T","Request":{"MailTemplates":{"Params":[]}}})"},
      {"work-status: only the ID",
       codec.EncodeWorkStatusMailTemplateRequest("WorkStatusMailTemplates", workStatus),
       R"({"Token":"T","Request":{"WorkStatusMailTemplates":{"Params":[{"ID":2,"SQLOperator":">"}]}}})"},
      {"work-status: type and status never go",
       codec.EncodeWorkStatusMailTemplateRequest("WorkStatusMailTemplates", workStatusNoID),
       R"({"Token":"T","Request":{"WorkStatusMailTemplates":{"Params":[]}}})"},
      {"jobs: the mail type never goes",
       codec.EncodeMailJobListRequest("EmailJobList", job),
       R"({"Token":"T","Request":{"EmailJobList":{"Params":[]}}})"},
      {"jobs by ID",
       codec.EncodeMailJobListRequest("EmailJobList", jobID),
       R"({"Token":"T","Request":{"EmailJobList":{"Params":[{"ID":3,"SQLOperator":"="}]}}})"},
      {"messages: six conditions in order",
       codec.MailMsgParamsToJSON("EmailMessages", allSix, unused),
       R"({"Token":"T","Request":{"EmailMessages":{"Params":[{"ID":40,"SQLOperator":"="},)"
       R"({"MailJobId":3,"SQLOperator":"="},{"CreatedDate":1797840000,"SQLOperator":">="},)"
       R"({"SentDate":null,"SQLOperator":"IsNull"},{"RefTable":12,"SQLOperator":"="},)"
       R"({"RefLineId":1002,"SQLOperator":"="}]}}})"},
      {"queue: no condition",
       codec.EncodeExecuteMailQueue("ExecuteMailQueue", {}),
       R"({"Token":"T","Command":{"Command":"ExecuteMailQueue","Params":[]}})"},
      {"queue by ID",
       codec.EncodeExecuteMailQueue("ExecuteMailQueue", queueID),
       R"({"Token":"T","Command":{"Command":"ExecuteMailQueue","Params":[{"ID":40,"SQLOperator":"="}]}})"},
      {"queue: an active ID without a value sends its operator alone",
       codec.EncodeExecuteMailQueue("ExecuteMailQueue", queueNull),
       R"({"Token":"T","Command":{"Command":"ExecuteMailQueue","Params":[{"SQLOperator":"="}]}})"},
  };
  for (const Case& c : kCases) EXPECT_EQ(c.Body, c.Expected) << c.Name;
}

TEST(MailCodec, PostsWriteTheirItemsInTheirOwnKeyOrder) {
  const TApiMail codec(MakeToken("T"));
  TMailTemplate tmpl;
  tmpl.ID = 5;
  tmpl.Description = "Kvittan";
  tmpl.Language = "fo";
  tmpl.Body = "Takk";
  tmpl.DataAreaID = std::int16_t{1};
  // A template without values is written as {}: fields that are missing are left out, not sent as
  // null. "DataAreaID" stands before "Body" in the text, whatever the order of the assignments
  // above.
  EXPECT_EQ(
      codec.MailTemplatesToJSON_Post("MailTemplates", {tmpl, TMailTemplate()}),
      R"({"Token":"T","Post":{"MailTemplates":{"Params":[],"Items":[{"ID":5,"Description":"Kvittan",)"
      R"("Language":"fo","DataAreaID":1,"Body":"Takk"},{}]}}})");

  const IEmailJobPtr job = CreateEmailJob();
  job->SetID(3);
  job->SetMailTypeID(4);
  job->SetMailTypeName("Tímaskrá");
  job->SetSenderAddress("post@x.fo");
  job->SetDefaultSubject("Tín tímaskrá");
  job->SetStatus(1);
  job->SetMailTemplate(5);
  job->SetDataAreaID(std::int16_t{1});
  // "Params" is an empty object here, whereas the post of templates has an empty array. The
  // template's number is set by SetMailTemplate, is written as "MailTemplateID" and comes last,
  // after "DataAreaID".
  EXPECT_EQ(
      codec.EmailJobListToJSONPost("EmailJobList", {job, CreateEmailJob()}),
      R"({"Token":"T","Post":{"EmailJobList":{"Params":{},"Items":[{"ID":3,"MailTypeID":4,)"
      R"("MailTypeName":"Tímaskrá","SenderAddress":"post@x.fo","DefaultSubject":"Tín tímaskrá",)"
      R"("Status":1,"DataAreaID":1,"MailTemplateID":5},{}]}}})");

  // The list form always carries the change state and both arrays.
  const auto full = FullMessage();
  full->AddRecipient(Recipient(1, "a@x.fo"));
  TAttachment attachment;
  // Two of the attachment's fields have other names in JSON: EmailQueueID is written as
  // "MessageQueueID" and FilenameAndPath as "Filename". The backslashes of the path are doubled by
  // the escaping.
  attachment.LineID = 1;
  attachment.EmailQueueID = 40;
  attachment.FilenameAndPath = "C:\\Tímaskrá\\40.pdf";
  attachment.DataAreaID = std::int16_t{1};
  full->AddAttachment(attachment);
  // The second, empty message shows the smallest list form: the state usUnmodified and two empty
  // arrays, although both of its lists are null. The first one lacks its message type. The
  // recipient's key is spelled "EmailAdress" on the wire and has to stay so for both ends to
  // match.
  EXPECT_EQ(
      codec.MailMessgesToJSONPost("EmailMessages", {full, std::make_shared<TEmailMessage>()}),
      R"({"Token":"T","Post":{"EmailMessages":{"Params":{},"Items":[{"ID":40,"MailJobId":3,)"
      R"("MsgSubject":"Tímaskrá","Body":"Hey \"Anna\"","CreatedDate":1797840000,)"
      R"("SentDate":1797843600,"RefTable":12,"RefLineId":1002,"DataAreaID":1,"ResponseMsg":"OK",)"
      R"("UpdateStatus":"usModified","Recipients":[{"RecID":1,"MessageID":40,"ContactID":8,)"
      R"("EmailAdress":"a@x.fo","DataAreaID":1}],"Attachments":[{"LineID":1,"MessageQueueID":40,)"
      R"("Filename":"C:\\Tímaskrá\\40.pdf","DataAreaID":1}]},)"
      R"({"UpdateStatus":"usUnmodified","Recipients":[],"Attachments":[]}]}}})");
}

TEST(MailCodec, SendMailCarriesTheMessageTypeAndEachRecipientOnce) {
  const TApiMail codec(MakeToken("T"));
  const auto message = FullMessage();
  message->AddRecipient(Recipient(1, "a@x.fo"));
  message->AddRecipient(Recipient(2, std::nullopt));
  message->AddRecipient(Recipient(3, "c@x.fo"));
  // This attachment leaves no trace in the expected text: the SendMail form has no "Attachments",
  // and no "UpdateStatus" or "ResponseMsg" either, although the message has values for them.
  message->AddAttachment(TAttachment{});
  // Recipient 2 has no address and is still sent, just without the "EmailAdress" key. That differs
  // from GetRecipientAddresses, which skips such a recipient.
  EXPECT_EQ(
      codec.EncodeSendMailRequest("SendMail", message),
      R"({"Token":"T","Post":{"SendMail":{"Params":[],"Items":[{"ID":40,"MailJobId":3,"MsgTypeId":2,)"
      R"("MsgSubject":"Tímaskrá","Body":"Hey \"Anna\"","CreatedDate":1797840000,)"
      R"("SentDate":1797843600,"RefTable":12,"RefLineId":1002,"DataAreaID":1,"Recipients":[)"
      R"({"RecID":1,"MessageID":40,"ContactID":8,"EmailAdress":"a@x.fo","DataAreaID":1},)"
      R"({"RecID":2,"MessageID":40,"ContactID":9,"DataAreaID":1},)"
      R"({"RecID":3,"MessageID":40,"ContactID":10,"EmailAdress":"c@x.fo","DataAreaID":1}]}]}}})");
  // No recipient ever added: no "Recipients" key at all.
  EXPECT_EQ(codec.EncodeSendMailRequest("SendMail", std::make_shared<TEmailMessage>()),
            R"({"Token":"T","Post":{"SendMail":{"Params":[],"Items":[{}]}}})");
  // A null message or job is refused with an exception before any text is returned.
  // TProcessNrvMail relies on this to send nothing for a null message.
  EXPECT_THROW(codec.EncodeSendMailRequest("SendMail", nullptr), EJsonError);
  EXPECT_THROW(codec.EmailJobListToJSONPost("EmailJobList", {nullptr}), EJsonError);
}

// ---- Codec: reply decoders
// -----------------------------------------------------------------------

TEST(MailCodec, TemplateRepliesReplaceTheListOnlyWhenRowsCame) {
  const TApiMail codec(MakeToken("T"));
  // An entry known beforehand tells a list that was left alone, size 1, from one that was cleared,
  // size 0.
  TMailTemplate kept;
  kept.ID = 99;
  struct Case {
    const char* Name;
    const char* Reply;
    std::vector<TEntry> Entries;
    std::size_t Size;  // of the list afterwards
  };
  // The point at which decoding fails decides what happens to the list. If there are no rows, or
  // "Items" is not an array, the old entry stays and there is a single error entry. Once "Items"
  // is a filled array, the list is cleared and a 200 entry is given, so the bad item 7 leaves an
  // empty list and a 400 entry behind the 200. A caller must therefore look beyond the first
  // entry.
  const Case kCases[] = {
      {"empty Items",
       R"({"Result":{"MailTemplates":{"Items":[]}}})",
       {{400, "MailTemplates", "Empty Array"}},
       1},
      {"no Items",
       R"({"Result":{"MailTemplates":{}}})",
       {{400, "MailTemplates", "Teldupostkøin er tóm."}},
       1},
      {"not JSON", "<html>", {{400, "Empty Array", "Empty Array"}}, 1},
      {"the connector's 503",
       R"({"Response":{"ResponseCode":503,"ResponseMessage":"Service Unavailable"}})",
       {{503, "Send teldupost", "Service Unavailable"}},
       1},
      {"an item that is no object",
       R"({"Result":{"MailTemplates":{"Items":[7]}}})",
       {{200, "", ""},
        {400, "Teldupostar", "an item of \"MailTemplates\" is not an object (found number)"}},
       0},
      {"Items that are no array",
       R"({"Result":{"MailTemplates":{"Items":{}}}})",
       {{400, "Teldupostar", "\"MailTemplates.Items\" is not an array (found object)"}},
       1},
  };
  for (const Case& c : kCases) {
    // A new list for each case, so that one case's clearing cannot hide in the next one's size.
    TMailTemplateList list{kept};
    EXPECT_EQ(EntriesOf(codec.ConvertJSONToMailTemlates(c.Reply, list)), c.Entries) << c.Name;
    EXPECT_EQ(list.size(), c.Size) << c.Name;
  }

  // Two templates replace the content; the second lacks "Language" and "Body" and has none,
  // not the first one's.
  TMailTemplateList list{kept};
  const TResponse r = codec.ConvertJSONToMailTemlates(
      R"({"Result":{"MailTemplates":{"Items":[{"ID":1,"Description":"A","Language":"fo","DataAreaID":1,)"
      R"("Body":"x"},{"ID":2,"Description":"B"}]}}})",
      list);
  EXPECT_EQ(EntriesOf(r), (std::vector<TEntry>{{200, "", ""}}));
  // Two entries, not three: the template with ID 99 is gone. The size is asserted because the
  // lines below index into the list.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].Language.Value(), "fo");
  EXPECT_EQ(list[1].ID.Value(), 2);
  // Reusing one template object for the rows would show up here as "fo" in the second template.
  EXPECT_FALSE(list[1].Language.HasValue());
  EXPECT_FALSE(list[1].Body.HasValue());
  EXPECT_FALSE(list[1].DataAreaID.HasValue());
}

TEST(MailCodec, WorkStatusMailsAndJobsAreReadByTheirOwnKeys) {
  const TApiMail codec(MakeToken("T"));
  TWorkStatusMailList mails;
  EXPECT_EQ(
      EntriesOf(codec.JSONToWorkStatusMailTemlates(
          "WorkStatusMailTemplates",
          R"({"Result":{"WorkStatusMailTemplates":{"Items":[{"ID":1,"WorkType":1,"Subject":"Liðugt",)"
          R"("StatusID":30,"TemplateID":5,"DataAreaID":1,"Body":"Arbeiðið er liðugt","MailJobID":3,)"
          R"("MailTypeID":4},{"ID":2}]}}})",
          mails)),
      (std::vector<TEntry>{{200, "", ""}}));
  ASSERT_EQ(mails.size(), 2u);
  // The expected record shows which key fills which field where the names differ: "TemplateID"
  // goes to MailTemplateID, "MailJobID" to EmailJobID, "Body" to Body_ and "MailTypeID" to
  // MailTypeID_.
  TWorkStatusMail first;
  first.ID = 1;
  first.WorkType = 1;
  first.Subject = "Liðugt";
  first.StatusID = 30;
  first.MailTemplateID = 5;
  first.DataAreaID = std::int16_t{1};
  first.Body_ = "Arbeiðið er liðugt";
  first.EmailJobID = 3;
  first.MailTypeID_ = 4;
  EXPECT_EQ(mails[0], first);
  TWorkStatusMail second;
  second.ID = 2;
  EXPECT_EQ(mails[1], second);  // nothing carried over from the first
  // Writing the decoded mails gives back the same text that was read, including the second item,
  // which has nothing but its ID.
  EXPECT_EQ(
      codec.WorkStatusMailToJSON(mails),
      R"({"Result":{"WorkStatusMailTemplates":{"Items":[{"ID":1,"WorkType":1,"Subject":"Liðugt",)"
      R"("StatusID":30,"TemplateID":5,"DataAreaID":1,"Body":"Arbeiðið er liðugt","MailJobID":3,)"
      R"("MailTypeID":4},{"ID":2}]}}})");

  // A job is filled through its addresses; one unreadable value ends the decoding with a 400
  // "Teldupostar" entry, and the job read before it stays.
  TEmailJobList jobs{CreateEmailJob()};
  // Job 3 is complete; job 4 fails at "Status":"x". Its "MailTemplateID" comes before "DataAreaID"
  // here and after it in the text written below, which shows that reading goes by key and not by
  // position.
  const TResponse r = codec.JSONToMailJobList(
      "EmailJobList",
      R"({"Result":{"EmailJobList":{"Items":[{"ID":3,"MailTypeID":4,"MailTypeName":"Tímaskrá",)"
      R"("SenderAddress":"post@x.fo","DefaultSubject":"Tín tímaskrá","Status":1,)"
      R"("MailTemplateID":5,"DataAreaID":1},{"ID":4,"Status":"x"}]}}})",
      jobs);
  const auto entries = EntriesOf(r);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0], (TEntry{200, "", ""}));
  EXPECT_EQ(entries[1].Code, 400);
  EXPECT_EQ(entries[1].Header, "Teldupostar");
  EXPECT_FALSE(entries[1].Message.empty());
  // One job could also be the empty one the list started with; the encoded text that follows
  // proves that it is job 3.
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(
      codec.EmailJobListToJSONReply("EmailJobList", jobs),
      R"({"Result":{"EmailJobList":{"Items":[{"ID":3,"MailTypeID":4,"MailTypeName":"Tímaskrá",)"
      R"("SenderAddress":"post@x.fo","DefaultSubject":"Tín tímaskrá","Status":1,"DataAreaID":1,)"
      R"("MailTemplateID":5}]}}})");
}

TEST(MailCodec, MessageRepliesAppendWholeMessagesWithTheirListsAndState) {
  const TApiMail codec(MakeToken("T"));
  TEmailMessageList list;
  EXPECT_EQ(EntriesOf(codec.JSONToMailMsgList(
                "EmailMessages",
                R"({"Result":{"EmailMessages":{"Items":[{"ID":40,"MailJobId":3,"MsgSubject":"S",)"
                R"("Body":"B","CreatedDate":1797840000,"SentDate":-292275055,"RefTable":12,)"
                R"("RefLineId":1002,"DataAreaID":1,"ResponseMsg":"OK","UpdateStatus":"usModified",)"
                R"("Recipients":[{"RecID":1,"EmailAdress":"a@x.fo"},{"RecID":2}],)"
                R"("Attachments":[{"LineID":1,"Filename":"f.pdf"}]},{"ID":41,"Recipients":[]}]}}})",
                list)),
            (std::vector<TEntry>{{200, "", ""}}));
  ASSERT_EQ(list.size(), 2u);
  IEmailMessage& first = *list[0];
  EXPECT_EQ(first.GetID()->Value(), 40);
  EXPECT_EQ(first.GetMailJobID()->Value(), 3);
  EXPECT_EQ(first.GetSubject()->Value(), "S");
  EXPECT_EQ(first.GetCreateDate()->AsUnix(), kQueued);
  // The reply carries -292275055, a negative number of seconds, and it must come back as
  // UnixNullDate and not be refused or clamped to zero.
  EXPECT_EQ(first.GetSentDate()->AsUnix(), UnixNullDate);  // read over the whole range
  EXPECT_EQ(first.GetRefLineID()->Value(), 1002);
  EXPECT_EQ(first.Get_ResponseMsg()->Value(), "OK");
  EXPECT_FALSE(first.Get_MsgTypeID()->HasValue());  // not part of the list form
  EXPECT_EQ(first.GetUpdateStatus(), TUpdateStatus::usModified);
  ASSERT_NE(first.GetRecipientList(), nullptr);
  // One address but two recipients: the second has no "EmailAdress" and still counts in the list.
  EXPECT_EQ(first.GetRecipientAddresses(), "a@x.fo");
  EXPECT_EQ(first.GetRecipientList()->size(), 2u);
  ASSERT_NE(first.GetAttachmentList(), nullptr);
  EXPECT_EQ(first.GetAttachmentList()->at(0).FilenameAndPath.Value(), "f.pdf");

  IEmailMessage& second = *list[1];
  EXPECT_EQ(second.GetUpdateStatus(), TUpdateStatus::usUnmodified);
  EXPECT_FALSE(second.GetSubject()->HasValue());  // a fresh message, nothing carried over
  EXPECT_EQ(second.GetRecipientList(), nullptr);  // an empty array adds no recipient
  EXPECT_EQ(second.GetAttachmentList(), nullptr);

  // A second reply appends. Its second message has "Recipients" that is no array: the decoding
  // ends there with a 400 entry, and neither that message nor anything after it is added.
  const auto entries = EntriesOf(codec.JSONToMailMsgList(
      "EmailMessages",
      R"({"Result":{"EmailMessages":{"Items":[{"ID":42},{"ID":43,"Recipients":{}},{"ID":44}]}}})",
      list));
  EXPECT_EQ(
      entries,
      (std::vector<TEntry>{{200, "", ""},
                           {400, "Teldupostar", "\"Recipients\" is not an array (found object)"}}));
  ASSERT_EQ(list.size(), 3u);
  // Index 2 holds 42, straight after 40 and 41 from the first reply. Message 43 was dropped as a
  // whole and not added half filled, and 44 was not reached.
  EXPECT_EQ(list[2]->GetID()->Value(), 42);
}

// The job and message lists end at the first item that is no object, after the objects before
// it (the jobs replace the list, the messages are appended), and keep to the rows' budget of the
// reply's size: only the objects up to that item count, and past the budget nothing is read.
TEST(MailCodec, JobAndMessageRepliesEndAtTheFirstItemThatIsNoObjectWithinTheBudget) {
  const TApiMail codec(MakeToken("T"));
  // Describes one decoder so that the same four cases can run against it. RowBytes is the size of
  // the record a row turns into and sets how many rows the budget allows; Appends tells whether
  // the entry already in the list survives.
  struct Decoder {
    const char* List;
    std::size_t RowBytes;
    bool Appends;
    // Decodes into a list of one entry; the list's size afterwards goes into ASize.
    std::function<TResponse(const std::string&, std::size_t& ASize)> Decode;
  };
  // The lambdas hold codec by reference, which is fine because it outlives this array. Each call
  // starts from a list with one entry. The "SendMail" decoder is given no list name, unlike the
  // other two.
  const Decoder kDecoders[] = {
      {"EmailJobList",
       sizeof(TEmailJob),
       false,
       [&](const std::string& AReply, std::size_t& ASize) {
         TEmailJobList list{CreateEmailJob()};
         TResponse r = codec.JSONToMailJobList("EmailJobList", AReply, list);
         ASize = list.size();
         return r;
       }},
      {"EmailMessages",
       sizeof(TEmailMessage),
       true,
       [&](const std::string& AReply, std::size_t& ASize) {
         TEmailMessageList list{FullMessage()};
         TResponse r = codec.JSONToMailMsgList("EmailMessages", AReply, list);
         ASize = list.size();
         return r;
       }},
      {"SendMail",
       sizeof(TEmailMessage),
       true,
       [&](const std::string& AReply, std::size_t& ASize) {
         TEmailMessageList list{FullMessage()};
         TResponse r = codec.DecodeMailMsgFromJSON(AReply, list);
         ASize = list.size();
         return r;
       }},
  };
  for (const Decoder& d : kDecoders) {
    SCOPED_TRACE(d.List);
    // Builds a reply with ACount empty objects for the current decoder, with AFirst as leading
    // items, so that a number can be placed before a long run of objects.
    const auto reply = [&](std::size_t ACount, const char* AFirst = "") {
      return test_support::RepeatedItemsReply(d.List, ACount, "{}", AFirst);
    };
    const TEntry notAnObject{
        400,
        "Teldupostar",
        std::string("an item of \"") + d.List + "\" is not an object (found number)"};
    // Added to the expected sizes. One object read before the bad item leaves two messages in an
    // appending list, 1 + 1, but one job in the list that is replaced, 0 + 1.
    const std::size_t held = d.Appends ? 1 : 0;  // of the one entry held before
    // Both counts are derived from the record's size, so the cases follow when a record grows or
    // shrinks. Fixed numbers would drift away from the limit.
    const std::size_t budget = test_support::RowsWithinAllowance(d.RowBytes);
    const std::size_t past = test_support::RowsPastAllowance(d.RowBytes);
    struct Case {
      const char* Name;
      std::string Reply;
      std::vector<TEntry> Entries;  // a refusal: one 400 entry, its texts left out
      std::size_t Size;
    };
    // Going past the budget leaves size 1 for all three decoders: the refusal comes before the
    // list is touched, even for jobs, whose list would otherwise be replaced. In the last case the
    // reply is just as long, but the 0 ends the decoding after one object, so it gives the
    // ordinary item error and not the refusal.
    const Case kCases[] = {
        {"an item that is no object",
         reply(1, R"({"ID":3},7)"),
         {{200, "", ""}, notAnObject},
         held + 1},
        {"as many objects as the budget holds", reply(budget), {{200, "", ""}}, held + budget},
        {"more objects than the budget holds", reply(past), {{400, "", ""}}, 1},
        {"the objects after one that is none do not count",
         reply(past, R"({"ID":3},0)"),
         {{200, "", ""}, notAnObject},
         held + 1},
    };
    for (const Case& c : kCases) {
      SCOPED_TRACE(c.Name);
      std::size_t size = 0;
      std::vector<TEntry> entries = EntriesOf(d.Decode(c.Reply, size));
      // A lone 400 entry in the table marks the refusal, for which the code alone is compared. The
      // item errors have two entries and are compared in full.
      if (c.Entries.size() == 1 && c.Entries[0].Code == 400) {
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].Code, 400);
      } else {
        EXPECT_EQ(entries, c.Entries);
      }
      EXPECT_EQ(size, c.Size);
    }
  }
}

TEST(MailCodec, RejectedTokenClearsTheFlag) {
  const TApiMail codec(MakeToken("T"));
  TEmailMessageList list;
  const TResponse r = codec.JSONToMailMsgList(
      "EmailMessages",
      R"({"Response":{"ResponseCode":900,"ResponseMessage":"Token expired"}})",
      list);
  // The code 900 in a "Response" makes the token invalid as well as giving an entry. The entry has
  // the same header, "Send teldupost", as a 503 passed through a list decoder, so callers have to
  // ask TokenValid to tell the two apart.
  EXPECT_FALSE(r.TokenValid());
  EXPECT_EQ(EntriesOf(r), (std::vector<TEntry>{{900, "Send teldupost", "Token expired"}}));
  EXPECT_TRUE(list.empty());
}

// ---- Codec: server half ------------------------------------------------------------------------

TEST(MailServerHalf, ReadsWhatTheClientHalfWrites) {
  const TApiMail client(MakeToken("T"));
  // Built without a token, and it still reads the client's bodies that carry "T".
  const TApiMail server;

  // Every condition of the message request comes back, the dates too: a date condition is not
  // dropped by the elements after it.
  TEmailMessageParams sent;
  sent.ID.SetValue(40, "=");
  sent.MailJobID.SetValue(3, "=");
  sent.CreateDate().SetValue(UnixToDateTime(kQueued), ">=");
  sent.SentDate.SetIsNull("IsNull");
  sent.RefTable.SetValue(12, "=");
  sent.RefLineID.SetValue(1002, "=");
  TResponse unused;
  TEmailMessageParams read;
  EXPECT_EQ(EntriesOf(server.DecodeMailMsgParams(
                "EmailMessages",
                client.MailMsgParamsToJSON("EmailMessages", sent, unused),
                read)),
            (std::vector<TEntry>{{200, "", ""}}));
  // Compares whole conditions, operator included, so a value that came back with the wrong
  // operator would fail as well.
  EXPECT_EQ(read.ID, sent.ID);
  EXPECT_EQ(read.MailJobID, sent.MailJobID);
  EXPECT_EQ(read.CreateDate(), sent.CreateDate());
  EXPECT_EQ(read.SentDate, sent.SentDate);
  EXPECT_EQ(read.RefTable, sent.RefTable);
  EXPECT_EQ(read.RefLineID, sent.RefLineID);

  // A request without "Params" means no condition: no entries at all, not even a 200, and the
  // conditions stay empty.
  TEmailMessageParams none;
  EXPECT_EQ(server.DecodeMailMsgParams("EmailMessages", R"({"Request":{"EmailMessages":{}}})", none)
                .Count(),
            0);
  EXPECT_TRUE(none.IsEmpty());
  // A condition without "SQLOperator" is an error and does not fall back to equality. The header
  // ends in a colon and a space, which belong to the compared text.
  const auto bad =
      EntriesOf(server.DecodeMailMsgParams("EmailMessages",
                                           R"({"Request":{"EmailMessages":{"Params":[{"ID":1}]}}})",
                                           none));
  ASSERT_EQ(bad.size(), 1u);
  EXPECT_EQ(bad[0].Code, 400);
  EXPECT_EQ(bad[0].Header, "Feilur í mailmessage params: ");

  TMailTemplateParams tmpl;
  tmpl.ID.SetValue(5, "=");
  // This reader and the one for work-status mails take the body alone, while the reader for jobs
  // is also told the list's name. They return the conditions directly instead of a response.
  EXPECT_EQ(
      server.GetMailTemplateParamsFromJSON(client.EncodeMailTemplateRequest("MailTemplates", tmpl))
          .ID,
      tmpl.ID);
  TWorkStatusMailParams ws;
  ws.ID.SetValue(2, ">");
  EXPECT_EQ(server
                .GetWorkStatusMailParamsFromJSON(
                    client.EncodeWorkStatusMailTemplateRequest("WorkStatusMailTemplates", ws))
                .ID,
            ws.ID);
  TEmailJobParams jp;
  jp.ID.SetValue(3, "=");
  EXPECT_EQ(server
                .GetEmailJobParamsFromJSON("EmailJobList",
                                           client.EncodeMailJobListRequest("EmailJobList", jp))
                .ID,
            jp.ID);

  // The posted message of "SendMail", with its message type and recipients, is appended.
  const auto message = FullMessage();
  message->AddRecipient(Recipient(1, "a@x.fo"));
  // The empty message already in the list shows that decoding appends: the posted one arrives at
  // index 1.
  TEmailMessageList received{std::make_shared<TEmailMessage>()};
  EXPECT_EQ(
      EntriesOf(server.DecodeMailMsgFromJSON(client.EncodeSendMailRequest("SendMail", message),
                                             received)),
      (std::vector<TEntry>{{200, "", ""}}));
  ASSERT_EQ(received.size(), 2u);
  // Messages are compared by encoding both. That covers what the SendMail form carries; the change
  // state and the response text are not in it and so are not compared here.
  EXPECT_EQ(client.EncodeSendMailRequest("SendMail", received[1]),
            client.EncodeSendMailRequest("SendMail", message));

  // Posted templates are appended.
  TMailTemplate t;
  t.ID = 5;
  TMailTemplateList templates{TMailTemplate()};
  server.JSONToMailTemplates("MailTemplates",
                             client.MailTemplatesToJSON_Post("MailTemplates", {t}),
                             templates);
  ASSERT_EQ(templates.size(), 2u);
  EXPECT_EQ(templates[1], t);
  // The server's answer puts the templates under "Result" and has neither a token nor "Params",
  // unlike the client's post of the same templates.
  EXPECT_EQ(server.MailTemplatesToJSON_Get("MailTemplates", {t}),
            R"({"Result":{"MailTemplates":{"Items":[{"ID":5}]}}})");
}

TEST(MailServerHalf, MessageRepliesRoundTripAndAFailedBuildAnswersAResponse) {
  const TApiMail server;
  const auto message = FullMessage();
  message->AddRecipient(Recipient(1, "a@x.fo"));
  const std::string reply = server.MailMessgesToJSON("EmailMessages", {message});
  TEmailMessageList list;
  server.JSONToMailMsgList("EmailMessages", reply, list);
  ASSERT_EQ(list.size(), 1u);
  // Encoding, decoding and encoding again must give the same text, so a field that the writer and
  // the reader name differently would be lost and noticed.
  EXPECT_EQ(server.MailMessgesToJSON("EmailMessages", list), reply);

  TResponse failure;
  // A null message does not throw here as it does in the client's encoders. The text returned is
  // itself a "Response" with the error in it, so the server has something valid to send back.
  failure.JSONToResponse(server.MailMessgesToJSON("EmailMessages", {nullptr}));
  EXPECT_EQ(EntriesOf(failure),
            (std::vector<TEntry>{{400, "Teldupostar", "the list holds no message"}}));

  // DecodeReply turns the response code into a message kind for the user interface's list; 200
  // becomes MsgAllOk.
  TNrvMessages messages;
  server.DecodeReply(R"({"Response":{"ResponseCode":200,"ResponseMessage":"Sent"}})", messages);
  ASSERT_EQ(messages.GetMessageList().size(), 1u);
  EXPECT_EQ(messages.GetMessageList()[0].MsgType, TNrvMsgType::MsgAllOk);
}

// ---- Process against the stand-in ------------------------------------------------------------

constexpr const char* kOk = R"({"Response":{"ResponseCode":200,"ResponseMessage":"OK"}})";

class TMailProcessTest : public TStandInTest {
 protected:
  // The base class has to go first, because the connector handed to the process comes from there.
  void SetUp() override {
    TStandInTest::SetUp();
    FProcess = std::make_unique<TProcessNrvMail>(*FConnector, MakeToken("tok"));
  }

  // The one request the last operation sent.
  TSimRequest Sent() {
    // Takes its own copy before the server's record is cleared. Clearing lets the next call be
    // counted from zero; without it the check for exactly one request would fail from the second
    // operation on.
    const std::vector<TSimRequest> requests = FServer.Requests();
    EXPECT_EQ(requests.size(), 1u);
    FServer.ClearRequests();
    // The check above does not stop the function, so an empty record must not reach back(), which
    // is undefined on an empty vector.
    return requests.empty() ? TSimRequest() : requests.back();
  }

  // Gives the texts of the error lines logged by TProcessNrvMail, in the order of the log. Reading
  // does not remove them, so a later call in the same test sees the earlier lines too.
  std::vector<std::string> Errors() {
    std::vector<std::string> texts;
    for (const auto& line :
         FLog->Lines({.Sender = "TProcessNrvMail", .Type = TLogMsgType::MsgError})) {
      texts.push_back(line.Msg);
    }
    return texts;
  }

  std::unique_ptr<TProcessNrvMail> FProcess;
};

TEST_F(TMailProcessTest, EachOperationSendsItsBodyWithItsMethodToItsEndpoint) {
  const TApiMail codec(MakeToken("tok"));
  // The empty endpoint name makes this reply apply to the endpoints in general, so one setting
  // serves the nine operations.
  FServer.SetFault("", TSimFault::Canned(kOk));
  const auto message = FullMessage();
  message->AddRecipient(Recipient(1, "a@x.fo"));
  TMailTemplateParams tmpl;
  tmpl.ID.SetValue(5, "=");
  TEmailMessageParams params;
  params.RefTable.SetValue(12, "=");
  TResponse unused;
  TMailTemplateList templates;
  TWorkStatusMailList statusMails;
  // Shared by two cases, which makes their order matter. GetMailJobList gets a reply without rows
  // and must leave this empty job in place, since UpdateMailJobList then sends it as the single {}
  // in its "Items".
  TEmailJobList jobs{CreateEmailJob()};
  TEmailMessageList messages;

  struct Case {
    const char* Name;
    std::function<TResponse()> Call;
    const char* Method;
    const char* Path;
    std::string Body;
  };
  // The fetches use GET and still carry a JSON body with the token and the conditions. Reading and
  // posting share an endpoint for templates, jobs and messages, so the method and the body tell
  // them apart. ExecuteMailQueue goes to "Commands" and names itself in the body. For the larger
  // bodies the expected text comes from the codec, whose own tests fix the exact form.
  const Case kCases[] = {
      {"GetMailTemplates",
       [&] { return FProcess->GetMailTemplates(tmpl, templates); },
       "GET",
       "MailTemplates",
       R"({"Token":"tok","Request":{"MailTemplates":{"Params":[{"ID":5,"SQLOperator":"="}]}}})"},
      {"PostMailTemplate",
       [&] { return FProcess->PostMailTemplate(TMailTemplate()); },
       "POST",
       "MailTemplates",
       R"({"Token":"tok","Post":{"MailTemplates":{"Params":[],"Items":[{}]}}})"},
      {"GetWorkStatusMails",
       [&] { return FProcess->GetWorkStatusMails({}, statusMails); },
       "GET",
       "WorkStatusMailTemplates",
       R"({"Token":"tok","Request":{"WorkStatusMailTemplates":{"Params":[]}}})"},
      {"GetMailJobList",
       [&] { return FProcess->GetMailJobList({}, jobs); },
       "GET",
       "EmailJobList",
       R"({"Token":"tok","Request":{"EmailJobList":{"Params":[]}}})"},
      {"UpdateMailJobList",
       [&] { return FProcess->UpdateMailJobList({}, jobs); },
       "POST",
       "EmailJobList",
       R"({"Token":"tok","Post":{"EmailJobList":{"Params":{},"Items":[{}]}}})"},
      {"GetMailMessages",
       [&] { return FProcess->GetMailMessages(params, messages); },
       "GET",
       "EmailMessages",
       codec.MailMsgParamsToJSON("EmailMessages", params, unused)},
      {"PostMailMessages",
       [&] { return FProcess->PostMailMessages({message}); },
       "POST",
       "EmailMessages",
       codec.MailMessgesToJSONPost("EmailMessages", {message})},
      {"SendMail",
       [&] { return FProcess->SendMail(message); },
       "POST",
       "SendMail",
       codec.EncodeSendMailRequest("SendMail", message)},
      {"ExecuteMailQueue",
       [&] { return FProcess->ExecuteMailQueue({}); },
       "GET",
       "Commands",
       R"({"Token":"tok","Command":{"Command":"ExecuteMailQueue","Params":[]}})"},
  };
  for (const Case& c : kCases) {
    const TResponse r = c.Call();
    const TSimRequest request = Sent();
    EXPECT_EQ(request.Method, c.Method) << c.Name;
    EXPECT_EQ(request.Path, c.Path) << c.Name;
    EXPECT_EQ(request.Body, c.Body) << c.Name;
    // The canned answer has one "Response", so one entry is expected whether the operation decodes
    // rows or just reads the entries.
    ASSERT_EQ(r.Count(), 1) << c.Name;
  }
  // The posts read the reply's entries; a fetch answered with a "Response" leaves its list.
  EXPECT_EQ(EntriesOf(FProcess->PostMailTemplate(TMailTemplate())),
            (std::vector<TEntry>{{200, "<none>", "OK"}}));
  EXPECT_EQ(jobs.size(), 1u);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(TMailProcessTest, FetchesDecodeTheirRowsAndADeadServerLeavesTheListsAlone) {
  FServer.SetFault(
      "MailTemplates",
      TSimFault::Canned(R"({"Result":{"MailTemplates":{"Items":[{"ID":1},{"ID":2}]}}})"));
  TMailTemplateList templates;
  EXPECT_EQ(EntriesOf(FProcess->GetMailTemplates({}, templates)),
            (std::vector<TEntry>{{200, "", ""}}));
  EXPECT_EQ(templates.size(), 2u);

  FServer.SetFault("EmailMessages",
                   TSimFault::Canned(R"({"Result":{"EmailMessages":{"Items":[{"ID":1}]}}})"));
  // The same list is passed twice and ends with two messages, both with ID 1: GetMailMessages
  // appends and does not look for duplicates. A caller who wants a fresh view must clear the list
  // first.
  TEmailMessageList messages;
  FProcess->GetMailMessages({}, messages);
  FProcess->GetMailMessages({}, messages);
  EXPECT_EQ(messages.size(), 2u);  // both replies' messages

  // The canned replies for "MailTemplates" and "EmailMessages" are removed first, so that the
  // dropped connection is the one fault left for these endpoints.
  FServer.ClearFaults();
  FServer.SetFault("", TSimFault::Drop());
  // A dropped connection is not an exception for the caller: it arrives as an ordinary 503
  // response, the lists keep their content and nothing is logged as an error.
  const TEntry k503{503, "Send teldupost", "Service Unavailable"};
  EXPECT_EQ(EntriesOf(FProcess->GetMailTemplates({}, templates)), (std::vector<TEntry>{k503}));
  EXPECT_EQ(templates.size(), 2u);
  TEmailJobList jobs{CreateEmailJob()};
  EXPECT_EQ(EntriesOf(FProcess->GetMailJobList({}, jobs)), (std::vector<TEntry>{k503}));
  EXPECT_EQ(jobs.size(), 1u);
  const TEntry k503Post{503, "<none>", "Service Unavailable"};
  EXPECT_EQ(EntriesOf(FProcess->SendMail(FullMessage())), (std::vector<TEntry>{k503Post}));
  EXPECT_EQ(EntriesOf(FProcess->ExecuteMailQueue({})), (std::vector<TEntry>{k503Post}));
  EXPECT_TRUE(Errors().empty());
}

// Mail bodies run past the string length the terminal's other replies keep to: a reply of the
// templates or the mail jobs with a longer text is read, one of the work-status mails is the
// fixed failure.
TEST_F(TMailProcessTest, OnlyTheMailBodyEndpointsTakeStringsPastTheStringLimit) {
  // One byte over the limit is enough to show the difference. The text is otherwise a valid 200
  // response, so a result of 503 can come from nothing but its length.
  const std::string reply = R"({"Response":{"ResponseCode":200,"ResponseMessage":")" +
                            std::string(kMaxJsonStringBytes + 1, 'x') + R"("}})";
  FServer.SetFault("", TSimFault::Canned(reply));
  TMailTemplateList templates;
  TWorkStatusMailList statusMails;
  TEmailJobList jobs{CreateEmailJob()};
  struct Case {
    const char* Name;
    std::function<TResponse()> Call;
    std::int32_t Code;
  };
  const Case kCases[] = {
      {"GetMailTemplates", [&] { return FProcess->GetMailTemplates({}, templates); }, 200},
      {"PostMailTemplate", [&] { return FProcess->PostMailTemplate(TMailTemplate()); }, 200},
      {"GetMailJobList", [&] { return FProcess->GetMailJobList({}, jobs); }, 200},
      {"UpdateMailJobList", [&] { return FProcess->UpdateMailJobList({}, jobs); }, 200},
      {"GetWorkStatusMails", [&] { return FProcess->GetWorkStatusMails({}, statusMails); }, 503},
  };
  for (const Case& c : kCases) {
    TResponse result = c.Call();
    EXPECT_EQ(result.GetResponseCode(), c.Code) << c.Name;
  }
}

TEST_F(TMailProcessTest, ExceptionsGiveTheAddressLine) {
  // A reply whose top level is no object cannot be read into entries.
  FServer.SetFault("", TSimFault::Canned("[1]"));
  // With an exception the caller gets a response without entries, and the cause shows up in the
  // log alone. A count of 0 must therefore not be taken for success.
  EXPECT_EQ(FProcess->PostMailTemplate(TMailTemplate()).Count(), 0);
  EXPECT_EQ(FProcess->UpdateMailJobList({}, {}).Count(), 0);
  EXPECT_EQ(FProcess->PostMailMessages({nullptr}).Count(), 0);  // the encoder refuses: nothing sent
  EXPECT_EQ(FProcess->ExecuteMailQueue({}).Count(), 0);
  // The mail may have gone: its reply says the answer could not be read.
  for (const IEmailMessagePtr& message : std::vector<IEmailMessagePtr>{FullMessage(), nullptr}) {
    // The first message is sent and its answer is unreadable; the null one fails in the encoder
    // before anything is sent. Both give the same 400 entry with the header "SendMail", so the
    // caller cannot tell from it whether the mail went out.
    const auto entries = EntriesOf(FProcess->SendMail(message));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Code, 400);
    EXPECT_EQ(entries[0].Header, "SendMail");
  }

  // Each line begins with a tag made from the address of the process object, so the expected texts
  // have to be put together at run time.
  const std::string tag = AddressTag(FProcess.get());
  // One line for each failed call, in call order, with SendMail twice. Each names the operation
  // and says nothing of the cause.
  EXPECT_EQ(Errors(),
            (std::vector<std::string>{tag + " PostMailTemplate!",
                                      tag + " UpdateMailJobList!",
                                      tag + " PostMailMessages!",
                                      tag + " ExecuteMailQueue!",
                                      tag + " SendMail!",
                                      tag + " SendMail!"}));
  EXPECT_EQ(FServer.RequestCount("EmailMessages"), 0u);
  // Two SendMail calls but one request, which confirms that the null message did not reach the
  // server.
  EXPECT_EQ(FServer.RequestCount("SendMail"), 1u);

  // A decoder catches its own: the fetch gives a 400 "Teldupostar" entry and no line.
  FServer.SetFault(
      "WorkStatusMailTemplates",
      TSimFault::Canned(R"({"Result":{"WorkStatusMailTemplates":{"Items":[{"ID":"x"}]}}})"));
  TWorkStatusMailList mails;
  const auto entries = EntriesOf(FProcess->GetWorkStatusMails({}, mails));
  // The rows had begun, so the 200 entry comes first and the 400 for the unreadable ID second.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].Header, "Teldupostar");
  // Still the six lines from before: an error handled inside a decoder reaches the caller through
  // the entries and adds nothing to the log.
  EXPECT_EQ(Errors().size(), 6u);
}

}  // namespace
}  // namespace tidora
