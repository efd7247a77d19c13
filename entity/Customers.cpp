#include "entity/Customers.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <stdexcept>

namespace tidora {
namespace {

bool IDLess(const TCustomerRec& A, const TCustomerRec& B) {
  return A.CustomerID().Value() < B.CustomerID().Value();
}

}  // namespace

TValue TCustomerParams::GetParamValueByName(const TQueryParam& /*AParam*/) const {
  return TValue();
}

void TCustomerList::AddCustomer(const TCustomerRec& ACustomer) {
  std::lock_guard lock(FLock);
  // After every customer whose ID is not greater: equal IDs keep their arrival order, and a
  // list that arrives in order appends at the end.
  const auto place =
      std::upper_bound(FCustomerList.begin(), FCustomerList.end(), ACustomer, IDLess);
  FCustomerList.insert(place, ACustomer);
}

void TCustomerList::AddCustomers(std::vector<TCustomerRec> ACustomers) {
  std::stable_sort(ACustomers.begin(), ACustomers.end(), IDLess);
  std::lock_guard lock(FLock);
  const auto oldSize = static_cast<std::ptrdiff_t>(FCustomerList.size());
  FCustomerList.insert(FCustomerList.end(),
                       std::make_move_iterator(ACustomers.begin()),
                       std::make_move_iterator(ACustomers.end()));
  // Stable: a customer already held comes before a new one with the same ID.
  std::inplace_merge(FCustomerList.begin(),
                     FCustomerList.begin() + oldSize,
                     FCustomerList.end(),
                     IDLess);
}

void TCustomerList::Clear() {
  std::lock_guard lock(FLock);
  FCustomerList.clear();
}

std::int32_t TCustomerList::GetLastRecID() const {
  std::lock_guard lock(FLock);
  if (FCustomerList.empty())
    throw std::logic_error("the customer list is empty: it has no last customer");
  return FCustomerList.back().CustomerID().Value();
}

std::vector<TCustomerRec> TCustomerList::CustomerArray() const {
  std::lock_guard lock(FLock);
  return FCustomerList;
}

}  // namespace tidora
