#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/ApiNrvCheckTables.h"
#include "backoffice/ApiNrvVendors.h"
#include "backoffice/ProcessNrvCheckTables.h"
#include "backoffice/ProcessNrvVendors.h"
#include "common/Messages.h"
#include "simulator/SimServer.h"
#include "tests/support/Entries.h"
#include "tests/support/StandIn.h"
#include "tests/support/Token.h"

namespace tidora {
namespace {

using test_support::EntriesOf;
using test_support::MakeToken;
using test_support::TEntry;
using test_support::TStandInTest;

// The IDs 71 and 72 are the server's own. The list numbers its messages itself, so below they come
// out as 2 and 3, or as 1 to 4, and a decoder that passed the server's IDs on would fail.
constexpr const char* kTwoMessages =
    R"({"Response":{"ResponseCode":200,"ResponseMessage":"OK","ResponseMessages":[)"
    R"({"ID":71,"MessageHeader":"Innlesið","MessageText":"3 fakturar","MessageType":"MsgInfo"},)"
    R"({"ID":72,"MessageHeader":"Feilur","MessageText":"Faktura 9 vantar","MessageType":"MsgWarning"}]}})";

TEST(VendorsCodec, CommandBodiesAreExact) {
  const TApiVendors vendors(MakeToken("T"));
  const TApiCheckTables tables(MakeToken("T"));
  EXPECT_EQ(vendors.EncodeImportOIOUBLRequest(),
            R"({"Token":"T","Command":{"Command":"ImportOIOUBLInvoices","Params":[]}})");
  EXPECT_EQ(vendors.EncodeImportReccommendedPricesRequest(),
            R"({"Token":"T","Command":{"Command":"ImportRecomendedPrices","Params":[]}})");
  // The creditor invoice has a command of its own, its number one parameter object.
  EXPECT_EQ(
      vendors.EncodePostCreditorInvoice(17),
      R"({"Token":"T","Command":{"Command":"PostCreditorInvoice","Params":[{"InvoiceID":17}]}})");
  // An ID of 0 or below gives an empty string instead of a command, which a caller has to tell
  // from a body to send.
  EXPECT_EQ(vendors.EncodePostCreditorInvoice(0), "");
  EXPECT_EQ(vendors.EncodePostCreditorInvoice(-5), "");
  EXPECT_EQ(tables.EncodeCheckTablesRequest(),
            R"({"Token":"T","Command":{"Command":"CheckTables","Params":[]}})");
}

TEST(VendorsCodec, ReplyMessagesAreAddedAfterWhatTheListHeld) {
  struct Case {
    const char* Name;
    const char* Reply;
    std::vector<TNrvMessageRec> Added;
  };
  // The header of an added failure joins the code and a fixed text, and the reply's
  // ResponseMessage becomes the message text. The MessageHeader of a failing MultiResponse entry,
  // here "Innlesing", does not show up, and the 200 entry beside it adds nothing.
  const Case kCases[] = {
      {"two messages, numbered by the list",
       kTwoMessages,
       {{2, "Innlesið", "3 fakturar", TNrvMsgType::MsgInfo},
        {3, "Feilur", "Faktura 9 vantar", TNrvMsgType::MsgWarning}}},
      {"no Response", R"({"Result":{}})", {}},
      {"a success without messages", R"({"Response":{"ResponseCode":200}})", {}},
      // A failure without messages must not look like a command that went through.
      {"the connector's 503",
       R"({"Response":{"ResponseCode":503,"ResponseMessage":"Service Unavailable"}})",
       {{2, "503: Service unavailable", "Service Unavailable", TNrvMsgType::MsgError}}},
      {"an import the server refused",
       R"({"Response":{"ResponseCode":500,"ResponseMessage":"Import failed"}})",
       {{2, "500: Internal Server Error", "Import failed", TNrvMsgType::MsgError}}},
      // The other reply form says the same, and a failure beside messages is still told.
      {"a refusal in the MultiResponse form",
       R"({"ResponsId":0,"MultiResponse":[{"ResponseCode":200,"ResponseMessage":"Byrjað"},)"
       R"({"ResponseCode":500,"MessageHeader":"Innlesing","ResponseMessage":"Import failed"}]})",
       {{2, "500: Internal Server Error", "Import failed", TNrvMsgType::MsgError}}},
      {"a bare token rejection in the MultiResponse form",
       R"({"MultiResponse":[{"ResponseCode":900}]})",
       {{2, "900: TokenError", "", TNrvMsgType::MsgError}}},
      {"a failure beside an info message",
       R"({"Response":{"ResponseCode":500,"ResponseMessage":"Import failed","ResponseMessages":[)"
       R"({"MessageHeader":"Innlesið","MessageText":"2 av 3","MessageType":"MsgInfo"}]}})",
       {{2, "Innlesið", "2 av 3", TNrvMsgType::MsgInfo},
        {3, "500: Internal Server Error", "Import failed", TNrvMsgType::MsgError}}},
  };
  for (const Case& c : kCases) {
    for (const bool checkTables : {false, true}) {
      TNrvMessages messages;
      // The list already holds message 1, so the first one added gets ID 2. Comparing the whole
      // list also shows that the earlier message was left as it was.
      messages.AddMessage(TNrvMsgType::MsgAllOk, "Áðrenn", "");
      if (checkTables) {
        // Decoding needs no token, hence the default-constructed codecs.
        TApiCheckTables().DecodeReply(c.Reply, messages);
      } else {
        TApiVendors().DecodeReply(c.Reply, messages);
      }
      std::vector<TNrvMessageRec> expected{{1, "Áðrenn", "", TNrvMsgType::MsgAllOk}};
      expected.insert(expected.end(), c.Added.begin(), c.Added.end());
      EXPECT_EQ(messages.GetMessageList(), expected) << c.Name << (checkTables ? " (tables)" : "");
    }
  }
}

// ---- Processes against the stand-in -------------------------------------------------------------

// The connector exists from SetUp on, so the processes are made there.
class TVendorsProcessTest : public TStandInTest {
 protected:
  // The base SetUp has to run first, because the process is built on the dereferenced FConnector.
  void SetUp() override {
    TStandInTest::SetUp();
    FVendors = std::make_unique<TProcessNrvVendors>(*FConnector, MakeToken("tok"));
  }
  // This token must equal the one given to FVendors, or the expected bodies would differ from the
  // sent ones.
  TApiVendors FCodec{MakeToken("tok")};
  std::unique_ptr<TProcessNrvVendors> FVendors;
};

TEST_F(TVendorsProcessTest, EachCommandGoesToCommandsWithGetAndItsMessagesAreKept) {
  // One canned reply answers all three commands, so only the recorded body tells them apart.
  FServer.SetFault("Commands", TSimFault::Canned(kTwoMessages));
  struct Case {
    const char* Name;
    std::function<void(INrvMessages&)> Call;
    std::string Body;
  };
  const Case kCases[] = {
      {"ImportOIOUBLInvoices",
       [&](INrvMessages& M) { FVendors->ImportOIOUBLInvoices(M); },
       FCodec.EncodeImportOIOUBLRequest()},
      {"ImportRecommendedPrices",
       [&](INrvMessages& M) { FVendors->ImportRecommendedPrices(M); },
       FCodec.EncodeImportReccommendedPricesRequest()},
      {"PostCreditorInvoice",
       [&](INrvMessages& M) { FVendors->PostCreditorInvoice(17, M); },
       FCodec.EncodePostCreditorInvoice(17)},
  };
  for (const Case& c : kCases) {
    // Without this the requests of earlier cases would be counted too, and requests[0] would
    // belong to the first case.
    FServer.ClearRequests();
    TNrvMessages messages;
    c.Call(messages);
    c.Call(messages);  // added, never cleared
    // Two calls with two messages each make 4, and the numbering runs on from call to call, so the
    // last ID is 4.
    EXPECT_EQ(messages.GetMessageList().size(), 4u) << c.Name;
    EXPECT_EQ(messages.GetMessageList().back().ID, 4) << c.Name;
    const auto requests = FServer.Requests();
    ASSERT_EQ(requests.size(), 2u) << c.Name;
    EXPECT_EQ(requests[0].Method, "GET") << c.Name;
    EXPECT_EQ(requests[0].Path, "Commands") << c.Name;
    EXPECT_EQ(requests[0].Body, c.Body) << c.Name;
  }
}

// Every road that does not reach the server's messages ends in one MsgError message, and only
// an invoice ID above 0 is sent.
TEST_F(TVendorsProcessTest, FailuresAddOneErrorMessageAndNothingIsThrown) {
  struct Case {
    const char* Name;
    TSimFault Fault;
    const char* Header;
  };
  // A failing reply code gives a header with the code and its text, while a reply that cannot be
  // read gives the name of the method. In the malformed case the good first element is dropped as
  // well: the list holds the one error and no message "A".
  const Case kCases[] = {
      {"dead server", TSimFault::Drop(), "503: Service unavailable"},
      {"import refused",
       TSimFault::Canned(R"({"Response":{"ResponseCode":500,"ResponseMessage":"Import failed"}})"),
       "500: Internal Server Error"},
      {"malformed element",
       TSimFault::Canned(R"({"Response":{"ResponseMessages":[{"MessageHeader":"A"},7]}})"),
       "PostCreditorInvoice"},
      {"not JSON", TSimFault::Canned("<html>"), "PostCreditorInvoice"},
  };
  for (const Case& c : kCases) {
    FServer.SetFault("Commands", c.Fault);
    TNrvMessages messages;
    FVendors->PostCreditorInvoice(17, messages);
    ASSERT_EQ(messages.GetMessageList().size(), 1u) << c.Name;
    EXPECT_EQ(messages.GetMessageList()[0].MsgType, TNrvMsgType::MsgError) << c.Name;
    EXPECT_EQ(messages.GetMessageList()[0].Header, c.Header) << c.Name;
  }

  // Drops the requests of the loop above, so that the empty record at the end proves neither ID
  // was sent.
  FServer.ClearRequests();
  for (const std::int32_t id : {0, -5}) {
    TNrvMessages messages;
    FVendors->PostCreditorInvoice(id, messages);
    ASSERT_EQ(messages.GetMessageList().size(), 1u) << id;
    EXPECT_EQ(messages.GetMessageList()[0].MsgType, TNrvMsgType::MsgError) << id;
  }
  EXPECT_TRUE(FServer.Requests().empty());
}

TEST_F(TVendorsProcessTest, CheckTablesAnswersTheReplyEntries) {
  TProcessNrvCheckTables process(*FConnector, MakeToken("tok"));
  struct Case {
    const char* Name;
    TSimFault Fault;
    std::vector<TEntry> Entries;
  };
  // A failing entry is returned beside the good one, in reply order. A dropped connection comes
  // back as a single 503 entry, not as an exception.
  const Case kCases[] = {
      {"MultiResponse",
       TSimFault::Canned(
           R"({"MultiResponse":[{"ResponseCode":200,"MessageHeader":"Tabellir",)"
           R"("ResponseMessage":"Í lagi"},{"ResponseCode":409,"MessageHeader":"Kundar",)"
           R"("ResponseMessage":"2 dubbul"}]})"),
       {{200, "Tabellir", "Í lagi"}, {409, "Kundar", "2 dubbul"}}},
      {"dead server", TSimFault::Drop(), {{503, "<none>", "Service Unavailable"}}},
  };
  for (const Case& c : kCases) {
    FServer.SetFault("Commands", c.Fault);
    FServer.ClearRequests();
    EXPECT_EQ(EntriesOf(process.CheckTables()), c.Entries) << c.Name;
    const auto requests = FServer.Requests();
    ASSERT_EQ(requests.size(), 1u) << c.Name;
    EXPECT_EQ(requests[0].Method, "GET");
    EXPECT_EQ(requests[0].Path, "Commands");
    EXPECT_EQ(requests[0].Body,
              R"({"Token":"tok","Command":{"Command":"CheckTables","Params":[]}})");
  }
  // MultiResponse as an object instead of an array cannot be read as entries; the process answers
  // one 400 entry under its own method name.
  FServer.SetFault("Commands", TSimFault::Canned(R"({"MultiResponse":{}})"));
  const auto entries = EntriesOf(process.CheckTables());
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].Code, 400);
  EXPECT_EQ(entries[0].Header, "CheckTables");
}

}  // namespace
}  // namespace tidora
