#pragma once
// Finance records: the bank account that employees and salary lists carry, the VAT code, the
// finance dimension with its query, and the system-account table.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/Currency.h"
#include "common/ParamField.h"
#include "common/SharedTypes.h"
#include "entity/BackOfficeFwd.h"

namespace tidora {

class TBankAccount {
 public:
  // Empties the registration and account numbers only; the other fields keep their values.
  void Clear();

  // RegNo "-" AccountNo, an empty part (no value or "") counting as ""; no value when both
  // parts are empty.
  std::optional<std::string> GetFullAccountNo() const;
  // The same; "" when both parts are empty.
  std::string GetFullAccountNoAsString() const;
  // A value longer than 11 characters (code points, not bytes) splits into characters 1-4 as
  // RegNo and 6 to the end as AccountNo; character 5, the separator, is dropped whatever it is.
  // A shorter value, or none, changes nothing.
  void SetFullAccountNo(const std::optional<std::string>& AValue);

  const TStringFieldRec& RegNo() const { return FRegNo; }
  void SetRegNo(TStringFieldRec AValue) { FRegNo = std::move(AValue); }
  const TStringFieldRec& AccountNo() const { return FAccountNo; }
  void SetAccountNo(TStringFieldRec AValue) { FAccountNo = std::move(AValue); }
  const TStringFieldRec& Description() const { return FDescription; }
  void SetDescription(TStringFieldRec AValue) { FDescription = std::move(AValue); }
  const TSmallIntFieldRec& SalaryDefault() const { return FSalaryDefault; }
  void SetSalaryDefault(TSmallIntFieldRec AValue) { FSalaryDefault = AValue; }
  const TSmallIntFieldRec& DataAreaID() const { return FDataAreaID; }
  void SetDataAreaID(TSmallIntFieldRec AValue) { FDataAreaID = AValue; }
  const TStringFieldRec& FinanceAccount() const { return FFinanceAccount; }
  void SetFinanceAccount(TStringFieldRec AValue) { FFinanceAccount = std::move(AValue); }
  const TIntFieldRec& ID() const { return FID; }
  void SetID(TIntFieldRec AValue) { FID = AValue; }
  const TStringFieldRec& Iban() const { return FIban; }
  void SetIban(TStringFieldRec AValue) { FIban = std::move(AValue); }
  const TStringFieldRec& Swift() const { return FSwift; }
  void SetSwift(TStringFieldRec AValue) { FSwift = std::move(AValue); }

  friend bool operator==(const TBankAccount&, const TBankAccount&) = default;

 private:
  TStringFieldRec FRegNo;
  TStringFieldRec FAccountNo;
  TStringFieldRec FDescription;
  TSmallIntFieldRec FSalaryDefault;
  TSmallIntFieldRec FDataAreaID;
  TStringFieldRec FFinanceAccount;
  TIntFieldRec FID;
  TStringFieldRec FIban;
  TStringFieldRec FSwift;
};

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
