/*
 * Tests the customer side of the back office: customers, invoices, payment terms and economic
 * layouts. The record tests pin down the money rules and the ordering of the customer list, and
 * the codec tests then compare wire texts exactly and check what each decoder keeps when a reply
 * is empty, wrong or broken off. The last group runs TProcessNrvCustomers against the simulated
 * server: a reply is set for a path, the operation is called, and the status, the caller's list
 * and the recorded request are compared. FullCustomer, SampleInvoice and kSampleInvoiceJson are
 * shared by many of these tests, so changing a value there changes expected texts in several
 * places.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backoffice/ApiNrvCustomers.h"
#include "backoffice/ProcessNrvCustomers.h"
#include "common/DateTime.h"
#include "common/Json.h"
#include "entity/CustomerInvoice.h"
#include "entity/Customers.h"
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

TCurrency Money(const char* AText) {
  return TCurrency::FromString(AText).value();
}
// Wraps the amount as the optional that the records' getters return, so expected values can be
// compared with them directly.
std::optional<TCurrency> Opt(const char* AText) {
  return Money(AText);
}

TCustomerRec Customer(std::int32_t AID, const char* AFirstName) {
  TCustomerRec c;
  c.SetCustomerID(AID);
  c.SetFirstName(AFirstName);
  return c;
}

// A customer without an ID comes out as 0, which the tests with an empty item {} count on.
std::vector<std::int32_t> IDs(const std::vector<TCustomerRec>& AList) {
  std::vector<std::int32_t> ids;
  for (const TCustomerRec& c : AList) ids.push_back(c.CustomerID().Value());
  return ids;
}

// ---- Records -----------------------------------------------------------------------------------

TEST(CustomerRecords, HeaderSettersKeepTheTotalOneStepBehind) {
  // Setting the amount or the discount recomputes the total as amount minus discount: 100 - 0 =
  // 100, then 100 - 10 = 90. A missing discount counts as 0.
  TCustInvoiceHeader h;
  h.SetAmount(Opt("100"));
  EXPECT_EQ(h.TotalAmount(), Opt("100"));
  h.SetInvoiceDiscount(Opt("10"));
  EXPECT_EQ(h.TotalAmount(), Opt("90"));
  // Setting the total works the other way round: the discount stays and the amount follows, 200 +
  // 10 = 210.
  h.SetTotalAmount(Opt("200"));
  EXPECT_EQ(h.Amount(), Opt("210"));
  // VAT changes neither the amount nor the total; it enters only the sum read below, 200 + 50 =
  // 250.
  h.SetVat(Opt("50"));
  EXPECT_EQ(h.TotalAmountIncVat(), Opt("250"));

  // An empty amount is stored empty, while the total it computes holds a value.
  h.SetAmount(std::nullopt);
  EXPECT_EQ(h.Amount(), std::nullopt);
  // The missing amount counts as 0 in the subtraction, 0 - 10 = -10.
  EXPECT_EQ(h.TotalAmount(), Opt("-10"));

  // Without a total only 0 comes out, even with VAT present.
  TCustInvoiceHeader vatOnly;
  vatOnly.SetVat(Opt("5"));
  EXPECT_EQ(vatOnly.TotalAmountIncVat(), Opt("0"));
  TCustInvoiceHeader totalOnly;
  // The opposite of the case above: a missing VAT counts as 0, so the total of 7 comes through
  // unchanged.
  totalOnly.SetTotalAmount(Opt("7"));
  EXPECT_EQ(totalOnly.TotalAmountIncVat(), Opt("7"));
}

// The line amount is price times quantity, the net amount takes both discounts off it, and VAT is
// worked out on the line amount before the discounts. In the first case that is 12.5 x 3 = 37.5,
// then 37.5 - 2 - 0.5 = 35, and 37.5 x 0.25 = 9.375; VAT on the net amount would have been 8.75.
TEST(CustomerRecords, LineAmountsAreExactCurrencyProductsRoundedHalfToEven) {
  struct Case {
    // Inputs may be empty, but the three results are plain texts, because a line gives a value for
    // each of them even when its inputs are missing.
    std::optional<TCurrency> AmountPrUnit, Qty, LineDiscount, InvoiceDiscount, VatPercent;
    const char *Line, *Net, *Vat;
  };
  // Results have four decimals. In the last case 19.99 x 0.333 = 6.65667 is rounded to 6.6567, and
  // a quarter of that, 1.664175, to 1.6642. 0.0001 x 0.6 = 0.00006 is no tie and goes up to
  // 0.0001.
  const Case kCases[] = {
      {Opt("12.5"), Opt("3"), Opt("2"), Opt("0.5"), Opt("0.25"), "37.5", "35", "9.375"},
      // The VAT rate is the factor itself: 25 is 25 times the line amount.
      {Opt("10"), Opt("1"), std::nullopt, std::nullopt, Opt("25"), "10", "10", "250"},
      // A line without price or quantity still has its discounts.
      {std::nullopt, Opt("3"), Opt("2"), Opt("0.5"), Opt("0.25"), "0", "-2.5", "0"},
      {Opt("12.5"), std::nullopt, std::nullopt, std::nullopt, std::nullopt, "0", "0", "0"},
      // 0.0001 x 0.5 = 0.00005: a tie, to the even unit 0; 0.0003 x 0.5 to 0.0002.
      {Opt("0.0001"), Opt("0.5"), std::nullopt, std::nullopt, std::nullopt, "0", "0", "0"},
      {Opt("0.0003"),
       Opt("0.5"),
       std::nullopt,
       std::nullopt,
       std::nullopt,
       "0.0002",
       "0.0002",
       "0"},
      {Opt("-0.0003"),
       Opt("0.5"),
       std::nullopt,
       std::nullopt,
       std::nullopt,
       "-0.0002",
       "-0.0002",
       "0"},
      {Opt("0.0001"),
       Opt("0.6"),
       std::nullopt,
       std::nullopt,
       std::nullopt,
       "0.0001",
       "0.0001",
       "0"},
      {Opt("19.99"),
       Opt("0.333"),
       std::nullopt,
       std::nullopt,
       Opt("0.25"),
       "6.6567",
       "6.6567",
       "1.6642"},
  };
  for (const Case& c : kCases) {
    TCustInvoiceLine line;
    line.AmountPrUnit = c.AmountPrUnit;
    line.Qty = c.Qty;
    line.LineDiscount = c.LineDiscount;
    line.InvoiceDiscount = c.InvoiceDiscount;
    line.VatPercent = c.VatPercent;
    EXPECT_EQ(line.GetLineAmount(), Opt(c.Line)) << c.Line << " / " << c.Net;
    EXPECT_EQ(line.GetNetAmount(), Opt(c.Net)) << c.Line << " / " << c.Net;
    EXPECT_EQ(line.GetVatAmount(), Opt(c.Vat)) << c.Line << " / " << c.Net;
  }
}

TEST(CustomerRecords, AddLineAddsNetAndVatAndRefusesAnOverflowWhole) {
  TCustInvoice invoice;
  TCustInvoiceLine line;
  line.AmountPrUnit = Opt("12.5");
  line.Qty = Opt("3");
  line.LineDiscount = Opt("2");
  line.InvoiceDiscount = Opt("0.5");
  line.VatPercent = Opt("0.25");
  invoice.AddLine(line);
  // The header grows by the net amount 35, not by the line amount 37.5, since the line's own
  // discounts are already taken off.
  EXPECT_EQ(invoice.Header().Amount(), Opt("35"));
  EXPECT_EQ(invoice.Header().TotalAmount(), Opt("35"));
  EXPECT_EQ(invoice.Header().Vat(), Opt("9.375"));
  EXPECT_EQ(invoice.Header().InvoiceDiscount(), std::nullopt);  // a line never sets it

  // A header added later discards the totals the lines built; the lines stay.
  TCustInvoiceHeader header;
  header.ID = 7;
  invoice.AddHeader(header);
  // The header is taken over as given, so a caller who wants totals has to add the header before
  // the lines.
  EXPECT_EQ(invoice.Header().Amount(), std::nullopt);
  EXPECT_EQ(invoice.InvoiceLines().size(), 1u);

  // Half the largest 64-bit value, taken four times, is about twice what the currency can hold.
  TCustInvoiceLine huge;
  huge.AmountPrUnit = TCurrency::FromScaled(INT64_MAX / 2);
  huge.Qty = Opt("4");
  EXPECT_THROW(invoice.AddLine(huge), std::overflow_error);
  // The exception must leave no trace: neither a second line nor a changed header, which means
  // nothing may be stored before the sums are known to fit.
  EXPECT_EQ(invoice.InvoiceLines().size(), 1u);
  EXPECT_EQ(invoice.Header(), header);

  invoice.AddExtInvoiceID(0);
  invoice.AddExtDraftID(12);
  // An external ID of 0 is a value like another and is kept as 0, not treated as missing.
  EXPECT_EQ(invoice.Header().ExtRelation_, 0);
  EXPECT_EQ(invoice.Header().ExtDraftID_, 12);
}

TEST(CustomerRecords, CustomerListKeepsIDOrderWithArrivalOrderAmongEquals) {
  TCustomerList list;
  // There is no last ID in an empty list, so asking for it is an error and doesn't give 0 or -1.
  EXPECT_THROW(list.GetLastRecID(), std::logic_error);
  EXPECT_TRUE(list.CustomerArray().empty());

  list.AddCustomer(Customer(30, "a"));
  list.AddCustomer(Customer(10, "b"));
  list.AddCustomer(Customer(20, "c"));
  EXPECT_EQ(IDs(list.CustomerArray()), (std::vector<std::int32_t>{10, 20, 30}));
  // The last ID is the highest one, not the one added last, which was 20.
  EXPECT_EQ(list.GetLastRecID(), 30);

  TCustomerRec noID;
  noID.SetFirstName("no id");
  list.AddCustomer(noID);  // counts as 0
  list.AddCustomer(Customer(20, "d"));
  // Four customers share ID 20 afterwards. "c" and "d" were there before the batch and stay ahead
  // of "f" and "h", which keep their order within it, so an insertion has to go behind its equals.
  list.AddCustomers({Customer(40, "e"), Customer(20, "f"), Customer(5, "g"), Customer(20, "h")});
  std::vector<std::string> names;
  for (const TCustomerRec& c : list.CustomerList()) names.push_back(c.FirstName().value());
  EXPECT_EQ(names, (std::vector<std::string>{"no id", "g", "b", "c", "d", "f", "h", "a", "e"}));

  // An empty ID at the end reads as 0.
  TCustomerList onlyEmpty;
  onlyEmpty.AddCustomer(noID);
  EXPECT_EQ(onlyEmpty.GetLastRecID(), 0);
  list.Clear();
  EXPECT_TRUE(list.CustomerList().empty());
}

TEST(CustomerRecords, ClearsEmptyEverything) {
  TCustomerRec c = Customer(3, "x");
  c.SetCity("Klaksvík");
  c.Clear();
  EXPECT_EQ(c, TCustomerRec());

  TCustomerParams p;
  p.CustomerID.SetValue(3, "=");
  p.AccountNo.SetValue(std::string("K-1"), "like");
  p.Clear();
  EXPECT_FALSE(p.CustomerID.Active());
  EXPECT_EQ(p.CustomerID.Value(), std::nullopt);
  EXPECT_EQ(p.AccountNo.Operator(), "like");  // the operators stay
  // After the clearing the lookup gives an empty value, even though the parameter passed in
  // carries a 3 of its own.
  EXPECT_TRUE(IsEmpty(p.GetParamValueByName({"CustomerID", TValue(std::int32_t{3})})));
}

// ---- Wire texts --------------------------------------------------------------------------------

TCustomerRec FullCustomer() {
  // Sets every field that the wire texts below can carry. The quotes in the remarks make the
  // expected texts show JSON escaping, and the Faroese letters show that other characters go
  // through unescaped.
  TCustomerRec c;
  c.SetCustomerID(42);
  c.SetEmail("anna@example.fo");
  c.SetExtCustomerNo("EXT-42");
  c.SetAccountNo("K-42");
  c.SetFirstName("Anna");
  c.SetSurname("Joensen");
  c.SetAddress("Gøtugøta 3");
  c.SetPOBox("Postboks 12");
  c.SetZipCode("100");
  c.SetCity("Tórshavn");
  c.SetCountry("FO");
  c.SetPhoneNo("311111");
  c.SetMobilePhone("211111");
  c.SetPaymentTerms(2);
  c.SetRemarks("\"VIP\"");
  c.SetStatus(1);
  c.SetCustomerGroup(3);
  c.SetDataAreaID(1);
  return c;
}

// The invoice of the wire examples: a discount before any amount, then one line.
TCustInvoice SampleInvoice() {
  TCustInvoiceHeader h;
  h.ID = 7;
  // 19887 x 86400 = 1718236800, so the date is a whole day and survives the way to seconds and
  // back.
  h.InvoiceDate = TDate(UnixToDateTime(1718236800));
  h.CustomerID = 42;
  h.CustName = "Anna Joensen";
  h.CustAddress = "Gøtugøta 3";
  h.Zip = "100";
  h.City = "Tórshavn";
  // No amount is set yet, so the total is 0 - 10 = -10 at this point. The line added below brings
  // a net amount of 35, which makes the amount 35 and the total 35 - 10 = 25.
  h.SetInvoiceDiscount(Opt("10"));
  h.CreatedBy = "demo";
  h.PaymentTerms = "14 dagar";
  h.Status = 1;
  h.DataAreaID = std::int16_t{1};
  h.AccountNo_ = "K-42";
  TCustInvoice invoice;
  // The header has to go in before the line, because adding a header discards totals built from
  // lines.
  invoice.AddHeader(h);
  invoice.AddExtInvoiceID(0);
  TCustInvoiceLine line;
  line.LineID = 1;
  line.LineSorting = 1;
  line.InvoiceID = 7;
  line.ItemID = 503;
  line.Barcode_ = "5709876543210";
  line.Qty = Opt("3");
  line.UnitID = "stk";
  line.AmountPrUnit = Opt("12.5");
  line.LineDiscount = Opt("2");
  line.InvoiceDiscount = Opt("0.5");
  line.VatPercent = Opt("0.25");
  line.DataAreaID = std::int16_t{1};
  invoice.AddLine(line);
  return invoice;
}

// SampleInvoice as one bare item, the same in the client's post and in the server's reply.
// "_LineAmount" 37.5 and "_VatAmount" 9.375 are computed from the line when it is written.
// "TotalAmount" 25 is the 35 less the header's discount of 10.
constexpr const char* kSampleInvoiceJson =
    R"({"InvoiceID":7,"InvoiceDate":1718236800,"CustomerID":42,"CustName":"Anna Joensen",)"
    R"("CustAddress":"Gøtugøta 3","Zip":"100","City":"Tórshavn","Amount":35,"InvoiceDiscount":10,)"
    R"("TotalAmount":25,"Vat":9.375,"CreatedBy":"demo","PaymentTerms":"14 dagar","Status":1,)"
    R"("DataAreaID":1,"AccountNo":"K-42","ExternalRelation":0,"InvoiceLines":[{"LineID":1,"Sorting":1,)"
    R"("InvoiceID":7,"ItemID":503,"_Barcode":"5709876543210","Qty":3,"UnitID":"stk","AmountPrUnit":12.5,)"
    R"("LineDiscount":2,"InvoiceDiscount":0.5,"VatPercent":0.25,"_LineAmount":37.5,"_VatAmount":9.375,)"
    R"("DataAreaID":1}]})";

// The order in each body is the codec's own and not that of the calls. Most requests put their
// conditions in an array of objects with operators; the invoice request has one plain object
// instead, which is {} when nothing is asked for.
TEST(CustomerCodec, RequestBodiesCarryTheActiveConditionsInTheirOrder) {
  const TApiCustomers codec(MakeToken("T"));
  TCustomerParams all;
  all.ExtCustNo.SetValue(std::string("EXT-1"), "=");  // set first, written last
  all.DataAreaID.SetValue(1, "=");                    // never sent
  all.Status.SetValue(1, "<>");
  // An empty text is still an active condition and is sent with its operator.
  all.AccountNo.SetValue(std::string(""), "like");
  all.CustomerID.SetValue(250, ">");
  TCustInvoiceParams invoice;
  invoice.InvoiceID.SetValue(7, "<");  // the invoice request writes no operator
  TPaymTermParam term;
  term.ID.SetValue(2, "=");
  TEcoLayoutParam layout;
  // The layout conditions go out under other names than the members have: LayoutNumber as "ID" and
  // Nrv_ReportID as "ReportID".
  layout.Nrv_ReportID.SetValue(9, "=");
  layout.LayoutNumber.SetValue(1, ">=");

  struct Case {
    std::string Body;
    const char* Expected;
  };
  const Case kCases[] = {
      {codec.EncodeCustomerRequest("Customers", all),
       R"({"Token":"T","Request":{"Customers":{"Params":[{"CustomerID":250,"SQLOperator":">"},)"
       R"({"AccountNo":"","SQLOperator":"like"},{"Status":1,"SQLOperator":"<>"},)"
       R"({"ExtCustomerNo":"EXT-1","SQLOperator":"="}]}}})"},
      {codec.EncodeCustomerRequest("Customers", {}),
       R"({"Token":"T","Request":{"Customers":{"Params":[]}}})"},
      {codec.EncodeInvoiceRequest("SalesInvoice", invoice),
       R"({"Token":"T","Request":{"SalesInvoice":{"Params":{"InvoiceID":7}}}})"},
      {codec.EncodeInvoiceRequest("SalesInvoice", {}),
       R"({"Token":"T","Request":{"SalesInvoice":{"Params":{}}}})"},
      {codec.EncodePaymTermsRequest("PaymentTerms", term),
       R"({"Token":"T","Request":{"PaymentTerms":{"Params":[{"ID":2,"SQLOperator":"="}]}}})"},
      {codec.EncodeEcoLayoutRequest("EconomicLayouts", layout),
       R"({"Token":"T","Request":{"EconomicLayouts":{"Params":[{"ID":1,"SQLOperator":">="},)"
       R"({"ReportID":9,"SQLOperator":"="}]}}})"},
  };
  for (const Case& c : kCases) EXPECT_EQ(c.Body, c.Expected);
}

TEST(CustomerCodec, PostBodiesSendEmptyParamsAndPresentValuesInTableOrder) {
  const TApiCustomers codec(MakeToken("T"));
  TCustomerList customers;
  customers.AddCustomer(FullCustomer());
  // Shows that a missing field gives no key at all: this customer is posted as {"CustomerID":43}.
  TCustomerRec bare;
  bare.SetCustomerID(43);
  bare.SetDataAreaID(1);  // never posted
  customers.AddCustomer(bare);
  // The parameters are accepted but have no effect on the body; "Params" stays {} even with an
  // active condition.
  TCustomerParams ignored;
  ignored.CustomerID.SetValue(1, "=");

  EXPECT_EQ(
      codec.EncodeCustomerPost("Customers", ignored, customers),
      R"({"Token":"T","Post":{"Customers":{"Params":{},"Items":[{"CustomerID":42,)"
      R"("Email":"anna@example.fo","ExtCustomerNo":"EXT-42","AccountNo":"K-42","FirstName":"Anna",)"
      R"("Surname":"Joensen","Address":"Gøtugøta 3","POBox":"Postboks 12","ZipCode":"100",)"
      R"("City":"Tórshavn","Country":"FO","PhoneNo":"311111","MobilePhone":"211111","PaymentTerms":2,)"
      R"("Remarks":"\"VIP\"","Status":1,"CustomerGroup":3},{"CustomerID":43}]}}})");

  EXPECT_EQ(codec.EncodeInvoicePost("SalesInvoice", {}, SampleInvoice()),
            std::string(R"({"Token":"T","Post":{"SalesInvoice":{"Params":{},"Items":[)") +
                kSampleInvoiceJson + "]}}}");
  // Without lines the array is still there; the computed amounts are written for every line.
  EXPECT_EQ(codec.EncodeInvoicePost("SalesInvoice", {}, TCustInvoice()),
            R"({"Token":"T","Post":{"SalesInvoice":{"Params":{},"Items":[{"InvoiceLines":[]}]}}})");
  // Adding a line gives the header amounts of 0 where an invoice without lines has none, so
  // "Amount", "TotalAmount" and "Vat" appear here but not in the text above.
  TCustInvoice emptyLine;
  emptyLine.AddLine(TCustInvoiceLine());
  EXPECT_EQ(
      codec.EncodeInvoicePost("SalesInvoice", {}, emptyLine),
      R"({"Token":"T","Post":{"SalesInvoice":{"Params":{},"Items":[{"Amount":0,"TotalAmount":0,)"
      R"("Vat":0,"InvoiceLines":[{"_LineAmount":0,"_VatAmount":0}]}]}}})");

  TPaymentTerm term{2, "14 dagar", 14};
  EXPECT_EQ(
      codec.EncodePamentTermsPost("PaymentTerms", {term, TPaymentTerm{3, std::nullopt, 30}}),
      R"({"Token":"T","Post":{"PaymentTerms":{"Params":{},"Items":[{"ID":2,"Description":"14 dagar",)"
      R"("DaysOfCredit":14},{"ID":3,"DaysOfCredit":30}]}}})");
  // The fourth value, "/layouts/1", is not part of the post, while the data area at the end is.
  TEcoLayout layout{1, "Faktura", 9, "/layouts/1", std::int16_t{1}};
  EXPECT_EQ(
      codec.EncodeEcoLayoutsToPost("EconomicLayouts", {layout}),
      R"({"Token":"T","Post":{"EconomicLayouts":{"Params":{},"Items":[{"ID":1,"Name":"Faktura",)"
      R"("ReportID":9,"DataAreaID":1}]}}})");
}

TEST(CustomerCodec, CustomerDecoderReadsItsKeysIntoAFreshRecordPerItem) {
  const TApiCustomers codec(MakeToken("T"));
  TCustomerList list;
  // Has the same ID as the first item of the reply, so the test can tell adding from replacing.
  list.AddCustomer(Customer(42, "held before"));
  const TResponse r = codec.CustAsJsonToCustomerList(
      R"({"Result":{"Customers":{"Items":[)"
      R"({"CustomerID":42,"Email":"anna@example.fo","ExtCustomerNo":"EXT-42","AccountNo":"K-42",)"
      R"("FirstName":"Anna","Surname":"Joensen","Address":"Gøtugøta 3","POBox":"Postboks 12",)"
      R"("ZipCode":"100","City":"Tórshavn","Country":"FO","PhoneNo":"311111","MobilePhone":"211111",)"
      R"("PaymentTerms":2,"Remarks":"\"VIP\"","Status":1,"CustomerGroup":3,"DataAreaID":1},)"
      R"({"CustomerID":7}]}}})",
      list);
  EXPECT_EQ(EntriesOf(r), (std::vector<TEntry>{{200, "", ""}}));

  // Added, not replaced: the list holds id 42 twice, the one held before first.
  ASSERT_EQ(IDs(list.CustomerList()), (std::vector<std::int32_t>{7, 42, 42}));
  TCustomerRec expected = FullCustomer();
  expected.SetPOBox(std::nullopt);  // "POBox", "City" and "Country" are not read
  expected.SetCity(std::nullopt);
  expected.SetCountry(std::nullopt);
  // The list is sorted by ID, so the item read first stands last: 7, then the 42 held before, then
  // the 42 just read.
  EXPECT_EQ(list.CustomerList()[2], expected);
  TCustomerRec second;
  second.SetCustomerID(7);
  EXPECT_EQ(list.CustomerList()[0], second);  // nothing of the item before it
}

// Decoding is not all or nothing. What was read before the faulty value stays in the caller's
// object, so a caller who needs an unchanged object on failure has to decode into a separate one.
TEST(CustomerCodec, DecoderErrorsReachTheCallerAndKeepWhatCameBefore) {
  const TApiCustomers codec(MakeToken("T"));
  TCustomerList list;
  EXPECT_THROW(
      codec.CustAsJsonToCustomerList(
          R"({"Result":{"Customers":{"Items":[{"CustomerID":5},{"CustomerID":6,"PaymentTerms":40000}]}}})",
          list),
      EJsonError);
  // Customer 5 was added before the 40000 in the second item was refused; customer 6, which held
  // it, is not added.
  EXPECT_EQ(IDs(list.CustomerList()), (std::vector<std::int32_t>{5}));
  EXPECT_THROW(codec.CustAsJsonToCustomerList(R"({"Result":{"Customers":{"Items":[3]}}})", list),
               EJsonError);

  TCustInvoice invoice;
  // "InvoiceLines" is an object where an array is needed. The header has been taken over by then,
  // so ID 1 stays.
  EXPECT_THROW(codec.ConvertJsonToInvoice(
                   "SalesInvoice",
                   R"({"Result":{"SalesInvoice":{"Items":[{"InvoiceID":1,"InvoiceLines":{}}]}}})",
                   invoice),
               EJsonError);
  EXPECT_EQ(invoice.Header().ID, 1);
  // Price and quantity can each be held, but their product can't. The overflow that adding the
  // line runs into reaches the caller as EJsonError like other bad input, and no line is stored.
  EXPECT_THROW(
      codec.ConvertJsonToInvoice(
          "SalesInvoice",
          R"({"Result":{"SalesInvoice":{"Items":[{"InvoiceLines":[{"Qty":922337203685477,"AmountPrUnit":1000}]}]}}})",
          invoice),
      EJsonError);
  EXPECT_TRUE(invoice.InvoiceLines().empty());
  // A line that is not an object ends the reading; the lines before it stay.
  try {
    codec.ConvertJsonToInvoice(
        "SalesInvoice",
        R"({"Result":{"SalesInvoice":{"Items":[{"InvoiceLines":[{"LineID":1},5,{"LineID":3}]}]}}})",
        invoice);
    ADD_FAILURE() << "a line that is not an object reads";
  } catch (const EJsonError& e) {
    EXPECT_STREQ(e.what(), R"(an item of "InvoiceLines" is not an object (found number))");
  }
  // The line with LineID 3 comes after the 5 and is not read.
  ASSERT_EQ(invoice.InvoiceLines().size(), 1u);
  EXPECT_EQ(invoice.InvoiceLines()[0].LineID, 1);

  // Nothing to decode: the lists stay, no error.
  const std::string unavailable(TApiNorvaneRestConnector::kServiceUnavailableReply);
  EXPECT_EQ(EntriesOf(codec.CustAsJsonToCustomerList(unavailable, list)),
            (std::vector<TEntry>{{503, "Send teldupost", "Service Unavailable"}}));
  EXPECT_EQ(EntriesOf(codec.CustAsJsonToCustomerList("not json", list)),
            (std::vector<TEntry>{{400, "Empty Array", "Empty Array"}}));
  // Still customer 5 alone: neither the item 3 nor the two replies without rows changed the list.
  EXPECT_EQ(list.CustomerList().size(), 1u);
}

TEST(CustomerCodec, InvoiceDecoderRunsTheSettersInOrderThenAddsTheLines) {
  const TApiCustomers codec(MakeToken("T"));
  struct Case {
    const char* Header;
    std::optional<TCurrency> Amount, Total, Vat;
  };
  // Each header has one line of net amount 20 and VAT 5.
  const Case kCases[] = {
      // The total sent wins and already counts the line: 95 and 105, the line adds nothing.
      {R"("Amount":100,"InvoiceDiscount":10,"TotalAmount":95,"Vat":3)",
       Opt("105"),
       Opt("95"),
       Opt("3")},
      {R"("TotalAmount":47.5,"Vat":11.875)", Opt("47.5"), Opt("47.5"), Opt("11.875")},
      // Without a total the amount is the discount, whatever "Amount" held.
      {R"("Amount":100,"InvoiceDiscount":10)", Opt("30"), Opt("20"), Opt("5")},
      {R"("Amount":100)", Opt("20"), Opt("20"), Opt("5")},
  };
  // Worked through for the third case: the amount 100 is set, then the discount 10, and then the
  // missing total, which recomputes the amount as 0 + 10 = 10. The line adds its net 20, so the
  // amount is 30 and the total 30 - 10 = 20. In the fourth case there is no discount, the amount
  // falls back to 0, and the line makes both 20. In the first two cases a total was sent, and the
  // line is stored without changing the header.
  for (const Case& c : kCases) {
    TCustInvoice invoice;
    const std::string reply =
        std::string(R"({"Result":{"SalesInvoice":{"Items":[{"InvoiceID":7,)") + c.Header +
        R"(,"InvoiceLines":[{"AmountPrUnit":10,"Qty":2,"VatPercent":0.25}]}]}}})";
    codec.ConvertJsonToInvoice("SalesInvoice", reply, invoice);
    EXPECT_EQ(invoice.Header().Amount(), c.Amount) << c.Header;
    EXPECT_EQ(invoice.Header().TotalAmount(), c.Total) << c.Header;
    EXPECT_EQ(invoice.Header().Vat(), c.Vat) << c.Header;
  }

  // The post's own text reads back field for field, but for the keys the decoder skips. Dates
  // absent stay empty.
  const std::string sample = std::string(R"({"Result":{"SalesInvoice":{"Items":[)") +
                             kSampleInvoiceJson +
                             R"(,{"InvoiceID":8,"InvoiceLines":[{"LineID":2}]}]}}})";
  // Two invoices are decoded into one object, which shows what is replaced and what is collected.
  TCustInvoice read;
  codec.ConvertJsonToInvoice("SalesInvoice", sample, read);
  EXPECT_EQ(read.Header().ID, 8);  // the later header replaces the earlier one
  EXPECT_EQ(read.Header().InvoiceDate, std::nullopt);
  EXPECT_EQ(read.Header().PaymentDeadline, std::nullopt);
  ASSERT_EQ(read.InvoiceLines().size(), 2u);  // all lines are added
  TCustInvoiceLine first = SampleInvoice().InvoiceLines()[0];
  // Equal although the text also holds "_LineAmount" and "_VatAmount": the line works these out
  // itself and has nothing to store for them.
  EXPECT_EQ(read.InvoiceLines()[0], first);
  TCustInvoiceLine second;
  second.LineID = 2;
  EXPECT_EQ(read.InvoiceLines()[1], second);

  TCustInvoice one;
  codec.ConvertJsonToInvoice(
      "SalesInvoice",
      std::string(R"({"Result":{"SalesInvoice":{"Items":[)") + kSampleInvoiceJson + "]}}}",
      one);
  // The totals agree because the total 25 was sent: with the discount of 10 it gives the amount
  // 35, and the line is not counted again.
  TCustInvoiceHeader header = SampleInvoice().Header();
  header.CustAddress.reset();  // not read
  EXPECT_EQ(one.Header(), header);
}

// What the server half writes, the client half reads back with the same totals and lines, and
// a fetch of a saved invoice does not grow it.
TEST(CustomerCodec, InvoiceReadBackFromTheServerHalfKeepsItsTotals) {
  const TApiCustomers codec(MakeToken("T"));
  TCustInvoice sent = SampleInvoice();
  // Each round decodes what the round before it produced. If reading added the line to totals that
  // already contain it, the total would go from 25 to 60 in the first round.
  for (int round = 0; round < 3; ++round) {
    TCustInvoice read;
    codec.ConvertJsonToInvoice("SalesInvoice", codec.GetInvoiceAsJSON("SalesInvoice", sent), read);
    SCOPED_TRACE(round);
    EXPECT_EQ(read.Header().Amount(), sent.Header().Amount());
    EXPECT_EQ(read.Header().TotalAmount(), sent.Header().TotalAmount());
    EXPECT_EQ(read.Header().Vat(), sent.Header().Vat());
    EXPECT_EQ(read.InvoiceLines(), sent.InvoiceLines());
    sent = read;
  }
  EXPECT_EQ(sent.Header().TotalAmount(), Opt("25"));
  EXPECT_EQ(sent.Header().Vat(), Opt("9.375"));
}

TEST(CustomerCodec, TermAndLayoutDecodersReplaceTheListOnlyWithAnItemsArray) {
  const TApiCustomers codec(MakeToken("T"));
  const std::string unavailable(TApiNorvaneRestConnector::kServiceUnavailableReply);
  // The list before each case. Getting it back unchanged means the decoder found no array of its
  // own to read.
  const TPaymentTermList held{{1, "held", 0}};
  struct Case {
    std::string Reply;
    TPaymentTermList Expected;
  };
  // An empty array is an answer and empties the list, while a failure status, a text that is no
  // JSON and a reply for another list leave it alone.
  const Case kCases[] = {
      {R"({"Result":{"PaymentTerms":{"Items":[{"ID":2,"Description":"14 dagar","DaysOfCredit":14},{"ID":3}]}}})",
       {{2, "14 dagar", 14}, {3, std::nullopt, std::nullopt}}},
      {R"({"Result":{"PaymentTerms":{"Items":[]}}})", {}},
      {unavailable, held},
      {R"({"Response":{"ResponseCode":900}})", held},
      {"not json", held},
      {R"({"Result":{"Other":{"Items":[{"ID":1}]}}})", held},
  };
  for (const Case& c : kCases) {
    TPaymentTermList list = held;
    codec.ConvertJsonToPaymentTerms("PaymentTerms", c.Reply, list);
    EXPECT_EQ(list, c.Expected) << c.Reply;
  }

  TEcoLayoutList layouts{{}};
  codec.ConvertJsonToEcoLayouts(
      "EconomicLayouts",
      R"({"Result":{"EconomicLayouts":{"Items":[{"ID":1,"Name":"Faktura","ReportID":9,"Self":"/l/1","DataAreaID":1},{"ID":2}]}}})",
      layouts);
  EXPECT_EQ(layouts,
            (TEcoLayoutList{{1, "Faktura", 9, "/l/1", std::int16_t{1}}, {2, {}, {}, {}, {}}}));
  EXPECT_THROW(
      codec.ConvertJsonToEcoLayouts("EconomicLayouts",
                                    R"({"Result":{"EconomicLayouts":{"Items":[{"ID":"x"}]}}})",
                                    layouts),
      EJsonError);
}

// The stand-in reads its stored lists and the posts from a tree: each list's tree decoder reads
// every reply as its text decoder does, the rows before an item that ends the list included.
TEST(CustomerCodec, TreeDecodersReadEachReplyAsTheTextDecoders) {
  const TApiCustomers codec(MakeToken("T"));
  // Turns a decoder's exception into its message, or "" when there is none, so the two decoders
  // can be compared by wording as well. An exception of another type isn't caught here and fails
  // the test.
  const auto errorOf = [](const auto& ARead) {
    try {
      ARead();
    } catch (const EJsonError& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  const auto reply = [](const char* AList, const char* AItems) {
    return std::string(R"({"Result":{)") + '"' + AList + R"(":{"Items":[)" + AItems + "]}}}";
  };
  // Each filled item has both "ID" and "CustomerID", so one table serves all three lists; a
  // decoder passes over the key it doesn't know.
  struct Case {
    const char* Items;  // the customers' IDs, the terms' and the layouts' "ID"
  };
  // The items cover a full list, items without values, a number and an array where an object
  // belongs, a value of the wrong type and an empty list. In the faulty cases a good item follows,
  // and it must be left unread by both decoders alike.
  const Case kCases[] = {
      {R"({"ID":2,"CustomerID":2},{"ID":1,"CustomerID":1})"},
      {"{},{}"},
      {R"({"ID":3,"CustomerID":3},0,{"ID":4,"CustomerID":4})"},
      {R"({"ID":5,"CustomerID":5},{"ID":"x","CustomerID":"x"},{"ID":6,"CustomerID":6})"},
      {R"({"ID":7,"CustomerID":7},[],{"ID":8,"CustomerID":8})"},
      {""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Items);
    // The second text has a "Post" list ahead of a "Result" list with customer 9, so both decoders
    // also have to choose the same one.
    for (const std::string& text :
         {reply("Customers", c.Items),
          std::string(R"({"Post":{"Customers":{"Items":[)") + c.Items +
              R"(]}},"Result":{"Customers":{"Items":[{"CustomerID":9}]}}})"}) {
      const std::optional<TJSONValue> tree = ParseJson(text);
      ASSERT_TRUE(tree.has_value());
      TCustomerList fromText, fromTree;
      // A customer held beforehand shows that both decoders add to the list. Its ID of 1 comes
      // again in the first case, so the order among equals is compared too.
      fromText.AddCustomer(Customer(1, "held"));
      fromTree.AddCustomer(Customer(1, "held"));
      // When a decoder throws, its status keeps the default value, so the comparison below still
      // holds for the faulty cases.
      TResponse textStatus, treeStatus;
      const std::string textError =
          errorOf([&] { textStatus = codec.CustAsJsonToCustomerList(text, fromText); });
      const std::string treeError =
          errorOf([&] { treeStatus = codec.CustAsJsonToCustomerList(&tree.value(), fromTree); });
      EXPECT_EQ(fromTree.CustomerList(), fromText.CustomerList()) << text;
      EXPECT_EQ(treeError, textError) << text;
      EXPECT_EQ(EntriesOf(treeStatus), EntriesOf(textStatus)) << text;
    }

    // The second text names a list that isn't asked for, which makes the returned flag matter:
    // both decoders must agree on whether they found their list.
    for (const std::string& text : {reply("PaymentTerms", c.Items), reply("Other", c.Items)}) {
      const std::optional<TJSONValue> tree = ParseJson(text);
      ASSERT_TRUE(tree.has_value());
      TPaymentTermList fromText{{1, "held", 0}}, fromTree{{1, "held", 0}};
      bool textFound = false, treeFound = false;
      const std::string textError = errorOf(
          [&] { textFound = codec.ConvertJsonToPaymentTerms("PaymentTerms", text, fromText); });
      const std::string treeError = errorOf([&] {
        treeFound = codec.ConvertJsonToPaymentTerms("PaymentTerms", &tree.value(), fromTree);
      });
      EXPECT_EQ(fromTree, fromText) << text;
      EXPECT_EQ(treeFound, textFound) << text;
      EXPECT_EQ(treeError, textError) << text;
    }

    const std::string text = reply("EconomicLayouts", c.Items);
    const std::optional<TJSONValue> tree = ParseJson(text);
    ASSERT_TRUE(tree.has_value());
    // Both start with one blank layout, so it would show if only one of the decoders replaced what
    // was there.
    TEcoLayoutList fromText{{}}, fromTree{{}};
    const std::string textError =
        errorOf([&] { codec.ConvertJsonToEcoLayouts("EconomicLayouts", text, fromText); });
    const std::string treeError =
        errorOf([&] { codec.ConvertJsonToEcoLayouts("EconomicLayouts", &tree.value(), fromTree); });
    EXPECT_EQ(fromTree, fromText) << text;
    EXPECT_EQ(treeError, textError) << text;
  }
}

TEST(CustomerCodec, ServerHalfReadsWhatTheClientHalfWritesAndWritesItsReplies) {
  const TApiCustomers codec(MakeToken("T"));
  TCustomerParams params;
  params.CustomerID.SetValue(250, ">");
  params.AccountNo.SetValue(std::string("K-1"), "like");
  params.Status.SetValue(1, "<>");
  params.ExtCustNo.SetValue(std::string("EXT-1"), "=");
  // The client's text is the input of the server's reader, so a key renamed on one side only would
  // be noticed here.
  const TCustomerParams read =
      codec.GetCustomerParamsFromJSON(codec.EncodeCustomerRequest("Customers", params));
  EXPECT_EQ(read.CustomerID, params.CustomerID);
  EXPECT_EQ(read.AccountNo, params.AccountNo);
  EXPECT_EQ(read.Status, params.Status);
  EXPECT_EQ(read.ExtCustNo, params.ExtCustNo);

  TCustInvoiceParams invoice;
  // The invoice request doesn't carry the operator, so the round trip is made with "=".
  invoice.InvoiceID.SetValue(7, "=");
  EXPECT_EQ(codec
                .GetSalesInvoiceParamsFromJSON("SalesInvoice",
                                               codec.EncodeInvoiceRequest("SalesInvoice", invoice))
                .InvoiceID,
            invoice.InvoiceID);
  EXPECT_FALSE(codec
                   .GetSalesInvoiceParamsFromJSON("SalesInvoice",
                                                  codec.EncodeInvoiceRequest("SalesInvoice", {}))
                   .InvoiceID.Active());

  // Two conditions on the same field: the later one replaces both value and operator of the
  // earlier.
  const TPaymTermParam term = codec.GetPaymTermParamsFromJSON(
      "PaymentTerms",
      R"({"Request":{"PaymentTerms":{"Params":[{"ID":1,"SQLOperator":"="},{"ID":4,"SQLOperator":">"}]}}})");
  EXPECT_EQ(term.ID.Value(), 4);
  EXPECT_EQ(term.ID.Operator(), ">");

  TEcoLayoutParam layout;
  layout.LayoutNumber.SetValue(1, ">=");
  layout.Nrv_ReportID.SetValue(9, "=");
  const TEcoLayoutParam layoutRead =
      codec.GetEcoLayoutParamsFromJSON("EconomicLayouts",
                                       codec.EncodeEcoLayoutRequest("EconomicLayouts", layout));
  EXPECT_EQ(layoutRead.LayoutNumber, layout.LayoutNumber);
  EXPECT_EQ(layoutRead.Nrv_ReportID, layout.Nrv_ReportID);
  // A request that can't be read and one without "Params" both give inactive conditions and no
  // exception. "Customers" is passed to the invoice reader as well, so that it finds the object in
  // the second text.
  for (const char* request : {"not json", R"({"Request":{"Customers":{}}})"}) {
    EXPECT_FALSE(codec.GetCustomerParamsFromJSON(request).CustomerID.Active()) << request;
    EXPECT_FALSE(codec.GetSalesInvoiceParamsFromJSON("Customers", request).InvoiceID.Active())
        << request;
  }

  TCustomerList customers;
  customers.AddCustomer(FullCustomer());
  // "LastRecord" is the number passed in and isn't taken from the list, whose only customer has ID
  // 42. The server's text differs from the post: it has the data area, has no "ZipCode", and puts
  // "ExtCustomerNo" last.
  EXPECT_EQ(
      codec.CustomerListToJSON(customers, 250),
      R"({"Result":{"Customers":{"Items":[{"CustomerID":42,"Email":"anna@example.fo","AccountNo":"K-42",)"
      R"("FirstName":"Anna","Surname":"Joensen","Address":"Gøtugøta 3","POBox":"Postboks 12",)"
      R"("City":"Tórshavn","Country":"FO","PhoneNo":"311111","MobilePhone":"211111","PaymentTerms":2,)"
      R"("Remarks":"\"VIP\"","Status":1,"CustomerGroup":3,"DataAreaID":1,"ExtCustomerNo":"EXT-42"}]},)"
      R"("LastRecord":250}})");
  // The reply wraps the very item that the post carries; only the object around it differs.
  EXPECT_EQ(codec.GetInvoiceAsJSON("SalesInvoice", SampleInvoice()),
            std::string(R"({"Result":{"SalesInvoice":{"Items":[)") + kSampleInvoiceJson + "]}}}");
  EXPECT_EQ(
      codec.ConvertPaymentTermsToJSON("PaymentTerms", {{2, "14 dagar", 14}}),
      R"({"Result":{"PaymentTerms":{"Items":[{"ID":2,"Description":"14 dagar","DaysOfCredit":14}]}}})");
  // The server writes neither the fourth value nor the data area of a layout, although the
  // client's decoder reads both when they are there.
  EXPECT_EQ(codec.ConvertEcoLayoutsToJSON("EconomicLayouts",
                                          {{1, "Faktura", 9, "/l/1", std::int16_t{1}}}),
            R"({"Result":{"EconomicLayouts":{"Items":[{"ID":1,"Name":"Faktura","ReportID":9}]}}})");
}

// ---- Against the stand-in ----------------------------------------------------------------------

class TCustomersServerTest : public TStandInTest {
 protected:
  // The base class sets up the server and connector first. The token is issued afterwards, and its
  // value goes into each body compared below.
  void SetUp() override {
    TStandInTest::SetUp();
    FToken = IssueToken("demo");
    FProcess = std::make_unique<TProcessNrvCustomers>(*FConnector, FToken);
  }

  // The one request that reached APath: its method and body.
  void ExpectOneRequest(std::string_view APath, const std::string& ABody) {
    const std::vector<TSimRequest> requests = FServer.Requests(APath);
    // Counts all requests to the path since the test began, so the helper has to be called before
    // the operation is run a second time on it. A failed ASSERT leaves only the helper, and the
    // test goes on.
    ASSERT_EQ(requests.size(), 1u) << APath;
    EXPECT_EQ(requests[0].Method, "GET") << APath;
    EXPECT_EQ(requests[0].Body, ABody) << APath;
  }

  // The reply stays in place for later calls on the path until another one is set.
  void Answer(const std::string& APath, std::string AReply) {
    FServer.SetFault(APath, TSimFault::Canned(std::move(AReply)));
  }

  // Declared ahead of FProcess and so destroyed after it.
  TClientAccesToken FToken;
  std::unique_ptr<TProcessNrvCustomers> FProcess;
};

TEST_F(TCustomersServerTest, GetCustomersAddsEveryCustomerAndReportsTheLastRecord) {
  const TApiCustomers codec(FToken);
  TCustomerParams params;
  params.Status.SetValue(1, "=");
  // Active, but missing from the body expected below: the customer request has no key for the data
  // area.
  params.DataAreaID.SetValue(1, "=");
  Answer(
      "Customers",
      R"({"Result":{"Customers":{"Items":[{"CustomerID":20},{"CustomerID":10}]},"LastRecord":250}})");
  TCustomerList list;
  TResponse r = FProcess->GetCustomers(params, list);
  ExpectOneRequest("Customers",
                   "{\"Token\":\"" + FToken.GetValue() +
                       R"(","Request":{"Customers":{"Params":[{"Status":1,"SQLOperator":"="}]}}})");
  EXPECT_EQ(EntriesOf(r), (std::vector<TEntry>{{200, "", ""}}));
  // ResponseID carries the reply's "LastRecord", which here is far from the highest ID in the
  // list, 20.
  EXPECT_EQ(r.ResponseID, TValue(std::int32_t{250}));
  EXPECT_EQ(IDs(list.CustomerList()), (std::vector<std::int32_t>{10, 20}));
  EXPECT_EQ(FLog->Texts({.Sender = "TProcessNrvCustomers"}),
            (std::vector<std::string>{"GetCustomers START", "GetCustomers END"}));

  // A second fetch adds to the same list; without "LastRecord" the id is -1.
  Answer("Customers", R"({"Result":{"Customers":{"Items":[{"CustomerID":10}]}}})");
  r = FProcess->GetCustomers(params, list);
  EXPECT_EQ(r.ResponseID, TValue(std::int32_t{-1}));
  EXPECT_EQ(IDs(list.CustomerList()), (std::vector<std::int32_t>{10, 10, 20}));

  // The connector's failure reply: its entry, then the decoder's; nothing added.
  FServer.SetFault("Customers", TSimFault::WithStatus(500));
  r = FProcess->GetCustomers(params, list);
  EXPECT_EQ(EntriesOf(r),
            (std::vector<TEntry>{{503, "<none>", "Service Unavailable"},
                                 {503, "Send teldupost", "Service Unavailable"}}));
  EXPECT_EQ(r.ResponseID, TValue(std::int32_t{-1}));
  EXPECT_EQ(list.CustomerList().size(), 3u);

  // A value of the wrong type ends the reading with an entry and one error line; the
  // customers before it stay.
  Answer("Customers",
         R"({"Result":{"Customers":{"Items":[{"CustomerID":1},{"CustomerID":"x"}]}}})");
  r = FProcess->GetCustomers(params, list);
  // GetEntries().back() needs at least one entry. The failure is looked for at the end because it
  // is entered last.
  ASSERT_FALSE(r.GetEntries().empty());
  EXPECT_EQ(r.GetEntries().back().ResponseCode, 400);
  EXPECT_EQ(r.GetEntries().back().MsgHeader, "Customers");
  EXPECT_EQ(IDs(list.CustomerList()), (std::vector<std::int32_t>{1, 10, 10, 20}));
  // Counted over the whole test, so the failed connection before it has logged no error under this
  // sender.
  EXPECT_EQ(FLog->Lines({.Sender = "TProcessNrvCustomers", .Type = TLogMsgType::MsgError}).size(),
            1u);
}

// The reply's own status goes in before the rows are read, and a status that cannot be read
// leaves the list alone; the rows are read beside a failing status, the "Post" list before the
// "Result" one, up to the first item that ends the list; a reply of more rows than its size
// allows adds none.
TEST_F(TCustomersServerTest, GetCustomersReadsTheStatusFirstAndTheRowsUpToAFailure) {
  struct Case {
    std::string Reply;
    std::vector<TEntry> Entries;
    std::vector<std::int32_t> Added;
    std::int32_t LastRecord;
  };
  // The first reply reports 900 and still delivers its rows, sorted to 1, 2. In the second the
  // status itself can't be read, so neither rows nor "LastRecord" are taken and the ID stays -1.
  // In the third the 0 ends the rows after customer 3, yet "LastRecord" 9 is still reported. The
  // empty item in the fourth is added as a customer without an ID. In the last only the "Post"
  // list is read, while "LastRecord" comes from "Result".
  const Case kCases[] = {
      {R"({"Response":{"ResponseCode":900,"ResponseMessage":"TokenError"},)"
       R"("Result":{"Customers":{"Items":[{"CustomerID":2},{"CustomerID":1}]},"LastRecord":7}})",
       {{900, "<none>", "TokenError"}, {200, "", ""}},
       {1, 2},
       7},
      {R"({"MultiResponse":5,"Result":{"Customers":{"Items":[{"CustomerID":1}]},"LastRecord":7}})",
       {{400, "Customers", "\"MultiResponse\" is not a JSON array"}},
       {},
       -1},
      {R"({"Result":{"Customers":{"Items":[{"CustomerID":3},0,{"CustomerID":4}]},"LastRecord":9}})",
       {{400, "Customers", R"(an item of "Customers" is not an object (found number))"}},
       {3},
       9},
      {R"({"Result":{"Customers":{"Items":[{},{"CustomerID":"x"},{"CustomerID":4}]}}})",
       {{400, "Customers", R"(JSON value at "CustomerID" is not a 32-bit integer (found string))"}},
       {0},
       -1},
      {R"({"Post":{"Customers":{"Items":[{"CustomerID":5}]}},)"
       R"("Result":{"Customers":{"Items":[{"CustomerID":6}]},"LastRecord":3}})",
       {{200, "", ""}},
       {5},
       3},
  };
  for (const Case& c : kCases) {
    Answer("Customers", c.Reply);
    // A new list for each reply, so Added is exactly what that reply brought.
    TCustomerList list;
    const TResponse r = FProcess->GetCustomers({}, list);
    EXPECT_EQ(EntriesOf(r), c.Entries) << c.Reply;
    EXPECT_EQ(IDs(list.CustomerList()), c.Added) << c.Reply;
    EXPECT_EQ(r.ResponseID, TValue(c.LastRecord)) << c.Reply;
  }

  // The largest number of empty items that a reply made of them may hold, given the size of a
  // customer record. It is computed so that the limit moves with the record.
  const std::size_t budget = test_support::RowsWithinAllowance(sizeof(TCustomerRec));
  // {} is the shortest item there is, so these replies have the most rows for their length.
  const auto rows = [](std::size_t ACount) {
    std::string text = R"({"Result":{"Customers":{"Items":[)";
    for (std::size_t i = 0; i < ACount; ++i) text.append(i == 0 ? "{}" : ",{}");
    return text + R"(]},"LastRecord":4}})";
  };
  TCustomerList list;
  Answer("Customers", rows(budget));
  EXPECT_EQ(EntriesOf(FProcess->GetCustomers({}, list)), (std::vector<TEntry>{{200, "", ""}}));
  EXPECT_EQ(list.CustomerList().size(), budget);
  // The list still has the rows of the reply before, and its size must not change: an oversized
  // reply is refused before its first row is added. Its "LastRecord" 4 is not reported either.
  Answer("Customers", rows(test_support::RowsPastAllowance(sizeof(TCustomerRec))));
  const TResponse over = FProcess->GetCustomers({}, list);
  ASSERT_FALSE(over.GetEntries().empty());
  EXPECT_EQ(over.GetEntries().back().ResponseCode, 400);
  EXPECT_EQ(over.ResponseID, TValue(std::int32_t{-1}));
  EXPECT_EQ(list.CustomerList().size(), budget);
}

// An invoice's texts run past the string length the terminal's other replies keep to: its
// fetch and its save read such a reply, the customer post takes it as the fixed failure.
TEST_F(TCustomersServerTest, OnlyTheInvoiceTakesAStringPastTheStringLimit) {
  // One byte longer than the limit, so the test meets it exactly. The reply is otherwise a plain
  // success, and only the length can make the results differ.
  const std::string reply = R"({"Response":{"ResponseCode":200,"ResponseMessage":")" +
                            std::string(kMaxJsonStringBytes + 1, 'x') + R"("}})";
  Answer("SalesInvoice", reply);
  Answer("Customers", reply);
  TCustInvoice invoice;
  EXPECT_EQ(FProcess->GetInvoice({}, invoice).GetResponseCode(), 200);
  EXPECT_EQ(FProcess->SaveInvoice(invoice).GetResponseCode(), 200);
  // 503 is also what a failed connection gives, so for the customer post the overlong reply is no
  // different from no reply.
  EXPECT_EQ(FProcess->UpdateCustomers({}, {}).GetResponseCode(), 503);
}

TEST_F(TCustomersServerTest, PostsGoAsGetWithTheirBodyAndReadTheReply) {
  // Made from the process's own token, so that the bodies it encodes can be compared with those
  // sent.
  const TApiCustomers codec(FToken);
  TCustomerList customers;
  customers.AddCustomer(FullCustomer());
  Answer("Customers", R"({"Response":{"ResponseCode":200,"ResponseMessage":"OK"}})");
  EXPECT_EQ(EntriesOf(FProcess->UpdateCustomers({}, customers)),
            (std::vector<TEntry>{{200, "<none>", "OK"}}));
  ExpectOneRequest("Customers", codec.EncodeCustomerPost("Customers", {}, customers));
  // FullCustomer has a data area set, and its key must not show up in the post.
  EXPECT_EQ(FServer.Requests("Customers")[0].Body.find("DataAreaID"), std::string::npos);

  // "ReplyID" comes back as the ResponseID of the status, which is how the caller learns the ID of
  // the saved invoice.
  Answer("SalesInvoice",
         R"({"Response":{"ResponseCode":200,"ResponseMessage":"Goymt","ReplyID":7}})");
  TResponseRec rec = FProcess->SaveInvoice(SampleInvoice());
  EXPECT_EQ(rec.GetResponseCode(), 200);
  EXPECT_EQ(rec.GetResponseMessage(), "Goymt");
  EXPECT_EQ(rec.ResponseID, TValue(std::int32_t{7}));
  ExpectOneRequest("SalesInvoice", codec.EncodeInvoicePost("SalesInvoice", {}, SampleInvoice()));

  Answer("PaymentTerms", R"({"Response":{"ResponseCode":900,"ResponseMessage":"TokenError"}})");
  EXPECT_EQ(FProcess->PostPaymentTerms({{2, "14 dagar", 14}}).GetResponseCode(), 900);
  ExpectOneRequest("PaymentTerms",
                   codec.EncodePamentTermsPost("PaymentTerms", {{2, "14 dagar", 14}}));

  // The token argument is not used: the body carries the process's own token.
  FServer.SetFault("EconomicLayouts", TSimFault::WithStatus(500));
  // The HTTP 500 set above comes out as 503 for a post too. The body is compared with one from the
  // fixture's token, which proves that the token passed in here didn't get into it.
  EXPECT_EQ(
      FProcess->PostEcoLayouts({{1, "Faktura", 9, {}, {}}}, MakeToken("other")).GetResponseCode(),
      503);
  ExpectOneRequest("EconomicLayouts",
                   codec.EncodeEcoLayoutsToPost("EconomicLayouts", {{1, "Faktura", 9, {}, {}}}));
}

TEST_F(TCustomersServerTest, FetchResultsTellRowsFromStatusReplies) {
  const std::string invoiceRows =
      std::string(R"({"Result":{"SalesInvoice":{"Items":[)") + kSampleInvoiceJson + "]}}}";
  // The same reply goes to both paths, so each row compares how the invoice fetch and the terms
  // fetch judge it.
  struct Case {
    std::string Reply;  // empty: the connector's failure reply
    std::int32_t InvoiceCode, TermCode;
    std::size_t Lines, Terms;
  };
  // The invoice and the term list start empty and with one term.
  const Case kCases[] = {
      {invoiceRows, 200, 500, 1, 1},
      {R"({"Result":{"SalesInvoice":{"Items":[]},"PaymentTerms":{"Items":[]}}})", 400, 200, 0, 0},
      {R"({"Result":{"PaymentTerms":{"Items":[{"ID":2},{"ID":3}]}}})", 400, 200, 0, 2},
      {R"({"Response":{"ResponseCode":900,"ResponseMessage":"TokenError"}})", 900, 900, 0, 1},
      // No message: the code still comes through, and nothing throws.
      {R"({"Response":{"ResponseCode":900}})", 900, 900, 0, 1},
      {"", 503, 503, 0, 1},
      {"<html>not json</html>", 400, 500, 0, 1},
  };
  // The two fetches differ on replies without a status. An empty invoice array is 400, while an
  // empty term array is 200 and empties the list. A reply that lacks the list asked for, and one
  // that is no JSON, are 400 for the invoice but 500 for the terms. In those cases the term held
  // beforehand stays, hence the count of 1.
  for (const Case& c : kCases) {
    for (const char* path : {"SalesInvoice", "PaymentTerms"}) {
      // The empty text marks the row where the server itself fails; Answer isn't called for it.
      if (c.Reply.empty()) {
        FServer.SetFault(path, TSimFault::WithStatus(500));
      } else {
        Answer(path, c.Reply);
      }
    }
    TCustInvoiceParams byID;
    byID.InvoiceID.SetValue(7, "=");
    TCustInvoice invoice;
    EXPECT_EQ(FProcess->GetInvoice(byID, invoice).GetResponseCode(), c.InvoiceCode) << c.Reply;
    EXPECT_EQ(invoice.InvoiceLines().size(), c.Lines) << c.Reply;

    // Refilled for each row, so a count of 1 after a failure means the term was kept and a count
    // of 0 that it was cleared.
    TPaymentTermList terms{{1, "held", 0}};
    EXPECT_EQ(FProcess->GetPaymentTerms({}, terms).GetResponseCode(), c.TermCode) << c.Reply;
    EXPECT_EQ(terms.size(), c.Terms) << c.Reply;
  }
  const TApiCustomers codec(FToken);
  TCustInvoiceParams byID;
  byID.InvoiceID.SetValue(7, "=");
  // Every row sent the same request, so the last one recorded stands for all of them.
  EXPECT_EQ(FServer.Requests("SalesInvoice").back().Body,
            codec.EncodeInvoiceRequest("SalesInvoice", byID));
  EXPECT_EQ(FServer.Requests("PaymentTerms").back().Method, "GET");
  EXPECT_EQ(FServer.Requests("PaymentTerms").back().Body,
            codec.EncodePaymTermsRequest("PaymentTerms", {}));

  // Layouts follow the terms' rule.
  TEcoLayoutParam layoutParams;
  layoutParams.LayoutNumber.SetValue(1, "=");
  Answer("EconomicLayouts",
         R"({"Result":{"EconomicLayouts":{"Items":[{"ID":1,"Name":"Faktura"}]}}})");
  TEcoLayoutList layouts;
  EXPECT_EQ(FProcess->GetEcoLayouts(layoutParams, layouts).GetResponseCode(), 200);
  EXPECT_EQ(layouts, (TEcoLayoutList{{1, "Faktura", {}, {}, {}}}));
  ExpectOneRequest("EconomicLayouts",
                   codec.EncodeEcoLayoutRequest("EconomicLayouts", layoutParams));
  Answer("EconomicLayouts", R"({"Response":{"ResponseCode":900,"ResponseMessage":"TokenError"}})");
  EXPECT_EQ(FProcess->GetEcoLayouts(layoutParams, layouts).GetResponseCode(), 900);
  // The layout from the successful fetch is still there after the 900.
  EXPECT_EQ(layouts.size(), 1u);

  // A wrong value gives 400 and its reason, a 900 without a message still 900.
  Answer("PaymentTerms", R"({"Result":{"PaymentTerms":{"Items":[{"DaysOfCredit":1.5}]}}})");
  TPaymentTermList terms;
  TResponseRec wrong = FProcess->GetPaymentTerms({}, terms);
  EXPECT_EQ(wrong.GetResponseCode(), 400);
  EXPECT_NE(wrong.GetResponseMessage().value_or(""), "");
  Answer("SalesInvoice", R"({"Result":{"SalesInvoice":{"Items":[{"InvoiceLines":5}]}}})");
  TCustInvoice invoice;
  EXPECT_EQ(FProcess->GetInvoice({}, invoice).GetResponseCode(), 400);
  // The code itself can't be read, so there is none to pass on and the result is 400.
  Answer("SalesInvoice", R"({"Response":{"ResponseCode":"x"}})");
  EXPECT_EQ(FProcess->SaveInvoice(invoice).GetResponseCode(), 400);
  // Here only "ReplyID" can't be read. The code before it can, and it must not be lost to a 400.
  Answer("EconomicLayouts", R"({"Response":{"ResponseCode":900,"ReplyID":"x"}})");
  EXPECT_EQ(FProcess->GetEcoLayouts(layoutParams, layouts).GetResponseCode(), 900);
}

}  // namespace
}  // namespace tidora
