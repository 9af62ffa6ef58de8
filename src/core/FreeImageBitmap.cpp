#include "core/FreeImageBitmap.h"

#include <FreeImage.h>

namespace Sartorine {

void FreeImageBitmap::Reset(FIBITMAP* bitmap)
{
    if (bitmap_ && bitmap_ != bitmap) FreeImage_Unload(bitmap_);
    bitmap_ = bitmap;
}

int FreeImageFileType(const QString& path, bool fromNameToo)
{
    const QByteArray local = path.toLocal8Bit();
    FREE_IMAGE_FORMAT format = FreeImage_GetFileType(local.constData(), 0);
    if (format == FIF_UNKNOWN && fromNameToo) format = FreeImage_GetFIFFromFilename(local.constData());
    return format == FIF_UNKNOWN ? -1 : static_cast<int>(format);
}

FreeImageBitmap LoadFreeImageFile(const QString& path, int fileType)
{
    if (fileType < 0) return FreeImageBitmap();
    const QByteArray local = path.toLocal8Bit();
    return FreeImageBitmap(FreeImage_Load(static_cast<FREE_IMAGE_FORMAT>(fileType), local.constData(), 0));
}

} // namespace Sartorine
