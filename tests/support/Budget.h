#pragma once
// Where a reply's memory budget ends for a list of rows: the few values of the tree around the
// rows (the root, "Result", the list, "Items", a mark or two) take from the same budget, so the
// edge sits a row or so below the allowance divided by the row's size.

#include <cstddef>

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

}  // namespace tidora::test_support
