#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/AccessToken.h"
#include "common/Clock.h"
#include "common/DateTime.h"
#include "common/Json.h"
#include "common/Logger.h"
#include "common/Texts.h"
#include "server/ApiNrvEmployees.h"
#include "server/ApiNrvLogon.h"
#include "server/LogMask.h"
#include "server/ProcessLog.h"
#include "server/ProcessNrvLogon.h"
#include "server/RestConnector.h"
#include "simulator/Endpoints.h"
#include "simulator/SimServer.h"
#include "tests/support/Budget.h"
#include "tests/support/Entries.h"
#include "tests/support/StandIn.h"

namespace tidora {
namespace {

using test_support::EntriesOf;
using test_support::TEntry;
using test_support::TStandInTest;

// Holds the two printable characters that JSON must escape and one that takes two bytes in UTF-8.
// The hex escapes keep those bytes the same whatever encoding the compiler assumes for the source.
constexpr const char* kPasswordWithSpecials = "q\"b\\s\xC3\xB8";  // q"b\sø
const std::string kNoConnection(kLogonNoConnection);
// The stand-in refuses a log-on with the very text the window shows for it.
const std::string kWrongUser(kWrongLoginText);

// Users, employees and rights of the tests; the demo data file has its own test.
TJSONValue Fixture() {
  // The tables are joined by the short id, called UserID under Users and EmplID in the other two.
  // Tests lean on the differences between rows: anna has rights under two object types, sp has a
  // right of the same name as one of hers, and blank has an empty password. The order of the rows
  // matters too, since the last match wins in several lookups.
  TJSONValue data = TJSONValue::parse(R"({
    "ClientKey": "KEY-1",
    "Users": [
      {"UserID": "anna", "Password": "anna1"},
      {"UserID": "sp", "Password": "set below"},
      {"UserID": "blank", "Password": ""}
    ],
    "Employees": [
      {"ID": 2, "EmplID": "anna", "Name": "Anna", "Surname": "Joensen", "WorkingAgreement": 1,
       "Language": "fo", "DataAreaID": 1},
      {"ID": 5, "EmplID": "sp", "Name": "Sp"},
      {"ID": 7, "EmplID": "blank"}
    ],
    "UserRights": [
      {"EmplID": "anna", "ObjectType": "TFormTidora", "ObjectName": "TabWorkLog", "Rights": 1},
      {"EmplID": "anna", "ObjectType": "TFormTidora", "ObjectName": "TabCommit", "Rights": 3},
      {"EmplID": "anna", "ObjectType": "TFrameMenu", "ObjectName": "BtnSettings", "Rights": 2},
      {"EmplID": "sp", "ObjectType": "TFormTidora", "ObjectName": "TabCommit", "Rights": 0}
    ]
  })");
  // Index 1 is the "sp" row, so a user inserted before it would get this password instead. Setting
  // the value here leaves the escaping to the JSON library.
  data["Users"][1]["Password"] = kPasswordWithSpecials;
  return data;
}

// The default client key is the one in Fixture(). Name, language and data area do not appear in
// the logon body; they give the record content beyond the credentials, so that it has something to
// lose when a token is emptied.
TUserRec User(std::string AUserID, std::string APassword, std::string AClientKey = "KEY-1") {
  TUserRec user;
  user.UserID = std::move(AUserID);
  user.Password = std::move(APassword);
  user.ClientKey = std::move(AClientKey);
  user.Name = "Name";
  user.LanguageId = "fo";
  user.DataAreaID = 2;
  return user;
}

// Pastes the values in unescaped, so a caller passes them in their JSON form: for the password
// q"b\s the argument is q\"b\\s. Writing the body by hand, without the JSON library, is what lets
// a comparison catch a changed key order or spacing.
std::string LogonBody(const std::string& AKey,
                      const std::string& AUser,
                      const std::string& APassword) {
  return R"({"Request":{"Logon":{"Params":{"ClientKey":")" + AKey + R"(","UserID":")" + AUser +
         R"(","UserPassword":")" + APassword + R"("}}}})";
}

class LogonTest : public TStandInTest {
 protected:
  // Runs before each test, so the data is set afresh even after a test that has loaded another
  // data file.
  void SetUp() override {
    TStandInTest::SetUp();
    RegisterLogonEndpoints(FServer);
    FServer.SetData(Fixture());
  }

  // A token the stand-in accepts, as a process object receives it from the facade.
  TClientAccesToken ServerToken(const std::string& AUserID = "anna") {
    // The user goes in without a password, because requests made with this token identify
    // themselves by the token text and carry no credentials.
    TClientAccesToken token = IssueToken(AUserID);
    token.SetUser(User(AUserID, ""));
    return token;
  }
  // A token still valid for an hour, for a user whose next logon will fail.
  static TClientAccesToken ValidOldToken(const TUserRec& AUser) {
    // Issue and expiry are both taken from the current clock, so the token is valid when the logon
    // starts. A later IsValid() of false therefore shows that the failed logon cleared it, not
    // that it had run out.
    TClientAccesToken token;
    token.SetUser(AUser);
    token.SetValue("OLD-TOKEN");
    token.SetIssued(Now());
    token.SetExpire(IncSecond(Now(), 3600));
    return token;
  }

  // Must stay above FScopedClock: members are built in the order they are declared, and
  // FScopedClock takes this pointer in its initializer. With the two swapped it would read a
  // pointer that is not built yet.
  std::shared_ptr<TMockClock> FClock = std::make_shared<TMockClock>();
  TScopedClock FScopedClock{FClock};
};

// ---- Logon ---------------------------------------------------------------------------------

TEST_F(LogonTest, LogonBodyIsExactByteForByteAndTheStandInAcceptsIt) {
  struct Case {
    TUserRec user;
    std::string body;
  };
  const Case kCases[] = {
      {User("anna", "anna1"), LogonBody("KEY-1", "anna", "anna1")},
      // A quote and a backslash escaped, "ø" as its two UTF-8 bytes.
      {User("sp", kPasswordWithSpecials), LogonBody("KEY-1", "sp", "q\\\"b\\\\s\xC3\xB8")},
      {User("blank", ""), LogonBody("KEY-1", "blank", "")},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.user.UserID);
    // The codec is checked alone first and the recorded request further down. A fault in both
    // points to the encoding, a fault only in the second to the way the body is sent.
    EXPECT_EQ(TApiNrvLogonServer(TClientAccesToken()).EncodeLoginRequest(c.user), c.body);

    // Requests pile up over the loop; without this the count of one below would fail from the
    // second case on.
    FServer.ClearRequests();
    TClientAccesToken start;
    start.SetUser(c.user);
    TProcessNrvLogon process(*FConnector, start);
    // A different object from the one the process was built with. The checks below can then show
    // that a logon updates both the caller's token and the process's own.
    TClientAccesToken token = start;
    // A non-empty marker, since with an empty string a message left alone could not be told from
    // one that was cleared.
    std::string message = "untouched";
    process.LogonServer(token, message);

    const auto requests = FServer.Requests("Logon");
    // ASSERT and not EXPECT, because the next lines index element 0. In a loop it ends the whole
    // test, so the later cases do not run after a failure here.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Method, "GET");
    EXPECT_EQ(requests[0].Body, c.body);
    EXPECT_TRUE(token.IsValid());
    EXPECT_EQ(message, "untouched");  // a good logon leaves the message alone
    EXPECT_EQ(FServer.Tokens().Find(token.GetValue())->UserID, c.user.UserID);
    EXPECT_EQ(token.GetUser(), c.user);
    // The process keeps the new token for a repeated call on the same object.
    EXPECT_EQ(process.GetAccesToken().GetValue(), token.GetValue());
  }
}

TEST_F(LogonTest, SecondFormReportsTheGoodLogon) {
  TClientAccesToken token;
  token.SetUser(User("anna", "anna1"));
  TProcessNrvLogon process(*FConnector, token);
  const TResponse result = process.LogonServer(token);
  EXPECT_TRUE(token.IsValid());
  // "Login feilur" is expected for a good logon as well. The outcomes differ in the code and the
  // last text: 200 here, 900 with the no-connection text in the failure tests.
  EXPECT_EQ(EntriesOf(result), (std::vector<TEntry>{{200, "Login feilur", "Innrita\xC3\xB0ur"}}));
}

// The server's clock may be years off the terminal's: only its lifetime (Expire - Issued)
// counts, from the moment the reply was read on the local clock.
TEST_F(LogonTest, TokenLifetimeIgnoresTheServerClock) {
  struct Case {
    const char* what;
    std::int64_t issued;
  };
  const Case kCases[] = {
      {"server clock 25 years behind", 1'000'000'000},
      {"server clock past 2038", 4'102'444'800},  // 2100-01-01: no 32-bit squeeze
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Both cases start from the same local moment, so they can only pass if the expiry is
    // independent of the server's stamps, which lie far apart.
    const TDateTime received = EncodeDateTime(2026, 12, 21, 8, 0, 0);
    FClock->Set(received);
    const std::string reply = R"({"Result":{"Logon":{"Items":[{"Token":"T1","Issued":)" +
                              std::to_string(c.issued) + R"(,"Expire":)" +
                              std::to_string(c.issued + 3600) + "}]}}}";
    // The canned text takes the place of the endpoint's own answer, which is how the times in it
    // can be unrelated to the mock clock.
    FServer.SetFault("Logon", TSimFault::Canned(reply));

    TClientAccesToken token;
    token.SetUser(User("anna", "anna1"));
    TProcessNrvLogon(*FConnector, token).LogonServer(token);

    EXPECT_EQ(token.GetValue(), "T1");
    // The server's two stamps are kept as sent and not shifted to local time. The local moment of
    // receipt is held beside them, and validity comes from combining the three.
    EXPECT_EQ(token.GetIssued(), UnixToDateTime(c.issued));
    EXPECT_EQ(token.GetExpire(), UnixToDateTime(c.issued + 3600));
    EXPECT_EQ(token.GetLocalTime(), received);
    // The lifetime is 3600 seconds counted from 08:00:00, so the token is still valid at 09:00:00
    // and no longer at 09:00:01. Testing both sides pins that the last second itself counts as
    // valid.
    FClock->AdvanceSeconds(3600);
    EXPECT_TRUE(token.IsValid());
    FClock->AdvanceSeconds(1);
    EXPECT_FALSE(token.IsValid());
  }
  // The stand-in's own tokens follow its lifetime the same way.
  FServer.ClearFaults();
  FServer.Tokens().SetLifetime(std::chrono::seconds(120));
  TClientAccesToken token;
  token.SetUser(User("anna", "anna1"));
  std::string message;
  TProcessNrvLogon(*FConnector, token).LogonServer(token, message);
  // The clock still stands at 09:00:01 from the last case, and only the distance from there
  // matters: valid at 09:02:01, expired at 09:02:02.
  FClock->AdvanceSeconds(120);
  EXPECT_TRUE(token.IsValid());
  FClock->AdvanceSeconds(1);
  EXPECT_FALSE(token.IsValid());
}

// Every logon that gives no new token leaves no text and no times, whatever the token held
// before (the facade starts a logon from the user's stored token), and keeps the user.
TEST_F(LogonTest, FailedLogonEmptiesTheTokenAndKeepsItsUser) {
  struct Case {
    const char* what;
    TUserRec user;
    std::optional<TSimFault> fault;
    std::string message;
  };
  const Case kCases[] = {
      {"wrong password", User("anna", "anna2"), std::nullopt, kWrongUser},
      {"unknown user", User("nobody", "anna1"), std::nullopt, kWrongUser},
      {"wrong client key", User("anna", "anna1", "KEY-2"), std::nullopt, "Skeivur kundalykil"},
      {"server gone", User("anna", "anna1"), TSimFault::Drop(), kNoConnection},
      {"HTML error page",
       User("anna", "anna1"),
       TSimFault::WithStatus(404, "<html><body>Not Found</body></html>"),
       kNoConnection},
      {"result without rows",
       User("anna", "anna1"),
       TSimFault::Canned(R"({"Result":{"Logon":{"Items":[]}}})"),
       kNoConnection},
      {"result of another name",
       User("anna", "anna1"),
       TSimFault::Canned(R"({"Result":{"Other":{"Items":[{"Token":"X"}]}}})"),
       kNoConnection},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // A fault stays on its endpoint until cleared. Both logons of a case need that, but a case
    // without a fault placed after one with a fault would otherwise inherit it.
    FServer.ClearFaults();
    if (c.fault) FServer.SetFault("Logon", *c.fault);

    TClientAccesToken token = ValidOldToken(c.user);
    std::string message;
    TProcessNrvLogon(*FConnector, token).LogonServer(token, message);
    // This form passes on the server's own refusal text. When no usable reply came, the text is
    // the no-connection one, also for a reply that parses but has no logon row.
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(token.GetValue(), "");
    EXPECT_EQ(token.GetIssued(), TDateTime());
    EXPECT_EQ(token.GetExpire(), TDateTime());
    EXPECT_EQ(token.GetUser(), c.user);
    EXPECT_FALSE(token.IsValid());

    // A fresh token for the second form, since the first one is empty by now and would prove
    // nothing about clearing.
    TClientAccesToken second = ValidOldToken(c.user);
    const TResponse result = TProcessNrvLogon(*FConnector, second).LogonServer(second);
    // This form does not tell the causes apart: a wrong password gives the same 900 and
    // no-connection text as a dropped connection.
    EXPECT_EQ(EntriesOf(result), (std::vector<TEntry>{{900, "Login feilur", kNoConnection}}));
    EXPECT_FALSE(result.TokenValid());
    EXPECT_EQ(second.GetValue(), "");
    EXPECT_FALSE(second.IsValid());
  }
}

TEST_F(LogonTest, ClosedPortGivesTheNoConnectionMessage) {
  // Starting and stopping a second server yields an address where nothing listens any more, which
  // a fixed port number could not promise. The test has its own connector for it, so FServer is
  // never asked.
  TSimServer gone;
  gone.Start();
  const std::string url = gone.BaseURL();
  gone.Stop();
  TApiNorvaneRestConnector connector;
  connector.SetNorvaneServer(url);

  TClientAccesToken token = ValidOldToken(User("anna", "anna1"));
  std::string message;
  TProcessNrvLogon(connector, token).LogonServer(token, message);
  EXPECT_EQ(message, kNoConnection);
  EXPECT_FALSE(token.IsValid());
  EXPECT_EQ(token.GetUser().UserID, "anna");
}

TEST(LogonCodec, DecodeLoginReplyReadsEachKeyOnlyWhenPresent) {
  // A plain TEST has no fixture to install the mock clock, so it is put in place for this scope.
  TScopedClock clock(std::make_shared<TMockClock>());
  struct Case {
    const char* what;
    std::string reply;
    std::string text;
    // Unix seconds. -1 marks a time that must come out as an empty TDateTime.
    std::int64_t issued, expire;
  };
  // The rows are applied in turn to one token, and a key overwrites only where it is present. In
  // the first case row one gives A, 100 and 200, row two gives B and 300, and the result is B,
  // 100, 300. A key that no row has leaves the old value, here OLD or 5000. When there is no logon
  // result at all, the token is emptied instead.
  const Case kCases[] = {
      {"last row wins per key",
       R"({"Result":{"Logon":{"Items":[{"Token":"A","Issued":100,"Expire":200},{"Token":"B","Expire":300}]}}})",
       "B",
       100,
       300},
      {"no Expire keeps the old expiry",
       R"({"Result":{"Logon":{"Items":[{"Token":"A","Issued":100}]}}})",
       "A",
       100,
       5000},
      {"no Token keeps the old text",
       R"({"Result":{"Logon":{"Items":[{"Issued":100,"Expire":200}]}}})",
       "OLD",
       100,
       200},
      {"a Post is no result", R"({"Post":{"Logon":{"Items":[{"Token":"A"}]}}})", "", -1, -1},
  };
  // The braces matter: with TClientAccesToken() in their place this line would declare a function
  // named codec.
  const TApiNrvLogonServer codec(TClientAccesToken{});
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    TClientAccesToken token;
    token.SetValue("OLD");
    token.SetIssued(UnixToDateTime(4000));
    token.SetExpire(UnixToDateTime(5000));
    std::string message = "kept";
    codec.DecodeLoginReply(c.reply, token, message);
    EXPECT_EQ(token.GetValue(), c.text);
    EXPECT_EQ(token.GetIssued(), c.issued < 0 ? TDateTime() : UnixToDateTime(c.issued));
    EXPECT_EQ(token.GetExpire(), c.expire < 0 ? TDateTime() : UnixToDateTime(c.expire));
    // The message is written only when the token ends up without text; otherwise the caller's
    // "kept" survives.
    EXPECT_EQ(message, c.text.empty() ? kNoConnection : "kept");
  }
}

TEST(LogonCodec, UnreadableRepliesRaiseWithTheTokenEmptied) {
  TScopedClock clock(std::make_shared<TMockClock>());
  // The second and third replies hold a readable Token ahead of the bad value. A decoder that
  // filled the token as it read and then threw would leave NEW or NEWER behind, which the check
  // for an empty value catches. An Expire of 1.5 is an error and is not rounded.
  const char* kReplies[] = {
      R"({"Response":{"ResponseCode":401}})",  // a refusal without "Description"
      R"({"Result":{"Logon":{"Items":[{"Token":"NEW","Issued":"soon"}]}}})",
      R"({"Result":{"Logon":{"Items":[{"Token":"NEW"},{"Token":"NEWER","Expire":1.5}]}}})",
      R"({"Result":{"Logon":{"Items":{"Token":"NEW"}}}})",
      R"({"Result":{"Logon":{"Items":["NEW"]}}})",
  };
  const TApiNrvLogonServer codec(TClientAccesToken{});
  for (const char* reply : kReplies) {
    SCOPED_TRACE(reply);
    TClientAccesToken token;
    token.SetValue("OLD");
    token.SetIssued(Now());
    token.SetExpire(IncSecond(Now(), 60));
    std::string message = "kept";
    // The two output arguments behave differently on a throw: the token is emptied, while the
    // message stays as the caller had it.
    EXPECT_THROW(codec.DecodeLoginReply(reply, token, message), EJsonError);
    EXPECT_EQ(token.GetValue(), "");
    EXPECT_FALSE(token.IsValid());
    EXPECT_EQ(message, "kept");
  }
  // The second form reads no "Description": a refusal without one is just a refusal.
  TClientAccesToken token;
  const TResponse result = codec.DecodeLoginReply(kReplies[0], token);
  EXPECT_EQ(EntriesOf(result), (std::vector<TEntry>{{900, "Login feilur", kNoConnection}}));
}

TEST_F(LogonTest, LogLinesCarryTheMaskedReplyOnly) {
  TClientAccesToken token;
  token.SetUser(User("sp", kPasswordWithSpecials));
  TProcessNrvLogon process(*FConnector, token);
  std::string message;
  process.LogonServer(token, message);
  ASSERT_TRUE(token.IsValid());

  const auto debug = FLog->Texts({.Sender = "TProcessNrvLogon", .Type = TLogMsgType::MsgDebugInfo});
  ASSERT_EQ(debug.size(), 1u);
  // Parsing the line shows that it is still JSON after masking. Only the token's value is
  // replaced; Issued can still be read from the log.
  TJSONValue logged = TJSONValue::parse(debug[0]);
  EXPECT_EQ(logged["Result"]["Logon"]["Items"][0]["Token"], std::string(kLogMask));
  EXPECT_EQ(logged["Result"]["Logon"]["Items"][0]["Issued"], DateTimeToUnix(token.GetIssued()));
  // Neither the token nor the password reaches any line, the connector's included.
  const std::string all = FLog->AllText();
  EXPECT_EQ(all.find(token.GetValue()), std::string::npos);
  // Only the tail of the password is searched for. Inside JSON its quote and backslash appear
  // escaped, so a search for the whole raw password would miss a leaked one.
  EXPECT_EQ(all.find("s\xC3\xB8"), std::string::npos);
  EXPECT_TRUE(FLog->Errors().empty());

  // An unreadable reply: one error line with the address and the masked reply, its "%" as is.
  FLog->Clear();
  const std::string reply =
      R"({"Result":{"Logon":{"Items":[{"Token":"SECRET","Issued":"100%"}]}}})";
  FServer.SetFault("Logon", TSimFault::Canned(reply));
  process.LogonServer(token, message);
  // The tag is made from the address of the process object, so the call must be made on a named
  // object that is still alive here. Comparing the whole list also shows that no second error line
  // was written.
  EXPECT_EQ(FLog->Errors(),
            std::vector<std::string>{AddressTag(&process) +
                                     " LogonServer failed: " + MaskSecretsForLog(reply)});
  EXPECT_EQ(FLog->AllText().find("SECRET"), std::string::npos);
  EXPECT_NE(FLog->AllText().find("100%"), std::string::npos);
}

// ---- Employees -----------------------------------------------------------------------------

TEST(EmployeeCodec, RequestSendsTheActiveConditionsInOrder) {
  struct Case {
    const char* what;
    TEmployeeParams params;
    const char* params_json;
  };
  // Lets a table row fill its conditions in place. It takes any callable, since each lambda has a
  // type of its own.
  auto make = [](auto AFill) {
    TEmployeeParams p;
    AFill(p);
    return p;
  };
  const Case kCases[] = {
      {"none", TEmployeeParams{}, "[]"},
      {"user id",
       make([](TEmployeeParams& p) { p.EmplID.SetValue(std::string("anna"), "="); }),
       R"([{"EmplID":"anna","SQLOperator":"="}])"},
      {"id",
       make([](TEmployeeParams& p) { p.ID.SetValue(7, ">="); }),
       R"([{"ID":7,"SQLOperator":">="}])"},
      {"both, user id first",
       make([](TEmployeeParams& p) {
         // Set in the reverse of the expected order: the encoder decides the order of the
         // conditions, not the sequence of the calls.
         p.ID.SetValue(7, "=");
         p.EmplID.SetValue(std::string("anna"), "=");
       }),
       R"([{"EmplID":"anna","SQLOperator":"="},{"ID":7,"SQLOperator":"="}])"},
      {"active without values",
       make([](TEmployeeParams& p) {
         // SetIsNull makes a condition active without giving it a value. It is still sent, as an
         // empty text or 0, unlike a condition that was never set.
         p.EmplID.SetIsNull("=");
         p.ID.SetIsNull("=");
       }),
       R"([{"EmplID":"","SQLOperator":"="},{"ID":0,"SQLOperator":"="}])"},
  };
  TClientAccesToken token;
  token.SetValue("TK");
  const TApiNrvEmployees codec(token);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(
        codec.EncodeEmployeeRequest("Employees", c.params),
        std::string(R"({"Token":"TK","Request":{"Employees":{"Params":)") + c.params_json + "}}}");
  }
}

// Each row is read into a fresh record: a row's absent key is an empty field, never the value
// of the row before it.
TEST(EmployeeCodec, RowsAreReadIntoFreshRecordsAndOnlyPositiveIDsKept) {
  const TApiNrvEmployees codec{TClientAccesToken{}};
  TEmployeeList list;
  // Two of the four rows are kept; an ID of 0 and a missing ID are skipped without an error. The
  // last row has just two keys and comes after a full one, so a record reused between rows would
  // show the name or data area of employee 5 in it.
  ASSERT_TRUE(codec.ConvertJSONToEmployee(R"({"Result":{"Employees":{"Items":[
      {"ID":5,"EmplID":"a","Name":"A","Surname":"S","Language":"fo","WorkingAgreement":2,
       "DataAreaID":1,"Address":"Gøta","Password":"pw"},
      {"ID":0,"EmplID":"zero"},
      {"EmplID":"noid","Name":"N"},
      {"ID":9,"EmplID":"b"}]}}})",
                                          list));
  ASSERT_EQ(list.Count(), 2);
  const TEmployeeRec& first = list.Items()[0];
  EXPECT_EQ(first.ID.Value(), 5);
  EXPECT_EQ(first.UserID.Value(), "a");
  EXPECT_EQ(first.Name.Value(), "A");
  EXPECT_EQ(first.Surname.Value(), "S");
  EXPECT_EQ(first.Language.Value(), "fo");
  EXPECT_EQ(first.WorkingAgreement.Value(), 2);
  EXPECT_EQ(first.DataAreaID.Value(), 1);
  EXPECT_FALSE(first.Address.HasValue());   // not read
  EXPECT_FALSE(first.Password.HasValue());  // not read
  const TEmployeeRec& second = list.Items()[1];
  EXPECT_EQ(second.ID.Value(), 9);
  EXPECT_EQ(second.UserID.Value(), "b");
  for (bool present : {second.Name.HasValue(),
                       second.Surname.HasValue(),
                       second.Language.HasValue(),
                       second.WorkingAgreement.HasValue(),
                       second.DataAreaID.HasValue()}) {
    EXPECT_FALSE(present);
  }

  struct Case {
    const char* reply;
    // False means that the text could not be read. A reply that reads but has no employee rows, a
    // refusal included, gives true and an empty list.
    bool result;
  };
  const Case kNoRows[] = {
      {"not json", false},
      {R"({"Result":{"Employees":{"Items":[]}}})", true},
      {R"({"Response":{"ResponseCode":900,"ResponseMessage":"TokenError"}})", true},
      {R"({"Result":{"Other":{"Items":[{"ID":1}]}}})", true},
  };
  for (const Case& c : kNoRows) {
    SCOPED_TRACE(c.reply);
    TEmployeeList none;
    EXPECT_EQ(codec.ConvertJSONToEmployee(c.reply, none), c.result);
    EXPECT_TRUE(none.Empty());
  }
  TEmployeeList bad;
  // DataAreaID is a 16-bit field with 32767 as its largest value. 40000 must throw, since a plain
  // narrowing would turn it into -25536.
  EXPECT_THROW(codec.ConvertJSONToEmployee(
                   R"({"Result":{"Employees":{"Items":[{"ID":1,"DataAreaID":40000}]}}})",
                   bad),
               EJsonError);
}

// The rows of one reply keep to a budget of its size; past it the reply reads as unreadable,
// and the caller's list keeps what it held. What follows an item that is not an object is never
// read: the error names that item however many follow it.
TEST(EmployeeCodec, TheRowsOfAReplyKeepToItsBudget) {
  const TApiNrvEmployees codec{TClientAccesToken{}};
  const auto reply = [](std::size_t ACount, const char* AItem, const char* ATail) {
    std::string text = R"({"Result":{"Employees":{"Items":[)";
    for (std::size_t i = 0; i < ACount; ++i) text.append(i == 0 ? "" : ",").append(AItem);
    return text + ATail + "]}}}";
  };
  const std::size_t budget = test_support::RowsWithinAllowance(sizeof(TEmployeeRec));
  TEmployeeList within;
  ASSERT_TRUE(codec.ConvertJSONToEmployee(reply(budget, R"({"ID":1})", ""), within));
  EXPECT_EQ(within.Items().size(), budget);

  TEmployeeList over;
  over.AddEmployee(within.Items().front());
  EXPECT_FALSE(codec.ConvertJSONToEmployee(
      reply(test_support::RowsPastAllowance(sizeof(TEmployeeRec)), R"({"ID":1})", ""),
      over));
  EXPECT_EQ(over.Items().size(), 1u);

  for (const std::size_t zeros : {std::size_t{1}, std::size_t{200'000}}) {
    TEmployeeList list;
    try {
      codec.ConvertJSONToEmployee(reply(zeros, "0", R"(,{"ID":2})"), list);
      ADD_FAILURE() << "an item that is not an object reads";
    } catch (const EJsonError& e) {
      EXPECT_STREQ(e.what(), R"(an item of "Employees" is not an object (found number))");
    }
    EXPECT_TRUE(list.Empty());
  }
}

TEST_F(LogonTest, GetEmployeeAnswersTheLastMatchOrNothing) {
  struct Case {
    const char* what;
    std::optional<std::string> emplID;
    std::optional<std::int32_t> id;
    std::optional<std::int32_t> expected;
  };
  const Case kCases[] = {
      {"by user id", std::string("anna"), std::nullopt, 2},
      {"by id", std::nullopt, 5, 5},
      {"both must match", std::string("anna"), 5, std::nullopt},
      {"unknown user", std::string("nobody"), std::nullopt, std::nullopt},
      {"no condition: every employee, the last one wins", std::nullopt, std::nullopt, 7},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    TEmployeeParams params;
    // A condition the case leaves out must stay inactive. Setting it from an empty optional could
    // make it active and ask for an empty id.
    if (c.emplID) params.EmplID.SetValue(c.emplID, "=");
    if (c.id) params.ID.SetValue(c.id, "=");
    TProcessNrvLogon process(*FConnector, ServerToken());
    const std::optional<TEmployeeRec> employee = process.GetEmployee(params);
    // Must stop the test on a mismatch, because the check below reads the expected ID and that is
    // empty in the cases that find nobody.
    ASSERT_EQ(employee.has_value(), c.expected.has_value());
    if (employee) {
      EXPECT_EQ(employee->ID.Value(), c.expected.value());
    }
  }
  TEmployeeParams anna;
  anna.EmplID.SetValue(std::string("anna"), "=");
  const std::optional<TEmployeeRec> employee =
      TProcessNrvLogon(*FConnector, ServerToken()).GetEmployee(anna);
  ASSERT_TRUE(employee);
  EXPECT_EQ(employee->Name.Value(), "Anna");
  EXPECT_EQ(employee->Surname.Value(), "Joensen");
  EXPECT_EQ(employee->DataAreaID.Value(), 1);
  EXPECT_TRUE(FLog->Errors().empty());

  // A refused token or a server that is gone: nothing came back, and it is no decoding error.
  TClientAccesToken stale = ServerToken();
  FServer.Tokens().ExpireNow(stale.GetValue());
  EXPECT_FALSE(TProcessNrvLogon(*FConnector, stale).GetEmployee(anna));
  FServer.SetFault("Employees", TSimFault::Drop());
  EXPECT_FALSE(TProcessNrvLogon(*FConnector, ServerToken()).GetEmployee(anna));
  // Only lines sent by the process object are counted, as the connector may report the lost
  // connection under its own name.
  EXPECT_TRUE(FLog->Texts({.Sender = "TProcessNrvLogon", .Type = TLogMsgType::MsgError}).empty());
}

TEST_F(LogonTest, GetEmployeeOfTwoRowsGivesTheSecondAndLogsAnUnreadableReply) {
  FServer.SetFault(
      "Employees",
      TSimFault::Canned(
          R"({"Result":{"Employees":{"Items":[{"ID":5,"Name":"Five"},{"ID":9,"Name":"Nine"}]}}})"));
  TProcessNrvLogon process(*FConnector, ServerToken());
  const std::optional<TEmployeeRec> employee = process.GetEmployee(TEmployeeParams{});
  ASSERT_TRUE(employee);
  EXPECT_EQ(employee->ID.Value(), 9);
  EXPECT_EQ(employee->Name.Value(), "Nine");

  // One unreadable row voids the whole reply: employee 5 in front of it reads well but is not
  // answered. The result is the same empty one as for no match, and the error line is what tells
  // them apart.
  FServer.SetFault(
      "Employees",
      TSimFault::Canned(R"({"Result":{"Employees":{"Items":[{"ID":5},{"ID":"nine%"}]}}})"));
  EXPECT_FALSE(process.GetEmployee(TEmployeeParams{}));
  EXPECT_EQ(FLog->Errors(), std::vector<std::string>{AddressTag(&process) + " GetEmployee!"});
}

// ---- User rights ---------------------------------------------------------------------------

TEST(UserRightsCodec, RequestAndDictionary) {
  TClientAccesToken token;
  token.SetValue("TK");
  const TApiNrvEmployees codec(token);
  TUserRightsParams params;
  // An empty string that has been set is an active condition and is sent as "", while EmplId, not
  // set yet, is left out. ClassName travels under the key ObjectType.
  params.ClassName.SetValue(std::string(""), "=");
  EXPECT_EQ(
      codec.EncodeUserRightRequest("UserRights", params),
      R"({"Token":"TK","Request":{"UserRights":{"Params":[{"ObjectType":"","SQLOperator":"="}]}}})");
  // Set after ClassName but expected before it, so the order is again the encoder's. The operator
  // is sent as given.
  params.EmplId.SetValue(std::string("anna"), "like");
  EXPECT_EQ(
      codec.EncodeUserRightRequest("UserRights", params),
      R"({"Token":"TK","Request":{"UserRights":{"Params":[{"EmplID":"anna","SQLOperator":"like"},{"ObjectType":"","SQLOperator":"="}]}}})");

  struct Case {
    const char* reply;
    TUserRights rights;
  };
  // The last row of a name wins, so A with 3 and then 1 ends as 1. A missing ObjectName reads as
  // an empty name and a missing Rights as 0. A refusal or a text that is not JSON gives an empty
  // dictionary, which looks the same as a user without rights.
  const Case kCases[] = {
      {R"({"Result":{"UserRights":{"Items":[{"ObjectName":"A","Rights":3},{"ObjectName":"A","Rights":1}]}}})",
       {{"A", 1}}},
      {R"({"Result":{"UserRights":{"Items":[{"Rights":7},{"ObjectName":"B"},{"ObjectName":"C","Rights":255}]}}})",
       {{"", 7}, {"B", 0}, {"C", 255}}},
      {R"({"Result":{"UserRights":{"Items":[]}}})", {}},
      {R"({"Response":{"ResponseCode":900,"ResponseMessage":"TokenError"}})", {}},
      {"not json", {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.reply);
    EXPECT_EQ(codec.ConvertJSONToUserRights(c.reply, "UserRights"), c.rights);
  }
  // 256 and -1 lie just outside the range 0 to 255. They must throw, because a narrowing to one
  // byte would turn them into 0 and 255, which are real values of a right.
  for (const char* bad :
       {R"({"Result":{"UserRights":{"Items":[{"ObjectName":"A","Rights":256}]}}})",
        R"({"Result":{"UserRights":{"Items":[{"ObjectName":"A","Rights":-1}]}}})",
        R"({"Result":{"UserRights":{"Items":[{"ObjectName":"A","Rights":"all"}]}}})"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(codec.ConvertJSONToUserRights(bad, "UserRights"), EJsonError);
  }
}

TEST_F(LogonTest, GetUserRightsAnswersTheRightsOfTheConditions) {
  TUserRightsParams params;
  params.EmplId.SetValue(std::string("anna"), "=");
  params.ClassName.SetValue(std::string("TFormTidora"), "=");
  const TClientAccesToken token = ServerToken();
  TProcessNrvLogon process(*FConnector, token);
  // The EmplID condition matters here: sp also has a TabCommit, with 0 and later in the data,
  // which could replace anna's 3 if the condition were lost.
  EXPECT_EQ(process.GetUserRights(params), (TUserRights{{"TabCommit", 3}, {"TabWorkLog", 1}}));
  EXPECT_EQ(
      FServer.Requests("UserRights").at(0).Body,
      R"({"Token":")" + token.GetValue() +
          R"(","Request":{"UserRights":{"Params":[{"EmplID":"anna","SQLOperator":"="},{"ObjectType":"TFormTidora","SQLOperator":"="}]}}})");

  // "%" matches any rest, as in SQL. "TF%" covers both TFormTidora and TFrameMenu, so BtnSettings
  // joins the two rights found before.
  params.ClassName.SetValue(std::string("TF%"), "like");
  EXPECT_EQ(process.GetUserRights(params),
            (TUserRights{{"BtnSettings", 2}, {"TabCommit", 3}, {"TabWorkLog", 1}}));
  EXPECT_TRUE(FLog->Errors().empty());

  FServer.SetFault(
      "UserRights",
      TSimFault::Canned(
          R"({"Result":{"UserRights":{"Items":[{"ObjectName":"A","Rights":1},{"ObjectName":"B","Rights":999}]}}})"));
  // Right A stands in a good row before the bad one and is still not given: an unreadable reply
  // yields no rights at all, not the part read so far.
  EXPECT_TRUE(process.GetUserRights(params).empty());
  EXPECT_EQ(FLog->Errors(),
            std::vector<std::string>{AddressTag(&process) + " GetUserRights failed"});
}

// ---- Data area -----------------------------------------------------------------------------

TEST_F(LogonTest, SetDataAreaPostsTheConditionOrAnEmptyBody) {
  const TClientAccesToken token = ServerToken();
  TProcessNrvLogon process(*FConnector, token);
  struct Case {
    std::int32_t id;
    std::string body;
    std::int32_t code;  // what the stand-in answers
  };
  const Case kCases[] = {
      {7,
       R"({"Token":")" + token.GetValue() +
           R"(","Request":{"SetDataArea":{"Params":[{"CompanyID":7,"SQLOperator":"="}]}}})",
       200},
      {0, "", 900},  // an empty body carries no token
      {-3, "", 900},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id);
    FServer.ClearRequests();
    FLog->Clear();
    TResponseRec result = process.SetDataArea(c.id);
    EXPECT_FALSE(result.GetResponseMessage().has_value());  // the reply is not decoded
    EXPECT_FALSE(result.GetDescription().has_value());
    const auto requests = FServer.Requests("SetDataArea");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Method, "POST");
    EXPECT_EQ(requests[0].Body, c.body);
    // The caller gets no outcome from the result, so the server's code is read from the debug
    // line, the one place where it shows. The log is cleared for each case to keep that line the
    // only one.
    const auto debug =
        FLog->Texts({.Sender = "TProcessNrvLogon", .Type = TLogMsgType::MsgDebugInfo});
    ASSERT_EQ(debug.size(), 1u);
    EXPECT_EQ(TJSONValue::parse(debug[0])["Response"]["ResponseCode"], c.code);
  }
  EXPECT_EQ(TApiNrvLogonServer(token).EncodeSetDataArea("SetDataArea", 0), "");
}

// ---- Server half ---------------------------------------------------------------------------

TEST(LogonServerHalf, ReadsRequestsAndWritesReplies) {
  // Needs no token: these calls read requests and write replies, and the replies expected below
  // have no Token member.
  const TApiNrvEmployees codec;
  struct LoginCase {
    const char* request;
    TUserRec user;
  };
  TUserRec full;
  full.ClientKey = "K";
  full.UserID = "U";
  full.Password = "P";
  TUserRec onlyUser;
  onlyUser.UserID = "U";
  // A "Post" envelope is read like a "Request", unlike in DecodeLoginReply, where it counts as no
  // result. Absent keys stay empty, and another name or a text that is not JSON gives an empty
  // record without an error.
  const LoginCase kLogins[] = {
      {R"({"Request":{"Logon":{"Params":{"ClientKey":"K","UserID":"U","UserPassword":"P"}}}})",
       full},
      {R"({"Post":{"Logon":{"Params":{"ClientKey":"K","UserID":"U","UserPassword":"P"}}}})", full},
      {R"({"Request":{"Logon":{"Params":{"UserID":"U"}}}})", onlyUser},
      {R"({"Request":{"Other":{"Params":{"UserID":"U"}}}})", TUserRec{}},
      {"not json", TUserRec{}},
  };
  for (const LoginCase& c : kLogins) {
    SCOPED_TRACE(c.request);
    EXPECT_EQ(codec.GetUSerLoginInfoFromJSON(c.request), c.user);
  }

  TEmployeeRec employee;
  // The fields are set in a different order from the one expected in the reply, so the writer's
  // own order is what is tested. Fields never set, such as Surname, must be left out and not
  // written as null.
  employee.DataAreaID = std::int16_t{1};
  employee.Language = "fo";
  employee.ID = 3;
  employee.Name = "J\xC3\xB3gvan";
  employee.City = "Tórshavn";  // never written
  // Split into three literals because a raw string does not interpret \x escapes; the two bytes of
  // the letter need an ordinary literal between the raw ones.
  EXPECT_EQ(codec.ConvertEmployeeToJSON(employee),
            R"({"Result":{"Employees":{"Items":[{"ID":3,"Name":"J)"
            "\xC3\xB3"
            R"(gvan","Language":"fo","DataAreaID":1}]}}})");
  // What the server half writes, the terminal's half reads back.
  TEmployeeList back;
  ASSERT_TRUE(codec.ConvertJSONToEmployee(codec.ConvertEmployeeToJSON(employee), back));
  ASSERT_EQ(back.Count(), 1);
  EXPECT_EQ(back.Items()[0].Name.Value(), "J\xC3\xB3gvan");
  EXPECT_FALSE(back.Items()[0].Surname.HasValue());

  const TEmployeeParams employeeParams = codec.GetWorkEmployeeParamsFromJSON(
      R"({"Token":"T","Request":{"Employees":{"Params":[{"EmplID":"anna","SQLOperator":"="},{"ID":7,"SQLOperator":">"}]}}})");
  EXPECT_EQ(employeeParams.EmplID.Value(), std::optional<std::string>("anna"));
  EXPECT_EQ(employeeParams.EmplID.Operator(), "=");
  EXPECT_EQ(employeeParams.ID.Value(), std::optional<std::int32_t>(7));
  EXPECT_EQ(employeeParams.ID.Operator(), ">");
  // A condition without SQLOperator is an error; it is not taken to mean "=".
  EXPECT_THROW(
      codec.GetWorkEmployeeParamsFromJSON(R"({"Request":{"Employees":{"Params":[{"ID":7}]}}})"),
      EJsonError);

  const TUserRightsParams rightsParams = codec.GetUserRightParamsFromJSON(
      R"({"Request":{"UserRights":{"Params":[{"ObjectType":"TFormTidora","SQLOperator":"="}]}}})");
  EXPECT_FALSE(rightsParams.EmplId.Active());
  EXPECT_EQ(rightsParams.ClassName.Value(), std::optional<std::string>("TFormTidora"));

  // A right of 0 is written out like any other, so B is not dropped from the reply.
  EXPECT_EQ(
      codec.ConvertUserRightsToJSON(TUserRights{{"A", 3}, {"B", 0}}),
      R"({"Result":{"UserRights":{"Items":[{"ObjectName":"A","Rights":3},{"ObjectName":"B","Rights":0}]}}})");

  struct AreaCase {
    const char* request;
    std::int32_t id;
  };
  // The last condition wins, so 7 followed by 9 gives 9. -1 reports that no CompanyID was found
  // and cannot be mistaken for a sent one, as the terminal's half sends no condition for a
  // negative number.
  const AreaCase kAreas[] = {
      {R"({"Request":{"SetDataArea":{"Params":[{"CompanyID":7,"SQLOperator":"="}]}}})", 7},
      {R"({"Request":{"SetDataArea":{"Params":[{"CompanyID":7,"SQLOperator":"="},{"CompanyID":9,"SQLOperator":"="}]}}})",
       9},
      {R"({"Request":{"SetDataArea":{"Params":[]}}})", -1},
      {R"({"Request":{"SetDataArea":{"Params":[{"Other":1}]}}})", -1},
      {"", -1},
  };
  for (const AreaCase& c : kAreas) {
    SCOPED_TRACE(c.request);
    EXPECT_EQ(codec.DecodeSetDataArea(c.request), c.id);
  }
}

// ---- The demo data -------------------------------------------------------------------------

TEST_F(LogonTest, EveryDemoUserLogsOnAndFindsHisEmployee) {
  std::string error;
  // Replaces the data set in SetUp. The test stops here if the file does not load, and prints the
  // loader's reason.
  ASSERT_TRUE(FServer.LoadData(SimDemoDataDir() + "/users.json", error)) << error;
  struct Case {
    const char* user;
    const char* password;
    std::int32_t id;
    const char* name;
  };
  const Case kCases[] = {
      {"demo", "demo", 1, "Demo"},
      {"anna", "anna1", 2, "Anna"},
      {"jogvan", "jogvan1", 3, "J\xC3\xB3gvan"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.user);
    TClientAccesToken token;
    // The demo data has a client key of its own; the default of User() fits only Fixture().
    token.SetUser(User(c.user, c.password, "TIDORA-DEMO"));
    std::string message;
    TProcessNrvLogon process(*FConnector, token);
    process.LogonServer(token, message);
    ASSERT_TRUE(token.IsValid()) << message;

    TEmployeeParams params;
    params.EmplID.SetValue(std::string(c.user), "=");
    // GetEmployee is given no token. It works because the process kept the one from the logon just
    // made on the same object, so a new process built from the old token would be refused.
    const std::optional<TEmployeeRec> employee = process.GetEmployee(params);
    ASSERT_TRUE(employee);
    EXPECT_EQ(employee->ID.Value(), c.id);
    EXPECT_EQ(employee->Name.Value(), c.name);
    // User() puts 2 in the user record, so a 1 here must come from the employee row.
    EXPECT_EQ(employee->DataAreaID.Value(), 1);
  }
}

}  // namespace
}  // namespace tidora
