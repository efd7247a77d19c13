// The two guards of every handler: a tap queued while a handler waited for the server is not
// replayed on the next page, and an exception leaves the window alive with one message.
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTouchEvent>

#include "ViewFixture.h"

namespace tidora::viewtest {
namespace {

using GuardTest = ViewTest;

// A press and a release at APoint of the window, as the window system queues them.
void PostTap(QWidget* AWindow, QPoint APoint) {
  QWindow* window = AWindow->windowHandle();
  const QPointF local(APoint);
  const QPointF global(AWindow->mapToGlobal(APoint));
  QCoreApplication::postEvent(window,
                              new QMouseEvent(QEvent::MouseButtonPress,
                                              local,
                                              local,
                                              global,
                                              Qt::LeftButton,
                                              Qt::LeftButton,
                                              Qt::NoModifier));
  QCoreApplication::postEvent(window,
                              new QMouseEvent(QEvent::MouseButtonRelease,
                                              local,
                                              local,
                                              global,
                                              Qt::LeftButton,
                                              Qt::NoButton,
                                              Qt::NoModifier));
}

TEST_F(GuardTest, TapQueuedDuringAServerCallIsNotReplayedOnTheNextPage) {
  // A saved user keeps the start buttons on the home page after the commit.
  StartLoggedOn(TStartOptions().Saved("demo", "demo"));
  TFormTidora& f = Form();
  Click(f.FrameHomeButtonsStart->btnStartWorkSchedule);
  TapItem(f.lvWorkType, FindItem(f.lvWorkType, "Text", "Tænasta"));
  TapItem(f.lvWorkNo, 1);
  ASSERT_EQ(Page(), "TabCommitSelection");

  // Where the commit button is, the next page has its start button.
  QPushButton* start = f.FrameHomeButtonsStart->btnStartWorkSchedule;
  const QRect commit(f.btnCommitSelection->mapTo(&f, QPoint(0, 0)), f.btnCommitSelection->size());
  const QRect startAtHome =
      QRect(f.TabControl1->mapTo(&f, InPages(start).topLeft()), start->size());
  const QRect both = commit.intersected(startAtHome);
  ASSERT_FALSE(both.isEmpty());
  const QPoint tap = both.center();
  int startClicks = 0;
  QObject::connect(start, &QPushButton::clicked, [&] { ++startClicks; });

  // The stand-in holds the post; meanwhile the finger lands on the commit button again.
  FServer.ClearRequests();
  FServer.SetFault("LoginRecords", TSimFault::Delayed(400ms).Repeat(1));
  std::atomic<bool> posted{false};
  std::thread finger([&] {
    if (FServer.WaitForRequests(1, 3s)) {
      std::this_thread::sleep_for(50ms);
      PostTap(&f, tap);
      posted = true;
    }
  });
  Click(f.btnCommitSelection);
  finger.join();
  ASSERT_TRUE(posted);
  Settle();
  ASSERT_EQ(Page(), "TabHome");
  ASSERT_TRUE(start->isVisible());
  ASSERT_EQ(f.childAt(tap), start);
  EXPECT_EQ(startClicks, 0);
  EXPECT_EQ(f.TapGuard().DroppedCount(), 2);  // the press and its release
  EXPECT_EQ(Page(), "TabHome");

  // The same tap once the page has settled is a tap of its own.
  PostTap(&f, tap);
  Settle();
  EXPECT_EQ(startClicks, 1);
}

// A press the guard drops takes its release with it, also one that comes after the guard has
// stopped dropping: no control sees half of a tap. A press after that is a tap of its own.
TEST(TapGuardTest, ADroppedPressTakesItsLateReleaseWithIt) {
  // The caller owns the device the test library makes.
  const std::unique_ptr<QPointingDevice> ownedTouchScreen(QTest::createTouchDevice());
  QPointingDevice* touchScreen = ownedTouchScreen.get();
  const QPointF at(10, 10);
  const auto mouse = [at](QEvent::Type AType) -> QEvent* {
    const Qt::MouseButtons held = AType == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    return new QMouseEvent(AType, at, at, at, Qt::LeftButton, held, Qt::NoModifier);
  };
  const auto key = [](QEvent::Type AType) -> QEvent* {
    return new QKeyEvent(AType, Qt::Key_Return, Qt::NoModifier);
  };
  const auto touch = [at, touchScreen](QEvent::Type AType) -> QEvent* {
    const QEventPoint::State state = AType == QEvent::TouchBegin ? QEventPoint::Pressed
                                     : AType == QEvent::TouchEnd ? QEventPoint::Released
                                                                 : QEventPoint::Updated;
    return new QTouchEvent(AType, touchScreen, Qt::NoModifier, {QEventPoint(1, state, at, at)});
  };
  struct TCase {
    const char* What;
    std::function<QEvent*(QEvent::Type)> Make;
    std::vector<QEvent::Type> Press;  // sent while the guard drops
    std::vector<QEvent::Type> Rest;   // sent once it no longer does
  };
  const TCase cases[] = {
      {"mouse", mouse, {QEvent::MouseButtonPress}, {QEvent::MouseButtonRelease}},
      {"key", key, {QEvent::KeyPress}, {QEvent::KeyRelease}},
      {"touch", touch, {QEvent::TouchBegin}, {QEvent::TouchUpdate, QEvent::TouchEnd}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TTapGuard guard;
    QWidget target;
    target.setAttribute(Qt::WA_AcceptTouchEvents);
    // Every event its own object: the guard counts an event seen twice once, by its address.
    std::vector<std::unique_ptr<QEvent>> sent;
    const auto send = [&](const std::vector<QEvent::Type>& ATypes) {
      for (QEvent::Type type : ATypes) {
        sent.emplace_back(c.Make(type));
        QCoreApplication::sendEvent(&target, sent.back().get());
      }
    };
    guard.Arm();
    send(c.Press);
    for (int i = 0; i < 100 && guard.Dropping(); ++i) {
      QTest::qWait(10);
    }
    ASSERT_FALSE(guard.Dropping());
    send(c.Rest);
    EXPECT_EQ(guard.DroppedCount(), static_cast<int>(c.Press.size() + c.Rest.size()));

    send(c.Press);
    send(c.Rest);
    EXPECT_EQ(guard.DroppedCount(), static_cast<int>(c.Press.size() + c.Rest.size()));
  }
}

TEST_F(GuardTest, AThrowingHandlerLeavesTheWindowWithOneMessage) {
  Start();
  TFormTidora& f = Form();
  FKeyboard->Fail = true;
  f.EditButton1->trigger();
  Settle();
  f.EditButton2->trigger();  // a second failure while the message is open is only logged
  Settle();
  EXPECT_EQ(f.Guard().ErrorCount(), 2);
  EXPECT_EQ(OpenMessages(), 1);
  ASSERT_NE(OpenMessage(), nullptr);
  EXPECT_EQ(OpenMessage()->icon(), QMessageBox::Critical);
  EXPECT_TRUE(OpenMessage()->text().contains("keyboard service failed"));
  const std::vector<std::string> errors = FLog->Texts({.Sender = "TFormTidora"});
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], "EditButton1Click: keyboard service failed");
  EXPECT_EQ(errors[1], "EditButton2Click: keyboard service failed");
  EXPECT_TRUE(f.isVisible());

  // The window goes on: after the message it logs on as usual, and a new error shows again.
  CloseMessage();
  EXPECT_EQ(OpenMessages(), 0);
  FKeyboard->Fail = false;
  LogIn("demo", "demo");
  EXPECT_EQ(Page(), "TabHome");
  FKeyboard->Fail = true;
  Click(f.btnMenu);
  Click(f.btnShowSettings);
  f.EditBtnClientKey->trigger();
  Settle();
  EXPECT_EQ(OpenMessages(), 1);
  EXPECT_EQ(f.Guard().ErrorCount(), 3);
}

}  // namespace
}  // namespace tidora::viewtest
