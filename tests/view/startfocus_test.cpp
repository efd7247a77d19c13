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

// A message at start (here: the saved login goes ahead, but the settings file cannot be
// replaced, which the window is told) is asked for before the window is shown. Without a window
// manager, a window shown later stands above those shown before: the message must still come out on
// top, with the keys.
TEST_F(StartFocusTest, AMessageAtStartStandsAboveTheWindowAndTakesTheKeys) {
  TStartOptions options;
  options.Saved("demo", "demo");
  options.BeforeWindow = [](const std::filesystem::path& AIni) {
    std::filesystem::remove(AIni);
    std::filesystem::create_directory(AIni);
  };
  Start(options);
  QMessageBox* box = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (box = OpenMessage()) != nullptr; }, 5000));
  EXPECT_EQ(box->objectName(), "MessageDialog");
  EXPECT_EQ(box->text(),
            QString::fromUtf8(kSettingsNotSavedText.data(),
                              static_cast<int>(kSettingsNotSavedText.size())));
  ASSERT_TRUE(QTest::qWaitForWindowActive(box, 5000));
  QAbstractButton* ok = box->button(QMessageBox::Ok);
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    // What the screen shows where the OK button is, is the OK button.
    const QImage drawn = ok->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint at = ok->mapToGlobal(QPoint(0, 0));
    QImage onScreen;
    int same = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          onScreen = QGuiApplication::primaryScreen()
                         ->grabWindow(0, at.x(), at.y(), ok->width(), ok->height())
                         .toImage()
                         .convertToFormat(QImage::Format_RGB32);
          if (onScreen.size() != drawn.size()) return false;
          same = 0;
          for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
              if (drawn.pixel(x, y) == onScreen.pixel(x, y)) ++same;
          return same * 10 >= drawn.width() * drawn.height() * 9;
        },
        5000))
        << same << " of " << drawn.width() * drawn.height() << " pixels match";
  }
  // Enter answers it; the window has the keys again.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return OpenMessage() == nullptr; }, 5000));
  EXPECT_TRUE(QTest::qWaitForWindowActive(&Form(), 5000));
}

}  // namespace
}  // namespace tidora::viewtest
