#pragma once
// The employee as the server describes him, and the employee query.

#include <cstdint>
#include <vector>

#include "common/ParamField.h"
#include "common/SharedTypes.h"
#include "entity/BankAccount.h"
#include "entity/RecordList.h"

namespace tidora {

class TEmployeeRec {
 public:
  TIntFieldRec ID;
  TStringFieldRec UserID;
  TStringFieldRec Password;
  TStringFieldRec Name;
  TStringFieldRec Surname;
  TStringFieldRec Address;
  TStringFieldRec ZipCode;
  TStringFieldRec City;
  TStringFieldRec PhoneNo;
  TIntFieldRec Status;
  TStringFieldRec Language;
  TBankAccount SalaryAccount;
  TBankAccount HolydaySalaryAccount;
  TIntFieldRec WorkingAgreement;
  TDateFieldRec DateOfEmployment;
  TSmallIntFieldRec UserRights;
  TSmallIntFieldRec DataAreaID;
  TStringFieldRec DebitorAccountNo;
  TStringFieldRec ExtObjectVersion;

  // Empties every field but ExtObjectVersion; the bank accounts clear themselves.
  void Clear();

 private:
  TStringFieldRec FCPRNumber;  // nothing fills or reads it
};

struct TEmployeeParams {
  TParamField<std::string> EmplID;
  TParamField<std::int32_t> ID;
};

// Employees in arrival order ("last" is the last added).
class TEmployeeList : public TRecordList<TEmployeeRec> {
 public:
  void AddEmployee(const TEmployeeRec& AEmployee) { Add(AEmployee); }
  const std::vector<TEmployeeRec>& EmployeeList() const { return FList; }
};

}  // namespace tidora
