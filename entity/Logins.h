#pragma once
// Clockings, their query parameters, auto-login presets and the external-relation link.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/FieldAttributes.h"
#include "common/ParamField.h"
#include "common/SharedTypes.h"
#include "entity/RecordList.h"

namespace tidora {

// One clocking: a start and, once the work has ended, an end of one employee on one work.
// Fields ending in "_" are descriptive: filled from replies or by the selection pages, never
// posted. An open clocking has a WorkStart and no WorkEnd.
struct TLoginRec {
  TIntFieldRec ID;  // column "NR"
  TStringFieldRec EmplID;
  TStringFieldRec EmplName_;
  TIntFieldRec EmplSysID_;
  TSmallIntFieldRec WorkType;
  TStringFieldRec WorkTypeName_;
  TIntFieldRec WorkNo;
  TStringFieldRec WorkName_;
  TStringFieldRec WorkDescription_;
  TStringFieldRec CustomerName_;
  TIntFieldRec MainGroup;
  TStringFieldRec MainGroupName_;
  TStringFieldRec MainGroupDescription_;
  TIntFieldRec Subgroup;
  TStringFieldRec SubgroupName_;
  TStringFieldRec SubGroupDescription_;
  TStringFieldRec Remarks;
  TDateTimeFieldRec SysTimeStart;
  TDateTimeFieldRec SysTimeEnd;
  TIntFieldRec InvoiceID;
  TIntFieldRec InvoiceLineID;
  TSmallIntFieldRec DataAreaID;
  TDateTimeFieldRec WorkStart;  // column "ARBBYRJA"
  TDateTimeFieldRec WorkEnd;
  TStringFieldRec ChangedBy;
  TStringFieldRec ApprovedBy;
  TIntFieldRec ShiftworkID;
  TDateTimeFieldRec LastChange;
  TIntFieldRec LineStatus;
  std::optional<TUpdateStatus> UpdateStatus;

  // Empties every field but the seven descriptive ones (the names, descriptions and the
  // employee's numeric id keep their values).
  void Clear();
  // As Clear, but EmplID and DataAreaID stay too: one clocking ends, the next begins.
  void ClearSwitchRecord();
  // Empties MainGroup, MainGroupName_, Subgroup and SubgroupName_ only.
  void ClearWorkGroups();

  // A loosely typed value: null, an integer, a text or a date-time.
  using TLooseValue = std::variant<std::monostate, std::int64_t, std::string, TDateTime>;
  // Sets one field by its column name (compared upper-cased). Throws EJsonError when the
  // value does not convert to the field's type; an unknown name changes nothing.
  void SetValue(std::string_view AFieldName, const TLooseValue& AValue);

  friend bool operator==(const TLoginRec&, const TLoginRec&) = default;
};

// Every field of a clocking, so a column name can be found from a field's place.
template <>
struct TRecordFields<TLoginRec> {
  static constexpr std::array kFields{
      TIDORA_RECORD_FIELD(TLoginRec, ID, DbFieldAttribute("NR")),
      TIDORA_RECORD_FIELD(TLoginRec, EmplID),
      TIDORA_RECORD_FIELD(TLoginRec, EmplName_),
      TIDORA_RECORD_FIELD(TLoginRec, EmplSysID_),
      TIDORA_RECORD_FIELD(TLoginRec, WorkType),
      TIDORA_RECORD_FIELD(TLoginRec, WorkTypeName_),
      TIDORA_RECORD_FIELD(TLoginRec, WorkNo),
      TIDORA_RECORD_FIELD(TLoginRec, WorkName_),
      TIDORA_RECORD_FIELD(TLoginRec, WorkDescription_),
      TIDORA_RECORD_FIELD(TLoginRec, CustomerName_),
      TIDORA_RECORD_FIELD(TLoginRec, MainGroup),
      TIDORA_RECORD_FIELD(TLoginRec, MainGroupName_),
      TIDORA_RECORD_FIELD(TLoginRec, MainGroupDescription_),
      TIDORA_RECORD_FIELD(TLoginRec, Subgroup),
      TIDORA_RECORD_FIELD(TLoginRec, SubgroupName_),
      TIDORA_RECORD_FIELD(TLoginRec, SubGroupDescription_),
      TIDORA_RECORD_FIELD(TLoginRec, Remarks),
      TIDORA_RECORD_FIELD(TLoginRec, SysTimeStart),
      TIDORA_RECORD_FIELD(TLoginRec, SysTimeEnd),
      TIDORA_RECORD_FIELD(TLoginRec, InvoiceID),
      TIDORA_RECORD_FIELD(TLoginRec, InvoiceLineID),
      TIDORA_RECORD_FIELD(TLoginRec, DataAreaID),
      TIDORA_RECORD_FIELD(TLoginRec, WorkStart, DbFieldAttribute("ARBBYRJA")),
      TIDORA_RECORD_FIELD(TLoginRec, WorkEnd),
      TIDORA_RECORD_FIELD(TLoginRec, ChangedBy),
      TIDORA_RECORD_FIELD(TLoginRec, ApprovedBy),
      TIDORA_RECORD_FIELD(TLoginRec, ShiftworkID),
      TIDORA_RECORD_FIELD(TLoginRec, LastChange),
      TIDORA_RECORD_FIELD(TLoginRec, LineStatus),
      TIDORA_RECORD_FIELD(TLoginRec, UpdateStatus),
  };
};

class TLoginParams {
 public:
  TLoginRec Fields;  // names columns only: see GetRecordFieldDbName
  TParamField<std::int16_t> DataAreaID;
  TParamField<std::string> EmplID;
  TParamField<std::int32_t> ExtTimeRegLineID;
  TParamField<std::int16_t> WorkTypeID;
  TParamField<std::int32_t> WorkID;
  TParamField<std::int32_t> LineStatus;

  // Empties the get-max name and resets DataAreaID, the two dates and EmplID.
  void Clear();
  void SetDateFrom(TDate AValue, std::string_view AOperator);
  void SetDateTo(TDate AValue, std::string_view AOperator);
  // Unix seconds, no zone shift. Whole 64-bit values, so no date is squeezed through 32 bits.
  void SetUnixDateFrom(std::int64_t AValue, std::string_view AOperator);
  void SetUnixDateTo(std::int64_t AValue, std::string_view AOperator);
  void SetGetMax(std::string_view AFieldName) { FGetMaxFieldName = std::string(AFieldName); }
  const std::string& GetMaxFieldName() const { return FGetMaxFieldName; }
  static bool UnixDateIsNull(std::int64_t AUnixDate) { return AUnixDate == UnixNullDate; }

  const TParamField<TDate>& DateFrom() const { return FDateFrom; }
  TParamField<TDate> GetDateTo() const { return FDateTo; }
  // The date parameter's value as Unix seconds (day 0 when it has none) with its operator;
  // active when that operator is not empty.
  TParamField<std::int64_t> GetUnixDateFrom() const;
  TParamField<std::int64_t> GetUnixDateTo() const;

 private:
  TParamField<TDate> FDateFrom;
  TParamField<TDate> FDateTo;
  std::string FGetMaxFieldName;
};

// An employee's preset work selection. Fields beginning with "_" (here ending in "_") are
// display names that never travel.
struct TAutoLoginRec {
  TStringFieldRec EmplID;
  TSmallIntFieldRec WorkType;
  TStringFieldRec WorkTypeName_;
  TIntFieldRec WorkNo;
  TStringFieldRec WorkName_;
  TIntFieldRec WorkMainGroup;
  TStringFieldRec WorkGroupName_;
  TIntFieldRec WorkSubGroup;
  TStringFieldRec WorkSubGroupName_;
  TSmallIntFieldRec DataAreaID;
  std::optional<TUpdateStatus> UpdateStatus;

  // Complete enough to go straight to the commit page.
  bool IsValid() const;
  friend bool operator==(const TAutoLoginRec&, const TAutoLoginRec&) = default;
};

struct TAutoLoginParams {
  TParamField<std::string> EmplID;
  TParamField<std::int16_t> DataAreaID;
};

struct TTimeEntryExtRelation {
  std::int32_t LoginRecID = 0;
  std::int32_t ExtRelation = 0;
  std::string ResponseMessage;
  friend bool operator==(const TTimeEntryExtRelation&, const TTimeEntryExtRelation&) = default;
};

// Clockings in arrival order ("last" is the last added).
class TLoginList : public TRecordList<TLoginRec> {
 public:
  // The last record; an empty record when the list is empty.
  TLoginRec GetLastRec() const { return FList.empty() ? TLoginRec() : FList.back(); }
  const std::vector<TLoginRec>& LoginList() const { return FList; }
};

class TAutoLoginList : public TRecordList<TAutoLoginRec> {
 public:
  const std::vector<TAutoLoginRec>& AutoLoginList() const { return FList; }
};

}  // namespace tidora
