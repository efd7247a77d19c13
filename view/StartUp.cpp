#include "view/StartUp.h"

#include <cstdio>
#include <exception>
#include <memory>

#include <QApplication>
#include <QGuiApplication>

#include "app/ProcessMain.h"
#include "view/Controls.h"
#include "view/FormTidora.h"
#include "view/Guard.h"
#include "view/Keyboard.h"
#include "view/ViewBase.h"

namespace tidora {

void ShowTerminal(TFormTidora& AForm) {
  AForm.show();
  // Without a window manager (a bare X kiosk) the window stays inactive, and no edit gets the
  // focus, until it asks.
  AForm.activateWindow();
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) AForm.raise();
}

int RunTidora(int& argc, char** argv) {
  PrepareVirtualKeyboard();
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tidora"));
  // The terminal shows the on-screen keyboard itself, from the edits' keyboard buttons.
  application.setAutoSipEnabled(false);
  int rc = 0;
  try {
    // The data module's own timer ticks outside the window, so it has a guard of its own.
    TActionGuard moduleGuard(nullptr, nullptr);
    TProcessMain processMain([&moduleGuard]() -> ITimerPtr {
      return std::make_unique<TQtTimer>(moduleGuard, "FTimer");
    });
    // The style first: the window's controls are then polished once, as they are made, rather
    // than all over again when the style changes under them.
    TViewBase viewBase;
    TFormTidora form(processMain, FetchVirtualKeyboard());
    ShowTerminal(form);
    rc = QApplication::exec();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tidora: %s\n", e.what());
    rc = 1;
  }
  // Everything of the terminal's own is gone by now; only the application is left.
  LeaveBeforeKeyboardTeardown(rc);
  return rc;
}

}  // namespace tidora
