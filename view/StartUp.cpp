#include "view/StartUp.h"

#include <cstdio>

#include <QApplication>

namespace tidora {

int RunTidora(int& argc, char** argv) {
  QApplication application(argc, argv);
  // The terminal shows the on-screen keyboard itself, from the edits' keyboard buttons.
  application.setAutoSipEnabled(false);
  std::fputs("tidora: the terminal window is not part of this build yet\n", stderr);
  return 1;
}

}  // namespace tidora
