/*
 * Checks how one result (TResponseRec) and a list of results (TResponse) hold their codes and
 * texts and turn into JSON. A record without a code becomes 902 once it is read, and descriptions
 * set through the API come from a fixed table. TResponse makes its entry list on first use, which
 * normally marks the token valid; an added 900 clears that mark. Copies made after that share the
 * list but keep their own numbering and token flag, so the order of copying, reading and adding
 * matters. JSONToResponse appends entries to that same list, and input it cannot use leaves the
 * reply unchanged.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "common/Json.h"
#include "common/Response.h"
#include "common/SharedTypes.h"

namespace tidora {
namespace {

using TEntry = TResponse::TIntResponseRec;

// Description and success are decided apart. Success means a code below 300, whether the table
// knows it or not: 299 is "Unknown Error" and still a success, 300 is not, and 0 and -1 count as
// successes.
TEST(ResponseCodes, DescriptionTableAndSuccessLimit) {
  struct Case {
    std::int32_t code;
    const char* description;
    bool success;
  };
  const Case kCases[] = {
      {200, "Success", true},
      {208, "Already Reported", true},
      {400, "Bad Request", false},
      {401, "Unauthorized", false},
      {403, "Forbidden", false},
      {404, "Not found", false},
      {409, "Conflict", false},
      {422,
       "The request was well-formed (i.e., syntactically correct) but could not be processed",
       false},
      {500, "Internal Server Error", false},
      {503, "Service unavailable", false},
      {900, "TokenError", false},
      {901, "Empty Response", false},
      {902, "Unknown Error", false},
      {123, "Unknown Error", true},
      {299, "Unknown Error", true},
      {300, "Unknown Error", false},
      {0, "Unknown Error", true},
      {-1, "Unknown Error", true},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(ResponseCodeDescription(c.code), c.description) << c.code;
    TResponseRec rec;
    rec.SetResponseCode(c.code);
    // The description is filled in by SetResponseCode itself, before IsSuccess or another reader
    // runs.
    EXPECT_EQ(rec.GetDescription(), std::optional<std::string>(c.description)) << c.code;
    EXPECT_EQ(rec.IsSuccess(), c.success) << c.code;
  }
}

// ---- TResponseRec ----------------------------------------------------------------------------

TEST(ResponseRec, EmptyCodeBecomes902InTheRecord) {
  TResponseRec rec;
  // Must come before IsSuccess. Reading the description does not settle a missing code, but
  // IsSuccess writes 902 and its text into the record, as the next lines show.
  EXPECT_FALSE(rec.GetDescription().has_value());
  EXPECT_FALSE(rec.IsSuccess());
  EXPECT_EQ(rec.GetDescription(), std::optional<std::string>("Unknown Error"));
  EXPECT_EQ(rec.GetResponseCode(), 902);
  EXPECT_EQ(rec.ToJSON(), R"({"Response":{"ResponseCode":902,"Description":"Unknown Error"}})");

  TResponseRec cleared;
  cleared.SetResponseCode(404);
  // Taking the code away does not bring the old 404 back or leave a gap: the record then reads as
  // 902.
  cleared.SetResponseCode(std::nullopt);
  EXPECT_EQ(cleared.GetResponseCode(), 902);
  EXPECT_EQ(cleared.GetDescription(), std::optional<std::string>("Unknown Error"));
}

TEST(ResponseRec, MessageIsAlwaysPresentOnceSet) {
  TResponseRec rec;
  // An absent message is stored as an empty one, so after the setter has run the message is
  // present.
  rec.SetResponseMessage(std::nullopt);
  EXPECT_EQ(rec.GetResponseMessage(), std::optional<std::string>(""));
  rec.SetResponseMessage("Goymt");
  EXPECT_EQ(rec.GetResponseMessage(), std::optional<std::string>("Goymt"));
  EXPECT_FALSE(rec.GetMsgHeader().has_value());
}

TEST(ResponseRec, ToJSONWritesTheReplyIdWhole) {
  struct Case {
    TValue id;
    const char* json;
  };
  // 32-bit and 64-bit integers and texts are written in full, with texts in quotes. For an empty
  // value, a boolean or a fraction the ReplyID key is left out altogether, not written as null.
  const Case kCases[] = {
      {TValue(),
       R"({"Response":{"ResponseCode":200,"Description":"Success","ResponseMessage":"M"}})"},
      {TValue(std::int32_t{17}),
       R"({"Response":{"ResponseCode":200,"Description":"Success","ResponseMessage":"M","ReplyID":17}})"},
      {TValue(std::int32_t{-2147483647 - 1}),
       R"({"Response":{"ResponseCode":200,"Description":"Success","ResponseMessage":"M","ReplyID":-2147483648}})"},
      {TValue(std::int64_t{5000000000}),
       R"({"Response":{"ResponseCode":200,"Description":"Success","ResponseMessage":"M","ReplyID":5000000000}})"},
      {TValue(std::int64_t{-5000000000}),
       R"({"Response":{"ResponseCode":200,"Description":"Success","ResponseMessage":"M","ReplyID":-5000000000}})"},
      {TValue(std::string("A7")),
       R"({"Response":{"ResponseCode":200,"Description":"Success","ResponseMessage":"M","ReplyID":"A7"}})"},
      {TValue(true),
       R"({"Response":{"ResponseCode":200,"Description":"Success","ResponseMessage":"M"}})"},
      {TValue(1.5),
       R"({"Response":{"ResponseCode":200,"Description":"Success","ResponseMessage":"M"}})"},
  };
  for (const Case& c : kCases) {
    TResponseRec rec;
    rec.SetResponseCode(200);
    rec.SetResponseMessage("M");
    // The record writes this id under the key ReplyID, whereas TResponse writes its own under
    // ResponsId.
    rec.ResponseID = c.id;
    EXPECT_EQ(rec.ToJSON(), c.json) << TValueToString(c.id);
  }
}

// ---- TResponse: entries, numbering and the token flag ----------------------------------------

TEST(Response, NewRecordHasNoListAndAnInvalidToken) {
  TResponse r;
  EXPECT_FALSE(r.TokenValid());
  // Count, GetID and ToJSON do not make the list, so they have to be checked before
  // GetResponseCode, which does.
  EXPECT_EQ(r.Count(), 0);
  EXPECT_EQ(r.GetID(), 0);
  EXPECT_EQ(r.ToJSON(), "");
  // Reading the code makes the list, which marks the token valid.
  EXPECT_EQ(r.GetResponseCode(), 902);
  EXPECT_TRUE(r.TokenValid());
  // With a list, even an empty one, the JSON is no longer blank and a missing id is written as the
  // text "(empty)". The j delimiter is needed because that text contains a bracket followed by a
  // quote, which would end a plain raw string.
  EXPECT_EQ(r.ToJSON(), R"j({"ResponsId":"(empty)","MultiResponse":[]})j");
}

TEST(Response, TokenErrorEntryClearsTheFlag) {
  TResponse r;
  r.AddResponse(900, "Login feilur", "x");
  // Adding the entry made the list, which alone would mark the token valid; the 900 takes
  // precedence.
  EXPECT_FALSE(r.TokenValid());
  EXPECT_EQ(r.GetID(), 1);
  ASSERT_EQ(r.Count(), 1);
  // The values stand for number, code, header, description and message. The description comes from
  // the table, not from the caller.
  const TEntry expected{1, 900, "Login feilur", "TokenError", "x"};
  EXPECT_EQ(r.GetEntries()[0], expected);
  r.AddResponse(200, "H", "M");
  EXPECT_FALSE(r.TokenValid());  // nothing sets it back
}

TEST(Response, LastEntryCounts) {
  TResponse r;
  r.AddResponse(200, "H", "M");
  EXPECT_TRUE(r.TokenValid());
  EXPECT_EQ(r.GetResponseCode(), 200);
  r.AddResponse(404, "H2", "M2");
  // The latest entry decides the code of the whole reply, so an earlier success does not hide the
  // 404.
  EXPECT_EQ(r.GetResponseCode(), 404);
  EXPECT_EQ(r.GetEntries()[1], (TEntry{2, 404, "H2", "Not found", "M2"}));
  r.AddResponse(200, "", "", TValue(std::int32_t{9}));
  EXPECT_EQ(r.GetEntries()[2], (TEntry{3, 200, "", "Success", ""}));  // present, though empty
  // The fourth argument goes to the reply itself and not to the entry.
  EXPECT_EQ(r.ResponseID, TValue(std::int32_t{9}));
}

TEST(Response, ClearKeepsEntriesRestartsNumbersAndInvalidatesForGood) {
  TResponse r;
  r.AddResponse(200, "a", "1");
  r.AddResponse(200, "b", "2");
  // Resets the number and the token flag but leaves the list in place.
  r.Clear();
  EXPECT_EQ(r.Count(), 2);
  EXPECT_EQ(r.GetID(), 0);
  EXPECT_FALSE(r.TokenValid());
  r.AddResponse(200, "c", "3");
  // Numbering starts over while the old entries remain, so this 1 is the second one in the list.
  // RecID therefore cannot serve as a unique key after Clear.
  EXPECT_EQ(r.GetEntries().back().RecID, 1);
  EXPECT_EQ(r.Count(), 3);
  // The flag is set only when the list is first made. The list still exists here, so a successful
  // entry does not make the token valid again.
  EXPECT_FALSE(r.TokenValid());

  TResponse fresh;
  fresh.Clear();  // makes the list without the first-use flag
  EXPECT_FALSE(fresh.TokenValid());
  fresh.AddResponse(200, "H", "M");
  EXPECT_FALSE(fresh.TokenValid());
  EXPECT_EQ(
      fresh.ToJSON(),
      R"j({"ResponsId":"(empty)","MultiResponse":[{"ResponseCode":200,"Description":"Success","MessageHeader":"H","ResponseMessage":"M"}]})j");
}

TEST(Response, CopiesShareTheEntryList) {
  TResponse original;
  TResponse copy = original;  // before the list exists: each makes its own
  copy.AddResponse(200, "H", "M");
  EXPECT_EQ(original.Count(), 0);

  original.AddResponse(200, "A", "1");
  // The list exists by now, so this copy refers to the same one, unlike the copy above.
  TResponse shared = original;
  shared.AddResponse(404, "B", "2");
  EXPECT_EQ(original.Count(), 2);
  EXPECT_EQ(original.GetResponseCode(), 404);
  // GetResponseList hands out the shared list itself, so clearing it through one copy empties it
  // for the other.
  original.GetResponseList().clear();
  EXPECT_EQ(shared.Count(), 0);
  // The numbers and the flag are each copy's own.
  EXPECT_EQ(original.GetID(), 1);
  // The copy took over the number 1 and then counted its own entry as 2. Emptying the list changed
  // neither counter.
  EXPECT_EQ(shared.GetID(), 2);
  shared.AddResponse(900, "T", "");
  EXPECT_FALSE(shared.TokenValid());
  // The 900 entry is visible in the shared list, but only the copy that added it loses its token
  // flag.
  EXPECT_TRUE(original.TokenValid());
  EXPECT_EQ(original.Count(), 1);
}

TEST(Response, AddResponseRecTakesCodeTextsAndId) {
  TResponseRec rec;
  rec.SetResponseMessage("m");
  rec.ResponseID = std::int64_t{5000000000};
  TResponse r;
  // The record has no code, so adding it settles the code at 902, and this is written back into
  // the caller's record.
  r.AddResponseRec(rec);
  EXPECT_EQ(rec.GetDescription(), std::optional<std::string>("Unknown Error"));  // caller's too
  EXPECT_EQ(r.GetEntries()[0], (TEntry{1, 902, std::nullopt, "Unknown Error", "m"}));
  EXPECT_EQ(r.ResponseID, TValue(std::int64_t{5000000000}));
  // Only 900 invalidates the token; a missing code, read as 902, does not.
  EXPECT_TRUE(r.TokenValid());

  TResponseRec token;
  token.SetResponseCode(900);
  r.AddResponseRec(token);
  EXPECT_FALSE(r.TokenValid());
  // This record never had a message set, so the entry has none, rather than an empty one.
  EXPECT_EQ(r.GetEntries()[1], (TEntry{2, 900, std::nullopt, "TokenError", std::nullopt}));
  EXPECT_EQ(r.ResponseID, TValue());  // the record's empty id is taken over too
}

TEST(Response, MergeAppendsEntriesUnchanged) {
  TResponse target;
  target.AddResponse(200, "T", "t", TValue(std::int32_t{1}));
  TResponse source;
  source.AddResponse(900, "S1", "s1");
  source.AddResponse(404, "S2", "s2", TValue(std::int32_t{2}));
  target.MergeResponse(source);
  ASSERT_EQ(target.Count(), 3);
  // The entry keeps the number it had in the source, so the target now holds two entries numbered
  // 1.
  EXPECT_EQ(target.GetEntries()[1], (TEntry{1, 900, "S1", "TokenError", "s1"}));
  EXPECT_EQ(target.GetEntries()[2].RecID, 2);
  // The target's counter does not follow the merged entries, so its next own entry would be number
  // 2.
  EXPECT_EQ(target.GetID(), 1);
  // A merged 900 does not touch the flag; only AddResponse, AddResponseRec and a MultiResponse
  // being read clear it in these tests.
  EXPECT_TRUE(target.TokenValid());
  // The source's id 2 is not taken over.
  EXPECT_EQ(target.ResponseID, TValue(std::int32_t{1}));

  TResponse empty;
  target.MergeResponse(empty);
  EXPECT_EQ(target.Count(), 3);
  EXPECT_FALSE(empty.TokenValid());  // the argument is read, not changed

  TResponse alias = target;  // merging a reply into itself doubles it
  // Both replies refer to one list, so the merge reads the list it appends to. It must stop at the
  // three entries present at the start; a loop up to the growing end would not finish.
  target.MergeResponse(alias);
  EXPECT_EQ(target.Count(), 6);
  EXPECT_EQ(target.GetEntries()[5].ResponseMessage, std::optional<std::string>("s2"));

  TResponse none;
  none.MergeResponse(source);
  EXPECT_TRUE(none.TokenValid());  // made on first use, the taken-over 900 does not count
}

TEST(Response, LastResponseRecTakesTheTableDescription) {
  TResponse r;
  TResponseRec result;
  result.SetResponseCode(201);
  r.GetLastResponseRec(result);  // no entries: unchanged, but the list is now made
  EXPECT_EQ(result.GetResponseCode(), 201);
  // Even with nothing to copy, the call makes the list, and the token becomes valid as with
  // GetResponseCode.
  EXPECT_TRUE(r.TokenValid());

  r.JSONToResponse(R"({"ResponsId":44,"MultiResponse":[{"ResponseCode":404},)"
                   R"({"ResponseCode":200,"Description":"Odd","MessageHeader":"H"}]})");
  r.GetLastResponseRec(result);
  EXPECT_EQ(result.GetResponseCode(), 200);
  // The text "Odd" that came with the entry is replaced by the table's text for 200.
  EXPECT_EQ(result.GetDescription(), std::optional<std::string>("Success"));
  // The entry has no message, yet the record gets an empty one, since its message setter does not
  // store an absent value.
  EXPECT_EQ(result.GetResponseMessage(), std::optional<std::string>(""));
  // The header "H" stays in the entry and is not carried over to the record.
  EXPECT_FALSE(result.GetMsgHeader().has_value());
  // The id belongs to the reply as a whole, so 44 is given although neither entry holds it.
  EXPECT_EQ(result.ResponseID, TValue(std::int32_t{44}));

  r.AddResponse(0, "", "");
  // AddResponse always stores a code, so the state without one is made directly in the list.
  r.GetResponseList().back().ResponseCode.reset();
  EXPECT_EQ(r.GetResponseCode(), 902);  // an entry without a code
  r.GetLastResponseRec(result);
  EXPECT_EQ(result.GetResponseCode(), 902);
}

// ---- JSON forms ------------------------------------------------------------------------------

TEST(Response, ToJSONWritesEntriesInOrderAndTheIdWhole) {
  TResponse r;
  r.AddResponse(200, "H", "M", TValue(std::int64_t{5000000000}));
  // Pushing straight into the list goes past the numbering and the table. The number 7 does not
  // appear in the JSON, and the absent fields are left out instead of being written as null.
  r.GetResponseList().push_back(TEntry{7, std::nullopt, std::nullopt, std::nullopt, "only"});
  EXPECT_EQ(
      r.ToJSON(),
      R"({"ResponsId":5000000000,"MultiResponse":[)"
      R"({"ResponseCode":200,"Description":"Success","MessageHeader":"H","ResponseMessage":"M"},)"
      R"({"ResponseMessage":"only"}]})");
  r.ResponseID = std::int64_t{-3000000000};
  EXPECT_NE(r.ToJSON().find(R"("ResponsId":-3000000000,)"), std::string::npos);
  r.ResponseID = std::string("A7");
  EXPECT_NE(r.ToJSON().find(R"("ResponsId":"A7",)"), std::string::npos);
}

TEST(Response, JSONToResponseForms) {
  struct Case {
    const char* json;
    int count;
    std::int32_t lastRecID;
    std::int32_t lastCode;
    bool tokenValid;
  };
  // MultiResponse entries are numbered from 1 and a 900 among them clears the token. A single
  // Response gets number 0, and its 900 leaves the token valid. When both keys are present only
  // MultiResponse is read. A code given as the text "404" is converted, and an element that is no
  // object still becomes an entry, without a code.
  const Case kCases[] = {
      {R"({"MultiResponse":[{"ResponseCode":200},{"ResponseCode":900}]})", 2, 2, 900, false},
      {R"({"Response":{"ResponseCode":900}})", 1, 0, 900, true},
      {R"({"MultiResponse":[{"ResponseCode":"404"}],"Response":{"ResponseCode":200}})",
       1,
       1,
       404,
       true},
      {R"({"Response":{"ResponseMessage":"no code"}})", 1, 0, 902, true},
      {R"({"MultiResponse":[]})", 0, 0, 902, true},
      {R"({"MultiResponse":[7]})", 1, 1, 902, true},
      {R"({"Response":"text"})", 1, 0, 902, true},
  };
  for (const Case& c : kCases) {
    TResponse r;
    r.JSONToResponse(c.json);
    EXPECT_EQ(r.Count(), c.count) << c.json;
    // Has to be checked before GetResponseCode below, which makes a missing list and could itself
    // turn the token valid.
    EXPECT_EQ(r.TokenValid(), c.tokenValid) << c.json;
    // An empty MultiResponse leaves no last entry, and back() on an empty list is undefined.
    if (c.count > 0) {
      EXPECT_EQ(r.GetEntries().back().RecID, c.lastRecID) << c.json;
    }
    EXPECT_EQ(r.GetResponseCode(), c.lastCode) << c.json;
  }
}

TEST(Response, JSONToResponseReadsAllFourKeysAndContinuesNumbering) {
  TResponse r;
  r.AddResponse(200, "first", "");
  r.JSONToResponse(R"({"MultiResponse":[{"ResponseMessage":"m","MessageHeader":"h",)"
                   R"("Description":"d","ResponseCode":208}]})");
  ASSERT_EQ(r.Count(), 2);
  // The description "d" is kept as sent, although the table has its own text for 208. The number 2
  // follows on from the entry added before.
  EXPECT_EQ(r.GetEntries()[1], (TEntry{2, 208, "h", "d", "m"}));
  EXPECT_EQ(r.GetID(), 2);
}

TEST(Response, JSONToResponseReplyIdKinds) {
  struct Case {
    const char* json;
    TValue id;
  };
  // A number that fits 32 bits is held as such: 2147483647 is the last one, and 2147483648 already
  // becomes a 64-bit value. An explicit null empties the id.
  const Case kCases[] = {
      {R"({"ResponsId":5000000000})", TValue(std::int64_t{5000000000})},
      {R"({"ResponsId":-5000000000})", TValue(std::int64_t{-5000000000})},
      {R"({"ResponsId":7})", TValue(std::int32_t{7})},
      {R"({"ResponsId":2147483647})", TValue(std::int32_t{2147483647})},
      {R"({"ResponsId":2147483648})", TValue(std::int64_t{2147483648})},
      {R"({"ResponsId":"A7"})", TValue(std::string("A7"))},
      {R"({"ResponsId":null})", TValue()},
  };
  for (const Case& c : kCases) {
    TResponse r;
    // Starts from another id, so the null case shows that the old one is really removed.
    r.ResponseID = std::string("before");
    r.JSONToResponse(c.json);
    EXPECT_EQ(r.ResponseID, c.id) << c.json;
    EXPECT_EQ(r.Count(), 0) << c.json;
    EXPECT_FALSE(r.TokenValid()) << c.json;  // no entry read: the list is not made
  }
  TResponse roundTrip;
  roundTrip.AddResponse(200, "H", "M", TValue(std::int64_t{5000000000}));
  TResponse back;
  back.JSONToResponse(roundTrip.ToJSON());
  EXPECT_EQ(back.ResponseID, TValue(std::int64_t{5000000000}));
  // Numbers are not part of the JSON; they agree because both replies count from 1.
  EXPECT_EQ(back.GetEntries(), roundTrip.GetEntries());
}

TEST(Response, BadRepliesChangeNothing) {
  TResponse base;
  base.AddResponse(200, "kept", "", TValue(std::int32_t{3}));

  // Not JSON: silently nothing.
  for (const char* text : {"", "not json", R"({"MultiResponse":[)"}) {
    // This copy shares its list with base, so an entry wrongly stored for one text would also
    // raise the count for the texts after it.
    TResponse r = base;
    r.JSONToResponse(text);
    EXPECT_EQ(r.Count(), 1) << text;
  }

  // JSON of the wrong shape: EJsonError, and nothing stored, not even the reply id.
  const char* kThrowing[] = {
      R"([{"ResponseCode":200}])",
      R"("text")",
      R"(42)",
      R"({"ResponsId":9,"MultiResponse":{"ResponseCode":200}})",
      R"({"ResponsId":9,"MultiResponse":null})",
      R"({"ResponsId":9,"MultiResponse":[{"ResponseCode":200},{"ResponseCode":"abc"}]})",
      R"({"ResponsId":9,"MultiResponse":[{"ResponseCode":2.5}]})",
      R"({"ResponsId":9,"MultiResponse":[{"ResponseCode":5000000000}]})",
      R"({"ResponsId":9,"Response":{"ResponseCode":true}})",
  };
  // These texts are valid JSON with a wrong shape or type: a fraction, a boolean, a code beyond 32
  // bits or a list that is no array. In one of them a good entry precedes the bad one, so the
  // whole reply has to be read before any of it is stored.
  for (const char* json : kThrowing) {
    TResponse r;
    // Gives the reply an entry, a number and the id 3, so that a partly applied text, such as one
    // with the id 9, would show.
    r.AddResponse(200, "kept", "", TValue(std::int32_t{3}));
    EXPECT_THROW(r.JSONToResponse(json), EJsonError) << json;
    EXPECT_EQ(r.Count(), 1) << json;
    // The counter must stay as well, or the next entry would skip a number after a failed read.
    EXPECT_EQ(r.GetID(), 1) << json;
    EXPECT_EQ(r.ResponseID, TValue(std::int32_t{3})) << json;
  }
}

}  // namespace
}  // namespace tidora
