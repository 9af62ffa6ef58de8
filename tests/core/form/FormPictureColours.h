// The frame colours of the form's placeholder pictures, one per state suffix
// (kept in step with scripts/form_pictures.py), and a count of the pixels of
// one colour in an image, for the icon checks of the form's suites.
#pragma once

#include <QColor>
#include <QImage>

#include <cstdlib>

namespace VstTest {

enum class PictureSuffix {
    None,         // "_none"
    On,           // "_on"
    Over,         // "_over"
    OnOver,       // "_onover"
    OnUnderOver,  // "_on_over"
    Off,          // "_Off"
    OnCap,        // "_On"
    OffOver,      // "_Off_Over"
    OnOverCap,    // "_On_Over"
    OffPress,     // "_Off_Press"
    OnPress,      // "_On_Press"
    Normal,       // "_Normal"
    Selected,     // "_Selected"
    NormalOver,   // "_Normal_Over"
    SelectedOver, // "_Selected_Over"
    Plain         // no state suffix
};

inline QColor PictureColour(PictureSuffix suffix)
{
    switch (suffix) {
    case PictureSuffix::None: return QColor(210, 30, 30);
    case PictureSuffix::On: return QColor(30, 170, 30);
    case PictureSuffix::Over: return QColor(30, 60, 230);
    case PictureSuffix::OnOver: return QColor(230, 210, 0);
    case PictureSuffix::OnUnderOver: return QColor(230, 120, 0);
    case PictureSuffix::Off: return QColor(210, 0, 210);
    case PictureSuffix::OnCap: return QColor(0, 200, 200);
    case PictureSuffix::OffOver: return QColor(130, 70, 0);
    case PictureSuffix::OnOverCap: return QColor(120, 0, 170);
    case PictureSuffix::OffPress: return QColor(255, 130, 170);
    case PictureSuffix::OnPress: return QColor(0, 100, 60);
    case PictureSuffix::Normal: return QColor(150, 150, 0);
    case PictureSuffix::Selected: return QColor(0, 70, 150);
    case PictureSuffix::NormalOver: return QColor(255, 90, 40);
    case PictureSuffix::SelectedOver: return QColor(40, 200, 120);
    case PictureSuffix::Plain: return QColor(170, 120, 210);
    }
    return QColor();
}

// Pixels within a small tolerance of the colour (scaling blends the edges).
inline int CountColour(const QImage& image, const QColor& colour, int tolerance = 12)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if (std::abs(qRed(line[x]) - colour.red()) <= tolerance &&
                std::abs(qGreen(line[x]) - colour.green()) <= tolerance &&
                std::abs(qBlue(line[x]) - colour.blue()) <= tolerance)
                ++count;
    }
    return count;
}

} // namespace VstTest
