#pragma once
// The logged-on user's company and the application modules it has.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "common/ParamField.h"
#include "common/SharedTypes.h"
#include "entity/BackOfficeFwd.h"

namespace tidora {

struct TCompanyRec {
  TSmallIntFieldRec CompanyID;
  TStringFieldRec RegNo;
  TStringFieldRec Name;
  TStringFieldRec Address;
  TStringFieldRec POBox;
  TStringFieldRec City;
  TStringFieldRec PhoneNo;
  TStringFieldRec Email;
  TStringFieldRec DefaultPaymentTerm;  // the term as text
  TSmallIntFieldRec DefaultPaymentTermDays;
  // No message carries these three.
  TStringFieldRec DefaultBankRegNo;
  TStringFieldRec DefaultBankAccountNo;
  TIntFieldRec DefaultPriceGroup;
  friend bool operator==(const TCompanyRec&, const TCompanyRec&) = default;
};

struct TCompanyParams {
  TParamField<std::int32_t> CompanyID;
  TParamField<std::string> UserID;
  TParamField<std::string> ClientKey;
  // CompanyID only: UserID and ClientKey keep their state.
  void Clear() { CompanyID.InitializeField(); }
};

struct TAppModuleRec {
  std::optional<std::string> Modul;  // the module's name
  std::optional<std::string> Code;
  std::optional<std::int16_t> DataAreaID;
  friend bool operator==(const TAppModuleRec&, const TAppModuleRec&) = default;
};

struct TAppModuleParams {
  TParamField<std::string> UserID;
  TParamField<std::string> ClientKey;
};

}  // namespace tidora
