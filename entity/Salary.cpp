#include "entity/Salary.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace tidora {
namespace {

__extension__ typedef __int128 Int128;

// ANumerator / ADenominator rounded to the nearest integer, half-way to even.
Int128 DivideHalfEven(Int128 ANumerator, Int128 ADenominator) {
  if (ADenominator < 0) {
    ANumerator = -ANumerator;
    ADenominator = -ADenominator;
  }
  Int128 quotient = ANumerator / ADenominator;  // toward zero
  Int128 remainder = ANumerator % ADenominator;
  const bool negative = remainder < 0;
  if (negative) remainder = -remainder;
  const Int128 twice = remainder * 2;
  if (twice > ADenominator || (twice == ADenominator && quotient % 2 != 0)) {
    quotient += negative ? -1 : 1;
  }
  return quotient;
}

TCurrency FromScaled128(Int128 AScaled) {
  if (AScaled > std::numeric_limits<std::int64_t>::max() ||
      AScaled < std::numeric_limits<std::int64_t>::min()) {
    throw std::overflow_error("the amount does not fit a currency value");
  }
  return TCurrency::FromScaled(static_cast<std::int64_t>(AScaled));
}

// The double's shortest decimal text at four decimals, half-way to even: 0.33333333333333337
// gives 0.3333, 0.00005 gives 0.0000. Not finite or out of range: 0.
TCurrency CurrencyFromDoubleHalfEven(double AValue) {
  if (!std::isfinite(AValue)) return TCurrency();
  char buf[400];
  const auto res = std::to_chars(buf, buf + sizeof buf, AValue, std::chars_format::fixed);
  if (res.ec != std::errc()) return TCurrency();
  const std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) ++i;
  Int128 scaled = 0;
  for (; i < text.size() && text[i] != '.'; ++i) {
    scaled = scaled * 10 + (text[i] - '0');
    if (scaled > std::numeric_limits<std::int64_t>::max()) return TCurrency();
  }
  int decimals = 0;
  int firstDropped = 0;
  bool moreDropped = false;
  if (i < text.size()) ++i;  // the point
  for (; i < text.size(); ++i) {
    const int digit = text[i] - '0';
    if (decimals < 4) {
      scaled = scaled * 10 + digit;
      ++decimals;
    } else if (decimals == 4) {
      firstDropped = digit;
      ++decimals;
    } else if (digit != 0) {
      moreDropped = true;
    }
  }
  for (; decimals < 4; ++decimals) scaled *= 10;
  if (firstDropped > 5 || (firstDropped == 5 && (moreDropped || scaled % 2 != 0))) ++scaled;
  if (negative) scaled = -scaled;
  if (scaled > std::numeric_limits<std::int64_t>::max()) return TCurrency();
  return TCurrency::FromScaled(static_cast<std::int64_t>(scaled));
}

}  // namespace

TCurrency CurrencyMulDiv(TCurrency A, TCurrency B, std::int64_t ADivisor) {
  if (ADivisor == 0) throw std::invalid_argument("division of a currency value by 0");
  // Both operands carry four decimals, so the exact product carries eight.
  const Int128 product = static_cast<Int128>(A.Scaled()) * static_cast<Int128>(B.Scaled());
  return FromScaled128(DivideHalfEven(product, static_cast<Int128>(TCurrency::kScale) * ADivisor));
}

TCurrency CurrencyRound(TCurrency AValue, int ADecimals) {
  ADecimals = std::clamp(ADecimals, 0, 4);
  std::int64_t step = 1;
  for (int i = ADecimals; i < 4; ++i) step *= 10;
  return FromScaled128(DivideHalfEven(AValue.Scaled(), step) * step);
}

// ---- Holidays --------------------------------------------------------------------------------

void THolidayInfoRec::Clear() {
  *this = THolidayInfoRec();
}

TDateTime THolidayInfoRec::DateTimeFrom() const {
  const std::int64_t day = DateTimeToMilliseconds(DateOf(FDate.value().AsDateTime()));
  const std::int64_t time =
      DateTimeToMilliseconds(TimeOf(TimeFrom.value().AsDateTime()).AsDateTime());
  return MillisecondsToDateTime(day + time);
}

TCurrency THolidayInfoRec::DayFraction() const {
  if (!TimeFrom || !TimeTo) return TCurrency();
  return CurrencyFromDoubleHalfEven(TimeTo.value().Value - TimeFrom.value().Value);
}

// ---- Salary agreements -----------------------------------------------------------------------

void TSalaryAgreementRec::Create(std::int32_t AID) {
  FID = AID;
  FSalAgreemLines.assign(kSlotStep, TSalaryAgreemLineRec());
  FArrayPos = 0;
}

void TSalaryAgreementRec::AddLine(const TSalaryAgreemLineRec& AgreemLine) {
  if (FSalAgreemLines.empty()) FSalAgreemLines.resize(kSlotStep);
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
  FLines->Items.push_back(ALine);
  if (!FLines->Sorted) FLines->SortedCount = FLines->Items.size();
  FSumAinntoka = FSumAinntoka + ALine.AInntoka();
  FSumForvunninUpph = FSumForvunninUpph + ALine.ForvunninUpphadd();
  FSumHolidayAllowance = FSumHolidayAllowance + ALine.HolidayAllowance();
}

const std::vector<TSalaryListLine>& TSalaryList::GetLines() const {
  if (!FLines) FLines = std::make_shared<TLines>();
  std::vector<TSalaryListLine>& items = FLines->Items;
  if (FLines->SortedCount < items.size()) {
    const auto byLineID = [](const TSalaryListLine& A, const TSalaryListLine& B) {
      return A.LineID.Value() < B.LineID.Value();
    };
    // Both steps are stable: lines of equal LineID stay in the order they were added.
    const auto added = items.begin() + static_cast<std::ptrdiff_t>(FLines->SortedCount);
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
      FPensionSubtracted = FPensionSubtracted + ALine.Amount;
      FPensionAccount = ALine.FBankAccount;
    } else {
      FPaymentSubtracted = FPaymentSubtracted + ALine.Amount;
    }
  } else if (sign == U'+') {
    if (pension) {
      FPensionAdded = FPensionAdded + ALine.Amount;
      FPensionAccount = ALine.FBankAccount;
    } else {
      FPaymentAdded = FPaymentAdded + ALine.Amount;
    }
  }
}

void TTimeSheet::AddLine(const TTimeSheetLine& ALine) {
  if (!FLines) FLines = std::make_shared<std::vector<TTimeSheetLine>>();
  if (ALine.SalaryCalcUnit && ALine.SalaryCalcUnit.value() == 1) FHours = FHours + ALine.Qty;
  const TCurrencyFieldRec salary = ALine.Salary();
  if (salary.HasValue() && ALine.SalaryType.Value() != 2) {
    FSalary = FSalary + salary;
    FHolidaySalary = FHolidaySalary + ALine.HolidayAllowance();
  }
  FLines->push_back(ALine);
}

void TTimeSheet::AddLinesEnd() {
  if (FSalary.HasValue()) FSalary = CurrencyRound(FSalary.Value(), 2);
}

const std::vector<TTimeSheetLine>& TTimeSheet::GetLines() const {
  if (!FLines) FLines = std::make_shared<std::vector<TTimeSheetLine>>();
  return *FLines;
}

}  // namespace tidora
