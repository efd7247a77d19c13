// The lists the window shows (clockings, work types, works, main and sub groups) against the
// in-process stand-in: each fetch tells what it came to, and a failed one never reads as an
// empty list. A plain fake stands in for the window.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include <fmt/format.h>

#include "tests/support/AppFixture.h"

namespace tidora {
namespace {

using test_support::TAppClockTest;

enum class TList { Clockings, WorkTypes, Works, MainGroups, SubGroups };

struct TListCase {
  const char* Name;
  TList List;
  const char* Endpoint;
};

const TListCase kLists[] = {
    {"clockings", TList::Clockings, "LoginRecords"},
    {"work types", TList::WorkTypes, "WorkTypes"},
    {"works", TList::Works, "WorkHeaders"},
    {"main groups", TList::MainGroups, "WorkSubGroups"},
    {"sub groups", TList::SubGroups, "WorkSubGroups"},
};

class TAppListClockTest : public TAppClockTest {
 protected:
  void SetUp() override {
    TAppClockTest::SetUp();
    AddOpenClocking();
  }

  // What comes before the list's own fetch: the works of type 1 for the groups, and its main
  // groups for the sub groups.
  void Prepare(TList AList) {
    if (AList == TList::MainGroups || AList == TList::SubGroups)
      FMain->SelectWorkList(FWindow.lvWorkNo, 1, "Verkætlan");
    if (AList == TList::SubGroups)
      FMain->SelectWork(&FWindow.TabWork, &FWindow.lvWorkGroup, 1, 1001);
  }
  // The list's fetch as its page makes it; what the data module says it came to.
  TListOutcome Fetch(TList AList) {
    switch (AList) {
      case TList::Clockings:
        return FMain->GetLoginRecords(FWindow.lvLoginList,
                                      TDate(EncodeDate(2026, 12, 21)),
                                      TDate(EncodeDate(2026, 12, 22)));
      case TList::WorkTypes:
        return FMain->GetWorkTypes(FWindow.lvWorkType);
      case TList::Works:
        return FMain->SelectWorkList(FWindow.lvWorkNo, 2, "Tænasta");
      case TList::MainGroups:
        FMain->SelectWork(&FWindow.TabWork, &FWindow.lvWorkGroup, 1, 1001);
        return FMain->WorkGroupOutcome();
      case TList::SubGroups:
        FMain->SelectWorkGroup(&FWindow.TabWorkGroup, FWindow.lvWorkGroup, 0, 100);
        return FMain->WorkGroupOutcome();
    }
    return TListOutcome::Empty;
  }
  const TListViewContent& Shown(TList AList) const {
    switch (AList) {
      case TList::Clockings:
        return FWindow.lvLoginList.Content;
      case TList::WorkTypes:
        return FWindow.lvWorkType.Content;
      case TList::Works:
        return FWindow.lvWorkNo.Content;
      case TList::MainGroups:
      case TList::SubGroups:
        break;
    }
    return FWindow.lvWorkGroup.Content;
  }
};

// The items that show a row: neither the header nor the empty items that keep a group list's
// height.
std::size_t RowsShown(const TListViewContent& AContent) {
  std::size_t rows = 0;
  for (const TListViewItem& item : AContent.Items)
    if (item.Purpose != TListItemPurpose::Header && (!item.Values.empty() || !item.Text.empty()))
      ++rows;
  return rows;
}

struct TFaultCase {
  const char* Name;
  // The reply of the list's endpoint; "{}" stands for the endpoint's name.
  int Status;  // 0: the connection is dropped
  const char* Body;
  int Times;  // how many requests it answers; -1: all
  TListOutcome Outcome;
  const char* Line;  // what the list says under its header
};

const TFaultCase kFaults[] = {
    {"HTTP 500", 500, "", -1, TListOutcome::ServerError, "Servarin svaraði við feili"},
    {"HTTP 503 with a body",
     503,
     R"({"Response":{"ResponseCode":503,"ResponseMessage":"Busy"}})",
     -1,
     TListOutcome::ServerError,
     "Servarin svaraði við feili"},
    {"HTTP 404 with rows",
     404,
     R"({"Result":{"{}":{"Items":[{"ID":1}]}}})",
     -1,
     TListOutcome::ServerError,
     "Servarin svaraði við feili"},
    {"code 400",
     200,
     R"({"Response":{"ResponseCode":400,"ResponseMessage":"Bad request"}})",
     -1,
     TListOutcome::ServerError,
     "Servarin svaraði við feili"},
    {"not JSON",
     200,
     "<html><body>502 Bad Gateway</body></html>",
     -1,
     TListOutcome::ServerError,
     "Servarin svaraði við feili"},
    {"900 again after the new logon",
     200,
     R"({"Response":{"ResponseCode":900,"ResponseMessage":"Token"}})",
     -1,
     TListOutcome::ServerError,
     "Servarin svaraði við feili"},
    {"dropped", 0, "", -1, TListOutcome::NoServer, "Fekk ikki samband við servaran"},
    {"an empty list", 200, R"({"Result":{"{}":{"Items":[]}}})", -1, TListOutcome::Empty, ""},
    {"900 once, then the list",
     200,
     R"({"Response":{"ResponseCode":900,"ResponseMessage":"Token"}})",
     1,
     TListOutcome::Filled,
     ""},
};

// Each list, filled first, then fetched once more while its endpoint misbehaves: a failure
// leaves the header and its line and none of the rows shown before; an empty reply leaves the
// header alone; the two never look alike.
TEST_F(TAppListClockTest, EveryListTellsAFailedFetchFromAnEmptyOne) {
  StartLoggedOn();
  for (const TListCase& list : kLists) {
    for (const TFaultCase& fault : kFaults) {
      SCOPED_TRACE(fmt::format("{}: {}", list.Name, fault.Name));
      FServer.ClearFaults();
      Prepare(list.List);
      ASSERT_EQ(Fetch(list.List), TListOutcome::Filled);
      ASSERT_GT(RowsShown(Shown(list.List)), 0u);

      Prepare(list.List);
      std::string body = fault.Body;
      if (const auto at = body.find("{}"); at != std::string::npos)
        body.replace(at, 2, list.Endpoint);
      TSimFault reply =
          fault.Status == 0 ? TSimFault::Drop() : TSimFault::WithStatus(fault.Status, body);
      FServer.SetFault(list.Endpoint, reply.Repeat(fault.Times));
      EXPECT_EQ(Fetch(list.List), fault.Outcome);

      const TListViewContent& shown = Shown(list.List);
      EXPECT_EQ(shown.FailureText, fault.Line);
      if (fault.Outcome == TListOutcome::Filled) {
        EXPECT_GT(RowsShown(shown), 0u);
        continue;
      }
      EXPECT_EQ(RowsShown(shown), 0u);
      ASSERT_FALSE(shown.Items.empty());
      EXPECT_EQ(shown.Items[0].Purpose, TListItemPurpose::Header);
      // A failed list is its header alone, the line under it.
      if (IsFailed(fault.Outcome)) {
        EXPECT_EQ(shown.Items.size(), 1u);
      }
    }
  }
}

// The works are copied on code 200 alone: another success code lists none, and that is an empty
// list, not a failure.
TEST_F(TAppListClockTest, WorksWithAnotherSuccessCodeAreAnEmptyList) {
  StartLoggedOn();
  FServer.SetFault("WorkHeaders",
                   TSimFault::Canned(R"({"Response":{"ResponseCode":208,"ResponseMessage":""}})"));
  EXPECT_EQ(FMain->SelectWorkList(FWindow.lvWorkNo, 2, "Tænasta"), TListOutcome::Empty);
  EXPECT_EQ(FWindow.lvWorkNo.Content.Items.size(), 1u);
  EXPECT_EQ(FWindow.lvWorkNo.Content.FailureText, "");
}

}  // namespace
}  // namespace tidora
