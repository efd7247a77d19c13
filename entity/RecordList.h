#pragma once
// The list classes of the entity records: one vector each, in arrival order. That is a fixed
// order over whole records, which is all the callers ask of them, and it keeps Add constant-time.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace tidora {

template <typename TRec>
class TRecordList {
 public:
  void Add(const TRec& ARec) { FList.push_back(ARec); }
  void Add(TRec&& ARec) { FList.push_back(std::move(ARec)); }
  void Clear() { FList.clear(); }
  std::int32_t Count() const { return static_cast<std::int32_t>(FList.size()); }
  bool Empty() const { return FList.empty(); }
  void Reserve(std::size_t ACount) { FList.reserve(ACount); }
  const std::vector<TRec>& Items() const { return FList; }
  auto begin() const { return FList.begin(); }
  auto end() const { return FList.end(); }

 protected:
  std::vector<TRec> FList;
};

}  // namespace tidora
