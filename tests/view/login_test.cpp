// The login page in both layout modes: prompts, places, the keypad, the log-on and its
// failure message, and the saved login.
#include "ViewFixture.h"

namespace tidora::viewtest {
namespace {

using LoginPageTest = ViewTest;

TEST_F(LoginPageTest, PortraitPromptsAndPlaces) {
  Start();
  TFormTidora& f = Form();
  EXPECT_EQ(f.size(), QSize(448, 725));
  EXPECT_EQ(f.windowTitle(), "Tidora");
  EXPECT_EQ(Page(), "TabLogin");
  ExpectNear(f.TabControl1->geometry(), 0, 71, 433, 610, "page control");
  ExpectNear(f.LayoutHeader->geometry(), 0, 0, 448, 70, "header");
  EXPECT_EQ(f.EditUserName->placeholderText(), QString::fromUtf8("Brúkaranavn"));
  EXPECT_EQ(f.EditPassword->placeholderText(), QString::fromUtf8("Loyniorð"));
  EXPECT_EQ(f.EditPassword->echoMode(), QLineEdit::Password);
  EXPECT_EQ(f.btnLogin->text(), "Innrita");
  for (QWidget* w : std::initializer_list<QWidget*>{f.EditUserName, f.EditPassword, f.btnLogin})
    EXPECT_EQ(w->font().pixelSize(), 20) << w->objectName().toStdString();
  ExpectNear(InPages(f.EditUserName), 67.17f, 206, 298.67f, 35, "user name");
  ExpectNear(InPages(f.EditPassword), 67.17f, 276, 298.67f, 35, "password");
  ExpectNear(InPages(f.btnLogin), 67.17f, 346, 298.67f, 58, "login button");
  ExpectNear(InPages(f.ImageControl1), 1, 505, 427, 100, "banner");
  EXPECT_TRUE(f.EditPassword->isVisible());
  EXPECT_FALSE(f.btnBack->isVisible());
  EXPECT_FALSE(f.MultiViewMenu->isVisible());
  EXPECT_FALSE(f.btnShowLoglist->isEnabled());
  EXPECT_EQ(f.FrameNumButtons, nullptr);
  EXPECT_EQ(QApplication::focusWidget(), f.EditUserName);
  // Nothing goes to the server before the login button.
  EXPECT_TRUE(FServer.Requests().empty());
  Screenshot("login.png");
}

TEST_F(LoginPageTest, LandscapeKeypadTypesIntoTheFocusedEdit) {
  Start(TStartOptions::Landscape());
  TFormTidora& f = Form();
  EXPECT_EQ(f.size(), QSize(1366, 746));
  ExpectNear(f.TabControl1->geometry(), 0, 71, 1351, 631, "page control");
  ASSERT_NE(f.FrameNumButtons, nullptr);
  EXPECT_EQ(f.FrameNumButtons->parentWidget(), f.TabLogin);
  EXPECT_TRUE(f.FrameNumButtons->isVisible());
  ExpectNear(f.FrameNumButtons->geometry(), 679.92f, 41.5f, 500, 500, "keypad");
  ExpectNear(InPages(f.EditUserName), 87.75f + 54.86f, 151.25f, 390.29f, 45, "user name");
  ExpectNear(InPages(f.btnLogin), 87.75f + 54.86f, 331.25f, 390.29f, 70, "login button");
  // The keypad's bottom row and the banner do not meet.
  EXPECT_GT(InPages(f.ImageControl1).top(), InPages(f.FrameNumButtons->Key(0)).bottom() + 1);
  EXPECT_EQ(f.FrameNumButtons->Key(13)->text(), "Enter");
  ExpectNear(f.FrameNumButtons->Key(13)->geometry(), 380, 255, 115, 240, "Enter spans two rows");
  ExpectNear(f.FrameNumButtons->Key(0)->geometry(), 5, 380, 240, 115, "0 spans two columns");

  // "7", "4", back, "1": the digits land in the focused edit, the caret at the end.
  for (int tag : {7, 4, -1, 1}) Click(f.FrameNumButtons->Key(tag));
  EXPECT_EQ(f.EditUserName->text(), "71");
  EXPECT_EQ(f.EditUserName->cursorPosition(), 2);
  EXPECT_EQ(QApplication::focusWidget(), f.EditUserName);

  // Enter moves to the password, which the keys then type into.
  Click(f.FrameNumButtons->Key(13));
  EXPECT_EQ(QApplication::focusWidget(), f.EditPassword);
  EXPECT_EQ(f.ActiveEditBox(), TActiveEditBox::aePassword);
  Click(f.FrameNumButtons->Key(0));
  Click(f.FrameNumButtons->Key(-1));
  Click(f.FrameNumButtons->Key(-1));  // back on an empty edit leaves it empty
  EXPECT_EQ(f.EditPassword->text(), "");
  EXPECT_EQ(f.EditUserName->text(), "71");
  Screenshot("login-landscape.png");
}

TEST_F(LoginPageTest, KeypadLogsOnWithTheDemoUser) {
  // The demo user's password is its name, so the keypad of digits cannot type it; a user name
  // typed on the keypad with the saved default password can log on.
  Start(TStartOptions::Landscape().Saved("", "demo"));
  TFormTidora& f = Form();
  EXPECT_FALSE(f.EditPassword->isVisible());  // the saved default password is used
  Type(f.EditUserName, "demo");
  Click(f.FrameNumButtons->Key(13));  // to the login button (no password edit)
  EXPECT_EQ(QApplication::focusWidget(), f.btnLogin);
  Click(f.FrameNumButtons->Key(13));  // log on
  EXPECT_EQ(Page(), "TabHome");
  EXPECT_EQ(f.LabelUserName->text(), "Demo");
}

TEST_F(LoginPageTest, EnterAndArrowsMoveBetweenTheEdits) {
  Start();
  TFormTidora& f = Form();
  f.EditUserName->setFocus();
  QTest::keyClick(f.EditUserName, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), f.EditPassword);
  QTest::keyClick(f.EditPassword, Qt::Key_Up);
  EXPECT_EQ(QApplication::focusWidget(), f.EditUserName);
  QTest::keyClick(f.EditUserName, Qt::Key_Down);
  QTest::keyClick(f.EditPassword, Qt::Key_Down);
  EXPECT_EQ(QApplication::focusWidget(), f.btnLogin);
  EXPECT_EQ(f.ActiveEditBox(), TActiveEditBox::aeNone);
  QTest::keyClick(f.btnLogin, Qt::Key_Up);
  EXPECT_EQ(QApplication::focusWidget(), f.EditPassword);
}

TEST_F(LoginPageTest, WrongPasswordShowsTheMessageAndEmptiesTheEdits) {
  Start();
  TFormTidora& f = Form();
  LogIn("demo", "wrong");
  EXPECT_EQ(Page(), "TabLogin");
  QMessageBox* box = OpenMessage();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text(), QString::fromUtf8("Skeivt brúkaranavn ella loyniorð"));
  EXPECT_EQ(box->icon(), QMessageBox::Information);
  EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Ok));
  // The edits are emptied when the message closes, not before.
  EXPECT_EQ(f.EditUserName->text(), "demo");
  CloseMessage();
  EXPECT_EQ(OpenMessages(), 0);
  EXPECT_EQ(f.EditUserName->text(), "");
  EXPECT_EQ(f.EditPassword->text(), "");
  EXPECT_EQ(QApplication::focusWidget(), f.EditUserName);
}

// Only a log-on the server refused is told as a wrong password: a server that is not there, or
// one that answers with an error, says so, and the password that was right need not be doubted.
TEST_F(LoginPageTest, EachLogOnFailureTellsItsOwnReason) {
  struct Case {
    const char* what;
    std::function<void()> fault;
    const char* password;
    const char* message;
    const char* screenshot;  // none: nullptr
  };
  const Case cases[] = {
      {"refused", [] {}, "wrong", "Skeivt brúkaranavn ella loyniorð", nullptr},
      {"nothing listens",
       [this] { FMain->RefreshBaseURL("http://127.0.0.1:1/"); },
       "demo",
       "Fekk ikki samband við servaran",
       "login-no-server.png"},
      {"a 500",
       [this] { FServer.SetFault("Logon", TSimFault::WithStatus(500)); },
       "demo",
       "Servarin svaraði við feili",
       "login-server-error.png"},
      {"a reply that is no logon",
       [this] { FServer.SetFault("Logon", TSimFault::NotJson()); },
       "demo",
       "Servarin svaraði við feili",
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Start();
    c.fault();
    LogIn("demo", c.password);
    EXPECT_EQ(Page(), "TabLogin");
    EXPECT_EQ(OpenMessages(), 1);
    QMessageBox* box = OpenMessage();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QString::fromUtf8(c.message));
    if (c.screenshot) Screenshot(c.screenshot);
    CloseMessage();
  }
}

TEST_F(LoginPageTest, LogOnShowsHomeWithNameBackButtonAndClockingList) {
  Start();
  TFormTidora& f = Form();
  LogIn("demo", "demo");
  EXPECT_EQ(Page(), "TabHome");
  EXPECT_EQ(f.LabelUserName->text(), "Demo");
  EXPECT_EQ(f.LabelUserName->font().pixelSize(), 20);
  EXPECT_TRUE(f.btnBack->isVisible());
  EXPECT_TRUE(f.btnShowLoglist->isEnabled());
  EXPECT_EQ(f.EditUserName->text(), "");
  EXPECT_EQ(f.EditPassword->text(), "");
  // Focus follows the page.
  EXPECT_EQ(QApplication::focusWidget(), f.FrameHomeButtonsStart->btnStartWorkSchedule);
}

TEST_F(LoginPageTest, SavedLoginIsReplayedAtStart) {
  Start(TStartOptions().Saved("demo", "demo"));
  TFormTidora& f = Form();
  EXPECT_EQ(Page(), "TabHome");
  EXPECT_EQ(f.LabelUserName->text(), "Demo");
  EXPECT_TRUE(f.SwitchSavePassword->isChecked());
  EXPECT_FALSE(f.EditPassword->isVisibleTo(f.TabLogin));
}

TEST_F(LoginPageTest, SavedUserWithoutPasswordStaysOnTheLoginPage) {
  Start(TStartOptions().Saved("demo", ""));
  TFormTidora& f = Form();
  EXPECT_EQ(Page(), "TabLogin");
  EXPECT_TRUE(f.EditPassword->isVisibleTo(f.TabLogin));
  EXPECT_TRUE(FServer.Requests().empty());
}

TEST_F(LoginPageTest, KeyboardButtonsShowTheKeyboardAndFocusTheirEdit) {
  Start();
  TFormTidora& f = Form();
  f.btnLogin->setFocus();
  f.EditButton2->trigger();
  Settle();
  ASSERT_EQ(FKeyboard->Shown.size(), 1u);
  EXPECT_EQ(FKeyboard->Shown[0], f.EditPassword);
  EXPECT_EQ(QApplication::focusWidget(), f.EditPassword);
}

}  // namespace
}  // namespace tidora::viewtest
