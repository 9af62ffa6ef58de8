#include "core/Utility.h"

#include "core/DialogMessageBox.h"
#include "core/Failure.h"
#include "core/FreeImageBitmap.h"
#include "core/frame/MainFrameBase.h"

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
    PictureFailure failure = PictureFailure::None;
    const QImage image = LoadPictureAsArgb32(path, failure);
    if (failure == PictureFailure::UnknownType) {
        ShowMessageBox(QCoreApplication::translate(
                           "Utility", "Error code : E12007 - Unsupported Image File Type (%s)")
                           .replace(QLatin1String("%s"), path));
        return false;
    }
    if (failure == PictureFailure::NotLoaded) {
        DialogMessageBox box(
            QCoreApplication::translate("Utility", "Error code : E12004 - Image Loading Error!"), 8,
            nullptr, QString());
        box.exec();
        return false;
    }
    if (failure != PictureFailure::None) return false; // out of memory: keep the old pixmap
    pixmap.convertFromImage(image);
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
    std::unique_ptr<QPixmap> pixmap(MainFrame()->RenderThumbnail(QSize(width, height)));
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
