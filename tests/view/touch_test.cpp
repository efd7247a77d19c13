// The window under a finger and a hardware keypad: Enter on the focused button, taps beside the
// open menu, the messages' frame and button, the focus and the settings' indicators drawn so
// they show on the dark background, and the touch areas of the edits' keyboard buttons.
#include <QRadioButton>
#include <QStyleOptionButton>

#include "ViewFixture.h"

namespace tidora::viewtest {
namespace {

class TouchTest : public ViewTest {
 protected:
  // A tap where a finger would land: through the window, to whatever is on top there.
  void TapAt(QPoint AInWindow) {
    Settle();
    QTest::mouseClick(Form().windowHandle(), Qt::LeftButton, {}, AInWindow);
    Settle();
  }
  QPoint CentreInWindow(const QWidget* AWidget) const {
    return AWidget->mapTo(FForm.get(), AWidget->rect().center());
  }
  void PressKey(int AKey) {
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(AKey));
    Settle();
  }
};

int Lightness(QRgb APixel) {
  return qGray(APixel);
}

// The lightest and the darkest pixel of ARect in AImage.
std::pair<int, int> LightRange(const QImage& AImage, const QRect& ARect) {
  int light = 0;
  int dark = 255;
  for (int y = ARect.top(); y <= ARect.bottom(); ++y)
    for (int x = ARect.left(); x <= ARect.right(); ++x) {
      const int l = Lightness(AImage.pixel(x, y));
      light = std::max(light, l);
      dark = std::min(dark, l);
    }
  return {light, dark};
}

TEST_F(TouchTest, EnterAndKeypadEnterPressTheFocusedButton) {
  Start();
  TFormTidora& f = Form();
  Type(f.EditUserName, "demo");
  PressKey(Qt::Key_Return);  // to the password edit
  QTest::keyClicks(QApplication::focusWidget(), "demo");
  PressKey(Qt::Key_Return);  // to the login button
  ASSERT_EQ(QApplication::focusWidget(), f.btnLogin);
  PressKey(Qt::Key_Enter);  // the keypad's Enter
  ASSERT_EQ(Page(), "TabHome");

  ASSERT_EQ(QApplication::focusWidget(), f.FrameHomeButtonsStart->btnStartWorkSchedule);
  PressKey(Qt::Key_Return);
  // The key's release reaches the work-type list, which takes the focus: it picks nothing.
  ASSERT_EQ(Page(), "TabWorkType");
  TapItem(f.lvWorkType, FindItem(f.lvWorkType, "Text", "Tænasta"));
  TapItem(f.lvWorkNo, 1);
  ASSERT_EQ(Page(), "TabCommitSelection");
  ASSERT_EQ(QApplication::focusWidget(), f.btnCommitSelection);
  PressKey(Qt::Key_Return);
  EXPECT_EQ(Page(), "TabHome");
  EXPECT_EQ(Posts(), 1u);
}

TEST_F(TouchTest, HeldEnterPressesOnceAndADisabledButtonNotAtAll) {
  StartLoggedOn();
  TFormTidora& f = Form();
  QPushButton* start = f.FrameHomeButtonsStart->btnStartWorkSchedule;
  int clicks = 0;
  QObject::connect(start, &QPushButton::clicked, [&] { ++clicks; });
  start->setEnabled(false);
  QTest::keyClick(start, Qt::Key_Return);
  EXPECT_EQ(clicks, 0);
  start->setEnabled(true);
  start->setFocus();
  QTest::keyPress(start, Qt::Key_Return);
  EXPECT_TRUE(start->isDown());
  for (int i = 0; i < 3; ++i) QTest::sendKeyEvent(QTest::Press, start, Qt::Key_Return, '\r', {}, 0);
  EXPECT_EQ(clicks, 0);
  QTest::keyRelease(start, Qt::Key_Return);
  EXPECT_EQ(clicks, 1);
}

TEST_F(TouchTest, ATapBesideTheOpenMenuClosesItAndStopsThere) {
  StartLoggedOn();
  TFormTidora& f = Form();
  QPushButton* start = f.FrameHomeButtonsStart->btnStartWorkSchedule;
  Click(f.btnMenu);
  ASSERT_TRUE(f.MultiViewMenu->isVisible());
  // The start button's left end stands beside the menu.
  const QPoint besideMenu = start->mapTo(&f, QPoint(10, start->height() / 2));
  ASSERT_LT(besideMenu.x(), f.MultiViewMenu->x());
  TapAt(besideMenu);
  EXPECT_FALSE(f.MultiViewMenu->isVisible());
  EXPECT_EQ(Page(), "TabHome");
  // With the menu closed the same tap starts work, and a tap on the open menu is the menu's.
  Click(f.btnMenu);
  TapAt(CentreInWindow(f.btnLogout));
  EXPECT_EQ(Page(), "TabLogin");
  EXPECT_FALSE(f.MultiViewMenu->isVisible());
}

TEST_F(TouchTest, MessagesAreFramedAndTheirOkIsAMainButton) {
  for (const TStartOptions& options : {TStartOptions(), TStartOptions::Landscape()}) {
    Start(options);
    const bool portrait = options.Orientation == TScreenOrientation::Portrait;
    SCOPED_TRACE(portrait ? "portrait" : "landscape");
    LogIn("demo", "wrong");
    QMessageBox* box = OpenMessage();
    ASSERT_NE(box, nullptr);
    const QAbstractButton* ok = box->button(QMessageBox::Ok);
    const TButtonSize& main = ButtonLayout().MainButton;
    EXPECT_GE(ok->width(), static_cast<int>(main.Width));
    EXPECT_GE(ok->height(), static_cast<int>(main.Height));
    EXPECT_EQ(main.Height, portrait ? 58 : 70);
    const QImage picture = box->grab().toImage();
    // A light frame round a background lighter than the window's.
    EXPECT_EQ(picture.pixelColor(1, picture.height() / 2), QColor(kPaleGolden));
    EXPECT_EQ(picture.pixelColor(picture.width() - 2, 1), QColor(kPaleGolden));
    const QColor window = Form().palette().color(QPalette::Window);
    EXPECT_GT(picture.pixelColor(8, 8).lightness(), window.lightness() + 15);
    Screenshot(portrait ? "message.png" : "message-landscape.png");
    CloseMessage();
    FForm.reset();
    Settle();
  }
}

TEST_F(TouchTest, FocusedButtonsAndTheSettingsIndicatorsStandOut) {
  Start();
  TFormTidora& f = Form();
  const QImage plain = f.btnLogin->grab().toImage();
  f.btnLogin->setFocus();
  Settle();
  const QImage focused = f.btnLogin->grab().toImage();
  EXPECT_NE(plain, focused) << "the focus is not drawn";

  Click(f.btnMenu);
  Click(f.btnShowSettings);
  ASSERT_EQ(Page(), "TabSettings");
  f.RadioBtnPortrait->setChecked(true);
  f.ChkBoxOrientationInverted->setChecked(true);
  // Each indicator has a rim far lighter than the dark page it stands on.
  const auto indicator = [](QAbstractButton* AButton) {
    QStyleOptionButton option;
    option.initFrom(AButton);
    const bool radio = qobject_cast<QRadioButton*>(AButton) != nullptr;
    return AButton->style()->subElementRect(
        radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator,
        &option,
        AButton);
  };
  struct Case {
    QAbstractButton* control;
    QRect area;
  };
  const Case cases[] = {
      {f.RadioBtnPortrait, indicator(f.RadioBtnPortrait)},
      {f.RadioBtnLandscape, indicator(f.RadioBtnLandscape)},
      {f.ChkBoxOrientationInverted, indicator(f.ChkBoxOrientationInverted)},
      {f.SwitchSavePassword, f.SwitchSavePassword->rect()},
      {f.SwitchDefaultPassword, f.SwitchDefaultPassword->rect()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control->objectName().toStdString());
    ASSERT_TRUE(c.control->isVisible());
    EXPECT_GE(c.area.width(), 24);
    EXPECT_GE(c.area.height(), 24);
    const QImage picture = c.control->grab().toImage();
    const auto [light, dark] = LightRange(picture, c.area & picture.rect());
    EXPECT_GT(light, 200);
    EXPECT_LT(dark, 80);
  }
  // A switch shows its state: on and off are drawn differently.
  const QImage off = f.SwitchSavePassword->grab().toImage();
  f.SwitchSavePassword->setChecked(true);
  EXPECT_NE(off, f.SwitchSavePassword->grab().toImage());
}

TEST_F(TouchTest, KeyboardButtonsInTheEditsHaveAFingersArea) {
  Start();
  TFormTidora& f = Form();
  struct Case {
    QLineEdit* edit;
    QAction* action;
  };
  const auto check = [&](const Case& c) {
    SCOPED_TRACE(c.edit->objectName().toStdString());
    auto* target = c.edit->parentWidget()->findChild<QWidget*>(c.action->objectName() + "Target");
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(target->isVisible());
    const QRect area = target->geometry();
    EXPECT_GE(area.width(), TEditButtonTarget::kMinSide);
    EXPECT_GE(area.height(), TEditButtonTarget::kMinSide);
    // Over the keyboard button, ending with the edit, reaching beyond an edit lower than it.
    QToolButton* button = nullptr;
    for (QObject* o : c.action->associatedObjects())
      if (auto* b = qobject_cast<QToolButton*>(o)) button = b;
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(area.contains(button->mapTo(c.edit->parentWidget(), button->rect().center())));
    EXPECT_EQ(area.right(), c.edit->geometry().right());
    // A tap at the area's top corner, beside the button, shows the keyboard for the edit.
    FKeyboard->Shown.clear();
    TapAt(target->mapTo(&f, QPoint(1, 1)));
    ASSERT_EQ(FKeyboard->Shown.size(), 1u);
    EXPECT_EQ(FKeyboard->Shown[0], c.edit);
  };
  check({f.EditUserName, f.EditButton1});
  check({f.EditPassword, f.EditButton2});
  // The edits keep the places the layout gives them.
  ExpectNear(InPages(f.EditUserName), 67.17f, 206, 298.67f, 35, "user name");
  // A hidden edit takes its area along.
  f.LayoutLoginFields.SetChildVisible(f.EditPassword, false);
  EXPECT_FALSE(f.TabLogin->findChild<QWidget*>("EditButton2Target")->isVisible());

  Click(f.btnMenu);
  Click(f.btnShowSettings);
  ASSERT_EQ(Page(), "TabSettings");
  f.EditDefaultPassword->setEnabled(true);
  for (const Case& c : {Case{f.EditClientKey, f.EditBtnClientKey},
                        Case{f.EditSetupServerIP, f.EditBtnServerIP},
                        Case{f.EditDefaultPassword, f.EditBtnDefaultPassword}})
    check(c);
  // A disabled edit's area takes no tap.
  f.EditDefaultPassword->setEnabled(false);
  FKeyboard->Shown.clear();
  TapAt(f.EditDefaultPassword->mapTo(&f, QPoint(f.EditDefaultPassword->width() - 5, 5)));
  EXPECT_TRUE(FKeyboard->Shown.empty());
}

}  // namespace
}  // namespace tidora::viewtest
