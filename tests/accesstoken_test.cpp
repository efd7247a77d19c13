/*
 * Checks two independent things: how long a received access token counts as valid on the client,
 * and how a record's fields are mapped to database column names. The token tests run on a mock
 * clock: Receive fills a token at a chosen local time, then the test moves the clock and asks
 * IsValid again. The field tests describe a small record in a compile-time table and look entries
 * up by member address or by name.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "common/AccessToken.h"
#include "common/Clock.h"
#include "common/DateTime.h"
#include "common/FieldAttributes.h"
#include "common/SharedTypes.h"

namespace tidora {
namespace {

// ---- Token validity on a fixed clock ---------------------------------------------------------

class AccessTokenTest : public ::testing::Test {
 protected:
  // Must stay declared before FScoped, since members are initialised in order and FScoped is built
  // from this pointer. Tests move time through it, and the token and Now() see the change.
  std::shared_ptr<TMockClock> FClock = std::make_shared<TMockClock>();
  TScopedClock FScoped{FClock};

  // A token issued and expiring at the given server times, received at ALocal.
  TClientAccesToken Receive(std::string AText,
                            TDateTime AIssued,
                            TDateTime AExpire,
                            TDateTime ALocal) {
    // The clock is set before the token is filled, because the token takes its local receive time
    // from the clock and not from an argument.
    FClock->Set(ALocal);
    TClientAccesToken token;
    token.SetValue(std::move(AText));
    token.SetIssued(AIssued);
    token.SetExpire(AExpire);
    return token;
  }
};

TEST_F(AccessTokenTest, LifetimeCountsFromTheLocalReceiveTime) {
  // Server: issued 10:00, expires 11:00. Client clock shows 09:58 on receipt.
  const TClientAccesToken token = Receive("abc",
                                          EncodeDateTime(2026, 3, 2, 10, 0, 0),
                                          EncodeDateTime(2026, 3, 2, 11, 0, 0),
                                          EncodeDateTime(2026, 3, 2, 9, 58, 0));
  EXPECT_EQ(token.GetLocalTime(), EncodeDateTime(2026, 3, 2, 9, 58, 0));
  // The server's lifetime is added to the local receive time: 11:00 minus 10:00 is one hour, and
  // 09:58 plus one hour is 10:58. The server's own 11:00 plays no part, which is why the last case
  // below is already invalid.
  EXPECT_EQ(token.GetLocalExpire(), EncodeDateTime(2026, 3, 2, 10, 58, 0));

  struct Case {
    int hour, minute, second, ms;
    bool valid;
  };
  const Case kCases[] = {
      {9, 58, 0, 0, true},
      {10, 30, 0, 0, true},
      {10, 57, 59, 999, true},
      {10, 58, 0, 0, true},  // equal still counts as valid
      {10, 58, 0, 1, false},
      {10, 58, 1, 0, false},
      {11, 0, 0, 0, false},
  };
  // The same token is asked again and again while only the clock moves, so the answer has to be
  // worked out at each call.
  for (const Case& c : kCases) {
    FClock->Set(EncodeDateTime(2026, 3, 2, c.hour, c.minute, c.second, c.ms));
    EXPECT_EQ(token.IsValid(), c.valid)
        << c.hour << ":" << c.minute << ":" << c.second << "." << c.ms;
  }
}

TEST_F(AccessTokenTest, EqualityHoldsAcrossManyReceiveTimes) {
  // The inclusive end must not depend on how the day fractions happen to round.
  for (int minute = 0; minute < 24 * 60; minute += 7) {
    // Steps of seven minutes with 13 odd seconds give 206 receive times spread over one day, each
    // with a different day fraction.
    const TDateTime local = IncSecond(EncodeDateTime(2026, 6, 1), minute * 60 + 13);
    // The two Unix times are 3600 seconds apart, so the token must end exactly 3600 seconds after
    // local, and one millisecond later it must be invalid.
    const TClientAccesToken token =
        Receive("t", UnixToDateTime(1'780'000'000), UnixToDateTime(1'780'003'600), local);
    FClock->Set(IncSecond(local, 3600));
    EXPECT_TRUE(token.IsValid()) << minute;
    FClock->AdvanceMilliseconds(1);
    EXPECT_FALSE(token.IsValid()) << minute;
  }
}

TEST_F(AccessTokenTest, ZeroTimesGiveALifetimeOfZero) {
  const TDateTime t = EncodeDateTime(2026, 12, 21, 8, 15, 0);
  // Zero minus zero is a lifetime of zero, and as the end is inclusive the token is valid at the
  // very instant of receipt and no longer.
  const TClientAccesToken token = Receive("abc", TDateTime(), TDateTime(), t);
  EXPECT_TRUE(token.IsValid());
  FClock->AdvanceMilliseconds(1);
  EXPECT_FALSE(token.IsValid());
}

TEST_F(AccessTokenTest, IssueTimeWithoutExpiryIsNeverValid) {
  const TDateTime now = EncodeDateTime(2026, 12, 21, 8, 15, 0);
  // With the expiry left at zero, expiry minus issue is negative, so the local end lies before the
  // receipt and even that instant is too late.
  const TClientAccesToken token = Receive("abc", now, TDateTime(), now);
  EXPECT_FALSE(token.IsValid());
}

TEST_F(AccessTokenTest, ShiftedServerClockDoesNotChangeTheLifetime) {
  // The server's clock is three days and a bit ahead: only expiry minus issue counts.
  const TDateTime local = EncodeDateTime(2026, 12, 21, 8, 0, 0);
  // 14:05 minus 13:05 is one hour, so a token received at 08:00 local time lasts through 09:00,
  // although both server times lie days ahead of the local clock.
  const TClientAccesToken token = Receive("abc",
                                          EncodeDateTime(2026, 12, 24, 13, 5, 0),
                                          EncodeDateTime(2026, 12, 24, 14, 5, 0),
                                          local);
  FClock->Set(EncodeDateTime(2026, 12, 21, 9, 0, 0));
  EXPECT_TRUE(token.IsValid());
  FClock->AdvanceSeconds(1);
  EXPECT_FALSE(token.IsValid());
}

TEST_F(AccessTokenTest, EmptyTextIsNeverValid) {
  // The times allow a whole year and the clock stands at the issue time, so only the empty text
  // can make the token invalid.
  const TClientAccesToken token = Receive("",
                                          EncodeDateTime(2026, 1, 1),
                                          EncodeDateTime(2027, 1, 1),
                                          EncodeDateTime(2026, 1, 1));
  EXPECT_FALSE(token.IsValid());
}

TEST_F(AccessTokenTest, ClearEmptiesTextTimesAndCredentialsButKeepsLanguageAndDataArea) {
  TClientAccesToken token = Receive("abc",
                                    EncodeDateTime(2026, 1, 1),
                                    EncodeDateTime(2026, 1, 2),
                                    EncodeDateTime(2026, 1, 1));
  // Every user field set here gets a non-default value, so that after Clear it shows which were
  // emptied and which were kept.
  TUserRec user;
  user.UserID = "jens";
  user.Password = "secret";
  user.Name = "Jens";
  user.ClientKey = "K1";
  user.LanguageId = "fo";
  user.DataAreaID = 2;
  token.SetUser(user);
  EXPECT_EQ(token.GetUser(), user);

  token.Clear();
  EXPECT_EQ(token.GetValue(), "");
  EXPECT_EQ(token.GetIssued(), TDateTime());
  EXPECT_EQ(token.GetExpire(), TDateTime());
  EXPECT_EQ(token.GetLocalTime(), TDateTime());
  EXPECT_FALSE(token.IsValid());
  // Fields not set here keep their defaults, so the comparison demands that user ID, password,
  // name and client key are gone.
  TUserRec expected;
  expected.LanguageId = "fo";
  expected.DataAreaID = 2;
  EXPECT_EQ(token.GetUser(), expected);
}

// ---- Field attributes ------------------------------------------------------------------------

struct TColumnsRec {
  TIntFieldRec ID;
  TStringFieldRec EmplID;
  TDateTimeFieldRec WorkStart;
  TDateTimeFieldRec WorkEnd;
  TStringFieldRec EmplName_;
};

}  // namespace

// A specialisation has to stand in a namespace that encloses the template, so the unnamed
// namespace is closed before it and opened again after it.
template <>
struct TRecordFields<TColumnsRec> {
  // The entries follow the order of the members, and the static_asserts at the end pick them by
  // index: 0 is ID, 3 is WorkEnd. Inserting an entry shifts those indexes.
  static constexpr std::array kFields{
      TIDORA_RECORD_FIELD(TColumnsRec, ID, DbFieldAttribute("NR")),
      TIDORA_RECORD_FIELD(TColumnsRec, EmplID, TFieldNameAttribute("test")),
      TIDORA_RECORD_FIELD(
          TColumnsRec, WorkStart, DbFieldAttribute("ARBBYRJA"), DbFieldAttribute("SECOND")),
      TIDORA_RECORD_FIELD(TColumnsRec, WorkEnd),
      TIDORA_RECORD_FIELD(TColumnsRec, EmplName_),
  };
};

namespace {

using TResolver = TRecordFieldResolver<TColumnsRec>;

TEST(FieldAttributes, ColumnNameByFieldAddress) {
  const TColumnsRec rec;
  struct Case {
    const void* address;
    const char* expected;
  };
  const int outside = 0;
  const Case kCases[] = {
      {&rec.ID, "NR"},
      {&rec.WorkStart, "ARBBYRJA"},  // the first column attribute counts
      {&rec.WorkEnd, "untouched"},   // no attribute
      {&rec.EmplID, "untouched"},    // a field-name attribute is no column
      {&outside, "untouched"},       // not a field of the record
      {nullptr, "untouched"},
  };
  for (const Case& c : kCases) {
    // Filled beforehand because a lookup that finds no column leaves the string as it was; an
    // empty start could not tell that from a lookup that cleared it.
    std::string column = "untouched";
    GetRecordFieldDbName(c.address, rec, column);
    EXPECT_EQ(column, c.expected) << c.expected;
  }
}

TEST(FieldAttributes, AddressesBelongToTheRecordGiven) {
  const TColumnsRec first;
  const TColumnsRec second;
  EXPECT_EQ(TResolver::GetFieldName(first, &first.WorkStart), "WorkStart");
  EXPECT_EQ(TResolver::GetFieldName(first, &first.EmplName_), "EmplName_");
  // The address is a real WorkStart, but of another object, so measured against first it belongs
  // to no field and the name comes back empty.
  EXPECT_EQ(TResolver::GetFieldName(first, &second.WorkStart), "");
  std::string column = "x";
  GetRecordFieldDbName(&second.ID, first, column);
  EXPECT_EQ(column, "x");
}

TEST(FieldAttributes, FieldByExactName) {
  const auto* workStart = TResolver::GetField("WorkStart");
  ASSERT_NE(workStart, nullptr);
  std::string column;
  GetDbFieldName(*workStart, column);
  EXPECT_EQ(column, "ARBBYRJA");
  EXPECT_EQ(TResolver::GetField("workstart"), nullptr);  // case counts
  EXPECT_EQ(TResolver::GetField("Work"), nullptr);
  EXPECT_EQ(TResolver::GetField(""), nullptr);

  // The field is found by its member name even though its attribute says "test"; that text is read
  // separately, through FieldNameAttribute.
  const auto* emplID = TResolver::GetField("EmplID");
  ASSERT_NE(emplID, nullptr);
  ASSERT_TRUE(emplID->FieldNameAttribute.has_value());
  EXPECT_EQ(emplID->FieldNameAttribute->Name(), "test");
}

// The tables are compile-time values.
static_assert(TRecordFields<TColumnsRec>::kFields[0].DbField->FieldName() == "NR");
// WorkEnd carries no attribute, so its column is an empty optional. Test it before dereferencing,
// as only entries with a column attribute hold a value.
static_assert(!TRecordFields<TColumnsRec>::kFields[3].DbField.has_value());

}  // namespace
}  // namespace tidora
