// The facade's back-office operations against the stand-in's own back-office endpoints and the
// demo data: what each fetch brings, what a write leaves on the server, and the faults of a
// failing server seen through the facade.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backoffice/ApiNrvCustomers.h"
#include "backoffice/ApiNrvInventory.h"
#include "backoffice/ApiNrvMail.h"
#include "backoffice/ApiNrvSalary.h"
#include "common/Messages.h"
#include "entity/Company.h"
#include "entity/POS.h"
#include "facade/ProcessNrvMain.h"
#include "simulator/Endpoints.h"
#include "simulator/SimServer.h"
#include "tests/support/FacadeFixture.h"

namespace tidora {
namespace {

using test_support::TPaths;

class TBackOfficeStandInTest : public test_support::TFacadeFixture {
 protected:
  // TStandInTest::SetUp is called by name, so a SetUp in TFacadeFixture would not run; the steps
  // are laid out here instead. Order matters: the endpoints are registered and the data loaded
  // before LogOn, which needs the logon endpoint to answer.
  void SetUp() override {
    TStandInTest::SetUp();
    RegisterLogonEndpoints(FServer);
    RegisterShiftEndpoints(FServer);  // the "Commands" endpoint
    RegisterBackOfficeEndpoints(FServer);
    // A fatal failure inside a helper ends just that helper. The wrapper makes it end SetUp too,
    // so no facade is built and logged on over half-loaded data.
    ASSERT_NO_FATAL_FAILURE(LoadDemoData());
    MakeFacade();
    LogOn();
  }

  // The text must be a valid amount, since the result is unwrapped without a check.
  TCurrency Money(const char* AText) { return TCurrency::FromString(AText).value(); }

  // The stand-in's code and text ("Description") of its answer to ABody at AEndpoint.
  std::pair<int, std::string> Send(TRESTRequestMethod AMethod,
                                   const std::string& AEndpoint,
                                   const std::string& ABody) {
    // The body goes out as given: nothing here adds a token, so callers put one into ABody
    // themselves.
    const std::string reply = FConnector->SendDataToNorvane(AMethod, AEndpoint, ABody);
    const std::optional<TJSONValue> parsed = ParseJson(reply);
    // A reply that is not JSON, or has no "Response", comes back as code -1 with the whole raw
    // reply in place of the description, so a failed expectation prints what really arrived. A
    // "Response" without a code also gives -1.
    if (!parsed || !parsed->contains("Response")) return {-1, reply};
    const TJSONValue& response = parsed->at("Response");
    return {response.value("ResponseCode", -1), response.value("Description", "")};
  }
  // Read from the facade at each call, not kept, so a body built after a new logon carries the
  // token of that logon.
  std::string Token() { return FFacade->GetAccesToken().GetValue(); }
  std::string StoredData() {
    // Dumps the server's whole data tree into one string, so comparing two dumps also catches a
    // change under some other endpoint than the one addressed.
    return FServer.WithData([](TJSONValue& AData) { return DumpJson(AData); });
  }
};

// Each fetch reads the demo data whole: the count it brings and one value that only the
// server's rows hold.
TEST_F(TBackOfficeStandInTest, FetchesBringTheDemoData) {
  // Fetch boils its result down to one string, which lets calls with quite different result types
  // share a table and a single comparison.
  struct TCase {
    const char* Name;
    std::function<std::string(INrvProcessMain&)> Fetch;  // a value of what came
    const char* Expected;
  };
  const TCase cases[] = {
      {"GetCustomers",
       [](INrvProcessMain& F) {
         TCustomerList list;
         const TResponse r = F.GetCustomers(TCustomerParams(), list);
         // Three customers, the second one's first name and the ResponseID of the answer make "3
         // Jógvan 103". std::get throws if ResponseID holds something other than a 32-bit integer,
         // and the loop below turns that into a mismatch.
         return std::to_string(list.CustomerList().size()) + " " +
                list.CustomerList()[1].FirstName().value() + " " +
                std::to_string(std::get<std::int32_t>(r.ResponseID));
       },
       "3 Jógvan 103"},
      {"GetPaymentTerms",
       [](INrvProcessMain& F) {
         TPaymentTermList terms;
         TResponseRec r = F.GetPaymentTerms(TPaymTermParam(), terms);
         return std::to_string(r.GetResponseCode().value()) + " " + terms[1].Description.value();
       },
       "200 14 dagar"},
      {"GetEcoLayouts",
       [](INrvProcessMain& F) {
         TEcoLayoutList layouts;
         F.GetEcoLayouts(TEcoLayoutParam(), layouts);
         return std::to_string(layouts.size()) + " " + layouts[0].Reportname.value();
       },
       "2 Faktura"},
      {"GetItems",
       [](INrvProcessMain& F) {
         TItemList items;
         F.GetItems(TItemParams(), items);
         // ItemList is looked up by key, not by position: it holds 2 entries, yet 202 is found.
         // at() throws for a missing key, where operator[] on a map would quietly add an empty
         // item.
         return std::to_string(items.ItemList().size()) + " " +
                items.ItemList().at(202).SalesPrice.value().ToString();
       },
       "2 17.5"},
      {"GetItemUnits",
       [](INrvProcessMain& F) {
         TItemUnitList units;
         F.GetItemUnits(TItemUnitParams(), units);
         return std::to_string(units.size()) + " " + units[1].UnitDescription.value();
       },
       "2 Tímar"},
      {"GetCompanyInfo",
       [](INrvProcessMain& F) { return F.GetCompanyInfo().value().Name.Value(); },
       "Tidora Demo Sp/f"},
      {"GetAppModules",
       [](INrvProcessMain& F) {
         TAppModuleList modules;
         // The returned flag goes into the string as well, so a list that is filled while the call
         // reports false still fails the case.
         const bool came = F.GetAppModules(modules);
         return std::string(came ? "came " : "none ") + modules.at("Tid").Code.value();
       },
       "came T1"},
      {"GetDimensions",
       [](INrvProcessMain& F) {
         TDimensionList dimensions;
         TResponseRec r = F.GetDimensions(TDimensionParams(), dimensions);
         return std::to_string(r.GetResponseCode().value()) + " " +
                std::to_string(dimensions.size());
       },
       "200 2"},
      {"LoadPOSSettings",
       [](INrvProcessMain& F) {
         TPOSSettingsRec settings;
         F.LoadPOSSettings(TPOSSettingsParams(), settings);
         return settings.Name.Value();
       },
       "Kassi 1"},
      {"GetMailTemplates",
       [](INrvProcessMain& F) {
         TMailTemplateList templates;
         F.GetMailTemplates(TMailTemplateParams(), templates);
         return std::to_string(templates.size()) + " " + templates[0].Description.Value();
       },
       "2 Tímaseðil"},
      {"GetWorkStatusMails",
       [](INrvProcessMain& F) {
         TWorkStatusMailList mails;
         F.GetWorkStatusMails(TWorkStatusMailParams(), mails);
         return std::to_string(mails.size()) + " " + mails[0].Subject.Value();
       },
       "1 Arbeiði liðugt"},
      {"GetMailJobList",
       [](INrvProcessMain& F) {
         TEmailJobList jobs;
         F.GetMailJobList(TEmailJobParams(), jobs);
         return std::to_string(jobs.size()) + " " + jobs[0]->GetSenderAddress()->Value();
       },
       "1 info@dmo.fo"},
      {"GetSalaryLists",
       [](INrvProcessMain& F) {
         TSalaryLists lists;
         TResponse reply;
         F.GetSalaryLists(TSalaryListParams(), lists, reply);
         return std::to_string(lists.size()) + " " + lists[0].Header().CreatedBy.Value();
       },
       "1 demo"},
      {"GetSalaryBalanceList",
       [](INrvProcessMain& F) {
         // Here the list is the return value, wrapped; value() throws when none came, which shows
         // up as a mismatch and not as an empty list of size 0.
         return std::to_string(F.GetSalaryBalanceList("demo", TDate(46000)).value().size());
       },
       "2"},
      {"GetCurrentSalaryBalance",
       [](INrvProcessMain& F) {
         TCurrentSalaryBalanceRec balance;
         F.GetCurrentSalaryBalance(TSalaryBalanceParams(), balance);
         return balance.HoursBalance.Value().ToString();
       },
       "12.5"},
      {"GetHolidaySalaryPerYearTable",
       [](INrvProcessMain& F) {
         THolidayInfoList holidays;
         TResponseRec r = F.GetHolidaySalaryPerYearTable(2026, holidays);
         return std::to_string(r.GetResponseCode().value()) + " " + std::to_string(holidays.size());
       },
       "200 2"},
      {"GetWorkingAgreement",
       [](INrvProcessMain& F) {
         TWorkAgreemRec agreement;
         F.GetWorkingAgreement("", 3, agreement);
         return agreement.Description.value();
       },
       "Fulltíð"},
      {"GetSalaryAgreement",
       [](INrvProcessMain& F) {
         TSalaryAgreementRec agreement;
         F.GetSalaryAgreement(3, agreement);
         return agreement.Description.value();
       },
       "Handverkarar"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The log is emptied for each case, so an error logged by one fetch is not held against the
    // next.
    FLog->Clear();
    std::string got;
    try {
      got = c.Fetch(*FFacade);
    } catch (const std::exception& e) {
      // The exception text becomes the result: it differs from Expected, the failure names the
      // cause, and the remaining cases still run.
      got = e.what();  // what the fetch did not bring
    }
    EXPECT_EQ(got, c.Expected);
    // The right value is not enough; a fetch that logged an error on the way fails too.
    EXPECT_TRUE(FLog->Lines({.Type = TLogMsgType::MsgError}).empty());
  }
}

// The invoice comes with the server's totals, its lines not counted again, and a save and a
// fetch of it give back the same invoice however often they run.
TEST_F(TBackOfficeStandInTest, InvoiceKeepsItsTotalsThroughFetchSaveFetch) {
  TCustInvoiceParams params;
  params.InvoiceID.SetValue(5001, "=");
  // Each round fetches what the round before saved. Had a save or a fetch added the lines to the
  // totals again, the first round could still pass, and the second or third would show 95 or more
  // in place of 47.5.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // A new object for each round, so the totals and lines can reach the next round by way of the
    // server and no other.
    TCustInvoice invoice;
    TResponseRec fetched = FFacade->GetInvoice(params, invoice);
    EXPECT_EQ(fetched.GetResponseCode(), 200);
    EXPECT_EQ(invoice.Header().TotalAmount(), Money("47.5"));
    EXPECT_EQ(invoice.Header().Vat(), Money("11.875"));
    // 47.5 plus 11.875 of VAT gives 59.375, the three amounts being checked separately because
    // each is a field of its own in the header.
    EXPECT_EQ(invoice.Header().TotalAmountIncVat(), Money("59.375"));
    // Lines doubled by a round trip would give 4 here. The assertion is fatal, so a damaged
    // invoice is not saved back.
    ASSERT_EQ(invoice.InvoiceLines().size(), 2u);
    TResponseRec saved = FFacade->SaveInvoice(invoice);
    EXPECT_EQ(saved.GetResponseCode(), 200);
  }

  // An ID the server does not hold is answered 404, not 200 with an empty invoice.
  params.InvoiceID.SetValue(9999, "=");
  TCustInvoice none;
  EXPECT_EQ(FFacade->GetInvoice(params, none).GetResponseCode(), 404);
}

TEST_F(TBackOfficeStandInTest, WritesAreStoredAndTheQueueIsWorkedOff) {
  // A customer posted under a held ID replaces that customer.
  TCustomerList posted;
  TCustomerRec changed;
  changed.SetCustomerID(102);
  changed.SetFirstName("Jógvan Petur");
  posted.AddCustomer(changed);
  EXPECT_EQ(FFacade->UpdateCustomers(TCustomerParams(), posted).GetResponseCode(), 200);
  TCustomerParams one;
  one.CustomerID.SetValue(102, "=");
  TCustomerList read;
  FFacade->GetCustomers(one, read);
  // One row under 102 shows that the post replaced the customer and did not add a second with the
  // same ID. The check is fatal because the next line indexes the list.
  ASSERT_EQ(read.CustomerList().size(), 1u);
  EXPECT_EQ(read.CustomerList()[0].FirstName(), "Jógvan Petur");

  // A term posted under a held ID replaces it.
  EXPECT_EQ(FFacade->PostPaymentTerms({{2, "14 dagar netto", 14}}).GetResponseCode(), 200);
  TPaymentTermList terms;
  FFacade->GetPaymentTerms(TPaymTermParam(), terms);
  ASSERT_EQ(terms.size(), 3u);
  EXPECT_EQ(terms.back().Description, "14 dagar netto");

  // Posted messages join the queue; the queue command sends them all.
  auto message = std::make_shared<TEmailMessage>();
  message->SetSubject(TStringFieldRec("Tímaseðil"));
  EXPECT_EQ(FFacade->PostMailMessages({message}).GetResponseCode(), 200);
  TEmailMessageList queue;
  FFacade->GetMailMessages(TEmailMessageParams(), queue);
  // One message was queued by the demo data, the other is the one just posted.
  EXPECT_EQ(queue.size(), 2u);
  EXPECT_EQ(FFacade->ExecuteMailQueue(TEmailMessageParams()).GetResponseCode(), 200);
  // Emptied first, so the two messages read before cannot be mistaken for the result of the second
  // fetch.
  queue.clear();
  FFacade->GetMailMessages(TEmailMessageParams(), queue);
  EXPECT_TRUE(queue.empty());
}

// A post its decoder cannot take is answered 400 with the decoder's reason, and the server
// holds what it held before: a fetch gives what it gave.
TEST_F(TBackOfficeStandInTest, ARefusedPostIsAnswered400AndStoresNothing) {
  struct TCase {
    const char* Endpoint;
    // A missing "Items" and an empty one are separate cases, since decoders may answer them
    // differently: for "SalesInvoice" nullptr gives "Teldupostkøin er tóm", "[]" gives "Empty
    // Array".
    const char* Items;   // the JSON under "Items"; nullptr: the post has none
    const char* Reason;  // a part of the reason the answer gives
  };
  // The rows vary the shape of the post: no "Items", the wrong container, an entry that is no
  // object, a field of the wrong type. Where the reason is a field name, its quotes are part of
  // the searched text. The "EmailMessages" row with two entries puts a good one before the bad
  // one, so storing entries while still decoding would be caught by the StoredData comparison.
  const TCase cases[] = {
      {"Customers", "[]", "Empty Array"},
      {"Customers", R"([{"CustomerID":"x"}])", R"("CustomerID")"},
      {"SalesInvoice", nullptr, "Teldupostkøin er tóm"},
      {"SalesInvoice", "[]", "Empty Array"},
      {"PaymentTerms", nullptr, "no \"PaymentTerms.Items\""},
      {"PaymentTerms", "[5]", "not an object"},
      {"EconomicLayouts", "5", "not an array"},
      {"EconomicLayouts", R"([{"ID":"x"}])", R"("ID")"},
      {"EconomicLayouts", nullptr, "no \"EconomicLayouts.Items\""},
      {"Items", "5", "no object under \"Items.Items\" (found number)"},
      {"Items", R"({"ItemID":"x"})", R"("ItemID")"},
      {"ItemUnits", R"([{"ID":"m"}])", "no object under \"ItemUnits.Items\" (found array)"},
      {"ItemUnits", R"({"ExtID":"x"})", R"("ExtID")"},
      {"ItemMainGroups", "5", "not an array"},
      {"ItemMainGroups", "[null]", "not an object"},
      {"ItemMainGroups", "[]", "Empty Array"},
      {"ItemSubGroups", R"([{"MainGrpID":"x"}])", R"("MainGrpID")"},
      {"MailTemplates", "5", "not an array"},
      {"MailTemplates", R"([5,null,"x"])", "not an object"},
      {"MailTemplates", R"([{"ID":"x"}])", R"("ID")"},
      {"EmailJobList", "5", "not an array"},
      {"EmailJobList", R"([{"ID":"x"}])", R"("ID")"},
      {"EmailMessages", "5", "not an array"},
      {"EmailMessages", R"([{"ID":1},{"MailJobId":"x"}])", R"("MailJobId")"},
      {"SendMail", R"([{"ID":"x"}])", R"("ID")"},
      {"SendMail", nullptr, "Teldupostkøin er tóm"},
      {"SalaryList", "[]", "no salary list"},
      {"SalaryList", R"([{"ID":"x"}])", R"("ID")"},
      {"CurrentSalaryBalance", "5", "not an array"},
      {"CurrentSalaryBalance", R"([5,null,"x"])", "not an object"},
      {"CurrentSalaryBalance", R"([{"HoursBalance":"x"}])", R"("HoursBalance")"},
      {"SalaryHolidays", "5", "no \"Items\" array"},
      {"SalaryHolidays", R"([{"Date":0,"TimeFrom":0}])", R"(no "TimeTo")"},
      {"SalaryHolidays", R"([{"Date":"x","TimeFrom":0,"TimeTo":0}])", R"("Date")"},
  };
  for (const TCase& c : cases) {
    // The null check is needed here as well: adding a null char pointer to a std::string is
    // undefined behaviour.
    SCOPED_TRACE(std::string(c.Endpoint) + " " + (c.Items ? c.Items : "(no Items)"));
    TJSONValue list = TJSONValue::object();
    list["Params"] = TJSONValue::array();
    // The text in the table must itself be valid JSON, as value() is called on the parse. What is
    // refused is thus the shape of the items, not broken syntax.
    if (c.Items != nullptr) list["Items"] = ParseJson(c.Items).value();
    TJSONValue post = TJSONValue::object();
    post["Token"] = Token();
    // Indexing a missing key creates it, so this line builds the nesting
    // {"Post":{"Customers":{"Params":[],"Items":[]}}} for the first case.
    post["Post"][c.Endpoint] = std::move(list);
    TJSONValue fetch = TJSONValue::object();
    fetch["Token"] = Token();
    fetch["Request"][c.Endpoint]["Params"] = TJSONValue::array();

    // Taken ahead of both requests, so the comparison after the post covers the fetch as well.
    const std::string held = StoredData();
    // Send gives back the code and description, so this pair is the outcome of the fetch; the rows
    // themselves are covered by StoredData.
    const auto fetched = Send(TRESTRequestMethod::rmGET, c.Endpoint, DumpJson(fetch));
    const auto [code, reason] = Send(TRESTRequestMethod::rmPOST, c.Endpoint, DumpJson(post));
    EXPECT_EQ(code, 400);
    EXPECT_NE(reason.find(c.Reason), std::string::npos) << reason;
    EXPECT_EQ(StoredData(), held);
    EXPECT_EQ(Send(TRESTRequestMethod::rmGET, c.Endpoint, DumpJson(fetch)), fetched);
  }
}

// What the terminal's encoders post, the stand-in takes.
TEST_F(TBackOfficeStandInTest, ThePostsOfTheTerminalAreTaken) {
  // The encoders are called directly, without the facade's own methods, and the bodies go out
  // through Send. They are built with the token of the logged-on facade, because Send adds none.
  const TClientAccesToken token = FFacade->GetAccesToken();
  const TApiCustomers customers(token);
  const TApiInventory inventory(token);
  const TApiMail mail(token);
  const TApiSalary salary(token);
  TCustomerList customerList;
  TCustomerRec customer;
  customer.SetFirstName("Rannvá");
  customerList.AddCustomer(customer);
  TItemRec item;
  item.ItemID = 203;
  item.ItemName = "Skrúvtrekkjari";
  TItemUnitParams unitKey;
  // The unit is named twice, as the key in the parameters and in the record posted with it, and
  // both say "m".
  unitKey.UnitID.SetValue(std::string("m"), "=");
  TItemSubGroup subGroup;
  subGroup.ID = 7;
  subGroup.MainGrpID = 1;
  subGroup.Name = "Skrúvur";
  TMailTemplate mailTemplate;
  mailTemplate.ID = TIntFieldRec(9);
  mailTemplate.Description = TStringFieldRec("Kvittan");
  auto job = std::make_shared<TEmailJob>();
  *job->GetSenderAddress() = TStringFieldRec("info@dmo.fo");
  auto message = std::make_shared<TEmailMessage>();
  message->SetSubject(TStringFieldRec("Tímaseðil"));
  TSalaryList salaryList;
  salaryList.Header().CreatedBy = TStringFieldRec("demo");
  TSalaryBalanceParams balance;
  balance.EmplId.SetValue(std::string("demo"), "=");
  THolidayInfoRec holiday;  // a new row: no LineID yet
  holiday.Clear();
  holiday.FDate = TDate(46000);
  holiday.TimeFrom = TTime(0.25);
  // The end time has to be there: the table of refused posts has a holiday without "TimeTo"
  // answered 400.
  holiday.TimeTo = TTime(0.5);

  // All bodies are encoded before the first is sent. The endpoint stands twice in a row, once as
  // the address and once as the name the encoder writes into the body, and the two must agree.
  const std::pair<const char*, std::string> posts[] = {
      {"Customers", customers.EncodeCustomerPost("Customers", {}, customerList)},
      {"EconomicLayouts",
       customers.EncodeEcoLayoutsToPost("EconomicLayouts", {{3, "Kreditnota", 12, {}, {}}})},
      {"PaymentTerms", customers.EncodePamentTermsPost("PaymentTerms", {{4, "60 dagar", 60}})},
      {"Items", inventory.EncodeItemPostAsJson("Items", {}, item)},
      {"ItemUnits",
       inventory.EncodeItemUnitPostAsJSON("ItemUnits", unitKey, {"m", "metur", {}, {}, {}, 12})},
      {"ItemMainGroups",
       inventory.EncodeItemMainGroupPostAsJson("ItemMainGroups", {}, {3, "Tól", {}, {}, {}})},
      {"ItemSubGroups", inventory.EncodeItemSubGroupPostAsJson("ItemSubGroups", {}, subGroup)},
      {"MailTemplates", mail.MailTemplatesToJSON_Post("MailTemplates", {mailTemplate})},
      {"EmailJobList", mail.EmailJobListToJSONPost("EmailJobList", {job})},
      {"SendMail", mail.EncodeSendMailRequest("SendMail", message)},
      {"SalaryList", salary.EncodeSalaryListPost("SalaryList", salaryList)},
      {"CurrentSalaryBalance", salary.EncodeSalaryBalancePost("CurrentSalaryBalance", balance)},
      {"SalaryHolidays", salary.EncodePostSalaryHolidayList("SalaryHolidays", {}, {holiday})},
  };
  for (const auto& [endpoint, body] : posts) {
    SCOPED_TRACE(endpoint);
    // Only the code is compared; a refusal would show as 400 under the endpoint named in the
    // trace.
    EXPECT_EQ(Send(TRESTRequestMethod::rmPOST, endpoint, body).first, 200);
  }
}

TEST_F(TBackOfficeStandInTest, CommandsAnswerWithMessagesAndAnUnknownInvoiceIsRefused) {
  // One message list is passed to all three calls, which add to it, so the indexes below follow
  // the order of the calls.
  TNrvMessages messages;
  FFacade->ImportOIOUBLInvoices(messages);
  FFacade->PostCreditorInvoice(17, messages);
  FFacade->PostCreditorInvoice(0, messages);  // nothing sent
  const TNrvMessageList& list = messages.GetMessageList();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].MsgType, TNrvMsgType::MsgInfo);
  EXPECT_EQ(list[1].MessageText, "Faktura 17 bókað");
  EXPECT_EQ(list[2].MsgType, TNrvMsgType::MsgError);
  // Two requests for three calls: the import and invoice 17 share the "Commands" endpoint, while
  // invoice 0 was turned down before anything was sent. CheckTables is called after this
  // comparison, so a request of its own cannot upset the list.
  EXPECT_EQ(Paths(), (TPaths{"Commands", "Commands"}));

  const TResponse tables = FFacade->CheckTables();
  ASSERT_EQ(tables.Count(), 1);
  EXPECT_EQ(tables.GetEntries()[0].ResponseCode, 200);
}

// The faults of the terminal's endpoints work on these too: a dead server, a rejected token.
TEST_F(TBackOfficeStandInTest, FaultsReachTheCallerAsFailures) {
  // Two kinds of failure are set: for "Commands" the connection is dropped without an answer, for
  // "Company" an answer comes with status 500.
  FServer.SetFault("Commands", TSimFault::Drop());
  FServer.SetFault("Company", TSimFault::WithStatus(500));
  TNrvMessages messages;
  FFacade->PostCreditorInvoice(17, messages);
  ASSERT_EQ(messages.GetMessageList().size(), 1u);
  // The caller meets a lost command as an error message in the list, and a failed company fetch
  // below as an empty result; neither throws.
  EXPECT_EQ(messages.GetMessageList()[0].MsgType, TNrvMsgType::MsgError);
  EXPECT_FALSE(FFacade->GetCompanyInfo().has_value());

  // A token the server rejects: one new logon, one repeat, and the data comes.
  FServer.ClearFaults();
  // Without this the requests made under the faults above would stand at the front of Paths() and
  // the comparison below would fail.
  FServer.ClearRequests();
  RejectOnServer(TTokenErrorForm::Response);
  TCustomerList customers;
  FFacade->GetCustomers(TCustomerParams(), customers);
  // The first "Customers" is the rejected request, the second its repeat after the new logon.
  EXPECT_EQ(Paths(), (TPaths{"Customers", "Logon", "Customers"}));
  // Exactly the 3 demo customers: the rejected first try added no rows to the list.
  EXPECT_EQ(customers.CustomerList().size(), 3u);
}

}  // namespace
}  // namespace tidora
