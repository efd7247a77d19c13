#include "common/Json.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/Blob.h"

namespace tidora {
namespace {
std::atomic<std::size_t> parseJsonCalls{0};

// The path of a list reply's rows: root, "Post" or "Result", the list AList, its "Items". Names
// from the root down, the one opening the container at ADepth (the root is at 0).
constexpr std::size_t kItemsDepth = 3;
bool KeyOnListPath(std::size_t ADepth, std::string_view AKey, std::string_view AList) {
  switch (ADepth) {
    case 1:
      return AKey == "Post" || AKey == "Result";
    case 2:
      return AKey == AList;
    case 3:
      return AKey == "Items";
    default:
      return false;
  }
}
// Only the container at kItemsDepth on the path is an array.
bool KindOnListPath(std::size_t ADepth, bool AArray) {
  return AArray == (ADepth == kItemsDepth);
}

// AValue times AFactor, or the largest size where that does not fit.
std::size_t TimesOrMax(std::size_t AValue, std::size_t AFactor) {
  return AValue > SIZE_MAX / AFactor ? SIZE_MAX : AValue * AFactor;
}

// The value of the JSON string contents ARaw (between the quotes, well-formed UTF-8 without
// control characters) into AOut when it is given; false where the lexer finds a fault (an
// unknown escape, a lone surrogate).
bool UnescapeJson(std::string_view ARaw, std::string* AOut) {
  const auto hex4 = [ARaw](std::size_t AAt) -> std::optional<char32_t> {
    if (AAt + 4 > ARaw.size()) return std::nullopt;
    char32_t code = 0;
    for (std::size_t i = AAt; i < AAt + 4; ++i) {
      const char c = ARaw[i];
      const int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
      if (digit < 0) return std::nullopt;
      code = code * 16 + static_cast<char32_t>(digit);
    }
    return code;
  };
  if (AOut) {
    AOut->clear();
    AOut->reserve(ARaw.size());  // the value is never longer than its contents
  }
  for (std::size_t i = 0; i < ARaw.size(); ++i) {
    const std::size_t plain = ARaw.find('\\', i);
    if (AOut) AOut->append(ARaw.substr(i, plain - i));
    if (plain == std::string_view::npos) break;
    i = plain + 1;
    if (i >= ARaw.size()) return false;
    char32_t code = 0;
    switch (ARaw[i]) {
      case '"':
      case '\\':
      case '/':
        code = static_cast<unsigned char>(ARaw[i]);
        break;
      case 'b':
        code = '\b';
        break;
      case 'f':
        code = '\f';
        break;
      case 'n':
        code = '\n';
        break;
      case 'r':
        code = '\r';
        break;
      case 't':
        code = '\t';
        break;
      case 'u': {
        const std::optional<char32_t> unit = hex4(i + 1);
        if (!unit || (*unit >= 0xDC00 && *unit <= 0xDFFF)) return false;
        i += 4;
        code = *unit;
        if (*unit >= 0xD800 && *unit <= 0xDBFF) {
          const std::optional<char32_t> low =
              i + 2 < ARaw.size() && ARaw[i + 1] == '\\' && ARaw[i + 2] == 'u' ? hex4(i + 3)
                                                                               : std::nullopt;
          if (!low || *low < 0xDC00 || *low > 0xDFFF) return false;
          code = 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00);
          i += 6;
        }
        break;
      }
      default:
        return false;
    }
    if (AOut) AppendUtf8(*AOut, code);
  }
  return true;
}

// The JSON lexer holds a string twice while it reads it (the token as read, for its error
// messages, and the value, grown by doubling): almost three times a long string's size beside
// the text. TLongStrings hands the lexer the text with the contents of each long string that it
// would read without fault left out, so the lexer reads "" there and the builder takes the
// value from the text, in one piece no larger than the contents.
class TLongStrings {
 public:
  // Short strings, most of any reply, are left to the lexer: its copies of them cost little.
  static constexpr std::size_t kLong = std::size_t{4} * 1024;

  explicit TLongStrings(std::string_view AText) : FText(AText) {}

  // What the lexer reads: an input iterator over the text that steps over what is left out.
  class TReader {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    TReader() = default;
    TReader(TLongStrings* AOwner, std::size_t APos) : FOwner(AOwner), FPos(APos) {}
    reference operator*() const { return FOwner->FText[FPos]; }
    TReader& operator++() {
      FPos = FOwner->Next(FPos);
      return *this;
    }
    TReader operator++(int) {
      TReader before = *this;
      ++*this;
      return before;
    }
    friend bool operator==(const TReader& A, const TReader& B) { return A.FPos == B.FPos; }

   private:
    TLongStrings* FOwner = nullptr;
    std::size_t FPos = 0;
  };

  TReader begin() { return {this, 0}; }
  TReader end() { return {this, FText.size()}; }

  // Once for every string and name the lexer hands over, in order: when it has just read "" in
  // place of a long one, puts that one's value in AValue (unless it is null) and says so.
  bool Take(std::string* AValue) {
    if (!FLeftOut) return false;
    const std::string_view raw = *std::exchange(FLeftOut, std::nullopt);
    if (AValue) UnescapeJson(raw, AValue);
    return true;
  }

 private:
  // Where the lexer reads next after APos, as its own rules find the strings.
  std::size_t Next(std::size_t APos) {
    const char c = FText[APos];
    switch (FState) {
      case TState::Closing:
        FState = TState::Outside;
        break;
      case TState::Escape:
        FState = TState::Inside;
        break;
      case TState::Inside:
        if (c == '\\') FState = TState::Escape;
        if (c == '"') FState = TState::Outside;
        break;
      case TState::Outside:
        if (c != '"') break;
        if (const std::size_t close = LongEnd(APos + 1); close != std::string_view::npos) {
          FLeftOut = FText.substr(APos + 1, close - APos - 1);
          FState = TState::Closing;
          return close;
        }
        FState = TState::Inside;
        break;
    }
    return APos + 1;
  }

  // The closing quote of the string whose contents start at AFrom, when they are long and the
  // lexer would read them without fault.
  std::size_t LongEnd(std::size_t AFrom) const {
    std::size_t i = AFrom;
    bool escaped = false;
    for (; i < FText.size() && FText[i] != '"'; ++i) {
      if (static_cast<unsigned char>(FText[i]) < 0x20) return std::string_view::npos;
      if (FText[i] == '\\') {
        escaped = true;
        ++i;
      }
    }
    if (i >= FText.size() || i - AFrom < kLong) return std::string_view::npos;
    const std::string_view raw = FText.substr(AFrom, i - AFrom);
    if (!IsValidUtf8(raw) || (escaped && !UnescapeJson(raw, nullptr)))
      return std::string_view::npos;
    return i;
  }

  enum class TState { Outside, Inside, Escape, Closing };
  const std::string_view FText;
  TState FState = TState::Outside;
  std::optional<std::string_view> FLeftOut;
};

// What a text of AChars takes on the heap beside its node (short ones are kept inside it).
std::size_t HeapBytes(std::size_t AChars) {
  return AChars > 15 ? AChars + 1 : 0;
}

// nlohmann's own tree builder, with the long strings that TLongStrings left out given back, and
// the tree held to AMemory: the parse ends at the value that passes it.
class TLongStringsDomBuilder : public nlohmann::detail::json_sax_dom_parser<TJSONValue> {
  using TBase = nlohmann::detail::json_sax_dom_parser<TJSONValue>;

 public:
  TLongStringsDomBuilder(TJSONValue& ARoot, TLongStrings& AStrings, TReplyMemory AMemory)
      : TBase(ARoot, /*allow_exceptions_=*/false), FStrings(AStrings), FMemory(AMemory) {}

  bool null() { return Node() && TBase::null(); }
  bool boolean(bool AValue) { return Node() && TBase::boolean(AValue); }
  bool number_integer(TJSONValue::number_integer_t AValue) {
    return Node() && TBase::number_integer(AValue);
  }
  bool number_unsigned(TJSONValue::number_unsigned_t AValue) {
    return Node() && TBase::number_unsigned(AValue);
  }
  bool number_float(TJSONValue::number_float_t AValue, const std::string& AText) {
    return Node() && TBase::number_float(AValue, AText);
  }
  bool start_object(std::size_t ASize) { return Node() && TBase::start_object(ASize); }
  bool start_array(std::size_t ASize) { return Node() && TBase::start_array(ASize); }
  bool string(std::string& AValue) {
    // The tree takes a copy; the lexer would keep this one until the parse ends.
    std::string value;
    std::string& text = FStrings.Take(&value) ? value : AValue;
    return Node(HeapBytes(text.size())) && TBase::string(text);
  }
  bool key(std::string& AKey) {
    FStrings.Take(&AKey);
    return FMemory.Take(HeapBytes(AKey.size())) && TBase::key(AKey);
  }

 private:
  bool Node(std::size_t AHeapBytes = 0) { return FMemory.Take(kTreeNodeBytes + AHeapBytes); }

  TLongStrings& FStrings;
  TReplyMemory FMemory;
};

// Builds the tree as nlohmann's own parser does (a repeated name keeps its first place and its
// last value), with the items of ParseListReply's "Items" arrays handed to the sink instead. The
// path to them is followed level by level: FOnPath containers from the root down are on it.
class TListTreeBuilder {
 public:
  TListTreeBuilder(TJSONValue& ARoot,
                   std::string_view AList,
                   TListItemSink& ASink,
                   TLongStrings& AStrings)
      : FRoot(ARoot), FList(AList), FSink(ASink), FStrings(AStrings) {}

  bool null() { return Value(nullptr); }
  bool boolean(bool AValue) { return Value(AValue); }
  bool number_integer(TJSONValue::number_integer_t AValue) { return Value(AValue); }
  bool number_unsigned(TJSONValue::number_unsigned_t AValue) { return Value(AValue); }
  bool number_float(TJSONValue::number_float_t AValue, const std::string&) { return Value(AValue); }
  bool string(std::string& AValue) {
    Restore(AValue);
    return Value(std::move(AValue));
  }
  bool binary(TJSONValue::binary_t& AValue) { return Value(std::move(AValue)); }

  bool start_object(std::size_t) { return Open(TJSONValue::object()); }
  bool start_array(std::size_t) { return Open(TJSONValue::array()); }

  bool key(std::string& AKey) {
    Restore(AKey);
    if (FSkipped > 0) return true;
    const std::size_t depth = FStack.size();  // of the member this name opens
    FKeyOnPath = FOnPath == depth && KeyOnListPath(depth, AKey, FList);
    if (FKeyOnPath && depth == 1) FPostRoot = AKey == "Post";
    if (!FInItem && !FSink.Memory().Take(HeapBytes(AKey.size()))) return false;
    FSlot = &(*FStack.back())[std::move(AKey)];
    return true;
  }

  bool end_object() { return Close(); }
  bool end_array() { return Close(); }

  bool parse_error(std::size_t, const std::string&, const TJSONValue::exception&) { return false; }

 private:
  // A string the lexer read as "" gets its value, unless it is never built.
  void Restore(std::string& AValue) { FStrings.Take(FSkipped == 0 ? &AValue : nullptr); }

  // The container at the top of the stack is the list's "Items" array.
  bool InItems() const { return FOnPath == kItemsDepth + 1 && FStack.size() == kItemsDepth + 1; }

  // An item went to the sink: the array holds one null for all of them.
  bool Taken(TJSONValue&& AItem) {
    const bool more = FSink.TakeItem(FPostRoot, AItem);
    if (FStack.back()->empty()) FStack.back()->push_back(nullptr);
    return more;
  }

  // The tree beside the items takes from the reply's budget: false once it is past it. An item
  // is built on its own and handed over; what the sink keeps of it is its to reckon.
  bool Counted(const TJSONValue& AValue) {
    if (FInItem) return true;
    const std::size_t heap =
        AValue.is_string() ? HeapBytes(AValue.get_ref<const std::string&>().size()) : 0;
    return FSink.Memory().Take(kTreeNodeBytes + heap);
  }

  TJSONValue* Place(TJSONValue&& AValue) {
    FKeyOnPath = false;
    if (FStack.empty()) {
      FRoot = std::move(AValue);
      return &FRoot;
    }
    TJSONValue& top = *FStack.back();
    if (top.is_array()) {
      top.push_back(std::move(AValue));
      return &top.back();
    }
    *FSlot = std::move(AValue);
    return FSlot;
  }

  template <typename V>
  bool Value(V&& AValue) {
    if (FSkipped > 0) return true;
    if (InItems()) return Taken(TJSONValue(std::forward<V>(AValue)));
    return Counted(*Place(TJSONValue(std::forward<V>(AValue))));
  }

  bool Open(TJSONValue&& AContainer) {
    if (FSkipped > 0) {
      ++FSkipped;
      return true;
    }
    if (InItems()) {
      if (AContainer.is_array()) {  // handed over empty: nothing in it is read
        FSkipped = 1;
        return Taken(TJSONValue::array());
      }
      FItem = std::move(AContainer);  // built on its own, handed over when it closes
      FStack.push_back(&FItem);
      FInItem = true;
      return true;
    }
    const std::size_t depth = FStack.size();
    const bool onPath = FOnPath == depth && (depth == 0 || FKeyOnPath) &&
                        KindOnListPath(depth, AContainer.is_array());
    FStack.push_back(Place(std::move(AContainer)));
    if (onPath) {
      FOnPath = depth + 1;
      if (depth == kItemsDepth) FSink.BeginItems(FPostRoot);
    }
    return Counted(*FStack.back());
  }

  bool Close() {
    if (FSkipped > 0) {
      --FSkipped;
      return true;
    }
    const TJSONValue* closed = FStack.back();
    FStack.pop_back();
    if (FOnPath > FStack.size()) FOnPath = FStack.size();
    if (closed != &FItem) return true;
    FInItem = false;
    const bool more = Taken(std::move(FItem));
    FItem = nullptr;
    return more;
  }

  TJSONValue& FRoot;
  const std::string_view FList;
  TListItemSink& FSink;
  std::vector<TJSONValue*> FStack;  // the open containers, the root first
  TJSONValue* FSlot = nullptr;      // the member the last name opened
  std::size_t FOnPath = 0;          // how many of FStack, from the root, are on the path
  bool FKeyOnPath = false;          // the last name continues the path
  bool FPostRoot = false;           // the path runs through "Post", not "Result"
  TJSONValue FItem;                 // the object item being built
  bool FInItem = false;             // FItem is open: what is built goes to the sink, not the tree
  std::size_t FSkipped = 0;         // depth inside an array item
  TLongStrings& FStrings;
};

// The objects with members in the "Items" arrays of AList under "Post" and "Result", by a
// linear scan that follows the path as TListTreeBuilder does, comparing names as written; no
// value when the text nests deeper than kMaxJsonDepth (JsonDepthWithin in the same pass).
struct TRowCounts {
  std::size_t Post = 0;
  std::size_t Result = 0;
};
std::optional<TRowCounts> CountListRows(std::string_view AText, std::string_view AList) {
  TRowCounts counts;
  struct TOpen {
    bool Object;
    bool OnPath;
  };
  std::vector<TOpen> open;
  std::string_view key;  // the name of the member whose value comes next, as written
  bool post = false;
  const auto skipSpace = [&](std::size_t AFrom) {
    while (AFrom < AText.size() && static_cast<unsigned char>(AText[AFrom]) <= 0x20) ++AFrom;
    return AFrom;
  };
  for (std::size_t i = 0; i < AText.size(); ++i) {
    const char c = AText[i];
    if (c == '"') {
      const std::size_t start = ++i;
      while (i < AText.size() && AText[i] != '"') i += AText[i] == '\\' ? 2U : 1U;
      const std::size_t end = std::min(i, AText.size());
      const std::size_t next = skipSpace(end + 1);
      key = !open.empty() && open.back().Object && next < AText.size() && AText[next] == ':'
                ? AText.substr(start, end - start)
                : std::string_view();
      continue;
    }
    if (c == '{' || c == '[') {
      const std::size_t depth = open.size();
      if (depth == static_cast<std::size_t>(kMaxJsonDepth)) return std::nullopt;
      bool onPath = false;
      if (depth == 0) {
        onPath = c == '{';
      } else if (open.back().OnPath && depth <= kItemsDepth) {
        onPath = KindOnListPath(depth, c == '[') && KeyOnListPath(depth, key, AList);
        if (onPath && depth == 1) post = key == "Post";
      } else if (open.back().OnPath && c == '{') {  // an item of the list's "Items"
        const std::size_t next = skipSpace(i + 1);
        if (next < AText.size() && AText[next] != '}') ++(post ? counts.Post : counts.Result);
      }
      open.push_back({c == '{', onPath});
      key = {};
    } else if (c == ']' || c == '}') {
      if (!open.empty()) open.pop_back();
      key = {};
    } else if (c == ',') {
      key = {};
    }
  }
  return counts;
}

}  // namespace

std::size_t ReplyMemoryBudget(std::size_t AReplyBytes) {
  return std::max(kReplyMemoryAllowanceBytes, TimesOrMax(AReplyBytes, kReplyMemoryPerReplyByte));
}

bool JsonDepthWithin(std::string_view AText, int AMaxDepth) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < AText.size(); ++i) {
    const char c = AText[i];
    if (inString) {
      if (c == '\\') {
        ++i;  // the escaped character cannot end the string
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        inString = true;
        break;
      case '[':
      case '{':
        if (++depth > AMaxDepth) return false;
        break;
      case ']':
      case '}':
        if (depth > 0) --depth;
        break;
      default:
        break;
    }
  }
  return true;
}

std::string JsonLimitBreach(std::string_view AText, const TJsonLimits& ALimits) {
  bool opened = false;  // just after "[" or "{": the next character may start the first item
  // One entry per open array (0) or object (1 + its members so far), down to kMaxJsonDepth:
  // deeper text is refused before parsing anyway.
  std::vector<std::size_t> open;
  std::size_t depth = 0;
  // ParsedWhole: what the tree takes, a node for each value and the heap of the long texts (as
  // written, so an escape counts a byte or two more than it reads).
  const std::size_t treeBudget = ReplyMemoryBudget(AText.size());
  std::size_t tree = 0;
  const auto treeBreach = [&](std::size_t ABytes) -> std::string {
    if (!ALimits.ParsedWhole) return {};
    tree += ABytes;
    if (tree <= treeBudget) return {};
    return "values that take more than " + std::to_string(treeBudget) + " bytes as a tree";
  };
  const auto countItem = [&]() -> std::string {
    if (open.size() == depth && depth > 0 && open.back() > 0 &&
        ++open.back() > ALimits.MaxObjectMembers + 1) {
      return "an object of more than " + std::to_string(ALimits.MaxObjectMembers) + " members";
    }
    return treeBreach(kTreeNodeBytes);
  };
  if (std::string breach = treeBreach(kTreeNodeBytes); !breach.empty()) return breach;  // root
  for (std::size_t i = 0; i < AText.size(); ++i) {
    const char c = AText[i];
    if (static_cast<unsigned char>(c) <= 0x20) continue;
    if (opened && c != ']' && c != '}') {
      if (std::string breach = countItem(); !breach.empty()) return breach;
    }
    opened = false;
    if (c == '"') {
      const std::size_t start = ++i;
      while (i < AText.size() && AText[i] != '"') i += AText[i] == '\\' ? 2U : 1U;
      const std::size_t length = std::min(i, AText.size()) - start;
      if (length > ALimits.MaxStringBytes) {
        return "a string of more than " + std::to_string(ALimits.MaxStringBytes) + " bytes";
      }
      if (std::string breach = treeBreach(HeapBytes(length)); !breach.empty()) return breach;
      continue;
    }
    if (c == '[' || c == '{') {
      opened = true;
      if (++depth <= static_cast<std::size_t>(kMaxJsonDepth)) open.push_back(c == '{' ? 1 : 0);
    } else if (c == ']' || c == '}') {
      if (depth > 0 && depth-- <= static_cast<std::size_t>(kMaxJsonDepth)) open.pop_back();
    } else if (c == ',') {
      if (std::string breach = countItem(); !breach.empty()) return breach;
    }
  }
  return {};
}

std::optional<TJSONValue> ParseJson(std::string_view AText) {
  parseJsonCalls.fetch_add(1, std::memory_order_relaxed);
  if (!JsonDepthWithin(AText)) return std::nullopt;
  TJSONValue value;
  TLongStrings strings(AText);
  TLongStringsDomBuilder builder(value, strings, TReplyMemory(ReplyMemoryBudget(AText.size())));
  if (!TJSONValue::sax_parse(strings.begin(), strings.end(), &builder)) return std::nullopt;
  return value;
}

std::optional<TJSONValue> ParseListReply(std::string_view AText,
                                         std::string_view AList,
                                         TListItemSink& ASink) {
  parseJsonCalls.fetch_add(1, std::memory_order_relaxed);
  const std::optional<TRowCounts> rows = CountListRows(AText, AList);
  if (!rows) return std::nullopt;
  ASink.Memory() = TReplyMemory(ReplyMemoryBudget(AText.size()));
  if (!ASink.ExpectRows(rows->Post, rows->Result)) return std::nullopt;
  TJSONValue value;
  TLongStrings strings(AText);
  TListTreeBuilder builder(value, AList, ASink, strings);
  if (!TJSONValue::sax_parse(strings.begin(), strings.end(), &builder)) return std::nullopt;
  return value;
}

std::size_t ParseJsonCalls() {
  return parseJsonCalls.load(std::memory_order_relaxed);
}

std::string DumpJson(const TJSONValue& AValue) {
  return AValue.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace tidora
