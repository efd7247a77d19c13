#pragma once
// The list classes of the entity records: one vector each, in arrival order. That is a fixed
// order over whole records, which is all the callers ask of them, and it keeps Add constant-time.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

namespace tidora {

template <typename TRec>
class TRecordList {
 public:
  void Add(const TRec& ARec) { FList.push_back(ARec); }
  void Add(TRec&& ARec) { FList.push_back(std::move(ARec)); }
  // ARecs after the records held; an empty list takes their storage as it is.
  void Append(std::vector<TRec>&& ARecs) {
    if (FList.empty()) {
      FList = std::move(ARecs);
      return;
    }
    FList.insert(FList.end(),
                 std::make_move_iterator(ARecs.begin()),
                 std::make_move_iterator(ARecs.end()));
    ARecs.clear();
  }
  void Append(TRecordList&& AOther) { Append(std::move(AOther.FList)); }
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
