// The start-up benchmark's baseline: one empty window of the terminal's portrait size, after
// the same global set-up, linked with the same libraries and the same first-paint hook.
#include <curl/curl.h>
#include <sodium.h>
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  if (sodium_init() < 0) return 1;
  QApplication application(argc, argv);
  QWidget window;
  window.resize(448, 725);
  window.show();
  return QApplication::exec();
}
