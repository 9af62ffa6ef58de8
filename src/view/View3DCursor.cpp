// The 3D view's cursor of each cursor code: the tools' pictures with their
// hot spots, a few Qt shapes, and the point picture for every other code.
#include "view/QtView3D.h"

#include "view/View3DWidget.h"

#include <QCursor>
#include <QPixmap>

#include <tuple>

namespace Sartorine {

namespace {

// Codes run from 0 to 93; the cache holds one slot more, at index 94, for everything outside that
// range.
constexpr int kCodes = 94;

struct CursorPicture {
    const char* file;
    int hotX, hotY;
};

// The box, lasso and point pictures come in four variants each.
const char* const kVariants[] = {"", "_Plus", "_Minus", "_PlusMinus"};
// The order is tied to the codes: each stem takes four consecutive codes from 39 on, one per entry
// of kVariants, so 6 stems fill 39 to 62.
const char* const kVariantStems[] = {"3d_Selection_Box", "3d_Selection_Lasso",
                                     "3d_Selection_Point", "3d_Pinning_Box",
                                     "3d_Pinning_Lasso", "3d_Pinning_Point"};

QCursor Picture(const QString& file, int hotX, int hotY)
{
    // Qt centres a negative hot spot, so the 0, 0 passed for most pictures really means their top
    // left pixel.
    return QCursor(QPixmap(QStringLiteral(":/Vestoria/Resources/Cursors/") + file), hotX, hotY);
}

QCursor Build(int code)
{
    switch (code) {
    case 1: return Picture(QStringLiteral("3D_Pan.png"), 0, 0);
    case 2: return Picture(QStringLiteral("3D_Zoom.png"), 0, 0);
    case 3: return Picture(QStringLiteral("3D_Rotate.png"), 10, 14);
    case 4: return Picture(QStringLiteral("3D_Obj_Transform.png"), 0, 0);
    case 5: return QCursor(Qt::SizeBDiagCursor);
    case 6: return QCursor(Qt::SizeVerCursor);
    case 7: return QCursor(Qt::SizeFDiagCursor);
    case 8: return QCursor(Qt::SizeHorCursor);
    case 9: return QCursor(Qt::SizeAllCursor);
    case 23: return Picture(QStringLiteral("Common_Texture_Sel.png"), 0, 0);
    case 36: return Picture(QStringLiteral("3d_Selection_Measure.png"), 0, 0);
    case 37: return Picture(QStringLiteral("3d_Selection_Cloth.png"), 0, 0);
    case 87: return Picture(QStringLiteral("3d_Press.png"), 0, 0);
    case 88: return Picture(QStringLiteral("3d_Piping.png"), 0, 0);
    case 89: return Picture(QStringLiteral("3d_Piping_Create.png"), 0, 0);
    case 90: return Picture(QStringLiteral("3d_Tack_Edit.png"), 0, 0);
    case 91: return Picture(QStringLiteral("3d_Tack_Pattern.png"), 0, 0);
    case 92: return Picture(QStringLiteral("3d_Tack_Avatar.png"), 0, 0);
    case 93: return QCursor(Qt::BlankCursor);
    default: break;
    }
    // For example code 46 gives k = 7: stem 7 / 4 = 1 and variant 7 % 4 = 3, hence
    // 3d_Selection_Lasso_PlusMinus.png.
    if (code >= 39 && code <= 62) {
        const int k = code - 39;
        return Picture(QLatin1String(kVariantStems[k / 4]) + QLatin1String(kVariants[k % 4]) +
                           QStringLiteral(".png"),
                       0, 0);
    }
    // Reached by 0, 10 to 22, 24 to 35, 38, 63 to 86 and the -1 that CursorOf passes for codes out
    // of range.
    return Picture(QStringLiteral("3D_Point.png"), 2, 0);
}

} // namespace

const QCursor& QtView3D::CursorOf(int code)
{
    static_assert(kCodes + 1 == std::tuple_size<decltype(cursors)>::value, "one slot per code");
    const size_t slot = code >= 0 && code < kCodes ? size_t(code) : size_t(kCodes);
    // Built on first use and then kept, so the returned reference points into the cache. Codes out
    // of range share the last slot, which is built from -1 so that its picture doesn't depend on
    // which of them came first.
    if (!cursors[slot]) cursors[slot] = Build(slot == size_t(kCodes) ? -1 : code);
    return *cursors[slot];
}

void QtView3D::UpdateCursor()
{
    if (widget) widget->setCursor(CursorOf(cursorKind));
}

} // namespace Sartorine
