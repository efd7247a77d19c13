#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backoffice/ApiNrvPOS.h"
#include "backoffice/ProcessNrvPOS.h"
#include "common/Json.h"
#include "entity/POS.h"
#include "server/RestConnector.h"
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

// The baseline record. Tests seed a target with it and compare afterwards, so a field cleared or
// kept by mistake breaks the comparison. A value changed here also changes the literal JSON
// expected below.
TPOSSettingsRec FullSettings() {
  TPOSSettingsRec s;
  s.ID = std::int16_t{3};
  s.ClientActive = std::optional<bool>(true);
  s.DataAreaID = std::int16_t{1};
  s.Name = "Kassi 3";
  s.PriceGroup = 2;
  s.PLUGroup = 5;
  s.LogDataAreaID = std::int16_t{1};
  s.ClientKey = "POS-3";
  return s;
}

TEST(POSCodec, RequestAndServerHalfAreExact) {
  const TApiPOS codec(MakeToken("T"));
  TPOSSettingsParams params;
  params.ClientID.SetValue(3, "=");
  EXPECT_EQ(
      codec.EncodePOSSettingsRequest("POSSettings", params),
      R"({"Token":"T","Request":{"POSSettings":{"Params":[{"POSClientID":3,"SQLOperator":"="}]}}})");
  EXPECT_EQ(codec.EncodePOSSettingsRequest("POSSettings", {}),
            R"({"Token":"T","Request":{"POSSettings":{"Params":[]}}})");

  TPOSSettingsRec inactive = FullSettings();
  // An empty field is left out of the item rather than written as null: with it cleared there is
  // no "POSClientActive" key.
  inactive.ClientActive.Clear();
  EXPECT_EQ(
      codec.ConvertPOSSettingsToJSON("POSSettings", inactive),
      R"({"Result":{"POSSettings":{"Items":[{"POSClientID":3,"POSClientKey":"POS-3","DataAreaID":1,)"
      R"("LogDataAreaID":1,"ClientName":"Kassi 3","PriceGroup":2,"PLUGroup":5}]}}})");
  // An empty description is still written, as "", unlike the empty settings field above.
  EXPECT_EQ(codec.GetPluGroupsAsJSON({{1, "Drekka", 1}, {2, "", 1}}),
            R"({"Result":{"Customers":{"Items":[{"ID":1,"Desctiption":"Drekka","DataAreaID":1},)"
            R"({"ID":2,"Desctiption":"","DataAreaID":1}]}}})");

  // The last element with the key wins.
  TPOSSettingsParams read;
  EXPECT_TRUE(
      EntriesOf(codec.DecodePOSSettingsParamsFromJSON(
                    "POSSettings",
                    R"({"Request":{"POSSettings":{"Params":[{"POSClientID":1,"SQLOperator":"="},)"
                    R"({"Other":2},{"POSClientID":4,"SQLOperator":">"}]}}})",
                    read))
          .empty());
  // Elements 1 and 4 both carry "POSClientID" and the one between has no such key, so 4 with ">"
  // is what remains.
  EXPECT_EQ(read.ClientID.Value(), 4);
  EXPECT_EQ(read.ClientID.Operator(), ">");
  TPOSSettingsParams roundTrip;
  codec.DecodePOSSettingsParamsFromJSON("POSSettings",
                                        codec.EncodePOSSettingsRequest("POSSettings", params),
                                        roundTrip);
  EXPECT_EQ(roundTrip.ClientID, params.ClientID);

  // Not built yet: nothing comes back.
  EXPECT_EQ(codec.GetPosIdAndKeyFromJSON(R"({"POSClientID":3})"), TPOSSettingsRec());
  EXPECT_EQ(codec.SaveReplyToJSON("a", "b", {{1, true}}), "");
  EXPECT_EQ(codec.ConvertJSONBonArrayToBonList("[]"), nullptr);
  EXPECT_EQ(codec.SaveJSONCashStatementToDb("{}"), nullptr);
}

// A good reply replaces the record's fields by those of its first item, except the client key,
// which keeps the caller's value. A reply with an error code or without items leaves the record as
// it was.
TEST(POSCodec, DecoderReadsTheFirstClientOnlyAndOnlyOnSuccess) {
  const TApiPOS codec(MakeToken("T"));
  TPOSSettingsRec settings;
  settings.Name = "held";
  settings.ClientKey = "POS-KEY";  // never read from a reply
  TResponse r = codec.JsonToPOSSettings(
      "POSSettings",
      R"({"Result":{"POSSettings":{"Items":[{"POSClientID":3,"POSClientActive":true,"DataAreaID":1,)"
      R"("PriceGroup":2,"PLUGroup":5,"LogDataAreaID":1,"POSClientKey":"other"},)"
      R"({"POSClientID":4,"ClientName":"Kassi 4"},{"POSClientID":5}]}}})",
      settings);
  EXPECT_EQ(EntriesOf(r), (std::vector<TEntry>{{200, "", ""}}));
  TPOSSettingsRec expected = FullSettings();
  expected.Name.Clear();  // the first client has no name: the one held before is gone
  expected.ClientKey = "POS-KEY";
  EXPECT_EQ(settings, expected);

  const std::string unavailable(TApiNorvaneRestConnector::kServiceUnavailableReply);
  struct Case {
    std::string Reply;
    std::vector<TEntry> Entries;
  };
  const Case kCases[] = {
      {unavailable, {{503, "Send teldupost", "Service Unavailable"}}},
      {R"({"Result":{"POSSettings":{"Items":[]}}})", {{400, "POSSettings", "Empty Array"}}},
      {R"({"Response":{"ResponseCode":900,"ResponseMessage":"TokenError"}})",
       {{900, "Send teldupost", "TokenError"}}},
  };
  for (const Case& c : kCases) {
    TPOSSettingsRec held = FullSettings();
    EXPECT_EQ(EntriesOf(codec.JsonToPOSSettings("POSSettings", c.Reply, held)), c.Entries)
        << c.Reply;
    // The record starts full for each reply, so equality here shows that no field was cleared
    // before the reply was judged.
    EXPECT_EQ(held, FullSettings()) << c.Reply;
  }

  // A wrong value: a 400 "Pos" entry; the fields before it are read.
  TPOSSettingsRec partial;
  r = codec.JsonToPOSSettings(
      "POSSettings",
      R"({"Result":{"POSSettings":{"Items":[{"POSClientID":3,"PriceGroup":"many"}]}}})",
      partial);
  // The error stands second, so a look at the first entry alone would miss it.
  ASSERT_EQ(EntriesOf(r).size(), 2u);
  EXPECT_EQ(EntriesOf(r)[1].Code, 400);
  EXPECT_EQ(EntriesOf(r)[1].Header, "Pos");
  EXPECT_EQ(partial.ID.Value(), 3);
}

// Only the first client is read: what follows it, an item that is no object or holds a wrong
// value, is never looked at. The objects up to the first item that is no object count against
// the rows' budget of the reply's size, and past it nothing is read.
TEST(POSCodec, DecoderReadsTheFirstClientWithinTheBudgetOfTheReply) {
  const TApiPOS codec(MakeToken("T"));
  // AFirst goes ahead of the ACount copies of AItem and may hold several items itself, as in the
  // last case.
  const auto reply = [](std::size_t ACount, const char* AItem, const char* AFirst = "") {
    return test_support::RepeatedItemsReply("POSSettings", ACount, AItem, AFirst);
  };
  // Both counts follow from the size of the record, so the cases stay at the edge of the budget
  // when a field is added to it.
  const std::size_t budget = test_support::RowsWithinAllowance(sizeof(TPOSSettingsRec));
  const std::size_t past = test_support::RowsPastAllowance(sizeof(TPOSSettingsRec));
  TPOSSettingsRec first;  // what {"POSClientID":4} leaves of FullSettings()
  first.ID = std::int16_t{4};
  first.ClientKey = "POS-3";
  TPOSSettingsRec blank;  // what {} leaves of it
  blank.ClientKey = "POS-3";
  struct Case {
    const char* Name;
    std::string Reply;
    std::size_t Entries;  // all 200 but the last, whose code is Code
    std::int32_t Code;
    TPOSSettingsRec Settings;
  };
  const Case kCases[] = {
      {"the first is no object", reply(1, R"({"POSClientID":4})", "7"), 2, 400, FullSettings()},
      {"a later one is no object", reply(1, "7", R"({"POSClientID":4})"), 1, 200, first},
      {"a later one is unreadable",
       reply(1, R"({"PriceGroup":"many"})", R"({"POSClientID":4})"),
       1,
       200,
       first},
      {"as many objects as the budget holds", reply(budget, "{}"), 1, 200, blank},
      {"more objects than the budget holds", reply(past, "{}"), 1, 400, FullSettings()},
      {"the objects after one that is none do not count",
       reply(past, "{}", R"({"POSClientID":4},0)"),
       1,
       200,
       first},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Name);
    // Seeded full so that the three outcomes differ: untouched (FullSettings), replaced by a
    // client that has an ID alone (first), or emptied but for the key (blank).
    TPOSSettingsRec held = FullSettings();
    const std::vector<TEntry> entries =
        EntriesOf(codec.JsonToPOSSettings("POSSettings", c.Reply, held));
    ASSERT_EQ(entries.size(), c.Entries);
    for (std::size_t i = 0; i + 1 < entries.size(); ++i) EXPECT_EQ(entries[i].Code, 200);
    EXPECT_EQ(entries.back().Code, c.Code);
    // Two entries mean that the reply was accepted and its first item refused, which gives the
    // "Pos" header. Going past the budget gives a single 400, whose header is not checked here.
    if (c.Code == 400 && c.Entries == 2) {
      EXPECT_EQ(entries.back().Header, "Pos");
    }
    EXPECT_EQ(held, c.Settings);
  }
}

class TPOSServerTest : public TStandInTest {
 protected:
  void SetUp() override {
    // The token and the connector used below come from the base class, so its set-up goes first.
    TStandInTest::SetUp();
    FToken = IssueToken("demo");
    FProcess = std::make_unique<TProcessNrvPOSSettings>(*FConnector, FToken);
  }

  TClientAccesToken FToken;
  std::unique_ptr<TProcessNrvPOSSettings> FProcess;
};

TEST_F(TPOSServerTest, LoadPOSSettingsSendsItsRequestAndDecodesWhateverComes) {
  FServer.SetFault(
      "POSSettings",
      TSimFault::Canned(
          R"({"Result":{"POSSettings":{"Items":[{"POSClientID":3,"ClientName":"Kassi 3"}]}}})"));
  TPOSSettingsRec settings;
  // No client chosen: "Params" is empty, and the reply is still decoded.
  EXPECT_EQ(EntriesOf(FProcess->LoadPOSSettings({}, settings)),
            (std::vector<TEntry>{{200, "", ""}}));
  EXPECT_EQ(settings.Name.Value(), "Kassi 3");
  ASSERT_EQ(FServer.Requests("POSSettings").size(), 1u);
  EXPECT_EQ(FServer.Requests("POSSettings")[0].Method, "GET");
  // The token is one issued at run time, so the expected body is put together around its value.
  EXPECT_EQ(FServer.Requests("POSSettings")[0].Body,
            "{\"Token\":\"" + FToken.GetValue() + R"(","Request":{"POSSettings":{"Params":[]}}})");

  // settings still holds the first reply. An HTTP 500 reaches the caller as the connector's 503
  // entry, and the name read before must survive it.
  FServer.SetFault("POSSettings", TSimFault::WithStatus(500));
  EXPECT_EQ(EntriesOf(FProcess->LoadPOSSettings({}, settings)),
            (std::vector<TEntry>{{503, "Send teldupost", "Service Unavailable"}}));
  EXPECT_EQ(settings.Name.Value(), "Kassi 3");
  // The failure is told by the entry alone; the process writes no log line of its own for it.
  EXPECT_TRUE(FLog->Texts({.Sender = "TProcessNrvPOSSettings"}).empty());
}

}  // namespace
}  // namespace tidora
