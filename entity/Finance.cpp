#include "entity/Finance.h"

#include <string_view>

namespace tidora {

void TSystemAccounts::Add(const TSysAccountInfo& AAccount) {
  FAccountList.insert_or_assign(AAccount.SysName.Value(), AAccount);
}

TSysAccountInfo TSystemAccounts::GetAccountInfo(std::string_view ASysName) const {
  const auto found = FAccountList.find(ASysName);
  return found == FAccountList.end() ? TSysAccountInfo() : found->second;
}

}  // namespace tidora
