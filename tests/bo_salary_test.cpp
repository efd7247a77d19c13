#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/Currency.h"
#include "common/DateTime.h"
#include "entity/Salary.h"

namespace tidora {
namespace {

TCurrency Money(std::int64_t AScaled) { return TCurrency::FromScaled(AScaled); }

TSalaryListLine ListLine(std::optional<std::int32_t> ALineID, std::int64_t AInntoka, std::int64_t AForvunnin,
                         std::optional<std::int64_t> AHoliday) {
  TSalaryListLine line;
  line.LineID = TIntFieldRec(ALineID);
  line.SetAInntoka(Money(AInntoka));
  line.SetForvunninUpphadd(Money(AForvunnin));
  if (AHoliday) line.SetHolidayAllowance(Money(*AHoliday));
  return line;
}

std::vector<std::optional<std::int32_t>> LineIDs(const TSalaryList& AList) {
  std::vector<std::optional<std::int32_t>> ids;
  for (const TSalaryListLine& line : AList.GetLines()) ids.push_back(line.LineID.AsOptional());
  return ids;
}

// ---- Records ---------------------------------------------------------------------------------

TEST(SalaryRecords, AgreementLinesGrowByTheHighestIndexPlusTwenty) {
  TSalaryAgreementRec agreement;
  agreement.Description = "kept";
  agreement.Create(7);
  EXPECT_EQ(agreement.ID(), 7);
  EXPECT_EQ(agreement.SlotCount(), 20);
  EXPECT_EQ(agreement.Description, "kept");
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
  list.AddLine(ListLine(5, 1000001, 1, 3));           // 100.0001
  list.AddLine(ListLine(2, 2000002, 2, std::nullopt));  // an empty amount counts as 0
  list.AddLine(ListLine(std::nullopt, 3000003, 3, 5));
  list.AddLine(ListLine(2, 1, 0, 0));  // equal LineIDs keep the order they came in
  EXPECT_EQ(LineIDs(list), (std::vector<std::optional<std::int32_t>>{std::nullopt, 2, 2, 5}));
  EXPECT_EQ(list.GetLines()[1].AInntoka().Value(), Money(2000002));
  EXPECT_EQ(list.GetLines()[2].AInntoka().Value(), Money(1));
  EXPECT_EQ(list.SumAinntoka().AsOptional(), Money(6000007));
  EXPECT_EQ(list.SumForvunninUpph().AsOptional(), Money(6));
  EXPECT_EQ(list.SumHolidayAllowance().AsOptional(), Money(8));

  // A copy shares the lines, not the sums.
  TSalaryList copy = list;
  copy.AddLine(ListLine(1, 10, 0, 0));
  EXPECT_EQ(list.LineCount(), 5);
  EXPECT_EQ(LineIDs(list).at(1), 1);
  EXPECT_EQ(list.SumAinntoka().AsOptional(), Money(6000007));

  list.Header().ID = 17;
  list.Clear();
  EXPECT_FALSE(list.Header().ID.HasValue());
  EXPECT_EQ(copy.LineCount(), 0);
  EXPECT_EQ(list.SumAinntoka().AsOptional(), Money(0));

  // Read first: the lines keep the order they are added in.
  TSalaryList plain;
  EXPECT_TRUE(plain.GetLines().empty());
  plain.AddLine(ListLine(5, 0, 0, 0));
  plain.AddLine(ListLine(2, 0, 0, 0));
  EXPECT_EQ(LineIDs(plain), (std::vector<std::optional<std::int32_t>>{5, 2}));
}

TEST(SalaryRecords, ClearKeepsWhatEachRecordKeeps) {
  TSalaryJournalRec journal;
  journal.PaidOverTime_ = Money(12345);
  journal.LineID = 4;
  journal.EmplID = "anna";
  journal.Clear();
  EXPECT_EQ(journal.PaidOverTime_, Money(12345));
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

TEST(SalaryRecords, TimeSheetLineAmountsAreRoundedOnceHalfToEven) {
  struct Case {
    const char* Name;
    std::optional<std::int64_t> Qty, Rate, Percent;
    std::optional<std::int64_t> Salary, Holiday;
  };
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
    const auto expect = [](std::optional<std::int64_t> AScaled) {
      return AScaled ? std::optional<TCurrency>(Money(*AScaled)) : std::nullopt;
    };
    EXPECT_EQ(line.Salary().AsOptional(), expect(c.Salary)) << c.Name;
    EXPECT_EQ(line.HolidayAllowance().AsOptional(), expect(c.Holiday)) << c.Name;
  }

  TTimeSheetLine huge;
  huge.Qty = Money(std::numeric_limits<std::int64_t>::max());
  huge.SalaryRate = Money(20000);
  EXPECT_THROW(huge.Salary(), std::overflow_error);
}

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
  EXPECT_EQ(sheet.HolidaySalary().AsOptional(), Money(1500008));  // 150.00075 to 150.0008
  sheet.AddLinesEnd();
  EXPECT_EQ(sheet.Salary().AsOptional(), Money(15000100));  // 1500.01
  EXPECT_EQ(sheet.HolidaySalary().AsOptional(), Money(1500008));

  for (const auto& [scaled, rounded] : {std::pair<std::int64_t, std::int64_t>{100050, 100000},
                                        {100150, 100200}, {-100050, -100000}, {100051, 100100}}) {
    EXPECT_EQ(CurrencyRound(Money(scaled), 2), Money(rounded)) << scaled;
  }
}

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
    line.FBankAccount.SetRegNo(TStringFieldRec("6460"));
    TSumExtrapayments sums;
    sums.AddLine(line);
    EXPECT_EQ(sums.PaymentSubtracted().Value(), Money(c.PaySub)) << c.Sign << c.Method;
    EXPECT_EQ(sums.PaymentAdded().Value(), Money(c.PayAdd)) << c.Sign << c.Method;
    EXPECT_EQ(sums.PensionSubtracted().Value(), Money(c.PenSub)) << c.Sign << c.Method;
    EXPECT_EQ(sums.PensionAdded().Value(), Money(c.PenAdd)) << c.Sign << c.Method;
    EXPECT_EQ(sums.PensionAccount().RegNo().Value(), c.PensionAccount ? "6460" : "") << c.Sign << c.Method;
  }
}

TEST(SalaryRecords, HolidayRowTimes) {
  THolidayInfoRec row;
  row.TimeFrom = EncodeTime(8, 0, 0);
  EXPECT_EQ(row.DayFraction(), Money(0));
  row.TimeTo = EncodeTime(16, 0, 0);
  EXPECT_EQ(row.DayFraction(), Money(3333));
  row.TimeTo = EncodeTime(8, 0, 9);  // 0.000104166...
  EXPECT_EQ(row.DayFraction(), Money(1));
  EXPECT_THROW(row.DateTimeFrom(), std::bad_optional_access);
  row.FDate = TDate(EncodeDateTime(2024, 12, 24, 23, 0, 0));  // the day alone counts
  EXPECT_EQ(row.DateTimeFrom(), EncodeDateTime(2024, 12, 24, 8, 0, 0));
}

}  // namespace
}  // namespace tidora
