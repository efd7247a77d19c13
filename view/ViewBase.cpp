/*
 * Paints the program's pictures with QPainter, keeps them in Qt's pixmap cache, and gives the
 * whole application its dark look. A request enters at Picture, which looks in the cache and falls
 * back on DrawPicture and its helpers; ImageListIcon builds its icons through the same road, so
 * they share those drawings. ApplyStyle works on the application object, in the order style,
 * palette, font, style sheet, so a QApplication must exist before a TViewBase is made. The proxy
 * style and TSwitch paint their own controls, with colours that must agree with the palette and
 * the sheet.
 */
#include "view/ViewBase.h"

#include <QApplication>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmapCache>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace tidora {

namespace {

const QColor kText(0xEC, 0xEC, 0xEC);
// The style sheet's buttons and the right end of the banner's gradient repeat this colour as their
// own literals, so a change here has to be made there too.
const QColor kBlue(0x2F, 0x6F, 0x9F);

// Strokes with whatever pen the painter holds. The path is open, so the brush must be Qt::NoBrush
// or the corner would be filled in.
void DrawChevron(QPainter& APainter, QRectF ABox, bool AUp) {
  const qreal w = ABox.width();
  const qreal h = ABox.height();
  QPainterPath path;
  // This is the height of the chevron's point, which is the lower of the two when it points down:
  // in a box 100 high the point is at 35 and the ends at 62 for up, at 65 and 38 for down.
  const qreal top = ABox.top() + h * (AUp ? 0.35 : 0.65);
  const qreal bottom = ABox.top() + h * (AUp ? 0.62 : 0.38);
  path.moveTo(ABox.left() + w * 0.28, bottom);
  path.lineTo(ABox.left() + w * 0.5, top);
  path.lineTo(ABox.left() + w * 0.72, bottom);
  APainter.drawPath(path);
}

// Leaves the painter without a pen and with the hat's brush, so anything drawn after it has to set
// both again. The parts are placed as fractions of the box, which lets the figure fill any size.
void DrawWorker(QPainter& APainter, QRectF ABox, const QColor& AColour) {
  const qreal l = ABox.left();
  const qreal t = ABox.top();
  const qreal w = ABox.width();
  const qreal h = ABox.height();
  APainter.setPen(Qt::NoPen);
  APainter.setBrush(AColour);
  QPainterPath body;  // shoulders and chest
  body.moveTo(l + w * 0.16, t + h * 0.94);
  body.lineTo(l + w * 0.16, t + h * 0.74);
  body.quadTo(l + w * 0.16, t + h * 0.54, l + w * 0.38, t + h * 0.54);
  body.lineTo(l + w * 0.62, t + h * 0.54);
  body.quadTo(l + w * 0.84, t + h * 0.54, l + w * 0.84, t + h * 0.74);
  body.lineTo(l + w * 0.84, t + h * 0.94);
  body.closeSubpath();
  APainter.drawPath(body);
  APainter.drawEllipse(QPointF(l + w * 0.5, t + h * 0.37), w * 0.13, h * 0.13);
  // The hard hat marks a worker.
  APainter.setBrush(AColour.lighter(135));
  // Drawn after the head so that it covers its crown. Qt counts these angles in sixteenths of a
  // degree, so 180 * 16 is the upper half of the ellipse; its flat edge falls at 0.26 of the
  // height, inside the brim drawn next (0.245 to 0.295).
  APainter.drawChord(QRectF(l + w * 0.35, t + h * 0.12, w * 0.3, h * 0.28), 0, 180 * 16);
  APainter.drawRoundedRect(QRectF(l + w * 0.28, t + h * 0.245, w * 0.44, h * 0.05), 2, 2);
}

// Sets up one white-grey outline pen and no brush for all pictures; a case that needs filled
// shapes changes them itself. Every case must draw from APicture and ASize alone, because Picture
// caches the result under just these two.
QPixmap DrawPicture(TPicture APicture, QSize ASize) {
  QPixmap pixmap(ASize);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box(0, 0, ASize.width(), ASize.height());
  // The stroke grows with the picture but never gets thinner than 2 pixels: a width of 48 gives 4,
  // and widths of 24 or less give 2.
  const qreal pen = std::max<qreal>(2.0, ASize.width() / 12.0);
  p.setPen(QPen(kText, pen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  // A stroke reaches half its width beyond its path, so insetting by a whole pen width keeps
  // outlines from being cut at the pixmap's edge.
  const QRectF inner = box.adjusted(pen, pen, -pen, -pen);
  switch (APicture) {
    case TPicture::Login: {
      // An arrow into a door.
      const qreal w = inner.width();
      const qreal h = inner.height();
      const qreal y = inner.center().y();
      p.drawRect(QRectF(inner.left() + w * 0.5, inner.top(), w * 0.5, h));
      QPainterPath arrow;
      arrow.moveTo(inner.left(), y);
      // The door takes the right half of the picture, so ending the shaft at 0.72 of the width
      // puts the arrow's tip inside it.
      arrow.lineTo(inner.left() + w * 0.72, y);
      arrow.moveTo(inner.left() + w * 0.52, y - h * 0.2);
      arrow.lineTo(inner.left() + w * 0.72, y);
      arrow.lineTo(inner.left() + w * 0.52, y + h * 0.2);
      p.drawPath(arrow);
      break;
    }
    case TPicture::ArrowUp:
      DrawChevron(p, inner, true);
      break;
    case TPicture::ArrowUpRound:
      p.drawEllipse(inner);
      DrawChevron(p, inner, true);
      break;
    case TPicture::ArrowRoundDown:
      p.drawEllipse(inner);
      DrawChevron(p, inner, false);
      break;
    case TPicture::Keyboard: {
      const QRectF body(inner.left(),
                        inner.top() + inner.height() * 0.2,
                        inner.width(),
                        inner.height() * 0.6);
      p.drawRoundedRect(body, pen, pen);
      p.setPen(Qt::NoPen);
      p.setBrush(kText);
      // Nine units across hold four keys, the three gaps between them and a margin at each side:
      // the keys start at units 1, 3, 5 and 7, and the last ends at 8.
      const qreal key = body.width() / 9;
      for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 4; ++col)
          p.drawRect(QRectF(body.left() + key * (1 + 2 * col),
                            body.top() + key * (1 + 1.6 * row),
                            key,
                            key));
      // The space bar covers units 2 to 7 of the nine, which centres it under the keys.
      p.drawRect(QRectF(body.left() + key * 2, body.bottom() - key * 1.8, key * 5, key * 0.8));
      break;
    }
    case TPicture::WorkerRed:
      DrawWorker(p, box, QColor(0xD9, 0x44, 0x3A));
      break;
    case TPicture::WorkerGreen:
      DrawWorker(p, box, QColor(0x3F, 0xB9, 0x50));
      break;
    case TPicture::Refresh: {
      // Angles run anticlockwise from three o'clock, so the arc goes from 40 to 330 degrees and
      // leaves a gap of 70 degrees on the right, where the arrow head goes.
      p.drawArc(inner, 40 * 16, 290 * 16);
      QPainterPath head;
      const QPointF tip(inner.right(), inner.top() + inner.height() * 0.28);
      head.moveTo(tip + QPointF(-inner.width() * 0.35, 0));
      head.lineTo(tip);
      head.lineTo(tip + QPointF(0, -inner.height() * 0.3));
      p.drawPath(head);
      break;
    }
    case TPicture::Back: {
      QPainterPath path;
      path.moveTo(inner.left() + inner.width() * 0.62, inner.top() + inner.height() * 0.2);
      path.lineTo(inner.left() + inner.width() * 0.32, inner.center().y());
      path.lineTo(inner.left() + inner.width() * 0.62, inner.top() + inner.height() * 0.8);
      p.drawPath(path);
      break;
    }
    case TPicture::Drawer:
      for (int i = 0; i < 3; ++i) {
        const qreal y = inner.top() + inner.height() * (0.25 + 0.25 * i);
        p.drawLine(QPointF(inner.left() + inner.width() * 0.15, y),
                   QPointF(inner.right() - inner.width() * 0.15, y));
      }
      break;
    case TPicture::Info: {
      p.drawEllipse(inner);
      const qreal x = inner.center().x();
      p.drawLine(QPointF(x, inner.top() + inner.height() * 0.45),
                 QPointF(x, inner.top() + inner.height() * 0.75));
      // The pen's round cap makes this single point a dot as wide as the stroke.
      p.drawPoint(QPointF(x, inner.top() + inner.height() * 0.28));
      break;
    }
    case TPicture::Search: {
      const QRectF lens(inner.left(), inner.top(), inner.width() * 0.62, inner.height() * 0.62);
      p.drawEllipse(lens);
      // On the diagonal, 0.36 of the width and of the height is about 0.51 of the diameter from
      // the centre of a round lens, so the handle starts at the rim and not inside the glass.
      p.drawLine(lens.center() + QPointF(lens.width() * 0.36, lens.height() * 0.36),
                 inner.bottomRight());
      break;
    }
    case TPicture::Banner: {
      // The banner fills the whole box, not the inset one, since it has no outline that could be
      // cut off.
      QLinearGradient gradient(box.topLeft(), box.topRight());
      gradient.setColorAt(0, QColor(0x1B, 0x3A, 0x55));
      gradient.setColorAt(1, QColor(0x2F, 0x6F, 0x9F));
      p.setPen(Qt::NoPen);
      p.setBrush(gradient);
      p.drawRoundedRect(box, 8, 8);
      QFont font(QStringLiteral("DejaVu Sans"));
      // A third of the height, but at least 12 pixels: a banner 90 high gets 30, one 30 high gets
      // 12 instead of 10.
      font.setPixelSize(std::max(12, ASize.height() / 3));
      font.setBold(true);
      p.setFont(font);
      // Text is drawn with the pen, which was switched off for the background; without a new one
      // the name would not appear.
      p.setPen(QColor(kPaleGolden));
      p.drawText(box, Qt::AlignCenter, QStringLiteral("Tidora"));
      break;
    }
  }
  return pixmap;
}

}  // namespace

// The key holds everything the drawing depends on, for example "tidora-picture-4-24x24" for the
// keyboard at 24 by 24. A new influence on the drawing, such as a colour parameter, must go into
// the key as well, or callers would get a picture made for other values.
QPixmap Picture(TPicture APicture, QSize ASize) {
  // Every picture is drawn once for each size it is shown at; the edits' buttons and the
  // resizes ask for the same ones again and again.
  const QString key = QStringLiteral("tidora-picture-%1-%2x%3")
                          .arg(static_cast<int>(APicture))
                          .arg(ASize.width())
                          .arg(ASize.height());
  QPixmap pixmap;
  // The cache has a size limit and may drop entries, so a miss can also come for a picture drawn
  // before; it is then simply drawn again with the same result.
  if (!QPixmapCache::find(key, &pixmap)) {
    pixmap = DrawPicture(APicture, ASize);
    QPixmapCache::insert(key, pixmap);
  }
  return pixmap;
}

// AIndex is a place in kList, not a TPicture value: 1 is ArrowRoundDown here but ArrowUp in the
// enum.
QIcon ImageListIcon(int AIndex) {
  static const TPicture kList[] = {TPicture::Login,
                                   TPicture::ArrowRoundDown,
                                   TPicture::ArrowUpRound,
                                   TPicture::Keyboard};
  // The bound repeats the length of kList and has to grow with it. An index outside the list gives
  // an empty icon.
  if (AIndex < 0 || AIndex >= 4) return {};
  QIcon icon;
  // Several sizes let the icon start from a drawing near the size asked for, with strokes made for
  // it, instead of scaling one drawing for all.
  for (int size : {24, 32, 48, 64}) icon.addPixmap(Picture(kList[AIndex], QSize(size, size)));
  return icon;
}

namespace {

// Fusion draws checks and radios in shades of the window colour, which vanish on this dark
// background: here they have a light rim, and touch-sized boxes.
class TTidoraStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  // Layout and painting both take the indicator's size from here, so the larger boxes get their
  // room without any change to the widgets.
  int pixelMetric(PixelMetric AMetric,
                  const QStyleOption* AOption,
                  const QWidget* AWidget) const override {
    switch (AMetric) {
      case PM_IndicatorWidth:
      case PM_IndicatorHeight:
      case PM_ExclusiveIndicatorWidth:
      case PM_ExclusiveIndicatorHeight:
        return kIndicator;
      case PM_CheckBoxLabelSpacing:
      case PM_RadioButtonLabelSpacing:
        return 10;
      default:
        return QProxyStyle::pixelMetric(AMetric, AOption, AWidget);
    }
  }

  // Takes over the two indicators and leaves every other element to the base style.
  void drawPrimitive(PrimitiveElement AElement,
                     const QStyleOption* AOption,
                     QPainter* APainter,
                     const QWidget* AWidget) const override {
    if (AElement != PE_IndicatorCheckBox && AElement != PE_IndicatorRadioButton) {
      QProxyStyle::drawPrimitive(AElement, AOption, APainter, AWidget);
      return;
    }
    const bool enabled = AOption->state & State_Enabled;
    const bool on = AOption->state & State_On;
    const QColor rim = enabled ? kText : QColor(0x80, 0x84, 0x8C);
    // The painter belongs to the caller, so its pen, brush and render hints are put back at the
    // end.
    APainter->save();
    APainter->setRenderHint(QPainter::Antialiasing);
    // Half of the 2 pixel rim lies outside the path; an inset of 1.5 keeps it within the given
    // rectangle, with half a pixel left for smoothing.
    const QRectF box = QRectF(AOption->rect).adjusted(1.5, 1.5, -1.5, -1.5);
    APainter->setPen(QPen(rim, 2));
    // A disabled indicator that is on keeps the dark fill, so its state shows by the dot or the
    // tick alone.
    APainter->setBrush(on && enabled ? kBlue : QColor(0x2B, 0x2F, 0x38));
    if (AElement == PE_IndicatorRadioButton) {
      APainter->drawEllipse(box);
      if (on) {
        APainter->setPen(Qt::NoPen);
        APainter->setBrush(rim);
        // Insetting by 0.28 on each side leaves a dot of 0.44 of the circle: for a 26 pixel
        // indicator the circle is 23 wide and the dot about 10.
        const qreal inset = box.width() * 0.28;
        APainter->drawEllipse(box.adjusted(inset, inset, -inset, -inset));
      }
    } else {
      APainter->drawRoundedRect(box, 3, 3);
      if (on) {
        QPainterPath tick;
        tick.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
        tick.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.72);
        tick.lineTo(box.left() + box.width() * 0.78, box.top() + box.height() * 0.3);
        APainter->setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        APainter->setBrush(Qt::NoBrush);
        APainter->drawPath(tick);
      }
    }
    APainter->restore();
  }

 private:
  static constexpr int kIndicator = 26;
};

}  // namespace

// The fixed policy stops a layout from stretching the switch, and the minimum keeps the track from
// being squeezed below its drawn size.
TSwitch::TSwitch(QWidget* AParent) : QCheckBox(AParent) {
  setMinimumSize(kTrack);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize TSwitch::sizeHint() const {
  return kTrack;
}

// A plain check box takes clicks on its indicator and label only. This one paints itself, so that
// geometry does not match what is seen, and the whole widget counts instead.
bool TSwitch::hitButton(const QPoint& APos) const {
  return rect().contains(APos);
}

void TSwitch::paintEvent(QPaintEvent* /*AEvent*/) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool on = isChecked();
  // The track keeps its own size, at the left and centred in height, even if the widget is larger.
  // The inset of 1 makes room for the outer half of the rim.
  const QRectF track =
      QRectF(0, (height() - kTrack.height()) / 2.0, kTrack.width(), kTrack.height())
          .adjusted(1, 1, -1, -1);
  const qreal radius = track.height() / 2;
  const QColor rim = isEnabled() ? kText : QColor(0x80, 0x84, 0x8C);
  // Focus changes the rim and nothing else; the knob keeps the enabled or disabled colour.
  p.setPen(QPen(hasFocus() ? QColor(kPaleGolden) : rim, 2));
  p.setBrush(on ? kBlue : QColor(0x2B, 0x2F, 0x38));
  p.drawRoundedRect(track, radius, radius);
  const qreal knob = track.height() - 8;
  // The knob stays 4 pixels from the track's edges. The inset track is 48 by 26 from x = 1, so the
  // knob is 18 wide and starts at 5 when off and at 49 - 4 - 18 = 27 when on.
  const qreal x = on ? track.right() - 4 - knob : track.left() + 4;
  p.setPen(Qt::NoPen);
  p.setBrush(rim);
  p.drawEllipse(QRectF(x, track.top() + 4, knob, knob));
}

TViewBase::TViewBase(QWidget* AParent) : QWidget(AParent) {
  setObjectName("ViewBase");
  // Even if something calls show() on this widget, no window appears.
  setAttribute(Qt::WA_DontShowOnScreen);
  ApplyStyle();
}

void TViewBase::ApplyStyle() {
  // The proxy takes ownership of the Fusion style and the application takes ownership of the
  // proxy, so neither is deleted here. If Fusion can't be created the present style stays, and the
  // palette, font and sheet are still applied.
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
    QApplication::setStyle(new TTidoraStyle(fusion));
  // Set after the style, because changing the application's style can bring back default colours.
  QPalette palette;
  palette.setColor(QPalette::Window, QColor(0x20, 0x23, 0x2A));
  palette.setColor(QPalette::WindowText, kText);
  palette.setColor(QPalette::Base, QColor(0x2B, 0x2F, 0x38));
  palette.setColor(QPalette::AlternateBase, QColor(0x27, 0x2B, 0x33));
  palette.setColor(QPalette::Text, Qt::white);
  palette.setColor(QPalette::PlaceholderText, QColor(0x9A, 0x9E, 0xA6));
  palette.setColor(QPalette::Button, QColor(0x3A, 0x3F, 0x4B));
  palette.setColor(QPalette::ButtonText, kText);
  palette.setColor(QPalette::Highlight, kBlue);
  palette.setColor(QPalette::HighlightedText, Qt::white);
  palette.setColor(QPalette::ToolTipBase, QColor(0x2B, 0x2F, 0x38));
  palette.setColor(QPalette::ToolTipText, kText);
  // The calls above name no colour group and so set the disabled colours too; these two must come
  // after them or they would be overwritten.
  palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x84, 0x8C));
  palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x84, 0x8C));
  QApplication::setPalette(palette);
  // Every letter the texts use (á í ó ú ý ð ø æ and their capitals) is in DejaVu Sans.
  QFont font(QStringLiteral("DejaVu Sans"));
  // A size in pixels does not vary with the screen's reported resolution, as one in points would.
  font.setPixelSize(14);
  QApplication::setFont(font);
  qApp->setStyleSheet(StyleSheet());
}

// Rules starting with # match a widget's object name, so renaming a widget drops its look without
// any error. The caption rule matches a property of that name, which has to be set before the
// label is polished, or the label polished again. A percent sign followed by a digit is a colour
// placeholder: %1 aquamarine, %2 pale golden, %3 the red.
QString TViewBase::StyleSheet() {
  return QStringLiteral(
             "QPushButton { background-color: #2F6F9F; color: white; border: none;"
             " border-radius: 6px; }"
             "QPushButton:pressed { background-color: #24587F; }"
             "QPushButton:disabled { background-color: #3A3D44; color: #80848C; }"
             "QToolButton { background: transparent; border: none; }"
             "QToolButton:pressed { background-color: #3A3F4B; border-radius: 6px; }"
             "QLabel[caption=\"true\"] { color: %1; }"
             "#LabelHomeWorkType, #HomeClockStartCaption, #HomeClockEndCaption { color: %2; }"
             "#MultiViewMenu { background-color: #2B2E36; border-left: 1px solid #44474F; }"
             "#MultiViewMenu QPushButton { border-radius: 0px; text-align: left;"
             " padding-left: 12px; }"
             "#Panel1 { background-color: #2B2E36; }"
             // A tab of the menu's panel: the page below (the green worker) stays behind it.
             "#btnHideExtraButtons { background-color: #2B2E36; border: none;"
             " border-top-left-radius: 14px; border-top-right-radius: 14px; }"
             "#btnHideExtraButtons:pressed { background-color: #3A3F4B; }"
             "#BusyLabel { background-color: #2B2E36; color: white; border: 2px solid %2;"
             " border-radius: 8px; }"
             "#PanelLoginListDateSelector { background-color: #2B2E36; }"
             "#PanelLoginListDateSelector QDateEdit { color: white; }"
             "#Line4, #HomeClockStartLine, #HomeClockEndLine { border: none;"
             " border-top: 2px dotted %2; background: transparent; }"
             "#LineTop { background-color: %3; border: none; }"
             // The keypad road shows where Enter goes.
             "QPushButton:focus { border: 3px solid %2; }"
             "QToolButton:focus { border: 2px solid %2; border-radius: 6px; }"
             // Without a window manager a message has no frame of its own (TMessageBox adds
             // one): a lighter background sets it off from the window.
             "QMessageBox { background-color: #3A3F4B; }"
             "QMessageBox QLabel { color: white; font-size: 18px; }"
             "QMessageBox QPushButton { font-size: 20px; }"
             "#MenuScrim { background-color: rgba(0, 0, 0, 70); }")
      .arg(kAquamarine, kPaleGolden, kOrangeRed);
}

}  // namespace tidora
