/*
 * Plain data holders with little logic of their own: behaviour comes mainly from the field types
 * and from TRecordList. Fields are either std::optional or the project's field records, and in
 * both a value may be missing, which differs from zero or an empty text. Query structs hold
 * conditions whose active state is separate from their value. The list classes add to TRecordList
 * only a named read-only view of its vector. Record equality compares every member, UpdateStatus
 * included.
 */
#pragma once
// The work catalogue: work types, work statuses, works, main and sub groups, worker groups and
// their member lines, and the items used on a work, with their query parameters and lists.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/ParamField.h"
#include "common/SharedTypes.h"
#include "entity/RecordList.h"

namespace tidora {

struct TWorkTypeRec {
  std::optional<std::int32_t> ID;
  std::optional<std::string> Name;
  std::optional<std::int16_t> DataAreaID;
  std::optional<std::int32_t> Status;
  // Starts empty, which is not the same as usUnmodified: two otherwise equal records, one empty
  // here and one set to usUnmodified, compare unequal.
  std::optional<TUpdateStatus> UpdateStatus;
  friend bool operator==(const TWorkTypeRec&, const TWorkTypeRec&) = default;
};

struct TWorkStatus {
  std::optional<std::int32_t> ID;
  std::optional<std::string> SystemName;
  std::optional<std::string> Locallabel;
  std::optional<TUpdateStatus> UpdateStatus;
  friend bool operator==(const TWorkStatus&, const TWorkStatus&) = default;
};

// Start and end each have one private field behind two sets of accessors, date-time and Unix
// seconds, so both views agree whichever setter ran last.
class TWorkHeaderRec {
 public:
  TIntFieldRec ID;
  TStringFieldRec Name;
  TStringFieldRec Description;
  TStringFieldRec CreatedBy;
  TIntFieldRec CustomerID;
  TStringFieldRec CustAccountNo_;  // "_CustomerAccountNo" on the wire
  TStringFieldRec CustomerName_;   // "_CustomerName" on the wire
  TSmallIntFieldRec WorkType;
  TIntFieldRec Status;
  TSmallIntFieldRec DataAreaID;
  TDoubleFieldRec NumOfWorkers;
  TStringFieldRec ExtRefNo;
  TIntFieldRec WeightGroupID;
  TIntFieldRec WorkGroupID;
  TStringFieldRec ExtObjectVersion;
  std::optional<TUpdateStatus> UpdateStatus;

  // The creation date is read and written as a plain field.
  TDateFieldRec& DateCreated() { return FDateCreated; }
  const TDateFieldRec& DateCreated() const { return FDateCreated; }

  // Returned by value, unlike DateCreated(): changing the result leaves the record as it was, so a
  // new date has to go through a setter.
  TDateTimeFieldRec GetStartDate() const { return FStartDate; }
  TDateTimeFieldRec GetEndDate() const { return FEndDate; }
  void SetStartDate(const TDateTimeFieldRec& AValue) { FStartDate = AValue; }
  void SetEndDate(const TDateTimeFieldRec& AValue) { FEndDate = AValue; }
  // Unix seconds, no time-zone conversion; empty when the date is empty. Whole 64-bit values:
  // a date after 2038 is written as it is.
  std::optional<std::int64_t> GetUnixStartDate() const { return FStartDate.AsUnix(); }
  std::optional<std::int64_t> GetUnixEndDate() const { return FEndDate.AsUnix(); }
  // 0 is a real date, 1970-01-01 00:00:00; only std::nullopt empties the field. A caller that
  // keeps 0 for "no date" must translate it first.
  void SetUnixStartDate(const std::optional<std::int64_t>& AValue);
  void SetUnixEndDate(const std::optional<std::int64_t>& AValue);

  friend bool operator==(const TWorkHeaderRec&, const TWorkHeaderRec&) = default;

 private:
  TDateFieldRec FDateCreated;
  TDateTimeFieldRec FStartDate;
  TDateTimeFieldRec FEndDate;
};

struct TWorkSubGroupRec {
  std::optional<std::int32_t> ID;
  std::optional<std::string> Name;
  std::optional<std::string> Description;
  std::optional<TDate> DateCreated;
  std::optional<std::int32_t> Status;
  // Doubles are compared exactly by operator==: 0.1 + 0.2 and 0.3 count as different estimates.
  std::optional<double> EstimatedHours;
  std::optional<double> EstimatedCost;
  std::optional<std::int16_t> WorkType;
  std::optional<std::int32_t> WorkNo;
  std::optional<std::int32_t> ParentGroupID;
  // Held directly as a TDateTime with no Unix accessors, so Unix seconds must be converted by the
  // caller, as TWorkHeaderRec does with UnixToDateTime.
  std::optional<TDateTime> StartDate;
  std::optional<TDateTime> EndDate;
  std::optional<double> NumOfWorkers;
  std::optional<std::string> CreateBy;
  std::optional<std::int16_t> DataAreaID;
  std::optional<std::int32_t> SalaryBonusID;
  std::optional<std::int32_t> SalaryType;
  std::optional<std::string> FinanceAccount;
  std::optional<std::int32_t> Dimension;
  std::optional<std::int32_t> WorkGroupID;
  std::optional<TUpdateStatus> UpdateStatus;
  friend bool operator==(const TWorkSubGroupRec&, const TWorkSubGroupRec&) = default;
};

struct TWorkerGroupRec {
  std::optional<std::int32_t> ID;
  std::optional<std::string> WorkGroupName;
  std::optional<std::string> FinAccount;
  std::optional<std::int16_t> DataAreaID;
  std::optional<TUpdateStatus> UpdateStatus;
  friend bool operator==(const TWorkerGroupRec&, const TWorkerGroupRec&) = default;
};

struct TWorkerGroupLineRec {
  // Spelled with a small g here, but WorkGroupID in TWorkGroupLineParams; the two are easily mixed
  // up when a query is built from a line.
  std::optional<std::int32_t> WorkgroupID;
  std::optional<std::int32_t> LineID;
  std::optional<std::string> EmplID;
  std::optional<std::int16_t> DataAreaID;
  std::optional<TUpdateStatus> UpdateStatus;
  friend bool operator==(const TWorkerGroupLineRec&, const TWorkerGroupLineRec&) = default;
};

struct TUsedItemLine {
  TIntFieldRec LineID;
  TIntFieldRec ItemID;
  TStringFieldRec InternalItemID;
  TStringFieldRec Barcode;
  // Currency fields count whole ten-thousandths, so 2.5 is held as 25000 and quantities add up
  // without binary rounding; a fifth decimal cannot be kept.
  TCurrencyFieldRec Qty;
  TStringFieldRec ItemUnit;
  TCurrencyFieldRec Amount;
  TDateTimeFieldRec TimeStamp;
  TStringFieldRec EmplID;
  TStringFieldRec ItemName;
  TSmallIntFieldRec WorkType;
  TIntFieldRec WorkNo;
  TSmallIntFieldRec DataAreaID;
  std::optional<TUpdateStatus> UpdateStatus;
  // Takes part in operator== like the other fields, so a line without it and the same line with
  // the server's value are unequal.
  TCurrencyFieldRec InvoicedQty_;  // "InvoicedQty" on the wire, supplied by the server
  friend bool operator==(const TUsedItemLine&, const TUsedItemLine&) = default;
};

// ---- Query parameters (every condition starts inactive) ------------------------------------

struct TWorkTypeParams {
  TParamField<std::int32_t> WorkTypeID;
  // Sixteen bits wide, while TWorkTypeRec::Status has thirty-two: a status copied from a record
  // into this condition is narrowed, and 32767 is the largest that fits.
  TParamField<std::int16_t> Status;
  void Clear() {
    WorkTypeID.InitializeField();
    Status.InitializeField();
  }
};

struct TWorkStatusListParams {
  TParamField<std::string> Language;
};

struct TWorkHeaderParams {
  TParamField<std::int16_t> WorkTypeID;
  TParamField<std::int32_t> WorkID;
  TParamField<std::string> ExtRefID;
  TParamField<std::int32_t> WorkStatus;
  TParamField<std::string> CategoryEmplID;
  // A condition with a boolean value has three states: inactive, active with false, and active
  // with true. Setting it to false is therefore not the same as leaving it out.
  TParamField<bool> FilterStartEndDate;
  TParamField<TDateTime> DateFrom;
  TParamField<TDateTime> DateTo;
  // Resets WorkTypeID, WorkID and ExtRefID only; the other conditions keep their state.
  void Clear() {
    // An object reused after Clear still carries its status, employee and date conditions into the
    // next query; assign a new TWorkHeaderParams to drop them all.
    WorkTypeID.InitializeField();
    WorkID.InitializeField();
    ExtRefID.InitializeField();
  }
};

struct TMainAndSubGroupParams {
  TParamField<std::int16_t> WorkType;
  TParamField<std::int32_t> WorkNo;
  TParamField<std::int32_t> ParentGroup;
  TParamField<std::string> CategoryEmplID;
  // Unlike TWorkHeaderParams, this query has no date range to go with the flag.
  TParamField<bool> FilterStartEndDate;
};

struct TWorkerGroupParams {
  TParamField<std::int32_t> ID;
};

struct TWorkGroupLineParams {
  TParamField<std::int32_t> WorkGroupID;
  TParamField<std::string> EmplID;
  TParamField<std::int16_t> DataAreaID;
};

struct TUsedItemsParams {
  TParamField<std::int32_t> LineID;
  TParamField<std::int16_t> WorkType;
  TParamField<std::int32_t> WorkNo;
  TParamField<std::int16_t> DataAreaID;
  TParamField<bool> ShowInvoicedQty;
};

// ---- Lists ---------------------------------------------------------------------------------

class TWorkTypeList : public TRecordList<TWorkTypeRec> {
 public:
  // Refers to the live vector, not a copy. A later Add or Append may move the elements and Clear
  // removes them, so references and iterators taken from it must not be kept across those calls.
  const std::vector<TWorkTypeRec>& WorkTypeList() const { return FList; }
};

class TWorkHeaderList : public TRecordList<TWorkHeaderRec> {
 public:
  const std::vector<TWorkHeaderRec>& ProjectList() const { return FList; }
};

class TWorkSubGroupList : public TRecordList<TWorkSubGroupRec> {
 public:
  // TWorkerGroupList has an accessor of the same name that returns TWorkerGroupRec, so check the
  // list's type, not the call, to know which records come back.
  const std::vector<TWorkSubGroupRec>& WorkGroupList() const { return FList; }
};

class TWorkerGroupList : public TRecordList<TWorkerGroupRec> {
 public:
  const std::vector<TWorkerGroupRec>& WorkGroupList() const { return FList; }
};

class TWorkerGroupLines : public TRecordList<TWorkerGroupLineRec> {
 public:
  const std::vector<TWorkerGroupLineRec>& WorkerGroupLines() const { return FList; }
};

using TWorkStatusList = std::vector<TWorkStatus>;
using TUsedItemList = std::vector<TUsedItemLine>;

}  // namespace tidora
