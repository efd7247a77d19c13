// The first-paint exit hook, linked into both programs of the start-up benchmark (the terminal
// and the empty window), so both end the same way. It does nothing unless TIDORA_BENCH_HOOK
// names what to do:
//   first-paint  after the first paint of a window: print "first-paint PAGE WIDTHxHEIGHT" (PAGE
//                the terminal's page shown, "window" for a window that is not the terminal)
//                and end the process at once
//   clock-in     after that first paint, which must show the home page (a saved user): walk the
//                clock-in road through the window (start, work type "Verkætlan", work 1001,
//                main group 100, sub group 1000, commit), print "clock-in PAGE" and end
// The process ends with _Exit: what the programs would do after their first paint (their
// destructors) is not part of what is measured, and neither program pays for it.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QWidget>

#include "bench/ViewDriver.h"

namespace tidora::bench {
namespace {

[[noreturn]] void Finish(const std::string& ALine, int ACode) {
  std::fputs((ALine + "\n").c_str(), stdout);
  std::fflush(stdout);
  std::_Exit(ACode);
}

bool WalkClockInRoad(TFormTidora& AForm) {
  if (PageOf(AForm) != "TabHome") return false;
  if (!ToWorkList(AForm, "Verkætlan")) return false;
  if (!TapItem(AForm, *AForm.lvWorkNo, FindItem(*AForm.lvWorkNo, "WorkNo", "1001"))) return false;
  if (PageOf(AForm) != "TabWorkGroup") return false;
  TListView& groups = *AForm.lvWorkGroup;
  if (!TapItem(AForm, groups, FindItem(groups, "WorkGroup", "100"))) return false;
  if (!TapItem(AForm, groups, FindItem(groups, "WorkGroup", "1000"))) return false;
  if (PageOf(AForm) != "TabCommitSelection") return false;
  if (!Click(AForm, AForm.btnCommitSelection)) return false;
  return PageOf(AForm) == "TabHome";
}

class TFirstPaintHook final : public QObject {
 public:
  explicit TFirstPaintHook(bool AClockIn) : FClockIn(AClockIn) {}

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
    if (!FFired && AEvent->type() == QEvent::Paint && AWatched->isWidgetType()) {
      QWidget* window = static_cast<QWidget*>(AWatched)->window();
      if (window != nullptr && window->isVisible()) {
        FFired = true;
        // Queued: it runs once the paint that is under way has been drawn and flushed.
        QMetaObject::invokeMethod(
            this,
            [this, window] { AfterFirstPaint(window); },
            Qt::QueuedConnection);
      }
    }
    return QObject::eventFilter(AWatched, AEvent);
  }

 private:
  void AfterFirstPaint(QWidget* AWindow) {
    TFormTidora* form = FindTerminal();
    const std::string page = form ? PageOf(*form) : std::string("window");
    if (!FClockIn) {
      Finish("first-paint " + page + " " + std::to_string(AWindow->width()) + "x" +
                 std::to_string(AWindow->height()),
             0);
    }
    if (form == nullptr || !WalkClockInRoad(*form)) {
      Finish("clock-in failed on " + (form ? PageOf(*form) : page), 3);
    }
    Finish("clock-in " + PageOf(*form), 0);
  }

  bool FClockIn;
  bool FFired = false;
};

// Runs inside the QApplication constructor, before main goes on.
void InstallHook() {
  const char* mode = std::getenv("TIDORA_BENCH_HOOK");
  if (mode == nullptr) return;
  const bool clockIn = std::strcmp(mode, "clock-in") == 0;
  if (!clockIn && std::strcmp(mode, "first-paint") != 0) return;
  auto* hook = new TFirstPaintHook(clockIn);  // lives as long as the application
  QCoreApplication::instance()->installEventFilter(hook);
}

Q_COREAPP_STARTUP_FUNCTION(InstallHook)

}  // namespace
}  // namespace tidora::bench
