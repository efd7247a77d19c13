#pragma once
// Shift templates and the employees assigned to them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/ParamField.h"
#include "common/SharedTypes.h"
#include "entity/BackOfficeFwd.h"

namespace tidora {

struct TShiftTemplate {
  std::optional<std::int32_t> ID;              // "ID"
  std::optional<TTime> StartWork;              // "ScheduledStart"
  std::optional<TTime> EndWork;                // "ScheduledEnd"
  std::optional<TTime> LoginFrom;              // "LoginFrom"
  std::optional<std::int16_t> ShiftWorkLevel;  // "ShiftLevel"
  std::optional<std::int16_t> DataAreaID;      // "DataAreaID"
  friend bool operator==(const TShiftTemplate&, const TShiftTemplate&) = default;
};

// Field name "ID".
struct TShiftTemplateParams {
  TParamField<std::int32_t> ID;
  void Clear() { ID.InitializeField(); }
};

struct TShiftTemplEmployee {
  std::optional<std::int32_t> RecID;       // "RecID"
  std::optional<std::int32_t> TemplateID;  // "TemplateID"
  std::optional<std::string> EmplID;       // "EmplID"
  std::optional<std::int16_t> DataAreaID;  // "DataAreaID"
  std::optional<std::string> EmplName_;    // "EmployeeName": read from replies, never posted
  friend bool operator==(const TShiftTemplEmployee&, const TShiftTemplEmployee&) = default;
};

struct TShiftTemplEmployeeParams {
  TParamField<std::int32_t> RecID;
  TParamField<std::string> EmplID;
  TParamField<std::int32_t> TemplateID;  // field name "test"
  void Clear() {
    RecID.InitializeField();
    EmplID.InitializeField();
    TemplateID.InitializeField();
  }
};

}  // namespace tidora
