// The EXIF resolution reader, on any picture FreeImage decodes from the input
// (JPEG and TIFF carry the tags), or on a bitmap whose resolution and unit
// tags the input spells out (type, count and bytes of each); the first byte
// picks.
#include "FuzzSupport.h"

#include "graphics/Image.h"

#include <FreeImage.h>

#include <vector>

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

// A tag from the input: its type, count, length and as many value bytes.
void TakeTag(Input& in, FIBITMAP* bitmap, const char* key)
{
    const FREE_IMAGE_MDTYPE type = FREE_IMAGE_MDTYPE(in.TakeU8() % 19);
    const DWORD count = in.TakeU8() % 4;
    std::vector<BYTE> value(in.TakeU8() % 17);
    for (BYTE& b : value) b = in.TakeU8();
    FITAG* tag = FreeImage_CreateTag();
    FreeImage_SetTagKey(tag, key);
    FreeImage_SetTagType(tag, type);
    FreeImage_SetTagCount(tag, count);
    FreeImage_SetTagLength(tag, DWORD(value.size()));
    if (!value.empty()) FreeImage_SetTagValue(tag, value.data());
    FreeImage_SetMetadata(FIMD_EXIF_MAIN, bitmap, key, tag);
    FreeImage_DeleteTag(tag);
}

} // namespace

void VstFuzz::WriteSeeds()
{
    FIBITMAP* bitmap = FreeImage_Allocate(8, 4, 24);
    FreeImage_SetDotsPerMeterX(bitmap, 11811);
    FreeImage_SetDotsPerMeterY(bitmap, 5906);
    Seed("tiff", std::string(1, '\0') + Saved(bitmap, FIF_TIFF));
    Seed("jpeg", std::string(1, '\0') + Saved(bitmap, FIF_JPEG));
    FreeImage_Unload(bitmap);
    // 300 per inch: a RATIONAL of 8 bytes, then a SHORT unit of 2 bytes.
    Seed("tags-inch", std::string("\1\x05\x01\x08\x2c\x01\0\0\x01\0\0\0\x03\x01\x02\x02\0", 17));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    if (data[0] & 1) {
        Input in{data + 1, size - 1};
        FIBITMAP* bitmap = FreeImage_Allocate(2, 2, 24);
        TakeTag(in, bitmap, "XResolution");
        TakeTag(in, bitmap, "ResolutionUnit");
        unsigned dotsPerMetre = 0;
        ReadExifDotsPerMetre(bitmap, "XResolution", dotsPerMetre);
        FreeImage_Unload(bitmap);
        return 0;
    }
    ++data;
    --size;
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
