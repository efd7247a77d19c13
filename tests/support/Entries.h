#pragma once
// A reply's entries as plain values, so that a test compares a whole reply in one EXPECT_EQ.

#include <algorithm>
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

// Whether the caller of AResponse can tell its call failed: no entry at all (the reply reads
// 902), or one entry of code 300 or more (an entry without a code reads 902 too).
inline bool TellsFailure(const TResponse& AResponse) {
  const auto& entries = AResponse.GetEntries();
  return entries.empty() || std::any_of(entries.begin(), entries.end(), [](const auto& AEntry) {
           return !IsSuccessCode(AEntry.ResponseCode.value_or(kResponseUnknownError));
         });
}

}  // namespace tidora::test_support
