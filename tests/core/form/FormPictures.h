// The form's pictures as the suites check them: a file of the compiled-in
// resources, how many colours a picture holds (a flat frame or a placeholder
// holds one to three), and how closely a grabbed widget shows a picture.
#pragma once

#include <QColor>
#include <QImage>
#include <QSet>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace VstTest {

inline QImage ResourcePicture(const QString& file)
{
    return QImage(QStringLiteral(":/Vestoria/Resources/") + file)
        .convertToFormat(QImage::Format_ARGB32);
}

inline int DistinctColours(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QSet<QRgb> colours;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) colours.insert(argb.pixel(x, y));
    return colours.size();
}

// The mean difference per channel between the picture's opaque pixels and
// the shot, the picture placed at its best place within `slack` pixels of
// the shot's middle (a style may shift a pressed button's picture).
inline double ShownDifference(const QImage& shot, const QImage& picture, int slack = 2)
{
    const QImage s = shot.convertToFormat(QImage::Format_ARGB32);
    const QImage p = picture.convertToFormat(QImage::Format_ARGB32);
    const int x0 = (s.width() - p.width()) / 2, y0 = (s.height() - p.height()) / 2;
    double best = std::numeric_limits<double>::max();
    for (int dy = -slack; dy <= slack; ++dy)
        for (int dx = -slack; dx <= slack; ++dx) {
            long sum = 0, count = 0;
            for (int y = 0; y < p.height(); ++y)
                for (int x = 0; x < p.width(); ++x) {
                    const QRgb c = p.pixel(x, y);
                    const int sx = x0 + dx + x, sy = y0 + dy + y;
                    if (qAlpha(c) != 255 || sx < 0 || sy < 0 || sx >= s.width() || sy >= s.height())
                        continue;
                    const QRgb o = s.pixel(sx, sy);
                    sum += std::abs(qRed(c) - qRed(o)) + std::abs(qGreen(c) - qGreen(o)) +
                           std::abs(qBlue(c) - qBlue(o));
                    ++count;
                }
            if (count > 0) best = std::min(best, double(sum) / (3.0 * count));
        }
    return best;
}

} // namespace VstTest
