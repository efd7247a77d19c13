// The selection pages, the commit page, the clocking list, the slide-in menu and back.
#include "ViewFixture.h"

namespace tidora::viewtest {
namespace {

class PagesTest : public ViewTest {
 protected:
  QPushButton* StartButton() { return Form().FrameHomeButtonsStart->btnStartWorkSchedule; }
  // Home -> work types -> the works of the type named ATypeName.
  void ToWorkList(const char* ATypeName) {
    Click(StartButton());
    ASSERT_EQ(Page(), "TabWorkType");
    const int type = FindItem(Form().lvWorkType, "Text", ATypeName);
    ASSERT_GT(type, 0) << ATypeName;
    TapItem(Form().lvWorkType, type);
    ASSERT_EQ(Page(), "TabWork");
  }
};

TEST_F(PagesTest, WorkTypeListIsCentredWithItsHeader) {
  StartLoggedOn();
  TFormTidora& f = Form();
  Click(StartButton());
  ASSERT_EQ(Page(), "TabWorkType");
  TListView* list = f.lvWorkType;
  ExpectNear(list->geometry(), 0, 0, 433, 610, "fills its page");
  ASSERT_EQ(list->ItemCount(), 4);  // the header and the three demo types
  EXPECT_EQ(list->Item(0).Text, QString::fromUtf8("Arbeiðsslag").toStdString());
  EXPECT_EQ(list->Item(1).Text, QString::fromUtf8("Verkætlan").toStdString());
  EXPECT_EQ(list->ItemRect(0).height(), 50);
  EXPECT_EQ(list->ItemRect(1).height(), 60);
  const std::optional<TDrawnObject> text = list->DrawnObject(1, "Text");
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->FontPixels, 24);
  EXPECT_TRUE(text->Alignment & Qt::AlignHCenter);
  EXPECT_EQ(text->Rect.width(), list->viewport()->width());
  EXPECT_EQ(list->SelectedIndex(), 1);
  EXPECT_EQ(QApplication::focusWidget(), list);
  Screenshot("work-types.png");
}

TEST_F(PagesTest, WorkListItemsAndTheCustomerRule) {
  StartLoggedOn();
  ToWorkList("Verkætlan");
  TListView* list = Form().lvWorkNo;
  ASSERT_GT(list->ItemCount(), 2);
  EXPECT_EQ(list->Item(0).Text, "Vel arbeiði");
  EXPECT_EQ(list->SelectedIndex(), 1);
  EXPECT_EQ(list->ItemRect(1).height(), 90);
  const std::optional<TDrawnObject> name = list->DrawnObject(1, "WorkNoAndName");
  ASSERT_TRUE(name.has_value());
  EXPECT_EQ(name->Rect, QRect(72, 0, 335, 26));
  EXPECT_EQ(name->FontPixels, 20);
  const std::optional<TDrawnObject> caption = list->DrawnObject(1, "WorkInfoHeader");
  ASSERT_TRUE(caption.has_value());
  EXPECT_EQ(caption->Text, QString::fromUtf8("Arbeiði"));
  EXPECT_EQ(caption->FontPixels, 11);
  EXPECT_TRUE(caption->Caption);
  EXPECT_FALSE(list->DrawnObject(1, "WorkType").has_value());  // a hidden value, not drawn
  // A customer's account of 4 characters or more keeps its caption; a shorter one is hidden
  // and the remark moves up (the data module's item update).
  for (int i = 1; i < list->ItemCount(); ++i) {
    const bool longCustomer = QString::fromStdString(list->Item(i).Value("CustomerID")).size() >= 4;
    EXPECT_EQ(list->DrawnObject(i, "CustomerInfoHeader")->Visible, longCustomer) << i;
    EXPECT_EQ(list->DrawnObject(i, "Remarks")->Rect.y(), longCustomer ? 50 : 27) << i;
  }
  Screenshot("works.png");
}

TEST_F(PagesTest, SearchBoxFiltersCaseBlindKeepsTheHeaderAndSelectsTheFirstWork) {
  StartLoggedOn();
  ToWorkList("Verkætlan");
  TFormTidora& f = Form();
  TListView* list = f.lvWorkNo;
  ASSERT_NE(f.FWorkNoSearchBox, nullptr);
  EXPECT_EQ(f.FWorkNoSearchBox->geometry(), QRect(0, 0, 400, 40));
  EXPECT_EQ(f.FWorkNoSearchBox->font().pixelSize(), 30);
  const int all = list->ItemCount();
  f.FWorkNoSearchBox->setText("KLAKSV");  // "Klaksvík", in another case
  int shown = 0;
  int firstShown = -1;
  for (int i = 1; i < all; ++i) {
    if (!list->IsItemShown(i)) continue;
    ++shown;
    if (firstShown < 0) firstShown = i;
    EXPECT_NE(QString::fromStdString(list->Item(i).Value("WorkNoAndName"))
                  .indexOf(QString::fromUtf8("Klaksvík"), 0, Qt::CaseInsensitive),
              -1);
  }
  EXPECT_GT(shown, 0);
  EXPECT_LT(shown, all - 1);
  EXPECT_TRUE(list->IsItemShown(0));
  EXPECT_EQ(list->SelectedIndex(), firstShown);
  // Enter in the box moves to the list and no further: its release is not the list's key.
  f.FWorkNoSearchBox->setFocus();
  QTest::keyPress(f.FWorkNoSearchBox, Qt::Key_Return);
  QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Return);  // where the focus now is
  Settle();
  EXPECT_EQ(QApplication::focusWidget(), list);
  EXPECT_EQ(Page(), "TabWork");
  // Enter on the list itself picks the selected work.
  QTest::keyClick(list, Qt::Key_Return);
  Settle();
  EXPECT_EQ(Page(), "TabWorkGroup");
  Click(f.btnBack);
  ASSERT_EQ(Page(), "TabWork");
  // A letter beyond ASCII in another case.
  f.FWorkNoSearchBox->setText(QString::fromUtf8("GØTA"));
  EXPECT_GT(list->SelectedIndex(), 0);
  // Coming back to the page empties the box.
  Click(f.btnBack);
  ASSERT_EQ(Page(), "TabWorkType");
  TapItem(f.lvWorkType, 1);
  EXPECT_EQ(f.FWorkNoSearchBox->text(), "");
  EXPECT_TRUE(list->IsItemShown(all - 1));
}

TEST_F(PagesTest, WorkOfTypeOneWalksTheGroupsToTheCommitPage) {
  StartLoggedOn();
  ToWorkList("Verkætlan");
  TFormTidora& f = Form();
  const int work = FindItem(f.lvWorkNo, "WorkNo", "1001");
  ASSERT_GT(work, 0);
  TapItem(f.lvWorkNo, work);
  ASSERT_EQ(Page(), "TabWorkGroup");
  TListView* groups = f.lvWorkGroup;
  EXPECT_EQ(groups->Item(0).Text, QString::fromUtf8("Vel arbeiðsbólk").toStdString());
  EXPECT_EQ(groups->ItemRect(1).height(), 60);
  EXPECT_EQ(groups->DrawnObject(1, "WorkGroupName")->Rect, QRect(72, 0, 334, 26));
  const int main = FindItem(groups, "WorkGroup", "100");
  ASSERT_GT(main, 0);
  TapItem(groups, main);
  EXPECT_EQ(Page(), "TabWorkGroup");  // the sub groups of the main group
  const int sub = FindItem(groups, "WorkGroup", "1000");
  ASSERT_GT(sub, 0);
  TapItem(groups, sub);
  ASSERT_EQ(Page(), "TabCommitSelection");
  EXPECT_EQ(f.LabelWorkType->text(), QString::fromUtf8("1. Verkætlan"));
  EXPECT_EQ(f.LabelCommitWorkNoAndName->text(), QString::fromUtf8("1001. Nýbygging Gøta"));
  EXPECT_EQ(f.LabelMainGroup->text(), QString::fromUtf8("100. Grundarbeiði"));
  EXPECT_EQ(f.LabelSubGroup->text(), "1000. Grevstur");
  EXPECT_EQ(f.btnCommitSelection->text(), QString::fromUtf8("Byrja arbeiði"));
  ExpectNear(InPages(f.btnCommitSelection), 67.17f, 505.5f, 298.67f, 58, "commit button");
  EXPECT_EQ(QApplication::focusWidget(), f.btnCommitSelection);
  // A new clocking: the clock labels follow the clock.
  FClock->AdvanceSeconds(3);
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.LabelClockStart->text() == "10:05:10"; }, 3000));
  EXPECT_EQ(f.LabelDateStart->text(), "21.12.2026");
  Screenshot("commit.png");

  Click(f.btnCommitSelection);
  EXPECT_EQ(Page(), "TabHome");
  EXPECT_EQ(f.LabelHomeSubgroup->text(), "1000. Grevstur");
  // No saved user: the start buttons hide until the home-screen timer returns to the login.
  EXPECT_TRUE(f.TimerHomeScreen->isActive());
  EXPECT_FALSE(f.FrameHomeButtonsStart->isVisible());
}

TEST_F(PagesTest, AFailedCommitStaysOnThePageAndSaysSo) {
  StartLoggedOn();
  ToWorkList("Tænasta");
  TFormTidora& f = Form();
  TapItem(f.lvWorkNo, 1);
  ASSERT_EQ(Page(), "TabCommitSelection");
  FServer.SetFault("LoginRecords", TSimFault::WithStatus(503).Repeat(1));
  Click(f.btnCommitSelection);
  EXPECT_EQ(Page(), "TabCommitSelection");
  ASSERT_NE(OpenMessage(), nullptr);
  EXPECT_EQ(OpenMessage()->text(), QString::fromUtf8("Fekk ikki goymt stempling."));
  CloseMessage();
  Click(f.btnCommitSelection);
  EXPECT_EQ(Page(), "TabHome");
}

TEST_F(PagesTest, ClockingListShowsTheRangeOldestFirst) {
  StartLoggedOn();
  TFormTidora& f = Form();
  // Two clockings today: clock in and out.
  ToWorkList("Tænasta");
  TapItem(f.lvWorkNo, 1);
  Click(f.btnCommitSelection);
  f.TimerHomeScreen->stop();
  f.FrameHomeButtonsStart->show();
  FClock->AdvanceMinutes(30);
  Click(StartButton());  // ends the work and answers the login page
  ASSERT_EQ(Page(), "TabLogin");
  LogIn("demo", "demo");

  Click(f.btnMenu);
  ASSERT_TRUE(f.MultiViewMenu->isVisible());
  Click(f.btnShowLoglist);
  ASSERT_EQ(Page(), "TabLoginList");
  EXPECT_FALSE(f.MultiViewMenu->isVisible());
  TListView* list = f.lvLoginList;
  EXPECT_EQ(list->ItemCount(), 0);  // nothing is fetched before the search button
  ExpectNear(InPages(f.PanelLoginListDateSelector), 0, 560, 433, 50, "date panel");
  ExpectNear(f.DateEditFrom->geometry(), 5, 0, 173.2f, 50, "date from");
  EXPECT_EQ(f.DateEditFrom->date(), QDate(2026, 12, 21));
  EXPECT_EQ(f.DateEditFrom->calendarWidget()->firstDayOfWeek(), Qt::Monday);
  // Then work begun again and still open: the server sends its end as the empty date.
  AddOpenClocking({{"ID", 777},
                   {"EmplID", "demo"},
                   {"WorkType", 2},
                   {"WorkNo", 2001},
                   {"WorkStart", DateTimeToUnix(EncodeDateTime(2026, 12, 21, 10, 40))},
                   {"WorkEnd", UnixNullDate},
                   {"DataAreaID", 1}});
  Click(f.btnSelectedDateExecute);
  // The end date is the next day, so the whole day counts.
  const TSimRequest request = FServer.Requests("LoginRecords").back();
  EXPECT_NE(request.Body.find(std::to_string(DateTimeToUnix(EncodeDateTime(2026, 12, 22)))),
            std::string::npos)
      << request.Body;
  ASSERT_EQ(list->ItemCount(), 3);
  EXPECT_EQ(list->Item(0).Text, "Stemplingar");
  EXPECT_EQ(list->Item(1).Value("DateFrom"), "21.12.2026 10:05:07");
  EXPECT_EQ(list->Item(1).Value("DateTo"), "21.12.2026 10:35:07");
  EXPECT_EQ(list->Item(2).Value("DateFrom"), "21.12.2026 10:40:00");
  EXPECT_EQ(list->DrawnObject(2, "DateTo")->Text, "");  // open: no end
  EXPECT_EQ(list->DrawnObject(1, "DateHeader")->Text, "Dato");
  EXPECT_EQ(list->DrawnObject(1, "DateFrom")->Rect, QRect(65, 0, 140, 20));
  EXPECT_EQ(list->DrawnObject(1, "WorkNo")->Rect, QRect(65, 22, 368, 20));
  EXPECT_EQ(list->ItemRect(1).height(), 75);
  Screenshot("clockings.png");
}

TEST_F(PagesTest, BackAndEscapeFollowThePageOrder) {
  StartLoggedOn();
  TFormTidora& f = Form();
  ToWorkList("Tænasta");
  Click(f.btnBack);
  EXPECT_EQ(Page(), "TabWorkType");
  Click(f.btnBack);
  EXPECT_EQ(Page(), "TabHome");
  // Without a saved user, back on the home page is the login page.
  Click(f.btnBack);
  EXPECT_EQ(Page(), "TabLogin");
  EXPECT_EQ(f.LabelUserName->text(), "");
  EXPECT_FALSE(f.btnShowLoglist->isEnabled());
  // Escape on the login page leaves it shown.
  QTest::keyClick(f.EditUserName, Qt::Key_Escape);
  Settle();
  EXPECT_EQ(Page(), "TabLogin");
}

TEST_F(PagesTest, MenuLogsOutAndTogglesThePassword) {
  StartLoggedOn();
  TFormTidora& f = Form();
  Click(f.btnMenu);
  ASSERT_TRUE(f.MultiViewMenu->isVisible());
  EXPECT_EQ(f.btnShowLoglist->text(), "Stemplingar");
  EXPECT_EQ(f.btnLogout->text(), QString::fromUtf8("Útrita"));
  EXPECT_EQ(f.btnShowPasswEdit->text(), QString::fromUtf8("Vís loyniorð"));
  EXPECT_EQ(f.btnShowLoglist->height(), 48);
  EXPECT_EQ(f.MultiViewMenu->y(), 74);
  Screenshot("menu.png");
  Click(f.btnMenu);
  EXPECT_FALSE(f.MultiViewMenu->isVisible());
  Click(f.btnMenu);
  Click(f.btnLogout);
  EXPECT_EQ(Page(), "TabLogin");
  EXPECT_FALSE(f.MultiViewMenu->isVisible());
  Click(f.btnMenu);
  Click(f.btnShowPasswEdit);
  EXPECT_FALSE(f.EditPassword->isVisible());
  Click(f.btnMenu);
  Click(f.btnShowPasswEdit);
  EXPECT_TRUE(f.EditPassword->isVisible());
}

}  // namespace
}  // namespace tidora::viewtest
