// The parts of the window the start does not show (the home, commit, settings and
// clocking-list pages' controls, the work list's search box) are made when first needed: not at
// start, and whichever way their page is reached they are there, placed, shown and bound as if made
// at start.
#include "ViewFixture.h"

namespace tidora::viewtest {
namespace {

class LatePagesTest : public ViewTest {
 protected:
  // Shown by the page control itself, as the page order does, rather than by the menu.
  void ShowByPageControl(TTabPage* APage) {
    Form().ProcessMain().ShowTab(APage);
    Settle();
    ASSERT_EQ(Page(), APage->objectName().toStdString());
  }
};

TEST_F(LatePagesTest, NothingOfThemIsMadeAtStartOrByLoggingOn) {
  Start();
  TFormTidora& f = Form();
  EXPECT_EQ(f.SwitchSavePassword, nullptr);
  EXPECT_EQ(f.DateEditFrom, nullptr);
  EXPECT_EQ(f.FWorkNoSearchBox, nullptr);
  EXPECT_FALSE(f.HomePageMade());
  EXPECT_FALSE(f.CommitPageMade());
  LogIn("demo", "demo");
  ASSERT_EQ(Page(), "TabHome");
  // Made on a page already shown: its controls are shown and bound all the same.
  ASSERT_TRUE(f.HomePageMade());
  EXPECT_TRUE(f.FrameHomeButtonsStart->btnStartWorkSchedule->isVisible());
  EXPECT_TRUE(f.LabelHomeWorkNo->isVisible());
  EXPECT_FALSE(f.CommitPageMade());
  EXPECT_FALSE(f.SettingsPageMade());
  EXPECT_FALSE(f.LoginListPageMade());
  // The save switch, not made, is off: logging on saved nobody.
  EXPECT_EQ(FSettings->GetSavedUser().UserID, "");
}

TEST_F(LatePagesTest, SettingsPageShownByThePageControl) {
  StartLoggedOn();
  TFormTidora& f = Form();
  ASSERT_NO_FATAL_FAILURE(ShowByPageControl(f.TabSettings));
  ASSERT_TRUE(f.SettingsPageMade());
  EXPECT_TRUE(f.ScrollBoxSettings->isVisible());
  EXPECT_TRUE(f.btnSaveSettings->isVisible());
  EXPECT_EQ(f.ScrollBoxSettings->geometry(), f.TabSettings->rect());
  EXPECT_EQ(f.ScrollBoxSettings->widget()->width(), f.ScrollBoxSettings->viewport()->width());
  EXPECT_EQ(f.LabelScreenResolution->text().left(13), "Form: 448x725");
  // Bound: an edit's text goes to the server record.
  f.EditClientKey->setText("KEY-LATE");
  EXPECT_EQ(FMain->NrvSettings().ClientKey, "KEY-LATE");
}

TEST_F(LatePagesTest, ClockingListShownByThePageControl) {
  StartLoggedOn();
  TFormTidora& f = Form();
  ASSERT_NO_FATAL_FAILURE(ShowByPageControl(f.TabLoginList));
  ASSERT_TRUE(f.LoginListPageMade());
  for (QWidget* w : std::initializer_list<QWidget*>{f.PanelLoginListDateSelector,
                                                    f.DateEditFrom,
                                                    f.DateEditTo,
                                                    f.btnSelectedDateExecute,
                                                    f.lvLoginList})
    EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
  ExpectNear(InPages(f.PanelLoginListDateSelector), 0, 560, 433, 50, "date panel");
  ExpectNear(f.DateEditFrom->geometry(), 5, 0, 173.2f, 50, "date from");
  // The dates are the day the window was made, though the clock has gone on since.
  FClock->AdvanceMinutes(24 * 60);
  EXPECT_EQ(f.DateEditFrom->date(), QDate(2026, 12, 21));
  EXPECT_EQ(f.DateEditTo->date(), QDate(2026, 12, 21));
  const std::size_t before = FServer.Requests("LoginRecords").size();
  Click(f.btnSelectedDateExecute);
  EXPECT_EQ(FServer.Requests("LoginRecords").size(), before + 1);
}

TEST_F(LatePagesTest, WorkSearchBoxComesWithTheWorkPageAndKeepsItsPlaceOnResize) {
  StartLoggedOn();
  TFormTidora& f = Form();
  ASSERT_NO_FATAL_FAILURE(ShowByPageControl(f.TabWork));
  ASSERT_NE(f.FWorkNoSearchBox, nullptr);
  EXPECT_TRUE(f.FWorkNoSearchBox->isVisible());
  EXPECT_EQ(f.FWorkNoSearchBox->geometry(), QRect(0, 0, 400, 40));
  EXPECT_EQ(f.FWorkNoSearchBox->font().pixelSize(), 30);
  EXPECT_EQ(f.FWorkNoSearchBox->alignment(), Qt::AlignCenter);
  f.ApplyOrientationSize();  // the arrangement again places the box where it was
  EXPECT_EQ(f.FWorkNoSearchBox->geometry(), QRect(0, 0, 400, 40));
}

}  // namespace
}  // namespace tidora::viewtest
