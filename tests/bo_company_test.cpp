/*
 * Tests how company data and app modules are requested, decoded and fetched. The codec tests
 * compare request and reply texts exactly and then feed the decoders good, empty, failing,
 * malformed and oversized replies, checking both the status entries and what is left in the
 * caller's record or list. The server tests run TProcessNrvCompany against the simulated server
 * with a token that carries a user, and check the bodies sent and the results. kCompanyJson and
 * FullCompany describe the same company as text and as a record, so a change to one needs the same
 * change in the other.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/ApiNrvCompany.h"
#include "backoffice/ProcessNrvCompany.h"
#include "common/Json.h"
#include "entity/Company.h"
#include "server/ProcessLog.h"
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

// One bare item without the reply around it; the tests put it between the brackets of an "Items"
// array.
constexpr const char* kCompanyJson =
    R"({"CompanyID":1,"RegNo":"123456","Name":"Tidora Sp/f","Address":"Gøtugøta 3","POBox":"Postboks 12",)"
    R"("City":"Tórshavn","PhoneNo":"311111","Email":"info@example.fo","DefaultPaymentTerm":"14 dagar",)"
    R"("DefaultPaymentTermDays":14})";

// DefaultBankRegNo and DefaultPriceGroup stay unset, because kCompanyJson has no key for them.
// Tests that need them set them on their own copy.
TCompanyRec FullCompany() {
  TCompanyRec c;
  c.CompanyID = std::int16_t{1};
  c.RegNo = "123456";
  c.Name = "Tidora Sp/f";
  c.Address = "Gøtugøta 3";
  c.POBox = "Postboks 12";
  c.City = "Tórshavn";
  c.PhoneNo = "311111";
  c.Email = "info@example.fo";
  c.DefaultPaymentTerm = "14 dagar";
  c.DefaultPaymentTermDays = std::int16_t{14};
  return c;
}

TEST(CompanyCodec, RequestBodiesAndServerHalfAreExact) {
  const TApiNrvCompany codec(MakeToken("T"));
  TCompanyParams params;
  // Set in the reverse of the expected order: the text has the company first, then the user, then
  // the key.
  params.ClientKey.SetValue(std::string("TIDORA-DEMO"), "=");
  params.UserID.SetValue(std::string(""), "=");  // an empty user ID still goes
  params.CompanyID.SetValue(1, ">=");
  EXPECT_EQ(codec.EncodeCompanyRequest(params, "Company"),
            R"({"Token":"T","Request":{"Company":{"Params":[{"CompanyID":1,"SQLOperator":">="},)"
            R"({"UserID":"","SQLOperator":"="},{"ClientKey":"TIDORA-DEMO","SQLOperator":"="}]}}})");
  TAppModuleParams modules;
  modules.UserID.SetValue(std::string("demo"), "=");
  EXPECT_EQ(
      codec.EncodeAppModulesRequest(modules),
      R"({"Token":"T","Request":{"AppModules":{"Params":[{"UserID":"demo","SQLOperator":"="}]}}})");

  // The same codec plays the server here and reads back the body it has just written, so writer
  // and reader must agree on keys, values and operators.
  const TCompanyParams read =
      codec.GetCompanyRequestParamsFromJSON(codec.EncodeCompanyRequest(params, "Company"));
  EXPECT_EQ(read.CompanyID, params.CompanyID);
  EXPECT_EQ(read.UserID, params.UserID);
  EXPECT_EQ(read.ClientKey, params.ClientKey);
  // 40000 is above 32767, the largest 16-bit value, and is refused instead of being wrapped to
  // -25536.
  EXPECT_THROW(codec.GetCompanyRequestParamsFromJSON(
                   R"({"Request":{"Company":{"Params":[{"CompanyID":40000,"SQLOperator":"="}]}}})"),
               EJsonError);
  // A request without "Params" is no error; its conditions are just inactive.
  EXPECT_FALSE(
      codec.GetCompanyRequestParamsFromJSON(R"({"Request":{"Company":{}}})").UserID.Active());

  params.Clear();
  EXPECT_FALSE(params.CompanyID.Active());
  EXPECT_TRUE(params.UserID.Active());  // Clear leaves the user and the key

  TCompanyRec company = FullCompany();
  company.DefaultBankRegNo = "6460";  // travels in no message
  // An empty field is left out of the JSON altogether, so the expected text goes from "Address"
  // straight to "City".
  company.POBox.Clear();
  EXPECT_EQ(
      codec.ConvertCompanyToJSON(company),
      R"({"Result":{"Company":{"Items":[{"CompanyID":1,"RegNo":"123456","Name":"Tidora Sp/f",)"
      R"("Address":"Gøtugøta 3","City":"Tórshavn","PhoneNo":"311111","Email":"info@example.fo",)"
      R"("DefaultPaymentTerm":"14 dagar","DefaultPaymentTermDays":14}]}}})");
  // "Tid" is stored first but "Fakt" is written first: the list goes out in the order of its keys.
  // The missing code of "Fakt" gives no "Code" key.
  TAppModuleList list;
  list["Tid"] = {"Tid", "T1", std::int16_t{1}};
  list["Fakt"] = {"Fakt", std::nullopt, std::int16_t{1}};
  EXPECT_EQ(codec.ConvertAppModulesToJSON(list),
            R"({"Result":{"AppModules":{"Items":[{"AppModule":"Fakt","DataAreaID":1},)"
            R"({"AppModule":"Tid","Code":"T1","DataAreaID":1}]}}})");
}

// Each item starts with the message fields emptied, so the registration number of the first item
// is gone once the second, which has only a name, has been read. A field that no message carries
// keeps the caller's value, here the price group 3.
TEST(CompanyCodec, CompanyDecoderTakesTheLastItemWholeOnlyOnSuccess) {
  const TApiNrvCompany codec(MakeToken("T"));
  TCompanyRec company;
  company.DefaultPriceGroup = 3;  // never touched
  TResponse r = codec.ConvertJSONToCompanyInfo(
      "Company",
      std::string(R"({"Result":{"Company":{"Items":[)") + kCompanyJson + R"(,{"Name":"Annað"}]}}})",
      company);
  EXPECT_EQ(EntriesOf(r), (std::vector<TEntry>{{200, "", ""}}));
  TCompanyRec expected;
  expected.Name = "Annað";  // the second item, and nothing of the first
  expected.DefaultPriceGroup = 3;
  EXPECT_EQ(company, expected);

  const std::string unavailable(TApiNorvaneRestConnector::kServiceUnavailableReply);
  struct Case {
    std::string Reply;
    std::vector<TEntry> Entries;
  };
  // None of these replies has a row, so the record must come back unchanged. The empty array is
  // reported under the name passed in, the two status replies under a fixed header.
  const Case kCases[] = {
      {unavailable, {{503, "Send teldupost", "Service Unavailable"}}},
      {R"({"Result":{"Company":{"Items":[]}}})", {{400, "Company", "Empty Array"}}},
      {R"({"Response":{"ResponseCode":900,"ResponseMessage":"TokenError"}})",
       {{900, "Send teldupost", "TokenError"}}},
  };
  for (const Case& c : kCases) {
    // The record starts full, so a decoder that cleared it before finding a row would be caught.
    TCompanyRec held = FullCompany();
    EXPECT_EQ(EntriesOf(codec.ConvertJSONToCompanyInfo("Company", c.Reply, held)), c.Entries)
        << c.Reply;
    EXPECT_EQ(held, FullCompany()) << c.Reply;
  }

  // A wrong value: a 400 entry, the fields before it read.
  TCompanyRec partial;
  r = codec.ConvertJSONToCompanyInfo(
      "Company",
      R"({"Result":{"Company":{"Items":[{"CompanyID":2,"DefaultPaymentTermDays":40000}]}}})",
      partial);
  // The 200 is entered before the rows are read and stays when a row fails, so the first entry
  // alone doesn't tell whether the decoding succeeded; the 400 comes second.
  ASSERT_EQ(EntriesOf(r).size(), 2u);
  EXPECT_EQ(EntriesOf(r)[1].Code, 400);
  EXPECT_EQ(EntriesOf(r)[1].Header, "Nrv innritan: ");
  EXPECT_EQ(partial.CompanyID.Value(), 2);
}

// Every item is read over the same record, up to the first that is no object or holds a wrong
// value: what the items before it read stays. The objects up to the first item that is no object
// count against the rows' budget of the reply's size, and past it nothing is read.
TEST(CompanyCodec, CompanyDecoderReadsEachItemOverTheOneBeforeWithinTheBudget) {
  const TApiNrvCompany codec(MakeToken("T"));
  // AFirst holds items that go ahead of the ACount copies of AItem, so a case can put a bad item
  // in front of a long run.
  const auto reply = [](std::size_t ACount, const char* AItem, const char* AFirst = "") {
    return test_support::RepeatedItemsReply("Company", ACount, AItem, AFirst);
  };
  // Both counts follow from the size of the record, so they move with it when TCompanyRec gains or
  // loses a field.
  const std::size_t budget = test_support::RowsWithinAllowance(sizeof(TCompanyRec));
  const std::size_t past = test_support::RowsPastAllowance(sizeof(TCompanyRec));
  // Builds an expected record. It starts from the price group 3 because every case decodes into a
  // record holding that value, and decoding an item empties the other fields but not this one.
  const auto with = [](auto ASet) {
    TCompanyRec c;
    c.DefaultPriceGroup = 3;
    ASet(c);
    return c;
  };
  const TCompanyRec named = with([](TCompanyRec& c) { c.Name = "A"; });
  TCompanyRec held = FullCompany();
  held.DefaultPriceGroup = 3;
  // An empty Message is not compared, and neither is an empty Header unless the code is 200.
  struct Case {
    const char* Name;
    std::string Reply;
    std::vector<TEntry> Entries;  // the message of a 400 entry left out
    TCompanyRec Company;
  };
  // The budget is checked before the first item is read: one reply too large gives a single 400,
  // no 200, and the record as it was. In the last case only {"Name":"A"} counts, as the 0 after it
  // ends the list, so the long run behind it costs nothing. In the second case the failing item
  // has already emptied the name and city read before it, and its CompanyID 2 stays.
  const Case kCases[] = {
      {"an item that is no object",
       reply(1, R"({"Name":"B"})", R"({"Name":"A"},7)"),
       {{200, "", ""},
        {400, "Nrv innritan: ", R"(an item of "Company" is not an object (found number))"}},
       named},
      {"a wrong value in the second item",
       reply(1, R"({"CompanyID":2,"DefaultPaymentTermDays":40000})", R"({"Name":"A","City":"X"})"),
       {{200, "", ""}, {400, "Nrv innritan: ", ""}},
       with([](TCompanyRec& c) { c.CompanyID = std::int16_t{2}; })},
      {"as many objects as the budget holds",
       reply(budget, "{}"),
       {{200, "", ""}},
       with([](TCompanyRec&) {})},
      {"more objects than the budget holds", reply(past, "{}"), {{400, "", ""}}, held},
      {"the objects after one that is none do not count",
       reply(past, "{}", R"({"Name":"A"},0)"),
       {{200, "", ""},
        {400, "Nrv innritan: ", R"(an item of "Company" is not an object (found number))"}},
       named},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Name);
    TCompanyRec company = held;
    std::vector<TEntry> entries =
        EntriesOf(codec.ConvertJSONToCompanyInfo("Company", c.Reply, company));
    // The sizes must match before the loop, which uses one index for both lists.
    ASSERT_EQ(entries.size(), c.Entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(entries[i].Code, c.Entries[i].Code);
      // For a 200 the header is compared even when empty, because there an empty header is the
      // expected value and not a gap in the table.
      if (c.Entries[i].Code == 200 || !c.Entries[i].Header.empty()) {
        EXPECT_EQ(entries[i].Header, c.Entries[i].Header);
      }
      if (!c.Entries[i].Message.empty()) {
        EXPECT_EQ(entries[i].Message, c.Entries[i].Message);
      }
    }
    EXPECT_EQ(company, c.Company);
  }
}

// The list is replaced, not added to: "Old" is gone after the first reply, and "Fakt" and "Tid"
// are gone after the second. "Y" follows the nameless item and is not read.
TEST(CompanyCodec, ModuleDecoderReadsEveryItemIntoAFreshRecord) {
  const TApiNrvCompany codec(MakeToken("T"));
  TAppModuleList list;
  list["Old"] = {"Old", "O", std::int16_t{1}};
  TResponse r = codec.ConvertJSONToAppModules(
      R"({"Result":{"AppModules":{"Items":[{"AppModule":"Tid","Code":"T1","DataAreaID":1},)"
      R"({"AppModule":"Fakt","DataAreaID":1},{"AppModule":"Tid","Code":"T2"}]}}})",
      list);
  EXPECT_EQ(EntriesOf(r), (std::vector<TEntry>{{200, "", ""}}));
  // "Fakt" has no code of its own and takes none from "Tid"; the later "Tid" replaces the first.
  EXPECT_EQ(list,
            (TAppModuleList{{"Fakt", {"Fakt", std::nullopt, std::int16_t{1}}},
                            {"Tid", {"Tid", "T2", std::nullopt}}}));

  // Without a name there is nowhere to store an item: a 400 entry, the modules before it stay.
  r = codec.ConvertJSONToAppModules(
      R"({"Result":{"AppModules":{"Items":[{"AppModule":"Lon","Code":"L"},{"Code":"X"},{"AppModule":"Y"}]}}})",
      list);
  ASSERT_EQ(EntriesOf(r).size(), 2u);
  EXPECT_EQ(EntriesOf(r)[1], (TEntry{400, "Nrv innritan: ", "an app module without a name"}));
  EXPECT_EQ(list, (TAppModuleList{{"Lon", {"Lon", "L", std::nullopt}}}));

  // A reply without modules leaves the dictionary as it was.
  for (const char* reply : {R"({"Result":{"AppModules":{"Items":[]}}})", "not json"}) {
    // An empty "Items" array counts as a reply without modules here, so "Old" survives it as it
    // survives a text that is no JSON.
    TAppModuleList held{{"Old", {"Old", "O", std::int16_t{1}}}};
    codec.ConvertJSONToAppModules(reply, held);
    EXPECT_EQ(held.size(), 1u) << reply;
  }
}

// ---- Against the stand-in ----------------------------------------------------------------------

class TCompanyServerTest : public TStandInTest {
 protected:
  // The user ID and client key are put on the token before the process gets it, since they are
  // what its requests ask for.
  void SetUp() override {
    TStandInTest::SetUp();
    FToken = IssueToken("demo");
    TUserRec user;
    user.UserID = "demo";
    user.ClientKey = "TIDORA-DEMO";
    user.Password = "demo";
    FToken.SetUser(user);
    FProcess = std::make_unique<TProcessNrvCompany>(*FConnector, FToken);
  }
  // The body both operations must send, except for the name of the end point. The token value is
  // read from FToken because it is issued in SetUp, and the user's password has no place in the
  // text.
  std::string Expected(const char* AEndPoint) const {
    return "{\"Token\":\"" + FToken.GetValue() + R"(","Request":{")" + AEndPoint +
           R"(":{"Params":[{"UserID":"demo","SQLOperator":"="},{"ClientKey":"TIDORA-DEMO","SQLOperator":"="}]}}})";
  }
  std::vector<std::string> Errors() const {
    return FLog->Texts({.Sender = "TProcessNrvCompany", .Type = TLogMsgType::MsgError});
  }

  // Declared before FProcess, so it is destroyed after it and lives as long as the process built
  // from it.
  TClientAccesToken FToken;
  std::unique_ptr<TProcessNrvCompany> FProcess;
};

TEST_F(TCompanyServerTest, OperationsAskForTheTokensUserAndReadTheReply) {
  FServer.SetFault(
      "Company",
      TSimFault::Canned(std::string(R"({"Result":{"Company":{"Items":[)") + kCompanyJson + "]}}}"));
  EXPECT_EQ(FProcess->GetCompanyInfo(), FullCompany());
  // Exactly one request shows that the fetch was neither repeated nor split.
  ASSERT_EQ(FServer.Requests("Company").size(), 1u);
  EXPECT_EQ(FServer.Requests("Company")[0].Method, "GET");
  EXPECT_EQ(FServer.Requests("Company")[0].Body, Expected("Company"));

  FServer.SetFault("AppModules",
                   TSimFault::Canned(
                       R"({"Result":{"AppModules":{"Items":[{"AppModule":"Tid","Code":"T1"}]}}})"));
  TAppModuleList modules;
  EXPECT_TRUE(FProcess->GetAppModules(modules));
  EXPECT_EQ(modules, (TAppModuleList{{"Tid", {"Tid", "T1", std::nullopt}}}));
  EXPECT_EQ(FServer.Requests("AppModules")[0].Body, Expected("AppModules"));

  // A failure of the server or a reply without rows: no company, no modules, nothing logged,
  // the dictionary kept.
  for (const TSimFault& fault : {TSimFault::WithStatus(500),
                                 TSimFault::Canned(R"({"Result":{"Company":{"Items":[]}}})"),
                                 TSimFault::Drop()}) {
    // Both paths get the same fault. The canned reply names only "Company", so the module fetch
    // sees a reply that lacks its list, while the company fetch sees its list empty.
    FServer.SetFault("Company", fault);
    FServer.SetFault("AppModules", fault);
    EXPECT_EQ(FProcess->GetCompanyInfo(), std::nullopt);
    EXPECT_FALSE(FProcess->GetAppModules(modules));
    // The one module is "Tid" from the successful fetch above.
    EXPECT_EQ(modules.size(), 1u);
  }
  // Covers the whole test, the successful calls as well as the three failures.
  EXPECT_TRUE(Errors().empty());
}

}  // namespace
}  // namespace tidora
