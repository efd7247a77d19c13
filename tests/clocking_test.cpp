#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "common/AccessToken.h"
#include "common/Json.h"
#include "common/Response.h"
#include "server/ProcessNrvWork.h"

namespace tidora {
namespace {

TClientAccesToken MakeToken(std::string AText) {
  TClientAccesToken token;
  token.SetValue(std::move(AText));
  return token;
}

// ---- GetResponseRec ----------------------------------------------------------------------------

TEST(ClockingGetResponseRec, ReadsTheResponseMembersAndKeepsWhatTheReplyLacks) {
  struct Case {
    const char* Reply;
    std::int32_t Code;          // after the call; the record starts with 208 "before"
    const char* Message;        // after the call
    std::optional<std::int32_t> ReplyID;  // after the call; starts with 5
  };
  const Case kCases[] = {
      {R"({"Result":{"LoginRecords":{"Items":[]}}})", 500, "before", 5},
      {"not json", 500, "before", 5},
      {"", 500, "before", 5},
      {"[1,2]", 500, "before", 5},
      {R"({"Response":{"ResponseCode":200}})", 200, "before", 5},
      {R"({"Response":{"ReplyID":17}})", 208, "before", 17},
      {R"({"Response":{"ResponseCode":404,"ResponseMessage":"Not found","ReplyID":"9"}})", 404,
       "Not found", 9},
      {R"({"Response":{}})", 208, "before", 5},
  };
  const TApiWork codec(MakeToken("tok"));
  for (const Case& c : kCases) {
    TResponseRec rec;
    rec.SetResponseCode(208);
    rec.SetResponseMessage(std::string("before"));
    rec.ResponseID = std::int32_t{5};
    GetResponseRec(codec, c.Reply, rec);
    EXPECT_EQ(rec.GetResponseCode(), c.Code) << c.Reply;
    EXPECT_EQ(rec.GetResponseMessage(), std::string(c.Message)) << c.Reply;
    EXPECT_EQ(rec.GetDescription(), std::string(ResponseCodeDescription(c.Code))) << c.Reply;
    EXPECT_EQ(std::get<std::int32_t>(rec.ResponseID), c.ReplyID.value()) << c.Reply;
  }
}

TEST(ClockingGetResponseRec, AValueThatIsNoIntegerThrowsAndChangesNothing) {
  const TApiWork codec(MakeToken("tok"));
  for (const char* reply : {R"({"Response":{"ResponseCode":"abc","ResponseMessage":"x"}})",
                            R"({"Response":{"ResponseMessage":"x","ReplyID":1.5}})",
                            R"({"Response":{"ResponseCode":3000000000}})", R"({"Response":7})"}) {
    TResponseRec rec;
    rec.SetResponseCode(208);
    EXPECT_THROW(GetResponseRec(codec, reply, rec), EJsonError) << reply;
    EXPECT_EQ(rec.GetResponseCode(), 208) << reply;
    EXPECT_FALSE(rec.GetResponseMessage().has_value()) << reply;
  }
}

}  // namespace
}  // namespace tidora
