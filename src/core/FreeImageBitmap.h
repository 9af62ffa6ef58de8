// FreeImageBitmap: sole owner of one FreeImage bitmap, unloaded when the
// owner goes or takes another, so no return path leaks a picture. Move-only.
#pragma once

#include <QImage>
#include <QString>

#include <cstddef>
#include <cstdint>

struct FIBITMAP;

namespace Sartorine {

class FreeImageBitmap {
public:
    FreeImageBitmap() = default;
    explicit FreeImageBitmap(FIBITMAP* bitmap) : bitmap_(bitmap) {}
    FreeImageBitmap(FreeImageBitmap&& other) noexcept : bitmap_(other.Release()) {}
    FreeImageBitmap& operator=(FreeImageBitmap&& other) noexcept
    {
        if (this != &other) Reset(other.Release());
        return *this;
    }
    FreeImageBitmap(const FreeImageBitmap&) = delete;
    FreeImageBitmap& operator=(const FreeImageBitmap&) = delete;
    ~FreeImageBitmap() { Reset(); }

    FIBITMAP* Get() const { return bitmap_; }
    explicit operator bool() const { return bitmap_ != nullptr; }
    void Reset(FIBITMAP* bitmap = nullptr);
    FIBITMAP* Release()
    {
        FIBITMAP* b = bitmap_;
        bitmap_ = nullptr;
        return b;
    }

private:
    FIBITMAP* bitmap_ = nullptr;
};

// FreeImage's file type of the picture (its FREE_IMAGE_FORMAT): from the
// contents, then, when asked, from the file name; -1 when neither is known.
int FreeImageFileType(const QString& path, bool fromNameToo);
// The picture read with that type and flags 0; null when it does not load
// or when its header claims more pixels than the picture limit (checked
// before any pixel is read where the format's reader can read the header
// alone, so a small file cannot make the reader allocate gigabytes).
FreeImageBitmap LoadFreeImageFile(const QString& path, int fileType);
// The same for a picture file's bytes in memory (type from the contents),
// the same pixels as from a file of them; any thread, the bytes unchanged.
FreeImageBitmap LoadFreeImageMemory(const unsigned char* bytes, size_t size);

// The most pixels a picture may have (16384 x 16384 unless set); returns the
// limit in force before (tests and the fuzz targets lower it).
uint64_t SetPictureLimit(uint64_t pixels);

// Any picture FreeImage reads (type from the contents) as a 32-bit image,
// top row first, alpha kept. A null image on failure, with the reason.
enum class PictureFailure { None, UnknownType, NotLoaded, NotConverted };
QImage LoadPictureAsArgb32(const QString& path, PictureFailure& failure);

} // namespace Sartorine
