/*
 * Checks the finance codec from both ends and then one process class over a connection. The codec
 * tests are pure string work: parameters become an exact request body, reply text becomes list
 * entries plus a response record, and server-side records become exact reply JSON. The process
 * tests send the same requests through a connector to a simulated server whose answer is set
 * beforehand with SetFault. Throughout, a caller's list is only appended to, and the outcome is
 * read from two separate values, the ResponseID and the response code.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "backoffice/ApiNrvFinance.h"
#include "backoffice/ProcessNrvFinance.h"
#include "common/Currency.h"
#include "simulator/SimServer.h"
#include "tests/support/StandIn.h"
#include "tests/support/Token.h"

namespace tidora {
namespace {

using test_support::MakeToken;
using test_support::TStandInTest;

// Each argument is optional so that an expected entry can tell an absent JSON key (nullopt) from
// one that was sent with a value.
TDimension Dimension(std::optional<std::int32_t> AID,
                     std::optional<std::string> ADescription,
                     std::optional<std::int16_t> ADataArea) {
  return TDimension{AID, std::move(ADescription), ADataArea};
}

// ResponseID is a variant. When it holds something other than a 32-bit integer the result is -1,
// which matches neither the 200 nor the 400 expected below, so the comparison fails instead of
// throwing.
std::int32_t ReplyID(const TResponseRec& AResult) {
  const auto* id = std::get_if<std::int32_t>(&AResult.ResponseID);
  return id == nullptr ? -1 : *id;
}

// The expected strings fix key order and spacing too. A null ID still yields a filter entry,
// written as 0 with its operator, while parameters that were never set yield an empty Params
// array.
TEST(FinanceCodec, DimensionRequestCarriesTheIDAsANumber) {
  const TApiFinance codec(MakeToken("T"));
  TDimensionParams byID;
  byID.ID.SetValue(7, "=");
  TDimensionParams nullID;
  nullID.ID.SetIsNull(">");
  EXPECT_EQ(codec.EncodeDimensionRequest("Dimensions", byID),
            R"({"Token":"T","Request":{"Dimensions":{"Params":[{"ID":7,"SQLOperator":"="}]}}})");
  EXPECT_EQ(codec.EncodeDimensionRequest("Dimensions", nullID),
            R"({"Token":"T","Request":{"Dimensions":{"Params":[{"ID":0,"SQLOperator":">"}]}}})");
  EXPECT_EQ(codec.EncodeDimensionRequest("Dimensions", {}),
            R"({"Token":"T","Request":{"Dimensions":{"Params":[]}}})");
}

TEST(FinanceCodec, OnlyAReplyWithADimensionListIsASuccess) {
  const TApiFinance codec(MakeToken("T"));
  const TDimension kept = Dimension(1, "Gamla", 1);
  // ReplyID is the overall outcome, 200 or 400, while Code is the detail. With a Response block
  // the two can differ, as in 400 with 503; without one, a failed reply gives 400 for both.
  struct Case {
    const char* Name;
    const char* Reply;
    std::int32_t ReplyID;
    std::int32_t Code;
    const char* Message;  // nullptr: none
    std::vector<TDimension> Added;
  };
  // In the first case the second item spells its keys "Id" and "Description", which do not match,
  // so only DATAAREAID is read and the entry becomes (nullopt, nullopt, 2). It is still appended.
  const Case kCases[] = {
      {"two dimensions, appended; keys matched exactly",
       R"({"Result":{"Dimensions":{"Items":[{"ID":10,"DESCRIPTION":"Deild","DATAAREAID":1},)"
       R"({"Id":11,"Description":"x","DATAAREAID":2}]}}})",
       200,
       200,
       nullptr,
       {Dimension(10, "Deild", 1), Dimension(std::nullopt, std::nullopt, 2)}},
      {"an empty list", R"({"Result":{"Dimensions":{"Items":[]}}})", 200, 200, nullptr, {}},
      // A dead server, a refused token and a reply without the list are failures, not an empty
      // success: the caller sees the reply's own code.
      {"the connector's 503",
       R"({"Response":{"ResponseCode":503,"ResponseMessage":"Service Unavailable"}})",
       400,
       503,
       "Service Unavailable",
       {}},
      {"a refused token",
       R"({"Response":{"ResponseCode":900,"ResponseMessage":"Token expired"}})",
       400,
       900,
       "Token expired",
       {}},
      {"a Result without dimensions",
       R"({"Result":{"VatCodes":{"Items":[]}}})",
       400,
       400,
       "Teldupostkøin er tóm.",
       {}},
      {"not JSON", "<html>", 400, 400, "Empty Array", {}},
  };
  for (const Case& c : kCases) {
    // The list starts with one entry so that each case also shows that earlier contents survive:
    // successes add after it, failures leave it alone.
    TDimensionList list{kept};
    TResponseRec r = codec.ConvertDimensionsAsJsonToDimensionList("Dimensions", c.Reply, list);
    EXPECT_EQ(ReplyID(r), c.ReplyID) << c.Name;
    EXPECT_EQ(r.GetResponseCode(), c.Code) << c.Name;
    // The null check comes first because a std::string must not be built from a null pointer. It
    // also keeps "no message" distinct from an empty message.
    const std::optional<std::string> message =
        c.Message == nullptr ? std::nullopt : std::optional<std::string>(c.Message);
    EXPECT_EQ(r.GetResponseMessage(), message) << c.Name;
    std::vector<TDimension> expected{kept};
    expected.insert(expected.end(), c.Added.begin(), c.Added.end());
    EXPECT_EQ(list, expected) << c.Name;
  }
}

// Bad values inside a well-formed list throw, unlike the unreadable text above, which comes back
// as a 400 record.
TEST(FinanceCodec, AValueOfTheWrongTypeRaises) {
  const TApiFinance codec(MakeToken("T"));
  TDimensionList list;
  EXPECT_THROW(codec.ConvertDimensionsAsJsonToDimensionList(
                   "Dimensions",
                   R"({"Result":{"Dimensions":{"Items":[{"ID":1},{"ID":"x"}]}}})",
                   list),
               EJsonError);
  // Items are appended as they are read, so the entry with ID 1 stays in the list although the
  // next item threw. A caller that catches the error may hold a partial result.
  EXPECT_EQ(list, (TDimensionList{Dimension(1, std::nullopt, std::nullopt)}));
  EXPECT_THROW(
      codec.ConvertDimensionsAsJsonToDimensionList("Dimensions",
                                                   R"({"Result":{"Dimensions":{"Items":[3]}}})",
                                                   list),
      EJsonError);
  // 40000 is a valid JSON number but exceeds 32767, the largest value of the 16-bit data area, so
  // it raises rather than wrapping.
  EXPECT_THROW(codec.ConvertDimensionsAsJsonToDimensionList(
                   "Dimensions",
                   R"({"Result":{"Dimensions":{"Items":[{"DATAAREAID":40000}]}}})",
                   list),
               EJsonError);
}

// Empty optional fields are left out of the JSON, as with {"ID":11}, whereas a default TVatCodeRec
// writes its keys with empty, zero or false values.
TEST(FinanceServerHalf, RepliesAreExact) {
  const TApiFinance server;
  EXPECT_EQ(
      server.ConvertDimensionToJSON(
          {Dimension(10, "Deild", 1), Dimension(11, std::nullopt, std::nullopt)}),
      R"({"Result":{"Dimensions":{"Items":[{"ID":10,"DESCRIPTION":"Deild","DATAAREAID":1},{"ID":11}]}}})");

  // The currency is held as an integer scaled by 10,000: 250000 is written as 25, with no trailing
  // decimals.
  TVatCodeRec full{"MVG25", "Meirvirðisgjald", "7210", TCurrency::FromScaled(250000), true, 1};
  EXPECT_EQ(
      server.ConvertVatCodesToJSON({full, TVatCodeRec{}}),
      R"({"Result":{"VatCodes":{"Items":[{"VATID":"MVG25","Desctiption":"Meirvirðisgjald",)"
      R"("Account":"7210","Rate":25,"Default":true,"DataAreaID":1},)"
      R"({"VATID":"","Desctiption":"","Account":"","Rate":0,"Default":false,"DataAreaID":0}]}}})");

  TSystemAccounts accounts;
  EXPECT_EQ(server.ConvertSysAccountsToJSON("SysAccounts", accounts),
            R"({"Result":{"SysAccounts":{"Items":[]}}})");
  // VAT is added before Bank, yet Bank is expected first, so the output does not follow insertion
  // order.
  accounts.Add(TSysAccountInfo{"VAT", "7210", "MVG"});
  accounts.Add(TSysAccountInfo{"Bank", "5800", std::nullopt});
  EXPECT_EQ(server.ConvertSysAccountsToJSON("SysAccounts", accounts),
            R"({"Result":{"SysAccounts":{"Items":[{"SysName":"Bank","AccountNo":"5800"},)"
            R"({"SysName":"VAT","AccountNo":"7210","AccountName":"MVG"}]}}})");
}

// ---- Process against the stand-in ------------------------------------------------------------

class TDimensionsProcessTest : public TStandInTest {
 protected:
  // The base SetUp has to run first, because the next line dereferences FConnector. The token
  // given here is the one expected in the request body later.
  void SetUp() override {
    TStandInTest::SetUp();
    FProcess = std::make_unique<TProcessNrvDimensions>(*FConnector, MakeToken("tok"));
  }
  std::unique_ptr<TProcessNrvDimensions> FProcess;
};

TEST_F(TDimensionsProcessTest, GetDimensionsSendsItsRequestAndAppendsEachReply) {
  // The canned reply stays in force until the next SetFault, so both calls below receive the same
  // item.
  FServer.SetFault("Dimensions",
                   TSimFault::Canned(
                       R"({"Result":{"Dimensions":{"Items":[{"ID":10,"DESCRIPTION":"Deild"}]}}})"));
  TDimensionParams params;
  params.ID.SetValue(10, "=");
  TDimensionList list;
  EXPECT_EQ(ReplyID(FProcess->GetDimensions(params, list)), 200);
  EXPECT_EQ(ReplyID(FProcess->GetDimensions(params, list)), 200);
  // The same dimension appears twice: nothing is cleared or deduplicated between calls, so a
  // caller wanting a fresh result must pass an empty list.
  EXPECT_EQ(
      list,
      (TDimensionList{Dimension(10, "Deild", std::nullopt), Dimension(10, "Deild", std::nullopt)}));
  const auto requests = FServer.Requests();
  // ASSERT rather than EXPECT, since indexing requests[0] would be undefined if nothing had been
  // recorded.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].Method, "GET");
  EXPECT_EQ(requests[0].Path, "Dimensions");
  EXPECT_EQ(requests[0].Body,
            R"({"Token":"tok","Request":{"Dimensions":{"Params":[{"ID":10,"SQLOperator":"="}]}}})");

  // A dropped connection surfaces as an ordinary record, 400 with code 503, not as an exception,
  // and the two entries already in the list remain.
  FServer.SetFault("Dimensions", TSimFault::Drop());
  TResponseRec dead = FProcess->GetDimensions(params, list);
  EXPECT_EQ(ReplyID(dead), 400);
  EXPECT_EQ(dead.GetResponseCode(), 503);
  EXPECT_EQ(list.size(), 2u);

  // A reply it cannot read gives 400 and its reason; a 900 without a message still 900, on
  // which the facade repeats the call.
  FServer.SetFault("Dimensions",
                   TSimFault::Canned(R"({"Result":{"Dimensions":{"Items":[{"ID":1.5}]}}})"));
  TResponseRec wrong = FProcess->GetDimensions(params, list);
  EXPECT_EQ(wrong.GetResponseCode(), 400);
  EXPECT_NE(wrong.GetResponseMessage().value_or(""), "");
  FServer.SetFault("Dimensions", TSimFault::Canned(R"({"Response":{"ResponseCode":900}})"));
  EXPECT_EQ(FProcess->GetDimensions(params, list).GetResponseCode(), 900);
}

}  // namespace
}  // namespace tidora
