#pragma once
// The overlay frames of the main window: the home page's start buttons, the extra-button menu
// that rises from the bottom, the remark editor, the landscape keypad, and the controller that
// holds the one open remark editor. Every size comes from the shared ButtonLayout.

#include <functional>
#include <optional>
#include <string>

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include "app/HomeDisplay.h"
#include "app/Layout.h"
#include "view/Controls.h"
#include "view/Keyboard.h"

namespace tidora {

class TActionGuard;

// Holds the open remark editor.
class TFrameController {
 public:
  QWidget* ActiveFrame() const { return FActiveFrame.data(); }
  // Remembers AFrame; a frame held before is not released (its owner releases it).
  void SetActiveFrame(QWidget* AFrame) { FActiveFrame = AFrame; }
  // Closes and releases the held frame, if any, once the event that asked has finished.
  void ClearActiveFrame();

 private:
  QPointer<QWidget> FActiveFrame;
};

// The extra menus and remark editors standing over the pages of APageControl.
void RaiseOverlayFrames(QWidget* APageControl);
// Closes and releases them (after the event that asked has finished).
void CloseOverlayFrames(QWidget* APageControl);

class TFrameHomeButtonsStart : public QFrame {
  Q_OBJECT

 public:
  TFrameHomeButtonsStart(QWidget* AParent);

  // The captions and states the home page's state gives its buttons.
  void SetButtons(const THomeButtons& AButtons);
  // Places the two buttons from ButtonLayout; also run whenever the frame is resized.
  void SetSize();

  QWidget* LayoutHomeButtons;
  QPushButton* btnStartWorkSchedule;
  QFrame* Line4;
  QToolButton* btnExtraButtons;

 protected:
  void resizeEvent(QResizeEvent* AEvent) override;
};

// What the remark editor reads and writes of the clocking being built.
struct TRemarksContext {
  // The remark stored on the clocking being built; none when it has no remark.
  std::function<std::optional<std::string>()> StoredRemark;
  // Saves the whole remark; false when it was not stored, and the editor then stays open.
  std::function<bool(const std::string&)> SaveRemark;
  TFrameController* Controller = nullptr;
};

class TFrameRemarks : public QFrame {
  Q_OBJECT

 public:
  TFrameRemarks(TActionGuard& AGuard, TRemarksContext AContext, QWidget* AParent);

  void SetKeyBoard(IVirtualKeyboardPtr AKeyboard);
  void FrameResized();
  // The remark the save button would store now: the stored remark, a blank, a carriage return
  // and the memo's text; or the memo's text alone. The memo's text is its lines, each ended
  // by a carriage return and a line feed.
  std::string RemarkToSave() const;

  QFrame* Panel1;
  QGroupBox* GroupBox1;
  // The remarks stored so far, oldest first, wrapped in its width; it scrolls by a drag and by
  // the arrow and page keys, and opens on the newest.
  QPlainTextEdit* LabelRemarks;
  QPlainTextEdit* MemoRemark;
  TLayoutRect LayoutButtons{"LayoutButtons"};
  QPushButton* btnSaveRemark;
  QToolButton* btnShowKeyboard;

 protected:
  void resizeEvent(QResizeEvent* AEvent) override;

 private:
  void btnSaveRemarkClick();
  void btnShowKeyboardClick();

  void ShowStoredRemark(const QString& ARemark);

  TActionGuard& FGuard;
  TRemarksContext FContext;
  IVirtualKeyboardPtr FKeyboard;
  // As stored: the box shows it with its carriage returns as line breaks.
  QString FStoredRemark;
};

class TFrameHomeExtraButtons : public QFrame {
  Q_OBJECT

 public:
  TFrameHomeExtraButtons(TActionGuard& AGuard, TRemarksContext ARemarks, QWidget* AOwner);

  void SetKeyBoard(IVirtualKeyboardPtr AKeyboard) { FKeyboard = std::move(AKeyboard); }
  // Stands on the bottom edge of AParent (the page control), covering the start buttons.
  void ShowMenu(QWidget* AParent, TMyScreenOrientation AOrientation);
  void FrameResized();

  std::function<void()> FOnSwitchWorkButtonClick;
  std::function<void()> FOnCloseMenu;

  QToolButton* btnHideExtraButtons;
  QFrame* Panel1;
  QPushButton* btnMakeRemark;
  QPushButton* btnChangeWork;
  QFrame* LineTop;

 protected:
  void resizeEvent(QResizeEvent* AEvent) override;

 private:
  void btnChangeWorkClick();
  void btnHideExtraButtonsClick();
  void btnMakeRemarkClick();
  void Release();

  TActionGuard& FGuard;
  TRemarksContext FRemarks;
  IVirtualKeyboardPtr FKeyboard;
};

class TFrameNumKeyboard : public QFrame {
  Q_OBJECT

 public:
  TFrameNumKeyboard(TActionGuard& AGuard, QWidget* AParent);

  // In the right part of AParent (the page control).
  void ShowNumPad(QWidget* AParent);
  QPushButton* Key(int ATag) const;

  // The pressed digit or back key (its tag: 0 to 9, -1 for back).
  std::function<void(QPushButton*)> OnNumKeyClick;
  std::function<void()> OnEnterClick;
  // Nothing raises it: the back key goes through OnNumKeyClick like the digits.
  std::function<void()> OnBackSpaceClick;

  QWidget* LayoutNumPad;

 private:
  TActionGuard& FGuard;
};

}  // namespace tidora
