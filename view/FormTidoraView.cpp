/*
 * Builds the window's widgets and gives them their places; what a tap does is left to the virtual
 * Bind and Hook methods, which a derived class overrides. The constructor fills the header, the
 * menu, the login page and the lists for choosing work, but makes the home, commit, login-list and
 * settings pages as empty tabs whose first-show hook calls the matching Ensure method. An Ensure
 * method makes its controls once, places them from FArrangement, shows them and then binds them. A
 * resize goes through FormResize: ArrangeControls works out FArrangement anew, and the Arrange
 * methods place what has been made by then. No Ensure method may run in this class's constructor,
 * where a virtual call does not reach the derived override.
 */
#include "view/FormTidoraView.h"

#include <initializer_list>
#include <string>

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputMethod>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <fmt/format.h>

#include "view/ViewBase.h"

namespace tidora {

namespace {

// Every label keeps its text inside itself: a text too long for it ends in "…".
TFitLabel* NewLabel(const char* AName,
                    const char* AText,
                    int AFontPixels,
                    QWidget* AParent,
                    Qt::Alignment AAlignment = Qt::AlignCenter) {
  auto* label = new TFitLabel(AParent);
  label->setText(QString::fromUtf8(AText));
  label->setObjectName(AName);
  SetPixelFont(label, AFontPixels);
  label->setAlignment(AAlignment);
  return label;
}

QToolButton* NewToolButton(const char* AName, TPicture APicture, QWidget* AParent) {
  auto* button = new QToolButton(AParent);
  button->setObjectName(AName);
  EnterPressesButton(button);
  button->setIcon(QIcon(Picture(APicture, QSize(64, 64))));
  button->setIconSize(QSize(32, 32));
  return button;
}

QLineEdit* NewEdit(const char* AName, const char* APrompt, int AFontPixels, QWidget* AParent) {
  auto* edit = new TPromptEdit(AParent);
  edit->setObjectName(AName);
  edit->setPlaceholderText(QString::fromUtf8(APrompt));
  SetPixelFont(edit, AFontPixels);
  return edit;
}

// The keyboard button inside an edit.
QAction* NewEditButton(const char* AName, QLineEdit* AEdit) {
  // The action belongs to the edit, so it goes when the edit goes and the returned pointer must
  // not outlive it.
  QAction* action = AEdit->addAction(ImageListIcon(3), QLineEdit::TrailingPosition);
  action->setObjectName(AName);
  new TEditButtonTarget(AEdit, action);
  return action;
}

TTagLabel* NewTagLabel(
    const char* AName, int ATag, int AShrinkRank, int AFontPixels, QWidget* AParent) {
  auto* label = new TTagLabel(AName, ATag, AParent, AShrinkRank);
  SetPixelFont(label, AFontPixels);
  label->setWordWrap(true);
  return label;
}

QDateEdit* NewDateEdit(const char* AName, QWidget* AParent) {
  auto* edit = new TDateEdit(AParent);
  edit->setObjectName(AName);
  edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  SetPixelFont(edit, 20);
  return edit;
}

constexpr int kInfoLabelFont = 20;

// How soon an info line gives up its height when the lines do not fit: the descriptions
// first, then the groups, then the customer and the work type; the work itself last.
enum TShrinkRank : int { kKeepsLongest = 0, kThird = 1, kSecond = 2, kFirst = 3 };

// One line of an info screen: the label's name, font and shrink rank, and where the view keeps
// it.
struct TInfoLine {
  // Label is a reference to the view's own pointer, so MakeInfoScreen can fill it in although the
  // lines it walks are const. The pointer must therefore be a member that outlives the call, as it
  // is for both info screens.
  const char* Name;
  int FontPixels;
  TShrinkRank Rank;
  TTagLabel*& Label;
};

// The labels of an info screen, tagged 1, 2 … in the order given (the order ArrangeLabels
// stacks them in), each as high as an info line.
void MakeInfoScreen(TLayoutRect& ALayout, QWidget* APage, std::initializer_list<TInfoLine> ALines) {
  // The tag is raised before it is used, so it starts at 1: on the home page the customer name
  // gets 1 and the to-do description 5, on the commit page the work type gets 1 and the last
  // description 7. Moving a line in the list moves it on the screen.
  int tag = 0;
  for (const TInfoLine& line : ALines) {
    line.Label = NewTagLabel(line.Name, ++tag, line.Rank, line.FontPixels, APage);
    ALayout.Add(line.Label, {0, 0, 0, kDesign.InfoLabelHeight});
  }
}

// A clock: the time over its date.
void MakeClock(TLayoutRect& ALayout,
               QWidget* APage,
               const char* AClockName,
               const char* ADateName,
               QLabel*& AClock,
               QLabel*& ADate) {
  // The zeros only stand in until a handler writes a time. The pointers come in by reference, so
  // the same function serves the two home-page clocks and the one on the commit page.
  AClock = NewLabel(AClockName, "00:00:00", 30, APage);
  ADate = NewLabel(ADateName, "", 20, APage);
  ALayout.Add(AClock);
  ALayout.Add(ADate);
}

// The line and the caption over a home-page clock, named APrefix + "Line" and + "Caption" (the
// style sheet colours them by those names).
void MakeClockCaption(TLayoutRect& ALayout,
                      QWidget* APage,
                      const std::string& APrefix,
                      const char* ACaption,
                      QLabel*& ALine,
                      QLabel*& ACaptionLabel) {
  // The joined name is a temporary that lives until the end of the statement, long enough because
  // setObjectName makes its own QString of it. With the prefix "HomeClockStart" the two labels are
  // named HomeClockStartLine and HomeClockStartCaption, and a changed prefix needs the same change
  // in the style sheet.
  ALine = NewLabel((APrefix + "Line").c_str(), "", 11, APage);
  ACaptionLabel = NewLabel((APrefix + "Caption").c_str(), ACaption, 14, APage);
  ALayout.Add(ALine);
  ALayout.Add(ACaptionLabel);
}

// Typing an on-screen keyboard leaves as it is: no capital first letter, no guessed word.
constexpr Qt::InputMethodHints kPlainTyping = Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText;

}  // namespace

// FGuard takes the raw pointer of FTapGuard while the members are being initialised, so FTapGuard
// must stay declared before FGuard in the class; the other way round FGuard would read a pointer
// not yet set.
TFormTidoraView::TFormTidoraView(QWidget* AParent)
    : QWidget(AParent), FTapGuard(std::make_unique<TTapGuard>()), FGuard(this, FTapGuard.get()) {
  setObjectName("FormTidora");
  setWindowTitle(QStringLiteral("Tidora"));
  // The menu is made before the pages and so lies below them until it is raised further down.
  // TabControl1 has to exist before the Create methods run, because each page is made as its
  // child.
  CreateHeaderAndMenu();
  TabControl1 = new TTabControl(this);
  CreateLoginPage();
  CreateHomePage();
  CreateListPages();
  CreateCommitPage();
  CreateLoginListPage();
  CreateSettingsPage();
  TabRemarks = new TTabPage("TabRemarks", TabControl1);
  for (TTabPage* page : {TabLogin,
                         TabHome,
                         TabWorkType,
                         TabWork,
                         TabWorkGroup,
                         TabCommitSelection,
                         TabLoginList,
                         TabSettings,
                         TabRemarks})
    TabControl1->AddPage(page);
  // The login page is the one to start on: its controls are already made, so showing it needs no
  // first-show hook and reaches no Bind method from this constructor.
  TabControl1->setCurrentWidget(TabLogin);
  // TabControl1 was made after the menu, and Qt stacks a later sibling on top: without this the
  // pages would cover an open menu.
  MultiViewMenu->raise();
  BusyLabel = new TBusyLabel("BusyLabel", this);
  BusyLabel->setText(QString::fromUtf8("Bíða eftir servaranum …"));
  SetPixelFont(BusyLabel, 22);
  // The hooks capture this window; they are held by its own member FGuard and so do not outlast
  // it.
  FGuard.SetBusyHooks([this] { ShowBusy(); }, [this] { HideBusy(); });
  // After the keyboard or the focus has settled: the keyboard reports its place once shown.
  const auto follow = [this] { QTimer::singleShot(0, this, [this] { KeepFocusAboveKeyboard(); }); };
  // The input method and the application outlive this window. Passing this as the context ends the
  // connections with the window, and does the same for a delayed call still waiting in the event
  // loop.
  QInputMethod* keyboard = QGuiApplication::inputMethod();
  connect(keyboard, &QInputMethod::visibleChanged, this, follow);
  connect(keyboard, &QInputMethod::keyboardRectangleChanged, this, follow);
  connect(qApp, &QApplication::focusChanged, this, follow);
}

void TFormTidoraView::ShowBusy() {
  // Override cursors form a stack in Qt: each ShowBusy needs exactly one HideBusy, or the wait
  // cursor stays for the whole application.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The notice is laid out over the place TabControl1 has at this moment, including any shift made
  // for the on-screen keyboard.
  BusyLabel->ShowNow(TabControl1->geometry());
}

void TFormTidoraView::HideBusy() {
  BusyLabel->hide();
  QApplication::restoreOverrideCursor();
}

TFormTidoraView::~TFormTidoraView() = default;

void TFormTidoraView::CreateHeaderAndMenu() {
  LayoutHeader = new QWidget(this);
  LayoutHeader->setObjectName("LayoutHeader");
  btnBack = NewToolButton("btnBack", TPicture::Back, LayoutHeader);
  LabelUserName = NewLabel("LabelUserName", "", 20, LayoutHeader);
  btnMenu = NewToolButton("btnMenu", TPicture::Drawer, LayoutHeader);

  // Below the open menu, over the rest of the window: a tap beside the menu closes it and does
  // not reach the page.
  MenuScrim = new TTapCatcher("MenuScrim", this, [this] { CloseMenu(); });
  MenuScrim->hide();

  MultiViewMenu = new QFrame(this);
  MultiViewMenu->setObjectName("MultiViewMenu");
  // A child widget does not fill its background by default; without this the page below would show
  // between the menu's buttons.
  MultiViewMenu->setAutoFillBackground(true);
  MultiViewMenu->hide();
  btnShowLoglist = NewTextButton("btnShowLoglist", "Stemplingar", 18, MultiViewMenu);
  btnLogout = NewTextButton("btnLogout", "Útrita", 18, MultiViewMenu);
  btnShowPasswEdit = NewTextButton("btnShowPasswEdit", "Vís loyniorð", 18, MultiViewMenu);
  btnShowSettings = NewTextButton("btnShowSettings", "", 18, MultiViewMenu);
  btnShowSettings->setIcon(QIcon(Picture(TPicture::Info, QSize(64, 64))));
  btnShowSettings->setIconSize(QSize(32, 32));
}

void TFormTidoraView::CreateLoginPage() {
  TabLogin = new TTabPage("TabLogin", TabControl1);
  ImageControl1 = new QLabel(TabLogin);
  ImageControl1->setObjectName("ImageControl1");
  // The banner is decoration: a tap on it goes to whatever lies beneath instead of ending at the
  // label.
  ImageControl1->setAttribute(Qt::WA_TransparentForMouseEvents);
  ImageControl1->setAlignment(Qt::AlignCenter);
  auto* opacity = new QGraphicsOpacityEffect(ImageControl1);
  opacity->setOpacity(0.9);
  // The label takes ownership of the effect, so nothing else has to delete it.
  ImageControl1->setGraphicsEffect(opacity);

  EditUserName = NewEdit("EditUserName", "Brúkaranavn", 20, TabLogin);
  // For an on-screen keyboard: user names are typed as they are, and no word is guessed.
  EditUserName->setInputMethodHints(kPlainTyping | Qt::ImhPreferLowercase);
  EditUserName->setAlignment(Qt::AlignCenter);
  EditButton1 = NewEditButton("EditButton1", EditUserName);
  EditPassword = NewEdit("EditPassword", "Loyniorð", 20, TabLogin);
  EditPassword->setAlignment(Qt::AlignCenter);
  EditPassword->setEchoMode(QLineEdit::Password);
  // The hints are added to those already there and not set afresh: setEchoMode has just marked the
  // text as hidden for the input method, and a plain assignment would drop that mark. This line
  // must therefore stay after setEchoMode.
  EditPassword->setInputMethodHints(EditPassword->inputMethodHints() | kPlainTyping |
                                    Qt::ImhSensitiveData);
  EditButton2 = NewEditButton("EditButton2", EditPassword);
  btnLogin = NewTextButton("btnLogin", "Innrita", 20, TabLogin);
  // The layout only needs to know its three controls here; ArrangeControls gives them their places
  // once the window's size is known.
  LayoutLoginFields.Add(EditUserName);
  LayoutLoginFields.Add(EditPassword);
  LayoutLoginFields.Add(btnLogin);
}

void TFormTidoraView::CreateHomePage() {
  // A start without a saved user shows the login page: the home page's controls are made when
  // it is first shown or first needed.
  TabHome = new TTabPage("TabHome", TabControl1);
  TabHome->SetOnFirstShow([this] { EnsureHomePage(); });
}

// Makes the home page's controls on the first call and does nothing on later ones, so code that
// needs a home-page control may call it without asking whether the page was ever shown. Until it
// has run, the home-page pointers must not be used; the other methods here ask HomePageMade first.
void TFormTidoraView::EnsureHomePage() {
  if (HomePageMade()) return;
  LabelHomeWorkType = NewLabel("LabelHomeWorkType", "", 18, TabHome);
  Image2 = new TClickableImage("Image2", TabHome);
  Image2->setPixmap(Picture(TPicture::Refresh, QSize(24, 24)));

  MakeInfoScreen(LayoutHomeInfoScreen,
                 TabHome,
                 {{"LabelHomeCustomerName", kInfoLabelFont, kThird, LabelHomeCustomerName},
                  {"LabelHomeWorkNo", kInfoLabelFont, kKeepsLongest, LabelHomeWorkNo},
                  {"LabelHomeMaingroup", kInfoLabelFont, kSecond, LabelHomeMaingroup},
                  {"LabelHomeSubgroup", kInfoLabelFont, kSecond, LabelHomeSubgroup},
                  {"LabelToDoDescription", 16, kFirst, LabelToDoDescription}});
  ImageWorkerRed = new TClickableImage("ImageWorkerRed", TabHome);
  ImageWorkerRed->setPixmap(Picture(TPicture::WorkerRed, QSize(80, 80)));
  // The red worker shares the layout with the info lines but has no tag. ArrangeLabels hands it
  // over separately, so it is not stacked as one more line.
  LayoutHomeInfoScreen.Add(ImageWorkerRed,
                           {0, 0, kDesign.WorkerIcon.Width, kDesign.WorkerIcon.Height});

  MakeClockCaption(LayoutHomeClockStart,
                   TabHome,
                   "HomeClockStart",
                   "Arbeiði byrja",
                   FHomeClockStartLine,
                   FHomeClockStartCaption);
  MakeClock(LayoutHomeClockStart,
            TabHome,
            "LabelHomeClock",
            "LabelHomeDate",
            LabelHomeClock,
            LabelHomeDate);
  MakeClockCaption(LayoutHomeClockEnd,
                   TabHome,
                   "HomeClockEnd",
                   "Arbeiði enda",
                   FHomeClockEndLine,
                   FHomeClockEndCaption);
  MakeClock(LayoutHomeClockEnd,
            TabHome,
            "LabelHomeClockEnd",
            "LabelHomeDateEnd",
            LabelHomeClockEnd,
            LabelHomeDateEnd);

  ImageWorkerGreen = new TClickableImage("ImageWorkerGreen", TabHome);
  ImageWorkerGreen->setPixmap(Picture(TPicture::WorkerGreen, QSize(80, 80)));
  FrameHomeButtonsStart = new TFrameHomeButtonsStart(TabHome);
  // The page was not there when ArrangeControls last ran, so it catches up from the places kept in
  // FArrangement. The controls must all exist by now, since ArrangeHomePage uses them without a
  // test of its own for each.
  ArrangeHomePage();
  // The labels come second because ArrangeHomePage has only now given their layout its rectangle.
  // FormResize keeps the same order.
  ArrangeLabels(LayoutHomeInfoScreen);
  ShowMadeLate(TabHome);
  // Binding comes last, when each control of the page exists and has its place: the override in
  // the derived class may then use all of them.
  BindHomePage();
}

void TFormTidoraView::CreateListPages() {
  TabWorkType = new TTabPage("TabWorkType", TabControl1);
  lvWorkType = new TListView("lvWorkType", TabWorkType);
  lvWorkType->SetAppearance({{}, 24, 60, 50});

  TabWork = new TTabPage("TabWork", TabControl1);
  lvWorkNo = new TListView("lvWorkNo", TabWork);
  lvWorkNo->setAlternatingRowColors(true);
  lvWorkNo->SetAppearance({WorkNoItemObjects(), 20, 85, 30});
  // Its search box (with the clear button's icon, dear to make) comes with the page's first
  // show.
  TabWork->SetOnFirstShow([this] { EnsureWorkSearchBox(); });

  TabWorkGroup = new TTabPage("TabWorkGroup", TabControl1);
  lvWorkGroup = new TListView("lvWorkGroup", TabWorkGroup);
  lvWorkGroup->setAlternatingRowColors(true);
  lvWorkGroup->SetAppearance({WorkGroupItemObjects(), 20, 60, 30});
}

// Only the empty tab is made here. A caption given to the commit button before the page exists is
// kept by SetCommitButtonText and put on later.
void TFormTidoraView::CreateCommitPage() {
  TabCommitSelection = new TTabPage("TabCommitSelection", TabControl1);
  TabCommitSelection->SetOnFirstShow([this] { EnsureCommitPage(); });
}

// Follows the same steps as EnsureHomePage: a second call returns at once, and the controls are
// placed and shown before they are bound.
void TFormTidoraView::EnsureCommitPage() {
  if (CommitPageMade()) return;
  MakeInfoScreen(
      LayoutCommitInfoScreen,
      TabCommitSelection,
      {{"LabelWorkType", kInfoLabelFont, kThird, LabelWorkType},
       {"LabelCommitWorkNoAndName", kInfoLabelFont, kKeepsLongest, LabelCommitWorkNoAndName},
       {"LabelWorkDescription", 16, kFirst, LabelWorkDescription},
       {"LabelMainGroup", kInfoLabelFont, kSecond, LabelMainGroup},
       {"LabelMainGroupDescription", 16, kFirst, LabelMainGroupDescription},
       {"LabelSubGroup", kInfoLabelFont, kSecond, LabelSubGroup},
       {"LabelSubGroupDescription", 16, kFirst, LabelSubGroupDescription}});
  MakeClock(LayoutCommitClock,
            TabCommitSelection,
            "LabelClockStart",
            "LabelDateStart",
            LabelClockStart,
            LabelDateStart);
  btnCommitSelection = NewTextButton("btnCommitSelection", "", 20, TabCommitSelection);
  // Takes the caption that may have been set before the button existed.
  btnCommitSelection->setText(FCommitButtonText);
  LayoutCommitButton.Add(btnCommitSelection);
  ArrangeCommitPage();
  ShowMadeLate(TabCommitSelection);
  BindCommitPage();
}

// Works at any time. Before the page is made, the text is only remembered and EnsureCommitPage
// puts it on the new button; afterwards it is both remembered and shown at once.
void TFormTidoraView::SetCommitButtonText(const QString& AText) {
  FCommitButtonText = AText;
  if (CommitPageMade()) btnCommitSelection->setText(AText);
}

void TFormTidoraView::ShowMadeLate(QWidget* APage) {
  // Children made on a page already shown stay hidden until shown themselves; what was hidden
  // on purpose stays hidden.
  if (!APage->isVisible()) return;
  // Only direct children are looked at, because showing a parent shows the children inside it that
  // were not hidden: the date edits appear with their panel. Qt sets the tested attribute on a
  // widget once show or hide has been called on it, which is how one hidden on purpose is told
  // from one merely new.
  for (QWidget* child : APage->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (!child->testAttribute(Qt::WA_WState_ExplicitShowHide)) child->show();
}

// Runs when the work page is first shown and does nothing once the box is found. The box is made
// by the list itself and looked up among its direct children.
void TFormTidoraView::EnsureWorkSearchBox() {
  if (FWorkNoSearchBox) return;
  lvWorkNo->SetSearchVisible(true);
  FWorkNoSearchBox = lvWorkNo->findChild<TSearchBox*>(QString(), Qt::FindDirectChildrenOnly);
  // With no box found the pointer stays null, the hook is not called and the list works on without
  // a search. ArrangeControls also tests the pointer before placing the box.
  if (!FWorkNoSearchBox) return;
  HookWorkSearchBox();
  // ArrangeControls skipped the box while it did not exist, so it gets its place here from the
  // last arrangement.
  lvWorkNo->PlaceSearchBox(ToQRect(FArrangement.SearchBox));
  // Made in a list already shown, the box must be shown itself.
  if (lvWorkNo->isVisible()) FWorkNoSearchBox->show();
}

void TFormTidoraView::CreateLoginListPage() {
  // Its date edits and list are made when it is first needed.
  TabLoginList = new TTabPage("TabLoginList", TabControl1);
  TabLoginList->SetOnFirstShow([this] { EnsureLoginListPage(); });
}

void TFormTidoraView::EnsureLoginListPage() {
  if (LoginListPageMade()) return;
  lvLoginList = new TListView("lvLoginList", TabLoginList);
  lvLoginList->setAlternatingRowColors(true);
  // The row layout for the portrait width is only a start: ArrangeLoginListPage, called below,
  // replaces it with the one worked out for the window. The three numbers after it are kept.
  lvLoginList->SetAppearance({LoginListItemObjects(kPortraitWindow.Width - 15), 13, 100, 30});
  PanelLoginListDateSelector = new QFrame(TabLoginList);
  PanelLoginListDateSelector->setObjectName("PanelLoginListDateSelector");
  PanelLoginListDateSelector->setAutoFillBackground(true);
  // The edits and the search button are children of the panel and not of the page, so their places
  // are counted from the panel's corner and they show and hide with it.
  DateEditFrom = NewDateEdit("DateEditFrom", PanelLoginListDateSelector);
  DateEditTo = NewDateEdit("DateEditTo", PanelLoginListDateSelector);
  btnSelectedDateExecute =
      NewToolButton("btnSelectedDateExecute", TPicture::Search, PanelLoginListDateSelector);
  ArrangeLoginListPage();
  ShowMadeLate(TabLoginList);
  BindLoginListPage();
}

void TFormTidoraView::CreateSettingsPage() {
  // Its controls cost more to make and lay out than the rest of the hidden pages together, and
  // only a few users open it: they are made when it is first needed.
  TabSettings = new TTabPage("TabSettings", TabControl1);
  TabSettings->SetOnFirstShow([this] { EnsureSettingsPage(); });
}

// Makes the whole settings page at one go. The widgets inside the scroll box are arranged by Qt
// layouts, so unlike the other late pages this one has no Arrange method and takes no places from
// FArrangement.
void TFormTidoraView::EnsureSettingsPage() {
  if (SettingsPageMade()) return;
  ScrollBoxSettings = new QScrollArea(TabSettings);
  ScrollBoxSettings->setObjectName("ScrollBoxSettings");
  ScrollBoxSettings->setFrameShape(QFrame::NoFrame);
  ScrollBoxSettings->setWidgetResizable(true);
  ScrollBoxSettings->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* page = new QVBoxLayout(TabSettings);  // the scroll box fills the page
  page->setContentsMargins(0, 0, 0, 0);
  page->addWidget(ScrollBoxSettings);
  // Has no parent yet; the scroll box takes it over at setWidget near the end of this method and
  // deletes it from then on.
  auto* content = new QWidget();
  content->setObjectName("ScrollBoxContent");
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 20);
  column->setSpacing(8);

  GroupBoxScreenOrientation = new QGroupBox(QStringLiteral("Screen Orientation"), content);
  GroupBoxScreenOrientation->setObjectName("GroupBoxScreenOrientation");
  SetPixelFont(GroupBoxScreenOrientation, 16);
  ChkBoxOrientationInverted = new QCheckBox(QStringLiteral("Inverted"), GroupBoxScreenOrientation);
  ChkBoxOrientationInverted->setObjectName("ChkBoxOrientationInverted");
  RadioBtnPortrait = new QRadioButton(QStringLiteral("Portrait"), GroupBoxScreenOrientation);
  RadioBtnPortrait->setObjectName("RadioBtnPortrait");
  RadioBtnLandscape = new QRadioButton(QStringLiteral("Landscape"), GroupBoxScreenOrientation);
  RadioBtnLandscape->setObjectName("RadioBtnLandscape");
  auto* orientation = new QVBoxLayout(GroupBoxScreenOrientation);
  // The two radio buttons exclude each other because they share the group box as parent. The check
  // box stands apart and can be combined with either.
  for (QWidget* w : std::initializer_list<QWidget*>{ChkBoxOrientationInverted,
                                                    RadioBtnPortrait,
                                                    RadioBtnLandscape}) {
    SetPixelFont(w, 16);
    orientation->addWidget(w);
  }
  auto* orientationRow = new QHBoxLayout();
  orientationRow->setContentsMargins(30, 10, 30, 10);
  orientationRow->addWidget(GroupBoxScreenOrientation);
  column->addLayout(orientationRow);

  // A label at the left of an edit that starts at AEditLeft; the edit ends 30 from the right.
  const auto row = [](QLabel* ALabel, int ALabelWidth, QWidget* ASwitch, QWidget* AEdit, int ATop) {
    auto* line = new QHBoxLayout();
    line->setContentsMargins(10, ATop, 30, 0);
    line->setSpacing(5);
    // The fixed width is what lines the edits up. Left margin, label and spacing add up to the
    // edit's left side: 10 + 105 + 5 = 120 for a row without a switch.
    ALabel->setFixedWidth(ALabelWidth);
    line->addWidget(ALabel);
    if (ASwitch) {
      // A switch adds its width and one more spacing: 10 + 140 + 5 + 50 + 5 = 210 for the default
      // password's edit.
      ASwitch->setFixedWidth(50);
      line->addWidget(ASwitch);
    }
    // An edit takes all the width that is left. Without one a stretch takes it, so the label and
    // the switch stay at the left.
    if (AEdit)
      line->addWidget(AEdit, 1);
    else
      line->addStretch(1);
    // The row has no parent when it is returned; addLayout makes the column its owner, so each
    // caller must add it.
    return line;
  };

  LabelClientKey =
      NewLabel("LabelClientKey", "ClientKey", 14, content, Qt::AlignLeft | Qt::AlignVCenter);
  EditClientKey = NewEdit("EditClientKey", "IP-address:port", 16, content);
  EditClientKey->setInputMethodHints(kPlainTyping);
  EditBtnClientKey = NewEditButton("EditBtnClientKey", EditClientKey);
  column->addLayout(row(LabelClientKey, 105, nullptr, EditClientKey, 0));  // edit at 120

  LabelServerIP =
      NewLabel("LabelServerIP", "NorvaneServer ", 14, content, Qt::AlignLeft | Qt::AlignVCenter);
  LabelServerIP->setFocusPolicy(Qt::StrongFocus);
  EditSetupServerIP = NewEdit("EditSetupServerIP", "", 16, content);
  EditSetupServerIP->setInputMethodHints(kPlainTyping);
  EditBtnServerIP = NewEditButton("EditBtnServerIP", EditSetupServerIP);
  column->addLayout(row(LabelServerIP, 105, nullptr, EditSetupServerIP, 15));

  LabelSaveUser =
      NewLabel("LabelSaveUser", "Goym brúkara", 16, content, Qt::AlignLeft | Qt::AlignVCenter);
  SwitchSavePassword = new TSwitch(content);
  SwitchSavePassword->setObjectName("SwitchSavePassword");
  column->addLayout(row(LabelSaveUser, 140, SwitchSavePassword, nullptr, 0));

  Label3 = NewLabel("Label3", "Default password", 16, content, Qt::AlignLeft | Qt::AlignVCenter);
  SwitchDefaultPassword = new TSwitch(content);
  SwitchDefaultPassword->setObjectName("SwitchDefaultPassword");
  EditDefaultPassword = NewEdit("EditDefaultPassword", "IP-address:port", 16, content);
  EditDefaultPassword->setEchoMode(QLineEdit::Password);
  // Added to the existing hints for the same reason as on the login page: setEchoMode has already
  // set some of its own.
  EditDefaultPassword->setInputMethodHints(EditDefaultPassword->inputMethodHints() | kPlainTyping |
                                           Qt::ImhSensitiveData);
  EditBtnDefaultPassword = NewEditButton("EditBtnDefaultPassword", EditDefaultPassword);
  column->addLayout(
      row(Label3, 140, SwitchDefaultPassword, EditDefaultPassword, 0));  // edit at 210

  Label5 =
      NewLabel("Label5", "Vís infoskerm (sekund)", 16, content, Qt::AlignLeft | Qt::AlignVCenter);
  SpinBoxGUIWait = new QSpinBox(content);
  SpinBoxGUIWait->setObjectName("SpinBoxGUIWait");
  SetPixelFont(SpinBoxGUIWait, 16);
  // Every value the settings can hold: filling the page never clamps a stored setting.
  SpinBoxGUIWait->setRange(1, 2147483);
  // Shown only until the page is filled from the settings. It must follow setRange, since a spin
  // box clamps a value to the range it has at that time.
  SpinBoxGUIWait->setValue(5);
  // Qt's arrows are a dozen pixels high: a finger steps with buttons beside the number, or
  // types it with the keyboard.
  SpinBoxGUIWait->setButtonSymbols(QAbstractSpinBox::NoButtons);
  SpinBoxGUIWait->setAlignment(Qt::AlignCenter);
  SpinBoxGUIWait->setMinimumSize(64, TDateEdit::kMinSide);
  btnGUIWaitDown = NewTextButton("btnGUIWaitDown", "−", 24, content);
  btnGUIWaitUp = NewTextButton("btnGUIWaitUp", "+", 24, content);
  for (QPushButton* step : {btnGUIWaitDown, btnGUIWaitUp})
    step->setFixedSize(TDateEdit::kMinSide + 4, TDateEdit::kMinSide + 4);
  // The buttons call the spin box's own steps, which stop at the ends of its range: at 1 a further
  // tap on the minus changes nothing. They are joined here directly, so BindSettingsPage has no
  // part in them.
  connect(btnGUIWaitDown, &QPushButton::clicked, SpinBoxGUIWait, &QSpinBox::stepDown);
  connect(btnGUIWaitUp, &QPushButton::clicked, SpinBoxGUIWait, &QSpinBox::stepUp);
  // With neither switch nor edit the row holds the label at 0 and a stretch at 1. Inserting at 1,
  // 2 and 3 puts the three controls between them and pushes the stretch to 4, so they stand right
  // beside the label.
  auto* waitRow = row(Label5, 200, nullptr, nullptr, 0);
  waitRow->insertWidget(1, btnGUIWaitDown);
  waitRow->insertWidget(2, SpinBoxGUIWait);
  waitRow->insertWidget(3, btnGUIWaitUp);
  column->addLayout(waitRow);

  const auto plain = [content, column](const char* AName, const char* AText) {
    QLabel* label = NewLabel(AName, AText, 13, content, Qt::AlignLeft | Qt::AlignVCenter);
    // Word wrap lets a long line, such as a file path with places to break, take more height
    // instead of being cut at the page's width.
    label->setWordWrap(true);
    label->setContentsMargins(10, 0, 10, 0);
    column->addWidget(label);
    return label;
  };
  LabelPixPrInch = plain("LabelPixPrInch", "");
  LabelScreenResolution = plain("LabelScreenResolution", "");
  Label1 = plain("Label1", "Filepath:");
  Label2 = plain("Label2", "");
  // The build's version, the one --version prints.
  LabelAppVersion = plain("LabelAppVersion", TIDORA_VERSION);

  btnSaveSettings = NewTextButton("btnSaveSettings", "Save", 20, content);
  btnSaveSettings->setMinimumHeight(48);
  auto* saveRow = new QHBoxLayout();
  saveRow->setContentsMargins(80, 50, 80, 0);
  saveRow->addWidget(btnSaveSettings);
  column->addLayout(saveRow);
  column->addStretch(1);
  // Comes after the content's layout and controls are in place: Qt needs the layout to be set
  // before the widget is given to the scroll area, or the content may not show.
  ScrollBoxSettings->setWidget(content);
  ShowMadeLate(TabSettings);
  // ArrangeControls calls this too, but it returned early as long as the page was not made; the
  // lines would stay empty until the next resize.
  ShowScreenInfo();
  BindSettingsPage();
}

// Makes the keypad unless there is one, so ArrangeControls may call it on each resize and the keys
// are bound only once for each keypad.
void TFormTidoraView::CreateNumPad() {
  if (FrameNumButtons) return;
  // Starts without a parent: until ArrangeControls puts it on the login page, FrameNumButtons is
  // all that holds it.
  FrameNumButtons = new TFrameNumKeyboard(FGuard, nullptr);
  BindNumPad(FrameNumButtons);
}

// Applies FMyScreenOrientation, which must be set before the call: sizes the window, makes or
// removes the keypad, fills the button layout and then arranges everything.
void TFormTidoraView::ApplyOrientationSize() {
  const TOrientationSize size = OrientationSize(FMyScreenOrientation);
  resize(static_cast<int>(size.Window.Width), static_cast<int>(size.Window.Height));
  const bool portrait = FMyScreenOrientation == TMyScreenOrientation::soPortrait;
  if (portrait && FrameNumButtons) {
    delete FrameNumButtons;
    // Set to null because CreateNumPad takes a pointer that is not null for a living keypad; a
    // later turn to landscape then makes and binds a new one.
    FrameNumButtons = nullptr;
  }
  // Must come before FormResize at the end, because ArrangeControls copies ButtonLayout() into its
  // input: with the old sizes the controls would be placed for the orientation just left.
  FillButtonLayout(ButtonLayout(), static_cast<float>(width()), portrait);
  if (HomePageMade()) FrameHomeButtonsStart->SetSize();
  if (!portrait) CreateNumPad();
  Place(LayoutHeader, {0, 0, static_cast<float>(width()), kHeaderHeight});
  TabControl1->move(static_cast<int>(size.TabControlPos.X), LayoutHeader->height() + 1);
  // Qt sends a hidden window its resize only when it is shown; the pages are arranged now.
  FormResize();
}

void TFormTidoraView::FormResize() {
  // Comes first: the labels are fitted into the layouts' rectangles, which this call renews along
  // with FArrangement.
  ArrangeControls();
  if (HomePageMade()) ArrangeLabels(LayoutHomeInfoScreen);
  if (CommitPageMade()) ArrangeLabels(LayoutCommitInfoScreen);
}

// Places one clock inside its layout. A null ALine means a clock without line and caption, as on
// the commit page, and ClockLayoutObjects is told so; the time and the date are used without a
// test and must exist.
void TFormTidoraView::ArrangeClock(
    TLayoutRect& ALayout, QLabel* ALine, QLabel* ACaption, QLabel* AClock, QLabel* ADate) {
  const TClockObjects objects = ClockLayoutObjects(ALayout.Size(), ALine != nullptr);
  if (ALine) ALayout.PlaceChild(ALine, objects.Line);
  if (ACaption) ALayout.PlaceChild(ACaption, objects.Caption);
  ALayout.PlaceChild(AClock, objects.Clock);
  ALayout.PlaceChild(ADate, objects.Date);
}

// Works out the places for the present window size and orientation and puts them on the widgets.
// The pages made late are handled by their own Arrange methods, which return at once while the
// page is missing. It may run at any time and as often as needed.
void TFormTidoraView::ArrangeControls() {
  TArrangeInput input;
  input.Orientation = FMyScreenOrientation;
  input.Window = {static_cast<float>(width()), static_cast<float>(height())};
  input.Buttons = ButtonLayout();
  // The qualified name is needed: inside the class the plain name means this method, which would
  // hide the free function that does the reckoning.
  FArrangement = tidora::ArrangeControls(input);
  const TArrangement& a = FArrangement;

  // The open menu was placed for the old window width, so a change of size closes it instead of
  // leaving it in the wrong spot.
  CloseMenu();
  ShowScreenInfo();

  Place(LayoutHeader, a.Header);
  Place(btnBack, a.BackButton);
  Place(LabelUserName, a.UserNameLabel);
  Place(btnMenu, a.MenuButton);
  Place(TabControl1, a.TabControl);
  // The pages were just put back in their unshifted place, so the remembered shift must go back to
  // 0 too. If it stayed at, say, 88 and the keyboard still asked for 88, KeepFocusAboveKeyboard
  // would see no change and leave the control covered.
  FKeyboardShift = 0;

  Place(ImageControl1, a.Banner);
  ImageControl1->setPixmap(Picture(TPicture::Banner, ImageControl1->size()));
  LayoutLoginFields.SetRect(a.LoginFields);
  const TRectF& fields = a.LoginFields;
  // PlaceChild counts from the layout's own corner while the arrangement counts from the page's,
  // so the corner is taken off: with the fields at 40, 100 an edit at 50, 120 is placed at 10, 20.
  LayoutLoginFields.PlaceChild(EditUserName, a.EditUserName.Translated(-fields.X, -fields.Y));
  LayoutLoginFields.PlaceChild(EditPassword, a.EditPassword.Translated(-fields.X, -fields.Y));
  LayoutLoginFields.PlaceChild(btnLogin, a.BtnLogin.Translated(-fields.X, -fields.Y));
  if (a.NumPad) {
    CreateNumPad();
    FrameNumButtons->ShowNumPad(TabControl1);
    // The place is read before the change of parent because setParent moves a widget to 0, 0 and
    // hides it; hence the setGeometry and show that follow. As a child of TabLogin the keypad then
    // disappears with the login page.
    const QRect place = FrameNumButtons->geometry();
    FrameNumButtons->setParent(TabLogin);
    FrameNumButtons->setGeometry(place);
    FrameNumButtons->show();
  }

  ArrangeHomePage();

  Place(lvWorkType, a.ListWorkType);
  Place(lvWorkNo, a.ListWorkNo);
  Place(lvWorkGroup, a.ListWorkGroup);
  if (FWorkNoSearchBox) lvWorkNo->PlaceSearchBox(ToQRect(a.SearchBox));

  ArrangeCommitPage();
  ArrangeLoginListPage();
  // Last, because it needs the new places: it lifts the pages again if the on-screen keyboard is
  // still open.
  KeepFocusAboveKeyboard();
}

// Moves TabControl1 up just enough to keep the focused control clear of the on-screen keyboard,
// and back down once the keyboard hides or the focus leaves the pages, since the shift then stays
// 0. The header does not move.
void TFormTidoraView::KeepFocusAboveKeyboard() {
  constexpr int kGap = 8;
  int shift = 0;
  QInputMethod* keyboard = QGuiApplication::inputMethod();
  QWidget* focus = QApplication::focusWidget();
  // The keyboard's rectangle is in the window's coordinates.
  const QRectF area = keyboard->keyboardRectangle();
  if (keyboard->isVisible() && focus && TabControl1->isAncestorOf(focus) && !area.isEmpty()) {
    // Where the control stands while the pages are in their place.
    const int home = ToQRect(FArrangement.TabControl).y();
    // Measured against TabControl1 and not the window, so a shift already made does not count.
    // With the pages at 60, a control 400 down them and 40 high, and a keyboard starting at 420,
    // top is 460 and bottom 500; the shift is 500 + 8 - 420 = 88, which leaves the control ending
    // at 412, 8 above the keyboard.
    const int top = focus->mapTo(TabControl1, QPoint(0, 0)).y() + home;
    const int bottom = top + focus->height();
    // Up by as much as the keyboard covers, never so far that the control's top leaves.
    shift = std::clamp(bottom + kGap - static_cast<int>(area.top()), 0, std::max(0, top));
  }
  // Several signals can ask for the same check in a row; an unchanged shift moves nothing.
  if (shift == FKeyboardShift) return;
  FKeyboardShift = shift;
  // Counted from the arranged place and not from the present one, so repeated shifts do not add
  // up.
  TabControl1->move(TabControl1->x(), ToQRect(FArrangement.TabControl).y() - shift);
}

// Uses nothing but FArrangement and the page's controls, so it serves both a resize and a page
// that has just been made.
void TFormTidoraView::ArrangeHomePage() {
  if (!HomePageMade()) return;
  const TArrangement& a = FArrangement;
  Place(LabelHomeWorkType, a.HomeWorkTypeLabel);
  Place(Image2, a.RefreshIcon);
  LayoutHomeInfoScreen.SetRect(a.HomeInfoScreen);
  LayoutHomeClockStart.SetRect(a.HomeClockStart);
  ArrangeClock(LayoutHomeClockStart,
               FHomeClockStartLine,
               FHomeClockStartCaption,
               LabelHomeClock,
               LabelHomeDate);
  LayoutHomeClockEnd.SetRect(a.HomeClockEnd);
  ArrangeClock(LayoutHomeClockEnd,
               FHomeClockEndLine,
               FHomeClockEndCaption,
               LabelHomeClockEnd,
               LabelHomeDateEnd);
  Place(ImageWorkerGreen, a.WorkerGreen);
  Place(FrameHomeButtonsStart, a.HomeButtonsFrame);
  // After Place, because the frame has only now got the size its buttons must fit.
  FrameHomeButtonsStart->SetSize();
}

void TFormTidoraView::ArrangeCommitPage() {
  if (!CommitPageMade()) return;
  const TArrangement& a = FArrangement;
  LayoutCommitInfoScreen.SetRect(a.CommitInfoScreen);
  LayoutCommitClock.SetRect(a.CommitClock);
  ArrangeClock(LayoutCommitClock, nullptr, nullptr, LabelClockStart, LabelDateStart);
  LayoutCommitButton.SetRect(a.CommitButtonLayout);
  // The button's place is turned from page to layout coordinates in the same way as the login
  // fields.
  const TRectF& commit = a.CommitButtonLayout;
  LayoutCommitButton.PlaceChild(btnCommitSelection,
                                a.BtnCommitSelection.Translated(-commit.X, -commit.Y));
}

void TFormTidoraView::ArrangeLoginListPage() {
  if (!LoginListPageMade()) return;
  const TArrangement& a = FArrangement;
  Place(PanelLoginListDateSelector, a.DatePanel);
  Place(DateEditFrom, a.DateEditFrom);
  Place(DateEditTo, a.DateEditTo);
  Place(btnSelectedDateExecute, a.BtnSelectedDateExecute);
  Place(lvLoginList, a.ListLoginList);
  // Works on a copy and changes only the row layout, so the other values set when the list was
  // made stay. The layout has to follow each arrangement because it is worked out for the window.
  TListAppearance loginList = lvLoginList->Appearance();
  loginList.Objects = a.LoginListItem;
  lvLoginList->SetAppearance(std::move(loginList));
}

// The settings page's lines about the screen and the window's size.
void TFormTidoraView::ShowScreenInfo() {
  if (!SettingsPageMade()) return;
  // Uses the screen the window is on, or else the primary one; with neither, the lines keep their
  // text.
  if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
    // Qt gives the size in its own scaled pixels: a panel of 1080 x 2340 with a scale of 3 is
    // reported as 360 x 780, and the scale is shown beside it.
    const QSize screenSize = screen->size();
    LabelPixPrInch->setText(
        ToQString(fmt::format("Resolution: {:.2f} x {:.2f}",
                              static_cast<double>(screenSize.width()),
                              static_cast<double>(screenSize.height())) +
                  fmt::format("  ScreenScale: {:.2f}", screen->devicePixelRatio())));
    LabelScreenResolution->setText(ToQString(fmt::format("Form: {}x{}  Screen: {}x{}",
                                                         width(),
                                                         height(),
                                                         screenSize.width(),
                                                         screenSize.height())));
  }
}

void TFormTidoraView::ArrangeLabels(TLayoutRect& ALayout) {
  // The layout is recognised by its address, and anything but the home page's counts as the commit
  // page's. Call it only with one of these two, and for a page that is already made, since the red
  // worker's pointer is read for the home page.
  const bool home = &ALayout == &LayoutHomeInfoScreen;
  ArrangeLayoutLabels(ALayout,
                      home ? FArrangement.HomeInfoLabels : FArrangement.CommitInfoLabels,
                      home ? ImageWorkerRed : nullptr);
}

void TFormTidoraView::OpenMenu() {
  const float width = kDesign.MenuOpenWidth;
  const float top = kDesign.MenuTop;
  // The menu stands against the right edge and reaches the bottom: in a window 360 wide a menu of
  // 200 starts at 160.
  Place(
      MultiViewMenu,
      {static_cast<float>(this->width()) - width, top, width, static_cast<float>(height()) - top});
  // The buttons follow each other with a gap of 2: for a height of 44 they start at 1, 47, 93 and
  // 139.
  int y = 1;
  for (QPushButton* button : {btnShowLoglist, btnLogout, btnShowPasswEdit, btnShowSettings}) {
    button->setGeometry(0, y, static_cast<int>(width), static_cast<int>(kDesign.MenuButtonHeight));
    y += static_cast<int>(kDesign.MenuButtonHeight) + 2;
  }
  MenuScrim->setGeometry(rect());
  MenuScrim->show();
  // The order matters: the scrim goes above the pages first, then the menu above the scrim. The
  // other way round the scrim would catch the taps meant for the menu's buttons.
  MenuScrim->raise();
  MultiViewMenu->show();
  MultiViewMenu->raise();
}

// May be called with the menu already closed, as ArrangeControls does on each pass. OpenMenu sets
// the full geometry again, so the width of 0 left here does no harm to the next opening.
void TFormTidoraView::CloseMenu() {
  MenuScrim->hide();
  MultiViewMenu->hide();
  MultiViewMenu->setGeometry(MultiViewMenu->x(),
                             static_cast<int>(kDesign.MenuTop),
                             0,
                             MultiViewMenu->height());
}

void TFormTidoraView::resizeEvent(QResizeEvent* AEvent) {
  QWidget::resizeEvent(AEvent);
  // The widget already has its new size when Qt sends this event, so the width and height read in
  // ArrangeControls are the new ones.
  FormResize();
}

}  // namespace tidora
