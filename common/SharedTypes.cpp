/*
 * Turns the shared value types into text, and update-status names back into statuses. The reverse
 * lookup compares against the names the switch itself returns, so both directions share one set of
 * spellings.
 */
#include "common/SharedTypes.h"

#include <charconv>

namespace tidora {

std::string_view UpdateStatusName(TUpdateStatus AStatus) {
  switch (AStatus) {
    case TUpdateStatus::usUnmodified:
      return "usUnmodified";
    case TUpdateStatus::usModified:
      return "usModified";
    case TUpdateStatus::usInserted:
      return "usInserted";
    case TUpdateStatus::usDeleted:
      return "usDeleted";
  }
  // Reached only by a value outside the four enumerators, such as one cast from an integer.
  return "usUnmodified";
}

bool SameTextCaseBlind(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (std::size_t i = 0; i < A.size(); ++i) {
    char a = A[i];
    char b = B[i];
    // Only A to Z are folded, independent of locale; any other byte, such as those of a UTF-8 "Ð",
    // must match exactly.
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

std::optional<TUpdateStatus> UpdateStatusFromName(std::string_view AName) {
  for (auto s : {TUpdateStatus::usUnmodified,
                 TUpdateStatus::usModified,
                 TUpdateStatus::usInserted,
                 TUpdateStatus::usDeleted}) {
    // An empty or unknown name matches none and ends as nullopt.
    if (SameTextCaseBlind(UpdateStatusName(s), AName)) return s;
  }
  return std::nullopt;
}

std::string TValueToString(const TValue& AValue) {
  struct Visitor {
    std::string operator()(std::monostate) const { return "(empty)"; }
    std::string operator()(std::int32_t v) const { return std::to_string(v); }
    std::string operator()(std::int64_t v) const { return std::to_string(v); }
    std::string operator()(bool v) const { return v ? "True" : "False"; }
    std::string operator()(const std::string& v) const { return v; }
    std::string operator()(double v) const {
      char buf[64];
      // Shortest text that reads back as the same double, at most 24 characters, so the buffer
      // suffices. No terminator is written, hence the length from res.ptr.
      const auto res = std::to_chars(buf, buf + sizeof buf, v);
      return std::string(buf, res.ptr);
    }
  };
  return std::visit(Visitor{}, AValue);
}

}  // namespace tidora
