#pragma once
// The two guards every handler of the window runs in.
//
// TActionGuard: an exception that leaves a Qt handler would end the program. Every user
// action, timer tick and dialog callback runs inside Run, which catches, logs an error and
// shows one non-blocking message; the window goes on. While that message is open, further
// errors are only logged.
//
// TTapGuard: a server call blocks the one thread. Input that arrives meanwhile is queued and
// Qt delivers it after the handler returns, to whatever is under the finger by then (the next
// page's button); disabling the widgets during the call does not stop that. So after a handler
// that may have called the server, the input already queued is dropped: a press together with
// its release, a touch with its end, a key with its release. Nothing here spins the event loop.
// The input it lets through it reports, so that idle time can be measured from the last touch.

#include <chrono>
#include <functional>
#include <set>
#include <string_view>

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>

namespace tidora {

// Set on a message asked for while its window was hidden, until the window shows and opens it.
inline constexpr const char* kPendingProperty = "tidoraPending";

class TTapGuard : public QObject {
  Q_OBJECT
 public:
  // How long after a blocking handler input still counts as queued during it, beside the event
  // loop rounds: some platforms read their input devices on this thread and deliver it a round
  // later.
  static constexpr std::chrono::milliseconds kDropWindow{50};
  static constexpr int kDropRounds = 3;

  // Installs itself as an event filter of the application.
  explicit TTapGuard(QObject* AParent = nullptr);
  ~TTapGuard() override;

  // A handler that may have blocked the event loop has just returned.
  void Arm();
  // Runs for every touch, press and key the guard lets through.
  void SetOnInput(std::function<void()> AOnInput) { FOnInput = std::move(AOnInput); }
  // Input delivered now would be dropped.
  bool Dropping() const;
  int DroppedCount() const { return FDropped; }

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
  void customEvent(QEvent* AEvent) override;

 private:
  // Whether AEvent is input to drop now.
  bool Drop(QEvent* AEvent);
  void PostRound();

  int FRoundsLeft = 0;
  bool FRoundPosted = false;
  std::chrono::steady_clock::time_point FUntil;
  std::set<int> FSwallowButtons;  // releases of dropped presses
  std::set<int> FSwallowKeys;     // releases of dropped key presses
  bool FSwallowTouch = false;     // the rest of a dropped touch
  int FDropped = 0;
  const QEvent* FLastDropped = nullptr;
  std::function<void()> FOnInput;
};

class TActionGuard {
 public:
  enum class TKind {
    Action,      // a person's tap or key that may call the server: the tap guard drops what was
                 // queued meanwhile, and a server that cannot be reached is reported
    Background,  // a timer or the start that may call the server: the same, reported by the
                 // page it fills, not by a message
    Quiet,       // typing, focus, a clock tick: cannot block
  };
  static constexpr const char* kSender = "TFormTidora";

  // ADialogParent: the window the messages stand over. ATapGuard may be null.
  TActionGuard(QWidget* ADialogParent, TTapGuard* ATapGuard);

  void Run(std::string_view AWhat,
           const std::function<void()>& AAction,
           TKind AKind = TKind::Action);

  // A non-blocking message over the window with one OK button (also the default), raised over
  // it and given the keys; asked for before the window shows, it opens once the window has.
  // AOnClose runs inside the guard once the message has closed.
  QMessageBox* ShowMessage(QMessageBox::Icon AIcon,
                           const QString& AText,
                           std::function<void()> AOnClose = {});

  // The window's part in an action that calls the server (each may be unset). ABusy runs
  // before the first request and must show the busy state at once; AIdle once the action is
  // over, when ABusy ran.
  void SetBusyHooks(std::function<void()> ABusy, std::function<void()> AIdle) {
    FOnBusy = std::move(ABusy);
    FOnIdle = std::move(AIdle);
  }
  // Runs after an Action in which a request found no server and that showed no message itself.
  void SetOnUnreachable(std::function<void()> AOnUnreachable) {
    FOnUnreachable = std::move(AOnUnreachable);
  }

  // The error message shown now, or waiting for its window to show, if any.
  QMessageBox* ErrorDialog() const {
    return FErrorDialog &&
                   (FErrorDialog->isVisible() || FErrorDialog->property(kPendingProperty).toBool())
               ? FErrorDialog.data()
               : nullptr;
  }
  int ErrorCount() const { return FErrors; }

 private:
  void Failed(std::string_view AWhat, const QString& AReason);

  QPointer<QWidget> FDialogParent;
  TTapGuard* FTapGuard;
  QPointer<QMessageBox> FErrorDialog;
  int FErrors = 0;
  int FMessages = 0;  // messages shown so far
  bool FBusy = false;
  std::function<void()> FOnBusy;
  std::function<void()> FOnIdle;
  std::function<void()> FOnUnreachable;
};

}  // namespace tidora
