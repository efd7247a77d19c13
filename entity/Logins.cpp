/*
 * Fills and empties clockings, builds their date queries and judges auto-login presets. SetValue
 * upper-cases a column name, picks the field and hands the loose value to the converter for that
 * field's type; a converter throws before it assigns, so a failed call leaves the record as it
 * was. The clearing methods build on one another: ClearSwitchRecord saves two more fields around
 * Clear. Query dates are held as TDate whichever setter is used, and become Unix seconds again
 * only when the Unix getters ask.
 */
#include "entity/Logins.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>

#include "common/Json.h"

namespace tidora {
namespace {

// The cast to unsigned char matters: std::toupper is undefined for negative values, which bytes
// above 127 would give where char is signed.
std::string Upper(std::string_view AText) {
  std::string s(AText);
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) {
    return static_cast<char>(std::toupper(c));
  });
  return s;
}

using TLooseValue = TLoginRec::TLooseValue;

// Accepts an integer or a text that is one; null and date-times throw.
std::int64_t LooseToInteger(const TLooseValue& AValue, std::int64_t AMin, std::int64_t AMax) {
  std::int64_t v = 0;
  if (const auto* i = std::get_if<std::int64_t>(&AValue)) {
    v = *i;
  } else if (const auto* s = std::get_if<std::string>(&AValue)) {
    const auto res = std::from_chars(s->data(), s->data() + s->size(), v);
    // The whole text must be consumed: "12a" parses as 12 but stops at the "a" and is refused, as
    // are "" and " 12".
    if (res.ec != std::errc() || res.ptr != s->data() + s->size()) {
      throw EJsonError("SetValue: '" + *s + "' is not an integer");
    }
  } else {
    throw EJsonError("SetValue: the value is not an integer");
  }
  // Checked while still 64 bits wide, so 40000 meant for a 16-bit field throws instead of wrapping
  // to -25536 in the caller's cast.
  if (v < AMin || v > AMax) throw EJsonError("SetValue: integer out of range");
  return v;
}

void SetInt(TIntFieldRec& AField, const TLooseValue& AValue) {
  using L = std::numeric_limits<std::int32_t>;
  AField = static_cast<std::int32_t>(LooseToInteger(AValue, L::min(), L::max()));
}

void SetSmallInt(TSmallIntFieldRec& AField, const TLooseValue& AValue) {
  using L = std::numeric_limits<std::int16_t>;
  AField = static_cast<std::int16_t>(LooseToInteger(AValue, L::min(), L::max()));
}

// Takes all four kinds of value and refuses none; null is stored as an empty text.
void SetText(TStringFieldRec& AField, const TLooseValue& AValue) {
  if (std::holds_alternative<std::monostate>(AValue)) {
    AField = std::string();
  } else if (const auto* s = std::get_if<std::string>(&AValue)) {
    AField = *s;
  } else if (const auto* i = std::get_if<std::int64_t>(&AValue)) {
    AField = std::to_string(*i);
  } else {
    AField = DateTimeToStr(std::get<TDateTime>(AValue));
  }
}

// Null and text both throw, so SetValue cannot be used to empty WorkEnd or another date-time.
void SetDateTime(TDateTimeFieldRec& AField, const TLooseValue& AValue) {
  if (const auto* d = std::get_if<TDateTime>(&AValue)) {
    AField = *d;
  } else if (const auto* i = std::get_if<std::int64_t>(&AValue)) {
    AField = TDateTime(static_cast<double>(*i));  // a whole number is a day count
  } else {
    throw EJsonError("SetValue: the value is not a date-time");
  }
}

}  // namespace

void TLoginRec::Clear() {
  // The copy has to come before the reset. WorkName_, MainGroupName_ and SubgroupName_ are not
  // restored below, though they too are descriptive.
  const TLoginRec kept = *this;
  *this = TLoginRec();
  EmplName_ = kept.EmplName_;
  EmplSysID_ = kept.EmplSysID_;
  WorkTypeName_ = kept.WorkTypeName_;
  WorkDescription_ = kept.WorkDescription_;
  CustomerName_ = kept.CustomerName_;
  MainGroupDescription_ = kept.MainGroupDescription_;
  SubGroupDescription_ = kept.SubGroupDescription_;
}

void TLoginRec::ClearSwitchRecord() {
  // Saved first because Clear empties both.
  const TStringFieldRec emplID = EmplID;
  const TSmallIntFieldRec dataArea = DataAreaID;
  Clear();
  EmplID = emplID;
  DataAreaID = dataArea;
}

void TLoginRec::ClearWorkGroups() {
  MainGroup.Clear();
  MainGroupName_.Clear();
  Subgroup.Clear();
  SubgroupName_.Clear();
}

void TLoginRec::SetValue(std::string_view AFieldName, const TLooseValue& AValue) {
  const std::string name = Upper(AFieldName);
  const bool isNull = std::holds_alternative<std::monostate>(AValue);
  // Integer fields whose null leaves the record as it is.
  auto optionalInt = [&](TIntFieldRec& AField) {
    // A null MAINGROUP stops here and keeps the old number, whereas a null WORKNO goes straight to
    // SetInt and throws.
    if (!isNull) SetInt(AField, AValue);
  };
  if (name == "ID")
    SetInt(ID, AValue);
  else if (name == "EMPLID")
    SetText(EmplID, AValue);
  else if (name == "WORKTYPE")
    SetSmallInt(WorkType, AValue);
  else if (name == "WORKTYPENAME")
    SetText(WorkTypeName_, AValue);
  else if (name == "WORKNO")
    SetInt(WorkNo, AValue);
  else if (name == "WORKNAME")
    SetText(WorkName_, AValue);
  else if (name == "MAINGROUP")
    optionalInt(MainGroup);
  else if (name == "MAINGROUPNAME")
    SetText(MainGroupName_, AValue);
  else if (name == "SUBGROUP")
    optionalInt(Subgroup);
  else if (name == "SUBGROUPNAME")
    SetText(SubgroupName_, AValue);
  else if (name == "REMARKS")
    SetText(Remarks, AValue);
  else if (name == "SYSTIMESTART")
    SetDateTime(SysTimeStart, AValue);
  else if (name == "SYSTIMEEND")
    SetDateTime(SysTimeEnd, AValue);
  else if (name == "INVOICEID")
    optionalInt(InvoiceID);
  else if (name == "INVOICELINEID")
    optionalInt(InvoiceLineID);
  else if (name == "DATAAREAID")
    SetSmallInt(DataAreaID, AValue);
  else if (name == "WORKSTART")
    SetDateTime(WorkStart, AValue);
  else if (name == "WORKEND")
    SetDateTime(WorkEnd, AValue);
  else if (name == "CHANGEDBY")
    SetText(ChangedBy, AValue);
  else if (name == "APPROVEDBY")
    SetText(ApprovedBy, AValue);
  else if (name == "SHIFTWORKID")
    optionalInt(ShiftworkID);
  else if (name == "LASTCHANGE")
    SetDateTime(LastChange, AValue);
  else if (name == "LINESTATUS")
    optionalInt(LineStatus);
}

// The work, work type, line status and ExtTimeRegLineID parameters keep their state, so a reused
// object still carries them.
void TLoginParams::Clear() {
  FGetMaxFieldName.clear();
  DataAreaID.InitializeField();
  FDateFrom.InitializeField();
  FDateTo.InitializeField();
  EmplID.InitializeField();
}

void TLoginParams::SetDateFrom(TDate AValue, std::string_view AOperator) {
  FDateFrom.SetValue(AValue, AOperator);
}

void TLoginParams::SetDateTo(TDate AValue, std::string_view AOperator) {
  FDateTo.SetValue(AValue, AOperator);
}

// Writes the same field as SetDateFrom, so the two are alternatives and not separate filters.
void TLoginParams::SetUnixDateFrom(std::int64_t AValue, std::string_view AOperator) {
  FDateFrom.SetValue(TDate(UnixToDateTime(AValue)), AOperator);
}

void TLoginParams::SetUnixDateTo(std::int64_t AValue, std::string_view AOperator) {
  FDateTo.SetValue(TDate(UnixToDateTime(AValue)), AOperator);
}

namespace {

// The operator is carried over unchanged, and a date without a value still yields a number, that
// of day 0.
TParamField<std::int64_t> UnixParam(const TParamField<TDate>& ADate) {
  TParamField<std::int64_t> result;
  const TDate date = ADate.Value().value_or(TDate());
  result.SetValue(DateTimeToUnix(date.AsDateTime()), ADate.Operator());
  return result;
}

}  // namespace

TParamField<std::int64_t> TLoginParams::GetUnixDateFrom() const {
  return UnixParam(FDateFrom);
}
TParamField<std::int64_t> TLoginParams::GetUnixDateTo() const {
  return UnixParam(FDateTo);
}

// Tests only that values are present, not that such a work or group exists. With WorkNo set and no
// groups, WorkType 1 fails while 2 and 3 pass; a missing or different type fails whatever else is
// filled.
bool TAutoLoginRec::IsValid() const {
  if (!WorkType.HasValue()) return false;
  switch (WorkType.Value()) {
    case 1:
      return WorkNo.HasValue() && WorkMainGroup.HasValue() && WorkSubGroup.HasValue();
    case 2:
    case 3:
      return WorkNo.HasValue();
    default:
      return false;
  }
}

}  // namespace tidora
