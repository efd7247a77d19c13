#pragma once
// The shared style and pictures: a hidden form that holds the style (palette, style sheet and
// font) and the image list every frame draws from. The pictures are drawn in code, so the
// program needs no image files.

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QWidget>

namespace tidora {

enum class TPicture {
  Login,
  ArrowUp,
  ArrowUpRound,
  ArrowRoundDown,
  Keyboard,
  WorkerRed,
  WorkerGreen,
  Refresh,
  Back,
  Drawer,
  Info,
  Search,
  Banner,
};

// The colours the window's parts are named by.
inline constexpr const char* kPaleGolden = "#EEE8AA";
inline constexpr const char* kAquamarine = "#7FFFD4";
inline constexpr const char* kOrangeRed = "#B81F07";

// Each picture is drawn once for each size; later calls share that drawing.
QPixmap Picture(TPicture APicture, QSize ASize);
// The image list: 0 "Login", 1 "ArrowRoundDown", 2 "ArrowUpRound", 3 "keyboard".
QIcon ImageListIcon(int AIndex);

class TViewBase : public QWidget {
 public:
  // Applies the style to the whole application; the form itself is never shown.
  explicit TViewBase(QWidget* AParent = nullptr);

  static void ApplyStyle();
  static QString StyleSheet();
};

}  // namespace tidora
