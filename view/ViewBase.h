#pragma once
// The shared style and pictures: a hidden form that holds the style (palette, style sheet and
// font) and the image list every frame draws from. The pictures are drawn in code, so the
// program needs no image files.

#include <QCheckBox>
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

// An on-off switch: a track with a knob, the whole of it a touch target.
class TSwitch : public QCheckBox {
 public:
  explicit TSwitch(QWidget* AParent = nullptr);
  QSize sizeHint() const override;

 protected:
  bool hitButton(const QPoint& APos) const override;
  void paintEvent(QPaintEvent* AEvent) override;

 private:
  static constexpr QSize kTrack{50, 28};
};

class TViewBase : public QWidget {
 public:
  // Applies the style to the whole application; the form itself is never shown.
  explicit TViewBase(QWidget* AParent = nullptr);

  static void ApplyStyle();
  static QString StyleSheet();
};

}  // namespace tidora
