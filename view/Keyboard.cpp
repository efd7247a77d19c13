/*
 * Decides by the environment variable QT_IM_MODULE whether the on-screen keyboard exists: the
 * service and the early process exit both apply when it is exactly "qtvirtualkeyboard", and
 * otherwise yield null or return.
 */
#include "view/Keyboard.h"

#include <cstdio>
#include <cstdlib>

#include <QGuiApplication>
#include <QInputMethod>
#include <QWidget>

namespace tidora {

namespace {

class TQtVirtualKeyboard final : public IVirtualKeyboard {
 public:
  void ShowVirtualKeyboard(QWidget* AControl) override {
    // The keyboard types into the focus object, so the control needs the focus first.
    if (AControl) AControl->setFocus(Qt::OtherFocusReason);
    QGuiApplication::inputMethod()->show();
  }
};

}  // namespace

void PrepareVirtualKeyboard() {
  if (qEnvironmentVariableIsEmpty("QT_VIRTUALKEYBOARD_LAYOUT_PATH"))
    qputenv("QT_VIRTUALKEYBOARD_LAYOUT_PATH", kKeyboardLayoutPath);
}

void LeaveBeforeKeyboardTeardown(int ARc) {
  if (qgetenv("QT_IM_MODULE") != "qtvirtualkeyboard") return;
  // _Exit runs no destructors or atexit handlers and need not flush the C streams, so they are
  // flushed here first.
  std::fflush(nullptr);
  std::_Exit(ARc);
}

IVirtualKeyboardPtr FetchVirtualKeyboard() {
  const QByteArray module = qgetenv("QT_IM_MODULE");
  if (module != "qtvirtualkeyboard") return nullptr;
  return std::make_shared<TQtVirtualKeyboard>();
}

}  // namespace tidora
