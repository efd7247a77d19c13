/*
 * Runs the single window of a clocking terminal: taps, keys and timers go to the data module
 * FMain, and its answers are painted on the pages. Page changes go mostly through Show; the page
 * control's change signal then runs TabControl1Change, which makes late pages and sets the focus,
 * while the handlers from RegisterTabs fill or clear pages. Nearly all actions pass through a
 * guard under a name and a kind. FActiveEditBox links the login edits to the keypad, and
 * TimerHomeScreen ends an idle visit to the home page. The timers must exist before Bind, and the
 * page control and tabs must be with FMain before a saved login is tried.
 */
#include "view/FormTidora.h"

#include <cmath>
#include <optional>

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include "app/HomeDisplay.h"
#include "common/Clock.h"

namespace tidora {

namespace {

// Day number 0 of a TDateTime; day 1 is 31 December 1899 and day 2 is 1 January 1900.
const QDate kDayZero(1899, 12, 30);

// The fraction of a TDateTime is the time of day and is dropped: 2.75 becomes day 2, 1 January
// 1900.
QDate ToQDate(TDateTime AValue) {
  return kDayZero.addDays(static_cast<qint64>(std::floor(AValue.Value)));
}

// The way back for whole days: the result has no fraction, so it stands for midnight at the start
// of the day. 1 January 1900 gives 2.0.
TDate FromQDate(const QDate& ADate) {
  return TDate(static_cast<double>(kDayZero.daysTo(ADate)));
}

// Qt reports the main Enter key as Key_Return and the one on the number block as Key_Enter, so
// both have to count.
bool IsEnter(int AKey) {
  return AKey == Qt::Key_Return || AKey == Qt::Key_Enter;
}

// "7. Main work": a number and a name, when both are there.
QString NumberAndName(const std::string& ANumber, const TStringFieldRec& AName) {
  return ToQString(ANumber + ". " + AName.Value());
}

}  // namespace

TFormTidora::TFormTidora(TProcessMain& AProcessMain,
                         IVirtualKeyboardPtr AKeyboard,
                         QWidget* AParent)
    : TFormTidoraView(AParent), FMain(AProcessMain), FKeyboard(std::move(AKeyboard)) {
  // Both timers are made before Bind, which connects their timeout signals. As children of the
  // window they are deleted by Qt together with it.
  TimerClock = new QTimer(this);
  TimerClock->setObjectName("TimerClock");
  TimerClock->setInterval(1000);
  TimerHomeScreen = new QTimer(this);
  TimerHomeScreen->setObjectName("TimerHomeScreen");
  // Ten seconds hold only until FormCreate puts in the value from the settings.
  TimerHomeScreen->setInterval(10000);
  Bind();
  Guard().SetOnUnreachable(
      [this] { Guard().ShowMessage(QMessageBox::Warning, ToQString(std::string(kNoServerText))); });
  FormCreate();
  // The return to the start screen counts from the last touch, not from when it was started:
  // nobody is sent to the login page while still using the terminal.
  TapGuard().SetOnInput([this] {
    // Starting a running QTimer begins its interval anew. The test keeps a touch from starting a
    // countdown that is not running.
    if (TimerHomeScreen->isActive()) TimerHomeScreen->start();
  });
}

TFormTidora::~TFormTidora() {
  // The data module outlives the window: nothing may lead back here.
  TapGuard().SetOnInput({});
  FMain.SetTabControl(nullptr);
  // Released while the window's child widgets still exist: Qt deletes those later, in the base
  // destructor.
  FFrameController.reset();
}

// ---- creation -------------------------------------------------------------------------------

void TFormTidora::FormCreate() {
  // The window opens on the login page: nothing to go back to, the menu closed.
  TabControl1->setCurrentWidget(TabLogin);
  btnBack->hide();
  CloseMenu();
  // The clocking list's dates start on the day the window was made (BindLoginListPage).
  FLoginListDay = ToQDate(DateOf(Now()));
  LabelUserName->clear();
  // The data module shows its pages through the page control.
  FMain.SetTabControl(TabControl1);
  // LeaveSession and btnBackClick call the controller directly, so it is made before the tabs are
  // registered and before a saved user is logged on.
  FFrameController = std::make_unique<TFrameController>();
  // The pages go to the page order; the clocking list waits for a log-on.
  RegisterTabs();
  // In step with the Login handler, which disables the list again at every return to the login
  // page; LoggedOn enables it.
  DisableLogList();
  // Never below a second, whatever the settings give.
  TimerHomeScreen->setInterval(std::max(1000, FMain.Settings()->GetHomeScreenTimer()));
  // The settings choose the layout mode; the window takes its size before it is first shown.
  FMyScreenOrientation = TMyScreenOrientation::soPortrait;
  // Keeps the portrait mode set above when Qt reports no primary screen.
  ApplyOrientationSetting();
  ApplyOrientationSize();
  // A saved user is logged on without a tap.
  if (FMain.CheckIfSavedLogin()) {
    // The switch sits on a page that is made late, so the page has to be made before the switch is
    // touched. Once the page exists, btnLoginClick reads the same switch.
    EnsureSettingsPage();
    SwitchSavePassword->setChecked(true);
    // The action below captures this local by reference, which holds only as long as Run calls it
    // before returning.
    const TUserRec saved = FMain.Settings()->GetSavedUser();
    // No person has tapped yet: a server out of reach shows as the login page staying.
    Run(
        "SavedLogin",
        [&] {
          if (FMain.Login(saved.UserID, saved.Password, true, SwitchSavePassword->isChecked())) {
            EnableLogList();
            Show(FMain.GetTab(TabHome, TabLogin));
            btnBack->show();
            if (FMain.ActiveUser().Name.HasValue())
              LabelUserName->setText(ToQString(FMain.ActiveUser().Name.Value()));
          }
        },
        TActionGuard::TKind::Background);
  } else {
    EditUserName->setFocus(Qt::OtherFocusReason);
  }
  ShowPasswordEditForSavedUser();
  // The commit page's clock runs from now; what the data module has to tell from its start
  // (an unreadable settings file) shows once.
  TimerClock->start();
  // Comes after the saved login, so that a notice left by that attempt would be shown too.
  ShowNotice();
}

// Looks at the saved password alone, not at a saved user name. The save of the settings can change
// that password, so btnSaveSettingsClick calls this again.
void TFormTidora::ShowPasswordEditForSavedUser() {
  // A saved default password: only the user name is typed.
  LayoutLoginFields.SetChildVisible(EditPassword,
                                    FMain.Settings()->GetSavedUser().Password.empty());
}

// Gives the page order the pages and the work that goes with showing them. The Home and Remarks
// handlers hand back the tab they get, the others nullptr. Nearly all capture this window and so
// must not be called once it is gone.
void TFormTidora::RegisterTabs() {
  TWindowTabs tabs;
  tabs.TabLogin = TabLogin;
  tabs.TabHome = TabHome;
  tabs.TabWorkType = TabWorkType;
  tabs.TabWork = TabWork;
  tabs.TabWorkGroup = TabWorkGroup;
  tabs.TabRemarks = TabRemarks;
  tabs.TabCommitSelection = TabCommitSelection;
  tabs.TabLoginList = TabLoginList;
  tabs.TabSettings = TabSettings;
  TWindowTabHandlers handlers;
  // The active edit is set back to the user name because the keypad types into whatever
  // FActiveEditBox names. TabControl1Change calls LeaveSession for this page as well, so its steps
  // must bear being repeated.
  handlers.Login = [this](TTabItem*) -> TTabItem* {
    LabelUserName->clear();
    DisableLogList();
    FActiveEditBox = TActiveEditBox::aeUserName;
    LeaveSession();
    return nullptr;
  };
  handlers.Home = [this](TTabItem* ATab) {
    RefreshHome();
    return ATab;
  };
  // The list is read anew at each visit, and gets the focus so that its keyUp handler receives
  // Enter.
  handlers.WorkType = [this](TTabItem*) -> TTabItem* {
    FMain.GetWorkTypes(*lvWorkType);
    lvWorkType->setFocus(Qt::OtherFocusReason);
    return nullptr;
  };
  // A search text from the last visit is not carried over. The box may not have been made yet,
  // hence the test.
  handlers.Work = [this](TTabItem*) -> TTabItem* {
    if (FWorkNoSearchBox) FWorkNoSearchBox->clear();
    return nullptr;
  };
  // The group page's handler is the data module's own OnWorkGroupShow.
  handlers.Remarks = [](TTabItem* ATab) { return ATab; };
  handlers.CommitSelection = [this](TTabItem*) -> TTabItem* {
    FillCommitScreen();
    return nullptr;
  };
  FMain.RegisterTabs(tabs, std::move(handlers), lvWorkType, lvWorkGroup, lvWorkNo);
}

// FWorkNoSearchBox must already be set when this runs, since the box is used without a test.
void TFormTidora::HookWorkSearchBox() {
  TSearchBox* box = FWorkNoSearchBox;
  SetPixelFont(box, 30);
  box->setAlignment(Qt::AlignCenter);
  // Enter or Down leaves the box for the list. There Enter picks the selected work and F3 leads
  // back to the box.
  connect(box, &TSearchBox::keyDown, this, [this](int AKey) {
    Quiet("SearchBoxKeyDown", [this, AKey] {
      if (IsEnter(AKey) || AKey == Qt::Key_Down) lvWorkNo->setFocus(Qt::OtherFocusReason);
    });
  });
}

// Ties a button to a method through the guard. The name is kept as a bare pointer for the life of
// the connection, so callers must pass text that lasts as long, as the string literals here do.
// Toggles that only change the window, such as the menu, pass Quiet.
void TFormTidora::OnClick(QAbstractButton* AButton,
                          const char* AName,
                          void (TFormTidora::*AHandler)(),
                          TActionGuard::TKind AKind) {
  connect(AButton, &QAbstractButton::clicked, this, [this, AName, AHandler, AKind] {
    Guard().Run(
        AName,
        [this, AHandler] { (this->*AHandler)(); },
        AKind);
  });
}

// Serves the edits of the login and the settings page alike. As in OnClick, the name has to be a
// literal or live just as long.
void TFormTidora::OnKeyboardButton(QAction* AButton, const char* AName, QLineEdit* AEdit) {
  connect(AButton, &QAction::triggered, this, [this, AName, AEdit] {
    Quiet(AName, [this, AEdit] { ShowKeyboardFor(AEdit); });
  });
}

// Binds the controls that exist from the start. It runs before FormCreate, so that a page change
// made there, such as that of a saved login, already reaches TabControl1Change.
void TFormTidora::Bind() {
  OnClick(btnBack, "btnBackClick", &TFormTidora::btnBackClick);
  OnClick(btnMenu, "btnMenuClick", &TFormTidora::btnMenuClick, TActionGuard::TKind::Quiet);
  OnClick(btnShowLoglist, "btnShowLoglistClick", &TFormTidora::btnShowLoglistClick);
  OnClick(btnLogout, "btnLogoutClick", &TFormTidora::btnLogoutClick);
  OnClick(btnShowPasswEdit,
          "btnShowPasswEditClick",
          &TFormTidora::btnShowPasswEditClick,
          TActionGuard::TKind::Quiet);
  OnClick(btnShowSettings, "btnShowSettingsClick", &TFormTidora::btnShowSettingsClick);
  OnClick(btnLogin, "btnLoginClick", &TFormTidora::btnLoginClick);
  // A filter and not signals, because the focus and key events must be seen before the controls
  // act on them.
  for (QWidget* w : std::initializer_list<QWidget*>{EditUserName, EditPassword, btnLogin})
    w->installEventFilter(this);
  OnKeyboardButton(EditButton1, "EditButton1Click", EditUserName);
  OnKeyboardButton(EditButton2, "EditButton2Click", EditPassword);
  // Fires however the page came to change, also when setCurrentWidget is called directly, as
  // btnShowSettingsClick does.
  connect(TabControl1, &QStackedWidget::currentChanged, this, [this] {
    Quiet("TabControl1Change", [this] { TabControl1Change(); });
  });

  connect(lvWorkType, &TListView::itemTapped, this, [this](int AIndex) {
    Run("lvWorkTypeItemClick", [this, AIndex] {
      // The item's pick fills the work list before the work page is shown.
      lvWorkTypeItemClick(AIndex);
      lvWorkTypeClick();
    });
  });
  connect(lvWorkType, &TListView::keyUp, this, [this](int AKey) {
    Run("lvWorkTypeKeyUp", [this, AKey] {
      const int selected = lvWorkType->SelectedIndex();
      if (!IsEnter(AKey) || selected < 0) return;
      lvWorkTypeClick();
      lvWorkTypeItemClick(selected);
    });
  });
  connect(lvWorkNo, &TListView::itemTapped, this, [this](int AIndex) {
    Run("lvWorkNoItemClick", [this, AIndex] { lvWorkNoItemClick(AIndex); });
  });
  connect(lvWorkNo, &TListView::keyUp, this, [this](int AKey) {
    Run("lvWorkNoKeyUp", [this, AKey] {
      // A negative index means that nothing is selected: Enter then does nothing, while F3 still
      // leads to the search box.
      const int selected = lvWorkNo->SelectedIndex();
      if (IsEnter(AKey) && selected >= 0) lvWorkNoItemClick(selected);
      if (AKey == Qt::Key_F3 && FWorkNoSearchBox)
        FWorkNoSearchBox->setFocus(Qt::ShortcutFocusReason);
    });
  });
  lvWorkNo->SetOnUpdateObjects(
      [this](IListItemObjects& AItem) { FMain.OnLoginListUpdateObjects(AItem); });
  connect(lvWorkGroup, &TListView::itemTapped, this, [this](int AIndex) {
    Run("lvWorkGroupItemClick", [this, AIndex] { lvWorkGroupItemClick(AIndex); });
  });
  connect(lvWorkGroup, &TListView::keyUp, this, [this](int AKey) {
    Run("lvWorkGroupKeyUp", [this, AKey] {
      const int selected = lvWorkGroup->SelectedIndex();
      if (IsEnter(AKey) && selected >= 0) lvWorkGroupItemClick(selected);
    });
  });
  connect(TimerClock, &QTimer::timeout, this, [this] {
    Quiet("TimerClockTimer", [this] { TimerClockTimer(); });
  });
  // No person asked for this action, so it runs as Background, like the saved login.
  connect(TimerHomeScreen, &QTimer::timeout, this, [this] {
    Run(
        "TimerHomeScreenTimer",
        [this] { TimerHomeScreenTimer(); },
        TActionGuard::TKind::Background);
  });
  // The pages made late bind their controls as they are made (BindHomePage, BindCommitPage,
  // BindLoginListPage, BindSettingsPage).
}

// Runs when the home page's controls are made; before that there is nothing to connect. All three
// images lead to the same handler, so a tap on whichever one is showing works.
void TFormTidora::BindHomePage() {
  for (TClickableImage* image : {ImageWorkerRed, ImageWorkerGreen, Image2})
    connect(image, &TClickableImage::clicked, this, [this] {
      Run("ImageWorkerGreenClick", [this] { ImageWorkerGreenClick(); });
    });
  OnClick(FrameHomeButtonsStart->btnStartWorkSchedule,
          "StartWorkScheduleClick",
          &TFormTidora::StartWorkScheduleClick);
  OnClick(FrameHomeButtonsStart->btnExtraButtons,
          "ShowExtraButtons",
          &TFormTidora::ShowExtraButtons,
          TActionGuard::TKind::Quiet);
}

void TFormTidora::BindCommitPage() {
  OnClick(btnCommitSelection, "btnCommitSelectionClick", &TFormTidora::btnCommitSelectionClick);
}

// The keypad does not know which edit it serves. It reports its keys here, and FActiveEditBox
// decides where they go.
void TFormTidora::BindNumPad(TFrameNumKeyboard* AKeypad) {
  AKeypad->OnNumKeyClick = [this](QPushButton* AKey) { NumPadKey(AKey); };
  AKeypad->OnEnterClick = [this] { NumPadEnter(); };
}

// ---- navigation -----------------------------------------------------------------------------

void TFormTidora::Show(TTabItem* ATab) {
  // FMain moves the page control it was given in FormCreate. Callers pass on what the page order
  // answers, so ATab can be null.
  FMain.ShowTab(ATab);
}

TTabItem* TFormTidora::ShownTab() const {
  return TabControl1->ActivePage();
}

// One text for the commit, start, switch and remark actions, so a store that failed reads the same
// wherever it happens.
void TFormTidora::PostFailed() {
  Guard().ShowMessage(QMessageBox::Warning, ToQString(std::string(kPostFailedText)));
}

void TFormTidora::keyPressEvent(QKeyEvent* AEvent) {
  // FormKeyDown: Escape goes back while the back button is enabled (also while it is hidden).
  if (AEvent->key() == Qt::Key_Escape && btnBack->isEnabled()) {
    Run("FormKeyDown", [this] { btnBackClick(); });
    return;
  }
  TFormTidoraView::keyPressEvent(AEvent);
}

// Sees the events of EditUserName, EditPassword and btnLogin before they do. A focus event is only
// noted for the keypad and goes on to the control. A key that moves between the login controls is
// answered with true, so the control does not act on it as well.
bool TFormTidora::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AEvent->type() == QEvent::FocusIn) {
    Quiet("Enter", [this, AWatched] {
      if (AWatched == EditUserName) FActiveEditBox = TActiveEditBox::aeUserName;
      if (AWatched == EditPassword) FActiveEditBox = TActiveEditBox::aePassword;
      if (AWatched == btnLogin) FActiveEditBox = TActiveEditBox::aeNone;
    });
  } else if (AEvent->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(AEvent)->key();
    // Written from inside the action, so Quiet has to run it before returning. A key whose handler
    // did not finish stays unhandled and goes on to the control.
    bool handled = false;
    Quiet("KeyDown", [&] {
      if (AWatched == EditUserName && (IsEnter(key) || key == Qt::Key_Down)) {
        EditUserNameKeyDown(key);
        handled = true;
      } else if (AWatched == EditPassword &&
                 (IsEnter(key) || key == Qt::Key_Down || key == Qt::Key_Up)) {
        EditPasswordKeyDown(key);
        handled = true;
      } else if (AWatched == btnLogin && key == Qt::Key_Up) {
        btnLoginKeyDown(key);
        handled = true;
      }
    });
    if (handled) return true;
  }
  return TFormTidoraView::eventFilter(AWatched, AEvent);
}

void TFormTidora::btnBackClick() {
  Show(FMain.GetBackTab(ShownTab()));
  // Asked after the page change, because a change to the login page has already cleared the frame
  // in LeaveSession.
  if (FFrameController->ActiveFrame()) FFrameController->ClearActiveFrame();
}

void TFormTidora::btnMenuClick() {
  // Read before CloseMenu changes it: asked afterwards, an open menu would look closed and be
  // opened again.
  const bool open = !MultiViewMenu->isVisible();
  CloseMenu();
  if (open) OpenMenu();
}

void TFormTidora::btnShowLoglistClick() {
  // The page is made on demand, so it has to be there before the page order is asked for it.
  EnsureLoginListPage();
  Show(FMain.GetTab(TabLoginList, TabHome));
  CloseMenu();
}

void TFormTidora::btnLogoutClick() {
  // Nothing is cleared here: the Login handler from RegisterTabs empties the user name, disables
  // the clocking list and leaves the session.
  Show(FMain.GetTab(TabLogin, nullptr));
  CloseMenu();
}

void TFormTidora::btnShowPasswEditClick() {
  // isHidden asks for the edit's own flag, not for that of its page, so the toggle works whichever
  // page is shown.
  LayoutLoginFields.SetChildVisible(EditPassword, EditPassword->isHidden());
  CloseMenu();
}

// ---- log-on ----------------------------------------------------------------------------------

void TFormTidora::btnLoginClick() {
  // The switch may be touched only once the settings page is made; the first test guards the
  // second. Without that page a log-on is not saved.
  const bool saveLogin = SettingsPageMade() && SwitchSavePassword->isChecked();
  const std::string password = FromQString(EditPassword->text());
  const std::string userName = FromQString(EditUserName->text());
  const bool loggedOn = FMain.Login(userName, password, false, saveLogin);
  // Shown for a good and a failed log-on alike, ahead of the failure message.
  ShowNotice();
  if (loggedOn) {
    // The edits are emptied so that the next person at the login page finds neither name nor
    // password.
    EditUserName->clear();
    EditPassword->clear();
    LoggedOn();
    return;
  }
  const std::string_view failure = FMain.LogonFailureText();
  // A wrong name or password is shown as information, every other failure as a warning.
  const QMessageBox::Icon kind =
      failure == kWrongLoginText ? QMessageBox::Information : QMessageBox::Warning;
  // Clearing and focusing go along as a callback, so they are tied to the message and not to the
  // end of this function.
  Guard().ShowMessage(kind, ToQString(std::string(failure)), [this] {
    EditUserName->clear();
    EditPassword->clear();
    EditUserName->setFocus(Qt::OtherFocusReason);
  });
}

void TFormTidora::ShowNotice() {
  // An empty text means that there is nothing to tell.
  if (const std::string notice = FMain.TakeNotice(); !notice.empty())
    Guard().ShowMessage(QMessageBox::Warning, ToQString(notice));
}

// The back button has to be shown again because LeaveSession hid it. When the user has no name,
// the label stays empty, as the Login handler left it.
void TFormTidora::LoggedOn() {
  Show(FMain.GetTab(TabHome, TabLogin));
  btnBack->show();
  EnableLogList();
  if (FMain.ActiveUser().Name.HasValue())
    LabelUserName->setText(ToQString(FMain.ActiveUser().Name.Value()));
}

// The password edit may be hidden, and then the way leads straight to the button. isVisibleTo asks
// whether the edit would show on its page, which also holds while the window itself is hidden. The
// key is ignored because Enter and Down do the same.
void TFormTidora::EditUserNameKeyDown(int /*AKey*/) {
  if (EditPassword->isVisibleTo(TabLogin))
    EditPassword->setFocus(Qt::TabFocusReason);
  else
    btnLogin->setFocus(Qt::TabFocusReason);
}

// Up goes back and everything else forward; the filter lets only Enter, Down and Up through, and
// the keypad passes Return.
void TFormTidora::EditPasswordKeyDown(int AKey) {
  if (AKey == Qt::Key_Up)
    EditUserName->setFocus(Qt::BacktabFocusReason);
  else
    btnLogin->setFocus(Qt::TabFocusReason);
}

void TFormTidora::btnLoginKeyDown(int /*AKey*/) {
  if (EditPassword->isVisibleTo(TabLogin))
    EditPassword->setFocus(Qt::BacktabFocusReason);
  else
    EditUserName->setFocus(Qt::BacktabFocusReason);
}

// The keyboard is optional: without one the edit still gets the focus, ready for a real keyboard.
void TFormTidora::ShowKeyboardFor(QWidget* AControl) {
  if (FKeyboard) FKeyboard->ShowVirtualKeyboard(AControl);
  AControl->setFocus(Qt::OtherFocusReason);
}

// Gives nullptr while the login button has the focus, so that keypad digits then go nowhere.
QLineEdit* TFormTidora::ActiveLoginEdit() const {
  switch (FActiveEditBox) {
    case TActiveEditBox::aeUserName:
      return EditUserName;
    case TActiveEditBox::aePassword:
      return EditPassword;
    case TActiveEditBox::aeNone:
      break;
  }
  return nullptr;
}

void TFormTidora::NumPadKey(QPushButton* AKey) {
  QLineEdit* edit = ActiveLoginEdit();
  if (!edit || !AKey) return;
  // The tag tells what a key does: 0 to 9 add that digit at the end, -1 takes the last character
  // away, other values leave the text alone. With "12" in the edit, tag 3 gives "123" and tag -1
  // then gives "12" again. An empty text stays empty.
  const int tag = AKey->property("Tag").toInt();
  if (tag >= 0 && tag <= 9) {
    edit->setText(edit->text() + QString::number(tag));
  } else if (tag == -1) {
    QString text = edit->text();
    text.chop(1);
    edit->setText(text);
  }
  // end(false) comes after the focus and drops any selection, so the next key typed adds to the
  // text and does not replace it.
  edit->setFocus(Qt::OtherFocusReason);
  edit->end(false);
}

// Walks the same way as a real Enter. From the user name it moves to the password edit, whose
// focus event sets aePassword; the next Enter moves to the button and sets aeNone; the third logs
// on. With the password edit hidden, two are enough.
void TFormTidora::NumPadEnter() {
  switch (FActiveEditBox) {
    case TActiveEditBox::aeUserName:
      EditUserNameKeyDown(Qt::Key_Return);
      break;
    case TActiveEditBox::aePassword:
      EditPasswordKeyDown(Qt::Key_Return);
      break;
    case TActiveEditBox::aeNone:
      btnLoginClick();
      break;
  }
}

void TFormTidora::LeaveSession() {
  // Whatever the employee left open on the pages goes with the session: the next person must
  // not find the previous one's remark, nor a menu that acts on work no longer theirs.
  FFrameController->ClearActiveFrame();
  CloseOverlayFrames(TabControl1);
  // Nothing to go back to from the login page (Escape still asks the page order).
  btnBack->hide();
}

void TFormTidora::TabControl1Change() {
  QWidget* page = TabControl1->currentWidget();
  // Collected first and set once at the end, when the page's controls are made and the frames are
  // raised. A page not named below leaves the focus as it is.
  QWidget* focus = nullptr;
  if (page == TabLogin) {
    // Also when the page order answered the login page without its show handler (a session
    // that is no longer valid).
    LeaveSession();
    focus = EditUserName;
  }
  // The page control raises the page it shows above the frames that stand over the pages.
  RaiseOverlayFrames(TabControl1);
  // This runs before the page's show handler, also while the window is still hidden (the saved
  // login), when the page has had no show event to make its controls.
  if (page == TabHome) {
    EnsureHomePage();
    focus = FrameHomeButtonsStart->btnStartWorkSchedule;
  }
  if (page == TabWorkType) focus = lvWorkType;
  if (page == TabWork) focus = lvWorkNo;
  if (page == TabWorkGroup) focus = lvWorkGroup;
  if (page == TabCommitSelection) {
    EnsureCommitPage();
    focus = btnCommitSelection;
  }
  if (focus) focus->setFocus(Qt::OtherFocusReason);
}

// ---- selection pages -------------------------------------------------------------------------

void TFormTidora::lvWorkTypeItemClick(int AIndex) {
  // The item's detail text carries the number of the work type: "7" selects type 7. A text that is
  // no number leaves the work list untouched.
  const TListViewItem& item = lvWorkType->Item(AIndex);
  int type = 0;
  bool ok = false;
  type = ToQString(item.Detail).toInt(&ok);
  if (!ok) return;
  FMain.SelectWorkList(*lvWorkNo, static_cast<std::int16_t>(type), item.Text);
}

void TFormTidora::lvWorkTypeClick() {
  Show(FMain.GetNextTab(TabWorkType));
}

void TFormTidora::lvWorkNoItemClick(int AIndex) {
  const TListViewItem& item = lvWorkNo->Item(AIndex);
  bool typeOk = false;
  bool workOk = false;
  const int workType = ToQString(item.Value("WorkType")).toInt(&typeOk);
  const int workNo = ToQString(item.Value("WorkNo")).toInt(&workOk);
  // toInt gives 0 for a text it cannot read, so without this test an incomplete item would be
  // selected as work 0.
  if (!typeOk || !workOk) return;
  FMain.SelectWork(TabWork, lvWorkGroup, static_cast<std::int16_t>(workType), workNo);
  // Only when the group page came: Qt would move the focus to a list on a hidden page, away
  // from the commit button the commit page has just focused.
  if (ShownTab() == TabWorkGroup) lvWorkGroup->setFocus(Qt::OtherFocusReason);
}

void TFormTidora::lvWorkGroupItemClick(int AIndex) {
  const TLoginRec rec = FMain.LoginRec();
  // 0 stands for no main group chosen yet. A first tap on group 5 passes parent 0 and group 5;
  // once 5 is the record's main group, a tap on 12 passes 5 and 12.
  const std::int32_t parentGroup = rec.MainGroup.HasValue() ? rec.MainGroup.Value() : 0;
  bool ok = false;
  int workGroup = ToQString(lvWorkGroup->Item(AIndex).Value("WorkGroup")).toInt(&ok);
  // A group that cannot be read counts as 0, and only numbers above 0 are selected.
  if (!ok) workGroup = 0;
  if (workGroup > 0) FMain.SelectWorkGroup(TabWorkGroup, *lvWorkGroup, parentGroup, workGroup);
}

void TFormTidora::btnCommitSelectionClick() {
  // Only a failed store gets a message here; after any other refusal the commit page simply stays.
  // The countdown starts only when the commit really led to the home page.
  if (!FMain.CommitSelection(TabCommitSelection)) {
    if (FMain.PostFailed()) PostFailed();
    return;
  }
  if (ShownTab() == TabHome) StartHomeScreenTimer();
}

void TFormTidora::btnSelectedDateExecuteClick() {
  const TDate from = FromQDate(DateEditFrom->date());
  // The whole last day: up to the start of the next.
  const TDate to(FromQDate(DateEditTo->date()).Value + 1);
  // With 1 January 1900 in both edits the range runs from 2.0 to 3.0, which is that one day.
  FMain.GetLoginRecords(*lvLoginList, from, to);
}

// ---- home page --------------------------------------------------------------------------------

void TFormTidora::ImageWorkerGreenClick() {
  // The last clocking is one of the two inputs of HomeDisplay. Cleared first, it leaves the
  // refresh to paint from the open clocking alone.
  FMain.LastLoginRec().Clear();
  RefreshHome();
}

void TFormTidora::RefreshHome() {
  EnsureHomePage();
  // A start button that is disabled or hidden while it has the focus hands it to a neighbour,
  // the back button among them, which logs out: the focus is put back at the end.
  QWidget* focus = QApplication::focusWidget();
  // Taken before the buttons change, since the change itself can move the focus. No focus at all,
  // or focus on the page, counts as home; focus anywhere else, such as in an open frame, is left
  // alone.
  const bool homeFocus = ShownTab() == TabHome &&
                         (!focus || focus == TabHome || FrameHomeButtonsStart->isAncestorOf(focus));
  // HomeDisplay makes all the choices from the open and the last clocking; the rest copies them to
  // the controls. Where a field is optional and empty, the control keeps what it shows.
  const THomeDisplay display = HomeDisplay(FMain.GetOpenLoginRecord(), FMain.LastLoginRec());
  // Undoes the hiding done by StartHomeScreenTimer.
  FrameHomeButtonsStart->show();
  const auto setText = [](QLabel* ALabel, const std::optional<std::string>& AText) {
    if (AText) ALabel->setText(ToQString(*AText));
  };
  LabelHomeWorkType->setText(ToQString(display.WorkType));
  LabelHomeCustomerName->setText(ToQString(display.CustomerName));
  LabelHomeMaingroup->setText(ToQString(display.MainGroup));
  LabelHomeSubgroup->setText(ToQString(display.Subgroup));
  LabelToDoDescription->setText(ToQString(display.ToDoDescription));
  setText(LabelHomeWorkNo, display.WorkNo);
  setText(LabelHomeDate, display.StartDate);
  setText(LabelHomeClock, display.StartClock);
  setText(LabelHomeDateEnd, display.EndDate);
  setText(LabelHomeClockEnd, display.EndClock);

  ImageWorkerGreen->setVisible(display.WorkerGreenVisible);
  LayoutHomeInfoScreen.SetChildVisible(ImageWorkerRed, display.WorkerRedVisible);
  if (display.InfoScreenVisible) LayoutHomeInfoScreen.SetVisible(*display.InfoScreenVisible);
  if (display.ClockStartVisible) LayoutHomeClockStart.SetVisible(*display.ClockStartVisible);
  LayoutHomeClockEnd.SetVisible(display.ClockEndVisible);

  FrameHomeButtonsStart->SetButtons(display.Buttons);
  if (display.CommitButtonText) SetCommitButtonText(ToQString(*display.CommitButtonText));
  // Also begins the interval anew when the countdown is already running.
  if (display.StartHomeScreenTimer) TimerHomeScreen->start();
  // Comes once the texts and the visibility of the labels are final.
  ArrangeLabels(LayoutHomeInfoScreen);
  if (homeFocus) FocusHomeMainButton();
}

// When the start button cannot take the focus, the page itself holds it, so that a key press lands
// on no neighbouring button.
void TFormTidora::FocusHomeMainButton() {
  QPushButton* start = FrameHomeButtonsStart->btnStartWorkSchedule;
  if (start->isVisibleTo(TabHome) && start->isEnabled())
    start->setFocus(Qt::OtherFocusReason);
  else
    TabHome->setFocus(Qt::OtherFocusReason);
}

void TFormTidora::StartHomeScreenTimer() {
  // A saved user stays logged on, so there is no return to the login page to count down to.
  if (!FMain.Settings()->GetSavedUser().UserID.empty()) return;
  // A countdown already running, such as one that RefreshHome has just started, is left as it is,
  // and the buttons stay visible.
  if (TimerHomeScreen->isActive()) return;
  TimerHomeScreen->start();
  // Asked before the hide, because hiding a widget that has the focus moves the focus away.
  const bool hadFocus = FrameHomeButtonsStart->isAncestorOf(QApplication::focusWidget());
  FrameHomeButtonsStart->hide();
  if (hadFocus) FocusHomeMainButton();
}

void TFormTidora::StartWorkScheduleClick() {
  TTabItem* page = FMain.StartWorkSchedule(TabHome, TabCommitSelection, false);
  // A null page alone is no failure: it is reported only together with PostFailed and is otherwise
  // passed on to Show.
  if (!page && FMain.PostFailed()) {
    PostFailed();
    return;
  }
  Show(page);
  // Asked after Show, since a start can also lead to the commit page. The repaint comes before the
  // countdown because it shows the button frame that the countdown hides.
  if (ShownTab() == TabHome) {
    RefreshHome();
    StartHomeScreenTimer();
  }
}

// Gives the remark editor callbacks in place of the data module. They capture this window, and the
// controller is a bare pointer that the window owns, so an editor must not outlive it.
TRemarksContext TFormTidora::RemarksContext() {
  TRemarksContext context;
  // An empty optional means no remark at all, which the editor can tell from an empty one.
  context.StoredRemark = [this]() -> std::optional<std::string> {
    const TLoginRec rec = FMain.LoginRec();
    if (!rec.Remarks.HasValue()) return std::nullopt;
    return rec.Remarks.Value();
  };
  context.SaveRemark = [this](const std::string& ARemark) {
    if (FMain.SaveRemark(ARemark)) {
      // Before the editor closes: the focus it held would pass to a neighbour of Qt's choice.
      if (ShownTab() == TabHome) FocusHomeMainButton();
      return true;
    }
    // False tells the editor that nothing was stored. A failed store is named before a pending
    // end; other refusals give no message here.
    if (FMain.PostFailed())
      PostFailed();
    else if (FMain.EndPending())
      Guard().ShowMessage(QMessageBox::Warning, ToQString(std::string(kEndPendingText)));
    return false;
  };
  context.Controller = FFrameController.get();
  return context;
}

void TFormTidora::ShowExtraButtons() {
  // The window is the parent, so Qt deletes the menu with it at the latest. The callbacks and the
  // keyboard are set before the menu is shown.
  auto* menu = new TFrameHomeExtraButtons(Guard(), RemarksContext(), this);
  menu->FOnSwitchWorkButtonClick = [this] { SwitchWorkClick(); };
  menu->FOnCloseMenu = [this] { ExtraButtonsClosed(); };
  menu->SetKeyBoard(FKeyboard);
  menu->ShowMenu(TabControl1, FMyScreenOrientation);
}

void TFormTidora::SwitchWorkClick() {
  TTabItem* page = FMain.SwitchWork(TabHome, TabWorkType);
  // No page can have two named reasons, a failed store or an end still pending. Either is told to
  // the user, and the home page stays.
  if (!page && FMain.PostFailed()) {
    PostFailed();
    return;
  }
  if (!page && FMain.EndPending()) {
    Guard().ShowMessage(QMessageBox::Warning, ToQString(std::string(kEndPendingText)));
    return;
  }
  Show(page);
}

void TFormTidora::ExtraButtonsClosed() {
  FrameHomeButtonsStart->update();
  FrameHomeButtonsStart->btnStartWorkSchedule->setFocus(Qt::OtherFocusReason);
}

// ---- commit page ------------------------------------------------------------------------------

void TFormTidora::FillCommitScreen() {
  EnsureCommitPage();
  const TLoginRec rec = FMain.LoginRec();
  // A record with an ID shows its stored start, a switch the start it will store. With neither,
  // TimerClockTimer writes the running time.
  if (rec.ID.HasValue() && rec.WorkStart.HasValue())
    ShowCommitStart(rec.WorkStart.Value());
  else if (const std::optional<TDateTime> start = FMain.SwitchStart())
    ShowCommitStart(*start);
  LabelWorkType->setText(
      rec.WorkType.HasValue()
          ? NumberAndName(std::to_string(rec.WorkType.Value()), rec.WorkTypeName_)
          : QString());
  LabelCommitWorkNoAndName->setText(
      rec.WorkNo.HasValue() ? NumberAndName(rec.WorkNo.ToString(), rec.WorkName_) : QString());
  LabelWorkDescription->setText(
      rec.WorkDescription_.HasValue() ? ToQString(rec.WorkDescription_.Value()) : QString());
  if (rec.MainGroup.HasValue() && rec.MainGroupName_.HasValue()) {
    if (rec.MainGroup.Value() > 0)
      LabelMainGroup->setText(NumberAndName(rec.MainGroup.ToString(), rec.MainGroupName_));
    if (rec.Subgroup.HasValue() && rec.SubgroupName_.HasValue())
      LabelSubGroup->setText(NumberAndName(rec.Subgroup.ToString(), rec.SubgroupName_));
    if (rec.MainGroupDescription_.HasValue())
      LabelMainGroupDescription->setText(ToQString(rec.MainGroupDescription_.Value()));
    if (rec.SubGroupDescription_.HasValue())
      LabelSubGroupDescription->setText(ToQString(rec.SubGroupDescription_.Value()));
  } else {
    for (QLabel* label : std::initializer_list<QLabel*>{LabelMainGroup,
                                                        LabelSubGroup,
                                                        LabelMainGroupDescription,
                                                        LabelSubGroupDescription})
      label->clear();
  }
  ArrangeLabels(LayoutCommitInfoScreen);
}

// ---- timers -----------------------------------------------------------------------------------

void TFormTidora::ShowCommitStart(TDateTime AStart) {
  LabelDateStart->setText(ToQString(DateToStr(AStart)));
  LabelClockStart->setText(ToQString(TimeToStr(AStart)));
}

void TFormTidora::TimerClockTimer() {
  // The start of a record with an ID is fixed and must not be overwritten by the clock. Away from
  // the commit page there is nothing to update.
  if (FMain.LoginRec().ID.HasValue() || ShownTab() != TabCommitSelection) return;
  // A switch stores its own start, not the moment of the commit: the page shows that one.
  ShowCommitStart(FMain.SwitchStart().value_or(Now()));
}

void TFormTidora::TimerHomeScreenTimer() {
  // Makes each countdown run once; it runs again only when RefreshHome or StartHomeScreenTimer
  // starts it.
  TimerHomeScreen->stop();
  // The frame exists by now, since the countdown is only begun by methods that work on the
  // finished home page.
  QPushButton* start = FrameHomeButtonsStart->btnStartWorkSchedule;
  FMain.LastLoginRec().Clear();
  // With a saved user the home page is only repainted, while everyone else is taken back to the
  // login page.
  if (!FMain.Settings()->GetSavedUser().UserID.empty())
    RefreshHome();
  else
    Show(FMain.TabList().GetTab(TabLogin, nullptr, true));
  // While the open clocking is unknown a start could clock twice: the button waits for a
  // reading that reaches the server.
  start->setEnabled(FMain.LastOpenLoginState() != TOpenLoginState::Unknown);
}

// ---- settings page ----------------------------------------------------------------------------

void TFormTidora::ApplyOrientationSetting() {
  // Qt has no allowed-orientation set on a desktop; the set chooses the layout mode.
  if (!QGuiApplication::primaryScreen()) return;
  FMyScreenOrientation = OrientationFromSetting(FMain.Settings()->GetScreenOrientiation());
}

void TFormTidora::BindLoginListPage() {
  // Both edits start on the same day, so the first query covers just that day.
  DateEditFrom->setDate(FLoginListDay);
  DateEditTo->setDate(FLoginListDay);
  OnClick(btnSelectedDateExecute,
          "btnSelectedDateExecuteClick",
          &TFormTidora::btnSelectedDateExecuteClick);
}

void TFormTidora::BindSettingsPage() {
  OnClick(btnSaveSettings, "btnSaveSettingsClick", &TFormTidora::btnSaveSettingsClick);
  // textChanged fires for code as well as for typing, which is why btnShowSettingsClick blocks it
  // while filling the page. The record follows every keystroke, but RefreshBaseURL is called only
  // on save.
  connect(EditSetupServerIP, &QLineEdit::textChanged, this, [this](const QString& AText) {
    Quiet("EditSetupServerIPChange",
          [this, AText] { FMain.NrvSettings().BaseURL = FromQString(AText); });
  });
  connect(EditClientKey, &QLineEdit::textChanged, this, [this](const QString& AText) {
    Quiet("EditClientKeyChange",
          [this, AText] { FMain.NrvSettings().ClientKey = FromQString(AText); });
  });
  // Kept in FDefaultPassword while typing; the settings receive it only in btnSaveSettingsClick.
  connect(EditDefaultPassword, &QLineEdit::textChanged, this, [this](const QString& AText) {
    Quiet("EditDefaultPasswordChange",
          [this, AText] { FDefaultPassword.Password = FromQString(AText); });
  });
  connect(SpinBoxGUIWait, &QSpinBox::valueChanged, this, [this](int AValue) {
    Quiet("SpinBoxGUIWaitChange", [this, AValue] { FMain.Settings()->SetHomeScreenTimer(AValue); });
  });
  connect(SwitchDefaultPassword, &QCheckBox::clicked, this, [this](bool AChecked) {
    Quiet("SwitchDefaultPasswordClick",
          [this, AChecked] { EditDefaultPassword->setEnabled(AChecked); });
  });
  // The user's action only: setting the switch from code (filling the page, the saved login)
  // clears nothing.
  connect(SwitchSavePassword, &QCheckBox::clicked, this, [this](bool AChecked) {
    Run("SwitchSavePasswordSwitch", [this, AChecked] {
      if (!AChecked) FMain.ClearSavedLogin();
    });
  });
  OnKeyboardButton(EditBtnServerIP, "EditBtnServerIPClick", EditSetupServerIP);
  OnKeyboardButton(EditBtnClientKey, "EditBtnClientKeyClick", EditClientKey);
  OnKeyboardButton(EditBtnDefaultPassword, "EditBtnDefaultPasswordClick", EditDefaultPassword);
}

void TFormTidora::btnShowSettingsClick() {
  EnsureSettingsPage();
  // Set on the page control directly and not through Show, though TabControl1Change still runs.
  // The back button may be hidden, as it is on the login page, and is needed to leave this one.
  TabControl1->setCurrentWidget(TabSettings);
  btnBack->show();
  const ISettingsPtr& settings = FMain.Settings();
  // Filled with the controls' signals blocked: showing the page changes no setting. The
  // server record takes the texts put into its edits, which it then follows as they change.
  const QSignalBlocker blockServer(EditSetupServerIP);
  // Each blocker needs a name of its own: an unnamed one would be destroyed at once and unblock
  // its control before the page is filled.
  const QSignalBlocker blockKey(EditClientKey);
  const QSignalBlocker blockPassword(EditDefaultPassword);
  const QSignalBlocker blockSpin(SpinBoxGUIWait);
  const QSignalBlocker blockSave(SwitchSavePassword);
  const QSignalBlocker blockDefault(SwitchDefaultPassword);
  const std::string address = FMain.LoadIniFile();
  EditSetupServerIP->setText(ToQString(address));
  // The blocked edit does not pass its text on, so the record is set by hand to match what the
  // page shows.
  FMain.NrvSettings().BaseURL = address;
  const std::string clientKey = settings->GetNorvaneServer().ClientKey;
  EditClientKey->setText(ToQString(clientKey));
  FMain.NrvSettings().ClientKey = clientKey;
  Label2->setText(ToQString(settings->GetDocumentPath()));
  // The setting is in milliseconds, the box in seconds: 30000 shows as 30, and 1500 is cut to 1.
  SpinBoxGUIWait->setValue(settings->GetHomeScreenTimer() / 1000);
  const TUserRec saved = settings->GetSavedUser();
  SwitchSavePassword->setChecked(!saved.UserID.empty());
  // A saved password counts as the default only when no user is saved with it. A user and a
  // password turn on the first switch alone; a password without a user turns on this one.
  SwitchDefaultPassword->setChecked(!saved.Password.empty() && !SwitchSavePassword->isChecked());
  EditDefaultPassword->setEnabled(SwitchDefaultPassword->isChecked());
  EditDefaultPassword->setText(ToQString(saved.Password));
  FDefaultPassword.Password = saved.Password;
  const TScreenOrientations allowed = settings->GetScreenOrientiation();
  using O = TScreenOrientation;
  // Each direction is ticked for its upright and its inverted form, and the inverted box is
  // separate. A setting with only InvertedLandscape ticks landscape and inverted.
  RadioBtnPortrait->setChecked(allowed.Contains(O::Portrait) ||
                               allowed.Contains(O::InvertedPortrait));
  RadioBtnLandscape->setChecked(allowed.Contains(O::Landscape) ||
                                allowed.Contains(O::InvertedLandscape));
  ChkBoxOrientationInverted->setChecked(allowed.Contains(O::InvertedPortrait) ||
                                        allowed.Contains(O::InvertedLandscape));
  CloseMenu();
}

void TFormTidora::btnSaveSettingsClick() {
  const ISettingsPtr& settings = FMain.Settings();
  // FDefaultPassword becomes the saved user below, so with the switch off its text must be emptied
  // or the old default would be stored again.
  if (!SwitchDefaultPassword->isChecked()) FDefaultPassword.Password.clear();
  FMain.NrvSettings().ClientKey = FromQString(EditClientKey->text());
  const bool portrait = RadioBtnPortrait->isChecked();
  const bool landscape = RadioBtnLandscape->isChecked();
  const bool inverted = ChkBoxOrientationInverted->isChecked();
  using O = TScreenOrientation;
  // All four are written, so that an earlier choice does not stay on beside the new one. Landscape
  // with inverted turns on InvertedLandscape and turns the other three off.
  settings->SetOrientation(O::Portrait, portrait && !inverted);
  settings->SetOrientation(O::InvertedPortrait, portrait && inverted);
  settings->SetOrientation(O::Landscape, landscape && !inverted);
  settings->SetOrientation(O::InvertedLandscape, landscape && inverted);
  settings->SetSavedUser(FDefaultPassword);
  FMain.SaveIniFile();
  // The same floor of one second as in FormCreate. On a running timer the new interval also begins
  // the count anew.
  TimerHomeScreen->setInterval(std::max(1000, settings->GetHomeScreenTimer()));
  FMain.RefreshBaseURL(FromQString(EditSetupServerIP->text()));
  // The mode is chosen first, as the window's size and then the placing of the controls follow
  // from it.
  ApplyOrientationSetting();
  ApplyOrientationSize();
  ArrangeControls();
  // The save replaced the saved password: without one left, every log-on needs the edit.
  ShowPasswordEditForSavedUser();
}

}  // namespace tidora
