// Picture files of one colour that the material suites load as textures.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

namespace GraphicsTest {

// A w x h PNG of the colour written as folder/name; its path.
inline QString WriteImage(const QString& folder, const QString& name, QColor colour, int w = 8,
                          int h = 4)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = folder + "/" + name;
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

} // namespace GraphicsTest
