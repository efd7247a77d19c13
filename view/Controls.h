#pragma once
// Small pieces the window is built from: rounding the float geometry once, pixel fonts, the
// pages and page control the application core navigates, layouts that are rectangles on a
// page, clickable pictures and the core's timers over Qt's.

#include <functional>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRect>
#include <QStackedWidget>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "app/Layout.h"
#include "app/ViewInterfaces.h"

namespace tidora {

class TActionGuard;

// The rectangle rounded once: its edges go to the nearest pixel, so neighbours that touch in
// float still touch.
QRect ToQRect(const TRectF& ARect);
void Place(QWidget* AWidget, const TRectF& ARect);
// The sizes in this window are pixels, as its geometry is: a point size would grow a 20 to 27.
void SetPixelFont(QWidget* AWidget, int APixels, bool ABold = false);
QString ToQString(const std::string& AText);
std::string FromQString(const QString& AText);

// A page of the page control; its object name is its page name ("TabHome").
class TTabPage : public QWidget, public TTabItem {
 public:
  TTabPage(const char* AName, QWidget* AParent);
  // Runs AHandler once, when the page is first shown, before it is drawn: a page whose
  // controls are made only when needed makes them there, whichever way it was opened.
  void SetOnFirstShow(std::function<void()> AHandler) { FOnFirstShow = std::move(AHandler); }

 protected:
  void showEvent(QShowEvent* AEvent) override;

 private:
  std::function<void()> FOnFirstShow;
};

// The page control: shows one page at a time; there is no tab strip, pages change in code.
class TTabControl : public QStackedWidget, public ITabControl {
 public:
  explicit TTabControl(QWidget* AParent);
  void AddPage(TTabPage* APage) { addWidget(APage); }
  void SetActiveTab(TTabItem* ATab) override;
  TTabItem* ActiveTab() const override;
  TTabPage* ActivePage() const;
};

// A layout of the page: a rectangle that places its controls relative to itself, shows and
// hides them together, and does not clip them. Its controls are children of the page, so one
// that the arrangement puts beyond the rectangle (a label stacked just below it, a button wider
// than it) is still drawn.
class TLayoutRect {
 public:
  explicit TLayoutRect(QString AName) : FName(std::move(AName)) {}
  const QString& Name() const { return FName; }

  // AChild must be a child of the page the layout stands on.
  void Add(QWidget* AChild, const TRectF& AInLayout = {});
  void PlaceChild(QWidget* AChild, const TRectF& AInLayout);
  TRectF ChildRect(const QWidget* AChild) const;  // in the layout
  const std::vector<QWidget*>& Children() const { return FWidgets; }

  void SetRect(const TRectF& ARect);  // in the page; moves the controls along
  const TRectF& Rect() const { return FRect; }
  TSizeF Size() const { return {FRect.Width, FRect.Height}; }

  void SetVisible(bool AVisible);
  bool IsVisible() const { return FVisible; }
  // A control's own visibility; it shows only while the layout shows too.
  void SetChildVisible(QWidget* AChild, bool AVisible);

 private:
  struct TChild {
    QWidget* Widget = nullptr;
    TRectF InLayout;
    bool Visible = true;
  };
  TChild* Find(const QWidget* AChild);
  const TChild* Find(const QWidget* AChild) const;
  void Apply(const TChild& AChild) const;

  QString FName;
  TRectF FRect;
  bool FVisible = true;
  std::vector<TChild> FChildren;
  std::vector<QWidget*> FWidgets;
};

// Enter and keypad Enter press AButton while it has the focus, as Space does: down on the key's
// press, clicked on its release. The release acts, so the key that finishes one page does not
// go on to act on the control that takes the focus on the next.
void EnterPressesButton(QAbstractButton* AButton);
// A push button named AName with AText in a pixel font, pressed by Enter too.
QPushButton* NewTextButton(const char* AName, const char* AText, int AFontPixels, QWidget* AParent);

// AText as it fits ARect in AFont: on one line, or on as many wrapped lines as the height
// holds; the last line that is shown ends in an ellipsis when text is left over.
QString FittedText(const QString& AText, const QFont& AFont, const QRect& ARect, bool AWordWrap);

// A label that never draws beyond its own rectangle: a text that does not fit ends in "…" on
// the last line it has room for (one line unless it wraps). A text that fits is drawn as any
// label draws it.
class TFitLabel : public QLabel {
 public:
  explicit TFitLabel(QWidget* AParent) : QLabel(AParent) {}
  // The text as it is drawn: the fitted lines, joined by line feeds.
  QString ShownText() const;
  bool Fits() const;

 protected:
  void paintEvent(QPaintEvent* AEvent) override;
};

// A label with a tag, the order in which a layout stacks it, and a rank: when the labels do
// not fit their band, the higher ranks shrink to one line first. The labels have no top margin.
class TTagLabel : public TFitLabel {
 public:
  TTagLabel(const char* AName, int ATag, QWidget* AParent, int AShrinkRank = 0);
  int Tag() const { return FTag; }
  int ShrinkRank() const { return FShrinkRank; }

 private:
  int FTag;
  int FShrinkRank;
};

// Stacks the layout's labels with text in tag order inside ABand (ArrangeLabels); AIcon, when
// given, is placed over the label with tag 2. A label left out for want of room is hidden.
void ArrangeLayoutLabels(TLayoutRect& ALayout, const TLabelBand& ABand, QWidget* AIcon = nullptr);

// An edit whose prompt stays while it has the focus and no text. Qt hides the prompt of a
// centred edit once it has the focus, which would leave the login page's first edit without
// its prompt from the start.
class TPromptEdit : public QLineEdit {
 public:
  explicit TPromptEdit(QWidget* AParent) : QLineEdit(AParent) {}

 protected:
  void paintEvent(QPaintEvent* AEvent) override;
};

// The terminal's locale: Faroese month and day names, weeks from Monday.
QLocale FaroeseLocale();

// A date edit with a calendar pop-up in Faroese whose weeks start on Monday, sized for a
// finger: a tap anywhere on the edit opens it, and its days and month arrows are at least
// kMinSide square. Qt builds the pop-up's calendar, a large widget, when it is first asked
// for; this edit asks only when it is first pressed, so a page of these costs nothing until
// the user opens one.
class TDateEdit : public QDateEdit {
 public:
  static constexpr int kMinSide = 44;
  explicit TDateEdit(QWidget* AParent);

 protected:
  void mousePressEvent(QMouseEvent* AEvent) override;

 private:
  QRect ArrowRect();
  bool FCalendarReady = false;
};

// The touch target of a small button inside an edit (the keyboard button): a transparent area
// at least kMinSide square over the button's end of the edit, standing on the edit's parent so
// it may reach beyond an edit lower than itself. The edit keeps its place and size; a tap on the
// area triggers the button's action.
class TEditButtonTarget : public QWidget {
 public:
  static constexpr int kMinSide = 44;
  TEditButtonTarget(QLineEdit* AEdit, QAction* AAction);

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;

 private:
  void Follow();

  QLineEdit* FEdit;
  QAction* FAction;
  QWidget* FButton = nullptr;
};

// A transparent layer that takes every tap on it and reports each once its finger has lifted.
class TTapCatcher : public QWidget {
 public:
  TTapCatcher(const char* AName, QWidget* AParent, std::function<void()> AOnTap);

 protected:
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;
  void paintEvent(QPaintEvent* AEvent) override;

 private:
  std::function<void()> FOnTap;
};

// A picture that reports a tap.
class TClickableImage : public QLabel {
  Q_OBJECT
 public:
  TClickableImage(const char* AName, QWidget* AParent);

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* AEvent) override;
};

// The busy state over the pages while the window waits for the server. It is painted at once,
// not at the next round of the event loop, which the waiting blocks.
class TBusyLabel : public QLabel {
  Q_OBJECT
 public:
  TBusyLabel(const char* AName, QWidget* AParent);
  // Over AArea, above every sibling, painted now.
  void ShowNow(const QRect& AArea);

 signals:
  void painted();

 protected:
  void paintEvent(QPaintEvent* AEvent) override;
};

// The core's timer over a QTimer; each tick runs inside the window's guard.
class TQtTimer final : public ITimer {
 public:
  TQtTimer(TActionGuard& AGuard, const char* AName);
  ~TQtTimer() override;
  void SetEnabled(bool AEnabled) override;
  bool Enabled() const override;
  void SetInterval(std::int32_t AMilliseconds) override;
  std::int32_t Interval() const override;
  void SetOnTimer(std::function<void()> AHandler) override;
  QTimer& Timer() { return *FTimer; }

 private:
  TActionGuard& FGuard;
  std::string FName;
  QTimer* FTimer;
  std::function<void()> FHandler;
};

}  // namespace tidora
