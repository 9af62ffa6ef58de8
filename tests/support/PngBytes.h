// A one-colour picture as the bytes of a PNG file, for files and seeds that
// carry one.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <string>

namespace VstTest {

inline std::string PngBytes(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    image.setDotsPerMeterX(10000);
    image.setDotsPerMeterY(10000);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

} // namespace VstTest
