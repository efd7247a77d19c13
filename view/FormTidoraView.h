#pragma once
// The terminal's window as controls and geometry: the header, the slide-in menu, the page
// control with its nine pages, the settings page's controls, the start-button frame and the
// landscape keypad, sized for the layout mode and arranged proportionally. What the controls
// do is TFormTidora's (FormTidora.h); nothing here reaches the application core.
//
// Controls keep the names of the window's design ("EditUserName", "TabHome"), as object names
// too, so tests and style rules find them.

#include <memory>

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolButton>
#include <QWidget>

#include "app/Layout.h"
#include "view/Controls.h"
#include "view/Frames.h"
#include "view/Guard.h"
#include "view/ListView.h"

namespace tidora {

class TFormTidoraView : public QWidget {
 public:
  explicit TFormTidoraView(QWidget* AParent = nullptr);
  ~TFormTidoraView() override;

  TMyScreenOrientation FMyScreenOrientation = TMyScreenOrientation::soPortrait;

  // Window size, keypad, ButtonLayout, header and page control for FMyScreenOrientation.
  void ApplyOrientationSize();
  // The proportional placement of every page from the window's size.
  void ArrangeControls();
  // What a resize does: ArrangeControls, then the home page's labels.
  void FormResize();
  // Stacks a layout's non-empty labels in tag order; the home page's also places the red worker.
  void ArrangeLabels(TLayoutRect& ALayout);
  const TArrangement& Arrangement() const { return FArrangement; }

  // The parts of the pages the start does not show are made when first needed, once; each is
  // bound by TFormTidora as it is made.
  void EnsureSettingsPage();
  bool SettingsPageMade() const { return ScrollBoxSettings != nullptr; }
  void EnsureLoginListPage();
  bool LoginListPageMade() const { return lvLoginList != nullptr; }
  void EnsureHomePage();
  bool HomePageMade() const { return FrameHomeButtonsStart != nullptr; }
  void EnsureCommitPage();
  bool CommitPageMade() const { return btnCommitSelection != nullptr; }
  // The commit button's text, kept for a page not made yet.
  void SetCommitButtonText(const QString& AText);
  void EnsureWorkSearchBox();

  // While the on-screen keyboard shows, the pages move up so that the focused control stands
  // above it; they move back when it goes.
  void KeepFocusAboveKeyboard();
  int KeyboardShift() const { return FKeyboardShift; }

  void OpenMenu();
  // Closed and hidden: width 0.
  void CloseMenu();

  // The guards every handler runs in.
  TTapGuard& TapGuard() { return *FTapGuard; }
  TActionGuard& Guard() { return FGuard; }

  // ---- header and menu ----
  // Shown while the window waits for the server (ShowBusy, HideBusy).
  TBusyLabel* BusyLabel;
  void ShowBusy();
  void HideBusy();

  QWidget* LayoutHeader;
  QToolButton* btnBack;
  TFitLabel* LabelUserName;
  QToolButton* btnMenu;
  QFrame* MultiViewMenu;
  TTapCatcher* MenuScrim;
  QPushButton* btnShowLoglist;
  QPushButton* btnLogout;
  QPushButton* btnShowPasswEdit;
  QPushButton* btnShowSettings;

  // ---- pages ----
  TTabControl* TabControl1;
  TTabPage* TabLogin;
  TTabPage* TabHome;
  TTabPage* TabWorkType;
  TTabPage* TabWork;
  TTabPage* TabWorkGroup;
  TTabPage* TabCommitSelection;
  TTabPage* TabLoginList;
  TTabPage* TabSettings;
  TTabPage* TabRemarks;

  // ---- login page ----
  TLayoutRect LayoutLoginFields{"LayoutLoginFields"};
  QLineEdit* EditUserName;
  QAction* EditButton1;
  QLineEdit* EditPassword;
  QAction* EditButton2;
  QPushButton* btnLogin;
  QLabel* ImageControl1;
  TFrameNumKeyboard* FrameNumButtons = nullptr;  // landscape only

  // ---- home page ----
  // Made when the page is first shown or first needed (EnsureHomePage); null until then.
  TFitLabel* LabelHomeWorkType = nullptr;
  TClickableImage* Image2 = nullptr;
  TLayoutRect LayoutHomeInfoScreen{"LayoutHomeInfoScreen"};
  TTagLabel* LabelHomeCustomerName = nullptr;
  TTagLabel* LabelHomeWorkNo = nullptr;
  TTagLabel* LabelHomeMaingroup = nullptr;
  TTagLabel* LabelHomeSubgroup = nullptr;
  TTagLabel* LabelToDoDescription = nullptr;
  TClickableImage* ImageWorkerRed = nullptr;
  TLayoutRect LayoutHomeClockStart{"LayoutHomeClockStart"};
  QLabel* LabelHomeClock = nullptr;
  QLabel* LabelHomeDate = nullptr;
  TLayoutRect LayoutHomeClockEnd{"LayoutHomeClockEnd"};
  QLabel* LabelHomeClockEnd = nullptr;
  QLabel* LabelHomeDateEnd = nullptr;
  TClickableImage* ImageWorkerGreen = nullptr;
  TFrameHomeButtonsStart* FrameHomeButtonsStart = nullptr;

  // ---- selection pages ----
  TListView* lvWorkType;
  TListView* lvWorkNo;
  TListView* lvWorkGroup;
  // Made when the work page is first shown (EnsureWorkSearchBox), hooked by TFormTidora.
  TSearchBox* FWorkNoSearchBox = nullptr;

  // ---- commit page ----
  // Made when the page is first shown or first needed (EnsureCommitPage); null until then.
  TLayoutRect LayoutCommitInfoScreen{"LayoutCommitInfoScreen"};
  TTagLabel* LabelWorkType = nullptr;
  TTagLabel* LabelCommitWorkNoAndName = nullptr;
  TTagLabel* LabelWorkDescription = nullptr;
  TTagLabel* LabelMainGroup = nullptr;
  TTagLabel* LabelMainGroupDescription = nullptr;
  TTagLabel* LabelSubGroup = nullptr;
  TTagLabel* LabelSubGroupDescription = nullptr;
  TLayoutRect LayoutCommitClock{"LayoutCommitClock"};
  QLabel* LabelClockStart = nullptr;
  QLabel* LabelDateStart = nullptr;
  TLayoutRect LayoutCommitButton{"LayoutCommitButton"};
  QPushButton* btnCommitSelection = nullptr;

  // ---- clocking-list page ----
  // Made when the page is first shown or first needed (EnsureLoginListPage); null until then.
  QFrame* PanelLoginListDateSelector = nullptr;
  QDateEdit* DateEditFrom = nullptr;
  QDateEdit* DateEditTo = nullptr;
  QToolButton* btnSelectedDateExecute = nullptr;
  TListView* lvLoginList = nullptr;

  // ---- settings page ----
  // Made when the page is first shown or first needed (EnsureSettingsPage); until then these
  // are null. A switch not yet made is off.
  QScrollArea* ScrollBoxSettings = nullptr;
  QGroupBox* GroupBoxScreenOrientation = nullptr;
  QCheckBox* ChkBoxOrientationInverted = nullptr;
  QRadioButton* RadioBtnPortrait = nullptr;
  QRadioButton* RadioBtnLandscape = nullptr;
  QLabel* LabelClientKey = nullptr;
  QLineEdit* EditClientKey = nullptr;
  QAction* EditBtnClientKey = nullptr;
  QLabel* LabelServerIP = nullptr;
  QLineEdit* EditSetupServerIP = nullptr;
  QAction* EditBtnServerIP = nullptr;
  QLabel* LabelSaveUser = nullptr;
  QCheckBox* SwitchSavePassword = nullptr;
  QLabel* Label3 = nullptr;
  QCheckBox* SwitchDefaultPassword = nullptr;
  QLineEdit* EditDefaultPassword = nullptr;
  QAction* EditBtnDefaultPassword = nullptr;
  QLabel* Label5 = nullptr;
  QSpinBox* SpinBoxGUIWait = nullptr;
  QPushButton* btnGUIWaitDown = nullptr;  // touch-sized steps of SpinBoxGUIWait
  QPushButton* btnGUIWaitUp = nullptr;
  QLabel* LabelPixPrInch = nullptr;
  QLabel* LabelScreenResolution = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* LabelAppVersion = nullptr;
  QPushButton* btnSaveSettings = nullptr;

 protected:
  void resizeEvent(QResizeEvent* AEvent) override;
  // A keypad frame has just been made (landscape); TFormTidora binds its keys.
  virtual void BindNumPad(TFrameNumKeyboard* /*AKeypad*/) {}
  // The settings page's controls have just been made; TFormTidora binds them.
  virtual void BindSettingsPage() {}
  // The clocking-list page's controls have just been made; TFormTidora binds them.
  virtual void BindLoginListPage() {}
  // The home page's and the commit page's controls have just been made; TFormTidora binds them.
  virtual void BindHomePage() {}
  virtual void BindCommitPage() {}
  // The work list's search box has just been made (FWorkNoSearchBox); TFormTidora hooks it.
  virtual void HookWorkSearchBox() {}

 private:
  void CreateHeaderAndMenu();
  void CreateLoginPage();
  void CreateHomePage();
  void CreateListPages();
  void CreateCommitPage();
  void CreateLoginListPage();
  void CreateSettingsPage();
  void CreateNumPad();
  void ShowScreenInfo();
  void ArrangeLoginListPage();
  void ArrangeHomePage();
  void ArrangeCommitPage();
  // Shows what was made late on a page already shown.
  static void ShowMadeLate(QWidget* APage);
  void ArrangeClock(
      TLayoutRect& ALayout, QLabel* ALine, QLabel* ACaption, QLabel* AClock, QLabel* ADate);

  std::unique_ptr<TTapGuard> FTapGuard;
  TActionGuard FGuard;
  TArrangement FArrangement;
  QString FCommitButtonText = QStringLiteral("Byrja");
  int FKeyboardShift = 0;
  QLabel* FHomeClockStartLine = nullptr;
  QLabel* FHomeClockStartCaption = nullptr;
  QLabel* FHomeClockEndLine = nullptr;
  QLabel* FHomeClockEndCaption = nullptr;
};

}  // namespace tidora
