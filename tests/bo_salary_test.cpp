#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backoffice/ApiNrvSalary.h"
#include "backoffice/ProcessNrvSalary.h"
#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/Json.h"
#include "common/Messages.h"
#include "entity/Salary.h"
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
using TEntries = std::vector<TEntry>;

TCurrency Money(std::int64_t AScaled) {
  return TCurrency::FromScaled(AScaled);
}

// ALineID and AHoliday may be empty. An empty holiday allowance is not set at all, which is not
// the same as setting 0, although the sums treat both alike.
TSalaryListLine ListLine(std::optional<std::int32_t> ALineID,
                         std::int64_t AInntoka,
                         std::int64_t AForvunnin,
                         std::optional<std::int64_t> AHoliday) {
  TSalaryListLine line;
  line.LineID = TIntFieldRec(ALineID);
  line.SetAInntoka(Money(AInntoka));
  line.SetForvunninUpphadd(Money(AForvunnin));
  if (AHoliday) line.SetHolidayAllowance(Money(*AHoliday));
  return line;
}

// Reads the LineIDs in the order GetLines hands the lines out; a line without one gives nullopt.
// The call counts as a read of the list, and that matters for a list that is still empty.
std::vector<std::optional<std::int32_t>> LineIDs(const TSalaryList& AList) {
  std::vector<std::optional<std::int32_t>> ids;
  for (const TSalaryListLine& line : AList.GetLines()) ids.push_back(line.LineID.AsOptional());
  return ids;
}

// Replies that hold no rows of the list AList, and the entries the salary list decoders make
// of them.
struct TNoRows {
  std::string Name;
  std::string Reply;
  TEntries Entries;
};

// AList must be the name the decoder looks under, since it is also the header of the 400 entry.
// The outcomes differ in kind: an empty array and an error code each give one entry, while text
// that is not JSON gives none, so a caller cannot take the lack of an error entry for success.
std::vector<TNoRows> RepliesWithoutRows(const std::string& AList) {
  return {
      {"no items",
       R"({"Result":{")" + AList + R"(":{"Items":[]}}})",
       {{400, AList, "Empty Array"}}},
      {"the connector's failure",
       std::string(TApiNorvaneRestConnector::kServiceUnavailableReply),
       {{503, "Send teldupost", "Service Unavailable"}}},
      {"a refused token",
       R"({"Response":{"ResponseCode":900,"ResponseMessage":"TokenError"}})",
       {{900, "Send teldupost", "TokenError"}}},
      {"not JSON: no entry", "<html>502</html>", {}},
  };
}

// ---- Records ---------------------------------------------------------------------------------

TEST(SalaryRecords, AgreementLinesGrowByTheHighestIndexPlusTwenty) {
  TSalaryAgreementRec agreement;
  agreement.Description = "kept";
  // Create sets the ID and the first twenty slots but leaves the other fields alone, so the
  // description set before it stays.
  agreement.Create(7);
  EXPECT_EQ(agreement.ID(), 7);
  EXPECT_EQ(agreement.SlotCount(), 20);
  EXPECT_EQ(agreement.Description, "kept");
  // The slots grow when a line takes up the last one, and the new count is the highest index plus
  // 20. The 20th line turns 20 slots (highest index 19) into 39, and the 39th turns 39 (highest
  // index 38) into 58. The checks at 19 and 20 pin the moment of the first growth.
  for (std::int32_t i = 1; i <= 39; ++i) {
    TSalaryAgreemLineRec line;
    line.LineID = i;
    agreement.AddLine(line);
    if (i == 19) {
      EXPECT_EQ(agreement.SlotCount(), 20);
    } else if (i == 20) {
      EXPECT_EQ(agreement.SlotCount(), 39);
    }
  }
  EXPECT_EQ(agreement.ArrayPos(), 39);
  EXPECT_EQ(agreement.SlotCount(), 58);
  // Lines gives the lines that were added, without the spare slots: 39 of the 58.
  const std::vector<TSalaryAgreemLineRec> lines = agreement.Lines();
  ASSERT_EQ(lines.size(), 39u);
  EXPECT_EQ(lines.front().LineID, 1);
  EXPECT_EQ(lines.back().LineID, 39);

  // Never made with Create: the first line gets the first twenty slots.
  TSalaryAgreementRec bare;
  bare.AddLine(TSalaryAgreemLineRec());
  EXPECT_EQ(bare.SlotCount(), 20);
  EXPECT_EQ(bare.ArrayPos(), 1);
  EXPECT_FALSE(bare.ID().has_value());
}

TEST(SalaryRecords, SalaryListLinesSortByLineIDAndSumExactly) {
  TSalaryList list;
  EXPECT_EQ(list.LineCount(), 0);
  list.AddLine(ListLine(5, 1000001, 1, 3));             // 100.0001
  list.AddLine(ListLine(2, 2000002, 2, std::nullopt));  // an empty amount counts as 0
  list.AddLine(ListLine(std::nullopt, 3000003, 3, 5));
  list.AddLine(ListLine(2, 1, 0, 0));  // equal LineIDs keep the order they came in
  // The empty LineID sorts ahead of the numbers. The two lines with LineID 2 can be told apart by
  // their amounts, 200.0002 and 0.0001, which the next checks use to show that the earlier one
  // still comes first.
  EXPECT_EQ(LineIDs(list), (std::vector<std::optional<std::int32_t>>{std::nullopt, 2, 2, 5}));
  EXPECT_EQ(list.GetLines()[1].AInntoka().Value(), Money(2000002));
  EXPECT_EQ(list.GetLines()[2].AInntoka().Value(), Money(1));
  // 100.0001 + 200.0002 + 300.0003 + 0.0001 = 600.0007. The holiday allowances are 3, none, 5 and
  // 0 ten-thousandths, which makes 8 with the empty one counted as 0.
  EXPECT_EQ(list.SumAinntoka().AsOptional(), Money(6000007));
  EXPECT_EQ(list.SumForvunninUpph().AsOptional(), Money(6));
  EXPECT_EQ(list.SumHolidayAllowance().AsOptional(), Money(8));

  // A copy shares the lines, not the sums.
  TSalaryList copy = list;
  copy.AddLine(ListLine(1, 10, 0, 0));
  copy.AddLine(ListLine(2, 20, 0, 0));  // after the two read before: equal ones keep their order
  // Both lines added through the copy are seen here, and in their sorted places, but this list's
  // sum stays at 600.0007: it does not take in the 10 and the 20. After such an addition the sums
  // of a list no longer match its lines.
  EXPECT_EQ(list.LineCount(), 6);
  EXPECT_EQ(LineIDs(list), (std::vector<std::optional<std::int32_t>>{std::nullopt, 1, 2, 2, 2, 5}));
  EXPECT_EQ(list.GetLines()[4].AInntoka().Value(), Money(20));
  EXPECT_EQ(list.SumAinntoka().AsOptional(), Money(6000007));

  list.Header().ID = 17;
  // Clear empties the shared lines, so the copy loses them as well. The header and the sums it
  // resets are this list's own.
  list.Clear();
  EXPECT_FALSE(list.Header().ID.HasValue());
  EXPECT_EQ(copy.LineCount(), 0);
  EXPECT_EQ(list.SumAinntoka().AsOptional(), Money(0));

  // Read first: the lines keep the order they are added in.
  TSalaryList plain;
  EXPECT_TRUE(plain.GetLines().empty());
  plain.AddLine(ListLine(5, 0, 0, 0));
  plain.AddLine(ListLine(2, 0, 0, 0));
  // A list first read while it was empty is not sorted later. Code that needs the lines by LineID
  // has to add them before the first GetLines.
  EXPECT_EQ(LineIDs(plain), (std::vector<std::optional<std::int32_t>>{5, 2}));
}

// Clear is not a full reset for these records. The journal line keeps its paid overtime, the slip
// conditions keep Employee, the list conditions keep Status and the line conditions keep
// SalaryListID, so code that reuses such a record carries these values on unless it sets them
// anew. Of the records tried here, the holiday row alone is compared whole with a new one.
TEST(SalaryRecords, ClearKeepsWhatEachRecordKeeps) {
  TSalaryJournalRec journal;
  journal.PaidOverTime_ = Money(12345);
  journal.LineID = 4;
  journal.EmplID = "anna";
  journal.Clear();
  EXPECT_EQ(journal.PaidOverTime_, Money(12345));
  // The cleared amounts are 0 and not empty, whereas a journal line decoded without "Credit" has
  // no credit at all. The two numbers checked below go to -1, so 0 is not the mark of a cleared
  // line.
  EXPECT_EQ(journal.Debet(), Money(0));
  EXPECT_EQ(journal.Credit(), Money(0));
  EXPECT_EQ(journal.LineID, -1);
  EXPECT_EQ(journal.SalaryAccountType_, -1);
  EXPECT_EQ(journal.EmplID, "");

  TSalarySlipParams slip;
  slip.Employee.SetValue(std::string("E1"), "=");
  slip.ID.SetValue(5, "=");
  slip.DataAreaID.SetValue(std::int16_t{1}, "=");
  slip.Clear();
  EXPECT_TRUE(slip.Employee.Active());
  EXPECT_FALSE(slip.ID.Active());
  EXPECT_FALSE(slip.DataAreaID.Active());

  TSalaryListParams lists;
  lists.Status.SetValue(std::int16_t{2}, "=");
  lists.ID.SetValue(3, "=");
  lists.Clear();
  EXPECT_TRUE(lists.Status.Active());
  EXPECT_FALSE(lists.ID.Active());

  TSalaryListLineParams line;
  line.SalaryListID.SetValue(3, "=");
  line.LineID.SetValue(4, "=");
  line.Clear();
  EXPECT_TRUE(line.SalaryListID.Active());
  EXPECT_FALSE(line.LineID.Active());

  THolidayInfoRec row;
  row.LineID = 1;
  row.UpdateStatus = TUpdateStatus::usModified;
  row.Clear();
  EXPECT_EQ(row, THolidayInfoRec());
}

// The salary is the quantity times the rate, and the holiday pay is a percentage of that product.
// Each is worked out in full and then rounded once to four decimals, with ties going to the even
// digit. In the first case 7.5 x 200 = 1500 and 12.5 % of it is 187.5.
TEST(SalaryRecords, TimeSheetLineAmountsAreRoundedOnceHalfToEven) {
  struct Case {
    const char* Name;
    std::optional<std::int64_t> Qty, Rate, Percent;
    std::optional<std::int64_t> Salary, Holiday;
  };
  // The empty inputs do not act alike. Without a rate the salary is empty but the holiday pay is
  // 0; without a percentage the holiday pay alone is empty; without a quantity both are 0.
  const Case kCases[] = {
      {"7.5 hours at 200, 12.5 %", 75000, 2000000, 125000, 15000000, 1875000},
      {"no rate: no salary, no holiday pay", 75000, std::nullopt, 125000, std::nullopt, 0},
      {"no percent", 75000, 2000000, std::nullopt, 15000000, std::nullopt},
      {"no quantity counts as 0", std::nullopt, 2000000, 125000, 0, 0},
      // 0.0001 x 0.5 = 0.00005: half-way, to the even 0.0000; 0.0003 x 0.5 = 0.00015 to 0.0002.
      {"half-way down to even", 1, 5000, std::nullopt, 0, std::nullopt},
      {"half-way up to even", 3, 5000, std::nullopt, 2, std::nullopt},
      {"negative half-way", -3, 5000, std::nullopt, -2, std::nullopt},
      // 1.9999 x 0.0075 % = 0.0001499925: 0.0001. Rounding the product first (0.0150) and
      // then dividing would meet a half-way 0.00015 and give 0.0002.
      {"percent of a salary, rounded once", 19999, 10000, 75, 19999, 1},
  };
  for (const Case& c : kCases) {
    TTimeSheetLine line;
    if (c.Qty) line.Qty = Money(*c.Qty);
    if (c.Rate) line.SalaryRate = Money(*c.Rate);
    if (c.Percent) line.HolidayAllowPercent = Money(*c.Percent);
    // Turns an expected scaled value into an amount and keeps "none" apart from 0, since the cases
    // need both.
    const auto expect = [](std::optional<std::int64_t> AScaled) {
      return AScaled ? std::optional<TCurrency>(Money(*AScaled)) : std::nullopt;
    };
    EXPECT_EQ(line.Salary().AsOptional(), expect(c.Salary)) << c.Name;
    EXPECT_EQ(line.HolidayAllowance().AsOptional(), expect(c.Holiday)) << c.Name;
  }

  // Twice the largest scaled value cannot be held. The salary throws then, rather than wrapping
  // round to a wrong amount.
  TTimeSheetLine huge;
  huge.Qty = Money(std::numeric_limits<std::int64_t>::max());
  huge.SalaryRate = Money(20000);
  EXPECT_THROW(huge.Salary(), std::overflow_error);
}

// The calculation unit decides whether a line's quantity counts as hours, and the salary type
// whether its pay is added. The hours are 7.5 + 7.5 = 15, because the line of type 2 still counts
// there. The third line has a quantity of 1 but neither unit nor rate, and adds nothing to the
// hours or the salary.
TEST(SalaryRecords, TimeSheetSumsFollowUnitAndSalaryType) {
  TTimeSheet sheet;
  TTimeSheetLine hours;  // 7.5 hours at 200.0010, unit 1
  hours.Qty = Money(75000);
  hours.SalaryRate = Money(2000010);
  hours.HolidayAllowPercent = Money(100000);
  hours.SalaryCalcUnit = 1;
  TTimeSheetLine typeTwo = hours;  // counted in the hours, not in the salary
  typeTwo.SalaryType = std::int16_t{2};
  TTimeSheetLine noRate;
  noRate.Qty = Money(10000);
  sheet.AddLine(hours);
  sheet.AddLine(typeTwo);
  sheet.AddLine(noRate);
  EXPECT_EQ(sheet.LineCount(), 3);
  EXPECT_EQ(sheet.Hours().AsOptional(), Money(150000));
  EXPECT_EQ(sheet.Salary().AsOptional(), Money(15000075));        // 1500.0075
  // Ten per cent of 1500.0075 is 150.00075, half-way between two values of four decimals; the tie
  // goes to the even last digit, 8.
  EXPECT_EQ(sheet.HolidaySalary().AsOptional(), Money(1500008));  // 150.00075 to 150.0008
  // Ends the adding by rounding the salary sum to two decimals, 1500.0075 to 1500.01. The holiday
  // sum is left at four decimals, which the next two checks tell apart.
  sheet.AddLinesEnd();
  EXPECT_EQ(sheet.Salary().AsOptional(), Money(15000100));  // 1500.01
  EXPECT_EQ(sheet.HolidaySalary().AsOptional(), Money(1500008));

  // Rounding to two decimals takes ties to the even digit too: 10.0050 gives 10.00 and 10.0150
  // gives 10.02, while 10.0051 lies past the middle and gives 10.01. A negative amount mirrors the
  // positive one.
  for (const auto& [scaled, rounded] : {std::pair<std::int64_t, std::int64_t>{100050, 100000},
                                        {100150, 100200},
                                        {-100050, -100000},
                                        {100051, 100100}}) {
    EXPECT_EQ(CurrencyRound(Money(scaled), 2), Money(rounded)) << scaled;
  }
}

// The sign chooses between added and subtracted, and the payment method chooses the pair of sums:
// method 3 goes to the pension, methods 0 and 1 to the payments. A sign that is neither "+" nor
// "-" adds to none of the four, whatever the method. The pension account is taken over from a line
// that reached a pension sum.
TEST(SalaryRecords, ExtraPaymentsAddBySignAndPaymentMethod) {
  struct Case {
    const char* Sign;
    std::int16_t Method;
    std::int64_t PaySub, PayAdd, PenSub, PenAdd;
    bool PensionAccount;
  };
  const Case kCases[] = {
      {"-", 1, 50000, 0, 0, 0, false},
      {"-", 3, 0, 0, 50000, 0, true},
      {"+", 3, 0, 0, 0, 50000, true},
      {"+", 0, 0, 50000, 0, 0, false},
      {"*", 3, 0, 0, 0, 0, false},
  };
  for (const Case& c : kCases) {
    TExtraPaymentRec line;
    line.Add_Subtract = TCharField(std::optional<char32_t>(static_cast<char32_t>(c.Sign[0])));
    line.PaymentMethod = c.Method;
    line.Amount = Money(50000);
    // The account is set on the line in each case, so an empty registration number in the sums
    // shows that the account was passed over, not that the line had none.
    line.FBankAccount.SetRegNo(TStringFieldRec("6460"));
    TSumExtrapayments sums;
    sums.AddLine(line);
    EXPECT_EQ(sums.PaymentSubtracted().Value(), Money(c.PaySub)) << c.Sign << c.Method;
    EXPECT_EQ(sums.PaymentAdded().Value(), Money(c.PayAdd)) << c.Sign << c.Method;
    EXPECT_EQ(sums.PensionSubtracted().Value(), Money(c.PenSub)) << c.Sign << c.Method;
    EXPECT_EQ(sums.PensionAdded().Value(), Money(c.PenAdd)) << c.Sign << c.Method;
    EXPECT_EQ(sums.PensionAccount().RegNo().Value(), c.PensionAccount ? "6460" : "")
        << c.Sign << c.Method;
  }
}

// 500 trillion twice does not fit: the line is refused whole and the sums keep what they held.
TEST(SalaryRecords, SumsRefuseALineThatWouldOverflowThem) {
  // The scaled value is a signed 64-bit integer, which ends near 9.22 x 10^18. One amount of 5 x
  // 10^18 fits and the sum of two does not.
  const std::int64_t half = 5'000'000'000'000'000'000;  // 500 trillion
  TSalaryList list;
  list.AddLine(ListLine(1, half, 0, 0));
  EXPECT_THROW(list.AddLine(ListLine(2, half, 0, 0)), std::overflow_error);
  EXPECT_EQ(list.LineCount(), 1);
  EXPECT_EQ(list.SumAinntoka().AsOptional(), Money(half));

  TTimeSheet sheet;
  TTimeSheetLine line;
  line.Qty = Money(10000);
  line.SalaryRate = Money(half);
  line.SalaryCalcUnit = 1;
  sheet.AddLine(line);
  // The salary overflows here. The hours alone would have fitted, 1 + 1, but they stay at 1,
  // because a line is taken into all the sums or into none.
  EXPECT_THROW(sheet.AddLine(line), std::overflow_error);
  EXPECT_EQ(sheet.LineCount(), 1);
  EXPECT_EQ(sheet.Salary().AsOptional(), Money(half));
  EXPECT_EQ(sheet.Hours().AsOptional(), Money(10000));

  TExtraPaymentRec payment;
  // "+" with method 0 leads to the payments added, so that is the sum which overflows.
  payment.Add_Subtract = TCharField(std::optional<char32_t>(U'+'));
  payment.PaymentMethod = std::int16_t{0};
  payment.Amount = Money(half);
  TSumExtrapayments sums;
  sums.AddLine(payment);
  EXPECT_THROW(sums.AddLine(payment), std::overflow_error);
  EXPECT_EQ(sums.PaymentAdded().AsOptional(), Money(half));
}

TEST(SalaryRecords, HolidayRowTimesAndDates) {
  THolidayInfoRec row;
  row.TimeFrom = EncodeTime(8, 0, 0);
  // A row with no end time yet gives a fraction of 0 and no error.
  EXPECT_EQ(row.DayFraction(), Money(0));
  row.TimeTo = EncodeTime(16, 0, 0);
  // Eight hours are a third of a day, cut to four decimals as 0.3333. Nine seconds, tried next,
  // are just enough to give 0.0001.
  EXPECT_EQ(row.DayFraction(), Money(3333));
  row.TimeTo = EncodeTime(8, 0, 9);  // 0.000104166...
  EXPECT_EQ(row.DayFraction(), Money(1));
  // The date is treated more strictly than the end time: asking for the start of a row without a
  // date throws.
  EXPECT_THROW(row.DateTimeFrom(), std::bad_optional_access);
  row.FDate = TDate(EncodeDateTime(2024, 12, 24, 23, 0, 0));  // the day alone counts
  EXPECT_EQ(row.DateTimeFrom(), EncodeDateTime(2024, 12, 24, 8, 0, 0));
}

// ---- Salary lists and slips: codec -------------------------------------------------------------

TSalaryListParams ListParams(std::optional<std::int32_t> AID,
                             bool ADates,
                             std::optional<std::int16_t> AStatus) {
  // Makes active just the conditions asked for, so a case can show that the inactive ones are left
  // out of the body. The dates are given together, as the first and the last day of January 2024.
  TSalaryListParams params;
  if (AID) params.ID.SetValue(AID, "=");
  if (ADates) {
    params.DateFrom.SetValue(TDate(EncodeDate(2024, 1, 1)), ">=");
    params.DateTo.SetValue(TDate(EncodeDate(2024, 1, 31)), "<=");
  }
  if (AStatus) params.Status.SetValue(AStatus, "=");
  return params;
}

// The conditions go out in a fixed order, whatever order they were set in. Dates go as the Unix
// seconds of midnight: 2024-01-01 is 1704067200, and 2024-01-31 is 30 x 86400 seconds later,
// 1706659200.
TEST(SalaryListCodec, RequestBodiesCarryTheActiveConditionsInOrderWithUnixDates) {
  const TApiSalary codec(MakeToken("T"));
  TSalaryListLineParams line;
  line.SalaryListID.SetValue(3, "=");
  line.LineID.SetValue(4, "=");
  TSalarySlipParams slip;
  slip.ID.SetValue(5, "=");
  slip.Employee.SetValue(std::string("E1"), "=");
  slip.DataAreaID.SetValue(std::int16_t{1}, "=");                 // never sent
  slip.DateCreated.SetValue(TDate(EncodeDate(2024, 1, 1)), "=");  // never sent
  // These conditions are set in an order that differs from the one sent. Employee has an operator
  // but no value; it is still active, so it goes out as "ParamValue":null instead of being left
  // out.
  TSalarySlipParams full;
  full.SalaryListID.SetValue(17, "=");
  full.Employee.SetIsNull("=");
  full.DateTo.SetValue(TDate(EncodeDate(2024, 1, 31)), "<=");
  full.DateFrom.SetValue(TDate(EncodeDate(2024, 1, 1)), ">=");
  full.ID.SetValue(6, ">");

  struct Case {
    const char* Name;
    std::string Body;
    const char* Expected;
  };
  // Conditions have two shapes. A list request sends one object per condition, with the operator
  // beside the value. A slip request sends one object per slip, with a key per condition and the
  // value and operator inside it. A slip without conditions still sends {}, so the number of
  // objects stays the number of slips.
  const Case kCases[] = {
      {"salary lists",
       codec.EncodeSalaryListRequest("SalaryList", ListParams(3, true, std::int16_t{1})),
       R"({"Token":"T","Request":{"SalaryList":{"Params":[{"ID":3,"SQLOperator":"="},)"
       R"({"SalaryDateFrom":1704067200,"SQLOperator":">="},{"SalaryDateTo":1706659200,"SQLOperator":"<="},)"
       R"({"Status":1,"SQLOperator":"="}]}}})"},
      {"export with only ID",
       codec.SalaryListParamsToJsonCommand("ExportSalarylist", ListParams(9, false, {})),
       R"({"Token":"T","Command":{"Command":"ExportSalarylist","Params":[{"ID":9,"SQLOperator":"="}]}})"},
      {"export without conditions",
       codec.SalaryListParamsToJsonCommand("ExportSalarylist", {}),
       R"({"Token":"T","Command":{"Command":"ExportSalarylist","Params":[]}})"},
      {"to finance: the ID alone",
       codec.SalaryListPostToFinanceCommand("PostSalaryListToFinance",
                                            ListParams(17, true, std::int16_t{1})),
       R"({"Token":"T","Command":{"Command":"PostSalaryListToFinance","Params":[{"ID":17,"SQLOperator":"="}]}})"},
      {"line check: LineID, then the list as ID",
       codec.EncodeSalaryListLineParams("CheckSalaryListVsSalarySlip", line),
       R"({"Token":"T","Command":{"Command":"CheckSalaryListVsSalarySlip","Params":[{"LineID":4,"SQLOperator":"="},)"
       R"({"ID":3,"SQLOperator":"="}]}})"},
      {"one salary slip",
       codec.EncodeSalarySlipRequest("SalarySlip", {slip}),
       R"({"Token":"T","Request":{"SalarySlip":{"Params":[{"ID":{"ParamValue":5,"SQLOperator":"="},)"
       R"("EmployeeID":{"ParamValue":"E1","SQLOperator":"="}}]}}})"},
      {"one object per slip, in the fixed key order",
       codec.EncodeSalarySlipCommand("MailSalarySlip", {full, {}}),
       R"({"Token":"T","Command":{"Command":"MailSalarySlip","Params":[{"ID":{"ParamValue":6,"SQLOperator":">"},)"
       R"("DateFrom":{"ParamValue":1704067200,"SQLOperator":">="},"DateTo":{"ParamValue":1706659200,"SQLOperator":"<="},)"
       R"("EmployeeID":{"ParamValue":null,"SQLOperator":"="},"_SalaryListID":{"ParamValue":17,"SQLOperator":"="}},{}]}})"},
  };
  for (const Case& c : kCases) EXPECT_EQ(c.Body, c.Expected) << c.Name;
}

// A list with a full line and a bare one, added in the order 2, 1 so that the encoder has to hand
// them out sorted. The post test compares its JSON as literal text and the round trip compares its
// head, so a value changed here has to be changed there too. Some fields are filled although they
// are not sent, to show that they stay out.
TSalaryList FullSalaryList() {
  TSalaryList list;
  TSalaryListHeaderRec& h = list.Header();
  h.ID = 17;
  h.PaymentDate = TDateFieldRec(TDate(EncodeDate(2024, 1, 31)));
  h.BankAccount.SetFullAccountNo("6460-0001234567");
  h.VTal = "not sent";
  h.Status = std::int16_t{1};
  h.CreatedBy = "anna";
  h.DataAreaID = std::int16_t{1};
  h.FinanceAccount = "2910";
  h.SalPeriodFrom = TDateFieldRec(TDate(EncodeDate(2024, 1, 1)));
  h.SalPeriodTo = TDateFieldRec(TDate(EncodeDate(2024, 1, 31)));
  TSalaryListLine line;
  line.LineID = 2;
  line.SetPTal("010190-123");
  line.BankAccountNo.SetFullAccountNo("9181-0000987654");
  line.SetAInntoka(Money(250005000));
  line.SetForvunninUpphadd(Money(0));
  line.SetHolidayAllowance(Money(30000600));
  line.EmplID = "anna";
  line.SalarylistID = 17;
  line.SetHours(Money(1625000));
  line.SetHourFactor(Money(10000));
  line.DataAreaID = std::int16_t{1};
  // The timesheet's number goes out under the key "SalarySlipID".
  line.TimesheetID = 88;
  line.PensionBankAccount.SetFullAccountNo("6460-0005550001");
  line.SetPensionAmount(Money(1250000));
  line.PensionDescription = "Lív";
  line.SetPensionExtracted(Money(625000));
  line.SetEmplFirstName("Anna");  // the names, PensionPaymentID and the status stay home
  line.PensionPaymentID = "P-1";
  line.UpdateStatus_ = TUpdateStatus::usModified;
  list.AddLine(line);
  TSalaryListLine bare;  // no accounts: sent as ""
  bare.LineID = 1;
  list.AddLine(bare);
  return list;
}

// An empty field is left out of the post, except the three account keys of a line, which are
// written as "" when there is no account. Amounts go as plain numbers without trailing zeros:
// 250005000 scaled is 25000.5 and a zero that was set is 0. The head's own account does not follow
// the rule of the lines: when empty it is left out.
TEST(SalaryListCodec, PostCarriesTheListObjectWithItsLinesInLineOrder) {
  const TApiSalary codec(MakeToken("T"));
  EXPECT_EQ(
      codec.EncodeSalaryListPost("SalaryList", FullSalaryList()),
      R"({"Token":"T","Post":{"SalaryList":{"Params":{},"Items":[{"ID":17,"TransferDate":1706659200,)"
      R"("BankAccount":"6460-0001234567","Status":1,"CreatedBy":"anna","DataAreaID":1,"FinanceAccount":"2910",)"
      R"("SalaryDateFrom":1704067200,"SalaryDateTo":1706659200,"Lines":[)"
      R"({"LineID":1,"BankAccount":"","BankAccountHolidayAllowance":"","BankAccountPension":""},)"
      R"({"LineID":2,"PTal":"010190-123","BankAccount":"9181-0000987654","Ainntoka":25000.5,"ForvunninUpphadd":0,)"
      R"("BankAccountHolidayAllowance":"","HolidayAllowance":3000.06,"Employee":"anna","SalarylistID":17,)"
      R"("Hours":162.5,"HourFactor":1,"DataAreaID":1,"SalarySlipID":88,"BankAccountPension":"6460-0005550001",)"
      R"("PensionAmount":125,"PensionDescription":"Lív","PensionExtracted":62.5}]}]}}})");
  // No lines and no paying account: "Lines" is still there, "BankAccount" is not.
  EXPECT_EQ(codec.EncodeSalaryListPost("SalaryList", TSalaryList()),
            R"({"Token":"T","Post":{"SalaryList":{"Params":{},"Items":[{"Lines":[]}]}}})");
}

// A list read from a reply has a head alone. The "Lines" of the first item are passed over, so the
// line count stays 0 even where the reply carries lines, and a caller must not take 0 for an empty
// salary list.
TEST(SalaryListCodec, ReplyItemsGiveFreshListHeadsWithUnixDatesAndNoLines) {
  const TApiSalary codec;
  TSalaryLists lists;
  TResponse r = codec.JsonArrayToSalaryList(
      "SalaryList",
      R"({"Result":{"SalaryList":{"Items":[{"ID":17,"TransferDate":1706659200,"BankAccount":"6460-0001234567",)"
      R"("VTal":"12345","Status":2,"CreatedBy":"anna","DataAreaID":1,"FinanceAccount":"2910",)"
      R"("SalaryDateFrom":1704067200,"SalaryDateTo":1706659200,"Lines":[{"LineID":1}]},{"ID":18}]}}})",
      lists);
  // A decoded reply gives two entries, one for the reply itself and one headed "Lønir" for the
  // list. Replies without rows give one entry or none.
  EXPECT_EQ(EntriesOf(r), (TEntries{{200, "", ""}, {200, "Lønir", ""}}));
  ASSERT_EQ(lists.size(), 2u);
  const TSalaryListHeaderRec& first = lists[0].Header();
  EXPECT_EQ(first.ID.AsOptional(), 17);
  EXPECT_EQ(first.PaymentDate.AsOptional(), TDate(EncodeDate(2024, 1, 31)));
  // The account number is split at the hyphen. Both halves are text, so the leading zeros of the
  // second one stay.
  EXPECT_EQ(first.BankAccount.RegNo().Value(), "6460");
  EXPECT_EQ(first.BankAccount.AccountNo().Value(), "0001234567");
  EXPECT_EQ(first.VTal.Value(), "12345");
  EXPECT_EQ(first.SalPeriodFrom.AsOptional(), TDate(EncodeDate(2024, 1, 1)));
  EXPECT_EQ(lists[0].LineCount(), 0);
  // The second item has no status: none, not the first item's 2.
  EXPECT_EQ(lists[1].Header().ID.AsOptional(), 18);
  EXPECT_FALSE(lists[1].Header().Status.HasValue());
  EXPECT_FALSE(lists[1].Header().BankAccount.GetFullAccountNo().has_value());

  for (const TNoRows& c : RepliesWithoutRows("SalaryList")) {
    // Starts with one list held, so a decoder that emptied its target before judging the reply
    // would be caught by the size below.
    TSalaryLists kept(1);
    EXPECT_EQ(EntriesOf(codec.JsonArrayToSalaryList("SalaryList", c.Reply, kept)), c.Entries)
        << c.Name;
    EXPECT_EQ(kept.size(), 1u) << c.Name;
  }
  // Lists are added as they are read. The 7 ends the decoding with an exception and list 1 is
  // already in, so a caller that catches the error has to reckon with a partly filled target.
  TSalaryLists partial;
  EXPECT_THROW(codec.JsonArrayToSalaryList("SalaryList",
                                           R"({"Result":{"SalaryList":{"Items":[{"ID":1},7]}}})",
                                           partial),
               EJsonError);
  EXPECT_EQ(partial.size(), 1u);
}

TEST(SalaryListCodec, SalarySlipsAreKeptByIdTheLaterOneWinning) {
  const TApiSalary codec;
  TTimeSheetDictionary sheets;
  // The dictionary is keyed by "ID". The second sheet 5 replaces the first one whole; nothing is
  // merged, so the employee of the first is gone. The "Description" is not read from a reply
  // either.
  TResponse r = codec.JsonArrayToSalarySlipList(
      "SalarySlip",
      R"({"Result":{"SalarySlip":{"Items":[{"ID":5,"EmployeeID":"E1","Description":"not read"},)"
      R"({"ID":6,"EmployeeID":"E2"},{"ID":5}]}}})",
      sheets);
  EXPECT_EQ(EntriesOf(r), (TEntries{{200, "", ""}, {200, "Lønir", ""}}));
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_FALSE(sheets.at(5).Header().EmplID.HasValue());  // the later sheet 5, which has none
  EXPECT_FALSE(sheets.at(5).Header().Dexcription.HasValue());
  EXPECT_EQ(sheets.at(6).Header().EmplID.Value(), "E2");

  // An item without "ID" has no key to be kept under, so it throws. Sheet 1, read before it,
  // stays.
  TTimeSheetDictionary partial;
  EXPECT_THROW(codec.JsonArrayToSalarySlipList(
                   "SalarySlip",
                   R"({"Result":{"SalarySlip":{"Items":[{"ID":1},{"EmployeeID":"E2"}]}}})",
                   partial),
               EJsonError);
  EXPECT_EQ(partial.size(), 1u);

  // A reply without sheets leaves those held.
  for (const TNoRows& c : RepliesWithoutRows("SalarySlip")) {
    TTimeSheetDictionary kept = {{1, TTimeSheet()}};
    EXPECT_EQ(EntriesOf(codec.JsonArrayToSalarySlipList("SalarySlip", c.Reply, kept)), c.Entries)
        << c.Name;
    EXPECT_EQ(kept.size(), 1u) << c.Name;
  }
}

// Each half reads what the other writes, so that a key renamed in one of them alone fails here
// even when its own literal test was changed along with it. The server half is made without a
// token, as neither reading a request nor writing a reply needs one.
TEST(SalaryListCodec, ServerHalfReadsTheClientsRequestsAndWritesTheReplies) {
  const TApiSalary client(MakeToken("T"));
  const TApiSalary server;

  // The list written by the server half reads back through the client half, head for head.
  TSalaryLists lists;
  client.JsonArrayToSalaryList("SalaryList",
                               server.SalaryListsToJsonArray("SalaryList", {FullSalaryList()}),
                               lists);
  ASSERT_EQ(lists.size(), 1u);
  // Heads alone are compared: the server half writes the lines, but the client half does not read
  // them.
  TSalaryListHeaderRec expected = FullSalaryList().Header();
  expected.VTal.Clear();  // not sent
  EXPECT_EQ(lists[0].Header(), expected);

  // Both dates of a request survive, each in its own condition object.
  const TSalaryListParams params = server.GetSalaryListParamsFromJSON(
      client.EncodeSalaryListRequest("SalaryList", ListParams(3, true, std::int16_t{2})),
      "SalaryList");
  EXPECT_EQ(params.ID.Value(), 3);
  EXPECT_EQ(params.Status.Value(), std::int16_t{2});
  EXPECT_TRUE(params.DateFrom.Active());
  EXPECT_EQ(params.DateFrom.Value(), TDate(EncodeDate(2024, 1, 1)));
  EXPECT_EQ(params.DateFrom.Operator(), ">=");
  EXPECT_TRUE(params.DateTo.Active());
  EXPECT_EQ(params.DateTo.Value(), TDate(EncodeDate(2024, 1, 31)));

  TSalaryListLineParams line;
  // On the wire the line goes as "LineID" and the list as "ID". The reader has to undo that
  // naming, or the two numbers would end up in each other's conditions. The operator comes along
  // with the value here.
  line.SalaryListID.SetValue(3, "=");
  line.LineID.SetValue(4, ">");
  const TSalaryListLineParams lineBack = server.GetSalaryListLinesParamsFromJSON(
      client.EncodeSalaryListLineParams("CheckSalaryListVsSalarySlip", line),
      "CheckSalaryListVsSalarySlip");
  EXPECT_EQ(lineBack.SalaryListID.Value(), 3);
  EXPECT_EQ(lineBack.LineID.Value(), 4);
  EXPECT_EQ(lineBack.LineID.Operator(), ">");

  TSalarySlipParams slip;
  // An active condition without a value has to survive as active, for a number as well as for a
  // date; if it came back inactive, "is null" would turn into "no condition". The empty second
  // slip comes back too, as a set with no active condition.
  slip.ID.SetIsNull("=");
  slip.Employee.SetValue(std::string("E1"), "=");
  slip.DateFrom.SetIsNull("=");
  slip.DateTo.SetValue(TDate(EncodeDate(2024, 1, 31)), "<=");
  const TSalarySlipParamsList slips = server.GetTimeSheetParamsFromJSON(
      client.EncodeSalarySlipCommand("MailSalarySlip", {slip, {}}),
      "MailSalarySlip");
  ASSERT_EQ(slips.size(), 2u);
  EXPECT_TRUE(slips[0].ID.Active());
  EXPECT_FALSE(slips[0].ID.Value().has_value());
  EXPECT_EQ(slips[0].Employee.Value(), "E1");
  EXPECT_TRUE(slips[0].DateFrom.Active());
  EXPECT_FALSE(slips[0].DateFrom.Value().has_value());
  EXPECT_EQ(slips[0].DateTo.Value(), TDate(EncodeDate(2024, 1, 31)));
  EXPECT_FALSE(slips[0].SalaryListID.Active());
  EXPECT_FALSE(slips[1].ID.Active());

  // The fields are filled in an order that is not that of the keys written. The agreed salary of
  // 325000000 scaled goes out as 32500.
  TTimeSheetHeader header;
  header.TimeSheetID = 5;
  header.EmplID = "E1";
  header.SalaryListID_ = 17;
  header.SalaryDateFrom = TDateFieldRec(TDate(EncodeDate(2024, 1, 1)));
  header.Dexcription = "Januar";
  header.WorkingAgreemDescriptin = "Fulltíð";
  header.AgreedSalary = Money(325000000);
  header.City = "Tórshavn";
  header.ALSLineID = 9;  // not listed
  EXPECT_EQ(
      server.TimeSheetHeadersToJSON("SalarySlip", {header}),
      R"({"Result":{"SalarySlip":{"Items":[{"ID":5,"EmployeeID":"E1","_SalaryListID":17,"DateFrom":1704067200,)"
      R"("Description":"Januar","WorkAgreementDescription":"Fulltíð","EmplCity":"Tórshavn","AgreedSalary":32500}]}}})");
}

TEST(SalaryListCodec, ThePostedListGivesTheLastItemsHeadAndALoggedCopyWithoutSecrets) {
  // The logger is set for the whole process, so it is taken out again right after the decoding and
  // before the checks. The local pointer keeps the recorder alive until its texts are read.
  auto log = std::make_shared<test_support::TRecordingLogger>();
  SetProcessLogger(log);
  const TApiSalary server;
  const TSalaryList list = server.DecodeSalaryListPost(
      "SalaryList",
      R"({"Token":"secret-token","Post":{"SalaryList":{"Params":{},"Items":[{"ID":1,"Status":2},)"
      R"({"ID":2,"Password":"pw","Lines":[{"LineID":1}]}]}}})");
  SetProcessLogger(nullptr);
  // The last item's head is taken whole: ID 2 and no status, although item 1 had one. Its line is
  // logged but not added to the list.
  EXPECT_EQ(list.Header().ID.AsOptional(), 2);
  EXPECT_FALSE(list.Header().Status.HasValue());
  EXPECT_EQ(list.LineCount(), 0);
  // The text logged is the "Items" array alone, so the token, which stands outside it, does not
  // get into the log. The value under "Password" is replaced by asterisks, and the rest is logged
  // as it came.
  EXPECT_EQ(log->Texts({.Sender = "TApiSalary"}),
            (std::vector<std::string>{
                R"([{"ID":1,"Status":2},{"ID":2,"Password":"*****","Lines":[{"LineID":1}]}])"}));
}

// ---- Salary lists and slips: process -----------------------------------------------------------

class TSalaryProcessTest : public TStandInTest {
 protected:
  // Gives each test a new process on the fixture's connector. Its token is the fixed "T", so the
  // bodies sent can be compared with literal text.
  void SetUp() override {
    TStandInTest::SetUp();
    FProcess = std::make_unique<TProcessNrvSalary>(*FConnector, MakeToken("T"));
  }

  // The reply stays set for later requests to the path until another takes its place or it is
  // cleared. The failure cases below count on this, as one answer for "Commands" serves several of
  // them.
  void Answer(const std::string& APath, const std::string& AReply) {
    FServer.SetFault(APath, TSimFault::Canned(AReply));
  }
  // The latest request recorded for the path, or an empty one if there was none. A call that sent
  // nothing then fails in the comparison of its body rather than by reading an empty vector.
  TSimRequest Last(std::string_view APath) {
    const std::vector<TSimRequest> requests = FServer.Requests(APath);
    return requests.empty() ? TSimRequest() : requests.back();
  }
  // Error lines of the process alone; what the connector or others log does not change the counts
  // in the tests.
  std::vector<test_support::TLogLine> Errors() {
    return FLog->Lines({.Sender = "TProcessNrvSalary", .Type = TLogMsgType::MsgError});
  }
  // The process's log lines begin with a tag made from its own address, so the expected start of a
  // line is known only at run time.
  std::string Tag() const { return AddressTag(FProcess.get()) + " "; }

  std::unique_ptr<TProcessNrvSalary> FProcess;
};

TEST_F(TSalaryProcessTest, ListAndSlipOperationsSendTheirRequestAndReadTheReply) {
  // The expected bodies mostly come from a codec with the process's token. Their text is pinned by
  // the codec tests, so these cases check which encoder and which path an operation uses.
  const TApiSalary codec(MakeToken("T"));
  const std::string ok = R"({"Response":{"ResponseCode":200,"ResponseMessage":"OK"}})";
  const TSalaryListParams byID = ListParams(17, false, {});
  TSalaryListLineParams line;
  line.SalaryListID.SetValue(17, "=");
  line.LineID.SetValue(2, "=");
  TSalarySlipParams slip;
  slip.ID.SetValue(5, "=");

  struct Case {
    const char* Name;
    // Some operations return their response and others fill a reference. The lambdas even that
    // out, so that one loop can check them all.
    std::function<TResponse()> Call;
    const char* Command;  // nullptr: not a command
    std::string Body;
  };
  const Case kCases[] = {
      {"post list",
       [&] { return FProcess->PostSalaryList(FullSalaryList()); },
       nullptr,
       codec.EncodeSalaryListPost("SalaryList", FullSalaryList())},
      {"to finance",
       [&] { return FProcess->PostSalaryListToFinance(17); },
       "PostSalaryListToFinance",
       R"({"Token":"T","Command":{"Command":"PostSalaryListToFinance","Params":[{"ID":17,"SQLOperator":"="}]}})"},
      {"export",
       [&] {
         TResponse r;
         FProcess->ExportSalaryListToFile(byID, r);
         return r;
       },
       "ExportSalarylist",
       codec.SalaryListParamsToJsonCommand("ExportSalarylist", byID)},
      {"line check",
       [&] {
         TResponse r;
         FProcess->CheckSalaryListLineAgainstSalarySlip(line, r);
         return r;
       },
       "CheckSalaryListVsSalarySlip",
       codec.EncodeSalaryListLineParams("CheckSalaryListVsSalarySlip", line)},
      {"slips to a list",
       [&] {
         TResponse r;
         FProcess->AddSalarySlipToSalaryList({slip}, r);
         return r;
       },
       "AddSalSlipToSalarylist",
       codec.EncodeSalarySlipCommand("AddSalSlipToSalarylist", {slip})},
      {"slips to the mail queue",
       [&] { return FProcess->AddTimeSheetToMailQueue({slip}); },
       "MailSalarySlip",
       codec.EncodeSalarySlipCommand("MailSalarySlip", {slip})},
  };
  for (const Case& c : kCases) {
    // Commands share one path and are told apart by the name inside the body. Posting a list is
    // the one case in this table that goes to the list's own path.
    const std::string path = c.Command ? "Commands" : "SalaryList";
    Answer(path, ok);
    EXPECT_EQ(EntriesOf(c.Call()), (TEntries{{200, "<none>", "OK"}}))
        << c.Name;  // a "Response" has no header
    // The method is GET for the posts and the commands as well; what is wanted stands in the body.
    EXPECT_EQ(Last(path).Method, "GET") << c.Name;
    EXPECT_EQ(Last(path).Body, c.Body) << c.Name;
  }

  Answer("SalaryList", R"({"Result":{"SalaryList":{"Items":[{"ID":17},{"ID":18}]}}})");
  TSalaryLists lists;
  TResponse r;
  FProcess->GetSalaryLists(byID, lists, r);
  EXPECT_EQ(Last("SalaryList").Body, codec.EncodeSalaryListRequest("SalaryList", byID));
  EXPECT_EQ(Last("SalaryList").Method, "GET");
  EXPECT_EQ(lists.size(), 2u);
  EXPECT_EQ(EntriesOf(r), (TEntries{{200, "", ""}, {200, "Lønir", ""}}));

  Answer("SalarySlip", R"({"Result":{"SalarySlip":{"Items":[{"ID":5,"EmployeeID":"E1"}]}}})");
  TTimeSheetDictionary sheets;
  FProcess->GetSalarySlip(slip, sheets, r);
  EXPECT_EQ(Last("SalarySlip").Body, codec.EncodeSalarySlipRequest("SalarySlip", {slip}));
  EXPECT_EQ(sheets.at(5).Header().EmplID.Value(), "E1");
  EXPECT_EQ(EntriesOf(r).size(), 4u);  // merged after the lists' two
  EXPECT_TRUE(Errors().empty());
}

// A salary slip's texts run past the string length the terminal's other replies keep to.
TEST_F(TSalaryProcessTest, TheSlipFetchTakesAStringPastTheStringLimit) {
  // One byte more than the limit. A fetch that kept to it could not have read the code 200 from
  // this reply.
  Answer("SalarySlip",
         R"({"Response":{"ResponseCode":200,"ResponseMessage":")" +
             std::string(kMaxJsonStringBytes + 1, 'x') + R"("}})");
  TTimeSheetDictionary sheets;
  TResponse response;
  FProcess->GetSalarySlip({}, sheets, response);
  EXPECT_EQ(response.GetResponseCode(), 200);
}

TEST_F(TSalaryProcessTest, FailuresGiveEachOperationsEntriesAndOneErrorLine) {
  // A dead server: the connector's failure reply as the entry, the targets untouched.
  FServer.SetFault("", TSimFault::Drop());
  TSalaryLists lists(1);
  TResponse r;
  FProcess->GetSalaryLists({}, lists, r);
  EXPECT_EQ(EntriesOf(r), (TEntries{{503, "Send teldupost", "Service Unavailable"}}));
  EXPECT_EQ(lists.size(), 1u);
  EXPECT_EQ(EntriesOf(FProcess->PostSalaryListToFinance(1)).at(0).Code, 503);
  // The connector's failure reply is JSON that the codec can read. It reaches the caller as an
  // entry, so the process has no error of its own to log.
  EXPECT_TRUE(Errors().empty());

  // Replies of the wrong type.
  FServer.ClearFaults();
  Answer("SalaryList", R"({"Result":{"SalaryList":{"Items":[{"ID":17},"x"]}}})");
  Answer("SalarySlip", R"({"Result":{"SalarySlip":{"Items":[{"ID":5},{"EmployeeID":"E2"}]}}})");
  Answer("Commands", "[1]");
  // Taken once for all cases: the process, and with it its address, stays the same throughout the
  // test.
  const std::string tag = Tag();

  struct Case {
    const char* Name;
    std::function<TResponse()> Call;
    std::int32_t Code;  // 0: no entry
    const char* Header;
    const char* Line;
    bool ViaLogError;
  };
  // The operations do not report an unreadable reply alike. The two fetches give a 400 entry and
  // keep the rows read so far, and the three slip and line commands give 902. The post to finance
  // and the export give no entry at all, so for them the log line is the one sign of trouble and
  // an empty response does not mean success.
  const Case kCases[] = {
      {"lists",
       [&] {
         TSalaryLists l;
         TResponse x;
         FProcess->GetSalaryLists({}, l, x);
         EXPECT_EQ(l.size(), 1u);  // the list read before the bad item stays
         return x;
       },
       400,
       "Lønir",
       "GetSalaryLists: ",
       false},
      {"slips",
       [&] {
         TTimeSheetDictionary d;
         TResponse x;
         FProcess->GetSalarySlip({}, d, x);
         EXPECT_EQ(d.size(), 1u);
         return x;
       },
       400,
       "Lønir",
       "Heintar tímaseðlar: ",
       false},
      {"slips to a list",
       [&] {
         TResponse x;
         FProcess->AddSalarySlipToSalaryList({}, x);
         return x;
       },
       902,
       "Teldupostar",
       "AddSalarySlipToSalaryList!",
       true},
      {"mail queue",
       [&] { return FProcess->AddTimeSheetToMailQueue({}); },
       902,
       "Teldupostar",
       "AddTimeSheetToMailQueue!",
       true},
      {"line check",
       [&] {
         TResponse x;
         FProcess->CheckSalaryListLineAgainstSalarySlip({}, x);
         return x;
       },
       902,
       "Teldupostar",
       "CheckSalaryListAgainstSalarySlip!",
       true},
      {"to finance",
       [&] { return FProcess->PostSalaryListToFinance(1); },
       0,
       "",
       "PostSalaryListToFinance: ",
       false},
      {"export",
       [&] {
         TResponse x;
         FProcess->ExportSalaryListToFile({}, x);
         return x;
       },
       0,
       "",
       "ExportSalaryListToFile: ",
       false},
  };
  for (const Case& c : kCases) {
    // Emptied before the call, so the single line counted below belongs to this case.
    FLog->Clear();
    const TEntries entries = EntriesOf(c.Call());
    if (c.Code == 0) {
      EXPECT_TRUE(entries.empty()) << c.Name;
    } else {
      ASSERT_EQ(entries.size(), 1u) << c.Name;
      EXPECT_EQ(entries[0].Code, c.Code) << c.Name;
      EXPECT_EQ(entries[0].Header, c.Header) << c.Name;
      EXPECT_FALSE(entries[0].Message.empty()) << c.Name;
    }
    const auto errors = Errors();
    ASSERT_EQ(errors.size(), 1u) << c.Name;
    // rfind from position 0 finds the text just at the start of the line, so this checks a prefix.
    // What follows it is not compared, but the whole line is printed if the check fails.
    EXPECT_EQ(errors[0].Msg.rfind(tag + c.Line, 0), 0u) << c.Name << ": " << errors[0].Msg;
    EXPECT_EQ(errors[0].ViaLogError, c.ViaLogError) << c.Name;
  }
  // The exact line of the three mail-queue operations.
  FLog->Clear();
  FProcess->AddTimeSheetToMailQueue({});
  EXPECT_EQ(Errors().at(0).Msg, tag + "AddTimeSheetToMailQueue!");

  Answer("SalaryList", "[1]");
  FLog->Clear();
  // Posting a list acts like the post to finance: an unreadable reply gives no entry and one error
  // line.
  EXPECT_EQ(FProcess->PostSalaryList(TSalaryList()).Count(), 0);
  EXPECT_EQ(Errors().size(), 1u);
}

// ---- Balances, holidays and agreements: codec --------------------------------------------------

THolidayInfoRec HolidayRow(std::int32_t ALineID, std::optional<TTime> ATimeTo) {
  // A row that can be posted as long as ATimeTo has a value. With an empty one the client half
  // refuses to encode the row, while the server half still writes it; both are tested below.
  THolidayInfoRec row;
  row.LineID = ALineID;
  row.FYear = std::int16_t{2024};
  row.FDate = TDate(EncodeDate(2024, 12, 24));
  // On the wire a time is counted from 1899-12-30, which lies 25569 days before 1970, or
  // -2209161600 seconds. 08:00 adds 28800 and gives -2209132800.
  row.TimeFrom = EncodeTime(8, 0, 0);
  row.TimeTo = ATimeTo;
  row.SalaryDayOfWeek = std::int16_t{2};
  row.HolidayID = 7;
  row.SystemName_ = "ChristmasEve";  // the server's three: never posted
  row.HolidayType_ = std::int16_t{1};
  row.LocalLable_ = "Jólaaftan";
  return row;
}

TEST(SalaryBalanceCodec, RequestBodiesWithUnixDatesAndNumberConditions) {
  const TApiSalary codec(MakeToken("T"));
  TSalaryBalanceParams balance;
  balance.EmplId.SetValue(std::string("anna"), "=");
  balance.DateFrom.SetValue(TDate(EncodeDate(2024, 1, 1)), ">=");
  // The year 2040 lies past 2147483647, the last second a signed 32-bit integer holds. Its
  // 2208988800 shows that dates are written in full.
  balance.DateTo.SetValue(TDate(EncodeDate(2040, 1, 1)), "<=");
  THolidayInfoParams year;
  year.Year.SetValue(std::int16_t{2024}, "=");
  year.DateFrom.SetValue(TDate(EncodeDate(2024, 1, 1)), ">=");  // never sent
  THolidayInfoParams noValue;
  // An active year without a value goes out as 0, where a slip condition would go out as null. The
  // reader of the request cannot tell such a year from a real 0.
  noValue.Year.SetIsNull("=");
  TSalaryAgreemParams salary;
  salary.ID.SetValue(3, "=");
  TWorkAgreemParams work;
  work.WorkAgreemID.SetValue(4, ">=");

  struct Case {
    const char* Name;
    std::string Body;
    const char* Expected;
  };
  // The two posts treat their conditions in opposite ways. The balance post sends them and has an
  // empty "Items". The post of holiday rows does not send them: the last case passes a year and
  // "Params" is still {}. Registering a year uses the same condition, but inside a command whose
  // name the codec fills in itself.
  const Case kCases[] = {
      {"journal",
       codec.EncodeSalaryBalanceRequest("SalaryBalanceList", balance),
       R"({"Token":"T","Request":{"SalaryBalanceList":{"Params":[{"EmplID":"anna","SQLOperator":"="},)"
       R"({"DateFrom":1704067200,"SQLOperator":">="},{"DateTo":2208988800,"SQLOperator":"<="}]}}})"},
      {"balance post",
       codec.EncodeSalaryBalancePost("CurrentSalaryBalance", balance),
       R"({"Token":"T","Post":{"CurrentSalaryBalance":{"Params":[{"EmplID":"anna","SQLOperator":"="},)"
       R"({"DateFrom":1704067200,"SQLOperator":">="},{"DateTo":2208988800,"SQLOperator":"<="}],"Items":[]}}})"},
      {"holidays of a year",
       codec.EncodeHolidaysTableRequest("SalaryHolidays", year),
       R"({"Token":"T","Request":{"SalaryHolidays":{"Params":[{"Year":2024,"SQLOperator":"="}]}}})"},
      {"no year",
       codec.EncodeHolidaysTableRequest("SalaryHolidays", {}),
       R"({"Token":"T","Request":{"SalaryHolidays":{"Params":[]}}})"},
      {"active without a value: 0",
       codec.EncodeHolidaysTableRequest("SalaryHolidays", noValue),
       R"({"Token":"T","Request":{"SalaryHolidays":{"Params":[{"Year":0,"SQLOperator":"="}]}}})"},
      {"register a year",
       codec.EncodeRegisterSalaryYear(year),
       R"({"Token":"T","Command":{"Command":"RegisterHolidays","Params":[{"Year":2024,"SQLOperator":"="}]}})"},
      {"salary agreement",
       codec.EncodeSalaryAgreementRequest("SalaryAgreements", salary),
       R"({"Token":"T","Request":{"SalaryAgreements":{"Params":[{"SalAgreementID":3,"SQLOperator":"="}]}}})"},
      {"working agreement",
       codec.EncodeWorkAgreementRequest("WorkingAgreements", work),
       R"({"Token":"T","Request":{"WorkingAgreements":{"Params":[{"ID":4,"SQLOperator":">="}]}}})"},
      // A time of day goes as the Unix seconds of 1899-12-30 at that time.
      {"holiday rows",
       codec.EncodePostSalaryHolidayList("SalaryHolidays",
                                         {},
                                         {HolidayRow(1, EncodeTime(16, 0, 0))}),
       R"({"Token":"T","Post":{"SalaryHolidays":{"Params":{},"Items":[{"LineID":1,"Year":2024,"Date":1734998400,)"
       R"("TimeFrom":-2209132800,"TimeTo":-2209104000,"SalaryDayOfWeek":2,"HolidayID":7}]}}})"},
      {"no holiday rows",
       codec.EncodePostSalaryHolidayList("SalaryHolidays", year, {}),
       R"({"Token":"T","Post":{"SalaryHolidays":{"Params":{},"Items":[]}}})"},
  };
  for (const Case& c : kCases) EXPECT_EQ(c.Body, c.Expected) << c.Name;

  // A post needs both the date and the end time of a row. Without either one the encoder throws,
  // so no body with a gap in it can be sent.
  THolidayInfoRec noDate = HolidayRow(1, EncodeTime(16, 0, 0));
  noDate.FDate.reset();
  EXPECT_THROW(codec.EncodePostSalaryHolidayList("SalaryHolidays", {}, {noDate}), EJsonError);
  EXPECT_THROW(
      codec.EncodePostSalaryHolidayList("SalaryHolidays", {}, {HolidayRow(1, std::nullopt)}),
      EJsonError);
}

TEST(SalaryBalanceCodec, JournalLinesNeedEveryKeyButDebetAndCreditAndReadUnixDatesWhole) {
  const TApiSalary codec;
  // This line and the next share LineID 4 so that one can replace the other. The first has a debet
  // and no credit, the second the reverse, which shows whether anything of the replaced line is
  // left over.
  const std::string line4a =
      R"({"LineID":4,"SalaryCode":110,"Description":"Tímaløn","Debet":1500.25,"HourBalance":7.5,"PaidOvertime":0,)"
      R"("DataAreaID":1,"EmplID":"anna","DateFrom":1704067200,"DateTo":2208988800})";
  const std::string line4b =
      R"({"LineID":4,"SalaryCode":120,"Description":"Yvirtíð","Credit":12.5,"HourBalance":-2,"PaidOvertime":2.5,)"
      R"("DataAreaID":1,"EmplID":"anna","DateFrom":1704067200,"DateTo":1706659200})";
  const std::string line5 =
      R"({"LineID":5,"SalaryCode":110,"Description":"x","HourBalance":0,"PaidOvertime":0,"DataAreaID":1,)"
      R"("EmplID":"anna","DateFrom":1704067200,"DateTo":1706659200})";
  TSalaryJournal journal;
  EXPECT_TRUE(codec.ConvertJsonToSalaryBalanceJournal(
      "SalaryBalanceList",
      R"({"Result":{"SalaryBalanceList":{"Items":[)" + line4a + "," + line5 + "]}}}",
      journal));
  ASSERT_EQ(journal.size(), 2u);
  const TSalaryJournalRec& first = journal.at(4);
  EXPECT_EQ(first.Debet(), Money(15002500));
  // A missing amount stays empty and is not read as 0.
  EXPECT_FALSE(first.Credit().has_value());
  EXPECT_EQ(first.SalaryCodeDescription_, "Tímaløn");
  EXPECT_EQ(first.HourBalance, Money(75000));
  EXPECT_EQ(first.DateTo, TDate(EncodeDate(2040, 1, 1)));  // past 2038: read whole
  EXPECT_EQ(first.RefTimeLineID, 0);

  // A later line of the same LineID replaces the earlier; a line without a required key
  // ends the decoding, the lines before it stay.
  journal.clear();
  std::string noDescription = line5;
  // 18 is the length of the text "Description":"x", with its quotes and comma. Cutting exactly
  // that much leaves valid JSON that lacks the one key.
  noDescription.replace(noDescription.find(R"("Description":"x",)"), 18, "");
  EXPECT_THROW(codec.ConvertJsonToSalaryBalanceJournal(
                   "SalaryBalanceList",
                   R"({"Result":{"SalaryBalanceList":{"Items":[)" + line4a + "," + line4b + "," +
                       noDescription + "]}}}",
                   journal),
               EJsonError);
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_EQ(journal.at(4).SalaryCode, 120);
  EXPECT_FALSE(journal.at(4).Debet().has_value());
  EXPECT_EQ(journal.at(4).PaidOverTime_, Money(25000));

  // Text that is not JSON gives false. The connector's failure reply is readable JSON without the
  // list, so it gives true with nothing read. True therefore does not mean that the server
  // answered well, and the caller has to look for a failure itself.
  EXPECT_FALSE(codec.ConvertJsonToSalaryBalanceJournal("SalaryBalanceList", "not json", journal));
  EXPECT_TRUE(
      codec.ConvertJsonToSalaryBalanceJournal("SalaryBalanceList",
                                              TApiNorvaneRestConnector::kServiceUnavailableReply,
                                              journal));
  EXPECT_EQ(journal.size(), 1u);

  // The server half writes what the client half reads.
  TSalaryJournal back;
  codec.ConvertJsonToSalaryBalanceJournal(
      "SalaryBalanceList",
      codec.ConvertSalaryBalanceJournalToJSON("SalaryBalanceList", journal),
      back);
  EXPECT_EQ(back, journal);
}

// The items are not merged: the last one that can be read stands for the whole balance. A value
// given in an earlier item alone, here PrimoBalance, is therefore empty afterwards.
TEST(SalaryBalanceCodec, CurrentBalanceTakesTheLastWholeItem) {
  const TApiSalary codec;
  TCurrentSalaryBalanceRec balance;
  TResponse r = codec.ConvertJSONToCurrentSalaryBalance(
      "CurrentSalaryBalance",
      balance,
      R"({"Result":{"CurrentSalaryBalance":{"Items":[{"HoursBalance":1,"PrimoBalance":2.5},)"
      R"({"HoursBalance":12.3456,"WorkedHours":160.5,"AgreedHours":162.5}]}}})");
  EXPECT_EQ(EntriesOf(r), (TEntries{{200, "", ""}}));
  EXPECT_EQ(balance.HoursBalance.AsOptional(), Money(123456));
  EXPECT_FALSE(balance.PrimoBalance.HasValue());  // only in the first item
  EXPECT_EQ(balance.WorkedHours.AsOptional(), 160.5);
  EXPECT_EQ(balance.AgreedHours.AsOptional(), Money(1625000));

  // An item that cannot be read leaves the balance as the items before it made it.
  const TCurrentSalaryBalanceRec kept = balance;
  // HoursBalance could be read before WorkedHours failed, but it does not reach the balance: an
  // item is taken whole or not at all. The error comes back as an entry with 422 and the method's
  // name, where the decoders of row lists throw.
  r = codec.ConvertJSONToCurrentSalaryBalance(
      "CurrentSalaryBalance",
      balance,
      R"({"Result":{"CurrentSalaryBalance":{"Items":[{"HoursBalance":1,"WorkedHours":"many"}]}}})");
  const TEntries entries = EntriesOf(r);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].Code, 422);
  EXPECT_EQ(entries[1].Header, "Lønir");
  EXPECT_EQ(entries[1].Message.rfind("ConvertJSONToCurrentSalaryBalance: ", 0), 0u);
  EXPECT_EQ(balance, kept);

  // Text that is not JSON gives a response with no entries and leaves the balance alone, so a
  // caller has to check the count before it looks for a code.
  r = codec.ConvertJSONToCurrentSalaryBalance("CurrentSalaryBalance", balance, "not json");
  EXPECT_EQ(r.Count(), 0);
  r = codec.ConvertJSONToCurrentSalaryBalance("CurrentSalaryBalance",
                                              balance,
                                              TApiNorvaneRestConnector::kServiceUnavailableReply);
  EXPECT_EQ(EntriesOf(r), (TEntries{{503, "Send teldupost", "Service Unavailable"}}));
  EXPECT_EQ(balance, kept);

  std::string json;
  // The JSON comes back through the last argument, and the response tells how the writing went.
  EXPECT_EQ(EntriesOf(codec.ConvertCurrentSalaryBalanceToJSON("CurrentSalaryBalance", kept, json)),
            (TEntries{{200, "Lønir", ""}}));
  EXPECT_EQ(
      json,
      R"({"Result":{"CurrentSalaryBalance":{"Items":[{"HoursBalance":12.3456,"WorkedHours":160.5,"AgreedHours":162.5}]}}})");
}

// Dates and times are read from Unix seconds without cutting either part off. A time sent with a
// real date therefore keeps that date, which a comparison with a bare time of day would show.
TEST(SalaryBalanceCodec, HolidayRowsKeepTheirUnixDatesAndTimesWhole) {
  const TApiSalary codec;
  THolidayInfoList rows;
  // The second row's TimeTo carries a date part: it comes back with it.
  EXPECT_TRUE(codec.ConvertJsonToHolidaysList(
      R"({"Result":{"SalaryHolidays":{"Items":[{"LineID":0,"Year":2024},)"
      R"({"LineID":1,"Year":2024,"Date":1734998400,"TimeFrom":-2209132800,"TimeTo":1735045200,"SystemName":"ChristmasEve",)"
      R"("HolidayType":1,"LocalLabel":"Jólaaftan"},{"LineID":2}]}}})",
      rows));
  ASSERT_EQ(rows.size(), 2u);  // LineID 0 is no row
  EXPECT_EQ(rows[0].TimeFrom, EncodeTime(8, 0, 0));
  // 1735045200 lies 46800 seconds, or 13 hours, after 1734998400, the midnight of the same day.
  EXPECT_EQ(rows[0].TimeTo->AsDateTime(), EncodeDateTime(2024, 12, 24, 13, 0, 0));
  EXPECT_EQ(rows[0].LocalLable_, "Jólaaftan");
  EXPECT_FALSE(rows[1].FYear.has_value());  // not the row before's 2024
  EXPECT_FALSE(rows[1].LocalLable_.has_value());

  rows.clear();
  // A LineID of 0 is passed over without a word, but a row without the key ends the decoding. Row
  // 3 was added before that and stays.
  EXPECT_THROW(codec.ConvertJsonToHolidaysList(
                   R"({"Result":{"SalaryHolidays":{"Items":[{"LineID":3},{"Year":2024}]}}})",
                   rows),
               EJsonError);
  EXPECT_EQ(rows.size(), 1u);

  // The second row has no end time. The server half writes it nonetheless, and it comes back
  // empty.
  const THolidayInfoList full = {HolidayRow(1, EncodeTime(16, 0, 0)), HolidayRow(2, std::nullopt)};
  THolidayInfoList back;
  codec.ConvertJsonToHolidaysList(codec.ConvertSalaryHolidaysToJSON(full), back);
  EXPECT_EQ(back, full);
}

TEST(SalaryBalanceCodec, AgreementsDecodeIntoFreshRecords) {
  const TApiSalary codec;
  TWorkAgreementsList work;
  EXPECT_TRUE(codec.ConvertJsonToWorkAgreemList(
      R"({"Result":{"WorkingAgreements":{"Items":[{"ID":4,"Description":"Fulltíð","SalaryAgreementID":3,)"
      R"("AgreedSalary":32500.5,"SalaryPeriod":1,"SalAgreemShiftWorkID":5,"BonusID":2,"HolydaySalaryPercent":12.5},)"
      R"({"ID":6},{"ID":0,"Description":"not taken"}]}}})",
      work));
  // The agreement with ID 0 is passed over; an item that lacks the key, tried below, throws
  // instead.
  ASSERT_EQ(work.WorkAgreemList().size(), 2u);
  const TWorkAgreemRec& full = work.WorkAgreemList()[0];
  EXPECT_EQ(full.SalaryAgreemIDShiftWork, 5);
  EXPECT_EQ(full.HolydaySalPercent, 12.5);
  EXPECT_FALSE(work.WorkAgreemList()[1].Description.has_value());  // not the first's "Fulltíð"
  EXPECT_THROW(codec.ConvertJsonToWorkAgreemList(
                   R"({"Result":{"WorkingAgreements":{"Items":[{"Description":"x"}]}}})",
                   work),
               EJsonError);
  // The item that threw was the first of its reply, so work still holds its two agreements and can
  // serve for the round trip.
  TWorkAgreementsList back;
  codec.ConvertJsonToWorkAgreemList(codec.ConvertWorkAgreemListToJSON(work), back);
  EXPECT_EQ(back.WorkAgreemList(), work.WorkAgreemList());

  // The salary agreements stand under "WorkingAgreements"; the id comes through Create.
  TSalaryAgreemList salary;
  EXPECT_TRUE(codec.ConvertJsonToSalaryAgreemList(
      R"({"Result":{"WorkingAgreements":{"Items":[{"SalAgreementID":3,"Description":"Handverk","SalCalcUnit":1,)"
      R"("BaseSalary":185.5,"MinHours":0.25,"MaxHours":0.5,"Seniority":2,"FactorType":"Æ","UnionID":"FF",)"
      R"("UnionSalaryGroupID":9},{"SalAgreementID":8},{"SalAgreementID":0}]}}})",
      salary));
  ASSERT_EQ(salary.SalaryAgreemList().size(), 2u);
  const TSalaryAgreementRec& first = salary.SalaryAgreemList()[0];
  EXPECT_EQ(first.ID(), 3);
  // Twenty slots and no lines are what Create leaves, so this shows that the decoder made the
  // record through it rather than filling in the ID alone.
  EXPECT_EQ(first.SlotCount(), 20);
  EXPECT_EQ(first.CalcUnit.ID, 1);
  // The 0.5 in the reply is the time's own value. It is not read as Unix seconds, as the times of
  // holiday rows are.
  EXPECT_EQ(first.MaxHours, TTime(0.5));
  EXPECT_EQ(first.FactorType, U'Æ');
  EXPECT_FALSE(salary.SalaryAgreemList()[1].UnionID.has_value());
  TSalaryAgreemList back2;
  codec.ConvertJsonToSalaryAgreemList(codec.ConvertSalaryAgreemListToJSON(salary), back2);
  EXPECT_EQ(back2.SalaryAgreemList(), salary.SalaryAgreemList());

  // A factor type has to be exactly one character, counted after decoding: the Æ above is two
  // bytes in UTF-8 and is taken, while two letters, two escaped characters and an object are
  // refused with an exception.
  for (const char* factor : {R"("AB")", R"("\u00ff\u00ff")", "{}"}) {
    TSalaryAgreemList bad;
    EXPECT_THROW(
        codec.ConvertJsonToSalaryAgreemList(
            std::string(
                R"({"Result":{"WorkingAgreements":{"Items":[{"SalAgreementID":3,"FactorType":)") +
                factor + "}]}}}",
            bad),
        EJsonError)
        << factor;
  }
  EXPECT_FALSE(codec.ConvertJsonToSalaryAgreemList("<html/>", salary));
}

// What a salary list decoder made of a reply: the rows it holds and the error that ended it.
struct TListRead {
  std::size_t Rows = 0;
  // The message of the exception, or empty if the decoder came to its end without one.
  std::string Error;
};

// Runs ADecode on a new list and keeps both outcomes, the rows held afterwards and the error. A
// decoder that throws still leaves the rows it had read, and they could not be counted if the
// exception left this function. Exceptions of other types do pass through and fail the test.
template <typename TList, typename F>
TListRead ReadList(F&& ADecode) {
  TList list;
  TListRead read;
  try {
    ADecode(list);
  } catch (const EJsonError& e) {
    read.Error = e.what();
  }
  // Chosen at compile time: some of the lists are containers with a size of their own, while the
  // agreement lists wrap theirs and give it through Items.
  if constexpr (requires { list.size(); }) {
    read.Rows = list.size();
  } else {
    read.Rows = list.Items().size();
  }
  return read;
}

// Each salary list decoder on the reply of AItems under its list.
struct TListDecoder {
  const char* List;
  std::size_t RowBytes;  // what the decoder holds a row as
  std::function<TListRead(const std::string& AItems)> Read;
};

// The order matters, as the cases below name a decoder by its index: 0 slips, 1 journal, 2
// holidays, 3 salary agreements, 4 work agreements. A new decoder belongs at the end. The
// functions returned hold a reference to ACodec, so the codec has to outlive them.
std::vector<TListDecoder> SalaryListDecoders(const TApiSalary& ACodec) {
  // Wraps the items in a reply under AList. The functions below capture it by value, since this
  // local is gone by the time they run. For the two agreement decoders the name given here is the
  // key in the reply, while their List text has a suffix to tell them apart in messages.
  const auto reply = [](const char* AList, const std::string& AItems) {
    return std::string(R"({"Result":{")") + AList + R"(":{"Items":[)" + AItems + "]}}}";
  };
  return {
      {"SalarySlip",
       sizeof(TTimeSheet),
       [&ACodec, reply](const std::string& AItems) {
         return ReadList<TTimeSheetDictionary>([&](TTimeSheetDictionary& AList) {
           ACodec.JsonArrayToSalarySlipList("SalarySlip", reply("SalarySlip", AItems), AList);
         });
       }},
      {"SalaryBalanceList",
       sizeof(TSalaryJournalRec),
       [&ACodec, reply](const std::string& AItems) {
         return ReadList<TSalaryJournal>([&](TSalaryJournal& AList) {
           ACodec.ConvertJsonToSalaryBalanceJournal("SalaryBalanceList",
                                                    reply("SalaryBalanceList", AItems),
                                                    AList);
         });
       }},
      {"SalaryHolidays",
       sizeof(THolidayInfoRec),
       [&ACodec, reply](const std::string& AItems) {
         return ReadList<THolidayInfoList>([&](THolidayInfoList& AList) {
           ACodec.ConvertJsonToHolidaysList(reply("SalaryHolidays", AItems), AList);
         });
       }},
      {"WorkingAgreements (salary)",
       sizeof(TSalaryAgreementRec),
       [&ACodec, reply](const std::string& AItems) {
         return ReadList<TSalaryAgreemList>([&](TSalaryAgreemList& AList) {
           ACodec.ConvertJsonToSalaryAgreemList(reply("WorkingAgreements", AItems), AList);
         });
       }},
      {"WorkingAgreements (work)",
       sizeof(TWorkAgreemRec),
       [&ACodec, reply](const std::string& AItems) {
         return ReadList<TWorkAgreementsList>([&](TWorkAgreementsList& AList) {
           ACodec.ConvertJsonToWorkAgreemList(reply("WorkingAgreements", AItems), AList);
         });
       }},
  };
}

// Each list ends at the first item it cannot take and names it; the rows before it stay, and
// nothing after it is read. A missing key is named before a value that does not convert, but a
// holiday row's "LineID" is looked for once the rest of the row is read.
TEST(SalaryListDecoders, EachEndsAtItsFirstBadItemAndNamesIt) {
  const TApiSalary codec;
  const std::vector<TListDecoder> decoders = SalaryListDecoders(codec);
  // A journal line with all the keys it needs, so that the item after it is the one that ends the
  // list.
  const std::string line =
      R"({"LineID":4,"SalaryCode":110,"Description":"x","HourBalance":0,"PaidOvertime":0,)"
      R"("DataAreaID":1,"EmplID":"anna","DateFrom":1704067200,"DateTo":1706659200})";
  struct Case {
    std::size_t Decoder;  // in SalaryListDecoders
    std::string Items;
    std::size_t Rows;
    const char* Error;
  };
  // The errors are compared as whole texts, so they show which check came first. For
  // {"EmployeeID":{}} the missing "ID" is named and not the object that is no text. For
  // {"Year":"x"} in a holiday row it is the other way round. Where the first item has the number 0
  // it is no row, so the count is 0 although that item was passed without an error.
  const Case kCases[] = {
      {0,
       R"({"ID":1},7,{"ID":2})",
       1,
       R"(an item of "SalarySlip" is not an object (found number))"},
      {0, R"({"ID":1},{"EmployeeID":{}},{"ID":2})", 1, R"(an item of "SalarySlip" has no "ID")"},
      {1,
       line + ",[]," + line,
       1,
       R"(an item of "SalaryBalanceList" is not an object (found array))"},
      {1, line + R"(,{"LineID":"x"})", 1, R"(an item of "SalaryBalanceList" has no "SalaryCode")"},
      {2,
       R"({"LineID":3},null,{"LineID":4})",
       1,
       R"(an item of "SalaryHolidays" is not an object (found null))"},
      {2,
       R"({"LineID":3},{"Year":2024},{"LineID":4})",
       1,
       R"(an item of "SalaryHolidays" has no "LineID")"},
      {2,
       R"({"LineID":3},{"Year":"x"},{"LineID":4})",
       1,
       R"(JSON value at "Year" is not a 16-bit integer (found string))"},
      {2, R"({"LineID":0},{"Year":2024})", 0, R"(an item of "SalaryHolidays" has no "LineID")"},
      {3,
       R"({"SalAgreementID":3},"x",{"SalAgreementID":4})",
       1,
       R"(an item of "WorkingAgreements" is not an object (found string))"},
      {3,
       R"({"SalAgreementID":0},{"Description":"x"})",
       0,
       R"(an item of "WorkingAgreements" has no "SalAgreementID")"},
      {4,
       R"({"ID":4},false,{"ID":5})",
       1,
       R"(an item of "WorkingAgreements" is not an object (found boolean))"},
      {4,
       R"({"ID":4},{"AgreedSalary":"x"},{"ID":5})",
       1,
       R"(an item of "WorkingAgreements" has no "ID")"},
  };
  for (const Case& c : kCases) {
    const TListRead read = decoders.at(c.Decoder).Read(c.Items);
    EXPECT_EQ(read.Rows, c.Rows) << decoders.at(c.Decoder).List << ": " << c.Items;
    EXPECT_EQ(read.Error, c.Error) << decoders.at(c.Decoder).List << ": " << c.Items;
  }
}

// The rows of a reply keep to the budget of its size: within it an empty row is an item without
// the key each list needs, which ends the list; one row past it and the reply reads as one that
// is not JSON, with nothing read and no error.
TEST(SalaryListDecoders, EachKeepsToTheRowBudgetOfItsReply) {
  const TApiSalary codec;
  for (const TListDecoder& decoder : SalaryListDecoders(codec)) {
    // RowBytes is the size a decoder holds a row as, so the number of rows allowed differs from
    // list to list and follows the records when they grow.
    const std::size_t budget = test_support::RowsWithinAllowance(decoder.RowBytes);
    std::string rows = "{}";
    for (std::size_t i = 1; i < budget; ++i) rows += ",{}";
    // Within the budget the first {} is looked at and refused for its missing key. An error is
    // what is wanted here: without one, the rows would not have been read at all.
    EXPECT_NE(decoder.Read(rows).Error, "") << decoder.List;
    const std::size_t past = test_support::RowsPastAllowance(decoder.RowBytes);
    // Adds to the same text until it holds the first count past the budget. The items stay equally
    // small, so the number of rows is the one thing that changes the outcome.
    for (std::size_t i = budget; i < past; ++i) rows += ",{}";
    const TListRead over = decoder.Read(rows);
    EXPECT_EQ(over.Rows, 0u) << decoder.List;
    EXPECT_EQ(over.Error, "") << decoder.List;
  }
}

TEST(SalaryBalanceCodec, ServerHalfReadsTheClientsConditionsWithUnixDates) {
  const TApiSalary client(MakeToken("T"));
  const TApiSalary server;
  TSalaryBalanceParams balance;
  balance.EmplId.SetValue(std::string("anna"), "<>");  // the server half sets its own operators
  balance.DateTo.SetValue(TDate(EncodeDate(2040, 1, 1)), "=");
  // For these conditions just the value crosses over: "<>" comes back as "=", and the "=" of the
  // end date as "<=". The start date was not sent and stays inactive.
  const TSalaryBalanceParams back = server.GetSalaryBalanceParamsFromJSON(
      client.EncodeSalaryBalanceRequest("SalaryBalanceList", balance),
      "SalaryBalanceList");
  EXPECT_EQ(back.EmplId.Value(), "anna");
  EXPECT_EQ(back.EmplId.Operator(), "=");
  EXPECT_FALSE(back.DateFrom.Active());
  EXPECT_EQ(back.DateTo.Value(), TDate(EncodeDate(2040, 1, 1)));
  EXPECT_EQ(back.DateTo.Operator(), "<=");

  THolidayInfoParams year;
  year.Year.SetValue(std::int16_t{2024}, ">");
  // The year is read from the body of a command here; the balance and the agreements are read from
  // requests.
  EXPECT_EQ(server
                .GetSalaryHolidaysParamsFromJSON(client.EncodeRegisterSalaryYear(year),
                                                 "RegisterHolidays")
                .Year.Value(),
            std::int16_t{2024});
  TSalaryAgreemParams salary;
  salary.ID.SetValue(3, "=");
  EXPECT_EQ(server
                .GetSalaryAgreemParamsFromJSON(
                    client.EncodeSalaryAgreementRequest("SalaryAgreements", salary))
                .ID.Value(),
            3);
  TWorkAgreemParams work;
  work.WorkAgreemID.SetValue(4, "=");
  EXPECT_EQ(
      server
          .GetWorkAgreemParamsFromJSON(client.EncodeWorkAgreementRequest("WorkingAgreements", work))
          .WorkAgreemID.Value(),
      4);
}

// ---- Balances, holidays and agreements: process ------------------------------------------------

TEST_F(TSalaryProcessTest, RegisterSalaryYearSendsTheCommandAndPassesTheReplyOn) {
  const std::string reply =
      R"({"Response":{"ResponseCode":200,"ResponseMessage":"11 heilidagar innlisnir"}})";
  Answer("Commands", reply);
  // Takes the messages of both calls. The numbers run on, so the second call's message is 2.
  TNrvMessages messages;
  FProcess->RegisterSalaryYear(2024, messages);
  EXPECT_EQ(Last("Commands").Method, "GET");
  EXPECT_EQ(
      Last("Commands").Body,
      R"({"Token":"T","Command":{"Command":"RegisterHolidays","Params":[{"Year":2024,"SQLOperator":"="}]}})");
  FServer.SetFault("Commands", TSimFault::Drop());
  FProcess->RegisterSalaryYear(2024, messages);
  const TNrvMessageList& list = messages.GetMessageList();
  ASSERT_EQ(list.size(), 2u);
  // A success passes the reply on as the raw JSON text, without taking the message out of it.
  EXPECT_EQ(list[0], (TNrvMessageRec{1, "Innlesur heilidagar", reply, TNrvMsgType::MsgInfo}));
  // A failed call is told as one: the connector's 503 is an error message, not information.
  EXPECT_EQ(list[1],
            (TNrvMessageRec{2,
                            "503: Service unavailable",
                            "Service Unavailable",
                            TNrvMsgType::MsgError}));
}

TEST_F(TSalaryProcessTest, BalanceOperationsSendTheirRequestAndTellAFailureFromNothing) {
  const TApiSalary codec(MakeToken("T"));
  TSalaryBalanceParams params;
  params.EmplId.SetValue(std::string("anna"), "=");
  params.DateTo.SetValue(TDate(EncodeDate(2024, 1, 31)), "<=");
  const std::string line =
      R"({"LineID":4,"SalaryCode":110,"Description":"Tímaløn","HourBalance":7.5,"PaidOvertime":0,)"
      R"("DataAreaID":1,"EmplID":"anna","DateFrom":1704067200,"DateTo":1706659200})";

  Answer("SalaryBalanceList", R"({"Result":{"SalaryBalanceList":{"Items":[)" + line + "]}}}");
  std::optional<TSalaryJournal> journal = FProcess->GetSalaryBalanceList(params);
  EXPECT_EQ(Last("SalaryBalanceList").Method, "GET");
  EXPECT_EQ(Last("SalaryBalanceList").Body,
            codec.EncodeSalaryBalanceRequest("SalaryBalanceList", params));
  // Guards the access below: an empty optional would make it undefined behaviour.
  ASSERT_TRUE(journal.has_value());
  EXPECT_EQ(journal->at(4).SalaryCode, 110);

  // No lines at all is an empty journal; a failure or a line that cannot be read is none.
  struct Case {
    const char* Name;
    TSimFault Fault;
    std::optional<std::size_t> Lines;
    bool ErrorLine;
  };
  // Of these, the line without its date is the one case that is logged as an error, because there
  // the list itself was at hand and could not be read. The other failures show in the empty result
  // alone, and a reply with no lines gives a journal of size 0 and not an empty optional. One bad
  // line loses the whole journal, the good line before it included.
  const Case kCases[] = {
      {"no lines", TSimFault::Canned(R"({"Result":{"SalaryBalanceList":{"Items":[]}}})"), 0, false},
      {"the connector's failure", TSimFault::Drop(), std::nullopt, false},
      {"a refused token",
       TSimFault::Canned(R"({"Response":{"ResponseCode":900,"ResponseMessage":"TokenError"}})"),
       std::nullopt,
       false},
      {"an HTML page", TSimFault::WithStatus(404, "<html>Not here</html>"), std::nullopt, false},
      {"a code that is no number",
       TSimFault::Canned(R"({"Response":{"ResponseCode":true}})"),
       std::nullopt,
       false},
      {"a line without its date",
       TSimFault::Canned(R"({"Result":{"SalaryBalanceList":{"Items":[)" + line +
                         R"(,{"LineID":5}]}}})"),
       std::nullopt,
       true},
  };
  for (const Case& c : kCases) {
    FLog->Clear();
    FServer.SetFault("SalaryBalanceList", c.Fault);
    journal = FProcess->GetSalaryBalanceList(params);
    // Compares presence first; the sizes are compared only where both sides have a journal, so
    // neither optional is read while empty.
    EXPECT_EQ(journal.has_value(), c.Lines.has_value()) << c.Name;
    if (journal && c.Lines) {
      EXPECT_EQ(journal->size(), *c.Lines) << c.Name;
    }
    EXPECT_EQ(Errors().size(), c.ErrorLine ? 1u : 0u) << c.Name;
  }
  // Relies on the order of the cases: the log is emptied at the start of each one, so the line of
  // the last case is still there.
  EXPECT_EQ(Errors().at(0).Msg.rfind(Tag() + "GetSalaryBalanceList: ", 0), 0u);

  Answer("CurrentSalaryBalance",
         R"({"Result":{"CurrentSalaryBalance":{"Items":[{"HoursBalance":-3.25}]}}})");
  TCurrentSalaryBalanceRec balance;
  EXPECT_EQ(EntriesOf(FProcess->GetCurrentSalaryBalance(params, balance)),
            (TEntries{{200, "", ""}}));
  // The current balance is asked for with the same conditions as the journal, but under its own
  // name and path.
  EXPECT_EQ(Last("CurrentSalaryBalance").Body,
            codec.EncodeSalaryBalanceRequest("CurrentSalaryBalance", params));
  EXPECT_EQ(balance.HoursBalance.AsOptional(), Money(-32500));
  // A failure code stands without its message; a success without one says nothing readable.
  Answer("CurrentSalaryBalance", R"({"Response":{"ResponseCode":500}})");
  EXPECT_EQ(EntriesOf(FProcess->GetCurrentSalaryBalance(params, balance)),
            (TEntries{{500, "Send teldupost", ""}}));
  Answer("CurrentSalaryBalance", R"({"Response":{"ResponseCode":200}})");
  const TEntries entries = EntriesOf(FProcess->GetCurrentSalaryBalance(params, balance));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].Code, 902);
  EXPECT_EQ(entries[0].Message.rfind("GetCurrentSalaryBalance: ", 0), 0u);
  // -3.25 was read by the first call. Neither the code 500 nor the unreadable 200 after it may
  // change what the caller holds.
  EXPECT_EQ(balance.HoursBalance.AsOptional(), Money(-32500));

  Answer("CurrentSalaryBalance", R"({"Response":{"ResponseCode":200,"ResponseMessage":"Goymt"}})");
  EXPECT_EQ(EntriesOf(FProcess->PostCurrentSalaryBalance(params)),
            (TEntries{{200, "<none>", "Goymt"}}));
  EXPECT_EQ(Last("CurrentSalaryBalance").Method, "GET");
  EXPECT_EQ(Last("CurrentSalaryBalance").Body,
            codec.EncodeSalaryBalancePost("CurrentSalaryBalance", params));
  Answer("CurrentSalaryBalance", "[1]");
  // [1] is valid JSON but no object, so no code can be read from it and the post reports 902.
  const TEntries posted = EntriesOf(FProcess->PostCurrentSalaryBalance(params));
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].Code, 902);
  EXPECT_EQ(posted[0].Header, "Lønir");
}

// 902 is the code of a response that was never set. Fetch and save both fall back on it when they
// could learn nothing from the reply, so doubt is reported as a failure and not as 200.
TEST_F(TSalaryProcessTest, HolidayTableFetchAndSaveReportWhatTheServerSaid) {
  THolidayInfoParams year;
  year.Year.SetValue(std::int16_t{2024}, "=");
  Answer("SalaryHolidays",
         R"({"Result":{"SalaryHolidays":{"Items":[{"LineID":1,"Date":1734998400}]}}})");
  THolidayInfoList rows;
  TResponseRec rec = FProcess->GetHolidaySalaryPerYearTable(year, rows);
  EXPECT_EQ(
      Last("SalaryHolidays").Body,
      R"({"Token":"T","Request":{"SalaryHolidays":{"Params":[{"Year":2024,"SQLOperator":"="}]}}})");
  EXPECT_EQ(rec.GetResponseCode(), 200);
  EXPECT_EQ(rec.GetDescription(), "Success");
  ASSERT_EQ(rows.size(), 1u);

  FServer.SetFault("SalaryHolidays", TSimFault::Drop());
  rec = FProcess->GetHolidaySalaryPerYearTable(year, rows);
  EXPECT_EQ(rec.GetResponseCode(), 503);
  EXPECT_EQ(rec.GetResponseMessage(), "Service Unavailable");
  Answer("SalaryHolidays",
         R"({"Result":{"SalaryHolidays":{"Items":[{"LineID":2},{"Year":2024}]}}})");
  // The fetch adds to what rows already holds: the row of the first fetch and LineID 2 make two.
  // The dropped connection in between changed nothing.
  rec = FProcess->GetHolidaySalaryPerYearTable(year, rows);
  EXPECT_EQ(rows.size(), 2u);             // the row before the bad one stays
  EXPECT_EQ(rec.GetResponseCode(), 902);  // not set
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0].Msg.rfind(Tag() + "GetHolidaySalaryPerYearTable: ", 0), 0u);
  Answer("SalaryHolidays", "not json");
  EXPECT_EQ(FProcess->GetHolidaySalaryPerYearTable(year, rows).GetResponseCode(), 902);
  // Rows only under "Post" are no table: none is read, and no code is set.
  Answer("SalaryHolidays", R"({"Post":{"SalaryHolidays":{"Items":[{"LineID":9},7]}}})");
  EXPECT_EQ(FProcess->GetHolidaySalaryPerYearTable(year, rows).GetResponseCode(), 902);
  EXPECT_EQ(rows.size(), 2u);
  // Still the one line of the row without "LineID": neither the text that is not JSON nor the
  // reply under "Post" was logged as an error.
  EXPECT_EQ(Errors().size(), 1u);

  // The save is 200 only when the server answered without a failure.
  const THolidayInfoList save = {HolidayRow(1, EncodeTime(16, 0, 0))};
  struct Case {
    const char* Name;
    TSimFault Fault;
    std::int32_t Code;
  };
  // An empty reply with status 200 counts as saved. A failing HTTP status outweighs the body, so a
  // "Response" of 200 under status 409 gives 409. A "MultiResponse" with the codes 200, 422 and
  // 900 gives 900, so a good first entry does not hide a refusal behind it.
  const Case kCases[] = {
      {"an empty 200", TSimFault::Canned(""), 200},
      {"a body that is no object", TSimFault::Canned("[1,2]"), 400},
      {"a Response 200",
       TSimFault::Canned(R"({"Response":{"ResponseCode":200,"ResponseMessage":"OK"}})"),
       200},
      {"a Result", TSimFault::Canned(R"({"Result":{"SalaryHolidays":{"Items":[]}}})"), 200},
      {"no connection", TSimFault::Drop(), 503},
      {"a proxy's 404 page", TSimFault::WithStatus(404, "<html>Not here</html>"), 404},
      {"a Response 200 with status 409",
       TSimFault::WithStatus(409, R"({"Response":{"ResponseCode":200,"ResponseMessage":"x"}})"),
       409},
      {"a refused token",
       TSimFault::Canned(R"({"Response":{"ResponseCode":900,"ResponseMessage":"TokenError"}})"),
       900},
      {"a refusal among the entries",
       TSimFault::Canned(
           R"({"ResponsId":1,"MultiResponse":[{"ResponseCode":200},{"ResponseCode":422},{"ResponseCode":900}]})"),
       900},
      {"a code that is no integer",
       TSimFault::Canned(R"({"Response":{"ResponseCode":"x","ResponseMessage":"y"}})"),
       902},
  };
  for (const Case& c : kCases) {
    FServer.SetFault("SalaryHolidays", c.Fault);
    EXPECT_EQ(FProcess->SaveSalaryHolidayList(save).GetResponseCode(), c.Code) << c.Name;
    // The body must be the same whatever the server answers; the reply affects the code alone.
    EXPECT_EQ(Last("SalaryHolidays").Body,
              TApiSalary(MakeToken("T")).EncodePostSalaryHolidayList("SalaryHolidays", {}, save))
        << c.Name;
    EXPECT_EQ(Last("SalaryHolidays").Method, "GET") << c.Name;
  }

  // Rows that cannot be encoded: nothing is sent, 902 and the exact line.
  FLog->Clear();
  // Counted before the call, so that an equal count afterwards shows that nothing went out.
  // Looking at the last request would not do, as it would still be the one from the cases above.
  const std::size_t sent = FServer.RequestCount("SalaryHolidays");
  EXPECT_EQ(FProcess->SaveSalaryHolidayList({HolidayRow(1, std::nullopt)}).GetResponseCode(), 902);
  EXPECT_EQ(FServer.RequestCount("SalaryHolidays"), sent);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0].Msg, Tag() + "SaveSalaryHolidayList");
  FServer.SetFault("SalaryHolidays", TSimFault::Canned(""));
  // An empty list can be encoded, unlike a row with a gap, so it is sent and its answer counts.
  EXPECT_EQ(FProcess->SaveSalaryHolidayList({}).GetResponseCode(), 200);
  EXPECT_EQ(Last("SalaryHolidays").Body,
            R"({"Token":"T","Post":{"SalaryHolidays":{"Params":{},"Items":[]}}})");
}

// True means that the server answered with a list that could be read, even an empty one. A lost
// connection and a list that breaks off both give false, and agreements read before the break stay
// in the caller's list, so false does not mean that the list is unchanged.
TEST_F(TSalaryProcessTest, AgreementFetchesAreTrueOnlyForAnAnswer) {
  TSalaryAgreemParams salaryID;
  salaryID.ID.SetValue(3, "=");
  TWorkAgreemParams workID;
  workID.WorkAgreemID.SetValue(4, "=");
  // The salary agreements are asked for under their own path, but the reply holds them under
  // "WorkingAgreements", the key the decoder looks for.
  Answer("SalaryAgreements",
         R"({"Result":{"WorkingAgreements":{"Items":[{"SalAgreementID":3}]}}})");
  Answer("WorkingAgreements", R"({"Result":{"WorkingAgreements":{"Items":[{"ID":4},{"ID":5}]}}})");
  TSalaryAgreemList salary;
  TWorkAgreementsList work;
  EXPECT_TRUE(FProcess->FetchSalaryAgreements(salaryID, salary));
  EXPECT_TRUE(FProcess->FetchWorkAgreement(workID, work));
  EXPECT_EQ(
      Last("SalaryAgreements").Body,
      R"({"Token":"T","Request":{"SalaryAgreements":{"Params":[{"SalAgreementID":3,"SQLOperator":"="}]}}})");
  EXPECT_EQ(
      Last("WorkingAgreements").Body,
      R"({"Token":"T","Request":{"WorkingAgreements":{"Params":[{"ID":4,"SQLOperator":"="}]}}})");
  EXPECT_EQ(Last("WorkingAgreements").Method, "GET");
  EXPECT_EQ(salary.SalaryAgreemList().size(), 1u);
  EXPECT_EQ(work.WorkAgreemList().size(), 2u);

  Answer("WorkingAgreements", R"({"Result":{"WorkingAgreements":{"Items":[]}}})");
  EXPECT_TRUE(FProcess->FetchWorkAgreement(workID, work));  // an answer with no agreement
  FServer.SetFault("", TSimFault::Drop());
  // The canned replies for these two paths are still set and have to go before the dropped
  // connection can take effect on them.
  FServer.ClearFault("SalaryAgreements");
  FServer.ClearFault("WorkingAgreements");
  EXPECT_FALSE(FProcess->FetchSalaryAgreements(salaryID, salary));
  EXPECT_FALSE(FProcess->FetchWorkAgreement(workID, work));
  EXPECT_EQ(work.WorkAgreemList().size(), 2u);
  // A dropped connection shows in the return value alone; the process logs no error line for it.
  EXPECT_TRUE(Errors().empty());

  FServer.ClearFaults();
  Answer(
      "SalaryAgreements",
      R"({"Result":{"WorkingAgreements":{"Items":[{"SalAgreementID":7},{"Description":"x"}]}}})");
  // "Items" is an object here where an array is needed, so this fetch fails as a whole, with no
  // agreement read.
  Answer("WorkingAgreements", R"({"Result":{"WorkingAgreements":{"Items":{"ID":4}}}})");
  EXPECT_FALSE(FProcess->FetchSalaryAgreements(salaryID, salary));
  // One agreement from the first fetch and number 7 from this one.
  EXPECT_EQ(salary.SalaryAgreemList().size(), 2u);  // the agreement before the bad one stays
  EXPECT_FALSE(FProcess->FetchWorkAgreement(workID, work));
  const auto errors = Errors();
  // One line per failed fetch, in the order of the calls. The two differ in ViaLogError, which is
  // why both are checked by index.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].Msg.rfind(Tag() + "FetchSalaryAgreements: ", 0), 0u);
  EXPECT_FALSE(errors[0].ViaLogError);
  EXPECT_EQ(errors[1].Msg.rfind(Tag() + "FetchWorkAgreement: ", 0), 0u);
  EXPECT_TRUE(errors[1].ViaLogError);
}

}  // namespace
}  // namespace tidora
