// Clearing rules, presets, the clocking query's dates and the column lookup of the records.
#include <gtest/gtest.h>

#include "common/Json.h"
#include "entity/Employee.h"
#include "entity/Logins.h"
#include "entity/Project.h"

namespace tidora {
namespace {

// Fills the record with set values, so a field that a clearing method forgets shows up when whole
// records are compared. A field added to TLoginRec needs a value here too, or the comparison
// cannot notice it.
TLoginRec FullLoginRec() {
  TLoginRec r;
  r.ID = 1;
  r.EmplID = "e";
  r.EmplName_ = "n";
  r.EmplSysID_ = 2;
  r.WorkType = std::int16_t{1};
  r.WorkTypeName_ = "wt";
  r.WorkNo = 3;
  r.WorkName_ = "w";
  r.WorkDescription_ = "wd";
  r.CustomerName_ = "c";
  r.MainGroup = 4;
  r.MainGroupName_ = "m";
  r.MainGroupDescription_ = "md";
  r.Subgroup = 5;
  r.SubgroupName_ = "s";
  r.SubGroupDescription_ = "sd";
  r.Remarks = "r";
  r.SysTimeStart = TDateTime(1.0);
  r.SysTimeEnd = TDateTime(2.0);
  r.InvoiceID = 6;
  r.InvoiceLineID = 7;
  r.DataAreaID = std::int16_t{8};
  r.WorkStart = TDateTime(3.0);
  r.WorkEnd = TDateTime(4.0);
  r.ChangedBy = "cb";
  r.ApprovedBy = "ab";
  r.ShiftworkID = 9;
  r.LastChange = TDateTime(5.0);
  r.LineStatus = 10;
  r.UpdateStatus = TUpdateStatus::usModified;
  return r;
}

// Builds the expected record from an empty one by copying what must survive. The trailing
// underscore is no guide to that: WorkName_, MainGroupName_ and SubgroupName_ have it and are
// still cleared.
TLoginRec OnlyDescriptive(const TLoginRec& AFull) {
  TLoginRec r;
  r.EmplName_ = AFull.EmplName_;
  r.EmplSysID_ = AFull.EmplSysID_;
  r.WorkTypeName_ = AFull.WorkTypeName_;
  r.WorkDescription_ = AFull.WorkDescription_;
  r.CustomerName_ = AFull.CustomerName_;
  r.MainGroupDescription_ = AFull.MainGroupDescription_;
  r.SubGroupDescription_ = AFull.SubGroupDescription_;
  return r;
}

TEST(LoginRec, ClearKeepsTheSevenDescriptiveFields) {
  const TLoginRec full = FullLoginRec();
  TLoginRec r = full;
  r.Clear();
  EXPECT_EQ(r, OnlyDescriptive(full));

  TLoginRec s = full;
  // Keeps two fields more than Clear does, the employee and the data area.
  s.ClearSwitchRecord();
  TLoginRec expected = OnlyDescriptive(full);
  expected.EmplID = full.EmplID;
  expected.DataAreaID = full.DataAreaID;
  EXPECT_EQ(s, expected);

  TLoginRec g = full;
  // Drops the group numbers and names, but the two group descriptions stay.
  g.ClearWorkGroups();
  EXPECT_FALSE(g.MainGroup.HasValue());
  EXPECT_FALSE(g.SubgroupName_.HasValue());
  EXPECT_EQ(g.MainGroupDescription_.Value(), "md");
  EXPECT_EQ(g.SubGroupDescription_.Value(), "sd");
}

TEST(LoginRec, SetValueByColumnName) {
  TLoginRec r;
  // Column names match whatever their case, here and with "MAINGROUP" below.
  r.SetValue("workstart", TDateTime(45000.25));
  EXPECT_EQ(r.WorkStart.Value(), TDateTime(45000.25));
  r.SetValue("MainGroup", 12);
  r.SetValue("MAINGROUP", std::monostate());  // null leaves it as it was
  EXPECT_EQ(r.MainGroup.Value(), 12);
  r.SetValue("Remarks", std::monostate());  // null text: present and empty
  EXPECT_TRUE(r.Remarks.HasValue());
  EXPECT_EQ(r.Remarks.Value(), "");
  const TLoginRec before = r;
  // An unknown column is ignored without an error.
  r.SetValue("NoSuchColumn", 5);
  EXPECT_EQ(r, before);
  // Null is refused for WorkNo, although MainGroup above accepts it and keeps its value.
  EXPECT_THROW(r.SetValue("WorkNo", std::monostate()), EJsonError);
  // 70000 does not fit the 16-bit field, whose largest value is 32767. It raises instead of being
  // cut down, and the record stays as it was.
  EXPECT_THROW(r.SetValue("WorkType", 70000), EJsonError);
  EXPECT_EQ(r, before);
}

TEST(LoginRec, ColumnNamesByFieldPlace) {
  TLoginParams params;
  std::string column = "unchanged";
  // The field is found by its address inside the record, so the pointer must point into the very
  // record passed as the second argument.
  GetRecordFieldDbName(&params.Fields.WorkStart, params.Fields, column);
  EXPECT_EQ(column, "ARBBYRJA");
  GetRecordFieldDbName(&params.Fields.ID, params.Fields, column);
  EXPECT_EQ(column, "NR");
  column = "unchanged";
  // WorkEnd has no column name here. The lookup then leaves the output alone, so a caller must set
  // it beforehand to notice a miss.
  GetRecordFieldDbName(&params.Fields.WorkEnd, params.Fields, column);
  EXPECT_EQ(column, "unchanged");
  // Unlike SetValue, this lookup is case-sensitive.
  EXPECT_EQ(TRecordFieldResolver<TLoginRec>::GetField("workstart"), nullptr);
  ASSERT_NE(TRecordFieldResolver<TLoginRec>::GetField("WorkStart"), nullptr);
}

TEST(LoginList, LastRecordAndEmptyList) {
  TLoginList list;
  // An empty list yields a default record and does not fail.
  EXPECT_EQ(list.GetLastRec(), TLoginRec());
  TLoginRec a;
  a.ID = 1;
  TLoginRec b;
  b.ID = 2;
  list.Add(a);
  list.Add(b);
  EXPECT_EQ(list.GetLastRec().ID.Value(), 2);
}

TEST(LoginParamsDate, UnixDatesCarryTheirOwnOperator) {
  TLoginParams p;
  p.SetUnixDateFrom(1704067200, ">");
  const TParamField<std::int64_t> from = p.GetUnixDateFrom();
  EXPECT_TRUE(from.Active());
  EXPECT_EQ(from.Value().value(), 1704067200);
  EXPECT_EQ(from.Operator(), ">");
  EXPECT_FALSE(p.GetUnixDateTo().Active());
  // The open-clocking query keeps a time of day in a date condition: nothing truncates it.
  p.SetUnixDateTo(UnixNullDate + 1, "<=");
  // One second past the null date comes back exactly, not rounded to a whole day.
  EXPECT_EQ(p.GetUnixDateTo().Value().value(), UnixNullDate + 1);

  p.WorkTypeID.SetValue(std::int16_t{2}, "=");
  p.EmplID.SetValue(std::string("x"), "=");
  p.SetGetMax("ARBBYRJA");
  // Clear keeps the work type condition but drops the employee, the dates and the field set by
  // SetGetMax.
  p.Clear();
  EXPECT_TRUE(p.WorkTypeID.Active());
  EXPECT_FALSE(p.EmplID.Active());
  EXPECT_FALSE(p.DateFrom().Active());
  EXPECT_EQ(p.GetMaxFieldName(), "");
  EXPECT_TRUE(TLoginParams::UnixDateIsNull(-292275055));
  // Zero is the start of 1970, a real moment, and so does not count as null.
  EXPECT_FALSE(TLoginParams::UnixDateIsNull(0));
}

TEST(AutoLoginRec, IsValidPerWorkType) {
  struct Case {
    std::optional<std::int16_t> type;
    bool work, main, sub, valid;
  };
  // Type 1 needs the work number and both groups, while types 2 and 3 accept the work number
  // alone. Without a type, or with type 4, the record is invalid even when all three numbers are
  // set.
  const Case cases[] = {
      {std::nullopt, true, true, true, false},
      {1, true, true, false, false},
      {1, true, true, true, true},
      {2, true, false, false, true},
      {3, true, false, false, true},
      {3, false, true, true, false},
      {4, true, true, true, false},
  };
  for (const Case& c : cases) {
    TAutoLoginRec r;
    r.WorkType = TSmallIntFieldRec(c.type);
    // A number the case does not ask for stays unset, which is different from being zero.
    if (c.work) r.WorkNo = 1;
    if (c.main) r.WorkMainGroup = 2;
    if (c.sub) r.WorkSubGroup = 3;
    EXPECT_EQ(r.IsValid(), c.valid) << (c.type ? *c.type : -1);
  }
}

TEST(WorkHeaderDate, UnixStartAndEnd) {
  TWorkHeaderRec w;
  EXPECT_FALSE(w.GetUnixEndDate().has_value());
  w.SetUnixStartDate(1704096000);
  // 1704096000 is 28800 seconds, or 8 hours, past midnight UTC on 1 January 2024; no time zone
  // shift is applied.
  EXPECT_EQ(w.GetStartDate().Value(), EncodeDateTime(2024, 1, 1, 8, 0, 0));
  EXPECT_EQ(w.GetUnixStartDate().value(), 1704096000);
  w.SetUnixStartDate(std::nullopt);
  EXPECT_FALSE(w.GetStartDate().HasValue());

  TWorkHeaderParams p;
  p.WorkStatus.SetValue(10, "=");
  p.WorkTypeID.SetValue(std::int16_t{1}, "=");
  // Here the status survives and the work type goes, whereas TLoginParams keeps its work type.
  p.Clear();
  EXPECT_TRUE(p.WorkStatus.Active());
  EXPECT_FALSE(p.WorkTypeID.Active());
}

TEST(EmployeeRec, ClearKeepsExtObjectVersion) {
  TEmployeeRec e;
  e.ID = 5;
  e.Name = "Jógvan";
  e.ExtObjectVersion = "v7";
  e.Clear();
  EXPECT_FALSE(e.ID.HasValue());
  EXPECT_FALSE(e.Name.HasValue());
  // The version outlives Clear, although the ID and the name read before it are gone.
  EXPECT_EQ(e.ExtObjectVersion.Value(), "v7");
}

}  // namespace
}  // namespace tidora
