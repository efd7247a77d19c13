#pragma once
// The terminal's window: what its controls do. Every action ends in a call on the application
// data module TProcessMain or in a page the page order answers; the window then shows what
// the data module holds. It never talks to the server itself.
//
// Every handler runs inside the window's guard (Guard.h): an exception is logged and shown in
// one message and the window goes on, and the taps queued while a handler waited for the
// server are dropped.

#include <memory>
#include <string>

#include <QDate>
#include <QTimer>

#include "app/ProcessMain.h"
#include "view/FormTidoraView.h"
#include "view/Keyboard.h"

namespace tidora {

// Which login edit the numeric keypad types into.
enum class TActiveEditBox { aeNone = 0, aeUserName = 1, aePassword = 2 };

class TFormTidora : public TFormTidoraView {
 public:
  // Registers the pages with the page order, sets the home-screen timer, applies the layout
  // mode, logs the saved user on and starts the clock. AKeyboard may be null (no on-screen
  // keyboard).
  TFormTidora(TProcessMain& AProcessMain,
              IVirtualKeyboardPtr AKeyboard,
              QWidget* AParent = nullptr);
  ~TFormTidora() override;

  TProcessMain& ProcessMain() { return FMain; }
  TFrameController& FrameController() { return *FFrameController; }
  TActiveEditBox ActiveEditBox() const { return FActiveEditBox; }
  const TUserRec& DefaultPassword() const { return FDefaultPassword; }

  // The home page from the open clocking (also its show handler).
  void RefreshHome();
  // The commit page from the clocking being built (also its show handler).
  void FillCommitScreen();
  // Without a saved user: the home-screen timer starts and the start buttons hide.
  void StartHomeScreenTimer();
  // The home page's main button takes the focus, or, while it takes no press, the page itself:
  // never a neighbour Qt would pick, such as the back button, which logs out.
  void FocusHomeMainButton();
  // Mode from the allowed orientations (portrait unless a landscape one is allowed).
  void ApplyOrientationSetting();

  QTimer* TimerClock;
  QTimer* TimerHomeScreen;

 protected:
  void keyPressEvent(QKeyEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
  void BindNumPad(TFrameNumKeyboard* AKeypad) override;
  void BindSettingsPage() override;
  void BindLoginListPage() override;
  void BindHomePage() override;
  void BindCommitPage() override;
  void HookWorkSearchBox() override;

 private:
  void FormCreate();
  void RegisterTabs();
  // The password edit shows exactly when no password is saved.
  void ShowPasswordEditForSavedUser();
  void Bind();
  void Show(TTabItem* ATab);
  TTabItem* ShownTab() const;
  void PostFailed();
  // The login page was answered or shown: the overlays close, the back button hides.
  void LeaveSession();

  // Handlers.
  void btnBackClick();
  void btnMenuClick();
  void btnShowLoglistClick();
  void btnLogoutClick();
  void btnShowPasswEditClick();
  void btnShowSettingsClick();
  void btnLoginClick();
  void LoggedOn();
  // What the data module has to tell once (an unreadable settings file, a login not saved).
  void ShowNotice();
  void EditUserNameKeyDown(int AKey);
  void EditPasswordKeyDown(int AKey);
  void btnLoginKeyDown(int AKey);
  void ShowKeyboardFor(QWidget* AControl);
  void NumPadKey(QPushButton* AKey);
  void NumPadEnter();
  void TabControl1Change();
  void lvWorkTypeItemClick(int AIndex);
  void lvWorkTypeClick();
  void lvWorkNoItemClick(int AIndex);
  void lvWorkGroupItemClick(int AIndex);
  void btnCommitSelectionClick();
  void btnSelectedDateExecuteClick();
  void ImageWorkerGreenClick();
  void StartWorkScheduleClick();
  void ShowExtraButtons();
  void SwitchWorkClick();
  void ExtraButtonsClosed();
  void TimerClockTimer();
  // The commit page's start date and time.
  void ShowCommitStart(TDateTime AStart);
  void TimerHomeScreenTimer();
  void btnSaveSettingsClick();
  void EnableLogList() { btnShowLoglist->setEnabled(true); }
  void DisableLogList() { btnShowLoglist->setEnabled(false); }
  QLineEdit* ActiveLoginEdit() const;
  TRemarksContext RemarksContext();

  // A tap on AButton runs AHandler in the window's guard, under AName.
  void OnClick(QAbstractButton* AButton,
               const char* AName,
               void (TFormTidora::*AHandler)(),
               TActionGuard::TKind AKind = TActionGuard::TKind::Action);
  // The keyboard button inside AEdit shows the on-screen keyboard for it.
  void OnKeyboardButton(QAction* AButton, const char* AName, QLineEdit* AEdit);
  // Runs AAction in the window's guard.
  void Run(const char* AName,
           const std::function<void()>& AAction,
           TActionGuard::TKind AKind = TActionGuard::TKind::Action) {
    Guard().Run(AName, AAction, AKind);
  }
  void Quiet(const char* AName, const std::function<void()>& AAction) {
    Guard().Run(AName, AAction, TActionGuard::TKind::Quiet);
  }

  TProcessMain& FMain;
  IVirtualKeyboardPtr FKeyboard;
  std::unique_ptr<TFrameController> FFrameController;
  TActiveEditBox FActiveEditBox = TActiveEditBox::aeNone;
  TUserRec FDefaultPassword;
  QDate FLoginListDay;
};

}  // namespace tidora
