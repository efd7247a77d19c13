#pragma once
// The JSON model on the wire: nlohmann's ordered_json, because member order is part of the
// protocol. Headers see only the forward declaration; the full library stays in .cpp files.

#include <cstddef>
#include <cstdint>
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

// What one reply may hold, checked by a linear pass before anything is parsed. A string's length
// bounds the copies made of it. The JSON model keeps an object's members in their order and
// looks each new member up among the ones before it, so one object of n members costs n*n/2 key
// comparisons: 120,000 members (1.3 MB) take seconds. Our records have a few dozen keys. What
// the parse builds is held to the reply's memory budget (ReplyMemoryBudget) as it is built.
inline constexpr std::size_t kMaxJsonStringBytes = std::size_t{1024} * 1024;
inline constexpr std::size_t kMaxJsonObjectMembers = 1'000;
struct TJsonLimits {
  std::size_t MaxStringBytes = kMaxJsonStringBytes;      // one string or member name, as written
  std::size_t MaxObjectMembers = kMaxJsonObjectMembers;  // members of any one object
  // The text is parsed whole, as ParseJson builds it (the stand-in's request bodies): its tree
  // is reckoned as the parse reckons it, against ReplyMemoryBudget, before it is built.
  bool ParsedWhole = false;
};

// The first limit AText passes, as a text for the log; empty when it keeps to ALimits. Text
// that is not JSON is scanned all the same: its parse fails anyway.
std::string JsonLimitBreach(std::string_view AText, const TJsonLimits& ALimits);

// What the values parsed from one reply may take: the tree and a list decoder's records together,
// reckoned one way, kTreeNodeBytes for each value of the tree and the heap bytes of its texts
// longer than a value holds inside it, and the size of each record a decoder keeps. A parsed
// value costs 16 to 64 bytes however short it is on the wire, and a record a fixed few hundred
// however little of it an item sets, so a reply of tiny items ({"ID":1}, 0) would cost a
// hundred times its size. The budget is this much for any reply (some 12,000 clockings), and
// beyond it this many times the reply's size: a real clocking is about 430 bytes on the wire and
// 700 as a record, a real tree a few times its text.
inline constexpr std::size_t kReplyMemoryAllowanceBytes = std::size_t{8} * 1024 * 1024;
inline constexpr std::size_t kReplyMemoryPerReplyByte = 6;
inline constexpr std::size_t kTreeNodeBytes = 64;
std::size_t ReplyMemoryBudget(std::size_t AReplyBytes);

// What one parse may still build of its budget.
class TReplyMemory {
 public:
  explicit TReplyMemory(std::size_t ABytes = SIZE_MAX) : FLeft(ABytes) {}
  // Takes ABytes of what is left; false, taking nothing, when less is left.
  bool Take(std::size_t ABytes) {
    if (ABytes > FLeft) return false;
    FLeft -= ABytes;
    return true;
  }
  // Gives back what was taken for values that are no longer held.
  void GiveBack(std::size_t ABytes) {
    FLeft = ABytes > SIZE_MAX - FLeft ? SIZE_MAX : FLeft + ABytes;
  }
  std::size_t Left() const { return FLeft; }

 private:
  std::size_t FLeft;
};

// Parses AText; no value when it is not JSON, nests too deep or its tree passes the reply's
// memory budget. Never throws.
std::optional<TJSONValue> ParseJson(std::string_view AText);

// Takes the items of a list reply one by one as ParseListReply meets them, so that the tree
// never holds them: a parsed item costs 16 to 64 bytes a value, many times its size on the wire,
// and a list decoder makes a record of each item anyway.
class TListItemSink {
 public:
  virtual ~TListItemSink() = default;
  // The budget of the reply being parsed, set by ParseListReply before ExpectRows: the tree
  // beside the items takes from it, and so do the rows the sink keeps. Unbounded for a sink
  // that no parse is handed.
  TReplyMemory& Memory() { return FMemory; }
  // Before the parse: how many items with members the list's arrays under "Post" and under
  // "Result" hold, as a linear scan of the text finds them, all arrays of a repeated name
  // together. A name written with escapes hides its array from the scan, so the counts are a
  // hint. False refuses the reply without parsing it.
  virtual bool ExpectRows(std::size_t APost, std::size_t AResult) = 0;
  // An "Items" array of the list opens under "Post" (APost) or under "Result". A name that
  // repeats keeps its last value, so what an earlier array under that root gave is dropped.
  virtual void BeginItems(bool APost) = 0;
  // One item of that array, in order; the sink may move from it. An item that is an array
  // stands as an empty one: what it holds is never built. False refuses the reply: the parse
  // ends there without a value.
  virtual bool TakeItem(bool APost, TJSONValue& AItem) = 0;

 private:
  TReplyMemory FMemory;
};

// Parses as ParseJson does, except in the "Items" array of AList (the name the decoder reads its
// rows under) under "Post" and under "Result": each item there goes to ASink and the array in the
// tree holds one null in their place, so it is empty exactly when the reply's is. The tree beside
// the items and the rows the sink keeps share the reply's memory budget: past it (250,000 zeros
// in a member no reader looks at, or more rows than the reply's size pays for) the reply is
// refused, no value.
std::optional<TJSONValue> ParseListReply(std::string_view AText,
                                         std::string_view AList,
                                         TListItemSink& ASink);

// How many times ParseJson or ParseListReply has run in this process, from any thread. The
// benchmarks read it before and after an operation to count the parses of one reply; it costs one
// relaxed atomic add per parse, nothing beside the parse itself.
std::size_t ParseJsonCalls();

// Compact text. Invalid UTF-8 in a string is replaced, never thrown on.
std::string DumpJson(const TJSONValue& AValue);

}  // namespace tidora
