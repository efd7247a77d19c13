#pragma once
// The salary domain's records: holiday rows of a salary year, working and salary agreements,
// salary lists with their lines, the current salary balance and its journal, time sheets
// (salary slips) with their lines and extra payments, and the query parameters of each
// salary request.
//
// Amounts are TCurrency (exact 1/10,000): every product and sum here is computed on the scaled
// integers and rounded once, a value exactly half-way going to the even neighbour.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/ParamField.h"
#include "common/SharedTypes.h"
#include "entity/BackOfficeFwd.h"
#include "entity/CurrencyMath.h"
#include "entity/Finance.h"
#include "entity/RecordList.h"

namespace tidora {

// ---- Holidays --------------------------------------------------------------------------------

// One holiday row of a salary year. A row is taken from a reply only when its LineID is 1 or
// more. TimeFrom and TimeTo travel as the Unix seconds of the time taken as a date-time, so a
// server that sends a date part keeps it.
struct THolidayInfoRec {
  std::optional<std::int32_t> LineID;           // "LineID"
  std::optional<std::int16_t> FYear;            // "Year"
  std::optional<TDate> FDate;                   // "Date"
  std::optional<TTime> TimeFrom;                // "TimeFrom"
  std::optional<TTime> TimeTo;                  // "TimeTo"
  std::optional<std::int16_t> SalaryDayOfWeek;  // "SalaryDayOfWeek"
  std::optional<std::int32_t> HolidayID;        // "HolidayID"
  std::optional<std::string> SystemName_;       // "SystemName": the server's, never posted
  std::optional<std::int16_t> HolidayType_;     // "HolidayType": the server's, never posted
  std::optional<std::string> LocalLable_;       // "LocalLabel": the server's, never posted
  TUpdateStatus UpdateStatus = TUpdateStatus::usUnmodified;

  // Every optional field empty; UpdateStatus usUnmodified.
  void Clear();
  // The whole day of FDate plus the time of day of TimeFrom. Throws std::bad_optional_access
  // when either is empty.
  TDateTime DateTimeFrom() const;
  // TimeTo - TimeFrom as a fraction of a day at four decimals (half-way to even); 0 when
  // either is empty.
  TCurrency DayFraction() const;

  friend bool operator==(const THolidayInfoRec&, const THolidayInfoRec&) = default;
};

// Only Year ever reaches a request.
struct THolidayInfoParams {
  TParamField<std::int16_t> Year;
  TParamField<TDate> DateFrom;
  TParamField<TDate> DateTo;
};

// ---- Agreements ------------------------------------------------------------------------------

struct TSalaryCalcUnit {
  std::optional<std::int32_t> ID;
  std::optional<std::string> SysName;
  friend bool operator==(const TSalaryCalcUnit&, const TSalaryCalcUnit&) = default;
};

// A working agreement: the terms under which an employee works. Taken from a reply only when
// WorkAgreemID is 1 or more. SalaryCalUnit, SalaryPeriodSysName and the two maximum-hours
// fields never travel.
struct TWorkAgreemRec {
  std::optional<std::int32_t> WorkAgreemID;             // "ID"
  std::optional<std::int32_t> SalaryAgreemID;           // "SalaryAgreementID"
  std::optional<std::int32_t> SalaryAgreemIDShiftWork;  // "SalAgreemShiftWorkID"
  std::optional<std::string> Description;               // "Description"
  std::optional<double> AgreedSalary;                   // "AgreedSalary"
  TSalaryCalcUnit SalaryCalUnit;
  std::optional<std::string> SalaryPeriodSysName;
  std::optional<std::int32_t> SalaryPeriodID;  // "SalaryPeriod"
  std::optional<std::int32_t> BonusID;         // "BonusID"
  std::optional<double> HolydaySalPercent;     // "HolydaySalaryPercent"
  std::optional<double> MaxHoursNormal;
  std::optional<double> MaxHoursShiftWork;
  friend bool operator==(const TWorkAgreemRec&, const TWorkAgreemRec&) = default;
};

// One rule line of a salary agreement; no message carries these lines.
struct TSalaryAgreemLineRec {
  std::optional<std::int32_t> LineID;
  std::optional<std::int16_t> Priority;
  std::optional<std::string> Description;
  std::optional<TTime> MaxHours;
  std::optional<TTime> TimeFrom;
  std::optional<TTime> TimeTo;
  std::optional<std::int16_t> WeekDayFrom;
  std::optional<std::int16_t> WeekDayTo;
  std::optional<double> SalaryLevelFactor;
  std::optional<double> BalanceLevelFactor;
  std::optional<TTime> DinnerBonus;
  std::optional<std::int32_t> SalaryCode;
  std::optional<std::int16_t> JumpTo;
  std::optional<TDate> ValidFrom;
  std::optional<TDate> ValidTo;
  friend bool operator==(const TSalaryAgreemLineRec&, const TSalaryAgreemLineRec&) = default;
};

using TSalAgreemLineArray = std::vector<TSalaryAgreemLineRec>;

// A salary agreement. Its rule lines sit in slots 0 to ArrayPos() - 1 of an array that grows in
// steps: 20 slots on Create, then, each time the lines fill it, up to its highest index plus 20.
class TSalaryAgreementRec {
 public:
  static constexpr std::int32_t kSlotStep = 20;

  TSalaryAgreementRec() = default;
  // FID := AID, 20 empty slots, no lines; the other fields as they are.
  void Create(std::int32_t AID);
  // Stores a copy in the next free slot (a record never passed through Create gets its first
  // 20 slots first) and lengthens the array when the lines have filled it.
  void AddLine(const TSalaryAgreemLineRec& AgreemLine);

  const std::optional<std::int32_t>& ID() const { return FID; }
  std::int32_t ArrayPos() const { return FArrayPos; }
  std::int32_t SlotCount() const { return static_cast<std::int32_t>(FSalAgreemLines.size()); }
  // The stored lines, slot 0 first.
  std::vector<TSalaryAgreemLineRec> Lines() const {
    return {FSalAgreemLines.begin(), FSalAgreemLines.begin() + FArrayPos};
  }

  std::optional<std::string> Description;          // "Description"
  TSalaryCalcUnit CalcUnit;                        // only its ID travels, as "SalCalcUnit"
  std::optional<double> BaseSalary;                // "BaseSalary"
  std::optional<TTime> MinHours;                   // "MinHours": the day fraction
  std::optional<TTime> MaxHours;                   // "MaxHours": the day fraction
  std::optional<std::int32_t> Seniority;           // "Seniority"
  std::optional<char32_t> FactorType;              // "FactorType": a one-character text
  std::optional<std::string> UnionID;              // "UnionID"
  std::optional<std::int32_t> UnionSalaryGroupID;  // "UnionSalaryGroupID"

  friend bool operator==(const TSalaryAgreementRec&, const TSalaryAgreementRec&) = default;

 private:
  std::optional<std::int32_t> FID;  // "SalAgreementID"
  TSalAgreemLineArray FSalAgreemLines;
  std::int32_t FArrayPos = 0;
};

struct TWorkAgreemParams {
  TParamField<std::int32_t> WorkAgreemID;
};

struct TSalaryAgreemParams {
  TParamField<std::int32_t> ID;
};

// The agreement lists the facade makes for one call; the last one added is the last.
class TWorkAgreementsList : public TRecordList<TWorkAgreemRec> {
 public:
  const std::vector<TWorkAgreemRec>& WorkAgreemList() const { return FList; }
};

class TSalaryAgreemList : public TRecordList<TSalaryAgreementRec> {
 public:
  const std::vector<TSalaryAgreementRec>& SalaryAgreemList() const { return FList; }
};

// ---- Salary lists ----------------------------------------------------------------------------

// One employee's line of a salary list. The amounts and names are reached through accessors.
class TSalaryListLine {
 public:
  const TStringFieldRec& PTal() const { return FPTal; }
  void SetPTal(TStringFieldRec AValue) { FPTal = std::move(AValue); }
  const TCurrencyFieldRec& AInntoka() const { return FAInntoka; }
  void SetAInntoka(TCurrencyFieldRec AValue) { FAInntoka = AValue; }
  const TCurrencyFieldRec& ForvunninUpphadd() const { return FForvunninUpphadd; }
  void SetForvunninUpphadd(TCurrencyFieldRec AValue) { FForvunninUpphadd = AValue; }
  const TCurrencyFieldRec& HolidayAllowance() const { return FHolidayAllowance; }
  void SetHolidayAllowance(TCurrencyFieldRec AValue) { FHolidayAllowance = AValue; }
  const TCurrencyFieldRec& PensionAmount() const { return FPensionAmount; }
  void SetPensionAmount(TCurrencyFieldRec AValue) { FPensionAmount = AValue; }
  const TCurrencyFieldRec& PensionExtracted() const { return FPensionExtracted; }
  void SetPensionExtracted(TCurrencyFieldRec AValue) { FPensionExtracted = AValue; }
  const TCurrencyFieldRec& Hours() const { return FHours; }
  void SetHours(TCurrencyFieldRec AValue) { FHours = AValue; }
  const TCurrencyFieldRec& HourFactor() const { return FHourFactor; }
  void SetHourFactor(TCurrencyFieldRec AValue) { FHourFactor = AValue; }
  const TStringFieldRec& EmplFirstName() const { return FEmplFirstName_; }
  void SetEmplFirstName(TStringFieldRec AValue) { FEmplFirstName_ = std::move(AValue); }
  const TStringFieldRec& EmplLastName() const { return FEmplLastName_; }
  void SetEmplLastName(TStringFieldRec AValue) { FEmplLastName_ = std::move(AValue); }

  TIntFieldRec LineID;  // the sort key of a list's lines
  TBankAccount BankAccountNo;
  TBankAccount HolidayAllowanceBankAccount;
  TStringFieldRec EmplID;
  TIntFieldRec SalarylistID;
  TSmallIntFieldRec DataAreaID;
  TIntFieldRec TimesheetID;
  TBankAccount PensionBankAccount;
  TStringFieldRec PensionDescription;
  TStringFieldRec PensionPaymentID;            // not on the wire
  std::optional<TUpdateStatus> UpdateStatus_;  // not on the wire

  friend bool operator==(const TSalaryListLine&, const TSalaryListLine&) = default;

 private:
  TStringFieldRec FPTal;
  TCurrencyFieldRec FAInntoka;
  TCurrencyFieldRec FForvunninUpphadd;
  TCurrencyFieldRec FHolidayAllowance;
  TCurrencyFieldRec FPensionAmount;
  TCurrencyFieldRec FPensionExtracted;
  TCurrencyFieldRec FHours;
  TCurrencyFieldRec FHourFactor;
  TStringFieldRec FEmplFirstName_;
  TStringFieldRec FEmplLastName_;
};

struct TSalaryListLineParams {
  TParamField<std::int32_t> SalaryListID;
  TParamField<std::int32_t> LineID;
  // LineID only; SalaryListID stays.
  void Clear() { LineID.InitializeField(); }
};

struct TSalaryListHeaderRec {
  TIntFieldRec ID;
  TDateFieldRec PaymentDate;  // the transfer date
  TBankAccount BankAccount;   // the paying account
  TStringFieldRec VTal;       // a registration number, as text
  TSmallIntFieldRec Status;
  TStringFieldRec CreatedBy;
  TSmallIntFieldRec DataAreaID;
  TStringFieldRec FinanceAccount;
  TDateFieldRec SalPeriodFrom;
  TDateFieldRec SalPeriodTo;

  // All ten fields; BankAccount through its own Clear.
  void Clear();
  friend bool operator==(const TSalaryListHeaderRec&, const TSalaryListHeaderRec&) = default;
};

// A salary list: its head, its lines and the running sums of three line amounts.
//
// The line list is held by reference and made on first need: copies of a list share their
// lines. Whichever of AddLine and GetLines comes first decides, for the life of that list,
// whether the lines are kept in ascending LineID order (an empty LineID counting as 0; lines
// of equal LineID in the order they were added) or in the order they were added.
class TSalaryList {
 public:
  const TSalaryListHeaderRec& Header() const { return FHeader; }
  TSalaryListHeaderRec& Header() { return FHeader; }
  void SetHeader(const TSalaryListHeaderRec& AHeader) { FHeader = AHeader; }

  // Adds a copy of the line and its AInntoka, ForvunninUpphadd and HolidayAllowance to the
  // sums (an empty amount counts as 0). A line that would overflow a sum throws
  // std::overflow_error and changes nothing.
  void AddLine(const TSalaryListLine& ALine);
  const std::vector<TSalaryListLine>& GetLines() const;
  std::int32_t LineCount() const;
  // The header, every line (the shared list stays, empty) and the sums, which become 0.
  void Clear();

  const TCurrencyFieldRec& SumAinntoka() const { return FSumAinntoka; }
  const TCurrencyFieldRec& SumForvunninUpph() const { return FSumForvunninUpph; }
  const TCurrencyFieldRec& SumHolidayAllowance() const { return FSumHolidayAllowance; }

 private:
  struct TLines {
    bool Sorted = false;
    std::size_t SortedCount = 0;  // Items before this are in order; the rest came since
    std::vector<TSalaryListLine> Items;
  };

  TSalaryListHeaderRec FHeader;
  // A sorted list puts the lines added since the last read in order on the next read (sort
  // the new ones, merge them in), so adding n lines costs n log n, not n².
  mutable std::shared_ptr<TLines> FLines;
  TCurrencyFieldRec FSumAinntoka;
  TCurrencyFieldRec FSumForvunninUpph;
  TCurrencyFieldRec FSumHolidayAllowance;
};

struct TSalaryListParams {
  TParamField<std::int32_t> ID;
  TParamField<TDate> DateFrom;  // the salary period
  TParamField<TDate> DateTo;
  TParamField<std::int16_t> Status;
  // ID, DateFrom and DateTo; Status stays.
  void Clear() {
    ID.InitializeField();
    DateFrom.InitializeField();
    DateTo.InitializeField();
  }
};

// ---- Balance ---------------------------------------------------------------------------------

struct TCurrentSalaryBalanceRec {
  TCurrencyFieldRec HoursBalance;
  TCurrencyFieldRec PrimoBalance;
  TDoubleFieldRec BalanceBeforePaidOvertime;
  TDoubleFieldRec UltimoBalance;
  TDoubleFieldRec SalaryBalance;
  TDoubleFieldRec WorkedAmount;
  TDoubleFieldRec PaydAmount;
  TCurrencyFieldRec PaidOverTime;
  TDoubleFieldRec WorkedHours;
  TCurrencyFieldRec AgreedHours;
  TDoubleFieldRec HoursFactor;
  TDoubleFieldRec PaydBonusExclFromSalary;
  TDoubleFieldRec PaydSalaryExclBonus;
  TDoubleFieldRec WorkedHoursOnBaseFactor;
  friend bool operator==(const TCurrentSalaryBalanceRec&,
                         const TCurrentSalaryBalanceRec&) = default;
};

// One movement of the salary balance. Only Debet and Credit may be missing.
class TSalaryJournalRec {
 public:
  const std::optional<TCurrency>& Debet() const { return FDebet; }
  void SetDebet(const std::optional<TCurrency>& AValue) { FDebet = AValue; }
  const std::optional<TCurrency>& Credit() const { return FCredit; }
  void SetCredit(const std::optional<TCurrency>& AValue) { FCredit = AValue; }

  // Debet and Credit present 0; the ids -1; the texts empty; the dates and HourBalance 0.
  // PaidOverTime_ stays.
  void Clear();

  std::int32_t LineID = 0;  // the key under which the line is stored
  std::string EmplID;
  TDate DateFrom;
  TDate DateTo;
  std::int32_t SalaryCode = 0;
  std::int16_t DataAreaID = 0;
  std::int32_t RefTimeLineID = 0;        // not on the wire
  std::int32_t RefSalBalanceLineID = 0;  // not on the wire
  TCurrency HourBalance;
  TCurrency PaidOverTime_;
  std::string SalaryCodeDescription_;
  std::int32_t SalaryAccountType_ = 0;  // not on the wire

  friend bool operator==(const TSalaryJournalRec&, const TSalaryJournalRec&) = default;

 private:
  std::optional<TCurrency> FDebet;
  std::optional<TCurrency> FCredit;
};

struct TSalaryBalanceParams {
  TParamField<std::string> EmplId;
  TParamField<TDate> DateFrom;
  TParamField<TDate> DateTo;
};

// ---- Salary slips ----------------------------------------------------------------------------

struct TTimeSheetLine {
  TIntFieldRec LineID;
  std::optional<std::int32_t> TimeSheetID;
  TDateFieldRec SalaryDate;
  std::optional<std::int32_t> SalaryAgreemLineID;  // the agreement rule line applied
  TStringFieldRec Description;
  TCurrencyFieldRec HolidayAllowPercent;
  TCurrencyFieldRec Qty;
  TCurrencyFieldRec SalaryRate;
  std::optional<std::int16_t> DataAreaID;
  std::optional<std::string> EmplID;
  std::optional<TCurrency> HourFactor;
  TSmallIntFieldRec LineType;
  TSmallIntFieldRec SalaryType;
  std::optional<std::int32_t> GenLedgerLineID;
  std::optional<TCurrency> AddPensionPercent;
  std::optional<TCurrency> SubPensionPercent;
  std::optional<std::int32_t> SalaryCalcUnit;
  std::optional<std::int32_t> SalaryCode;
  std::optional<bool> ExcludeExtraPayments;

  // Qty × SalaryRate (an empty Qty counts as 0) at four decimals; empty when SalaryRate is.
  // Throws std::overflow_error when the amount does not fit a TCurrency.
  TCurrencyFieldRec Salary() const;
  // Salary × HolidayAllowPercent / 100 (an empty Salary counts as 0) at four decimals; empty
  // when HolidayAllowPercent is. Throws std::overflow_error as Salary does.
  TCurrencyFieldRec HolidayAllowance() const;

  friend bool operator==(const TTimeSheetLine&, const TTimeSheetLine&) = default;
};

struct TTimeSheetHeader {
  TIntFieldRec TimeSheetID;
  TDateFieldRec DateCreated;
  TStringFieldRec EmplID;
  TSmallIntFieldRec DataAreaID;
  TStringFieldRec Dexcription;
  TDateFieldRec SalaryDateFrom;
  TDateFieldRec SalaryDateTo;
  TCurrencyFieldRec DeductedFromSalary;
  TIntFieldRec ALSLineID;
  TStringFieldRec Comments;
  TIntFieldRec WorkingAgreemID;
  TStringFieldRec WorkingAgreemDescriptin;
  TStringFieldRec EmplName;
  TStringFieldRec Address;
  TStringFieldRec ZipCode;
  TStringFieldRec City;
  TCurrencyFieldRec AgreedSalary;
  TSmallIntFieldRec Status;
  TIntFieldRec SalaryListID_;  // the salary list that holds the sheet
  TDateFieldRec PaymentDay_;
  TCurrencyFieldRec ALsHours_;
  friend bool operator==(const TTimeSheetHeader&, const TTimeSheetHeader&) = default;
};

// An extra payment ("+") or deduction ("-") on a time sheet; payment method 3 is a pension.
struct TExtraPaymentRec {
  TBankAccount FBankAccount;
  TIntFieldRec LineID;
  TSmallIntFieldRec DataAreaID;
  TIntFieldRec SalarySlipID;
  TStringFieldRec Description;
  TCurrencyFieldRec Amount;
  TStringFieldRec AssociationPaymentID;
  TCharField Add_Subtract;
  TIntFieldRec AssociationInventPaymentID;
  TSmallIntFieldRec RefTable;
  TSmallIntFieldRec PaymentMethod;
  TIntFieldRec AccountingGroupID_;
  friend bool operator==(const TExtraPaymentRec&, const TExtraPaymentRec&) = default;
};

class TSumExtrapayments {
 public:
  static constexpr std::int16_t kPensionPayment = 3;

  // Adds the line's Amount to the sum its sign and payment method name; a sign other than "+"
  // or "-" changes nothing. A pension line also makes its account the pension account. A sum
  // that would overflow throws std::overflow_error and changes nothing.
  void AddLine(const TExtraPaymentRec& ALine);

  const TCurrencyFieldRec& PaymentSubtracted() const { return FPaymentSubtracted; }
  const TCurrencyFieldRec& PaymentAdded() const { return FPaymentAdded; }
  const TCurrencyFieldRec& PensionSubtracted() const { return FPensionSubtracted; }
  const TCurrencyFieldRec& PensionAdded() const { return FPensionAdded; }
  const TBankAccount& PensionAccount() const { return FPensionAccount; }

  friend bool operator==(const TSumExtrapayments&, const TSumExtrapayments&) = default;

 private:
  TCurrencyFieldRec FPaymentSubtracted;
  TCurrencyFieldRec FPaymentAdded;
  TCurrencyFieldRec FPensionSubtracted;
  TCurrencyFieldRec FPensionAdded;
  TBankAccount FPensionAccount;
};

// A time sheet (salary slip). Its lines are held by reference in arrival order, made on first
// need: copies of a sheet share their lines.
class TTimeSheet {
 public:
  const TTimeSheetHeader& Header() const { return FHeader; }
  TTimeSheetHeader& Header() { return FHeader; }
  void SetHeader(const TTimeSheetHeader& AHeader) { FHeader = AHeader; }

  // A line with SalaryCalcUnit 1 adds its Qty to Hours; a line with a Salary and a
  // SalaryType other than 2 adds its Salary and HolidayAllowance to Salary and HolidaySalary;
  // then a copy is appended. A line that would overflow a sum throws std::overflow_error and
  // changes nothing.
  void AddLine(const TTimeSheetLine& ALine);
  // Salary to two decimals, half-way to even (10.005 gives 10.00, 10.015 gives 10.02); Hours
  // and HolidaySalary stay as they are.
  void AddLinesEnd();

  const std::vector<TTimeSheetLine>& GetLines() const;
  std::int32_t LineCount() const { return FLines ? static_cast<std::int32_t>(FLines->size()) : 0; }

  const TSumExtrapayments& ExtraPayments() const { return FExtraPayments; }
  TSumExtrapayments& ExtraPayments() { return FExtraPayments; }
  const TCurrencyFieldRec& Hours() const { return FHours; }
  const TCurrencyFieldRec& Salary() const { return FSalary; }
  const TCurrencyFieldRec& HolidaySalary() const { return FHolidaySalary; }

 private:
  TTimeSheetHeader FHeader;
  mutable std::shared_ptr<std::vector<TTimeSheetLine>> FLines;
  TSumExtrapayments FExtraPayments;
  TCurrencyFieldRec FHours;
  TCurrencyFieldRec FSalary;
  TCurrencyFieldRec FHolidaySalary;
};

struct TSalarySlipParams {
  TParamField<std::int32_t> ID;
  TParamField<std::string> Employee;
  TParamField<TDate> DateFrom;
  TParamField<TDate> DateTo;
  TParamField<TDate> DateCreated;
  TParamField<std::int16_t> DataAreaID;
  TParamField<std::int32_t> SalaryListID;
  // Every field but Employee.
  void Clear() {
    ID.InitializeField();
    DateFrom.InitializeField();
    DateTo.InitializeField();
    DateCreated.InitializeField();
    DataAreaID.InitializeField();
    SalaryListID.InitializeField();
  }
};

}  // namespace tidora
