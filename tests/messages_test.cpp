/*
 * Pins down how IDs are counted and written as text, and how plain messages and response records
 * become numbered entries in a message list. The list numbers its entries from 1, starting over
 * after Clear, and derives header, text and kind from a response's code and fields. GetMessageList
 * hands out a reference to the live list, so the last test holds the object's lock while a second
 * thread tries to read it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

#include "common/IDGenerator.h"
#include "common/Messages.h"
#include "common/Response.h"

namespace tidora {
namespace {

// ---- ID generator ----------------------------------------------------------------------------

TEST(IDGen, CountsFromTheInitialIdAndResets) {
  const IIDGenPtr gen = CreateIDGen(5);
  EXPECT_EQ(gen->NextID(), 5);
  EXPECT_EQ(gen->NextID(), 6);
  EXPECT_EQ(gen->NextID(), 7);
  // Reset goes back to the constructor's start value, 5 here, not to a fixed first ID.
  gen->Reset();
  EXPECT_EQ(gen->NextID(), 5);
}

// minLen is a lower bound: 12345 with 3 stays whole, and zero or negative lengths add nothing.
// Zeros go in front of the sign too, so -5 is two characters and gets two zeros to reach four.
TEST(IDGen, PaddedText) {
  struct Case {
    std::int32_t start;
    std::int8_t minLen;
    const char* text;
  };
  const Case kCases[] = {
      {7, 4, "0007"},
      {12, 1, "12"},
      {12, 2, "12"},
      {12345, 3, "12345"},
      {7, 0, "7"},
      {7, -3, "7"},
      {0, 3, "000"},
      {-5, 4, "00-5"},  // the whole text is padded
  };
  for (const Case& c : kCases) {
    const IIDGenPtr gen = CreateIDGen(c.start);
    // int8_t would stream as a character, so the length is widened for the failure text.
    EXPECT_EQ(gen->NextIDAsString(c.minLen), c.text) << c.start << "/" << int{c.minLen};
    EXPECT_EQ(gen->NextID(), c.start + 1) << c.start;  // the text took one ID
  }
}

TEST(IDGen, TopOfTheRangeWrapsWithoutOverflow) {
  const IIDGenPtr gen = CreateIDGen(std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(gen->NextID(), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(gen->NextID(), std::numeric_limits<std::int32_t>::min());
}

// ---- Message list ----------------------------------------------------------------------------

TEST(NrvMessages, NumbersFromOneAndAgainAfterClear) {
  const auto messages = std::make_shared<TNrvMessages>();
  messages->AddMessage(TNrvMsgType::MsgInfo, "Svar", "x");
  messages->AddMessage(TNrvMsgType::MsgWarning, "H", "");
  // Stops the test on a wrong size, because the lines below index into the list.
  ASSERT_EQ(messages->GetMessageList().size(), 2u);
  EXPECT_EQ(messages->GetMessageList()[0], (TNrvMessageRec{1, "Svar", "x", TNrvMsgType::MsgInfo}));
  EXPECT_EQ(messages->GetMessageList()[1], (TNrvMessageRec{2, "H", "", TNrvMsgType::MsgWarning}));
  messages->Clear();
  EXPECT_TRUE(messages->GetMessageList().empty());
  messages->AddMessage(TNrvMsgType::MsgAllOk, "a", "b");
  EXPECT_EQ(messages->GetMessageList()[0].ID, 1);
}

TEST(NrvMessages, GetMessageListHandsOutTheListItself) {
  const INrvMessagesPtr messages = std::make_shared<TNrvMessages>();
  TNrvMessageList& list = messages->GetMessageList();
  messages->AddMessage(TNrvMsgType::MsgInfo, "Svar", "x");
  EXPECT_EQ(list.size(), 1u);
  EXPECT_EQ(&list, &messages->GetMessageList());
}

// The header is the code, a colon and its description. A missing code counts as 902, an unlisted
// one such as 777 keeps its number, and percent signs or braces in the text pass through
// unformatted.
TEST(NrvMessages, AddResponseHeaderAndKind) {
  struct Case {
    std::optional<std::int32_t> code;
    std::optional<std::string> message;
    TNrvMsgType type;
    const char* header;
    const char* text;
  };
  const Case kCases[] = {
      {200, "Goymt", TNrvMsgType::MsgAllOk, "200: Success", "Goymt"},
      {404, std::nullopt, TNrvMsgType::MsgError, "404: Not found", ""},
      {208, "", TNrvMsgType::MsgError, "208: Already Reported", ""},  // success, yet an error here
      {std::nullopt, "m", TNrvMsgType::MsgError, "902: Unknown Error", "m"},
      {777, "%s %d {}", TNrvMsgType::MsgError, "777: Unknown Error", "%s %d {}"},
  };
  const auto messages = std::make_shared<TNrvMessages>();
  std::int32_t id = 0;
  for (const Case& c : kCases) {
    TResponseRec rec;
    // Absent values are never set, so these cases test an unset field and not an empty one.
    if (c.code) rec.SetResponseCode(c.code);
    if (c.message) rec.SetResponseMessage(c.message);
    messages->AddResponse(rec);
    const TNrvMessageRec& m = messages->GetMessageList().back();
    // All cases share one list, so the expected ID grows by one per case.
    EXPECT_EQ(m, (TNrvMessageRec{++id, c.header, c.text, c.type})) << c.header;
  }
  TResponseRec empty;
  messages->AddResponse(empty);
  EXPECT_EQ(empty.GetDescription(), std::optional<std::string>("Unknown Error"));  // caller's too
}

// A skipped entry uses up no ID: the header-only entry gets 1, and the next kept one, from the
// second response, gets 2.
TEST(NrvMessages, AddResponsesSkipsEntriesWithoutText) {
  TResponse response;
  response.AddResponse(200, "", "");
  response.AddResponse(200, "Only header", "");
  response.AddResponse(404, "", "");
  const auto messages = std::make_shared<TNrvMessages>();
  messages->AddResponses(response);
  ASSERT_EQ(messages->GetMessageList().size(), 1u);
  EXPECT_EQ(messages->GetMessageList()[0],
            (TNrvMessageRec{1, "Only header", "", TNrvMsgType::MsgAllOk}));

  TResponse more;
  more.JSONToResponse(R"({"MultiResponse":[{"ResponseMessage":"no code"},)"
                      R"({"ResponseCode":208,"MessageHeader":"%d: %s","ResponseMessage":"t"},)"
                      R"({"ResponseCode":200}]})");
  messages->AddResponses(more);
  ASSERT_EQ(messages->GetMessageList().size(), 3u);
  EXPECT_EQ(messages->GetMessageList()[1],
            (TNrvMessageRec{2, "", "no code", TNrvMsgType::MsgError}));
  EXPECT_EQ(messages->GetMessageList()[2],
            (TNrvMessageRec{3, "%d: %s", "t", TNrvMsgType::MsgError}));

  TResponse none;
  messages->AddResponses(none);
  EXPECT_EQ(messages->GetMessageList().size(), 3u);
  EXPECT_FALSE(none.TokenValid());  // reading its entries does not make its list
}

TEST(NrvMessages, GetMessageListWaitsForTheObjectsLock) {
  const auto messages = std::make_shared<TNrvMessages>();
  messages->AddMessage(TNrvMsgType::MsgInfo, "Svar", "x");
  std::atomic<bool> returned{false};
  std::size_t seen = 0;
  std::thread reader;
  {
    // Must be taken before the thread starts, or the reader could get through first.
    const std::lock_guard<TNrvMessages> held(*messages);
    reader = std::thread([&] {
      seen = messages->GetMessageList().size();
      returned = true;
    });
    // Gives the reader time to reach the lock; a slow start cannot fail the check below.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // A fatal assertion would return here and destroy a joinable thread, which ends the process.
    EXPECT_FALSE(returned.load());  // still waiting while the lock is held
  }
  // Joining inside the block would deadlock, as the reader needs the lock. The join also orders
  // the write to the non-atomic seen before it is read.
  reader.join();
  EXPECT_TRUE(returned.load());
  EXPECT_EQ(seen, 1u);
  // The lock is left again: a second reader does not wait.
  std::unique_lock<TNrvMessages> again(*messages, std::try_to_lock);
  EXPECT_TRUE(again.owns_lock());
}

}  // namespace
}  // namespace tidora
