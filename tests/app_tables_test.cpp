// The data module's in-memory tables: index order, equal keys, the unique index, locate.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/MemTables.h"

namespace tidora {
namespace {

// Lists the names in ForEach order, so a test can compare the whole table order with one vector. A
// row without a name shows as "-".
std::vector<std::string> Names(const TWorkTypeTable& ATable) {
  std::vector<std::string> names;
  ATable.ForEach([&](const TWorkTypeRow& ARow) { names.push_back(ARow.Name.value_or("-")); });
  return names;
}

// The keys go in as 2, 10, none, 1 and come out as 10, 2, 1, none. A missing ID counts as a key
// too: the second row without one is refused like the second 2. A refusal is a false from Post,
// and the row posted first stays, so "b" is listed and not "again".
TEST(AppTablesTest, WorkTypesStandByDescendingIdAndRefuseARepeatedId) {
  TWorkTypeTable table;
  EXPECT_TRUE(table.Post({2, "b", 1, 1}));
  EXPECT_TRUE(table.Post({10, "j", 1, 1}));
  EXPECT_TRUE(table.Post({std::nullopt, "none", 1, 1}));
  EXPECT_TRUE(table.Post({1, "a", 1, 1}));
  EXPECT_FALSE(table.Post({2, "again", 1, 1}));
  EXPECT_FALSE(table.Post({std::nullopt, "none again", 1, 1}));
  EXPECT_EQ(Names(table), (std::vector<std::string>{"j", "b", "a", "none"}));
  std::vector<std::string> reversed;
  table.ForEachReversed(
      [&](const TWorkTypeRow& ARow) { reversed.push_back(ARow.Name.value_or("-")); });
  EXPECT_EQ(reversed, (std::vector<std::string>{"none", "a", "b", "j"}));
  table.EmptyDataSet();
  EXPECT_TRUE(table.IsEmpty());
}

TEST(AppTablesTest, EqualKeysKeepThePostingOrderAndAnUnindexedTableKeepsItAll) {
  TWorkLogTable log;
  const TDateTime day = EncodeDateTime(2026, 12, 21, 8);
  for (std::int32_t nr : {1, 2, 3}) {
    TWorkLogRow row;
    row.NR = nr;
    // Row 2 starts at 09:00, rows 1 and 3 share 08:00. The order 2, 1, 3 therefore shows both
    // rules: the later start stands first, and equal starts keep their posting order.
    row.ARBBYRJA = nr == 2 ? EncodeDateTime(2026, 12, 21, 9) : day;
    log.Post(row);
  }
  std::vector<std::int32_t> order;
  log.ForEach([&](const TWorkLogRow& ARow) { order.push_back(ARow.NR.value()); });
  EXPECT_EQ(order, (std::vector<std::int32_t>{2, 1, 3}));

  TWorkGroupTable groups;
  // 5, 3, 9 is neither ascending nor descending, so a sort in either direction would fail the
  // comparison.
  for (std::int32_t id : {5, 3, 9}) {
    TWorkGroupRow row;
    row.GROUPID = id;
    groups.Post(row);
  }
  std::vector<std::int32_t> ids;
  groups.ForEach([&](const TWorkGroupRow& ARow) { ids.push_back(ARow.GROUPID.value()); });
  EXPECT_EQ(ids, (std::vector<std::int32_t>{5, 3, 9}));
  EXPECT_EQ(groups.RecordCount(), 3u);
}

TEST(AppTablesTest, LocateFindsTheFirstMatchingRowInTableOrder) {
  const auto work = [](std::int16_t AType, std::int32_t AID, std::string AName) {
    TWorkNoRow row;
    row.WorkType = AType;
    row.ID = AID;
    row.Name = std::move(AName);
    return row;
  };
  TWorkNoTable works;
  const std::string longName(5000, 'x');  // no length limit: the row is kept whole
  works.Post(work(2, 7, longName));
  works.Post(work(3, 7, "other type"));
  // Both rows have ID 7, so the type in the condition has to tell them apart. A search without a
  // match answers nullptr, as the one for ID 8 does.
  const TWorkNoRow* row =
      works.Locate([](const TWorkNoRow& R) { return R.WorkType == 2 && R.ID == 7; });
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->Name.value().size(), 5000u);
  EXPECT_EQ(works.Locate([](const TWorkNoRow& R) { return R.ID == 8; }), nullptr);
}

}  // namespace
}  // namespace tidora
