// The window as the program shows it: active, with the user-name edit focused. Also run under
// Xvfb on the xcb platform without a window manager (see CMakeLists.txt), where the window
// stays inactive unless it asks.
#include "ViewFixture.h"

namespace tidora::viewtest {
namespace {

using StartFocusTest = ViewTest;

TEST_F(StartFocusTest, UserNameEditHasTheFocusAtStart) {
  Start();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Form(), 5000))
      << QGuiApplication::platformName().toStdString();
  EXPECT_EQ(QApplication::activeWindow(), &Form());
  EXPECT_EQ(QApplication::focusWidget(), Form().EditUserName);
  // Keys reach it.
  QTest::keyClicks(QApplication::focusWidget(), "demo");
  EXPECT_EQ(Form().EditUserName->text(), "demo");
}

}  // namespace
}  // namespace tidora::viewtest
