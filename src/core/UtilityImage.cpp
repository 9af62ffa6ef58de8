#include "core/Utility.h"

#include "core/DialogMessageBox.h"
#include "core/Failure.h"
#include "core/frame/MainFrameBase.h"

#include <FreeImage.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QSize>

#include <cstdio>
#include <memory>

namespace Sartorine {

bool LoadImageToPixmap(QPixmap& pixmap, const QString& path)
{
    const QByteArray local = path.toLocal8Bit();
    const FREE_IMAGE_FORMAT format = FreeImage_GetFileType(local.constData(), 0);
    if (format == FIF_UNKNOWN) {
        ShowMessageBox(QCoreApplication::translate(
                           "Utility", "Error code : E12007 - Unsupported Image File Type (%s)")
                           .replace(QLatin1String("%s"), path));
        return false;
    }
    FIBITMAP* loaded = FreeImage_Load(format, local.constData(), 0);
    if (!loaded) {
        DialogMessageBox box(
            QCoreApplication::translate("Utility", "Error code : E12004 - Image Loading Error!"), 8,
            nullptr, QString());
        box.exec();
        return false;
    }
    FIBITMAP* converted = FreeImage_ConvertTo32Bits(loaded);
    FreeImage_Unload(loaded);
    if (!converted) return false; // out of memory: keep the old pixmap
    const int width = static_cast<int>(FreeImage_GetWidth(converted));
    const int height = static_cast<int>(FreeImage_GetHeight(converted));
    const int pitch = static_cast<int>(FreeImage_GetPitch(converted));
    // FreeImage stores rows bottom-up in B, G, R, A order, which is ARGB32 on
    // little-endian machines; the mirror also detaches from FreeImage's bits.
    const QImage wrapped(FreeImage_GetBits(converted), width, height, pitch, QImage::Format_ARGB32);
    const QImage image = wrapped.mirrored(false, true);
    pixmap.convertFromImage(image);
    FreeImage_Unload(converted);
    return true;
}

bool SaveThumbnailBesideFile(const QString& path, int width, int height)
{
    if (path.isEmpty()) return false;
    const QString ext = GetFileExtension(path).toLower();
    if (ext != QLatin1String("zprj") && ext != QLatin1String("zpac")) return false;
    return SaveViewThumbnailPng(ReplaceFileExtension(path, QStringLiteral("png")), width, height);
}

bool SaveViewThumbnailPng(const QString& pngPath, int width, int height)
{
    if (pngPath.isEmpty() || !MainFrame()) return false;
    std::unique_ptr<QPixmap> pixmap(MainFrame()->GrabViewPixmap(QSize(width, height)));
    if (!pixmap) return false;
    FILE* file = std::fopen(pngPath.toLocal8Bit().constData(), "wb");
    if (!file) return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    pixmap->save(&buffer, "PNG", -1);
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), file);
    std::fclose(file);
    return true;
}

} // namespace Sartorine
