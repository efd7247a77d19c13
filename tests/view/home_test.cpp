// The home page: work in progress, no work, a server that cannot be reached; the start
// buttons, the extra menu, the remark editor, the work switch and the home-screen timer.
#include "ViewFixture.h"

namespace tidora::viewtest {
namespace {

std::int64_t Unix(int AY, int AM, int AD, int AH, int AN = 0, int AS = 0) {
  return DateTimeToUnix(EncodeDateTime(AY, AM, AD, AH, AN, AS));
}

class HomePageTest : public ViewTest {
 protected:
  // The demo user's open clocking on a work of type 1 with its groups, begun at 07:30, with
  // the names the server joins to it.
  void AddOpenGroupClocking(const std::string& ARemarks = "") {
    TJSONValue row = {{"ID", 501},
                      {"EmplID", "demo"},
                      {"WorkType", 1},
                      {"WorkTypeName_", "Verkætlan"},
                      {"WorkNo", 1001},
                      {"WorkName", "Nýbygging Gøta"},
                      {"CustomerName_", "Havnar Smiðja"},
                      {"MainGroup", 100},
                      {"MainGroupName_", "Grundarbeiði"},
                      {"Subgroup", 1000},
                      {"SubgroupName_", "Grevstur"},
                      {"SubgroupDescription", "Grevstur og planering"},
                      {"WorkStart", Unix(2026, 12, 21, 7, 30)},
                      {"WorkEnd", UnixNullDate},
                      {"DataAreaID", 1}};
    if (!ARemarks.empty()) row["Remarks"] = ARemarks;
    AddOpenClocking(row);
  }
  QPushButton* StartButton() { return Form().FrameHomeButtonsStart->btnStartWorkSchedule; }
  // The remark editor the extra menu opens; null when none opened.
  TFrameRemarks* OpenRemarkEditor() {
    TFormTidora& f = Form();
    Click(f.FrameHomeButtonsStart->btnExtraButtons);
    auto* menu = f.TabControl1->findChild<TFrameHomeExtraButtons*>();
    if (!menu) return nullptr;
    Click(menu->btnMakeRemark);
    return dynamic_cast<TFrameRemarks*>(f.FrameController().ActiveFrame());
  }
  // The stored remark of the clocking with ID AID.
  std::string StoredRemark(int AID) {
    return FServer.WithData([&](TJSONValue& AData) {
      for (const TJSONValue& row : AData["LoginRecords"])
        if (row.value("ID", 0) == AID) return row.value("Remarks", std::string());
      return std::string();
    });
  }
};

TEST_F(HomePageTest, WorkInProgress) {
  AddOpenGroupClocking();
  StartLoggedOn();
  TFormTidora& f = Form();
  EXPECT_EQ(f.LabelHomeWorkType->text(), QString::fromUtf8("1. Verkætlan"));
  EXPECT_EQ(f.LabelHomeWorkType->font().pixelSize(), 18);
  EXPECT_EQ(f.LabelHomeWorkNo->text(), QString::fromUtf8("1001. Nýbygging Gøta"));
  EXPECT_EQ(f.LabelHomeMaingroup->text(), QString::fromUtf8("100. Grundarbeiði"));
  EXPECT_EQ(f.LabelHomeSubgroup->text(), QString::fromUtf8("1000. Grevstur"));
  EXPECT_EQ(f.LabelHomeClock->text(), "07:30:00");
  EXPECT_EQ(f.LabelHomeClock->font().pixelSize(), 30);
  EXPECT_EQ(f.LabelHomeDate->text(), "21.12.2026");
  EXPECT_TRUE(f.ImageWorkerGreen->isVisible());
  EXPECT_FALSE(f.ImageWorkerRed->isVisible());
  EXPECT_TRUE(f.LabelHomeClock->isVisible());
  EXPECT_FALSE(f.LabelHomeClockEnd->isVisible());
  EXPECT_EQ(StartButton()->text(), QString::fromUtf8("Enda arbeiði"));
  EXPECT_TRUE(StartButton()->isEnabled());
  EXPECT_TRUE(f.FrameHomeButtonsStart->btnExtraButtons->isVisible());

  // The layouts stand where the page's height puts them (H = 608).
  ExpectNear(InPages(f.FrameHomeButtonsStart), 0, 429.12f, 431, 178.88f, "start buttons");
  ExpectNear(InPages(StartButton()), 66.17f, 429.12f + 30, 298.67f, 58, "start button");
  ExpectNear(InPages(f.ImageWorkerGreen), 175.5f, 336.76f, 80, 80, "green worker");
  ExpectNear(InPages(f.LabelHomeClock), 0, 223.4f + 24, 433, 40, "clock");
  EXPECT_EQ(f.LabelHomeCustomerName->text(), QString::fromUtf8("Havnar Smiðja"));
  EXPECT_EQ(f.LabelToDoDescription->text(), "Grevstur og planering");
  // Five labels stacked from 182.4 / 5 down, in tag order.
  ExpectNear(InPages(f.LabelHomeCustomerName), 0, 36.48f, 433, 30, "customer");
  ExpectNear(InPages(f.LabelHomeWorkNo), 0, 66.48f, 433, 30, "work");
  ExpectNear(InPages(f.LabelHomeMaingroup), 0, 96.48f, 433, 30, "main group");
  ExpectNear(InPages(f.LabelHomeSubgroup), 0, 126.48f, 433, 30, "sub group");
  ExpectNear(InPages(f.LabelToDoDescription), 0, 156.48f, 433, 30, "description");
  Screenshot("home.png");
}

TEST_F(HomePageTest, WorkInProgressInLandscape) {
  AddOpenGroupClocking();
  StartLoggedOn(TStartOptions::Landscape());
  TFormTidora& f = Form();
  // H = 629: the info layout 188.7 high, the clocks 106.93 each.
  ExpectNear(InPages(f.FrameHomeButtonsStart), 0, 442.56f, 1349, 186.44f, "start buttons");
  ExpectNear(InPages(StartButton()), 479.36f, 472.56f, 390.29f, 70, "start button");
  ExpectNear(InPages(f.LabelHomeClock), 0, 188.7f + 41 + 24, 1351, 40, "clock");
  EXPECT_EQ(f.LabelHomeWorkNo->text(), QString::fromUtf8("1001. Nýbygging Gøta"));
  Screenshot("home-landscape.png");
  Click(StartButton());  // ends the work: the work-type page loads, then the login page
  EXPECT_EQ(Page(), "TabLogin");
  ASSERT_NE(f.FrameNumButtons, nullptr);
  EXPECT_TRUE(f.FrameNumButtons->isVisible());
}

TEST_F(HomePageTest, NoWorkShowsTheLabelBelowItsLayout) {
  StartLoggedOn();
  TFormTidora& f = Form();
  EXPECT_EQ(f.LabelHomeWorkNo->text(), QString::fromUtf8("Onki arbeiði er ígongd."));
  // The only label stands at the layout's own height, just below it, and is still drawn.
  ExpectNear(InPages(f.LabelHomeWorkNo), 0, 182.4f, 433, 30, "work label");
  EXPECT_TRUE(f.LabelHomeWorkNo->isVisible());
  EXPECT_FALSE(f.LabelHomeWorkNo->visibleRegion().isEmpty());
  EXPECT_TRUE(f.ImageWorkerRed->isVisible());
  ExpectNear(InPages(f.ImageWorkerRed), 176.5f, 82.4f, 80, 80, "red worker");
  EXPECT_FALSE(f.ImageWorkerGreen->isVisible());
  EXPECT_FALSE(f.LabelHomeClock->isVisible());
  EXPECT_FALSE(f.LabelHomeClockEnd->isVisible());
  EXPECT_EQ(StartButton()->text(), QString::fromUtf8("Byrja arbeiði"));
  EXPECT_FALSE(f.FrameHomeButtonsStart->btnExtraButtons->isVisible());
  // The commit page is made when first needed and takes the text set before.
  EXPECT_FALSE(f.CommitPageMade());
  f.EnsureCommitPage();
  EXPECT_EQ(f.btnCommitSelection->text(), QString::fromUtf8("Byrja arbeiði"));
  Screenshot("home-no-work.png");
}

TEST_F(HomePageTest, UnreachableServerTurnsStartOffAndTheRefreshIconBringsItBack) {
  StartLoggedOn();
  TFormTidora& f = Form();
  FServer.SetFault("LoginRecords", TSimFault::WithStatus(503));
  Click(f.Image2);
  EXPECT_EQ(f.LabelHomeWorkNo->text(), QString::fromUtf8("Fekk ikki samband við servaran"));
  EXPECT_FALSE(StartButton()->isEnabled());
  EXPECT_TRUE(f.Image2->isVisible());
  EXPECT_FALSE(f.ImageWorkerRed->isVisible());
  EXPECT_FALSE(f.ImageWorkerGreen->isVisible());
  Screenshot("home-no-server.png");

  FServer.ClearFaults();
  Click(f.Image2);
  EXPECT_TRUE(StartButton()->isEnabled());
  EXPECT_EQ(f.LabelHomeWorkNo->text(), QString::fromUtf8("Onki arbeiði er ígongd."));
}

// A hung server: the tap paints the busy state before its first request, sends nothing after
// that request timed out, and says so within that one time-out (three calls before); the page
// it had to fill says so too.
TEST_F(HomePageTest, HungServerCostsOneTimeOutPerTapAndIsNamed) {
  StartLoggedOn();
  TFormTidora& f = Form();
  for (const char* path : {"AutoLogon", "LoginRecords", "WorkTypes", "Logon", "Employees"})
    FServer.SetFault(path, TSimFault::Hang());
  FServer.ClearRequests();
  std::vector<std::size_t> receivedWhenPainted;
  QObject::connect(f.BusyLabel, &TBusyLabel::painted, [&] {
    receivedWhenPainted.push_back(FServer.Requests().size());
  });
  const auto start = std::chrono::steady_clock::now();
  Click(StartButton());
  const auto elapsed = std::chrono::steady_clock::now() - start;

  ASSERT_FALSE(receivedWhenPainted.empty());
  EXPECT_EQ(receivedWhenPainted.front(), 0u);  // painted before the request went out
  EXPECT_EQ(FServer.Requests().size(), 1u);
  const auto timeOut = TApiNorvaneRestConnector::DefaultTransportLimits().TotalTimeout;
  EXPECT_GE(elapsed, timeOut);
  EXPECT_LT(elapsed, timeOut + 1500ms);
  EXPECT_FALSE(f.BusyLabel->isVisible());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  ASSERT_EQ(OpenMessages(), 1);
  EXPECT_EQ(OpenMessage()->text(), QString::fromUtf8("Fekk ikki samband við servaran"));
  ASSERT_EQ(Page(), "TabWorkType");
  EXPECT_EQ(f.lvWorkType->FailureLine(), QString::fromUtf8("Fekk ikki samband við servaran"));
  Screenshot("work-types-no-server.png");
  CloseMessage();

  // The server back: the page fills and no longer says it could not.
  FServer.ClearFaults();
  Click(f.btnBack);
  Click(StartButton());
  ASSERT_EQ(Page(), "TabWorkType");
  EXPECT_TRUE(f.lvWorkType->FailureLine().isEmpty());
  EXPECT_GT(f.lvWorkType->ItemCount(), 1);
  EXPECT_EQ(OpenMessages(), 0);
}

// Nobody tapped: a timer that finds no server leaves it to the page, with no message.
TEST_F(HomePageTest, TimerThatFindsNoServerLeavesItToThePage) {
  StartLoggedOn(TStartOptions().Saved("demo", "demo"));
  TFormTidora& f = Form();
  FServer.SetFault("LoginRecords", TSimFault::Hang());
  f.TimerHomeScreen->setInterval(20);
  f.TimerHomeScreen->start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !f.TimerHomeScreen->isActive(); }, 2000));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return f.LabelHomeWorkNo->text() == QString::fromUtf8("Fekk ikki samband við servaran");
      },
      8000));
  Settle();
  EXPECT_EQ(OpenMessages(), 0);
  EXPECT_FALSE(f.BusyLabel->isVisible());
}

TEST_F(HomePageTest, ExtraMenuRisesFromTheBottom) {
  AddOpenGroupClocking();
  StartLoggedOn();
  TFormTidora& f = Form();
  Click(f.FrameHomeButtonsStart->btnExtraButtons);
  auto* menu = f.TabControl1->findChild<TFrameHomeExtraButtons*>();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isVisible());
  ExpectNear(menu->geometry(), 0, 378, 431, 232, "menu");
  EXPECT_EQ(menu->btnMakeRemark->text(), QString::fromUtf8("Viðmerking"));
  EXPECT_EQ(menu->btnChangeWork->text(), QString::fromUtf8("Skift arbeiði"));
  EXPECT_EQ(menu->btnMakeRemark->font().pixelSize(), 20);
  ExpectNear(menu->btnMakeRemark->geometry(), 66.17f, 24.4f, 298.67f, 58, "remark button");
  ExpectNear(menu->btnChangeWork->geometry(), 66.17f, 97.6f, 298.67f, 58, "switch button");
  ExpectNear(menu->btnHideExtraButtons->geometry(), 140.83f, -52 + 52, 149.33f, 52, "hide");
  Screenshot("home-extra-menu.png");
  // The hide button stands over the green worker: it has a ground of its own, so none of the
  // worker shows through around its arrow.
  QWidget* hide = menu->btnHideExtraButtons;
  ASSERT_TRUE(InPages(hide).intersects(InPages(f.ImageWorkerGreen)));
  const QImage window = f.grab().toImage();
  const QRect area(hide->mapTo(&f, QPoint(0, 0)), hide->size());
  int green = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = window.pixelColor(x, y);
      if (c.green() > 150 && c.red() < 120 && c.blue() < 120) ++green;
    }
  EXPECT_EQ(green, 0);

  Click(menu->btnHideExtraButtons);
  EXPECT_EQ(f.TabControl1->findChild<TFrameHomeExtraButtons*>(), nullptr);
  EXPECT_EQ(QApplication::focusWidget(), StartButton());
}

// With keys only: Tab reaches the menu's opener, Enter opens the menu on its first button, and
// the hide button closes it again.
TEST_F(HomePageTest, ExtraMenuByKeys) {
  AddOpenGroupClocking();
  StartLoggedOn();
  TFormTidora& f = Form();
  ASSERT_EQ(QApplication::focusWidget(), StartButton());
  QTest::keyClick(StartButton(), Qt::Key_Tab);
  QWidget* opener = f.FrameHomeButtonsStart->btnExtraButtons;
  ASSERT_EQ(QApplication::focusWidget(), opener);
  QTest::keyClick(opener, Qt::Key_Return);
  Settle();
  auto* menu = f.TabControl1->findChild<TFrameHomeExtraButtons*>();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(QApplication::focusWidget(), menu->btnMakeRemark);
  menu->btnHideExtraButtons->setFocus(Qt::TabFocusReason);
  QTest::keyClick(menu->btnHideExtraButtons, Qt::Key_Return);
  Settle();
  EXPECT_EQ(f.TabControl1->findChild<TFrameHomeExtraButtons*>(), nullptr);
  EXPECT_EQ(QApplication::focusWidget(), StartButton());
}

TEST_F(HomePageTest, RemarkEditorSavesTheRemark) {
  AddOpenGroupClocking();
  StartLoggedOn();
  TFormTidora& f = Form();
  TFrameRemarks* editor = OpenRemarkEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(f.TabControl1->findChild<TFrameHomeExtraButtons*>(), nullptr);
  EXPECT_EQ(editor->width(), 431);
  EXPECT_EQ(editor->height(), 656);
  EXPECT_EQ(editor->GroupBox1->title(), QString::fromUtf8("Viðmerkingar"));
  EXPECT_EQ(editor->btnSaveRemark->text(), "Goym");
  EXPECT_EQ(editor->LabelRemarks->toPlainText(), "");
  EXPECT_EQ(QApplication::focusWidget(), editor->MemoRemark);
  // QTest types ASCII only; the rest comes as an input method would send it.
  QTest::keyClicks(editor->MemoRemark, "Grevstur ");
  editor->MemoRemark->insertPlainText(QString::fromUtf8("liðugur"));
  Screenshot("remark-editor.png");

  const std::size_t posts = Posts();
  Click(editor->btnSaveRemark);
  EXPECT_EQ(Posts(), posts + 1);
  EXPECT_EQ(StoredRemark(501), "Grevstur liðugur\r\n");
  EXPECT_EQ(f.FrameController().ActiveFrame(), nullptr);
  EXPECT_EQ(f.TabControl1->findChild<TFrameRemarks*>(), nullptr);
  EXPECT_EQ(Page(), "TabHome");
}

TEST_F(HomePageTest, SecondRemarkJoinsTheStoredOneAndAFailedSaveKeepsTheEditor) {
  AddOpenGroupClocking("Fyrst");
  StartLoggedOn();
  TFormTidora& f = Form();
  TFrameRemarks* editor = OpenRemarkEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->LabelRemarks->toPlainText(), "Fyrst");
  // Inside the box's frame, below its title.
  EXPECT_TRUE(editor->GroupBox1->contentsRect().contains(editor->LabelRemarks->geometry()));
  QTest::keyClicks(editor->MemoRemark, "Annad");
  Screenshot("remark-editor-stored.png");

  FServer.SetFault("LoginRecords", TSimFault::WithStatus(503).Repeat(1));
  Click(editor->btnSaveRemark);
  EXPECT_EQ(f.FrameController().ActiveFrame(), editor);
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->LabelRemarks->toPlainText(), "Fyrst");
  EXPECT_EQ(editor->MemoRemark->toPlainText(), "Annad");
  ASSERT_NE(OpenMessage(), nullptr);
  EXPECT_EQ(OpenMessage()->text(), QString::fromUtf8("Fekk ikki goymt stempling."));
  CloseMessage();

  Click(editor->btnSaveRemark);
  EXPECT_EQ(StoredRemark(501), "Fyrst \rAnnad\r\n");
  EXPECT_EQ(f.FrameController().ActiveFrame(), nullptr);
}

TEST_F(HomePageTest, BackClosesTheRemarkEditor) {
  AddOpenGroupClocking();
  StartLoggedOn(TStartOptions().Saved("demo", "demo"));
  TFormTidora& f = Form();
  ASSERT_NE(OpenRemarkEditor(), nullptr);
  Click(f.btnBack);
  EXPECT_EQ(f.FrameController().ActiveFrame(), nullptr);
  EXPECT_EQ(Page(), "TabHome");  // a saved user stays at home
}

// The overlays open on the home page go with the session: whichever way the login page comes,
// the next employee finds neither the menu nor the previous remark and unsaved text.
enum class TOverlay { Menu, Editor };
enum class TLeave { Logout, Timer, Back };

void PrintTo(TOverlay AOverlay, std::ostream* AOut) {
  *AOut << (AOverlay == TOverlay::Menu ? "menu" : "editor");
}
void PrintTo(TLeave ALeave, std::ostream* AOut) {
  static const char* const kNames[] = {"Útrita", "timer", "back"};
  *AOut << kNames[static_cast<int>(ALeave)];
}

class OverlayLeaveTest : public HomePageTest,
                         public ::testing::WithParamInterface<std::tuple<TOverlay, TLeave>> {};

TEST_P(OverlayLeaveTest, LoginPageClosesItAndTheNextEmployeeStartsClean) {
  const auto [overlay, leave] = GetParam();
  AddOpenGroupClocking("Fyrst");
  StartLoggedOn();
  TFormTidora& f = Form();
  if (overlay == TOverlay::Editor) {
    TFrameRemarks* editor = OpenRemarkEditor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor->MemoRemark, "ikki goymt");
  } else {
    Click(f.FrameHomeButtonsStart->btnExtraButtons);
    ASSERT_NE(f.TabControl1->findChild<TFrameHomeExtraButtons*>(), nullptr);
  }
  switch (leave) {
    case TLeave::Logout:
      Click(f.btnMenu);
      Click(f.btnLogout);
      break;
    case TLeave::Timer:
      f.TimerHomeScreen->setInterval(20);
      f.TimerHomeScreen->start();
      ASSERT_TRUE(QTest::qWaitFor([&] { return Page() == "TabLogin"; }, 2000));
      break;
    case TLeave::Back:
      Click(f.btnBack);
      break;
  }
  Settle();
  ASSERT_EQ(Page(), "TabLogin");
  EXPECT_EQ(f.TabControl1->findChild<TFrameHomeExtraButtons*>(), nullptr);
  EXPECT_EQ(f.TabControl1->findChild<TFrameRemarks*>(), nullptr);
  EXPECT_EQ(f.FrameController().ActiveFrame(), nullptr);
  EXPECT_FALSE(f.btnBack->isVisible());  // nothing to go back to

  LogIn("anna", "anna1");
  ASSERT_EQ(Page(), "TabHome");
  EXPECT_TRUE(f.btnBack->isVisible());
  EXPECT_EQ(f.TabControl1->findChild<TFrameHomeExtraButtons*>(), nullptr);
  // What the finger meets on the home page is the home page's own start button.
  QPushButton* start = StartButton();
  EXPECT_EQ(f.TabControl1->childAt(InPages(start).center()), start);
  TFrameRemarks* editor = OpenRemarkEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->LabelRemarks->toPlainText(), "Vesturveggurin");
  EXPECT_EQ(editor->MemoRemark->toPlainText(), "");
}

std::string OverlayLeaveName(const ::testing::TestParamInfo<OverlayLeaveTest::ParamType>& AInfo) {
  static const char* const kOverlay[] = {"Menu", "Editor"};
  static const char* const kLeave[] = {"Logout", "Timer", "Back"};
  return std::string(kOverlay[static_cast<int>(std::get<0>(AInfo.param))]) +
         kLeave[static_cast<int>(std::get<1>(AInfo.param))];
}

INSTANTIATE_TEST_SUITE_P(
    EachOverlayAndWay,
    OverlayLeaveTest,
    ::testing::Combine(::testing::Values(TOverlay::Menu, TOverlay::Editor),
                       ::testing::Values(TLeave::Logout, TLeave::Timer, TLeave::Back)),
    OverlayLeaveName);

TEST_F(HomePageTest, OverlaysStayAbovePagesShownWithoutLeavingTheSession) {
  AddOpenGroupClocking();
  StartLoggedOn();
  TFormTidora& f = Form();
  TFrameRemarks* editor = OpenRemarkEditor();
  ASSERT_NE(editor, nullptr);
  Click(f.btnMenu);
  Click(f.btnShowLoglist);
  ASSERT_EQ(Page(), "TabLoginList");
  QWidget* hit = f.TabControl1->childAt(InPages(editor->btnSaveRemark).center());
  EXPECT_TRUE(hit == editor->btnSaveRemark || editor->isAncestorOf(hit));
}

TEST_F(HomePageTest, SwitchWorkPostsTheEndedClockingThenTheNewOne) {
  AddOpenGroupClocking();
  StartLoggedOn();
  TFormTidora& f = Form();
  Click(f.FrameHomeButtonsStart->btnExtraButtons);
  Click(f.TabControl1->findChild<TFrameHomeExtraButtons*>()->btnChangeWork);
  ASSERT_EQ(Page(), "TabWorkType");
  const int service = FindItem(f.lvWorkType, "Text", "Tænasta");
  ASSERT_GT(service, 0);
  TapItem(f.lvWorkType, service);
  ASSERT_EQ(Page(), "TabWork");
  TapItem(f.lvWorkNo, 1);
  ASSERT_EQ(Page(), "TabCommitSelection");
  FServer.ClearRequests();
  // The choice took 40 s; the clock ticks on the commit page, which shows the start the
  // switch stores, not the time now.
  FClock->AdvanceSeconds(40);
  f.TimerClock->setInterval(10);
  QTest::qWait(50);
  const QString shownClock = f.LabelClockStart->text();
  const QString shownDate = f.LabelDateStart->text();
  Click(f.btnCommitSelection);
  std::vector<TJSONValue> posted;
  for (const TSimRequest& r : FServer.Requests("LoginRecords"))
    if (r.Body.find("\"Post\"") != std::string::npos)
      posted.push_back(TJSONValue::parse(r.Body)["Post"]["LoginRecords"]["Items"][0]);
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0]["ID"], 501);
  const std::int64_t switched = Unix(2026, 12, 21, 10, 5, 7);
  EXPECT_EQ(posted[0]["WorkEnd"], switched);
  EXPECT_EQ(posted[1]["WorkStart"], switched + 1);
  EXPECT_EQ(posted[1]["WorkType"], 2);
  const TDateTime stored = UnixToDateTime(posted[1]["WorkStart"].get<std::int64_t>());
  EXPECT_EQ(shownClock, ToQString(TimeToStr(stored)));
  EXPECT_EQ(shownDate, ToQString(DateToStr(stored)));
  EXPECT_EQ(Page(), "TabHome");
}

// While an end waits to be posted again, anything else from the extra menu would carry it at
// another time: the remark and the switch are both refused with the same words, and the next
// press of the start button ends the work at its first moment.
TEST_F(HomePageTest, WhileAnEndWaitsTheRemarkAndTheSwitchAreRefusedAlike) {
  AddOpenGroupClocking("Fyrst");
  StartLoggedOn();
  TFormTidora& f = Form();
  const std::int64_t pressed = DateTimeToUnix(Now());
  FServer.SetFault("LoginRecords", TSimFault::Drop(TSimWhen::After).Repeat(1));
  Click(StartButton());
  ASSERT_NE(OpenMessage(), nullptr);
  CloseMessage();
  FClock->AdvanceMinutes(3);

  const std::size_t posts = Posts();
  const auto expectRefused = [&](const char* AWhat) {
    SCOPED_TRACE(AWhat);
    ASSERT_NE(OpenMessage(), nullptr);
    EXPECT_EQ(OpenMessage()->text().toStdString(), std::string(kEndPendingText));
    CloseMessage();
    EXPECT_EQ(Page(), "TabHome");
    EXPECT_EQ(Posts(), posts);
  };
  Click(f.FrameHomeButtonsStart->btnExtraButtons);
  Click(f.TabControl1->findChild<TFrameHomeExtraButtons*>()->btnChangeWork);
  expectRefused("switch");
  TFrameRemarks* editor = OpenRemarkEditor();
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor->MemoRemark, "Annad");
  Click(editor->btnSaveRemark);
  expectRefused("remark");
  f.FrameController().ClearActiveFrame();
  Settle();

  Click(StartButton());
  EXPECT_EQ(Page(), "TabLogin");
  const TJSONValue row = FServer.WithData([](TJSONValue& AData) {
    for (const TJSONValue& r : AData["LoginRecords"])
      if (r.value("ID", 0) == 501) return r;
    return TJSONValue();
  });
  EXPECT_EQ(row["WorkEnd"], pressed);
  EXPECT_EQ(StoredRemark(501), "Fyrst");
}

// With keys only: after a commit or a saved remark the focus is on the home page's main button,
// or, while that is hidden, on nothing that acts; the next Enter never logs out.
TEST_F(HomePageTest, FocusAfterACommitOrARemarkIsNeverALogOut) {
  struct Case {
    const char* what;
    bool savedUser;
    bool remark;
    bool startFocused;  // else: no button at all
  };
  const Case cases[] = {
      {"commit, no saved user (the start buttons hide)", false, false, false},
      {"commit, saved user", true, false, true},
      {"remark", false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    if (c.remark) AddOpenGroupClocking();
    TStartOptions options;
    if (c.savedUser) options.Saved("demo", "demo");
    StartLoggedOn(options);
    TFormTidora& f = Form();
    if (c.remark) {
      TFrameRemarks* editor = OpenRemarkEditor();
      ASSERT_NE(editor, nullptr);
      QTest::keyClicks(editor->MemoRemark, "Lidugt");
      editor->btnSaveRemark->setFocus(Qt::TabFocusReason);
      QTest::keyClick(editor->btnSaveRemark, Qt::Key_Return);
      Settle();
      ASSERT_EQ(f.FrameController().ActiveFrame(), nullptr);
    } else {
      QTest::keyClick(StartButton(), Qt::Key_Return);
      Settle();
      ASSERT_EQ(Page(), "TabWorkType");
      TapItem(f.lvWorkType, FindItem(f.lvWorkType, "Text", "Tænasta"));
      TapItem(f.lvWorkNo, 1);
      ASSERT_EQ(Page(), "TabCommitSelection");
      ASSERT_EQ(QApplication::focusWidget(), f.btnCommitSelection);
      QTest::keyClick(f.btnCommitSelection, Qt::Key_Return);
      Settle();
    }
    ASSERT_EQ(Page(), "TabHome");
    QWidget* focus = QApplication::focusWidget();
    if (c.startFocused) {
      EXPECT_EQ(focus, StartButton());
      continue;
    }
    EXPECT_EQ(qobject_cast<QAbstractButton*>(focus), nullptr)
        << (focus ? focus->objectName().toStdString() : "none");
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
      QTest::keyClick(focus ? focus : &f, key);
      Settle();
    }
    EXPECT_EQ(Page(), "TabHome");
  }
}

TEST_F(HomePageTest, HomeScreenTimerReturnsToTheLoginPageWithoutASavedUser) {
  StartLoggedOn(TStartOptions());
  TFormTidora& f = Form();
  EXPECT_EQ(f.TimerHomeScreen->interval(), 5000);
  EXPECT_FALSE(f.TimerHomeScreen->isActive());
  f.StartHomeScreenTimer();
  EXPECT_TRUE(f.TimerHomeScreen->isActive());
  EXPECT_FALSE(f.FrameHomeButtonsStart->isVisible());
  f.TimerHomeScreen->setInterval(20);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Page() == "TabLogin"; }, 2000));
  EXPECT_FALSE(f.TimerHomeScreen->isActive());  // one-shot
  EXPECT_TRUE(StartButton()->isEnabled());
  EXPECT_EQ(f.LabelUserName->text(), "");
  EXPECT_FALSE(f.btnShowLoglist->isEnabled());
}

TEST_F(HomePageTest, HomeScreenTimerCountsFromTheLastTouch) {
  StartLoggedOn(TStartOptions());
  TFormTidora& f = Form();
  f.TimerHomeScreen->setInterval(3000);
  f.StartHomeScreenTimer();
  QTest::qWait(700);
  ASSERT_TRUE(f.TimerHomeScreen->isActive());
  EXPECT_LT(f.TimerHomeScreen->remainingTime(), 2500);
  QTest::mouseClick(f.LabelHomeWorkType, Qt::LeftButton);
  EXPECT_GT(f.TimerHomeScreen->remainingTime(), 2500);
  EXPECT_EQ(Page(), "TabHome");
}

TEST_F(HomePageTest, HomeScreenTimerRefreshesHomeForASavedUser) {
  StartLoggedOn(TStartOptions().Saved("demo", "demo"));
  TFormTidora& f = Form();
  f.StartHomeScreenTimer();  // a saved user: the timer does not start
  EXPECT_FALSE(f.TimerHomeScreen->isActive());
  f.TimerHomeScreen->setInterval(20);
  f.TimerHomeScreen->start();
  FServer.ClearRequests();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !f.TimerHomeScreen->isActive(); }, 2000));
  Settle();
  EXPECT_EQ(Page(), "TabHome");
  EXPECT_EQ(FServer.RequestCount("LoginRecords"), 1u);  // the home page read the open clocking
}

// A start while the open clocking is unknown could clock twice, so the timer's refresh never
// turns the start button back on then.
TEST_F(HomePageTest, HomeScreenTimerLeavesStartOffWhileTheOpenClockingIsUnknown) {
  StartLoggedOn(TStartOptions().Saved("demo", "demo"));
  TFormTidora& f = Form();
  FServer.SetFault("LoginRecords", TSimFault::WithStatus(503));
  Click(f.Image2);
  ASSERT_FALSE(StartButton()->isEnabled());
  f.TimerHomeScreen->setInterval(20);
  f.TimerHomeScreen->start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !f.TimerHomeScreen->isActive(); }, 2000));
  Settle();
  EXPECT_EQ(FMain->LastOpenLoginState(), TOpenLoginState::Unknown);
  EXPECT_FALSE(StartButton()->isEnabled());
}

TEST_F(HomePageTest, WorkEndedViewUntilTheTimerOrAnIcon) {
  StartLoggedOn(TStartOptions().Saved("demo", "demo"));
  TFormTidora& f = Form();
  // The data module keeps the posted clocking cleared; a last clocking with an end shows the
  // finished-work view.
  FMain->LastLoginRec().WorkEnd = EncodeDateTime(2026, 12, 21, 9, 45, 0);
  f.RefreshHome();
  EXPECT_EQ(f.LabelHomeWorkType->text(), QString::fromUtf8("Arbeiði liðugt."));
  EXPECT_TRUE(f.LabelHomeClockEnd->isVisible());
  EXPECT_EQ(f.LabelHomeClockEnd->text(), "09:45:00");
  EXPECT_EQ(f.LabelHomeDateEnd->text(), "21.12.2026");
  EXPECT_FALSE(f.ImageWorkerGreen->isVisible());
  EXPECT_FALSE(f.ImageWorkerRed->isVisible());
  EXPECT_EQ(StartButton()->text(), QString::fromUtf8("Byrja arbeiði"));
  EXPECT_FALSE(StartButton()->isEnabled());
  EXPECT_FALSE(f.FrameHomeButtonsStart->btnExtraButtons->isVisible());
  EXPECT_TRUE(f.TimerHomeScreen->isActive());
  f.TimerHomeScreen->stop();
  Click(f.Image2);
  EXPECT_FALSE(FMain->LastLoginRec().WorkEnd.HasValue());
  EXPECT_EQ(f.LabelHomeWorkNo->text(), QString::fromUtf8("Onki arbeiði er ígongd."));
  EXPECT_TRUE(StartButton()->isEnabled());
}

TEST_F(HomePageTest, HomeScreenTimerWaitsAtLeastOneSecond) {
  TStartOptions options;
  options.UIWaitSeconds = 0;
  Start(options);
  EXPECT_EQ(Form().TimerHomeScreen->interval(), 1000);
}

}  // namespace
}  // namespace tidora::viewtest
