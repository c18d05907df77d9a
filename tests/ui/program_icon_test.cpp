// The window icon is the picture installed into the icon theme: the windows
// draw it with Qt from the SVG file the build renders the theme's sizes from.

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <algorithm>
#include <cstdlib>

#include "ui/pictures.h"

namespace vorix::testing {
namespace {

QImage InstalledIcon(int side) {
  const QString size = QString::number(side);
  return QImage(QStringLiteral(VORIX_ICON_DIR "/%1x%1/" VORIX_APP_ID ".png").arg(size));
}

TEST(ProgramIconTest, EverySizeIsThePictureOfTheInstalledIcon) {
  const QIcon icon = ProgramIcon();
  for (const int side : kProgramIconSides) {
    SCOPED_TRACE(side);
    const QImage installed = InstalledIcon(side).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(installed.size(), QSize(side, side)) << "no installed icon of this size";
    const QImage drawn = icon.pixmap(side).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(drawn.size(), installed.size());

    // Two renderers antialias the edges a little differently, a few pixels
    // at most; a missing or different shape or colour is far beyond that.
    long long total = 0;
    int far = 0;
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        const QRgb a = drawn.pixel(x, y);
        const QRgb b = installed.pixel(x, y);
        int pixelLargest = 0;
        for (const int difference :
             {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
              std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))}) {
          total += difference;
          pixelLargest = std::max(pixelLargest, difference);
        }
        if (pixelLargest > 32) ++far;
      }
    }
    const double mean = static_cast<double>(total) / (4.0 * side * side);
    EXPECT_LT(mean, 3.0);
    EXPECT_LT(far, side * side / 20) << "pixels that differ by more than an edge does";
  }
}

}  // namespace
}  // namespace vorix::testing
