/*
 * Builds the frames that stand over the pages and carries a remark from the menu to storage.
 * Making a remark from the extra-button menu creates an editor on the same parent, registers it
 * with the controller and releases the menu; a successful save then closes the editor through that
 * controller. The remark frames work through callbacks handed to them, and their button clicks run
 * inside the action guard. Positions come from the shared layout functions and are worked out
 * again on resize, except for the keypad's keys, which are placed once. Closing hides a frame at
 * once and deletes it later, because the request usually comes from one of its own buttons.
 */
#include "view/Frames.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QScroller>
#include <QTextBlock>

#include "view/Guard.h"
#include "view/ViewBase.h"

namespace tidora {

// The pointer is a QPointer, so a frame already destroyed elsewhere, for example after
// CloseOverlayFrames, reads as null here and is not touched. With nothing held the call does
// nothing.
void TFrameController::ClearActiveFrame() {
  if (QWidget* frame = FActiveFrame.data()) {
    frame->hide();
    frame->deleteLater();
  }
  // The frame lives on until its deferred deletion, so the pointer is cleared by hand; otherwise
  // ActiveFrame would go on returning a closed editor.
  FActiveFrame = nullptr;
}

namespace {

// Finds overlays by type among the direct children only, so an overlay must have the page control
// itself as its parent to be raised or closed. findChildren returns its own list, which lets the
// action raise a widget, and so reorder the parent's children, without disturbing the loop.
template <typename AFunc>
void ForEachOverlayFrame(QWidget* APageControl, AFunc AAction) {
  for (QWidget* child : APageControl->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (qobject_cast<TFrameRemarks*>(child) || qobject_cast<TFrameHomeExtraButtons*>(child))
      AAction(child);
}

}  // namespace

// The children are visited in stacking order, so raising them one after another keeps the
// overlays' order among themselves: an editor above a menu stays above it.
void RaiseOverlayFrames(QWidget* APageControl) {
  ForEachOverlayFrame(APageControl, [](QWidget* AFrame) { AFrame->raise(); });
}

void CloseOverlayFrames(QWidget* APageControl) {
  // A frame that is already waiting for deletion may be found again; a second deleteLater does no
  // harm.
  ForEachOverlayFrame(APageControl, [](QWidget* AFrame) {
    AFrame->hide();
    AFrame->deleteLater();
  });
}

namespace {

QToolButton* ImageButton(const char* AName, int AImageIndex, QWidget* AParent) {
  auto* button = new QToolButton(AParent);
  button->setObjectName(AName);
  button->setIcon(ImageListIcon(AImageIndex));
  button->setIconSize(QSize(40, 40));
  // Pressing the button leaves the focus where it was, for instance in the memo being typed in.
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

// The menu's opener and its hide button: Tab reaches them and Enter presses them, so the
// remark and the switch are there for the keys too.
void ReachByKeys(QToolButton* AButton) {
  // Replaces the NoFocus set by ImageButton. TabFocus admits the Tab key only, so a click or touch
  // still does not take the focus.
  AButton->setFocusPolicy(Qt::TabFocus);
  EnterPressesButton(AButton);
}

}  // namespace

// ---- TFrameHomeButtonsStart ---------------------------------------------------------------------

TFrameHomeButtonsStart::TFrameHomeButtonsStart(QWidget* AParent) : QFrame(AParent) {
  setObjectName("FrameHomeButtonsStart");
  // A hidden widget gets its resize event only when it is shown, so the constructor sets the
  // design size and then calls SetSize itself.
  resize(static_cast<int>(kDesign.HomeButtonsFrame.Width),
         static_cast<int>(kDesign.HomeButtonsFrame.Height));
  LayoutHomeButtons = new QWidget(this);
  LayoutHomeButtons->setObjectName("LayoutHomeButtons");
  Line4 = new QFrame(LayoutHomeButtons);
  Line4->setObjectName("Line4");
  btnStartWorkSchedule =
      NewTextButton("btnStartWorkSchedule", "Skráset arbeiði", 20, LayoutHomeButtons);
  btnExtraButtons = ImageButton("btnExtraButtons", 2, LayoutHomeButtons);
  ReachByKeys(btnExtraButtons);
  SetSize();
}

void TFrameHomeButtonsStart::SetButtons(const THomeButtons& AButtons) {
  btnStartWorkSchedule->setText(ToQString(AButtons.StartText));
  btnStartWorkSchedule->setEnabled(AButtons.StartEnabled);
  btnExtraButtons->setVisible(AButtons.ExtraVisible);
}

void TFrameHomeButtonsStart::SetSize() {
  // The inner widget must fill the frame first, because its height goes into the size the places
  // are computed from.
  LayoutHomeButtons->setGeometry(rect());
  const TSizeF size{static_cast<float>(width()), static_cast<float>(LayoutHomeButtons->height())};
  const THomeButtonsPlaces places = HomeButtonsPlaces(size, ButtonLayout());
  Place(btnStartWorkSchedule, places.StartButton);
  Place(btnExtraButtons, places.ExtraButton);
  // The line keeps 20 pixels free on both sides: a frame 360 wide gives a line of 320. Below 40
  // the width stays at 0 instead of going negative.
  Line4->setGeometry(20, 0, std::max(0, width() - 40), 3);
}

void TFrameHomeButtonsStart::resizeEvent(QResizeEvent* AEvent) {
  QFrame::resizeEvent(AEvent);
  SetSize();
}

// ---- TFrameRemarks ------------------------------------------------------------------------------

TFrameRemarks::TFrameRemarks(TActionGuard& AGuard, TRemarksContext AContext, QWidget* AParent)
    : QFrame(AParent), FGuard(AGuard), FContext(std::move(AContext)) {
  // The guard is kept as a reference and must outlive the editor; the context is the editor's own
  // copy.
  setObjectName("FrameRemarks");
  resize(static_cast<int>(kDesign.RemarksFrame.Width),
         static_cast<int>(kDesign.RemarksFrame.Height));
  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  Panel1->setAutoFillBackground(true);
  GroupBox1 = new QGroupBox(QStringLiteral("Viðmerkingar"), Panel1);
  GroupBox1->setObjectName("GroupBox1");
  SetPixelFont(GroupBox1, 16);
  LabelRemarks = new QPlainTextEdit(GroupBox1);
  LabelRemarks->setObjectName("LabelRemarks");
  LabelRemarks->setReadOnly(true);
  // A drag scrolls it rather than selecting: the terminal has no use for a selection.
  LabelRemarks->setTextInteractionFlags(Qt::NoTextInteraction);
  LabelRemarks->setFrameShape(QFrame::NoFrame);
  LabelRemarks->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  LabelRemarks->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  LabelRemarks->setFocusPolicy(Qt::StrongFocus);
  LabelRemarks->viewport()->setAutoFillBackground(false);
  SetPixelFont(LabelRemarks, 16);
  QScroller::grabGesture(LabelRemarks->viewport(), QScroller::LeftMouseButtonGesture);
  // Opened, and grown by a save, it shows the newest remark, the last.
  QScrollBar* bar = LabelRemarks->verticalScrollBar();
  // The range changes when new text or a new width alters the number of lines, and the bar then
  // jumps to its new maximum. The bar is also the connection's context, so the connection ends
  // with it.
  QObject::connect(bar, &QScrollBar::rangeChanged, bar, [bar](int, int AMax) {
    bar->setValue(AMax);
  });
  MemoRemark = new QPlainTextEdit(Panel1);
  MemoRemark->setObjectName("MemoRemark");
  MemoRemark->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  MemoRemark->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  // Tab leaves the memo for the remarks above and the buttons, as on every other page.
  MemoRemark->setTabChangesFocus(true);
  SetPixelFont(MemoRemark, 18);
  btnSaveRemark = NewTextButton("btnSaveRemark", "Goym", 20, Panel1);
  btnShowKeyboard = ImageButton("btnShowKeyboard", 3, Panel1);
  LayoutButtons.Add(btnShowKeyboard);
  LayoutButtons.Add(btnSaveRemark);

  QObject::connect(btnSaveRemark, &QPushButton::clicked, this, [this] {
    FGuard.Run("btnSaveRemarkClick", [this] { btnSaveRemarkClick(); });
  });
  QObject::connect(btnShowKeyboard, &QToolButton::clicked, this, [this] {
    FGuard.Run(
        "btnShowKeyboardClick",
        [this] { btnShowKeyboardClick(); },
        TActionGuard::TKind::Quiet);
  });
  // Must come last: it places the controls made above and already calls StoredRemark, so the
  // context's callback has to work while the editor is being constructed.
  FrameResized();
}

void TFrameRemarks::SetKeyBoard(IVirtualKeyboardPtr AKeyboard) {
  FKeyboard = std::move(AKeyboard);
  MemoRemark->setFocus(Qt::OtherFocusReason);
}

// Runs at construction and on every resize. Besides placing the controls it reads the stored
// remark again, while the memo's text is left alone, so what has been typed survives a resize.
void TFrameRemarks::FrameResized() {
  Panel1->setGeometry(rect());
  const TSizeF size{static_cast<float>(Panel1->width()), static_cast<float>(Panel1->height())};
  const TRemarksPlaces places = RemarksPlaces(size, ButtonLayout());
  Place(GroupBox1, places.GroupBox);
  // Its margins, and never above the box's frame line below the title.
  LabelRemarks->setGeometry(GroupBox1->rect().adjusted(20, 20, -20, -20) &
                            GroupBox1->contentsRect());
  Place(MemoRemark, places.Memo);
  LayoutButtons.SetRect(places.ButtonsLayout);
  LayoutButtons.PlaceChild(btnSaveRemark, places.SaveButton);
  LayoutButtons.PlaceChild(btnShowKeyboard, places.KeyboardButton);
  // With no callback, or no stored remark, the box keeps what it shows.
  if (FContext.StoredRemark)
    if (const std::optional<std::string> remark = FContext.StoredRemark())
      ShowStoredRemark(ToQString(*remark));
  MemoRemark->setFocus(Qt::OtherFocusReason);
}

void TFrameRemarks::ShowStoredRemark(const QString& ARemark) {
  // The raw text is kept beside the shown one because RemarkToSave appends to it; joining to the
  // tidied text would change the stored line ends.
  FStoredRemark = ARemark;
  // Remarks are joined by " \r" and each ends with "\r\n": each shows as lines of its own,
  // without the blank and the empty lines the joins leave.
  QString text = ARemark;
  // Stored "A\r\n \rB\r\n" becomes "A\n \nB\n", which splits into "A", " ", "B" and "". The blank
  // and empty parts are dropped and the box shows A and B on two lines.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
      .replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QStringList lines;
  for (const QString& line : text.split(QLatin1Char('\n')))
    if (!line.trimmed().isEmpty()) lines.push_back(line.trimmed());
  const QString shown = lines.join(QLatin1Char('\n'));
  LabelRemarks->setPlainText(shown);
}

void TFrameRemarks::resizeEvent(QResizeEvent* AEvent) {
  QFrame::resizeEvent(AEvent);
  FrameResized();
}

// With "A\r\n" stored and the lines B and C in the memo, the result is "A\r\n \rB\r\nC\r\n"; with
// nothing stored it is "B\r\nC\r\n". Nothing is changed here, so it can be called at any time.
std::string TFrameRemarks::RemarkToSave() const {
  QString memo;
  // An empty document still has one block, so without this test an empty memo would yield a lone
  // line end. Blocks are the typed lines; a line wrapped on screen stays one block.
  if (!MemoRemark->document()->isEmpty())
    for (QTextBlock block = MemoRemark->document()->begin(); block.isValid(); block = block.next())
      memo += block.text() + QStringLiteral("\r\n");
  const QString& stored = FStoredRemark;
  return FromQString(stored.isEmpty() ? memo : stored + QStringLiteral(" \r") + memo);
}

void TFrameRemarks::btnSaveRemarkClick() {
  const std::string remark = RemarkToSave();
  // The label takes the joined text only once it is stored: a failed save keeps the editor as
  // it was, so pressing again does not join the stored remark twice.
  if (FContext.SaveRemark && !FContext.SaveRemark(remark)) return;
  ShowStoredRemark(ToQString(remark));
  // Closes whichever frame the controller holds, so the editor must have been registered with
  // SetActiveFrame, as btnMakeRemarkClick does. Deletion is deferred, so this handler can still
  // return through the editor.
  if (FContext.Controller) FContext.Controller->ClearActiveFrame();
}

void TFrameRemarks::btnShowKeyboardClick() {
  // The keyboard is optional; the memo gets the focus either way, so typing goes on there.
  if (FKeyboard) FKeyboard->ShowVirtualKeyboard(MemoRemark);
  MemoRemark->setFocus(Qt::OtherFocusReason);
}

// ---- TFrameHomeExtraButtons ---------------------------------------------------------------------

TFrameHomeExtraButtons::TFrameHomeExtraButtons(TActionGuard& AGuard,
                                               TRemarksContext ARemarks,
                                               QWidget* AOwner)
    : QFrame(AOwner), FGuard(AGuard), FRemarks(std::move(ARemarks)) {
  setObjectName("FrameHomeExtraButtons");
  resize(static_cast<int>(kDesign.ExtraButtonsFrame.Width),
         static_cast<int>(kDesign.ExtraButtonsFrame.Height));
  btnHideExtraButtons = ImageButton("btnHideExtraButtons", 1, this);
  ReachByKeys(btnHideExtraButtons);
  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  Panel1->setAutoFillBackground(true);
  btnMakeRemark = NewTextButton("btnMakeRemark", "Viðmerking", 20, Panel1);
  btnChangeWork = NewTextButton("btnChangeWork", "Skift arbeiði", 20, Panel1);
  LineTop = new QFrame(this);
  LineTop->setObjectName("LineTop");

  QObject::connect(btnChangeWork, &QPushButton::clicked, this, [this] {
    FGuard.Run("btnChangeWorkClick", [this] { btnChangeWorkClick(); });
  });
  QObject::connect(btnHideExtraButtons, &QToolButton::clicked, this, [this] {
    FGuard.Run("btnHideExtraButtonsClick", [this] { btnHideExtraButtonsClick(); });
  });
  QObject::connect(btnMakeRemark, &QPushButton::clicked, this, [this] {
    FGuard.Run("btnMakeRemarkClick", [this] { btnMakeRemarkClick(); });
  });
  FrameResized();
}

void TFrameHomeExtraButtons::ShowMenu(QWidget* AParent, TMyScreenOrientation /*AOrientation*/) {
  // The parent comes first, since the position is in its coordinates. Changing the parent hides a
  // widget, which is why show follows below.
  setParent(AParent);
  const TSizeF parent{static_cast<float>(AParent->width()), static_cast<float>(AParent->height())};
  Place(this, ExtraButtonsMenuRect(parent, ButtonLayout()));
  show();
  raise();
  // Over the start buttons, which held the focus: the keys go on in the menu.
  btnMakeRemark->setFocus(Qt::OtherFocusReason);
}

void TFrameHomeExtraButtons::FrameResized() {
  const TSizeF size{static_cast<float>(width()), static_cast<float>(height())};
  const TExtraButtonsPlaces places = ExtraButtonsPlaces(size, ButtonLayout());
  Place(btnMakeRemark, places.MakeRemark);
  Place(btnChangeWork, places.ChangeWork);
  Place(btnHideExtraButtons, places.HideButton);
  Place(Panel1, places.Panel);
  Place(LineTop, places.LineTop);
  // The line and the panel are siblings, so the line has to be on top to stay visible where they
  // overlap.
  LineTop->raise();
}

void TFrameHomeExtraButtons::resizeEvent(QResizeEvent* AEvent) {
  QFrame::resizeEvent(AEvent);
  FrameResized();
}

void TFrameHomeExtraButtons::Release() {
  hide();
  // After the button's own event has finished.
  deleteLater();
}

void TFrameHomeExtraButtons::btnChangeWorkClick() {
  // The callback runs while the menu still exists and is visible; the menu is released afterwards.
  if (FOnSwitchWorkButtonClick) FOnSwitchWorkButtonClick();
  Release();
}

void TFrameHomeExtraButtons::btnHideExtraButtonsClick() {
  // The menu has no height left by the time FOnCloseMenu runs, so the callback sees it collapsed.
  resize(width(), 0);
  if (FOnCloseMenu) FOnCloseMenu();
  Release();
}

void TFrameHomeExtraButtons::btnMakeRemarkClick() {
  QWidget* parent = parentWidget();
  // The editor gets copies of the context and the keyboard pointer and shares the menu's parent,
  // not the menu itself, so it outlives the menu that opened it.
  auto* remarks = new TFrameRemarks(FGuard, FRemarks, parent);
  remarks->SetKeyBoard(FKeyboard);
  remarks->setGeometry(0, 0, width(), static_cast<int>(kDesign.RemarksFrame.Height));
  remarks->show();
  remarks->raise();
  remarks->MemoRemark->setFocus(Qt::OtherFocusReason);
  // Without this the save button would find no frame to close.
  if (FRemarks.Controller) FRemarks.Controller->SetActiveFrame(remarks);
  resize(width(), 0);
  Release();
}

// ---- TFrameNumKeyboard --------------------------------------------------------------------------

TFrameNumKeyboard::TFrameNumKeyboard(TActionGuard& AGuard, QWidget* AParent)
    : QFrame(AParent), FGuard(AGuard) {
  setObjectName("FrameNumButtons");
  resize(static_cast<int>(kDesign.NumPad.Width), static_cast<int>(kDesign.NumPad.Height));
  LayoutNumPad = new QWidget(this);
  LayoutNumPad->setObjectName("LayoutNumPad");
  // The keys are laid out once for the design size, and the class does not handle resizing, so the
  // frame is meant to keep this size.
  LayoutNumPad->setGeometry(rect());
  for (const TNumPadKey& key : NumPadKeys(kDesign.NumPad)) {
    auto* button = new QPushButton(ToQString(key.Text), LayoutNumPad);
    button->setObjectName(ToQString(key.Name));
    // The tag is what identifies a key later, both to the click receiver and to Key().
    button->setProperty("Tag", key.Tag);
    button->setFocusPolicy(Qt::NoFocus);  // the login edit keeps the focus
    SetPixelFont(button, static_cast<int>(key.FontSize));
    Place(button, key.Rect);
    // Tag 13 is the enter key and has its own callback; the other keys share one and pass their
    // button, whose tag says which was pressed. The callbacks are tested at the click, so they can
    // be set after construction.
    if (key.Tag == 13) {
      QObject::connect(button, &QPushButton::clicked, this, [this] {
        FGuard.Run("btnNumEnterClick", [this] {
          if (OnEnterClick) OnEnterClick();
        });
      });
    } else {
      QObject::connect(button, &QPushButton::clicked, this, [this, button] {
        FGuard.Run(
            "btnNum1Click",
            [this, button] {
              if (OnNumKeyClick) OnNumKeyClick(button);
            },
            TActionGuard::TKind::Quiet);
      });
    }
  }
}

void TFrameNumKeyboard::ShowNumPad(QWidget* AParent) {
  // A change of parent hides the keypad, and this method only places it, keeping its size.
  setParent(AParent);
  const TSizeF parent{static_cast<float>(AParent->width()), static_cast<float>(AParent->height())};
  Place(this, NumPadRect(parent, {static_cast<float>(width()), static_cast<float>(height())}));
}

// Null when no key has the tag, so the result needs a test for tags outside the keypad's set.
QPushButton* TFrameNumKeyboard::Key(int ATag) const {
  for (QPushButton* button : LayoutNumPad->findChildren<QPushButton*>())
    if (button->property("Tag").toInt() == ATag) return button;
  return nullptr;
}

}  // namespace tidora
