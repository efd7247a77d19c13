/*
 * Empties an employee by assigning a fresh record, then puts back what must outlast that.
 */
#include "entity/Employee.h"

namespace tidora {

void TEmployeeRec::Clear() {
  // Copied whole, since the account's Clear empties only two of its fields.
  TBankAccount salary = SalaryAccount;
  TBankAccount holiday = HolydaySalaryAccount;
  salary.Clear();
  holiday.Clear();
  const TStringFieldRec version = ExtObjectVersion;
  *this = TEmployeeRec();
  SalaryAccount = salary;
  HolydaySalaryAccount = holiday;
  ExtObjectVersion = version;
}

}  // namespace tidora
