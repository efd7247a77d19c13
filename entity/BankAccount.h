#pragma once
// The bank account that an employee and a salary list carry. It stands apart from the finance
// records so that the employee, which the terminal's window holds, does not bring them along.

#include <optional>
#include <string>
#include <utility>

#include "common/SharedTypes.h"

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

}  // namespace tidora
