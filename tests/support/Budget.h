#pragma once
// Replies of many rows, and where a reply's memory budget ends for them: the few values of the tree
// around the rows (the root, "Result", the list, "Items", a mark or two) take from the same budget,
// so the edge sits a row or so below the allowance divided by the row's size.

#include <cstddef>
#include <string>
#include <string_view>

#include "common/Json.h"

namespace tidora::test_support {

// The most rows of ARowBytes that a small reply surely holds within the allowance.
constexpr std::size_t RowsWithinAllowance(std::size_t ARowBytes) {
  return (kReplyMemoryAllowanceBytes - 16 * kTreeNodeBytes) / ARowBytes;
}
// The fewest rows of ARowBytes that surely pass it.
constexpr std::size_t RowsPastAllowance(std::size_t ARowBytes) {
  return kReplyMemoryAllowanceBytes / ARowBytes + 1;
}

// {"Result":{AList:{"Items":[AFirst, then ACount times AItem]}}}, AFirst being items of its own
// (written with their commas between them) or nothing.
inline std::string RepeatedItemsReply(std::string_view AList,
                                      std::size_t ACount,
                                      std::string_view AItem,
                                      std::string_view AFirst = {}) {
  std::string text =
      R"({"Result":{")" + std::string(AList) + R"(":{"Items":[)" + std::string(AFirst);
  text.reserve(text.size() + ACount * (AItem.size() + 1) + 4);
  for (std::size_t i = 0; i < ACount; ++i)
    text.append(i == 0 && AFirst.empty() ? "" : ",").append(AItem);
  return text + "]}}}";
}

}  // namespace tidora::test_support
