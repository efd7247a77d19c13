/*
 * Supplies the widgets and helpers for a window laid out in float rectangles and pixel fonts.
 * Float geometry passes through ToQRect on its way to a widget, mostly by way of TLayoutRect,
 * which keeps each child's place and visibility relative to itself and reapplies both when the
 * layout moves, hides or shows. Label text is measured first and drawn by Qt when it fits, or cut
 * to fitted lines when it does not. The input classes widen what a finger or the Enter key can act
 * on, then hand over to Qt's own press, click or action handling. Timer ticks reach their handler
 * through the guard.
 */
#include "view/Controls.h"

#include <cmath>
#include <map>

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTextLayout>
#include <QToolButton>

#include "view/Guard.h"

namespace tidora {

// Rounds the edges and derives the size from them. With X 10.4 and Width 20.3 the edges are 10 and
// 31, so the width is 21, and a neighbour starting at 30.7 also begins at 31. Rounding the width
// by itself would give 20 and leave a one-pixel gap.
QRect ToQRect(const TRectF& ARect) {
  const int left = static_cast<int>(std::lround(ARect.X));
  const int top = static_cast<int>(std::lround(ARect.Y));
  const int right = static_cast<int>(std::lround(ARect.X + ARect.Width));
  const int bottom = static_cast<int>(std::lround(ARect.Y + ARect.Height));
  // A negative float size ends as zero, not as an inverted rectangle.
  return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

void Place(QWidget* AWidget, const TRectF& ARect) {
  AWidget->setGeometry(ToQRect(ARect));
}

void SetPixelFont(QWidget* AWidget, int APixels, bool ABold) {
  QFont font = AWidget->font();
  font.setPixelSize(APixels);
  font.setBold(ABold);
  AWidget->setFont(font);
}

// The length is passed along, so a zero byte inside the text does not end it early.
QString ToQString(const std::string& AText) {
  return QString::fromUtf8(AText.data(), static_cast<qsizetype>(AText.size()));
}

std::string FromQString(const QString& AText) {
  return AText.toUtf8().toStdString();
}

TTabPage::TTabPage(const char* AName, QWidget* AParent) : QWidget(AParent), TTabItem(AName) {
  setObjectName(AName);
}

void TTabPage::showEvent(QShowEvent* AEvent) {
  if (FOnFirstShow) {
    // The handler is taken out and the member cleared before the call, so a show event raised
    // while it runs cannot start it again. The explicit nullptr is needed because a moved-from
    // std::function has no guaranteed state.
    const std::function<void()> handler = std::move(FOnFirstShow);
    FOnFirstShow = nullptr;
    handler();
  }
  QWidget::showEvent(AEvent);
}

TTabControl::TTabControl(QWidget* AParent) : QStackedWidget(AParent) {
  setObjectName("TabControl1");
  setFrameShape(QFrame::NoFrame);
}

// A null tab, or one that is not a TTabPage, leaves the current page as it is. The page must have
// been added with AddPage first.
void TTabControl::SetActiveTab(TTabItem* ATab) {
  if (auto* page = dynamic_cast<TTabPage*>(ATab)) setCurrentWidget(page);
}

TTabItem* TTabControl::ActiveTab() const {
  return ActivePage();
}

// Null while the control has no pages, since the cast of a null widget is null.
TTabPage* TTabControl::ActivePage() const {
  return dynamic_cast<TTabPage*>(currentWidget());
}

// ---- TLayoutRect -------------------------------------------------------------------------------

void TLayoutRect::Add(QWidget* AChild, const TRectF& AInLayout) {
  // isHidden tells the child's own state. isVisible would also be false when merely the page is
  // not on screen yet, and the child would then be recorded as hidden for good.
  FChildren.push_back({AChild, AInLayout, !AChild->isHidden()});
  FWidgets.push_back(AChild);
  Apply(FChildren.back());
}

TLayoutRect::TChild* TLayoutRect::Find(const QWidget* AChild) {
  for (TChild& child : FChildren)
    if (child.Widget == AChild) return &child;
  return nullptr;
}

const TLayoutRect::TChild* TLayoutRect::Find(const QWidget* AChild) const {
  for (const TChild& child : FChildren)
    if (child.Widget == AChild) return &child;
  return nullptr;
}

// Turns layout coordinates into page coordinates: with the layout at (100, 50), a child at (10, 5)
// lands at (110, 55). Changes to the layout or to a child's record take effect through this call.
void TLayoutRect::Apply(const TChild& AChild) const {
  Place(AChild.Widget, AChild.InLayout.Translated(FRect.X, FRect.Y));
  // Hiding the layout leaves the child's own flag alone, so showing it again brings back just the
  // children that were visible before.
  AChild.Widget->setVisible(FVisible && AChild.Visible);
}

// A widget that was never added is ignored here and in SetChildVisible.
void TLayoutRect::PlaceChild(QWidget* AChild, const TRectF& AInLayout) {
  if (TChild* child = Find(AChild)) {
    child->InLayout = AInLayout;
    Apply(*child);
  }
}

TRectF TLayoutRect::ChildRect(const QWidget* AChild) const {
  const TChild* child = Find(AChild);
  return child ? child->InLayout : TRectF{};
}

// Children keep their place and size in the layout. A new size does not rearrange them;
// ArrangeLayoutLabels has to be called for that.
void TLayoutRect::SetRect(const TRectF& ARect) {
  FRect = ARect;
  for (const TChild& child : FChildren) Apply(child);
}

void TLayoutRect::SetVisible(bool AVisible) {
  FVisible = AVisible;
  for (const TChild& child : FChildren) Apply(child);
}

void TLayoutRect::SetChildVisible(QWidget* AChild, bool AVisible) {
  if (TChild* child = Find(AChild)) {
    child->Visible = AVisible;
    Apply(*child);
  }
}

// ---- Enter on buttons ---------------------------------------------------------------------------

namespace {

// Installed on each button rather than on the application: the tap guard, an application
// filter, has dropped the keys queued behind a server call before they get here.
class TEnterKeyFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
    auto* button = qobject_cast<QAbstractButton*>(AWatched);
    if (!button) return false;
    const QEvent::Type type = AEvent->type();
    // Losing the focus or being hidden cancels a held Enter without a click. Returning false lets
    // the button still handle the event itself.
    if (type == QEvent::FocusOut || type == QEvent::Hide) {
      if (button == FPressed) Release(false);
      return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
    auto* key = static_cast<QKeyEvent*>(AEvent);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    // A held key sends repeated presses and releases. They are swallowed, so that holding Enter
    // gives one click and not a series.
    if (key->isAutoRepeat()) return true;
    if (type == QEvent::KeyPress) {
      if (!button->isEnabled()) return true;
      FPressed = button;
      button->setDown(true);
    } else if (button == FPressed) {
      Release(true);
    }
    return true;
  }

 private:
  void Release(bool AClick) {
    // FPressed is cleared before the click, because the click may hide the button or move the
    // focus. The filter then runs again inside this call and must find nothing left to release.
    // The QPointer covers a button destroyed while the key was down.
    QPointer<QAbstractButton> button = FPressed;
    FPressed = nullptr;
    if (!button) return;
    button->setDown(false);
    // Checked again here, as the button may have been disabled between press and release.
    if (AClick && button->isEnabled()) button->click();
  }

  QPointer<QAbstractButton> FPressed;
};

}  // namespace

// All buttons share one filter, so one button at a time can be held by Enter. The application owns
// it; the QPointer turns null when the application goes, and a later call makes a new filter.
void EnterPressesButton(QAbstractButton* AButton) {
  static QPointer<TEnterKeyFilter> filter;
  if (!filter) filter = new TEnterKeyFilter(QCoreApplication::instance());
  AButton->installEventFilter(filter);
}

QPushButton* NewTextButton(const char* AName,
                           const char* AText,
                           int AFontPixels,
                           QWidget* AParent) {
  auto* button = new QPushButton(QString::fromUtf8(AText), AParent);
  button->setObjectName(AName);
  SetPixelFont(button, AFontPixels);
  EnterPressesButton(button);
  return button;
}

// ---- labels -------------------------------------------------------------------------------------

// AText as it fits ARect in AFont: on one line, or on as many wrapped lines as the height
// holds; the last line that is shown ends in an ellipsis when text is left over.
QString FittedText(const QString& AText, const QFont& AFont, const QRect& ARect, bool AWordWrap) {
  const QFontMetrics metrics(AFont);
  if (!AWordWrap) return metrics.elidedText(AText, Qt::ElideRight, ARect.width());
  // The text's own line breaks (a remark's "\r\n") stay breaks.
  QString text = AText;
  // QTextLayout breaks lines at the line separator character, not at a line feed. The pair is
  // replaced first, otherwise each "\r\n" would become two breaks.
  const QChar lineBreak(QChar::LineSeparator);
  text.replace(QStringLiteral("\r\n"), QString(lineBreak))
      .replace(QLatin1Char('\r'), lineBreak)
      .replace(QLatin1Char('\n'), lineBreak);
  QTextLayout layout(text, AFont);
  QTextOption option(Qt::AlignLeft);
  // Breaking anywhere is the fallback for a single word wider than the rectangle.
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  const int lineHeight = metrics.lineSpacing();
  // A height of 50 with a spacing of 18 holds 2 lines; a height of 10 still gives 1, so some text
  // is always shown.
  const int maxLines = std::max(1, ARect.height() / std::max(1, lineHeight));
  QStringList lines;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(ARect.width());
    if (lines.size() + 1 == maxLines) {
      // The last line that fits takes the rest of the text, elided.
      const QString rest = text.mid(line.textStart()).simplified();
      lines.push_back(metrics.elidedText(rest, Qt::ElideRight, ARect.width()));
      break;
    }
    // Trimming drops the separator and the spaces at the wrap, which would otherwise shift centred
    // text.
    lines.push_back(text.mid(line.textStart(), line.textLength()).trimmed());
  }
  layout.endLayout();
  return lines.join(QLatin1Char('\n'));
}

// Wrapped text is judged by height, with the whole widget's width and height, as heightForWidth
// includes the margins. Unwrapped text is judged by width alone, against the contents area.
bool TFitLabel::Fits() const {
  const QRect area = contentsRect();
  if (text().isEmpty()) return true;
  if (wordWrap()) return heightForWidth(width()) <= height();
  return fontMetrics().horizontalAdvance(text()) <= area.width();
}

QString TFitLabel::ShownText() const {
  return Fits() ? text() : FittedText(text(), font(), contentsRect(), wordWrap());
}

void TFitLabel::paintEvent(QPaintEvent* AEvent) {
  if (Fits()) {
    QLabel::paintEvent(AEvent);
    return;
  }
  // Draws the frame but skips QLabel's own painting, which would put the uncut text under the
  // fitted lines.
  QFrame::paintEvent(AEvent);
  const QRect area = contentsRect();
  const QStringList lines = ShownText().split(QLatin1Char('\n'));
  const int lineHeight = fontMetrics().lineSpacing();
  const int textHeight = lineHeight * static_cast<int>(lines.size());
  int top = area.top();
  // Places the block of lines as a whole: three lines of 20 in an area of 100 start 20 below its
  // top when centred.
  if (alignment() & Qt::AlignVCenter) top += (area.height() - textHeight) / 2;
  // QRect's bottom is the last pixel inside, hence the 1: with top 0, height 100 and a text of 60
  // the block starts at 99 + 1 - 60 = 40.
  if (alignment() & Qt::AlignBottom) top = area.bottom() + 1 - textHeight;
  // The label's horizontal alignment is kept; the vertical one is already spent on the block, so
  // each line is just centred in its own strip.
  const Qt::Alignment across = (alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
  QPainter painter(this);
  painter.setFont(font());
  for (const QString& line : lines) {
    style()->drawItemText(&painter,
                          QRect(area.left(), top, area.width(), lineHeight),
                          static_cast<int>(across),
                          palette(),
                          isEnabled(),
                          line,
                          foregroundRole());
    top += lineHeight;
  }
}

TTagLabel::TTagLabel(const char* AName, int ATag, QWidget* AParent, int AShrinkRank)
    : TFitLabel(AParent), FTag(ATag), FShrinkRank(AShrinkRank) {
  setObjectName(AName);
  setAlignment(Qt::AlignCenter);
}

// Set the layout's rectangle before calling this, since the wrap width and the space to fill both
// come from it. Children that are not TTagLabels, the icon among them, are skipped when the labels
// are gathered.
void ArrangeLayoutLabels(TLayoutRect& ALayout, const TLabelBand& ABand, QWidget* AIcon) {
  std::vector<TTagLabel*> labels;
  std::vector<TArrangeLabel> input;
  const int width = static_cast<int>(ALayout.Size().Width);
  for (QWidget* child : ALayout.Children()) {
    auto* label = dynamic_cast<TTagLabel*>(child);
    if (!label) continue;
    // labels and input grow in step, so an index in the arrangement's result picks the matching
    // widget.
    labels.push_back(label);
    // As high as its text needs at the layout's width, never below the designed height: a
    // long name wraps onto more lines instead of being cut through the letters, as long as
    // the band has room.
    const bool hasText = !label->text().isEmpty();
    const int needed = hasText ? label->heightForWidth(width) : 0;
    TArrangeLabel line;
    line.Tag = label->Tag();
    line.HasText = hasText;
    line.Height = std::max(kDesign.InfoLabelHeight, static_cast<float>(needed));
    line.MinHeight = kDesign.InfoLabelHeight;
    line.ShrinkRank = label->ShrinkRank();
    input.push_back(line);
  }
  std::optional<TSizeF> iconSize;
  if (AIcon) {
    const TRectF rect = ALayout.ChildRect(AIcon);
    // Just the icon's size goes into the arrangement. Its current position is replaced only if a
    // place comes back; otherwise it stays where it is.
    iconSize = TSizeF{rect.Width, rect.Height};
  }
  const TLabelArrangement arrangement = ArrangeLabels(ALayout.Size(), input, iconSize, ABand);
  for (const TLabelPlace& place : arrangement.Labels) {
    labels[place.Index]->setAlignment(Qt::AlignCenter);
    ALayout.PlaceChild(labels[place.Index], place.Rect);
    ALayout.SetChildVisible(labels[place.Index], true);
  }
  for (std::size_t index : arrangement.LeftOut) ALayout.SetChildVisible(labels[index], false);
  if (AIcon && arrangement.Tag2Icon) ALayout.PlaceChild(AIcon, *arrangement.Tag2Icon);
}

QLocale FaroeseLocale() {
  return QLocale(QLocale::Faroese, QLocale::FaroeIslands);
}

namespace {

// Days, day names and month arrows a finger can hit, in Faroese.
void MakeTouchCalendar(QCalendarWidget* ACalendar) {
  // A cell is 44 + 4 = 48 pixels, which makes the minimum 7 * 58 = 406 wide and 8 * 48 = 384 high.
  constexpr int kCell = TDateEdit::kMinSide + 4;
  ACalendar->setLocale(FaroeseLocale());
  ACalendar->setFirstDayOfWeek(Qt::Monday);
  ACalendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  ACalendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
  SetPixelFont(ACalendar, 18);
  // The day names and six weeks under the month's bar; wider than high, for "mán.".
  ACalendar->setMinimumSize(7 * (kCell + 10), 8 * kCell);
  // These are the object names QCalendarWidget gives its inner buttons. They are not public
  // interface, so a name that is not found is passed over and that button keeps its default size.
  for (const char* name : {"qt_calendar_prevmonth", "qt_calendar_nextmonth"})
    if (auto* arrow = ACalendar->findChild<QToolButton*>(QString::fromLatin1(name))) {
      arrow->setMinimumSize(kCell, kCell);
      arrow->setIconSize(QSize(32, 32));
    }
  for (const char* name : {"qt_calendar_monthbutton", "qt_calendar_yearbutton"})
    if (auto* button = ACalendar->findChild<QToolButton*>(QString::fromLatin1(name)))
      button->setMinimumHeight(kCell);
}

}  // namespace

TDateEdit::TDateEdit(QWidget* AParent) : QDateEdit(AParent) {
  setCalendarPopup(true);
  setLocale(FaroeseLocale());
}

// With the calendar pop-up on, Qt lays the edit out as an editable combo box, so the style is
// asked for that control's arrow.
QRect TDateEdit::ArrowRect() {
  QStyleOptionComboBox option;
  option.initFrom(this);
  option.editable = true;
  option.subControls = QStyle::SC_All;
  return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
}

void TDateEdit::mousePressEvent(QMouseEvent* AEvent) {
  // The press on the arrow opens the pop-up; its calendar is made here, before that.
  if (!FCalendarReady) {
    // calendarWidget() creates the calendar on first use and needs the pop-up mode set in the
    // constructor. The flag keeps later presses from repeating the setup.
    MakeTouchCalendar(calendarWidget());
    FCalendarReady = true;
  }
  const QRect arrow = ArrowRect();
  if (AEvent->button() == Qt::LeftButton && !arrow.contains(AEvent->position().toPoint())) {
    // The arrow alone is a sliver: a press anywhere on the edit is a press on it.
    const QPointF at(arrow.center());
    // The copy carries matching local and global positions at the arrow's centre, so Qt's own
    // handler sees an ordinary press there. Presses with other buttons, or on the arrow itself, go
    // through unchanged.
    QMouseEvent press(AEvent->type(),
                      at,
                      mapToGlobal(at),
                      AEvent->button(),
                      AEvent->buttons(),
                      AEvent->modifiers());
    QDateEdit::mousePressEvent(&press);
    // Qt looks at the original event, so the copy's outcome has to be carried back to it.
    AEvent->setAccepted(press.isAccepted());
    return;
  }
  QDateEdit::mousePressEvent(AEvent);
}

void TPromptEdit::paintEvent(QPaintEvent* AEvent) {
  QLineEdit::paintEvent(AEvent);
  // In the other cases QLineEdit has drawn what is needed, and drawing here too would double the
  // prompt.
  if (!text().isEmpty() || !hasFocus() || placeholderText().isEmpty() ||
      !(alignment() & Qt::AlignHCenter))
    return;
  QStyleOptionFrame option;
  initStyleOption(&option);
  QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
  // Centred on what the buttons inside the edit leave, as Qt draws it without the focus.
  for (const QToolButton* button :
       findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
    if (button->isVisible() && button->x() > width() / 2)
      area.setRight(std::min(area.right(), button->x() - 1));
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::PlaceholderText));
  painter.setFont(font());
  painter.drawText(area, Qt::AlignCenter, placeholderText());
}

// The action must already be on the edit, because the button is found among the widgets the action
// is attached to. Without one FButton stays null and the target covers the whole edit.
TEditButtonTarget::TEditButtonTarget(QLineEdit* AEdit, QAction* AAction)
    : QWidget(AEdit->parentWidget()), FEdit(AEdit), FAction(AAction) {
  setObjectName(AAction->objectName() + QStringLiteral("Target"));
  setFocusPolicy(Qt::NoFocus);
  for (QObject* object : AAction->associatedObjects())
    if (auto* widget = qobject_cast<QWidget*>(object); widget && widget != AEdit) FButton = widget;
  AEdit->installEventFilter(this);
  if (FButton) FButton->installEventFilter(this);
  Follow();
}

// Watches the edit and its button and realigns on changes of place, size, state or stacking. The
// event is not consumed, so both still receive it.
bool TEditButtonTarget::eventFilter(QObject* AWatched, QEvent* AEvent) {
  switch (AEvent->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::EnabledChange:
    case QEvent::ZOrderChange:
      Follow();
      break;
    default:
      break;
  }
  return QWidget::eventFilter(AWatched, AEvent);
}

void TEditButtonTarget::Follow() {
  // Geometry is relative to the parent; once the edit stands on another parent its numbers would
  // mean nothing here.
  if (FEdit->parentWidget() != parentWidget()) return;
  // The button's end of the edit, as high as the edit or the minimum, centred on the edit.
  const QRect edit = FEdit->geometry();
  const QRect button = FButton ? FButton->geometry() : QRect();
  // For an edit at x 100, 300 wide, with its button at x 270, the button's end is 399 - 370 + 1 =
  // 30 wide and grows to 44, so the target covers 356 to 399. An edit 30 high at y 200 gives a
  // height of 44 from y 193.
  const int width = std::max(kMinSide, edit.right() - (edit.x() + button.x()) + 1);
  const int height = std::max(kMinSide, edit.height());
  setGeometry(edit.right() + 1 - width, edit.y() + (edit.height() - height) / 2, width, height);
  setEnabled(FEdit->isEnabled());
  // isHidden is used so that a page not yet on screen does not count as hiding the edit; the
  // target then appears together with the page.
  const bool shown = !FEdit->isHidden() && (!FButton || !FButton->isHidden());
  if (shown) raise();
  setVisible(shown);
}

// Accepting the press keeps it from passing on to the parent under the target.
void TEditButtonTarget::mousePressEvent(QMouseEvent* AEvent) {
  AEvent->accept();
}

void TEditButtonTarget::mouseReleaseEvent(QMouseEvent* AEvent) {
  AEvent->accept();
  // A finger that slides off before lifting cancels the tap.
  if (AEvent->button() == Qt::LeftButton && rect().contains(AEvent->position().toPoint()))
    FAction->trigger();
}

TTapCatcher::TTapCatcher(const char* AName, QWidget* AParent, std::function<void()> AOnTap)
    : QWidget(AParent), FOnTap(std::move(AOnTap)) {
  setObjectName(AName);
  setAttribute(Qt::WA_StyledBackground);
}

void TTapCatcher::mousePressEvent(QMouseEvent* AEvent) {
  AEvent->accept();
}

// There is no check of button or position, so a release that ends outside the layer still counts
// as a tap.
void TTapCatcher::mouseReleaseEvent(QMouseEvent* AEvent) {
  AEvent->accept();
  if (FOnTap) FOnTap();
}

void TTapCatcher::paintEvent(QPaintEvent* /*AEvent*/) {
  // The style sheet's background, if it gives one.
  QStyleOption option;
  option.initFrom(this);
  QPainter painter(this);
  style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

TClickableImage::TClickableImage(const char* AName, QWidget* AParent) : QLabel(AParent) {
  setObjectName(AName);
  setAlignment(Qt::AlignCenter);
  setCursor(Qt::PointingHandCursor);
}

void TClickableImage::mouseReleaseEvent(QMouseEvent* AEvent) {
  QLabel::mouseReleaseEvent(AEvent);
  // A release outside the picture emits nothing, so a press can be called off by sliding away.
  if (AEvent->button() == Qt::LeftButton && rect().contains(AEvent->position().toPoint()))
    emit clicked();
}

TBusyLabel::TBusyLabel(const char* AName, QWidget* AParent) : QLabel(AParent) {
  setObjectName(AName);
  setAlignment(Qt::AlignCenter);
  setWordWrap(true);
  // The filled background keeps the page below from showing through the text.
  setAutoFillBackground(true);
  hide();
}

void TBusyLabel::ShowNow(const QRect& AArea) {
  // Leaves at least 20 pixels at each side: an area 300 wide gives 260, one 800 wide gives the
  // full 400, starting 200 in. AArea is in the parent's coordinates.
  const int width = std::min(AArea.width() - 40, 400);
  const int height = 100;
  setGeometry(AArea.x() + (AArea.width() - width) / 2,
              AArea.y() + (AArea.height() - height) / 2,
              width,
              height);
  // The label must be shown and on top before repaint(), which does nothing for a hidden widget.
  show();
  raise();
  repaint();
}

void TBusyLabel::paintEvent(QPaintEvent* AEvent) {
  QLabel::paintEvent(AEvent);
  // Sent after the drawing, on each paint and not only the one from ShowNow.
  emit painted();
}

// ---- timers -------------------------------------------------------------------------------------

TQtTimer::TQtTimer(TActionGuard& AGuard, const char* AName)
    : FGuard(AGuard), FName(AName), FTimer(new QTimer()) {
  FTimer->setObjectName(AName);
  // The lambda holds this object, and the connection ends with FTimer. A tick without a handler
  // does nothing. The guard is kept by reference and must outlive the timer.
  QObject::connect(FTimer, &QTimer::timeout, [this] {
    if (FHandler) FGuard.Run(FName, FHandler, TActionGuard::TKind::Background);
  });
}

// FTimer has no parent, so it is deleted here; after that no tick can reach the destroyed object.
TQtTimer::~TQtTimer() {
  delete FTimer;
}

// Enabling a timer that already runs starts its interval over.
void TQtTimer::SetEnabled(bool AEnabled) {
  if (AEnabled)
    FTimer->start();
  else
    FTimer->stop();
}

bool TQtTimer::Enabled() const {
  return FTimer->isActive();
}

void TQtTimer::SetInterval(std::int32_t AMilliseconds) {
  FTimer->setInterval(AMilliseconds);
}

std::int32_t TQtTimer::Interval() const {
  return FTimer->interval();
}

// An empty handler silences the ticks while the timer itself keeps running.
void TQtTimer::SetOnTimer(std::function<void()> AHandler) {
  FHandler = std::move(AHandler);
}

}  // namespace tidora
