// The EXIF resolution reader on bitmaps whose tags are set here, as a
// picture's metadata may hold them: units, extreme values and tags of the
// wrong type or length.
#include "graphics/Image.h"

#include <FreeImage.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

using namespace Sartorine;

namespace {

// FreeImage_SetMetadata stores a clone of the tag, so the tag made here is deleted at the end
// without touching the bitmap's copy. Type, count and length go in before the value, because
// FreeImage_SetTagValue copies as many bytes as the tag's length says.
void SetTag(FIBITMAP* bitmap, const char* key, FREE_IMAGE_MDTYPE type, DWORD count,
            const std::vector<BYTE>& value)
{
    FITAG* tag = FreeImage_CreateTag();
    FreeImage_SetTagKey(tag, key);
    FreeImage_SetTagType(tag, type);
    FreeImage_SetTagCount(tag, count);
    FreeImage_SetTagLength(tag, DWORD(value.size()));
    FreeImage_SetTagValue(tag, value.data());
    FreeImage_SetMetadata(FIMD_EXIF_MAIN, bitmap, key, tag);
    FreeImage_DeleteTag(tag);
}

// Lays out an EXIF RATIONAL as eight bytes, numerator first, both in the machine's own byte order.
std::vector<BYTE> Rational(DWORD numerator, DWORD denominator)
{
    std::vector<BYTE> bytes(8);
    std::memcpy(bytes.data(), &numerator, 4);
    std::memcpy(bytes.data() + 4, &denominator, 4);
    return bytes;
}

} // namespace

TEST(ExifResolution, UnitsExtremesAndDamagedTags)
{
    // EXIF codes the unit as 2 for inch and 3 for centimetre; as a SHORT it takes two bytes, low
    // byte first.
    const std::vector<BYTE> inch{2, 0};
    const std::vector<BYTE> centimetre{3, 0};
    struct Case {
        const char* name;
        std::vector<BYTE> resolution; // RATIONAL, count 1
        FREE_IMAGE_MDTYPE unitType;   // FIDT_NOTYPE: no unit tag
        std::vector<BYTE> unit;
        bool read;
        unsigned dotsPerMetre;
    };
    // The unit decides the factor: 118 per centimetre gives 118 x 100 = 11800, while 10000/2
    // without a unit stays 5000. 4000000000 x 100 does not fit 32 bits and must stop at UINT_MAX
    // instead of wrapping round.
    const Case cases[] = {
        {"300 dots per inch", Rational(300, 1), FIDT_SHORT, inch, true, 11810},
        {"118 dots per centimetre", Rational(118, 1), FIDT_SHORT, centimetre, true, 11800},
        {"no unit: as stored", Rational(10000, 2), FIDT_NOTYPE, {}, true, 5000},
        {"a zero denominator counts as one", Rational(4000, 0), FIDT_NOTYPE, {}, true, 4000},
        {"zero per inch is no answer", Rational(0, 1), FIDT_SHORT, inch, false, 7},
        {"zero per centimetre is no answer", Rational(0, 1), FIDT_SHORT, centimetre, false, 7},
        {"too many per inch", Rational(4000000000u, 1), FIDT_SHORT, inch, true, UINT_MAX},
        {"too many per centimetre", Rational(4000000000u, 1), FIDT_SHORT, centimetre, true, UINT_MAX},
        {"a one-byte unit is not read", Rational(5000, 1), FIDT_BYTE, {2}, true, 5000},
        {"a resolution shorter than a rational", {1, 0, 0, 0}, FIDT_NOTYPE, {}, false, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FIBITMAP* bitmap = FreeImage_Allocate(2, 2, 24);
        ASSERT_NE(bitmap, nullptr);
        SetTag(bitmap, "XResolution", FIDT_RATIONAL, 1, c.resolution);
        if (c.unitType != FIDT_NOTYPE) SetTag(bitmap, "ResolutionUnit", c.unitType, 1, c.unit);
        // 7 is a marker: a refused read must leave it standing.
        unsigned dotsPerMetre = 7;
        EXPECT_EQ(ReadExifDotsPerMetre(bitmap, "XResolution", dotsPerMetre), c.read);
        EXPECT_EQ(dotsPerMetre, c.dotsPerMetre);
        unsigned untouched = 7;
        // YResolution is never set, so the reader must not fall back on the other axis.
        EXPECT_FALSE(ReadExifDotsPerMetre(bitmap, "YResolution", untouched));
        EXPECT_EQ(untouched, 7u);
        FreeImage_Unload(bitmap);
    }
}
