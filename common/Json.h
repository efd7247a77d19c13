#pragma once
// The JSON model on the wire: nlohmann's ordered_json, because member order is part of the
// protocol. Headers see only the forward declaration; the full library stays in .cpp files.

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace tidora {

using TJSONValue = nlohmann::ordered_json;

// The one error type for "a JSON value could not be read as what was asked for": wrong kind,
// out of range, missing member, invalid cast. Codecs catch it where an unreadable reply or item
// becomes a 400 entry; the process objects around them catch any std::exception and report it.
class EJsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Replies nested deeper than this are refused before parsing: they are "not JSON".
inline constexpr int kMaxJsonDepth = 256;

// A linear scan that skips strings: false when arrays and objects nest deeper than AMaxDepth.
bool JsonDepthWithin(std::string_view AText, int AMaxDepth = kMaxJsonDepth);

// What one reply may hold, checked by a linear pass before anything is parsed. The parsed tree
// costs 16 to 64 bytes for each item however short it is on the wire, and a decoder makes a
// record of each list item, so the count of items bounds the memory of a reply; a string's
// length bounds the copies made of it. The defaults fit the terminal's real lists (an
// employee's clockings, a page of works, the employees) many times over.
inline constexpr std::size_t kMaxJsonItems = 250'000;
inline constexpr std::size_t kMaxJsonStringBytes = std::size_t{1024} * 1024;
// The JSON model keeps an object's members in their order and looks each new member up among
// the ones before it, so one object of n members costs n*n/2 key comparisons: 120,000 members
// (1.3 MB) take seconds. Our records have a few dozen keys.
inline constexpr std::size_t kMaxJsonObjectMembers = 1'000;
struct TJsonLimits {
  std::size_t MaxItems = kMaxJsonItems;  // members of objects and elements of arrays, all levels
  std::size_t MaxStringBytes = kMaxJsonStringBytes;      // one string or member name, as written
  std::size_t MaxObjectMembers = kMaxJsonObjectMembers;  // members of any one object
};

// The first limit AText passes, as a text for the log; empty when it keeps to ALimits. Text
// that is not JSON is scanned all the same: its parse fails anyway.
std::string JsonLimitBreach(std::string_view AText, const TJsonLimits& ALimits);

// Parses AText; no value when it is not JSON (or nests too deep). Never throws.
std::optional<TJSONValue> ParseJson(std::string_view AText);

// For the list decoders that skip blank items (not an object, or an empty one) and only count
// them: parses as ParseJson does, except in the "Items" array of AList under "Post" and under
// "Result". There the first blank item stands as null and the others are left out, counted in
// ALeftOut, and what a left-out item holds is never built: as tree nodes, a reply of tiny items
// costs 16 to 64 bytes an item, many times its own size. The array is empty exactly when the
// reply's is. The counts are those of the array the tree holds when a name repeats.
struct TListLeftOut {
  std::size_t Post = 0;
  std::size_t Result = 0;
};
std::optional<TJSONValue> ParseListReply(std::string_view AText,
                                         std::string_view AList,
                                         TListLeftOut& ALeftOut);

// How many times ParseJson or ParseListReply has run in this process, from any thread. The
// benchmarks read it before and after an operation to count the parses of one reply; it costs one
// relaxed atomic add per parse, nothing beside the parse itself.
std::size_t ParseJsonCalls();

// Compact text. Invalid UTF-8 in a string is replaced, never thrown on.
std::string DumpJson(const TJSONValue& AValue);

}  // namespace tidora
