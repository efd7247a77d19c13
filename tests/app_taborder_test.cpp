// The page order: registration table, the three navigation questions, the login guard.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/TabOrder.h"

namespace tidora {
namespace {

class TabOrderTest : public ::testing::Test {
 protected:
  TTabItem Login{"TabLogin"}, Home{"TabHome"}, WorkType{"TabWorkType"}, Work{"TabWork"},
      WorkGroup{"TabWorkGroup"}, Remarks{"TabRemarks"}, Commit{"TabCommitSelection"},
      LoginList{"TabLoginList"}, Settings{"TabSettings"};
  TTabOrder Order;
  // (handler's page, page it was given)
  std::vector<std::pair<std::string, std::string>> Calls;

  // Makes a handler that notes its own page's name beside the page it was handed, "none" for null,
  // and returns that page. The returned page does not decide the navigation's answer: for
  // GetNextTab(&Work) the handler returns Work, yet the answer is WorkGroup.
  TOnTabShow Recorder(const char* AName) {
    return [this, AName](TTabItem* ATab) {
      Calls.emplace_back(AName, ATab ? ATab->Name() : "none");
      return ATab;
    };
  }

  // Nine pages but seven handlers: the clocking list and the settings page get none, which the
  // registration test reads back through HasOnShow.
  void SetUp() override {
    RegisterWindowTabs(
        Order,
        {&Login, &Home, &WorkType, &Work, &WorkGroup, &Remarks, &Commit, &LoginList, &Settings},
        {Recorder("Login"),
         Recorder("Home"),
         Recorder("WorkType"),
         Recorder("Work"),
         Recorder("WorkGroup"),
         Recorder("Remarks"),
         Recorder("Commit")});
  }

  // Reads the record as it stands now, so it sees what a navigation call changed. Find answers
  // nullptr for an unregistered page and the result is not checked, so pass registered pages.
  TTabItem* Previous(TTabItem& ATab) { return Order.Find(&ATab)->PreviousTab; }
};

TEST_F(TabOrderTest, RegistrationTableAndLoginPage) {
  struct Row {
    TTabItem* Tab;
    TTabItem* Previous;
    TTabItem* Next;
    bool Handler;
  };
  const Row rows[] = {
      {&Login, nullptr, &Home, true},
      {&Home, nullptr, &WorkType, true},
      {&WorkType, &Home, &Work, true},
      {&Work, &WorkType, &WorkGroup, true},
      {&WorkGroup, &Work, &Commit, true},
      {&Remarks, &Commit, &Home, true},
      {&Commit, &WorkGroup, &Home, true},
      {&LoginList, &Home, nullptr, false},
      {&Settings, &Home, nullptr, false},
  };
  for (const Row& row : rows) {
    const TTabRec* rec = Order.Find(row.Tab);
    ASSERT_NE(rec, nullptr) << row.Tab->Name();
    EXPECT_EQ(rec->PreviousTab, row.Previous) << row.Tab->Name();
    EXPECT_EQ(rec->NextTab, row.Next) << row.Tab->Name();
    EXPECT_EQ(rec->HasOnShow(), row.Handler) << row.Tab->Name();
  }
  EXPECT_EQ(Order.LoginTab(), &Login);
}

// With false as the last argument the login page is the answer even for a page that was never
// registered. Home was given as the sender, yet the commit page still has WorkGroup before it, so
// the guard acts before any record is changed.
TEST_F(TabOrderTest, InvalidTokenAnswersLoginPageAndTouchesNothing) {
  TTabItem stranger{"TabStranger"};
  for (TTabItem* tab : {&Commit, &stranger}) {
    EXPECT_EQ(Order.GetTab(tab, &Home, false), &Login);
    EXPECT_EQ(Order.GetNextTab(tab, false), &Login);
    EXPECT_EQ(Order.GetPreviousTab(tab, false), &Login);
  }
  EXPECT_TRUE(Calls.empty());
  EXPECT_EQ(Previous(Commit), &WorkGroup);
}

// The same sender, Login, is given for two pages: WorkType keeps its registered Home, while Work
// takes Login. A null sender is accepted and stands as no previous page.
TEST_F(TabOrderTest, GetTabSetsSenderAsPreviousExceptOnWorkTypePage) {
  EXPECT_EQ(Order.GetTab(&WorkType, &Login, true), &WorkType);
  EXPECT_EQ(Previous(WorkType), &Home);
  EXPECT_EQ(Order.GetTab(&Work, &Login, true), &Work);
  EXPECT_EQ(Previous(Work), &Login);
  EXPECT_EQ(Order.GetTab(&Home, nullptr, true), &Home);
  EXPECT_EQ(Previous(Home), nullptr);
  const std::vector<std::pair<std::string, std::string>> expected{{"WorkType", "TabWorkType"},
                                                                  {"Work", "TabWork"},
                                                                  {"Home", "TabHome"}};
  EXPECT_EQ(Calls, expected);
}

TEST_F(TabOrderTest, UnregisteredPageIsAnsweredAsItIs) {
  TTabItem stranger{"TabStranger"};
  EXPECT_EQ(Order.GetTab(&stranger, &Home, true), &stranger);
  EXPECT_EQ(Order.GetNextTab(&stranger, true), &stranger);
  EXPECT_EQ(Order.GetPreviousTab(&stranger, true), &stranger);
  // Setting the previous page of an unregistered page must not create a record for it, which Find
  // then confirms.
  Order.SetPreviousTab(&stranger, &Home);
  EXPECT_EQ(Order.Find(&stranger), nullptr);
  EXPECT_TRUE(Calls.empty());
}

TEST_F(TabOrderTest, NextTab) {
  // No next page: the page itself, no handler.
  EXPECT_EQ(Order.GetNextTab(&LoginList, true), &LoginList);
  EXPECT_TRUE(Calls.empty());
  // Puts a wrong page before WorkGroup first. Registration had already set Work there, so without
  // this line the check below would pass even if GetNextTab wrote nothing.
  Order.SetPreviousTab(&WorkGroup, &Home);
  EXPECT_EQ(Order.GetNextTab(&Work, true), &WorkGroup);
  EXPECT_EQ(Previous(WorkGroup), &Work);
  const std::vector<std::pair<std::string, std::string>> expected{{"WorkGroup", "TabWork"}};
  EXPECT_EQ(Calls, expected);
}

// Back follows the record as last set, Work, and not the registered WorkGroup. Unlike GetNextTab
// it writes no record: Work still has WorkType before it, so going back does not build a loop
// between the two pages.
TEST_F(TabOrderTest, PreviousTabRunsTargetHandlerWithPageLeftAndChangesNoRecord) {
  Order.SetPreviousTab(&Commit, &Work);
  EXPECT_EQ(Order.GetPreviousTab(&Commit, true), &Work);
  EXPECT_EQ(Previous(Commit), &Work);
  EXPECT_EQ(Previous(Work), &WorkType);
  const std::vector<std::pair<std::string, std::string>> expected{{"Work", "TabCommitSelection"}};
  EXPECT_EQ(Calls, expected);
  // No previous page: stays, no handler.
  EXPECT_EQ(Order.GetPreviousTab(&Login, true), &Login);
  EXPECT_EQ(Calls.size(), 1u);
}

// The second record replaces the first as a whole, so the handler registered in SetUp is gone too.
// Asking the record to run its missing handler answers nullptr.
TEST_F(TabOrderTest, RegisteringAgainKeepsOnlyTheSecondRecord) {
  Order.RegisterTab({&Work, &Home, nullptr});
  const TTabRec* rec = Order.Find(&Work);
  EXPECT_EQ(rec->PreviousTab, &Home);
  EXPECT_EQ(rec->NextTab, nullptr);
  EXPECT_FALSE(rec->HasOnShow());
  EXPECT_EQ(rec->OnTabShow(&Work), nullptr);
}

}  // namespace
}  // namespace tidora
