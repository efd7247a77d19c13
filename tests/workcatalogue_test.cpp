/*
 * Checks the JSON form of work types, works, work groups, categories and statuses in both
 * directions, then the fetches and the post built on it. The first tests hand TApiWork parameters,
 * records or literal replies and compare the text, records and entries that come out, with no
 * server involved. The later ones share a fixture that registers the catalogue endpoints on a
 * simulated server, which TProcessNrvWork reaches through the connector. They look at the records
 * delivered, the entries of the response, the requests the server recorded and the log. The
 * server's request list grows until it is cleared, so tests that loop over cases clear it before
 * counting.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "common/DateTime.h"
#include "common/Logger.h"
#include "server/ApiWork.h"
#include "server/ApiWorkRows.h"
#include "server/ProcessLog.h"
#include "server/ProcessNrvWork.h"
#include "server/RestConnector.h"
#include "simulator/Endpoints.h"
#include "simulator/SimServer.h"
#include "tests/support/Entries.h"
#include "tests/support/StandIn.h"
#include "tests/support/Token.h"

namespace tidora {
namespace {

using test_support::EntriesOf;
using test_support::MakeToken;
using test_support::TEntry;
using test_support::TStandInTest;

// Keeps the list's order and its duplicates, so a comparison with the result also notices works
// that arrive twice or out of order.
std::vector<std::int32_t> WorkIDs(const TWorkHeaderList& AList) {
  std::vector<std::int32_t> ids;
  for (const TWorkHeaderRec& work : AList) ids.push_back(work.ID.Value());
  return ids;
}

// ---- Request bodies ------------------------------------------------------------------------

TEST(WorkCatalogueRequests, EveryActiveConditionTravelsInTableOrderWithItsOwnOperator) {
  // The token given here becomes the "Token" key that opens each body expected below.
  const TApiWork codec(MakeToken("tok"));

  TWorkTypeParams types;
  // A 16-bit integer ends at 32767, so 40000 does not fit; the condition itself still travels with
  // its operator, as {"ID":0,"SQLOperator":"="}.
  types.WorkTypeID.SetValue(40000, "=");  // outside a small integer: travels as 0
  types.Status.SetValue(std::int16_t{1}, "<>");

  TWorkHeaderParams works;
  // A condition's place in the body does not depend on when it was set: this one comes last, after
  // DateTo, and WorkTypeID comes first.
  works.FilterStartEndDate.SetValue(true, "=");  // set first, still written last
  works.WorkTypeID.SetValue(std::int16_t{1}, "=");
  works.WorkID.SetValue(250, ">");
  works.ExtRefID.SetValue(std::string("EXT-1"), "=");
  works.WorkStatus.SetValue(10, "<>");
  works.CategoryEmplID.SetValue(std::string("demo"), "like");
  works.DateFrom.SetValue(EncodeDateTime(2024, 1, 1), ">=");
  // Dates are sent as Unix seconds. Day 0 is 1899-12-30, which lies 25569 days before 1970, so the
  // null date becomes -25569 * 86400 = -2209161600. The condition is active although it has no
  // value.
  works.DateTo.SetIsNull("<=");  // an empty date counts as day 0

  // ParentGroup is left unset and must not appear in the body at all, while FilterStartEndDate is
  // set to false and must appear: a condition travels because it was set, not because its value is
  // true or non-zero.
  TMainAndSubGroupParams groups;
  groups.WorkType.SetValue(std::int16_t{1}, "=");
  groups.WorkNo.SetValue(1001, "=");
  groups.CategoryEmplID.SetValue(std::string("anna"), "like");
  groups.FilterStartEndDate.SetValue(false, "<>");

  TWorkerGroupParams categories;
  categories.ID.SetValue(2, ">=");
  TWorkStatusListParams statuses;
  statuses.Language.SetValue(std::string("en"), "=");

  // The bodies are encoded while the table is being built, so an encoder that throws ends the test
  // before the first comparison; Name tells the cases apart in a failure message.
  struct TCase {
    const char* Name;
    std::string Body;
    const char* Expected;
  };
  const TCase cases[] = {
      {"work types",
       codec.EncodeWorkTypeRequest("WorkTypes", types),
       R"({"Token":"tok","Request":{"WorkTypes":{"Params":[{"ID":0,"SQLOperator":"="},)"
       R"({"Status":1,"SQLOperator":"<>"}]}}})"},
      {"no condition",
       codec.EncodeWorkTypeRequest("WorkTypes", TWorkTypeParams()),
       R"({"Token":"tok","Request":{"WorkTypes":{"Params":[]}}})"},
      {"works",
       codec.EncodeWorkHeaderRequest("WorkHeaders", works),
       R"({"Token":"tok","Request":{"WorkHeaders":{"Params":[{"WorkTypeID":1,"SQLOperator":"="},)"
       R"({"ID":250,"SQLOperator":">"},{"ExternalRefID":"EXT-1","SQLOperator":"="},)"
       R"({"WorkStatus":10,"SQLOperator":"<>"},{"WorkGroupEmployee":"demo","SQLOperator":"like"},)"
       R"({"DateFrom":1704067200,"SQLOperator":">="},{"DateTo":-2209161600,"SQLOperator":"<="},)"
       R"({"FilterStartEndDate":true,"SQLOperator":"="}]}}})"},
      {"groups without a parent",
       codec.EncodeWorkSubGroupRequest("WorkSubGroups", groups),
       R"({"Token":"tok","Request":{"WorkSubGroups":{"Params":[{"WorkType":1,"SQLOperator":"="},)"
       R"({"WorkNo":1001,"SQLOperator":"="},{"WorkGroupEmployee":"anna","SQLOperator":"like"},)"
       R"({"FilterStartEndDate":false,"SQLOperator":"<>"}]}}})"},
      {"categories",
       codec.EncodeWorkerGroupRequest("WorkGroups", categories),
       R"({"Token":"tok","Request":{"WorkGroups":{"Params":[{"ID":2,"SQLOperator":">="}]}}})"},
      {"statuses",
       codec.EncodeWorkStatusListRequest("WorkStatus", statuses),
       R"({"Token":"tok","Request":{"WorkStatus":{"Params":[{"LocalLabel":"en","SQLOperator":"="}]}}})"},
  };
  // The comparison is on the raw text, so the order of keys, the lack of spaces and the form of
  // numbers are all part of what is checked.
  for (const TCase& c : cases) EXPECT_EQ(c.Body, c.Expected) << c.Name;
}

// A post has two halves: Params says which work is meant, by type and ID, and Items carries the
// new content. Fields of the record that hold no value leave no key behind, so the server can tell
// "not sent" from "sent as empty".
TEST(WorkCatalogueRequests, WorkPostNamesTheWorkAndCarriesPresentValuesOnly) {
  const TApiWork codec(MakeToken("tok"));
  TWorkHeaderParams params;
  params.WorkTypeID.SetValue(std::int16_t{1}, "=");
  params.WorkID.SetValue(1005, "=");
  params.WorkStatus.SetValue(10, "=");  // not part of the post
  TWorkHeaderRec work;
  work.ID = 1005;
  work.Name = std::string("Nýbygging");
  // The time of day is kept: midnight of 2024-01-01 is 1704067200, and eight hours add 28800,
  // which gives the 1704096000 expected below.
  work.SetStartDate(TDateTimeFieldRec(EncodeDateTime(2024, 1, 1, 8)));
  work.NumOfWorkers = TDoubleFieldRec(std::optional<double>(2.5));
  work.ExtObjectVersion = std::string("v7");  // never travels
  // The status travels as the name of the enumerator, "usModified", and not as a number.
  work.UpdateStatus = TUpdateStatus::usModified;
  EXPECT_EQ(
      codec.EncodeWorkHeaderPost("WorkHeaders", params, work),
      R"({"Token":"tok","Post":{"WorkHeaders":{"Params":[{"WorkTypeID":1,"SQLOperator":"="},)"
      R"({"ID":1005,"SQLOperator":"="}],"Items":[{"ID":1005,"WorkName":"Nýbygging",)"
      R"("StartDate":1704096000,"ScheduledWorkerCount":2.5,"UpdateStatus":"usModified"}]}}})");
}

// ---- Reply decoders ------------------------------------------------------------------------

// Each item is its own record: a key the second item lacks is empty there, never the first
// item's value carried over.
TEST(WorkCatalogueReplies, AKeyAnItemLacksIsEmptyInThatItem) {
  // No token is needed here, since decoding a reply does not use one.
  const TApiWork codec;

  TWorkTypeList types;
  // The status is spelled "usmodified" here and must still be read as usModified: the names are
  // matched without regard to case.
  EXPECT_TRUE(codec.ConvertJSONToWorkTypeList(
      R"({"Result":{"WorkTypes":{"Items":[{"ID":1,"Name":"Verkætlan","Status":1,"DataAreaID":1,)"
      R"("UpdateStatus":"usmodified"},{"ID":2}]}}})",
      types));
  ASSERT_EQ(types.Count(), 2);
  EXPECT_EQ(types.Items()[0].Name, "Verkætlan");
  EXPECT_EQ(types.Items()[0].UpdateStatus, TUpdateStatus::usModified);
  // The whole record is compared, so a value that leaked from the first item into any compared
  // field of the second would fail the test, not just a leaked name.
  EXPECT_EQ(types.Items()[1],
            (TWorkTypeRec{2, std::nullopt, std::nullopt, std::nullopt, std::nullopt}));

  TWorkHeaderList works;
  // The works decoder reports through response entries, where the decoders for types, groups and
  // categories return a bool. A page read without trouble gives one entry with code 200 and empty
  // texts.
  const TResponse worksResult = codec.ConvertJsonToWorkHeaderList(
      R"({"Result":{"WorkHeaders":{"Items":[{"ID":1001,"WorkName":"A","UpdateStatus":"usInserted",)"
      R"("WorkGroupID":2},{"ID":1002}]}}})",
      works);
  EXPECT_EQ(EntriesOf(worksResult), (std::vector<TEntry>{{200, "", ""}}));
  ASSERT_EQ(works.Count(), 2);
  EXPECT_EQ(works.Items()[0].UpdateStatus, TUpdateStatus::usInserted);
  EXPECT_FALSE(works.Items()[1].UpdateStatus.has_value());
  EXPECT_FALSE(works.Items()[1].WorkGroupID.HasValue());

  TWorkSubGroupList groups;
  EXPECT_TRUE(codec.ConvertJsonToWorkSubGroupList(
      R"({"Result":{"WorkSubGroups":{"Items":[{"ID":100,"ParentGroupID":0,"WorkNo":1001,"Name":"G"},)"
      R"({"ID":1000}]}}})",
      groups));
  ASSERT_EQ(groups.Count(), 2);
  // A ParentGroupID of 0 that arrived is a value, and differs from the empty one of the second
  // item; code that treats them alike would take a group with an unknown parent for a main group.
  EXPECT_EQ(groups.Items()[0].ParentGroupID, 0);
  EXPECT_FALSE(groups.Items()[1].ParentGroupID.has_value());
  EXPECT_FALSE(groups.Items()[1].WorkNo.has_value());

  TWorkerGroupList categories;
  EXPECT_TRUE(codec.ConvertJsonToWorkCategoryList(
      R"({"Result":{"WorkGroups":{"Items":[{"ID":1,"Name":"Byggiflokkurin","FinAccount":"5010"},{"ID":2}]}}})",
      categories));
  ASSERT_EQ(categories.Count(), 2);
  EXPECT_EQ(categories.Items()[0].WorkGroupName, "Byggiflokkurin");
  EXPECT_FALSE(categories.Items()[1].FinAccount.has_value());

  TWorkStatusList statuses;
  codec.ConvertJsonToWorkStatusList(
      R"({"Result":{"WorkStatus":{"Items":[{"ID":10,"SystemName":"Active","LocalLabel":"Í gongd"},{"ID":20}]}}})",
      statuses);
  ASSERT_EQ(statuses.size(), 2u);
  EXPECT_EQ(statuses[0].Locallabel, "Í gongd");
  EXPECT_FALSE(statuses[1].SystemName.has_value());
}

// 1700000000 seconds are 2023-11-14 22:13:20 in UTC, and exactly that clock time must come out
// whatever the zone of the machine. A conversion through local time would pass on a machine set to
// UTC and fail elsewhere.
TEST(WorkCatalogueReplies, WorkDatesTravelAsUnixSecondsWithoutZoneShift) {
  const TApiWork codec;
  TWorkHeaderList works;
  codec.ConvertJsonToWorkHeaderList(
      R"({"Result":{"WorkHeaders":{"Items":[{"ID":1,"DateCreated":1704067200,"StartDate":1700000000}]}}})",
      works);
  ASSERT_EQ(works.Count(), 1);
  const TWorkHeaderRec& work = works.Items()[0];
  EXPECT_EQ(work.GetStartDate().Value(), EncodeDateTime(2023, 11, 14, 22, 13, 20));
  EXPECT_FALSE(work.GetEndDate().HasValue());
  EXPECT_EQ(work.DateCreated().AsUnix(), 1704067200);

  // The server's half writes them back as the same seconds; its group list writes serial days.
  TWorkHeaderList one;
  one.Add(work);
  // The second argument becomes "LastRecord". It is 7 while the single work has ID 1, which shows
  // that the marker is taken from the argument and not from the works in the list.
  const auto page = ParseJson(codec.ConvertProjectHeadersToJSONArray(one, 7));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->dump(),
            R"({"Result":{"WorkHeaders":{"Items":[{"ID":1,"DateCreated":1704067200,)"
            R"("StartDate":1700000000}]},"LastRecord":7}})");
  TWorkSubGroupList groups;
  TWorkSubGroupRec group;
  group.ID = 100;
  // The same midnight that a work carries as 1704067200 is written for a group as 45292.0, the
  // number of days since 1899-12-30: 1704067200 / 86400 + 25569 = 45292. A reader must therefore
  // know which of the two lists it has.
  group.StartDate = EncodeDateTime(2024, 1, 1);
  groups.Add(group);
  const auto written = ParseJson(codec.ConvertWorkSubGroupToJSON(groups));
  ASSERT_TRUE(written);
  EXPECT_EQ(
      written->at("Result").at("WorkSubGroups").at("Items").at(0).at("StartDate").get<double>(),
      45292.0);
}

// Each case pairs a reply with the works that stay and the entries that are returned. Failures
// differ in what they leave: rows that are not objects are passed over and reading goes on, while
// a value of the wrong type stops the reading at that row.
TEST(WorkCatalogueReplies, WorksReplyEntriesAndWhatStays) {
  const std::string service(TApiNorvaneRestConnector::kServiceUnavailableReply);
  struct TCase {
    const char* Name;
    std::string Reply;
    std::vector<std::int32_t> Ids;
    std::vector<TEntry> Entries;
  };
  // In the skipped-rows case 42, null, "x" and the empty object {} make up the 4 that the entry
  // counts, so an object without keys is skipped as well. In the last case work 3 is readable but
  // is never reached, and the 400 entry follows the 200 entry instead of replacing it.
  const TCase cases[] = {
      {"not JSON", "<html>", {}, {{400, "Empty Array", "Empty Array"}}},
      {"connector failure", service, {}, {{503, "Send teldupost", "Service Unavailable"}}},
      {"empty page",
       R"({"Result":{"WorkHeaders":{"Items":[]}}})",
       {},
       {{400, "WorkHeaders", "Empty Array"}}},
      {"rows that are not objects are skipped and noted",
       R"({"Result":{"WorkHeaders":{"Items":[42,{"ID":1},null,"x",{}]}}})",
       {1},
       {{200, "", ""}, {200, "WorkHeaders", "4 tómar linjur vórðu loyptar um"}}},
      {"unreadable second work",
       R"({"Result":{"WorkHeaders":{"Items":[{"ID":1},{"ID":"x"},{"ID":3}]}}})",
       {1},
       {{200, "", ""},
        {400,
         "Sakir",
         R"(ConvertJsonToWorkHeaderList: JSON value at "ID" is not a 32-bit integer (found string))"}}},
  };
  // The list starts empty in each case, so the IDs compared can only have come from that case's
  // reply.
  for (const TCase& c : cases) {
    TWorkHeaderList works;
    const TResponse result = TApiWork().ConvertJsonToWorkHeaderList(c.Reply, works);
    EXPECT_EQ(WorkIDs(works), c.Ids) << c.Name;
    EXPECT_EQ(EntriesOf(result), c.Entries) << c.Name;
  }
}

TEST(WorkCatalogueReplies, OtherListsFailWithoutLosingWhatWasRead) {
  const TApiWork codec;

  TWorkTypeList types;
  // False stands for two different things here: text that is not JSON, and valid JSON whose result
  // lacks the "WorkTypes" part. Neither adds to the list, as the count of 1 after the next call
  // shows.
  EXPECT_FALSE(codec.ConvertJSONToWorkTypeList("not json", types));
  EXPECT_FALSE(
      codec.ConvertJSONToWorkTypeList(R"({"Result":{"Other":{"Items":[{"ID":1}]}}})", types));
  // Rows that are not objects would be selectable rows without ID or name.
  EXPECT_TRUE(codec.ConvertJSONToWorkTypeList(
      R"({"Result":{"WorkTypes":{"Items":[1,"x",null,{"ID":4,"UpdateStatus":"USMODIFIED"}]}}})",
      types));
  ASSERT_EQ(types.Count(), 1);
  EXPECT_EQ(types.Items()[0].ID, 4);
  // Emptied so that the one type counted after the exception must come from the failing call: ID 1
  // is stored before the second item, whose ID is a boolean, throws.
  types = TWorkTypeList();
  // Nothing is caught in the work type decoder: the fetch logs it.
  EXPECT_THROW(codec.ConvertJSONToWorkTypeList(
                   R"({"Result":{"WorkTypes":{"Items":[{"ID":1},{"ID":true}]}}})",
                   types),
               EJsonError);
  EXPECT_EQ(types.Count(), 1);

  TWorkSubGroupList groups;
  // The group decoder turns an unreadable value into false instead of letting the exception out.
  // WorkNo 1.5 is not an integer, so the second group fails, and group 100, read before it,
  // remains.
  EXPECT_FALSE(codec.ConvertJsonToWorkSubGroupList(
      R"({"Result":{"WorkSubGroups":{"Items":[{"ID":100},{"WorkNo":1.5}]}}})",
      groups));
  EXPECT_EQ(groups.Count(), 1);
  TWorkerGroupList categories;
  EXPECT_FALSE(codec.ConvertJsonToWorkCategoryList(R"({"Result":{"WorkGroups":"x"}})", categories));

  // Statuses: a reply without statuses leaves the list; a good one replaces it.
  TWorkStatusList statuses{{7, "Old", "Gamal", std::nullopt}};
  // The list is not touched until the reply proves to hold statuses, so a terminal that already
  // shows some keeps them when an empty reply arrives.
  EXPECT_EQ(EntriesOf(codec.ConvertJsonToWorkStatusList(R"({"Result":{"WorkStatus":{"Items":[]}}})",
                                                        statuses)),
            (std::vector<TEntry>{{400, "WorkStatus", "Empty Array"}}));
  ASSERT_EQ(statuses.size(), 1u);
  codec.ConvertJsonToWorkStatusList(R"({"Result":{"WorkStatus":{"Items":[{"ID":1},{"ID":2}]}}})",
                                    statuses);
  ASSERT_EQ(statuses.size(), 2u);
  EXPECT_EQ(statuses[1].ID, 2);
  // The first entry belongs to the reply and the second to the failure. Status 3 has by then taken
  // the place of 1 and 2, so a failure halfway leaves a shorter list, not the earlier one.
  const TResponse bad = codec.ConvertJsonToWorkStatusList(
      R"({"Result":{"WorkStatus":{"Items":[{"ID":3},{"ID":{}}]}}})",
      statuses);
  ASSERT_EQ(bad.Count(), 2);
  EXPECT_EQ(EntriesOf(bad)[1].Header, "Arbeiðs status");
  ASSERT_EQ(statuses.size(), 1u);  // replaced, and the status read before the failure stays
  EXPECT_EQ(statuses[0].ID, 3);
}

// ---- Server half ---------------------------------------------------------------------------

TEST(WorkCatalogueServerHalf, ReadsBackWhatTheClientSends) {
  // The client's codec holds the token and the server's does not: the server's half can read the
  // parameters of a body without having a token of its own.
  const TApiWork client(MakeToken("tok"));
  const TApiWork server;

  TWorkHeaderParams works;
  works.WorkTypeID.SetValue(std::int16_t{2}, "=");
  works.WorkID.SetValue(250, ">");
  works.ExtRefID.SetValue(std::string("EXT-9"), "=");
  works.WorkStatus.SetValue(10, "<>");
  works.CategoryEmplID.SetValue(std::string("demo"), "=");
  works.FilterStartEndDate.SetValue(true, "=");
  works.DateFrom.SetValue(EncodeDateTime(2024, 1, 1), ">=");
  works.DateTo.SetValue(EncodeDateTime(2024, 2, 1, 12), "<=");
  // The eight conditions go through the text and back. DateTo is at noon, so it also shows that
  // the time of day survives the way through Unix seconds, as 1706788800.
  const TWorkHeaderParams read =
      server.GetWorkHeaderParamsFromJSON(client.EncodeWorkHeaderRequest("WorkHeaders", works));
  EXPECT_EQ(read.WorkTypeID, works.WorkTypeID);
  EXPECT_EQ(read.WorkID, works.WorkID);
  EXPECT_EQ(read.ExtRefID, works.ExtRefID);
  EXPECT_EQ(read.WorkStatus, works.WorkStatus);
  EXPECT_EQ(read.CategoryEmplID, works.CategoryEmplID);
  EXPECT_EQ(read.FilterStartEndDate, works.FilterStartEndDate);
  EXPECT_EQ(read.DateFrom, works.DateFrom);
  EXPECT_EQ(read.DateTo, works.DateTo);  // the date of one element is not undone by the next

  // These readers take "=" whatever the element says.
  const TWorkTypeParams types = server.GetWorkTypeParamsFromJSON(
      R"({"Request":{"WorkTypes":{"Params":[{"ID":3,"SQLOperator":">"},{"Status":1,"SQLOperator":"<>"}]}}})");
  // The operator in the body was ">", yet "=" is what the parameter holds afterwards. Code behind
  // these readers cannot ask for a range of types or groups, unlike the works reader above, which
  // keeps the operator it is given.
  EXPECT_EQ(types.WorkTypeID.Value(), 3);
  EXPECT_EQ(types.WorkTypeID.Operator(), "=");
  EXPECT_EQ(types.Status.Operator(), "=");
  const TMainAndSubGroupParams groups = server.GetWorkSubGroupParamsFromJSON(
      R"({"Request":{"WorkSubGroups":{"Params":[{"ParentGroupID":100,"SQLOperator":">"},)"
      R"({"FilterStartEndDate":true,"SQLOperator":"<>"}]}}})");
  EXPECT_EQ(groups.ParentGroup.Value(), 100);
  EXPECT_EQ(groups.FilterStartEndDate.Operator(), "=");
  EXPECT_FALSE(groups.WorkNo.Active());
  const TWorkGroupLineParams lines = server.GetWorkerGroupLinesParamsFromJSON(
      R"({"Request":{"WorkGroups":{"Params":[{"GroupID":2,"SQLOperator":"="},{"EmplID":"anna","SQLOperator":"="}]}}})");
  EXPECT_EQ(lines.WorkGroupID.Value(), 2);
  EXPECT_EQ(lines.EmplID.Value(), "anna");
  const TWorkStatusListParams statuses =
      server.GetWorkStatusParamsFromJSON(client.EncodeWorkStatusListRequest("WorkStatus", [] {
        TWorkStatusListParams p;
        p.Language.SetValue(std::string("en"), "like");
        return p;
      }()));
  EXPECT_EQ(statuses.Language.Value(), "en");
  EXPECT_EQ(statuses.Language.Operator(), "like");
  // A request without the expected part is no error for this reader: it gives parameters with no
  // active condition.
  EXPECT_FALSE(server.GetWorkerGroupParamsFromJSON(R"({"Request":{}})").ID.Active());
}

TEST(WorkCatalogueServerHalf, TheStandInsRowTablesReadBackWhatTheyWrite) {
  // The stand-in keeps works and groups in the form these tables write, and reads them back.
  TWorkHeaderRec work;
  work.ID = 7;
  // DateCreated() hands out a reference to the field, so this assignment changes the record
  // itself; the start and end dates go through setters.
  work.DateCreated() = std::optional<TDate>(TDate(EncodeDateTime(2024, 1, 2)));
  work.SetStartDate(TDateTimeFieldRec(EncodeDateTime(2024, 1, 3, 8)));
  work.SetEndDate(TDateTimeFieldRec(EncodeDateTime(2031, 1, 1)));
  TJSONValue row;
  // One table drives both directions, so a field that is written in one form and read in another
  // shows up as a difference between the two records.
  WriteFields(kWorkHeaderObject, work, row);
  TWorkHeaderRec readWork;
  ReadFields(kWorkHeaderObject, row, readWork);
  EXPECT_EQ(readWork.DateCreated(), work.DateCreated());
  EXPECT_EQ(readWork.GetUnixStartDate(), work.GetUnixStartDate());
  EXPECT_EQ(readWork.GetUnixEndDate(), work.GetUnixEndDate());

  TWorkSubGroupRec group;
  group.ID = 100;
  group.DateCreated = TDate(EncodeDateTime(2024, 1, 2));
  group.StartDate = EncodeDateTime(2024, 1, 3, 12);
  TJSONValue groupRow;
  WriteFields(kSubGroupWriter, group, groupRow);
  // Noon is the half of a day, so the row holds 45294.5. Were the number cut to whole days, the
  // group would start at midnight after being read back.
  EXPECT_EQ(groupRow.value("StartDate", 0.0), EncodeDateTime(2024, 1, 3, 12).Value);
  TWorkSubGroupRec readGroup;
  ReadFields(kSubGroupWriter, groupRow, readGroup);
  EXPECT_EQ(readGroup.DateCreated, group.DateCreated);
  EXPECT_EQ(readGroup.StartDate, group.StartDate);
  EXPECT_FALSE(readGroup.EndDate.has_value());
}

TEST(WorkCatalogueServerHalf, WorkTypeListNeedsItsFourKeys) {
  const TApiWork server;
  TWorkTypeList types;
  // The last value, the update status, is empty and that is allowed: it is not one of the four
  // required keys, and the text below has no trace of it.
  types.Add({1, std::string("Verkætlan"), std::int16_t{1}, 1, std::nullopt});
  EXPECT_EQ(
      server.ConvertWorkTypeListToJSON(types),
      R"({"Result":{"WorkTypes":{"Items":[{"ID":1,"Name":"Verkætlan","Status":1,"DataAreaID":1}]}}})");
  // The second type has no name. That fails the whole conversion, and the complete first type does
  // not get through on its own.
  types.Add({2, std::nullopt, std::int16_t{1}, 1, std::nullopt});
  EXPECT_THROW(server.ConvertWorkTypeListToJSON(types), EJsonError);
}

// ---- Against the stand-in --------------------------------------------------------------------

class TWorkCatalogueSimTest : public TStandInTest {
 protected:
  // Each test starts with the catalogue endpoints registered and a valid token for "demo". A test
  // that needs other answers registers its own handler for an endpoint afterwards, and that one
  // then replies.
  void SetUp() override {
    TStandInTest::SetUp();
    RegisterWorkCatalogueEndpoints(FServer);
    FToken = IssueToken("demo");
  }

  // ACount works 1..ACount of type 1 and, between them, works of type 2.
  void SetWorks(std::int32_t ACount, std::int32_t APageSize) {
    // The types alternate: with ACount 2 the IDs run 1, 5001, 2, 5002. The server must therefore
    // apply the type condition before it cuts a page, or pages would come out short and works of
    // type 2 would slip in.
    TJSONValue works = TJSONValue::array();
    for (std::int32_t id = 1; id <= ACount; ++id) {
      works.push_back({{"ID", id},
                       {"WorkName", "W" + std::to_string(id)},
                       {"WorkTypeID", 1},
                       {"WorkStatus", 10}});
      works.push_back({{"ID", 5000 + id}, {"WorkTypeID", 2}, {"WorkStatus", 10}});
    }
    FServer.SetData(
        {{"WorkHeaders", works}, {"WorkCatalogueOptions", {{"WorkHeadersPageSize", APageSize}}}});
  }

  // Answers the works endpoint with these bodies in turn, the last one from then on.
  void Script(std::vector<std::string> ABodies) {
    // The handler is called long after this method has returned, so the bodies and the counter
    // live in shared pointers that its captures keep alive.
    auto bodies = std::make_shared<std::vector<std::string>>(std::move(ABodies));
    auto next = std::make_shared<std::size_t>(0);
    FServer.Handle("WorkHeaders", [bodies, next](const TSimRequest&) {
      // The counter runs on past the end and the index stops at the last body: with two bodies,
      // requests 0, 1, 2, 3 get bodies 0, 1, 1, 1. ABodies must hold at least one body, since the
      // last index is its size minus 1.
      const std::string& body = (*bodies)[std::min(*next, bodies->size() - 1)];
      ++*next;
      return TSimReply{200, body};
    });
  }

  // The bodies come back parsed and in the order of arrival, so index 0 is the request for the
  // first page.
  std::vector<TJSONValue> WorkRequests() const {
    std::vector<TJSONValue> bodies;
    for (const TSimRequest& r : FServer.Requests("WorkHeaders"))
      bodies.push_back(ParseJson(r.Body).value());
    return bodies;
  }

  TClientAccesToken FToken;
};

// Leaves WorkID unset on purpose: paging uses that condition to move on, so a query without it
// starts at the first work.
TWorkHeaderParams TerminalWorkQuery(std::int16_t AType) {
  TWorkHeaderParams params;
  params.WorkTypeID.SetValue(AType, "=");
  params.WorkStatus.SetValue(10, "=");
  params.CategoryEmplID.SetValue(std::string("demo"), "=");
  params.FilterStartEndDate.SetValue(true, "=");
  return params;
}

// With 23 works in pages of 7 the pages hold 7, 7, 7 and 2 works, so four requests are due. 14
// works fill two pages exactly, and no third request may follow to find out that nothing is left.
// Five works in pages of 100 need one request.
TEST_F(TWorkCatalogueSimTest, PagingSendsOneRequestPerPageWithOnlyTheIdConditionMoved) {
  struct TCase {
    std::int32_t Works;
    std::int32_t PageSize;
    std::size_t Requests;
  };
  for (const TCase c : {TCase{23, 7, 4}, TCase{14, 7, 2}, TCase{5, 100, 1}}) {
    SCOPED_TRACE(testing::Message() << c.Works << " works, pages of " << c.PageSize);
    SetWorks(c.Works, c.PageSize);
    FServer.ClearRequests();
    TWorkHeaderParams params = TerminalWorkQuery(1);
    const TWorkHeaderParams before = params;
    TWorkHeaderList works;
    TProcessNrvWork process(*FConnector, FToken);
    const TResponse result = process.FetchWorkHeaders(params, works);

    std::vector<std::int32_t> expected;
    // The IDs 5001 and up belong to type 2 and must not appear, so the expected list is simply 1
    // up to the number of works.
    for (std::int32_t id = 1; id <= c.Works; ++id) expected.push_back(id);
    EXPECT_EQ(WorkIDs(works), expected);
    // Compares against as many plain 200 entries as there are, which checks that none of them is
    // an error without fixing how many a fetch returns.
    EXPECT_EQ(std::vector<TEntry>(EntriesOf(result).size(), TEntry{200, "", ""}),
              EntriesOf(result));
    EXPECT_EQ(params.WorkID, before.WorkID);  // the caller's parameters are not touched

    const std::vector<TJSONValue> bodies = WorkRequests();
    ASSERT_EQ(bodies.size(), c.Requests);
    const TApiWork codec(FToken);
    for (std::size_t page = 0; page < bodies.size(); ++page) {
      TWorkHeaderParams asked = params;
      // The IDs are consecutive from 1, so the last ID of page n is n times the page size: the
      // third request for 23 works must ask for ID > 14. The other conditions stay as they were,
      // which comparing the whole body proves.
      if (page > 0) asked.WorkID.SetValue(static_cast<std::int32_t>(page) * c.PageSize, ">");
      EXPECT_EQ(DumpJson(bodies[page]), codec.EncodeWorkHeaderRequest("WorkHeaders", asked))
          << "page " << page;
    }
  }
}

TEST_F(TWorkCatalogueSimTest, PagingEndsOnAMarkerThatDoesNotMoveAndKeepsWhatArrived) {
  const std::string service(TApiNorvaneRestConnector::kServiceUnavailableReply);
  // Builds one page of works that have nothing but an ID. ALast becomes "LastRecord", the marker
  // from which the fetch decides whether and from where to ask again; without a value the key is
  // left out.
  auto page = [](std::vector<int> AIds, std::optional<int> ALast) {
    TJSONValue items = TJSONValue::array();
    for (int id : AIds) items.push_back({{"ID", id}});
    TJSONValue reply = {{"Result", {{"WorkHeaders", {{"Items", items}}}}}};
    if (ALast) reply["Result"]["LastRecord"] = ALast.value();
    return DumpJson(reply);
  };
  struct TCase {
    const char* Name;
    std::vector<std::string> Pages;
    std::size_t Requests;
    std::vector<std::int32_t> Ids;
    std::vector<TEntry> Entries;
  };
  const TEntry ok{200, "", ""};
  // A further page is asked for only while the marker is positive and rising. In the case that
  // goes back, the markers run 3, 5, 2: the third page is fetched, but its works 1 and 2 are
  // dropped and it adds no entry. An empty page ends the list quietly after works have arrived,
  // yet counts as an error when it is the first.
  const TCase cases[] = {
      {"a server that ignores the condition", {page({1, 2}, 2)}, 2, {1, 2}, {ok}},
      {"a marker of 0", {page({1, 2}, 0), page({3}, -1)}, 1, {1, 2}, {ok}},
      {"a marker below 0", {page({1, 2}, -5), page({3}, -1)}, 1, {1, 2}, {ok}},
      {"a marker that goes back",
       {page({1, 2, 3}, 3), page({4}, 5), page({1, 2}, 2)},
       3,
       {1, 2, 3, 4},
       {ok, ok}},
      {"an empty page after works", {page({1, 2}, 2), page({}, 9)}, 2, {1, 2}, {ok}},
      {"a first page without works", {page({}, -1)}, 1, {}, {{400, "WorkHeaders", "Empty Array"}}},
      {"a failure on the second page",
       {page({1, 2}, 2), service},
       2,
       {1, 2},
       {ok,
        {503, "<none>", "Service Unavailable"},
        {503, "Send teldupost", "Service Unavailable"}}},
  };
  for (const TCase& c : cases) {
    // Each call puts in a new handler with its own counter, so every case begins at its first
    // page.
    Script(c.Pages);
    FServer.ClearRequests();
    TWorkHeaderList works;
    TProcessNrvWork process(*FConnector, FToken);
    const TResponse result = process.FetchWorkHeaders(TerminalWorkQuery(1), works);
    EXPECT_EQ(FServer.RequestCount("WorkHeaders"), c.Requests) << c.Name;
    EXPECT_EQ(WorkIDs(works), c.Ids) << c.Name;
    EXPECT_EQ(EntriesOf(result), c.Entries) << c.Name;
  }
}

// A server that keeps offering a higher marker is asked a bounded number of times; the works
// received stay and an error entry ends the reply.
TEST_F(TWorkCatalogueSimTest, PagingWithoutEndStopsWithAnErrorEntry) {
  // The counter is shared with the handler, which keeps it between requests; each answer thus has
  // a new ID that is also its marker.
  auto next = std::make_shared<int>(0);
  FServer.Handle("WorkHeaders", [next](const TSimRequest&) {
    const int id = ++*next;
    // Doubled braces stand for single ones in a format string, and each {} takes the ID. The third
    // request gets {"Result":{"WorkHeaders":{"Items":[{"ID":3}]},"LastRecord":3}}.
    return TSimReply{200,
                     fmt::format(R"({{"Result":{{"WorkHeaders":{{"Items":[{{"ID":{}}}]}},)"
                                 R"("LastRecord":{}}}}})",
                                 id,
                                 id)};
  });
  TWorkHeaderList works;
  TProcessNrvWork process(*FConnector, FToken);
  TResponse result = process.FetchWorkHeaders(TerminalWorkQuery(1), works);
  // Each page carries one work, so the number of requests and the number of works both equal the
  // limit: the last page allowed is still added before the fetch gives up.
  EXPECT_EQ(FServer.RequestCount("WorkHeaders"), static_cast<std::size_t>(kMaxWorkPages));
  EXPECT_EQ(works.Count(), kMaxWorkPages);
  EXPECT_EQ(result.GetResponseCode(), 400);
  EXPECT_EQ(result.GetEntries().back().MsgHeader, "Sakir");
}

// Follows the path through the catalogue from types to works, main groups and subgroups, where
// each step takes its key from the reply before it. Categories and statuses are fetched on their
// own afterwards.
TEST_F(TWorkCatalogueSimTest, TheTerminalWalksTheDemoCatalogue) {
  LoadDemoData();
  TProcessNrvWork process(*FConnector, FToken);

  TWorkTypeParams typeParams;
  typeParams.Status.SetValue(std::int16_t{1}, "=");
  TWorkTypeList types;
  process.FetchWorkTypes(typeParams, types);
  ASSERT_EQ(types.Count(), 3);
  EXPECT_EQ(types.Items()[0].Name, "Verkætlan");
  EXPECT_EQ(types.Items()[1].Name, "Tænasta");
  EXPECT_EQ(types.Items()[2].Name, "Innanhýsis");

  TWorkHeaderList works;
  const TResponse result = process.FetchWorkHeaders(TerminalWorkQuery(1), works);
  EXPECT_EQ(TResponse(result).GetResponseCode(), 200);
  EXPECT_GT(FServer.RequestCount("WorkHeaders"), 1u);  // more than one page
  ASSERT_GT(works.Count(), 100);
  // Starting from 0 and asking for a strictly larger ID each time rules out repeated works at the
  // joints between pages, as well as IDs that are not positive.
  std::int32_t previous = 0;
  for (const TWorkHeaderRec& work : works) {
    EXPECT_EQ(work.WorkType.Value(), 1);
    EXPECT_EQ(work.Status.Value(), 10);
    EXPECT_GT(work.ID.Value(), previous);  // each work once, in order
    previous = work.ID.Value();
  }

  const std::int32_t workNo = works.Items()[0].ID.Value();
  // ParentGroup is not set for this first fetch, and what comes back are groups whose
  // ParentGroupID is 0, the main groups of the work.
  TMainAndSubGroupParams groupParams;
  groupParams.WorkType.SetValue(std::int16_t{1}, "=");
  groupParams.WorkNo.SetValue(workNo, "=");
  groupParams.CategoryEmplID.SetValue(std::string("demo"), "=");
  groupParams.FilterStartEndDate.SetValue(true, "=");
  TWorkSubGroupList mains;
  process.FetchWorkSubGroups(groupParams, mains);
  ASSERT_EQ(mains.Count(), 2);
  for (const TWorkSubGroupRec& g : mains) {
    EXPECT_EQ(g.ParentGroupID, 0);
    EXPECT_EQ(g.WorkNo, workNo);
    EXPECT_GE(g.ID.value_or(0), 100);
  }
  // The same parameters are used again with the parent added, so the subgroups are still bound to
  // the work, the type and the employee asked for above.
  groupParams.ParentGroup.SetValue(mains.Items()[0].ID.value(), "=");
  TWorkSubGroupList subs;
  process.FetchWorkSubGroups(groupParams, subs);
  ASSERT_EQ(subs.Count(), 2);
  for (const TWorkSubGroupRec& g : subs) {
    EXPECT_EQ(g.ParentGroupID, mains.Items()[0].ID);
    EXPECT_GE(g.ID.value_or(0), 1000);
  }

  TWorkerGroupList categories;
  // Parameters without a condition put no limit on the reply.
  process.FetchWorkCategories(TWorkerGroupParams(), categories);
  EXPECT_EQ(categories.Count(), 3);

  TWorkStatusListParams statusParams;
  statusParams.Language.SetValue(std::string("en"), "=");
  TWorkStatusList statuses;
  EXPECT_EQ(TResponse(process.FetchWorkStatusList(statuses, statusParams)).GetResponseCode(), 200);
  ASSERT_FALSE(statuses.empty());
  // The language of the query decides the label, here "In progress", while SystemName is "Active"
  // and is checked apart from it.
  EXPECT_EQ(statuses[1].SystemName, "Active");
  EXPECT_EQ(statuses[1].Locallabel, "In progress");
  // The fetches log what they cannot read instead of throwing, so the log must be looked at to
  // know that the whole walk went through without an error.
  EXPECT_TRUE(FLog->Lines({.Type = TLogMsgType::MsgError}).empty());
}

TEST_F(TWorkCatalogueSimTest, ARefusedTokenComesBackAsCode900) {
  LoadDemoData();
  // The server can word the refusal in two ways and the fetch must recognise both. The cases share
  // one server, so the form is set and the request list cleared in each round.
  for (const TTokenErrorForm form : {TTokenErrorForm::Response, TTokenErrorForm::MultiResponse}) {
    FServer.Tokens().SetErrorForm(form);
    FServer.ClearRequests();
    TProcessNrvWork process(*FConnector, MakeToken("not-a-token"));
    TWorkHeaderList works;
    TResponse result = process.FetchWorkHeaders(TerminalWorkQuery(1), works);
    ASSERT_GE(result.Count(), 1);
    EXPECT_EQ(EntriesOf(result)[0].Code, 900);  // the reply's own entry comes first
    EXPECT_EQ(works.Count(), 0);
    // A refusal on the first page ends the fetch; it is not repeated and no further page is asked
    // for.
    EXPECT_EQ(FServer.RequestCount("WorkHeaders"), 1u);
    // The first form shows the refusal in the overall code of the response, while for the second
    // it is TokenValid() that is asked.
    if (form == TTokenErrorForm::Response) {
      EXPECT_EQ(result.GetResponseCode(), 900);
    } else {
      EXPECT_FALSE(result.TokenValid());
    }
  }
}

TEST_F(TWorkCatalogueSimTest, AnUnreadableWorkTypeIsLoggedAndTheTypesBeforeItStay) {
  // The second type has a text as its ID, at which the decoder throws. The fetch catches that, so
  // the call returns normally with type "A" in the list, and the log is where the failure can be
  // seen.
  FServer.Handle("WorkTypes", [](const TSimRequest&) {
    return TSimReply{200, R"({"Result":{"WorkTypes":{"Items":[{"ID":1,"Name":"A"},{"ID":"x"}]}}})"};
  });
  TProcessNrvWork process(*FConnector, FToken);
  TWorkTypeList types;
  process.FetchWorkTypes(TWorkTypeParams(), types);
  EXPECT_EQ(types.Count(), 1);
  const auto errors = FLog->Lines({.Type = TLogMsgType::MsgError});
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].Sender, "TProcessNrvWork");
  // Searching backwards from position 0 can match at the start alone, so a result of 0 means that
  // the message begins with this text. The address in it ties the line to this one process object;
  // what follows the prefix is left open.
  EXPECT_EQ(errors[0].Msg.rfind(AddressTag(&process) + " FetchWorkTypes", 0), 0u) << errors[0].Msg;
}

TEST_F(TWorkCatalogueSimTest, PostWorkHeaderChangesTheWorkItNames) {
  LoadDemoData();
  TProcessNrvWork process(*FConnector, FToken);
  TWorkHeaderParams one = TerminalWorkQuery(1);
  one.WorkID.SetValue(1001, "=");
  TWorkHeaderList before;
  process.FetchWorkHeaders(one, before);
  ASSERT_EQ(before.Count(), 1);
  // A copy of the work as it was. The post takes two records: the first names the work to change,
  // the second holds its new content.
  const TWorkHeaderRec original = before.Items()[0];
  TWorkHeaderRec changed = original;
  changed.Name = std::string("Nýbygging á Argjum");

  TResponseRec result = process.PostWorkHeader(original, changed);
  EXPECT_TRUE(result.IsSuccess());
  EXPECT_EQ(result.ResponseID, TValue(std::int32_t{1001}));

  // The list has the fetch above as well as the post, so the post is its last element.
  const std::vector<TSimRequest> posts = FServer.Requests("WorkHeaders");
  ASSERT_FALSE(posts.empty());
  EXPECT_EQ(posts.back().Method, "POST");
  // The post names the work by type and ID alone. The status, employee and date filter of the
  // query that found it must not turn up in its parameters.
  TWorkHeaderParams named;
  named.WorkTypeID.SetValue(std::int16_t{1}, "=");
  named.WorkID.SetValue(1001, "=");
  EXPECT_EQ(posts.back().Body,
            TApiWork(FToken).EncodeWorkHeaderPost("WorkHeaders", named, changed));

  TWorkHeaderList after;
  // Asks the server again, which shows that the change was stored and not merely confirmed.
  process.FetchWorkHeaders(one, after);
  ASSERT_EQ(after.Count(), 1);
  EXPECT_EQ(after.Items()[0].Name.Value(), "Nýbygging á Argjum");
  EXPECT_EQ(after.Items()[0].GetStartDate(), original.GetStartDate());  // the rest is kept

  EXPECT_EQ(FLog->Texts({.Prefix = "PostWorkHeader Response: "}),
            std::vector<std::string>{
                R"(PostWorkHeader Response: {"Response":{"ResponseCode":200,)"
                R"("ResponseMessage":"Success","Description":"Verkið er goymt","ReplyID":1001}})"});

  // A work without an ID is named by 0, which names no work.
  TResponseRec missing = process.PostWorkHeader(TWorkHeaderRec(), changed);
  EXPECT_EQ(missing.GetResponseCode(), 404);
  EXPECT_NE(FServer.Requests("WorkHeaders")
                .back()
                .Body.find(R"("Params":[{"WorkTypeID":0,"SQLOperator":"="},)"
                           R"({"ID":0,"SQLOperator":"="}])"),
            std::string::npos);
}

TEST_F(TWorkCatalogueSimTest, PostWorkHeaderLogsItsReplyMaskedAndItsFailureByAddress) {
  // The code is a text where a number belongs, so the reply parses as JSON but cannot be read as a
  // response. It also carries a token, to show that the log line hides it even when reading fails.
  Script({R"({"Response":{"ResponseCode":"x","Token":"secret-text"}})"});
  TProcessNrvWork process(*FConnector, FToken);
  TResponseRec result = process.PostWorkHeader(TWorkHeaderRec(), TWorkHeaderRec());
  EXPECT_EQ(result.GetResponseMessage(), std::nullopt);  // kept as it was

  // The reply is logged whole apart from the token's text, so the bad code remains visible to
  // whoever looks for the cause.
  EXPECT_EQ(FLog->Texts({.Prefix = "PostWorkHeader Response: "}),
            std::vector<std::string>{
                R"(PostWorkHeader Response: {"Response":{"ResponseCode":"x","Token":"*****"}})"});
  // One error line and no exception is what the caller's side sees of the failure; the address in
  // the message tells which process object it was.
  const auto errors = FLog->Lines({.Type = TLogMsgType::MsgError});
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].Msg, AddressTag(&process) + " Sync POST WorkHeaderRec Error!");
  EXPECT_EQ(errors[0].Sender, "TProcessNrvWork");
}

}  // namespace
}  // namespace tidora
