/*
 * Turns picture files or in-memory bytes into owned FreeImage bitmaps, and on request into a
 * QImage. The type is detected first, then the header is weighed against a shared pixel limit
 * where the format allows it, and then the pixels are decoded and weighed again. The limit is the
 * only state the loads share. An empty FreeImageBitmap signals failure throughout, and
 * LoadPictureAsArgb32 adds the stage that failed.
 */
#include "core/FreeImageBitmap.h"

#include <FreeImage.h>

#include <atomic>
#include <cstdint>
#include <cstdio>

namespace Sartorine {

// Passing the pointer already held keeps it loaded, since unloading first would leave the owner
// with a freed bitmap.
void FreeImageBitmap::Reset(FIBITMAP* bitmap)
{
    if (bitmap_ && bitmap_ != bitmap) FreeImage_Unload(bitmap_);
    bitmap_ = bitmap;
}

int FreeImageFileType(const QString& path, bool fromNameToo)
{
    // Held in a named variable because constData() points into it and both lookups use that
    // pointer.
    const QByteArray local = path.toLocal8Bit();
    FREE_IMAGE_FORMAT format = FreeImage_GetFileType(local.constData(), 0);
    if (format == FIF_UNKNOWN && fromNameToo) format = FreeImage_GetFIFFromFilename(local.constData());
    return format == FIF_UNKNOWN ? -1 : static_cast<int>(format);
}

namespace {

// Read by the picture decodes of other threads too.
std::atomic<uint64_t> gPictureLimit{uint64_t(16384) * 16384};

bool WithinPictureLimit(FIBITMAP* bitmap)
{
    // Widened before multiplying: 65536 x 65536 would wrap to 0 in 32 bits and pass. A picture
    // exactly at the limit is accepted.
    return uint64_t(FreeImage_GetWidth(bitmap)) * FreeImage_GetHeight(bitmap) <= gPictureLimit;
}

} // namespace

uint64_t SetPictureLimit(uint64_t pixels)
{
    // The swap is one atomic step. A load already running may weigh its header against the old
    // limit and its pixels against the new one.
    return gPictureLimit.exchange(pixels);
}

FreeImageBitmap LoadFreeImageFile(const QString& path, int fileType)
{
    if (fileType < 0) return FreeImageBitmap();
    const auto format = static_cast<FREE_IMAGE_FORMAT>(fileType);
    const QByteArray local = path.toLocal8Bit();
    // The decoders allocate the whole bitmap the header claims before they
    // read a pixel: the claim is weighed first wherever it can be read alone.
    if (FreeImage_FIFSupportsNoPixels(format)) {
        const FreeImageBitmap header(FreeImage_Load(format, local.constData(), FIF_LOAD_NOPIXELS));
        if (!header || !WithinPictureLimit(header.Get())) return FreeImageBitmap();
    }
    FreeImageBitmap loaded(FreeImage_Load(format, local.constData(), 0));
    // For formats that cannot read a header alone this is the only check, made once the pixels are
    // already in memory.
    if (loaded && !WithinPictureLimit(loaded.Get())) loaded.Reset();
    return loaded;
}

FreeImageBitmap LoadFreeImageMemory(const unsigned char* bytes, size_t size)
{
    // The stream's length is a 32-bit DWORD, so a larger size would be cut short by the cast.
    if (!bytes || size == 0 || size > size_t(UINT32_MAX)) return FreeImageBitmap();
    // Only read from: the memory stream takes no const bytes.
    FIMEMORY* memory = FreeImage_OpenMemory(const_cast<BYTE*>(bytes), static_cast<DWORD>(size));
    if (!memory) return FreeImageBitmap();
    FreeImageBitmap loaded;
    const FREE_IMAGE_FORMAT format = FreeImage_GetFileTypeFromMemory(memory, 0);
    if (format != FIF_UNKNOWN) {
        bool within = true;
        if (FreeImage_FIFSupportsNoPixels(format)) {
            FreeImage_SeekMemory(memory, 0, SEEK_SET);
            const FreeImageBitmap header(FreeImage_LoadFromMemory(format, memory, FIF_LOAD_NOPIXELS));
            within = header && WithinPictureLimit(header.Get());
        }
        if (within) {
            // The header read moves the stream on, so the full decode has to start again from the
            // first byte.
            FreeImage_SeekMemory(memory, 0, SEEK_SET);
            loaded.Reset(FreeImage_LoadFromMemory(format, memory, 0));
            if (loaded && !WithinPictureLimit(loaded.Get())) loaded.Reset();
        }
    }
    FreeImage_CloseMemory(memory);
    return loaded;
}

QImage LoadPictureAsArgb32(const QString& path, PictureFailure& failure)
{
    const int format = FreeImageFileType(path, false);
    if (format < 0) {
        failure = PictureFailure::UnknownType;
        return QImage();
    }
    const FreeImageBitmap loaded = LoadFreeImageFile(path, format);
    if (!loaded) {
        failure = PictureFailure::NotLoaded;
        return QImage();
    }
    const FreeImageBitmap converted(FreeImage_ConvertTo32Bits(loaded.Get()));
    if (!converted) {
        failure = PictureFailure::NotConverted;
        return QImage();
    }
    failure = PictureFailure::None;
    // FreeImage stores rows bottom-up in B, G, R, A order, which is ARGB32 on
    // little-endian machines; the mirror also detaches from FreeImage's bits.
    const QImage wrapped(FreeImage_GetBits(converted.Get()),
                         static_cast<int>(FreeImage_GetWidth(converted.Get())),
                         static_cast<int>(FreeImage_GetHeight(converted.Get())),
                         static_cast<int>(FreeImage_GetPitch(converted.Get())), QImage::Format_ARGB32);
    // The converted bitmap is unloaded on return, so handing back the wrapper itself would leave
    // an image over freed pixels.
    return wrapped.mirrored(false, true);
}

} // namespace Sartorine
