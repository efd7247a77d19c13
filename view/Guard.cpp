#include "view/Guard.h"

#include <cmath>
#include <exception>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include "app/Layout.h"
#include "common/Logger.h"
#include "server/RestConnector.h"
#include "view/ViewBase.h"

namespace tidora {

namespace {

const QEvent::Type kRoundEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// A kiosk without a window manager gives a message no frame and no title bar: it draws its own
// frame, so it does not melt into the dark window behind it.
class TMessageBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void paintEvent(QPaintEvent* AEvent) override {
    QMessageBox::paintEvent(AEvent);
    QPainter painter(this);
    painter.setPen(QPen(QColor(kPaleGolden), kMessageFrame));
    painter.drawRect(QRectF(rect()).adjusted(kMessageFrame / 2.0,
                                             kMessageFrame / 2.0,
                                             -kMessageFrame / 2.0,
                                             -kMessageFrame / 2.0));
  }

 private:
  static constexpr int kMessageFrame = 3;
};

// Shown, raised over everything and given the keys. Without a window manager a window shown
// later stands over those shown before, and nothing moves the keyboard focus on its own.
void OpenOnTop(QMessageBox* ABox) {
  ABox->setProperty(kPendingProperty, false);
  ABox->open();
  ABox->raise();
  ABox->activateWindow();
}

// Opens a message asked for while its window was still hidden (an error during the saved login
// at start) only once that window has been shown and raised, so the message stands above it.
class TOpenWhenShown : public QObject {
 public:
  TOpenWhenShown(QWidget* AWindow, QMessageBox* ABox) : QObject(ABox), FBox(ABox) {
    ABox->setProperty(kPendingProperty, true);
    AWindow->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
    if (AEvent->type() == QEvent::Show) {
      AWatched->removeEventFilter(this);
      // After the code that showed the window has raised it.
      QTimer::singleShot(0, FBox, [box = FBox] { OpenOnTop(box); });
      deleteLater();
    }
    return false;
  }

 private:
  QMessageBox* FBox;
};

}  // namespace

TTapGuard::TTapGuard(QObject* AParent) : QObject(AParent) {
  setObjectName("TapGuard");
  qApp->installEventFilter(this);
}

TTapGuard::~TTapGuard() {
  if (qApp) qApp->removeEventFilter(this);
}

void TTapGuard::Arm() {
  FUntil = std::chrono::steady_clock::now() + kDropWindow;
  FRoundsLeft = kDropRounds;
  PostRound();
}

void TTapGuard::PostRound() {
  if (FRoundPosted) return;
  FRoundPosted = true;
  // Low priority: it comes after everything that is already waiting.
  QCoreApplication::postEvent(this, new QEvent(kRoundEvent), Qt::LowEventPriority);
}

void TTapGuard::customEvent(QEvent* AEvent) {
  if (AEvent->type() != kRoundEvent) return;
  FRoundPosted = false;
  if (FRoundsLeft > 0) --FRoundsLeft;
  if (FRoundsLeft > 0) PostRound();
}

bool TTapGuard::Dropping() const {
  return FRoundsLeft > 0 || std::chrono::steady_clock::now() < FUntil;
}

bool TTapGuard::eventFilter(QObject* AWatched, QEvent* AEvent) {
  const bool dropped = Drop(AEvent);
  if (!dropped && FOnInput) {
    const QEvent::Type type = AEvent->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::TouchBegin || type == QEvent::KeyPress)
      FOnInput();
  }
  return dropped || QObject::eventFilter(AWatched, AEvent);
}

namespace {

// A press is dropped while input is dropped, and its release goes with it, also after that.
bool DropPress(std::set<int>& AReleasesToDrop, int AKey, bool ADropping) {
  if (ADropping) AReleasesToDrop.insert(AKey);
  return ADropping;
}

bool DropRelease(std::set<int>& AReleasesToDrop, int AKey, bool ADropping) {
  return AReleasesToDrop.erase(AKey) > 0 || ADropping;
}

}  // namespace

bool TTapGuard::Drop(QEvent* AEvent) {
  bool drop = false;
  switch (AEvent->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      drop = DropPress(FSwallowButtons, static_cast<QMouseEvent*>(AEvent)->button(), Dropping());
      break;
    case QEvent::MouseButtonRelease:
      drop = DropRelease(FSwallowButtons, static_cast<QMouseEvent*>(AEvent)->button(), Dropping());
      break;
    case QEvent::KeyPress:
      drop = DropPress(FSwallowKeys, static_cast<QKeyEvent*>(AEvent)->key(), Dropping());
      break;
    case QEvent::KeyRelease:
      drop = DropRelease(FSwallowKeys, static_cast<QKeyEvent*>(AEvent)->key(), Dropping());
      break;
    // A touch is one sequence: all of it goes with a dropped begin.
    case QEvent::TouchBegin:
      drop = Dropping();
      if (drop) FSwallowTouch = true;
      break;
    case QEvent::TouchUpdate:
      drop = FSwallowTouch || Dropping();
      break;
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
      drop = std::exchange(FSwallowTouch, false) || Dropping();
      break;
    default:
      break;
  }
  if (!drop) return false;
  // An event that was let through at the window passes again at the widget; count it once.
  if (AEvent != FLastDropped) ++FDropped;
  FLastDropped = AEvent;
  return true;
}

// ---- TActionGuard -------------------------------------------------------------------------------

TActionGuard::TActionGuard(QWidget* ADialogParent, TTapGuard* ATapGuard)
    : FDialogParent(ADialogParent), FTapGuard(ATapGuard) {}

void TActionGuard::Run(std::string_view AWhat, const std::function<void()>& AAction, TKind AKind) {
  const bool callsServer = AKind != TKind::Quiet;
  // The busy state is painted before the first request; the requests after one that found
  // no server are not sent.
  std::optional<TTransportAction> transport;
  if (callsServer)
    transport.emplace([this] {
      if (!FBusy && FOnBusy) FOnBusy();
      FBusy = true;
    });
  const int messages = FMessages;
  try {
    AAction();
  } catch (const std::exception& e) {
    Failed(AWhat, QString::fromUtf8(e.what()));
  } catch (...) {
    Failed(AWhat, QStringLiteral("unknown exception"));
  }
  if (!callsServer) return;
  const bool unreachable = transport->Unreachable();
  transport.reset();
  // An action inside another (a handler run from one) leaves the busy state to the outer one.
  if (FBusy && !TTransportAction::Current()) {
    FBusy = false;
    if (FOnIdle) FOnIdle();
  }
  if (unreachable && AKind == TKind::Action && FMessages == messages && FOnUnreachable) {
    try {
      FOnUnreachable();
    } catch (...) {  // as little may leave here as from the action
    }
  }
  if (FTapGuard) FTapGuard->Arm();
}

void TActionGuard::Failed(std::string_view AWhat, const QString& AReason) {
  ++FErrors;
  const std::string line = std::string(AWhat) + ": " + AReason.toStdString();
  try {
    TLoggerFactory().GetLogger()->LogError(kSender, line);
  } catch (...) {
    // Neither a missing log folder nor a broken settings file may take the window down.
  }
  // A message that has closed may wait for its deletion: it no longer counts.
  if (ErrorDialog()) return;
  FErrorDialog = ShowMessage(QMessageBox::Critical, QStringLiteral("Villa: %1").arg(AReason));
}

QMessageBox* TActionGuard::ShowMessage(QMessageBox::Icon AIcon,
                                       const QString& AText,
                                       std::function<void()> AOnClose) {
  ++FMessages;
  auto* box = new TMessageBox(AIcon,
                              QStringLiteral("Tidora"),
                              AText,
                              QMessageBox::Ok,
                              FDialogParent.data());
  box->setObjectName(AIcon == QMessageBox::Critical ? "ErrorDialog" : "MessageDialog");
  box->setDefaultButton(QMessageBox::Ok);
  // A finger's target: at least as large as the window's main buttons.
  const TButtonSize& main = ButtonLayout().MainButton;
  QAbstractButton* ok = box->button(QMessageBox::Ok);
  ok->setIcon(QIcon());  // a desktop theme would put its own tick beside the text
  ok->setMinimumSize(static_cast<int>(std::ceil(main.Width)),
                     static_cast<int>(std::ceil(main.Height)));
  box->setAttribute(Qt::WA_DeleteOnClose);
  // The close callback runs as an event of its own, after the message's button handler.
  QObject::connect(box, &QMessageBox::finished, box, [this, onClose = std::move(AOnClose)](int) {
    // Without a window manager nothing would be active once the message is gone, and no key
    // would reach the window.
    if (FDialogParent) FDialogParent->window()->activateWindow();
    if (!onClose) return;
    QObject* context = FDialogParent ? static_cast<QObject*>(FDialogParent.data()) : qApp;
    QTimer::singleShot(0, context, [this, onClose] {
      Run("MessageClosed", onClose, TKind::Quiet);
    });
  });
  // open(), never exec(): a nested event loop would run the timers and the queued taps inside
  // the handler that asked for the message.
  QWidget* window = FDialogParent ? FDialogParent->window() : nullptr;
  if (window && !window->isVisible())
    new TOpenWhenShown(window, box);
  else
    OpenOnTop(box);
  return box;
}

}  // namespace tidora
