// The JSON core: the parse that refuses what the terminal must never build (deep nesting,
// text that is no UTF-8), the list parse that hands a list's rows over as they close, the rows
// parse that stops at the first item that is no row, the limit scan, and the compact writer.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "common/Json.h"
#include "server/ApiWork.h"
#include "server/ApiWorkRows.h"
#include "server/CodecSupport.h"

#include <nlohmann/json.hpp>

namespace tidora {
namespace {

TEST(JsonParse, RefusesDeepNestingAndBadText) {
  EXPECT_TRUE(ParseJson(R"({"a":[1,{"b":"]]]]"}]})").has_value());
  EXPECT_FALSE(ParseJson("not json").has_value());
  EXPECT_FALSE(ParseJson(std::string(100000, '[') + std::string(100000, ']')).has_value());
  EXPECT_TRUE(ParseJson(std::string(200, '[') + std::string(200, ']')).has_value());
  EXPECT_TRUE(JsonDepthWithin(R"(["\"[[[[[", 1])", 1));
  EXPECT_FALSE(ParseJson("{\"a\":\"\xff\"}").has_value());  // invalid UTF-8
}

// What a list parse hands over, as one line: "P[" or "R[" where an "Items" array opens under
// "Post" or "Result", then each item as compact text. It can stop the parse at the item AStopAt.
class TRecordingSink final : public TListItemSink {
 public:
  explicit TRecordingSink(std::size_t AStopAt = SIZE_MAX) : FStopAt(AStopAt) {}
  bool ExpectRows(std::size_t APost, std::size_t AResult) override {
    Expected = std::to_string(APost) + "/" + std::to_string(AResult);
    return true;
  }
  void BeginItems(bool APost) override { Events += APost ? "P[ " : "R[ "; }
  bool TakeItem(bool, TJSONValue& AItem) override {
    Events += DumpJson(AItem) + " ";
    return ++FTaken < FStopAt;
  }
  std::string Events;
  std::string Expected;  // the counts of ExpectRows, "post/result"

 private:
  std::size_t FStopAt;
  std::size_t FTaken = 0;
};

// Only the items of the named list's "Items" under "Post" or "Result" go to the sink, in order
// (an array item as an empty array), and one null stands for them in the tree; everything else
// is built as ParseJson builds it.
TEST(JsonListParse, HandsOverTheItemsOfItsListOnly) {
  struct TCase {
    std::string Text;
    std::string Tree;  // empty: as the text stands
    std::string Events;
    std::string Expected;  // the scan's counts of items with members, "post/result"
  };
  const TCase kCases[] = {
      {R"({"Result":{"L":{"Items":[0,{},{"a":1},[1,[{"b":2}]],null,"x",{"b":{}},true]}}})",
       R"({"Result":{"L":{"Items":[null]}}})",
       R"(R[ 0 {} {"a":1} [] null "x" {"b":{}} true )",
       "0/2"},
      {R"({"Post":{"L":{"Items":[{},[]]}},"Result":{"L":{"Items":[{"a":[0,{}]},1]}}})",
       R"({"Post":{"L":{"Items":[null]}},"Result":{"L":{"Items":[null]}}})",
       R"(P[ {} [] R[ {"a":[0,{}]} 1 )",
       "0/1"},
      {R"( { "Result" : { "L" : { "Items" : [ { } , { "a" : 1 } ] } } } )",
       R"({"Result":{"L":{"Items":[null]}}})",
       R"(R[ {} {"a":1} )",
       "0/1"},
      // Other lists, other roots, other members and deeper arrays keep every item.
      {R"({"Result":{"M":{"Items":[0,{}]},"L":{"Other":[0],"Items":[{"Items":[0,{}]}]}},)"
       R"("X":{"L":{"Items":[0,0]}},"L":{"Items":[0,0]}})",
       R"({"Result":{"M":{"Items":[0,{}]},"L":{"Other":[0],"Items":[null]}},)"
       R"("X":{"L":{"Items":[0,0]}},"L":{"Items":[0,0]}})",
       R"(R[ {"Items":[0,{}]} )",
       "0/1"},
      {R"([{"Result":{"L":{"Items":[0,0]}}}])", "", "", "0/0"},
      {R"({"Result":{"L":[{"Items":[0,0]}]}})", "", "", "0/0"},
      {R"({"Result":{"L":{"Items":{"Items":[0,0]}}}})", "", "", "0/0"},
      {R"({"Result":{"L":{"Items":[]}}})", "", "R[ ", "0/0"},
      // A repeated name keeps its first place and its last value; the sink hears both arrays,
      // and the scan counts them together.
      {R"({"Result":{"L":{"Items":[{"a":0},0,0]},"X":1,"L":{"Items":[{},{},{"a":1}]}}})",
       R"({"Result":{"L":{"Items":[null]},"X":1}})",
       R"(R[ {"a":0} 0 0 R[ {} {} {"a":1} )",
       "0/2"},
      // The scan compares names as written: one written with escapes is missed by it alone.
      {R"({"Result":{"L":{"Item\u0073":[{"a":1}]}}})",
       R"({"Result":{"L":{"Items":[null]}}})",
       R"(R[ {"a":1} )",
       "0/0"},
  };
  for (const TCase& c : kCases) {
    TRecordingSink sink;
    const std::optional<TJSONValue> tree = ParseListReply(c.Text, "L", sink);
    ASSERT_TRUE(tree.has_value()) << c.Text;
    const std::optional<TJSONValue> full = ParseJson(c.Text);
    EXPECT_EQ(DumpJson(tree.value()), c.Tree.empty() ? DumpJson(full.value()) : c.Tree) << c.Text;
    EXPECT_EQ(sink.Events, c.Events) << c.Text;
    EXPECT_EQ(sink.Expected, c.Expected) << c.Text;
  }

  // What ParseJson refuses, a list parse refuses too; a sink that says no ends it.
  for (const std::string& text : {std::string(R"({"Result":{"L":{"Items":[0,0,)"),
                                  std::string("{\"Result\":{\"L\":{\"Items\":[0,0,\"\xff\"]}}}"),
                                  std::string(R"({"Result":{"L":{"Items":[0,0]}}} 1)"),
                                  std::string(300, '[') + std::string(300, ']')}) {
    TRecordingSink sink;
    EXPECT_FALSE(ParseListReply(text, "L", sink).has_value()) << text;
  }
  // The tree beside the items takes from the reply's memory budget: many values in a member no
  // reader looks at refuse the reply.
  const auto zerosBeside = [](std::size_t ACount) {
    std::string text = R"({"Result":{"L":{"Items":[{"a":1}]},"X":[)";
    for (std::size_t i = 0; i < ACount; ++i) text += i == 0 ? "0" : ",0";
    return text + "]}}";
  };
  const std::size_t fits = kReplyMemoryAllowanceBytes / kTreeNodeBytes;
  TRecordingSink beside;
  EXPECT_TRUE(ParseListReply(zerosBeside(fits - 10), "L", beside).has_value());
  EXPECT_FALSE(ParseListReply(zerosBeside(fits + 10), "L", beside).has_value());

  TRecordingSink stopping(2);
  EXPECT_FALSE(
      ParseListReply(R"({"Result":{"L":{"Items":[{"a":1},{"a":2},{"a":3}]}}})", "L", stopping)
          .has_value());
  EXPECT_EQ(stopping.Events, R"(R[ {"a":1} {"a":2} )");
}

// Long strings are read from the text, not by the lexer: their values, in their places, are
// those of the library's own parse, and what it refuses is refused.
TEST(JsonListParse, LongStringsReadAsTheLibrarysParserReadsThem) {
  const std::string a(5'000, 'a');
  const std::string b = "\xC3\xB0" + std::string(5'000, 'b');  // starts with "ð"
  const auto list = [](const std::string& AItems, const std::string& ABeside = "0") {
    return R"({"Result":{"L":{"Items":[)" + AItems + R"(]},"X":)" + ABeside + "}}";
  };
  const auto library = [](const std::string& AText) {
    return TJSONValue::parse(AText, nullptr, /*allow_exceptions=*/false);
  };
  for (const std::string& text :
       {list(R"({"s":")" + a + R"(","t":"x"},{"s":")" + b + R"("})", "\"" + a + "b\""),
        list(R"({")" + a + R"(":1,"s":")" + b + "\\n\"}"),
        list(R"({"s":"x"},0,{"s":")" + a + R"("})", "\"" + b + "\""),
        list(R"([")" + a + R"("],{"s":")" + b + R"("})"),
        // Escapes, as the lexer reads them.
        list(R"({"s":")" + a + R"(\"\\\/\b\f\n\r\t\u00f0\u20AC\ud83d\ude00\u0000"})")}) {
    SCOPED_TRACE(text.substr(0, 80));
    // What the list parse gives, as the library reads the text: each item to the sink (an array
    // as an empty one), one null for them in the tree.
    TJSONValue tree = library(text);
    std::string events = "R[ ";
    for (const TJSONValue& item : tree["Result"]["L"]["Items"]) {
      events += (item.is_array() ? "[]" : DumpJson(item)) + " ";
    }
    tree["Result"]["L"]["Items"] = TJSONValue::array({nullptr});

    TRecordingSink sink;
    const std::optional<TJSONValue> rows = ParseListReply(text, "L", sink);
    const std::optional<TJSONValue> full = ParseJson(text);
    ASSERT_TRUE(rows.has_value() && full.has_value());
    EXPECT_TRUE(rows.value() == tree);
    EXPECT_TRUE(sink.Events == events);
    EXPECT_TRUE(full.value() == library(text));
  }
  for (const std::string& text : {list("\"" + a + "\xFF\""),
                                  list("\"" + a + "\x01\""),
                                  list("\"" + a + "\\q\""),
                                  list("\"" + a + "\\ud800\""),
                                  list("\"" + a + "\\ud800\\u0041\""),
                                  list("\"" + a + "\\udc00\""),
                                  list("\"" + a + "\\u12\""),
                                  list("\"" + a + "\\\x01\""),
                                  list("\"" + a + "\\"),
                                  list("0", "\"" + a)}) {
    SCOPED_TRACE(text.substr(0, 80));
    EXPECT_TRUE(TJSONValue::parse(text, nullptr, false).is_discarded());
    EXPECT_FALSE(ParseJson(text).has_value());
    TRecordingSink sink;
    EXPECT_FALSE(ParseListReply(text, "L", sink).has_value());
  }
}

// A string counts its bytes as written; members are counted per object, and a text parsed whole
// reckons its tree as ParseJson does, before it is built.
TEST(JsonLimits, HoldsStringsMembersAndTheWholeTreeWithoutParsing) {
  const std::pair<std::string, bool> kStrings[] = {
      {R"(["12345678"])", true},
      {R"(["123456789"])", false},
      {R"({"123456789":1})", false},
      {R"(["a\",\"b"])", true},  // a comma and escaped quotes inside a string
      {"", true},
  };
  for (const auto& [text, within] : kStrings) {
    EXPECT_EQ(JsonLimitBreach(text, {8, 100}).empty(), within) << text;
  }
  EXPECT_EQ(JsonLimitBreach(R"(["123456789"])", {8, 100}), "a string of more than 8 bytes");

  // Members are counted per object; the elements of an array, and what a member holds, are not
  // members of the object around them.
  const std::pair<const char*, bool> kObjects[] = {
      {R"({"a":1,"b":2})", true},
      {R"({"a":1,"b":2,"c":3})", false},
      {R"([1,2,3,{"a":1,"b":2}])", true},
      {R"({"a":{"x":1,"y":2},"b":[1,2,3]})", true},
      {R"([{"a":1,"b":2},{"a":1,"b":2,"c":3}])", false},
      {R"({"a":"x,y,z","b":"\",\""})", true},
  };
  for (const auto& [text, within] : kObjects) {
    EXPECT_EQ(JsonLimitBreach(text, {8, 2}).empty(), within) << text;
  }
  EXPECT_EQ(JsonLimitBreach(R"({"a":1,"b":2,"c":3})", {8, 2}), "an object of more than 2 members");

  // The tree of a text parsed whole: a node a value and the heap of its long texts, against the
  // budget, exactly where ParseJson stops building it.
  const auto zeros = [](std::size_t ACount) {
    std::string text = "[";
    for (std::size_t i = 0; i < ACount; ++i) text += i == 0 ? "0" : ",0";
    return text + "]";
  };
  // A long text takes its heap beside its node: here as much as 100 nodes.
  const std::string text100 = "\"" + std::string(100 * kTreeNodeBytes - 1, 't') + "\",";
  const std::size_t nodes = kReplyMemoryAllowanceBytes / kTreeNodeBytes;  // the root and zeros
  TJsonLimits whole;
  whole.ParsedWhole = true;
  for (const auto& [text, within] : {std::pair{zeros(nodes - 1), true},
                                     std::pair{zeros(nodes), false},
                                     std::pair{zeros(nodes - 102).insert(1, text100), true},
                                     std::pair{zeros(nodes - 101).insert(1, text100), false}}) {
    SCOPED_TRACE(text.size());
    EXPECT_EQ(JsonLimitBreach(text, whole).empty(), within);
    EXPECT_EQ(ParseJson(text).has_value(), within);
    EXPECT_TRUE(JsonLimitBreach(text, {}).empty());  // unless it is parsed whole
  }
  EXPECT_EQ(
      JsonLimitBreach(zeros(nodes), whole),
      fmt::format("values that take more than {} bytes as a tree", kReplyMemoryAllowanceBytes));
}

TEST(JsonDump, CompactOrderedAndNeverThrows) {
  TJSONValue v = TJSONValue::object();
  v["Token"] = "t";
  v["Request"] = "\xff";
  EXPECT_EQ(DumpJson(v), "{\"Token\":\"t\",\"Request\":\"\xEF\xBF\xBD\"}");
}

// The reader of the decoders that end a list at its first failure reads what a walk over the
// whole tree reads: the same rows, an empty object as a row with no values, and the same error,
// with the rows before it kept.
TEST(RowsUpToFirstFailure, ReadAsTheWholeTreeReads) {
  const TApiWork codec;
  const auto reply = [](std::string_view AItems) {
    return std::string(R"({"Result":{"AutoLogin":{"Items":[)") + std::string(AItems) + "]}}}";
  };
  for (const std::string_view items : {R"()",
                                       R"({"EmplID":"a"},{},{"EmplID":"b","WorkNo":3})",
                                       R"({"EmplID":"a"},7,{"EmplID":"b"})",
                                       R"({"EmplID":"a"},[{"EmplID":"c"}],{"EmplID":"b"})",
                                       R"({"EmplID":"a"},{"WorkNo":"x"},{"EmplID":"b"},null)",
                                       R"("text",{"EmplID":"b"})"}) {
    SCOPED_TRACE(items);
    const std::string text = reply(items);
    // The walk: each item, in order, an object read into a fresh record, up to the first that
    // is not one or does not convert.
    const std::optional<TJSONValue> tree = ParseJson(text);
    ASSERT_TRUE(tree.has_value());
    std::vector<TAutoLoginRec> fromTree;
    std::string treeError;
    try {
      for (const TJSONValue& item : (*tree)["Result"]["AutoLogin"]["Items"]) {
        TAutoLoginRec rec;
        ReadFields(kAutoLoginReply, codec::CheckedObject(item, "AutoLogin"), rec);
        fromTree.push_back(std::move(rec));
      }
    } catch (const EJsonError& e) {
      treeError = e.what();
    }

    // What a reader hands over of a reply, and the error that ended the list.
    const auto readBy = [&](auto& AReader, const TJSONValue& AReply) {
      std::pair<std::vector<TAutoLoginRec>, std::string> read;
      TResponse status;
      try {
        EXPECT_TRUE(AReader.ReadInto(codec, &AReply, "AutoLogin", status, read.first));
      } catch (const EJsonError& e) {
        read.second = e.what();
      }
      return read;
    };
    auto rows = codec::ReadRowsUpToFirstFailure<TAutoLoginRec>(kAutoLoginReply);
    const std::optional<TJSONValue> parsed = ParseListReply(text, "AutoLogin", rows);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(readBy(rows, parsed.value()), std::pair(fromTree, treeError));
    // A reader no parse was handed reads the same from the tree it is given.
    auto reader = codec::ReadRowsUpToFirstFailure<TAutoLoginRec>(kAutoLoginReply);
    EXPECT_EQ(readBy(reader, tree.value()), std::pair(fromTree, treeError));
  }
}

// A record read over by the items reads what reading the whole tree's items over it reads: each
// item over what the ones before it left, up to the first that is not an object or holds a wrong
// value (the values read before that one kept), and none after the first AFirst; the tree reader
// reads the same.
TEST(RowsUpToFirstFailure, ARecordReadOverReadsAsTheWholeTreeReads) {
  const TApiWork codec;
  static constexpr auto kOver = WhenPresentTable(kAutoLoginReply);  // a key lacking keeps
  TAutoLoginRec held;
  held.EmplID = "held";
  held.WorkName_ = "not in the table";
  for (const std::string_view items : {R"()",
                                       R"({"WorkNo":1},{},{"EmplID":"b","WorkType":3})",
                                       R"({"WorkNo":1},7,{"EmplID":"b"})",
                                       R"(7,{"EmplID":"b"})",
                                       R"({"WorkNo":1},[{"EmplID":"c"}],{"EmplID":"b"})",
                                       R"({"WorkNo":1},{"EmplID":"a","WorkNo":"x"},{"EmplID":"b"})",
                                       R"({"EmplID":"a","WorkType":"x"},7)"}) {
    const std::string text =
        std::string(R"({"Result":{"AutoLogin":{"Items":[)") + std::string(items) + "]}}}";
    const std::optional<TJSONValue> tree = ParseJson(text);
    ASSERT_TRUE(tree.has_value());
    for (const std::size_t first : {std::size_t{1}, std::size_t{2}, SIZE_MAX}) {
      SCOPED_TRACE(std::string(items) + ", first " + std::to_string(first));
      TAutoLoginRec fromTree = held;
      std::string treeError;
      try {
        std::size_t read = 0;
        for (const TJSONValue& item : (*tree)["Result"]["AutoLogin"]["Items"]) {
          if (read++ == first) break;
          ReadFields(kOver, codec::CheckedObject(item, "AutoLogin"), fromTree);
        }
      } catch (const EJsonError& e) {
        treeError = e.what();
      }

      const auto readOver = [&](auto& ARows, const TJSONValue* AReply) {
        TAutoLoginRec record = held;
        std::string error;
        TResponse status;
        try {
          ARows.ReadInto(codec, AReply, "AutoLogin", status, record);
        } catch (const EJsonError& e) {
          error = e.what();
        }
        EXPECT_EQ(record, fromTree);
        EXPECT_EQ(error, treeError);
      };
      auto streamed = codec::ReadRowsUpToFirstFailure<TAutoLoginRec>(kOver);
      streamed.ReadOver(held, first);
      const std::optional<TJSONValue> parsed = ParseListReply(text, "AutoLogin", streamed);
      ASSERT_TRUE(parsed.has_value());
      readOver(streamed, &*parsed);
      codec::TRowReader<TAutoLoginRec, decltype(kOver)> fromTheTree(
          kOver,
          codec::TUnreadableRows::StopAtFirst);
      fromTheTree.ReadOver(held, first);
      readOver(fromTheTree, &*tree);
    }
  }
}

// Only the objects up to the first item that is not one count against the rows' budget, and
// each object after an unreadable one counts: it stands in the reply as a row.
TEST(RowsUpToFirstFailure, OnlyTheObjectsBeforeTheFirstNonObjectCount) {
  const TApiWork codec;
  // Rows of the allowance, less the few values of the tree around them.
  const std::size_t budget =
      (kReplyMemoryAllowanceBytes - 8 * kTreeNodeBytes) / sizeof(TAutoLoginRec);
  const std::size_t past = kReplyMemoryAllowanceBytes / sizeof(TAutoLoginRec);
  const auto reads = [&](std::string_view AFirst, std::size_t ACount, std::string_view AItem) {
    std::string text = R"({"Result":{"AutoLogin":{"Items":[)" + std::string(AFirst);
    for (std::size_t i = 0; i < ACount; ++i) text.append(",").append(AItem);
    text += "]}}}";
    auto rows = codec::ReadRowsUpToFirstFailure<TAutoLoginRec>(kAutoLoginReply);
    return ParseListReply(text, "AutoLogin", rows).has_value();
  };
  EXPECT_TRUE(reads("{}", budget - 1, "{}"));
  EXPECT_FALSE(reads("{}", past, "{}"));
  EXPECT_TRUE(reads(R"({"EmplID":"a"},0)", past + 5, R"({"EmplID":"z"})"));
  EXPECT_FALSE(reads(R"({"WorkNo":"x"})", past, "{}"));
}

}  // namespace
}  // namespace tidora
