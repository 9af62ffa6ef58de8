// The EXIF resolution reader on any picture FreeImage decodes from the
// input (JPEG and TIFF carry the tags): both resolution tags with their unit.
#include "FuzzSupport.h"

#include "graphics/Image.h"

#include <FreeImage.h>

using namespace Sartorine;
using namespace VstFuzz;

namespace {

std::string Saved(FIBITMAP* bitmap, FREE_IMAGE_FORMAT format)
{
    FIMEMORY* memory = FreeImage_OpenMemory();
    std::string bytes;
    if (FreeImage_SaveToMemory(format, bitmap, memory)) {
        BYTE* data = nullptr;
        DWORD size = 0;
        FreeImage_AcquireMemory(memory, &data, &size);
        bytes.assign(reinterpret_cast<const char*>(data), size);
    }
    FreeImage_CloseMemory(memory);
    return bytes;
}

} // namespace

void VstFuzz::WriteSeeds()
{
    FIBITMAP* bitmap = FreeImage_Allocate(8, 4, 24);
    FreeImage_SetDotsPerMeterX(bitmap, 11811);
    FreeImage_SetDotsPerMeterY(bitmap, 5906);
    Seed("tiff", Saved(bitmap, FIF_TIFF));
    Seed("jpeg", Saved(bitmap, FIF_JPEG));
    FreeImage_Unload(bitmap);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FIMEMORY* memory = FreeImage_OpenMemory(const_cast<BYTE*>(data), DWORD(size));
    const FREE_IMAGE_FORMAT format = FreeImage_GetFileTypeFromMemory(memory, int(size));
    // The reader looks only at the tags: the pixels need not be decoded.
    FIBITMAP* bitmap = format == FIF_UNKNOWN ? nullptr
                                             : FreeImage_LoadFromMemory(format, memory, FIF_LOAD_NOPIXELS);
    if (bitmap) {
        unsigned dotsPerMetre = 0;
        ReadExifDotsPerMetre(bitmap, "XResolution", dotsPerMetre);
        ReadExifDotsPerMetre(bitmap, "YResolution", dotsPerMetre);
        FreeImage_Unload(bitmap);
    }
    FreeImage_CloseMemory(memory);
    return 0;
}
