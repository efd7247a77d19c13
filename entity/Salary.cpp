/*
 * Builds up salary records and keeps their running totals as lines arrive. Salary lists and time
 * sheets work alike: AddLine computes the new sums from the line, stores a copy, then commits the
 * sums, so a failure part-way leaves the totals matching the lines. Their line vectors are shared
 * between copies, while the header and sums belong to each copy. A time sheet also needs
 * AddLinesEnd after its last line to round the salary.
 */
#include "entity/Salary.h"

#include <algorithm>

namespace tidora {

// ---- Holidays --------------------------------------------------------------------------------

void THolidayInfoRec::Clear() {
  *this = THolidayInfoRec();
}

// DateOf drops any time of day in FDate and TimeOf any date part in TimeFrom, so a date sent along
// with the time cannot shift the day.
TDateTime THolidayInfoRec::DateTimeFrom() const {
  const std::int64_t day = DateTimeToMilliseconds(DateOf(FDate.value().AsDateTime()));
  const std::int64_t time =
      DateTimeToMilliseconds(TimeOf(TimeFrom.value().AsDateTime()).AsDateTime());
  return MillisecondsToDateTime(day + time);
}

// 08:00 to 16:00 is a third of a day and gives 0.3333. A difference that TCurrency cannot hold
// gives 0 as well.
TCurrency THolidayInfoRec::DayFraction() const {
  if (!TimeFrom || !TimeTo) return TCurrency();
  return TCurrency::FromDouble(TimeTo.value().Value - TimeFrom.value().Value).value_or(TCurrency());
}

// ---- Salary agreements -----------------------------------------------------------------------

void TSalaryAgreementRec::Create(std::int32_t AID) {
  FID = AID;
  // Replaces the old slots, so Create on a record in use discards its lines.
  FSalAgreemLines.assign(kSlotStep, TSalaryAgreemLineRec());
  FArrayPos = 0;
}

void TSalaryAgreementRec::AddLine(const TSalaryAgreemLineRec& AgreemLine) {
  if (FSalAgreemLines.empty()) FSalAgreemLines.resize(kSlotStep);
  // This slot exists because each call leaves at least one free behind it: the 20th line extends
  // 20 slots to 39, the 39th to 58.
  FSalAgreemLines[static_cast<std::size_t>(FArrayPos)] = AgreemLine;
  ++FArrayPos;
  // The highest index plus 20: the array grows by 19 slots each time.
  if (FArrayPos >= SlotCount()) FSalAgreemLines.resize(FSalAgreemLines.size() - 1 + kSlotStep);
}

// ---- Salary lists ----------------------------------------------------------------------------

void TSalaryListHeaderRec::Clear() {
  ID.Clear();
  PaymentDate.Clear();
  BankAccount.Clear();
  VTal.Clear();
  Status.Clear();
  CreatedBy.Clear();
  DataAreaID.Clear();
  FinanceAccount.Clear();
  SalPeriodFrom.Clear();
  SalPeriodTo.Clear();
}

void TSalaryList::AddLine(const TSalaryListLine& ALine) {
  if (!FLines) {
    FLines = std::make_shared<TLines>();
    FLines->Sorted = true;
  }
  // The sums are computed first, so a line that would overflow one is refused whole.
  const TCurrencyFieldRec ainntoka = CurrencySum(FSumAinntoka, ALine.AInntoka());
  const TCurrencyFieldRec forvunnin = CurrencySum(FSumForvunninUpph, ALine.ForvunninUpphadd());
  const TCurrencyFieldRec holiday = CurrencySum(FSumHolidayAllowance, ALine.HolidayAllowance());
  FLines->Items.push_back(ALine);
  // Keeping the count level tells GetLines there is nothing to sort. In a sorted list it lags
  // behind, and that gap marks the new lines.
  if (!FLines->Sorted) FLines->SortedCount = FLines->Items.size();
  FSumAinntoka = ainntoka;
  FSumForvunninUpph = forvunnin;
  FSumHolidayAllowance = holiday;
}

// Although const, it may reorder the shared vector, so a position remembered from an earlier read
// can hold another line afterwards.
const std::vector<TSalaryListLine>& TSalaryList::GetLines() const {
  if (!FLines) FLines = std::make_shared<TLines>();
  std::vector<TSalaryListLine>& items = FLines->Items;
  if (FLines->SortedCount < items.size()) {
    const auto byLineID = [](const TSalaryListLine& A, const TSalaryListLine& B) {
      return A.LineID.Value() < B.LineID.Value();
    };
    // Both steps are stable: lines of equal LineID stay in the order they were added.
    const auto added = items.begin() + static_cast<std::ptrdiff_t>(FLines->SortedCount);
    // With LineIDs 2, 5 in order and 4, 2 added, this gives 2, 4 and the merge 2, 2, 4, 5, the
    // older 2 first.
    std::stable_sort(added, items.end(), byLineID);
    std::inplace_merge(items.begin(), added, items.end(), byLineID);
    FLines->SortedCount = items.size();
  }
  return items;
}

std::int32_t TSalaryList::LineCount() const {
  return FLines ? static_cast<std::int32_t>(FLines->Items.size()) : 0;
}

void TSalaryList::Clear() {
  FHeader.Clear();
  if (FLines) {
    FLines->Items.clear();
    // Must fall to 0 with the items, or GetLines would take later lines for sorted. Sorted itself
    // stays, so the list keeps its order mode.
    FLines->SortedCount = 0;
  }
  FSumAinntoka = TCurrency();
  FSumForvunninUpph = TCurrency();
  FSumHolidayAllowance = TCurrency();
}

// ---- Balance journal -------------------------------------------------------------------------

void TSalaryJournalRec::Clear() {
  FDebet = TCurrency();
  FCredit = TCurrency();
  // Differs from a new record, whose ids start at 0 and whose Debet and Credit are empty.
  LineID = -1;
  SalaryCode = -1;
  DataAreaID = -1;
  RefTimeLineID = -1;
  RefSalBalanceLineID = -1;
  SalaryAccountType_ = -1;
  EmplID.clear();
  SalaryCodeDescription_.clear();
  DateFrom = TDate();
  DateTo = TDate();
  HourBalance = TCurrency();
}

// ---- Time sheets -----------------------------------------------------------------------------

TCurrencyFieldRec TTimeSheetLine::Salary() const {
  if (!SalaryRate.HasValue()) return {};
  // Qty 7.5 at a rate of 200.25 gives 1501.875; at 12 percent, HolidayAllowance then gives
  // 180.225.
  return CurrencyMulDiv(Qty.Value(), SalaryRate.Value());
}

TCurrencyFieldRec TTimeSheetLine::HolidayAllowance() const {
  if (!HolidayAllowPercent.HasValue()) return {};
  return CurrencyMulDiv(Salary().Value(), HolidayAllowPercent.Value(), 100);
}

void TSumExtrapayments::AddLine(const TExtraPaymentRec& ALine) {
  const bool pension = ALine.PaymentMethod.Value() == kPensionPayment;
  const char32_t sign = ALine.Add_Subtract.Value();
  if (sign == U'-') {
    if (pension) {
      // Summed before the account is set, so an overflow leaves the old account. With several
      // pension lines the last one's account remains.
      FPensionSubtracted = CurrencySum(FPensionSubtracted, ALine.Amount);
      FPensionAccount = ALine.FBankAccount;
    } else {
      // Deductions add up unnegated: an Amount of 50 raises this sum by 50.
      FPaymentSubtracted = CurrencySum(FPaymentSubtracted, ALine.Amount);
    }
  } else if (sign == U'+') {
    if (pension) {
      FPensionAdded = CurrencySum(FPensionAdded, ALine.Amount);
      FPensionAccount = ALine.FBankAccount;
    } else {
      FPaymentAdded = CurrencySum(FPaymentAdded, ALine.Amount);
    }
  }
}

void TTimeSheet::AddLine(const TTimeSheetLine& ALine) {
  if (!FLines) FLines = std::make_shared<std::vector<TTimeSheetLine>>();
  // Every sum is computed before anything changes: a line that would overflow one is refused.
  TCurrencyFieldRec hours = FHours;
  TCurrencyFieldRec salarySum = FSalary;
  TCurrencyFieldRec holidaySum = FHolidaySalary;
  if (ALine.SalaryCalcUnit && ALine.SalaryCalcUnit.value() == 1)
    hours = CurrencySum(hours, ALine.Qty);
  const TCurrencyFieldRec salary = ALine.Salary();
  // An empty SalaryType reads as 0 and so counts. A type 2 line can still add hours above.
  if (salary.HasValue() && ALine.SalaryType.Value() != 2) {
    salarySum = CurrencySum(salarySum, salary);
    holidaySum = CurrencySum(holidaySum, ALine.HolidayAllowance());
  }
  FLines->push_back(ALine);
  FHours = hours;
  FSalary = salarySum;
  FHolidaySalary = holidaySum;
}

void TTimeSheet::AddLinesEnd() {
  // Call it once, after the last line: 10.004 twice sums to 20.008 and gives 20.01, but rounding
  // in between gives 20.00.
  if (FSalary.HasValue()) FSalary = CurrencyRound(FSalary.Value(), 2);
}

const std::vector<TTimeSheetLine>& TTimeSheet::GetLines() const {
  if (!FLines) FLines = std::make_shared<std::vector<TTimeSheetLine>>();
  return *FLines;
}

}  // namespace tidora
