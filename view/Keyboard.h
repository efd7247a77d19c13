#pragma once
// The platform's on-screen keyboard service. It is there when an on-screen keyboard input
// context is loaded (Qt Virtual Keyboard: QT_IM_MODULE=qtvirtualkeyboard) and absent otherwise;
// the window then only moves the focus. Qt never shows it on its own here
// (QApplication::setAutoSipEnabled(false)); the edits' keyboard buttons ask for it.

#include <memory>

class QWidget;

namespace tidora {

class IVirtualKeyboard {
 public:
  virtual ~IVirtualKeyboard() = default;
  // Shows the keyboard for AControl, which takes the focus so the keys reach it.
  virtual void ShowVirtualKeyboard(QWidget* AControl) = 0;
};

using IVirtualKeyboardPtr = std::shared_ptr<IVirtualKeyboard>;

// The service, or null when the platform has none.
IVirtualKeyboardPtr FetchVirtualKeyboard();

// Before the application starts: Qt Virtual Keyboard takes the terminal's own layout
// (view/keyboard) unless QT_VIRTUALKEYBOARD_LAYOUT_PATH names another.
void PrepareVirtualKeyboard();
inline constexpr const char* kKeyboardLayoutPath = "qrc:/tidora/keyboard";

// Qt Virtual Keyboard 6.4 aborts while its window is destroyed with the application (it sets a
// cursor on a window whose platform is gone). With its input context loaded this ends the
// process with ARc, output flushed, before the application is destroyed; otherwise it returns.
void LeaveBeforeKeyboardTeardown(int ARc);

}  // namespace tidora
