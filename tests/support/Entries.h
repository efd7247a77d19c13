#pragma once
// A reply's entries as plain values, so that a test compares a whole reply in one EXPECT_EQ.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "common/Response.h"

namespace tidora::test_support {

// A member the entry lacks shows as -1 or "<none>", never as a value a reply could carry.
struct TEntry {
  std::int32_t Code;
  std::string Header;
  std::string Message;
  friend bool operator==(const TEntry&, const TEntry&) = default;
  friend std::ostream& operator<<(std::ostream& AOut, const TEntry& AEntry) {
    return AOut << "(" << AEntry.Code << ", \"" << AEntry.Header << "\", \"" << AEntry.Message
                << "\")";
  }
};

inline std::vector<TEntry> EntriesOf(const TResponse& AResponse) {
  std::vector<TEntry> result;
  for (const auto& e : AResponse.GetEntries()) {
    result.push_back({e.ResponseCode.value_or(-1),
                      e.MsgHeader.value_or("<none>"),
                      e.ResponseMessage.value_or("<none>")});
  }
  return result;
}

}  // namespace tidora::test_support
