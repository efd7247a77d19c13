// The on-screen keyboard (Qt Virtual Keyboard) on a portrait terminal's screen. Run under Xvfb
// with a 448 x 725 screen and QT_IM_MODULE=qtvirtualkeyboard (see CMakeLists.txt); elsewhere
// it is skipped. Its keys are tapped through the keyboard's own window, as a finger would.
#include <QInputMethod>
#include <QWindow>

#include "ViewFixture.h"

namespace tidora::viewtest {
namespace {

class VirtualKeyboardTest : public ViewTest {
 protected:
  void SetUp() override {
    if (qgetenv("QT_IM_MODULE") != "qtvirtualkeyboard" ||
        QGuiApplication::platformName() != QLatin1String("xcb"))
      GTEST_SKIP() << "needs QT_IM_MODULE=qtvirtualkeyboard on xcb";
    ViewTest::SetUp();
  }
  // The keyboard scales with the screen's width: each screen shape has its own test.
  static bool Landscape() {
    const QSize screen = QGuiApplication::primaryScreen()->size();
    return screen.width() > screen.height();
  }

  static bool KeyboardShown() { return QGuiApplication::inputMethod()->isVisible(); }

  // The keyboard's window: the top-level window that is not one of the widgets'.
  static QWindow* KeyboardWindow() {
    for (QWindow* w : QGuiApplication::topLevelWindows())
      if (w->isVisible() && !w->inherits("QWidgetWindow") && w->property("contentItem").isValid())
        return w;
    return nullptr;
  }

  // A key's rectangle in its window: its item's place summed up the chain of parent items.
  static QRectF SceneRect(QObject* AItem) {
    QRectF rect(0, 0, AItem->property("width").toReal(), AItem->property("height").toReal());
    for (QObject* item = AItem; item; item = item->property("parent").value<QObject*>())
      rect.translate(item->property("x").toReal(), item->property("y").toReal());
    return rect;
  }

  static bool ItemShown(QObject* AItem) {
    for (QObject* item = AItem; item; item = item->property("parent").value<QObject*>())
      if (!item->property("visible").toBool() || item->property("opacity").toReal() <= 0)
        return false;
    return AItem->property("width").toReal() > 0;
  }

  // The shown key whose type name starts with AType and, when given, whose text is AText.
  static QObject* FindKey(const char* AType, const QString& AText = {}) {
    QWindow* window = KeyboardWindow();
    if (!window) return nullptr;
    auto* root = window->property("contentItem").value<QObject*>();
    if (!root) return nullptr;
    for (QObject* o : root->findChildren<QObject*>()) {
      if (!QByteArray(o->metaObject()->className()).startsWith(AType)) continue;
      if (!AText.isEmpty() && o->property("text").toString() != AText) continue;
      if (ItemShown(o)) return o;
    }
    return nullptr;
  }

  // The top of the keyboard on the screen.
  static int KeyboardTop() {
    QWindow* window = KeyboardWindow();
    qreal top = window ? window->height() : 0;
    auto* root = window ? window->property("contentItem").value<QObject*>() : nullptr;
    if (!root) return 0;
    for (QObject* o : root->findChildren<QObject*>())
      if (QByteArray(o->metaObject()->className()).startsWith("Key") && ItemShown(o))
        top = std::min(top, SceneRect(o).top());
    return window->mapToGlobal(QPoint(0, static_cast<int>(top))).y();
  }

  void Tap(QObject* AKey) {
    ASSERT_NE(AKey, nullptr);
    QWindow* window = KeyboardWindow();
    const QPoint at = SceneRect(AKey).center().toPoint();
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    QTest::mouseRelease(window, Qt::LeftButton, {}, at, 30);
    Settle();
  }
  void TapText(const QString& AText) {
    for (const QChar c : AText) {
      SCOPED_TRACE(QString(c).toStdString());
      Tap(FindKey("Key_QMLTYPE", QString(c)));
    }
  }
  static int Bottom(QWidget* AWidget) {
    return AWidget->mapToGlobal(AWidget->rect().bottomLeft()).y();
  }
};

TEST_F(VirtualKeyboardTest, LogsOnInPortraitWithTheEditsInView) {
  if (Landscape()) GTEST_SKIP() << "a portrait screen";
  TStartOptions options;
  options.PlatformKeyboard = true;
  Start(options);
  TFormTidora& f = Form();
  ASSERT_EQ(f.size(), QSize(448, 725));
  for (QLineEdit* edit : {f.EditUserName, f.EditPassword}) {
    SCOPED_TRACE(edit->objectName().toStdString());
    EXPECT_TRUE(edit->inputMethodHints() & Qt::ImhNoAutoUppercase);
    EXPECT_TRUE(edit->inputMethodHints() & Qt::ImhNoPredictiveText);
  }

  f.EditButton1->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return KeyboardShown() && FindKey("EnterKey"); }, 10000));
  EXPECT_EQ(QApplication::focusWidget(), f.EditUserName);
  // The two edits and the login button stand above the keyboard.
  const int top = KeyboardTop();
  for (QWidget* w : std::initializer_list<QWidget*>{f.EditUserName, f.EditPassword, f.btnLogin})
    EXPECT_LT(Bottom(w), top) << w->objectName().toStdString();
  Screenshot("login-keyboard.png", /*AWholeScreen=*/true);

  // No capital first letter; Enter moves on as the hardware Enter does.
  TapText("demo");
  EXPECT_EQ(f.EditUserName->text(), "demo");
  Tap(FindKey("EnterKey"));
  EXPECT_EQ(QApplication::focusWidget(), f.EditPassword);
  TapText("demo");
  // The hide key hides it; the edit's button brings it back.
  Tap(FindKey("HideKeyboardKey"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !KeyboardShown(); }, 10000));
  f.EditButton2->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return KeyboardShown() && FindKey("EnterKey"); }, 10000));
  Tap(FindKey("EnterKey"));
  EXPECT_EQ(f.EditPassword->text(), "demo");
  ASSERT_EQ(QApplication::focusWidget(), f.btnLogin);
  // With the focus off the edits the keyboard goes, and nothing covers the page.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !KeyboardShown(); }, 10000));
  QTest::keyClick(f.btnLogin, Qt::Key_Return);
  Settle();
  EXPECT_EQ(Page(), "TabHome");
}

// In landscape the keyboard is over half the window high and would cover the password edit:
// the pages move up while it shows, and back when it goes.
TEST_F(VirtualKeyboardTest, PagesMoveUpOverALandscapeKeyboard) {
  if (!Landscape()) GTEST_SKIP() << "a landscape screen";
  TStartOptions options = TStartOptions::Landscape();
  options.PlatformKeyboard = true;
  Start(options);
  TFormTidora& f = Form();
  const int home = f.TabControl1->y();
  f.EditButton2->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return KeyboardShown() && FindKey("EnterKey"); }, 10000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Bottom(f.EditPassword) < KeyboardTop(); }, 5000))
      << Bottom(f.EditPassword) << " " << KeyboardTop();
  EXPECT_LT(f.TabControl1->y(), home);
  EXPECT_GE(f.EditPassword->mapTo(&f, QPoint(0, 0)).y(), 0);
  Screenshot("login-landscape-keyboard.png", /*AWholeScreen=*/true);
  TapText("1234");
  EXPECT_EQ(f.EditPassword->text(), "1234");
  Tap(FindKey("HideKeyboardKey"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !KeyboardShown(); }, 10000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return f.TabControl1->y() == home; }, 5000));
}

}  // namespace
}  // namespace tidora::viewtest
