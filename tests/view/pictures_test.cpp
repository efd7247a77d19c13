// The pictures are drawn once for each size and shared after: a picture asked for again is the
// same drawing, and no two pictures or sizes share one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "view/ViewBase.h"

namespace tidora {
namespace {

TEST(PictureTest, EachPictureAndSizeIsItsOwnDrawingSharedAfter) {
  const QPixmap worker = Picture(TPicture::WorkerRed, QSize(80, 80));
  ASSERT_FALSE(worker.isNull());
  EXPECT_EQ(worker.size(), QSize(80, 80));
  EXPECT_EQ(Picture(TPicture::WorkerRed, QSize(80, 80)).cacheKey(), worker.cacheKey());

  const QPixmap smaller = Picture(TPicture::WorkerRed, QSize(40, 80));
  EXPECT_EQ(smaller.size(), QSize(40, 80));
  const QPixmap green = Picture(TPicture::WorkerGreen, QSize(80, 80));
  EXPECT_NE(green.toImage(), worker.toImage());
  EXPECT_NE(Picture(TPicture::Back, QSize(64, 64)).toImage(),
            Picture(TPicture::Drawer, QSize(64, 64)).toImage());
}

TEST(PictureTest, ImageListIconHoldsEverySize) {
  const QIcon keyboard = ImageListIcon(3);
  const QList<QSize> sizes = keyboard.availableSizes();
  for (int size : {24, 32, 48, 64}) EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
  EXPECT_EQ(keyboard.pixmap(QSize(48, 48)).toImage(),
            Picture(TPicture::Keyboard, QSize(48, 48)).toImage());
  EXPECT_TRUE(ImageListIcon(4).isNull());
}

}  // namespace
}  // namespace tidora
