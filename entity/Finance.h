#pragma once
// Finance records: the VAT code, the finance dimension with its query, and the system-account
// table; the bank account that employees and salary lists carry stands in entity/BankAccount.h.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/Currency.h"
#include "common/ParamField.h"
#include "common/SharedTypes.h"
#include "entity/BackOfficeFwd.h"
#include "entity/BankAccount.h"

namespace tidora {

struct TVatCodeRec {
  std::string ID;
  std::string Desctiption;
  std::string Account;
  TCurrency Rate;
  bool Default = false;
  std::int16_t DataAreaID = 0;
  friend bool operator==(const TVatCodeRec&, const TVatCodeRec&) = default;
};

struct TDimension {
  std::optional<std::int32_t> ID;
  std::optional<std::string> Description;
  std::optional<std::int16_t> DataAreaID;
  friend bool operator==(const TDimension&, const TDimension&) = default;
};

using TVatCodeList = std::vector<TVatCodeRec>;

struct TDimensionParams {
  TParamField<std::int32_t> ID;
};

struct TSysAccountInfo {
  TStringFieldRec SysName;
  TStringFieldRec AccountNo;
  TStringFieldRec AccountName;

  void Clear() {
    SysName.Clear();
    AccountNo.Clear();
    AccountName.Clear();
  }
  friend bool operator==(const TSysAccountInfo&, const TSysAccountInfo&) = default;
};

// System accounts by system name. Enumerated in name order.
class TSystemAccounts {
 public:
  using TAccountList = std::map<std::string, TSysAccountInfo, std::less<>>;

  // Stored under its SysName ("" when that is empty); an account of the same name is replaced.
  void Add(const TSysAccountInfo& AAccount);
  // The account stored under ASysName; an empty record when there is none.
  TSysAccountInfo GetAccountInfo(std::string_view ASysName) const;
  const TAccountList& AccountList() const { return FAccountList; }

 private:
  TAccountList FAccountList;
};

}  // namespace tidora
