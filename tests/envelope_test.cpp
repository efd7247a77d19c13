/*
 * Pins down the JSON envelopes that TApiNrvBase and its companion free functions write and read,
 * mostly by comparing whole texts, so member order counts as much as content. Writers are checked
 * against literals, and several of their outputs are then fed to the readers of the other half.
 * Readers get replies that run from well formed to unparsable, and the expectations keep three
 * outcomes apart: a value handed over, a quiet fallback such as nullptr, -1 or a status entry, and
 * an EJsonError. Many of the throwing cases also check that the caller's variables still hold what
 * they held before the call.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/AccessToken.h"
#include "common/Json.h"
#include "common/JsonHelper.h"
#include "common/Logger.h"
#include "common/Messages.h"
#include "common/Response.h"
#include "server/ApiNrvBase.h"
#include "tests/support/Entries.h"
#include "tests/support/RecordingLogger.h"
#include "tests/support/Token.h"

namespace tidora {
namespace {

using test_support::EntriesOf;
using test_support::MakeToken;
using test_support::TEntry;
using test_support::TRecordingLogger;

// The connector's fixed reply for every transport failure, byte for byte.
constexpr const char* kServiceUnavailable =
    "{\"Response\":{\"ResponseCode\":503,\"ResponseMessage\":\"Service Unavailable\","
    "\"Description\":\"Fekk ikki samband vi\xC3\xB0 servaran\"}}";

// Uses the throwing parse of the JSON library, so a slip in a test literal stops the test at once.
// Text that is meant to be malformed must therefore go to the code under test as a string and not
// through here.
TJSONValue Json(const char* AText) {
  return TJSONValue::parse(AText);
}

// Nested deeper than the parser's guard allows.
std::string DeepText() {
  // The brackets balance, so this is grammatical JSON and its depth alone is the reason to refuse
  // it. At 200000 characters it is also why failure messages below print a shortened reply.
  return std::string(100000, '[') + std::string(100000, ']');
}

// Keeps what the decoders hand over, the reply record included (TNrvMessages folds it into a
// header and drops the reply id).
class TRecordingMessages final : public INrvMessages {
 public:
  // Responses stays as it is; a decoder that clears the list first does not wipe the records
  // collected so far.
  void Clear() override { Messages.clear(); }
  void AddMessage(TNrvMsgType AMsgType, std::string_view AHeader, std::string_view AText) override {
    TNrvMessageRec m;
    // Numbered from the list size before the push, so the first message gets 1. The interface
    // passes no ID, so an "ID" inside a reply cannot show up here.
    m.ID = static_cast<std::int32_t>(Messages.size()) + 1;
    m.MsgType = AMsgType;
    m.Header = std::string(AHeader);
    m.MessageText = std::string(AText);
    Messages.push_back(m);
  }
  // Stores a copy, because the reference belongs to the caller and the tests look at the record
  // after the decoder has returned.
  void AddResponse(TResponseRec& AResponseRec) override { Responses.push_back(AResponseRec); }
  // Ignored on purpose of the interface only: nothing passed this way shows up in either list, so
  // the tests here observe the single-record path.
  void AddResponses(const TResponse&) override {}
  TNrvMessageList& GetMessageList() override { return Messages; }

  TNrvMessageList Messages;
  std::vector<TResponseRec> Responses;
};

// GoogleTest builds a new fixture object for each test, so no codec state carries over from one
// test to the next.
class EnvelopeTest : public ::testing::Test {
 protected:
  // The token text comes back as the "Token" member of what this codec writes, which is how the
  // expected texts tell it from the other two.
  TApiNrvBase FCodec{MakeToken("tok-123")};
  // Built from 0 instead of a token. Its envelopes still contain the "Token" member, with an empty
  // text.
  TApiNrvBase FNoToken{0};
  // Default constructed, and it writes the same empty "Token" as the one above. The tests use it
  // mainly for the result writers and the request readers.
  TApiNrvBase FServer;
};

// ---- Request writers ---------------------------------------------------------------------------

TEST_F(EnvelopeTest, RequestWritersGiveTheExactEnvelopes) {
  // Already in compact form and in the wanted member order, because it is parsed and then expected
  // back character for character inside the envelope.
  const char* kParams = R"([{"EmplID":"17","SQLOperator":"="}])";
  EXPECT_EQ(
      FCodec.EncodeJSONRequest("Employees", Json(kParams)),
      R"({"Token":"tok-123","Request":{"Employees":{"Params":[{"EmplID":"17","SQLOperator":"="}]}}})");
  EXPECT_EQ(
      FNoToken.EncodeJSONRequest("Employees", Json(kParams)),
      R"({"Token":"","Request":{"Employees":{"Params":[{"EmplID":"17","SQLOperator":"="}]}}})");
  // An empty parameter list is still written as "Params":[]; the member is not dropped.
  EXPECT_EQ(FServer.EncodeJSONRequest("X", TJSONValue::array()),
            R"({"Token":"","Request":{"X":{"Params":[]}}})");

  // "Z" stands before "A" in the item and must stay there. A JSON type that sorts its keys would
  // write A first and fail this comparison.
  EXPECT_EQ(
      FCodec.EncodeJSONPost("LoginRecords",
                            Json(R"([{"ID":1,"SQLOperator":"="}])"),
                            Json(R"([{"Z":1,"A":2}])")),
      R"({"Token":"tok-123","Post":{"LoginRecords":{"Params":[{"ID":1,"SQLOperator":"="}],"Items":[{"Z":1,"A":2}]}}})");

  // A null pointer, an omitted argument and a pointer to a JSON null must all give "Params":[], so
  // the receiver finds an array in each of these cases.
  EXPECT_EQ(FCodec.EncodeJSONCommand("ExecuteMailQueue", nullptr),
            R"({"Token":"tok-123","Command":{"Command":"ExecuteMailQueue","Params":[]}})");
  EXPECT_EQ(FCodec.EncodeJSONCommand("ExecuteMailQueue"),
            R"({"Token":"tok-123","Command":{"Command":"ExecuteMailQueue","Params":[]}})");
  // A default-constructed JSON value is null. The pointer passed below is therefore valid while
  // the value behind it holds nothing.
  const TJSONValue null;
  EXPECT_EQ(FNoToken.EncodeJSONCommand("C", &null),
            R"({"Token":"","Command":{"Command":"C","Params":[]}})");
  const TJSONValue params = Json(R"([{"ID":5,"SQLOperator":"="}])");
  EXPECT_EQ(
      FCodec.EncodeJSONCommand("ConvertWorkToInvoice", &params),
      R"({"Token":"tok-123","Command":{"Command":"ConvertWorkToInvoice","Params":[{"ID":5,"SQLOperator":"="}]}})");
  // The element 1 is no parameter object and still passes: this variant insists on an array but
  // does not look at what the array holds.
  EXPECT_EQ(FCodec.EncodeJSONCommandWithParams("C", Json("[1]")),
            R"({"Token":"tok-123","Command":{"Command":"C","Params":[1]}})");
}

TEST_F(EnvelopeTest, CommandWithParamsRefusesAnythingButAnArray) {
  // "null" is in the list because EncodeJSONCommand turns a JSON null into an empty array, while
  // this variant must refuse it.
  for (const char* params : {"{}", "null", "1", R"("x")"}) {
    EXPECT_THROW(FCodec.EncodeJSONCommandWithParams("C", Json(params)), EJsonError) << params;
  }
}

TEST_F(EnvelopeTest, RequestWritersNeverFailOnInvalidUtf8) {
  const std::string bad = "a\xFF\xC3";  // a stray byte and a cut two-byte sequence
  // The token carries the bad bytes too, so every envelope below has at least one damaged text
  // even where the parameters are fine.
  const TApiNrvBase codec(MakeToken(bad));
  TJSONValue params = TJSONValue::array();
  // The inner braces become one object, since each pair starts with a string. The bad text serves
  // as key and as value, so both places have to be repaired on output.
  params.push_back({{bad, bad}, {"SQLOperator", "="}});
  std::vector<std::string> texts;
  // By default the JSON library's dump throws on invalid UTF-8. The writers must replace such
  // bytes instead, and each of the four is tried with a damaged name as well as damaged
  // parameters.
  ASSERT_NO_THROW(texts.push_back(codec.EncodeJSONRequest(bad, params)));
  ASSERT_NO_THROW(texts.push_back(codec.EncodeJSONPost(bad, params, params)));
  ASSERT_NO_THROW(texts.push_back(codec.EncodeJSONCommand(bad, &params)));
  ASSERT_NO_THROW(texts.push_back(codec.EncodeJSONCommandWithParams(bad, params)));
  for (const std::string& text : texts) {
    const std::optional<TJSONValue> back = ParseJson(text);  // the parser rejects invalid UTF-8
    // ASSERT and not EXPECT, because the optional is dereferenced right below.
    ASSERT_TRUE(back.has_value()) << text;
    // "Token" has to be the first member, not merely present.
    EXPECT_EQ(back->begin().key(), "Token");
    EXPECT_EQ((*back)["Token"], "a\xEF\xBF\xBD\xEF\xBF\xBD");  // each bad sequence became U+FFFD
  }
}

// ---- GetItemsFromJSON: the entry table ---------------------------------------------------------

TEST_F(EnvelopeTest, GetItemsFromJsonEntryTable) {
  struct Case {
    const char* name;
    std::string reply;
    const char* path;
    // The complete list expected in the response, in order; an extra entry fails the comparison
    // just as a missing one does.
    std::vector<TEntry> entries;
    // 0 and -1 differ: an empty "Items" array is still handed back, as a pointer to an array of
    // size 0, although the entry for it is a 400.
    int items;  // -1: AItems left as the caller gave it; else the row count handed back
  };
  // Text that does not parse gives one 400. A top-level "Response" passes on its own code and
  // message. With none of the three roots there are two 400 entries, the first quoting the whole
  // reply. Below a root, a missing path, a missing "Items" and an empty "Items" each get their own
  // 400 wording. The last two rows fix the precedence: "Post" beats "Result" even when it stands
  // second, giving 3 rows and not 0, and "Result" beats "Response", so its code 900 is ignored.
  const std::vector<Case> kCases = {
      {"not JSON", "not json", "WorkTypes", {{400, "Empty Array", "Empty Array"}}, -1},
      {"empty text", "", "WorkTypes", {{400, "Empty Array", "Empty Array"}}, -1},
      {"too deep", DeepText(), "WorkTypes", {{400, "Empty Array", "Empty Array"}}, -1},
      {"Response at the top",
       R"({"Response":{"ResponseCode":404,"ResponseMessage":"Nothing"}})",
       "WorkTypes",
       {{404, "Send teldupost", "Nothing"}},
       -1},
      {"token refused",
       R"({"Response":{"ResponseCode":900,"ResponseMessage":"TokenError"}})",
       "WorkTypes",
       {{900, "Send teldupost", "TokenError"}},
       -1},
      {"fixed 503 reply",
       kServiceUnavailable,
       "Employees",
       {{503, "Send teldupost", "Service Unavailable"}},
       -1},
      {"none of the three",
       R"({"Other":{"A":1}})",
       "WorkTypes",
       {{400, "Send teldupost", R"({"Other":{"A":1}})"}, {400, "Empty Array", "WorkTypes"}},
       -1},
      {"top level an array",
       "[1,2]",
       "WorkTypes",
       {{400, "Send teldupost", "[1,2]"}, {400, "Empty Array", "WorkTypes"}},
       -1},
      {"root without APath",
       R"({"Result":{"Other":{"Items":[1]}}})",
       "WorkTypes",
       {{400, "Send teldupost", "Teldupostkøin er tóm."}},
       -1},
      {"APath without Items",
       R"({"Result":{"WorkTypes":{"Rows":[1]}}})",
       "WorkTypes",
       {{400, "WorkTypes", "Teldupostkøin er tóm."}},
       -1},
      {"Items empty",
       R"({"Result":{"WorkTypes":{"Items":[]}}})",
       "WorkTypes",
       {{400, "WorkTypes", "Empty Array"}},
       0},
      {"Items with rows",
       R"({"Result":{"WorkTypes":{"Items":[{"ID":1},{"ID":2}]}}})",
       "WorkTypes",
       {{200, "", ""}},
       2},
      {"Post before Result",
       R"({"Result":{"W":{"Items":[]}},"Post":{"W":{"Items":[1,2,3]}}})",
       "W",
       {{200, "", ""}},
       3},
      {"Result before Response",
       R"({"Response":{"ResponseCode":900,"ResponseMessage":"x"},"Result":{"W":{"Items":[1]}}})",
       "W",
       {{200, "", ""}},
       1},
  };
  // Only its address matters. Starting the out-pointer here and not at nullptr makes an untouched
  // pointer distinguishable from one that was set to null.
  const TJSONValue sentinel = "caller's value";
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::optional<TJSONValue> parsed = ParseJson(c.reply);
    TResponse response;
    // May end up pointing into the parsed tree, so it must not be used after parsed goes out of
    // scope at the end of the loop body.
    const TJSONValue* items = &sentinel;
    // ParseJson returns an empty optional for text it refuses, and that case reaches the call as a
    // null pointer. This is how the first three rows arrive.
    FCodec.GetItemsFromJSON(parsed ? &*parsed : nullptr, c.path, response, items);
    EXPECT_EQ(EntriesOf(response), c.entries);
    if (c.items < 0) {
      EXPECT_EQ(items, &sentinel);
    } else {
      ASSERT_NE(items, &sentinel);
      EXPECT_TRUE(items->is_array());
      EXPECT_EQ(items->size(), static_cast<std::size_t>(c.items));
    }
  }
}

TEST_F(EnvelopeTest, GetItemsFromJsonHandsBackTheCallersRowsAndTheTokenFlag) {
  const TJSONValue reply = Json(R"({"Result":{"WorkTypes":{"Items":[{"ID":1}]}}})");
  TResponse response;
  const TJSONValue* items = nullptr;
  FCodec.GetItemsFromJSON(&reply, "WorkTypes", response, items);
  // The tree is const, so operator[] cannot insert and needs keys that exist, as they do here.
  // Comparing addresses would fail for an equal copy of the rows.
  EXPECT_EQ(items, &reply["Result"]["WorkTypes"]["Items"]);  // a pointer into the tree, no copy
  EXPECT_TRUE(response.TokenValid());

  // A second response object keeps the first call's 200 entry out of the picture; the flag below
  // comes from the refused reply alone.
  TResponse refused;
  const TJSONValue tokenError =
      Json(R"({"Response":{"ResponseCode":900,"ResponseMessage":"TokenError"}})");
  FCodec.GetItemsFromJSON(&tokenError, "WorkTypes", refused, items);
  EXPECT_FALSE(refused.TokenValid());
}

TEST_F(EnvelopeTest, GetItemsFromJsonRaisesTypeErrorsAsEJsonError) {
  // Present but of the wrong kind throws, whereas absent gives a 400 entry: "Items":null lands
  // here, a reply without "Items" does not. Numbers must be whole and fit 32 bits, so 3.5 is not
  // truncated and 5000000000, above 2147483647, does not wrap.
  const char* kReplies[] = {
      R"({"Result":{"WorkTypes":{"Items":{"ID":1}}}})",  // Items not an array
      R"({"Result":{"WorkTypes":{"Items":null}}})",
      R"({"Result":[{"WorkTypes":{"Items":[]}}]})",  // root not an object
      R"({"Post":"WorkTypes"})",
      R"({"Result":{"WorkTypes":[1,2]}})",  // APath value not an object
      R"({"Result":{"WorkTypes":null}})",
      R"({"Response":{"ResponseMessage":"no code"}})",
      R"({"Response":{"ResponseCode":200}})",  // no message
      R"({"Response":"down"})",
      R"({"Response":{"ResponseCode":3.5,"ResponseMessage":"m"}})",
      R"({"Response":{"ResponseCode":"abc","ResponseMessage":"m"}})",
      R"({"Response":{"ResponseCode":5000000000,"ResponseMessage":"m"}})",
      R"({"Response":{"ResponseCode":200,"ResponseMessage":{"a":1}}})",
  };
  const TJSONValue sentinel;
  for (const char* text : kReplies) {
    const TJSONValue reply = Json(text);
    TResponse response;
    const TJSONValue* items = &sentinel;
    EXPECT_THROW(FCodec.GetItemsFromJSON(&reply, "WorkTypes", response, items), EJsonError) << text;
    EXPECT_EQ(items, &sentinel) << text;
    // No entry may be left behind, so the values have to be read and converted before the first
    // one is added to the response.
    EXPECT_EQ(response.Count(), 0) << text;
  }
}

TEST_F(EnvelopeTest, FindItemsValue) {
  // FindItemsValue is the looser lookup. It reports a miss by filling the record with a 400 and
  // does not throw: a name holding [1] gives 400 here but an EJsonError from GetItemsFromJSON.
  const TJSONValue sentinel;
  {
    // Neither "Post" nor "Result": nothing is touched.
    const TJSONValue reply = Json(R"({"Response":{"ResponseCode":200,"ResponseMessage":""}})");
    // A fresh record has no description, so an empty description after the call shows that no code
    // was set.
    TResponseRec rec;
    const TJSONValue* items = &sentinel;
    FCodec.FindItemsValue(reply, "X", rec, items);
    EXPECT_EQ(items, &sentinel);
    EXPECT_FALSE(rec.GetDescription().has_value());
  }
  {
    // "Items" of any type is handed over; the record is not touched.
    const TJSONValue reply =
        Json(R"({"Result":{"X":{"Items":[1]}},"Post":{"X":{"Items":{"ID":7}}}})");
    TResponseRec rec;
    const TJSONValue* items = &sentinel;
    FCodec.FindItemsValue(reply, "X", rec, items);
    // "Post" wins although "Result" comes first in the text and holds an array under the same
    // name.
    EXPECT_EQ(items, &reply["Post"]["X"]["Items"]);
    EXPECT_FALSE(rec.GetDescription().has_value());
  }
  // One miss per level: the name is absent, "Items" is absent, the name holds no object, the root
  // holds no object. All four leave the pointer alone and give the same 400.
  for (const char* text : {R"({"Result":{"Y":{"Items":[1]}}})",
                           R"({"Result":{"X":{"Rows":[1]}}})",
                           R"({"Result":{"X":[1]}})",
                           R"({"Post":[1]})"}) {
    const TJSONValue reply = Json(text);
    TResponseRec rec;
    const TJSONValue* items = &sentinel;
    FCodec.FindItemsValue(reply, "X", rec, items);
    EXPECT_EQ(items, &sentinel) << text;
    EXPECT_EQ(rec.GetResponseCode(), 400) << text;
    // Setting the code is enough to get this description. Comparing against an optional lets an
    // empty one fail cleanly instead of being dereferenced.
    EXPECT_EQ(rec.GetDescription(), std::optional<std::string>("Bad Request")) << text;
  }
}

// ---- Text readers ------------------------------------------------------------------------------

TEST(EnvelopeReaders, DecodeReplyTypeAndLastRecord) {
  // Both readers run on each text, since they judge it separately: a reply keeps its type "Result"
  // when the paging marker in it is unusable.
  struct Case {
    std::string reply;
    const char* type;
    // -1 stands for no usable marker. The table's -2147483648 is a constant of a wider type, which
    // brace initialisation accepts because the value fits.
    std::int32_t last;
  };
  // The marker counts only inside an object under "Result": {"Result":[1],"LastRecord":5} gives
  // -1. The text "17" is converted to 17, while 2147483648 is one past the 32-bit limit and gives
  // -1. When both roots are present the type is "Result", and a reply with just "Post" has the
  // empty type.
  const std::vector<Case> kCases = {
      {R"({"Result":{"X":{"Items":[]},"LastRecord":0}})", "Result", 0},
      {R"({"Result":{"X":{"Items":[]}}})", "Result", -1},
      {R"({"Result":{"X":{"Items":[]},"LastRecord":2147483647}})", "Result", 2147483647},
      {R"({"Result":{"X":{"Items":[]},"LastRecord":-2147483648}})", "Result", -2147483648},
      {R"({"Result":{"LastRecord":"17"}})", "Result", 17},
      // Not a 32-bit integer: the paging marker reads as absent instead of wrapping.
      {R"({"Result":{"LastRecord":2147483648}})", "Result", -1},
      {R"({"Result":{"LastRecord":3.5}})", "Result", -1},
      {R"({"Result":{"LastRecord":"x"}})", "Result", -1},
      {R"({"Result":{"LastRecord":{"a":1}}})", "Result", -1},
      {R"({"Result":{"LastRecord":null}})", "Result", -1},
      {R"({"Result":[1],"LastRecord":5})", "Result", -1},
      {R"({"Response":{"ResponseCode":200},"Result":{"LastRecord":4}})", "Result", 4},
      {R"({"Response":{"ResponseCode":200}})", "Response", -1},
      {R"({"Post":{}})", "", -1},
      {"[1]", "", -1},
      {"\"Result\"", "", -1},
      {"not json", "", -1},
      {"", "", -1},
      {DeepText(), "", -1},
  };
  for (const Case& c : kCases) {
    // Cut to 80 characters so that a failure on the deep text does not print all of it. On an
    // empty string substr from position 0 is allowed and gives an empty string.
    EXPECT_EQ(DecodeReplyType(c.reply), c.type) << c.reply.substr(0, 80);
    EXPECT_EQ(GetLastRecordID(c.reply), c.last) << c.reply.substr(0, 80);
  }
}

TEST_F(EnvelopeTest, DecodeResponseRecHandsTheStatusOver) {
  // One recorder takes all three replies, so the index of a record below is the position of its
  // call.
  TRecordingMessages messages;
  FCodec.DecodeResponseRec(
      R"({"Response":{"ResponseCode":404,"ResponseMessage":"Gone","Description":"ignored","ReplyID":12}})",
      messages);
  // No code and no message, yet a record must still arrive with just the reply id.
  FCodec.DecodeResponseRec(R"({"Response":{"ReplyID":"A-7"}})", messages);
  // An empty status object also counts as a status and yields a record of its own.
  FCodec.DecodeResponseRec(R"({"Response":{}})", messages);
  // Stops the test before the indexing below could run past the end of the list.
  ASSERT_EQ(messages.Responses.size(), 3u);

  TResponseRec& full = messages.Responses[0];
  EXPECT_EQ(full.GetResponseCode(), 404);
  EXPECT_EQ(full.GetDescription(), std::optional<std::string>("Not found"));  // from the code
  EXPECT_EQ(full.GetResponseMessage(), std::optional<std::string>("Gone"));
  EXPECT_EQ(full.ResponseID, TValue(std::string("12")));  // a number kept as its digits

  TResponseRec& idOnly = messages.Responses[1];
  EXPECT_EQ(idOnly.ResponseID, TValue(std::string("A-7")));
  EXPECT_FALSE(idOnly.GetResponseMessage().has_value());
  EXPECT_FALSE(idOnly.GetDescription().has_value());  // the code stayed empty

  // Through the real list: code and description in the header.
  TNrvMessages list;
  // The header's "Service unavailable" belongs to the code 503, while the text with the capital U
  // is the reply's "ResponseMessage". The "Description" sent with the reply appears in neither.
  FCodec.DecodeResponseRec(kServiceUnavailable, list);
  ASSERT_EQ(list.GetMessageList().size(), 1u);
  EXPECT_EQ(list.GetMessageList()[0].Header, "503: Service unavailable");
  EXPECT_EQ(list.GetMessageList()[0].MessageText, "Service Unavailable");
}

TEST_F(EnvelopeTest, DecodeResponseMessagesAddsEachInOrder) {
  TRecordingMessages messages;
  // Type names match without regard to case, as "msginfo" and "MSGALLOK" show. Members may be
  // missing, and then the header or text is empty.
  FCodec.DecodeResponseMessages(R"({"Response":{"ResponseCode":200,"ResponseMessages":[
      {"ID":4,"MessageHeader":"H1","MessageText":"T1","MessageType":"MsgWarning"},
      {"MessageType":"msginfo"},
      {"MessageHeader":"H3","MessageType":"MsgNoSuchType"},
      {"ID":"not a number","MessageText":"T4"},
      {"MessageType":"MSGALLOK"}]}})",
                                messages);
  // The IDs 1 to 5 are the recorder's own count. The reply's 4 and even its "not a number" have no
  // effect, and an entry without a type is taken as an error.
  const TNrvMessageList expected = {
      {1, "H1", "T1", TNrvMsgType::MsgWarning},
      {2, "", "", TNrvMsgType::MsgInfo},
      {3, "H3", "", TNrvMsgType::MsgError},  // an unknown type name counts as an error
      {4, "", "T4", TNrvMsgType::MsgError},
      {5, "", "", TNrvMsgType::MsgAllOk},
  };
  EXPECT_EQ(messages.Messages, expected);
}

TEST_F(EnvelopeTest, DecodersIgnoreWhatIsNotAStatusReply) {
  // Quiet cases: unparsable text, a top level that is no object, a reply without "Response", and a
  // status whose message list is absent or no array. None of them may throw.
  const std::vector<std::string> kReplies = {
      "not json",
      "",
      DeepText(),
      "[1]",
      "5",
      R"({"Result":{"X":{"Items":[]}}})",
      R"({"Response":{"ResponseCode":200}})",                             // no message array
      R"({"Response":{"ResponseCode":200,"ResponseMessages":{"a":1}}})",  // not an array
  };
  // A new recorder for each reply, so that a message added by one cannot be blamed on another.
  for (const std::string& reply : kReplies) {
    TRecordingMessages messages;
    EXPECT_NO_THROW(FCodec.DecodeResponseMessages(reply, messages)) << reply.substr(0, 80);
    EXPECT_TRUE(messages.Messages.empty()) << reply.substr(0, 80);
  }
  // Shorter than the list above because a "Response" without messages is a proper record for this
  // decoder and would be stored.
  for (const std::string& reply : {std::string("not json"),
                                   DeepText(),
                                   std::string("[1]"),
                                   std::string(R"({"Result":{"X":{"Items":[]}}})")}) {
    TRecordingMessages messages;
    EXPECT_NO_THROW(FCodec.DecodeResponseRec(reply, messages));
    EXPECT_TRUE(messages.Responses.empty());
  }
}

TEST_F(EnvelopeTest, MalformedStatusRepliesThrowAndAddNothing) {
  // Shared by all the calls below; an empty list at the end therefore covers each of them.
  TRecordingMessages messages;
  // The first element is valid and the second is not. Since nothing may be added, the whole array
  // has to be read before the first message is handed over.
  EXPECT_THROW(FCodec.DecodeResponseMessages(
                   R"({"Response":{"ResponseMessages":[{"MessageText":"ok"},[1]]}})",
                   messages),
               EJsonError);
  EXPECT_THROW(
      FCodec.DecodeResponseMessages(
          R"({"Response":{"ResponseMessages":[{"MessageText":"ok"},{"MessageHeader":[1]}]}})",
          messages),
      EJsonError);
  EXPECT_TRUE(messages.Messages.empty());
  EXPECT_THROW(FCodec.DecodeResponseRec(R"({"Response":{"ResponseCode":"x"}})", messages),
               EJsonError);
  // "Response" is present but no object, which throws; a reply without "Response" is skipped
  // silently.
  EXPECT_THROW(FCodec.DecodeResponseRec(R"({"Response":[1]})", messages), EJsonError);
  EXPECT_TRUE(messages.Responses.empty());
}

// ---- Server half -------------------------------------------------------------------------------

TEST(EnvelopeServer, ResponseCodeToTextHasItsOwnShortTable) {
  // This table is not the one behind the record descriptions: 503 is "Undefined" here but "Service
  // unavailable" in a message header. Merging the two would change the replies the server half
  // writes.
  struct Case {
    std::int32_t code;
    const char* text;
  };
  const Case kCases[] = {
      {200, "Success"},
      {400, "Bad Request"},
      {401, "Unauthorized"},
      {403, "Forbidden"},
      {404, "Not found"},
      {409, "Conflict"},
      {900, "TokenError"},
      {208, "Undefined"},
      {500, "Undefined"},
      {503, "Undefined"},
      {901, "Undefined"},
      {0, "Undefined"},
  };
  for (const Case& c : kCases) EXPECT_EQ(TApiNrvBase::ResponseCodeToText(c.code), c.text) << c.code;
}

TEST(EnvelopeServer, EncodeJsonReplyBothForms) {
  // In this form the message is looked up from the code and the caller's text goes into
  // "Description".
  EXPECT_EQ(
      EncodeJSONReply(404, "No such work", 17),
      R"({"Response":{"ResponseCode":404,"ResponseMessage":"Not found","Description":"No such work","ReplyID":17}})");
  // A reply id of 0 is written like any other number; it does not mean absent.
  EXPECT_EQ(
      EncodeJSONReply(503, "x", 0),
      R"({"Response":{"ResponseCode":503,"ResponseMessage":"Undefined","Description":"x","ReplyID":0}})");

  // The record form works the other way round: the message is the record's own text and
  // "Description" follows from the code, so 409 gives "Conflict".
  TResponseRec rec;
  rec.SetResponseCode(409);
  rec.SetResponseMessage(std::string("Twice"));
  // Typed explicitly as 64 bits, since 5000000000 does not fit in 32 and must come out undamaged.
  rec.ResponseID = std::int64_t{5000000000};
  EXPECT_EQ(
      EncodeJSONReply(rec),
      R"({"Response":{"ResponseCode":409,"ResponseMessage":"Twice","Description":"Conflict","ReplyID":5000000000}})");
  rec.ResponseID = std::string("R-1");
  EXPECT_EQ(
      EncodeJSONReply(rec),
      R"({"Response":{"ResponseCode":409,"ResponseMessage":"Twice","Description":"Conflict","ReplyID":"R-1"}})");
  rec.ResponseID = 2.5;  // neither an integer nor a text: no reply id
  EXPECT_EQ(
      EncodeJSONReply(rec),
      R"({"Response":{"ResponseCode":409,"ResponseMessage":"Twice","Description":"Conflict"}})");

  const TResponseRec empty;
  // A record without a code is written as 902, and the members that have no value are left out
  // rather than written as null.
  EXPECT_EQ(EncodeJSONReply(empty), R"({"Response":{"ResponseCode":902}})");
  EXPECT_FALSE(empty.GetDescription().has_value());  // the caller's record is not changed
}

TEST_F(EnvelopeTest, ResultWritersAndTheirReaders) {
  const std::string plain = FServer.EncodeJSONResult("WorkTypes", Json(R"([{"ID":1}])"));
  EXPECT_EQ(plain, R"({"Result":{"WorkTypes":{"Items":[{"ID":1}]}}})");
  // "LastRecord" sits beside the named object, directly under "Result", which is the place
  // GetLastRecordID reads. The 250 has to survive the round trip.
  const std::string paged =
      FServer.EncodeJSONResultWithLastRecord("Works", TJSONValue::array(), 250);
  EXPECT_EQ(paged, R"({"Result":{"Works":{"Items":[]},"LastRecord":250}})");
  EXPECT_EQ(GetLastRecordID(paged), 250);

  // What the server half writes, the terminal half reads.
  const TJSONValue reply = Json(plain.c_str());
  TResponse response;
  const TJSONValue* items = nullptr;
  FCodec.GetItemsFromJSON(&reply, "WorkTypes", response, items);
  EXPECT_EQ(EntriesOf(response), (std::vector<TEntry>{{200, "", ""}}));
  // Both lookups must arrive at the same node, not just at equal rows.
  EXPECT_EQ(FCodec.GetResultItems(reply, "WorkTypes"), items);
  EXPECT_EQ(FCodec.GetResultItems(reply, "Works"), nullptr);
  const TJSONValue post = Json(R"({"Post":{"WorkTypes":{"Items":[]}}})");
  // Unlike GetItemsFromJSON, this reader looks under "Result" alone and does not accept rows under
  // "Post".
  EXPECT_EQ(FCodec.GetResultItems(post, "WorkTypes"), nullptr);
}

TEST_F(EnvelopeTest, RequestReadersOfTheServerHalf) {
  // The inputs come from the codec's own writers, so a change of layout there that the readers do
  // not follow shows up here.
  const TJSONValue request =
      Json(FCodec.EncodeJSONRequest("Works", Json(R"([{"ID":3,"SQLOperator":"="}])")).c_str());
  // The parameters are an object on purpose: EncodeJSONPost takes them as they are, and the
  // readers below then differ in whether they accept them.
  const TJSONValue post =
      Json(FCodec.EncodeJSONPost("Works", Json(R"({"P":1})"), Json(R"([{"ID":3}])")).c_str());
  const TJSONValue command = Json(FCodec.EncodeJSONCommand("Run").c_str());

  EXPECT_EQ(FServer.GetParamsArray(request, "Works"), &request["Request"]["Works"]["Params"]);
  // A command has a single parameter list directly under "Command", so the name passed in makes no
  // difference.
  EXPECT_EQ(FServer.GetParamsArray(command, "anything"), &command["Command"]["Params"]);
  EXPECT_EQ(FServer.GetParamsArray(post, "Works"), nullptr);  // an object, not an array
  EXPECT_EQ(FServer.GetRequestParams(post, "Works"), &post["Post"]["Works"]["Params"]);
  EXPECT_EQ(FServer.GetRequestParams(request, "Works"), &request["Request"]["Works"]["Params"]);
  EXPECT_EQ(FServer.GetPostItems(post, "Works"), &post["Post"]["Works"]["Items"]);
  // "Items" is looked for under "Post", so a plain request yields none.
  EXPECT_EQ(FServer.GetPostItems(request, "Works"), nullptr);

  // Missing levels and wrong kinds give none, never an exception.
  const char* kNone[] = {
      R"({"Request":{"Other":{"Params":[]}}})",
      R"({"Request":{"Works":{}}})",
      R"({"Request":[1]})",
      R"({"Command":{"Params":{}}})",
      R"({"Command":"Run"})",
      R"({"Token":"t"})",
      R"([1,2])",
      "null",
      R"({"Request":{"Works":5}})",
      // "Request" decides, also when it lacks the name and "Post" has it
      R"({"Request":{},"Post":{"Works":{"Params":[1]}}})",
  };
  for (const char* text : kNone) {
    const TJSONValue value = Json(text);
    EXPECT_EQ(FServer.GetParamsArray(value, "Works"), nullptr) << text;
    // The row with "Command":{"Params":{}} shows that this reader does not look under "Command".
    // It accepts parameters of other kinds than arrays, so it would have handed that object over.
    EXPECT_EQ(FServer.GetRequestParams(value, "Works"), nullptr) << text;
    EXPECT_EQ(FServer.GetPostItems(value, "Works"), nullptr) << text;
  }
  // Only GetParamsArray insists on an array.
  const TJSONValue textParams = Json(R"({"Request":{"Works":{"Params":"x"}}})");
  EXPECT_EQ(FServer.GetParamsArray(textParams, "Works"), nullptr);
  EXPECT_EQ(FServer.GetRequestParams(textParams, "Works"),
            &textParams["Request"]["Works"]["Params"]);

  // Works from the raw text, without a parsed tree.
  EXPECT_EQ(GetTokenFromJSON(FCodec.EncodeJSONRequest("Works", TJSONValue::array())), "tok-123");
  // No token, a token that is a number, unparsable text and an array holding the word "Token" all
  // give the empty text. The caller cannot tell these apart, nor from a token that is empty.
  for (const std::string& text : {std::string(R"({"Logon":{"UserID":"u"}})"),
                                  std::string(R"({"Token":17})"),
                                  std::string("not json"),
                                  DeepText(),
                                  std::string(R"(["Token"])")}) {
    EXPECT_EQ(GetTokenFromJSON(text), "") << text.substr(0, 40);
  }
}

TEST_F(EnvelopeTest, GetResponseMessages) {
  const TJSONValue reply =
      Json(R"({"Response":{"ResponseCode":200,"ResponseMessages":[{"MessageText":"m"}]}})");
  // Points into the tree, so the result lives no longer than reply.
  EXPECT_EQ(FCodec.GetResponseMessages(reply), &reply["Response"]["ResponseMessages"]);
  // The list must sit under "Response": one under "Result" is not taken, and wrong kinds on the
  // way give nullptr instead of an exception.
  for (const char* text : {R"({"Response":{"ResponseCode":200}})",
                           R"({"Result":{"ResponseMessages":[]}})",
                           R"({"Response":[1]})",
                           "[1]"}) {
    const TJSONValue value = Json(text);
    EXPECT_EQ(FCodec.GetResponseMessages(value), nullptr) << text;
  }
}

// ---- Optional-value helpers --------------------------------------------------------------------

TEST(EnvelopeNullables, WritersAddPresentValuesOnly) {
  TJSONValue object = TJSONValue::object();
  // The calls are made in the order in which the members are expected in the dump below.
  TApiNrvBase::AddNullableInteger(object, "I", -7);
  TApiNrvBase::AddNullableString(object, "S", std::string("tekstur"));
  TApiNrvBase::AddNullableSmallInt(object, "H", std::int16_t{-300});
  TApiNrvBase::AddNullableBoolean(object, "B", false);
  // Must come out as the number 255 and not as a character, although the C++ type is an unsigned
  // char.
  TApiNrvBase::AddNullableByte(object, "Y", std::uint8_t{255});
  // Written by name, "usModified", so the numeric value of the enumerator does not appear in the
  // text.
  TApiNrvBase::AddNullableUpdateStatus(object, "U", TUpdateStatus::usModified);
  // From here six empty values are passed. None of their keys may appear, not even with null,
  // because ReadNullableString takes a key present as null for an empty text.
  TApiNrvBase::AddNullableInteger(object, "I0", std::nullopt);
  TApiNrvBase::AddNullableString(object, "S0", std::nullopt);
  TApiNrvBase::AddNullableSmallInt(object, "H0", std::nullopt);
  TApiNrvBase::AddNullableBoolean(object, "B0", std::nullopt);
  TApiNrvBase::AddNullableByte(object, "Y0", std::nullopt);
  TApiNrvBase::AddNullableUpdateStatus(object, "U0", std::nullopt);
  TApiNrvBase::AddNullableInteger(object, "F", TIntFieldRec(3));  // a field record passes too
  EXPECT_EQ(DumpJson(object),
            R"({"I":-7,"S":"tekstur","H":-300,"B":false,"Y":255,"U":"usModified","F":3})");

  // Members can be added to an object only. The library's own type error for an array has to reach
  // the caller as EJsonError.
  TJSONValue array = TJSONValue::array();
  EXPECT_THROW(TApiNrvBase::AddNullableByte(array, "Y", std::uint8_t{1}), EJsonError);
  EXPECT_THROW(TApiNrvBase::AddNullableInteger(array, "I", 1), EJsonError);
}

TEST(EnvelopeNullables, ReadersLeaveAnAbsentKeysTargetUnchanged) {
  const TJSONValue empty = Json(R"({"Other":1})");
  // The targets start with recognisable values, so both overwriting them and emptying them would
  // be noticed.
  std::optional<TCurrency> currency = TCurrency::FromString("1.5");
  std::optional<std::string> text = "kept";
  std::optional<std::int32_t> integer = 42;
  std::optional<std::int16_t> small = std::int16_t{7};
  std::optional<bool> flag = true;
  std::optional<TUpdateStatus> status = TUpdateStatus::usDeleted;
  TApiNrvBase::ReadNullableCurrency(empty, "A", currency);
  TApiNrvBase::ReadNullableString(empty, "A", text);
  TApiNrvBase::ReadNullableInteger(empty, "A", integer);
  TApiNrvBase::ReadNullableSmallInt(empty, "A", small);
  TApiNrvBase::ReadNullableBoolean(empty, "A", flag);
  TApiNrvBase::ReadNullableUpdateStatus(empty, "A", status);
  EXPECT_EQ(currency, TCurrency::FromString("1.5"));
  EXPECT_EQ(text, "kept");
  EXPECT_EQ(integer, 42);
  EXPECT_EQ(small, std::int16_t{7});
  EXPECT_EQ(flag, true);
  EXPECT_EQ(status, TUpdateStatus::usDeleted);

  // The value layer's reader empties it: the difference is the point of this family.
  GetNullableFromJSON(empty, "A", integer);
  EXPECT_FALSE(integer.has_value());

  // Field records go through the same readers as plain optionals and must likewise keep their
  // content when the key is absent.
  TIntFieldRec field(9);
  TStringFieldRec name("Jógvan");
  TApiNrvBase::ReadNullableInteger(empty, "A", field);
  TApiNrvBase::ReadNullableString(empty, "A", name);
  EXPECT_EQ(field, TIntFieldRec(9));
  EXPECT_EQ(name, TStringFieldRec("Jógvan"));
}

TEST(EnvelopeNullables, ReadersTakeAPresentValue) {
  const TJSONValue item = Json(
      R"({"C":12.3456,"S":"Tórshavn","I":-5,"H":300,"B":false,"U":"USINSERTED","N":{"I":8},"Z":null})");
  std::optional<TCurrency> currency;
  std::optional<std::string> text;
  std::optional<std::int32_t> integer;
  std::optional<std::int32_t> nested;
  std::optional<std::int16_t> small;
  std::optional<bool> flag;
  std::optional<TUpdateStatus> status;
  std::optional<std::string> null = "x";
  TApiNrvBase::ReadNullableCurrency(item, "C", currency);
  TApiNrvBase::ReadNullableString(item, "S", text);
  TApiNrvBase::ReadNullableInteger(item, "I", integer);
  // A dot in the name steps into a nested object: "N.I" reaches the 8, not the -5 stored under the
  // outer "I".
  TApiNrvBase::ReadNullableInteger(item, "N.I", nested);
  // 300 does not fit in a byte, so a reader that narrowed too far would return something else.
  TApiNrvBase::ReadNullableSmallInt(item, "H", small);
  TApiNrvBase::ReadNullableBoolean(item, "B", flag);
  // The reply spells it "USINSERTED"; the names match without regard to case.
  TApiNrvBase::ReadNullableUpdateStatus(item, "U", status);
  TApiNrvBase::ReadNullableString(item, "Z", null);  // present as null: the empty text
  EXPECT_EQ(currency, TCurrency::FromString("12.3456"));
  EXPECT_EQ(text, "Tórshavn");
  EXPECT_EQ(integer, -5);
  EXPECT_EQ(nested, 8);
  EXPECT_EQ(small, std::int16_t{300});
  EXPECT_EQ(flag, false);
  EXPECT_EQ(status, TUpdateStatus::usInserted);
  EXPECT_EQ(null, "");

  struct Case {
    const char* name;
    TUpdateStatus status;
  };
  // All lower case, mixed case and the exact spelling, which together with the upper-case name
  // above covers the four statuses used here.
  for (const Case& c : {Case{"usunmodified", TUpdateStatus::usUnmodified},
                        Case{"UsModified", TUpdateStatus::usModified},
                        Case{"usDeleted", TUpdateStatus::usDeleted}}) {
    TJSONValue v = TJSONValue::object();
    v["U"] = c.name;
    std::optional<TUpdateStatus> s;
    TApiNrvBase::ReadNullableUpdateStatus(v, "U", s);
    EXPECT_EQ(s, c.status) << c.name;
  }

  TIntFieldRec field;
  TBooleanFieldRec boolField;
  TApiNrvBase::ReadNullableInteger(item, "I", field);
  TApiNrvBase::ReadNullableBoolean(item, "B", boolField);
  EXPECT_EQ(field, TIntFieldRec(-5));
  // The explicit optional makes this a present false, which must not be confused with a field that
  // has no value.
  EXPECT_EQ(boolField, TBooleanFieldRec(std::optional<bool>(false)));
}

TEST(EnvelopeNullables, AValueThatDoesNotConvertThrowsAndKeepsTheTarget) {
  // Each value fails for its own reason: 3.7 would need rounding, 40000 exceeds the 16-bit limit
  // of 32767, "maybe" and "usSomething" are unknown words, [1] is no text and "abc" no amount. An
  // unknown status name throws here, whereas an unknown message type falls back to an error
  // message.
  const TJSONValue item =
      Json(R"({"I":3.7,"H":40000,"B":"maybe","U":"usSomething","S":[1],"C":"abc"})");
  // Conversion has to succeed before the target is assigned; these starting values make an early
  // assignment or a reset visible.
  std::optional<std::int32_t> integer = 1;
  std::optional<std::int16_t> small = std::int16_t{2};
  std::optional<bool> flag = true;
  std::optional<TUpdateStatus> status = TUpdateStatus::usModified;
  std::optional<std::string> text = "t";
  std::optional<TCurrency> currency = TCurrency::FromString("4");
  TIntFieldRec field(5);
  EXPECT_THROW(TApiNrvBase::ReadNullableInteger(item, "I", integer), EJsonError);
  EXPECT_THROW(TApiNrvBase::ReadNullableSmallInt(item, "H", small), EJsonError);
  EXPECT_THROW(TApiNrvBase::ReadNullableBoolean(item, "B", flag), EJsonError);
  EXPECT_THROW(TApiNrvBase::ReadNullableUpdateStatus(item, "U", status), EJsonError);
  EXPECT_THROW(TApiNrvBase::ReadNullableString(item, "S", text), EJsonError);
  EXPECT_THROW(TApiNrvBase::ReadNullableCurrency(item, "C", currency), EJsonError);
  EXPECT_THROW(TApiNrvBase::ReadNullableInteger(item, "I", field), EJsonError);
  EXPECT_EQ(integer, 1);
  EXPECT_EQ(small, std::int16_t{2});
  EXPECT_EQ(flag, true);
  EXPECT_EQ(status, TUpdateStatus::usModified);
  EXPECT_EQ(text, "t");
  EXPECT_EQ(currency, TCurrency::FromString("4"));
  EXPECT_EQ(field, TIntFieldRec(5));
}

// ---- GetResponseRec ----------------------------------------------------------------------------

TEST(EnvelopeGetResponseRec, ReadsTheResponseMembersAndKeepsWhatTheReplyLacks) {
  struct Case {
    const char* Reply;
    std::int32_t Code;     // after the call; the record starts with 208
    const char* Message;   // after the call; starts with "before"
    std::int32_t ReplyID;  // after the call; starts with 5
  };
  // Without a "Response" the code becomes 500, while message and reply id keep their old values.
  // Inside a "Response" each member counts by itself: one with just "ReplyID":17 leaves the code
  // at 208. The text "9" is converted to the number 9.
  const Case kCases[] = {
      {R"({"Result":{"LoginRecords":{"Items":[]}}})", 500, "before", 5},
      {"not json", 500, "before", 5},
      {"", 500, "before", 5},
      {"[1,2]", 500, "before", 5},
      {R"({"Response":{"ResponseCode":200}})", 200, "before", 5},
      {R"({"Response":{"ReplyID":17}})", 208, "before", 17},
      {R"({"Response":{"ResponseCode":404,"ResponseMessage":"Not found","ReplyID":"9"}})",
       404,
       "Not found",
       9},
      {R"({"Response":{}})", 208, "before", 5},
  };
  const TApiNrvBase codec(MakeToken("tok"));
  for (const Case& c : kCases) {
    TResponseRec rec;
    rec.SetResponseCode(208);
    rec.SetResponseMessage(std::string("before"));
    // Set as a 32-bit integer, because rows without a "ReplyID" must leave that very value in
    // place for the check at the end.
    rec.ResponseID = std::int32_t{5};
    GetResponseRec(codec, c.Reply, rec);
    EXPECT_EQ(rec.GetResponseCode(), c.Code) << c.Reply;
    EXPECT_EQ(rec.GetResponseMessage(), std::string(c.Message)) << c.Reply;
    // The description is expected to follow the code after the call, also when the code was not
    // changed. The "Description" of a reply plays no part in these rows.
    EXPECT_EQ(rec.GetDescription(), std::string(ResponseCodeDescription(c.Code))) << c.Reply;
    // std::get throws when the variant holds another type, so this also checks that the id is a
    // 32-bit integer and not a text.
    EXPECT_EQ(std::get<std::int32_t>(rec.ResponseID), c.ReplyID) << c.Reply;
  }
}

TEST(EnvelopeGetResponseRec, AValueThatIsNoIntegerThrowsAndChangesNothing) {
  const TApiNrvBase codec(MakeToken("tok"));
  // In the second reply the message is fine and the id 1.5 is not, so the message may not be
  // stored before the id has been converted. The third code, 3000000000, exceeds 32 bits. A
  // "Response" that is present but no object throws, while an absent one gives 500.
  for (const char* reply : {R"({"Response":{"ResponseCode":"abc","ResponseMessage":"x"}})",
                            R"({"Response":{"ResponseMessage":"x","ReplyID":1.5}})",
                            R"({"Response":{"ResponseCode":3000000000}})",
                            R"({"Response":7})"}) {
    TResponseRec rec;
    rec.SetResponseCode(208);
    EXPECT_THROW(GetResponseRec(codec, reply, rec), EJsonError) << reply;
    EXPECT_EQ(rec.GetResponseCode(), 208) << reply;
    EXPECT_FALSE(rec.GetResponseMessage().has_value()) << reply;
  }
}

TEST(EnvelopeGetResponseRec, LogsTheReplyMasked) {
  // Held here as well as by the logger slot, so the recorded lines can still be read after the
  // slot has been given another value.
  auto log = std::make_shared<TRecordingLogger>();
  SetProcessLogger(log);
  const TApiNrvBase codec(MakeToken("tok"));
  TResponseRec rec;
  GetResponseRec(codec, R"({"Response":{"ResponseCode":200,"Token":"secret-1"}})", rec);
  // Done before the assertions: a failing ASSERT leaves the test at once, and the process-wide
  // setting would then carry over into later tests.
  SetProcessLogger(nullptr);
  // Filtered by sender and prefix, so lines that other code logs in the meantime do not disturb
  // the count.
  const auto lines = log->Lines({.Sender = "TApiNrvBase", .Prefix = "GetResponseRec: "});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].Type, TLogMsgType::MsgDebugInfo);
  // Only the token's value is replaced, by five asterisks; the rest of the reply is logged as it
  // came.
  EXPECT_EQ(lines[0].Msg, R"(GetResponseRec: {"Response":{"ResponseCode":200,"Token":"*****"}})");
}

// The item-unit post keeps its reply id as text.
TEST(EnvelopeGetResponseRec, AsTextKeepsTheReplyIDAsTextOrDigits) {
  const TApiNrvBase codec(MakeToken("T"));
  struct Case {
    const char* Reply;
    std::int32_t Code;
    TValue ReplyID;
  };
  // The number 17 is expected as the text "17". Where the reply has no id the record's own empty
  // value remains, and the fallback code 500 applies as in the default mode.
  const Case kCases[] = {
      {R"({"Response":{"ResponseCode":200,"ResponseMessage":"OK","ReplyID":17}})",
       200,
       TValue(std::string("17"))},
      {R"({"Response":{"ResponseCode":200,"ReplyID":"m"}})", 200, TValue(std::string("m"))},
      {R"({"Response":{"ResponseCode":409}})", 409, TValue()},
      {R"({"Result":{"ItemUnits":{"Items":[]}}})", 500, TValue()},
      {"not json", 500, TValue()},
  };
  for (const Case& c : kCases) {
    TResponseRec rec;
    GetResponseRec(codec, c.Reply, rec, TReplyIDAs::Text);
    EXPECT_EQ(rec.GetResponseCode(), c.Code) << c.Reply;
    EXPECT_EQ(rec.ResponseID, c.ReplyID) << c.Reply;
  }
  // Text mode is no looser about kinds: 1.5 and an array are refused as ids, and a bad code throws
  // even when the id beside it is usable.
  for (const char* reply : {R"({"Response":{"ResponseCode":"x","ReplyID":3}})",
                            R"({"Response":{"ResponseCode":200,"ReplyID":1.5}})",
                            R"({"Response":{"ResponseCode":200,"ReplyID":[3]}})"}) {
    TResponseRec rec;
    // A starting code that differs from the 200 in two of the replies, so that storing the code
    // before the id is checked would show.
    rec.SetResponseCode(201);
    EXPECT_THROW(GetResponseRec(codec, reply, rec, TReplyIDAs::Text), EJsonError) << reply;
    EXPECT_EQ(rec.GetResponseCode(), 201) << reply;
    EXPECT_TRUE(IsEmpty(rec.ResponseID)) << reply;
  }
}

}  // namespace
}  // namespace tidora
