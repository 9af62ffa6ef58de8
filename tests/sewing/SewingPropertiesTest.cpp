// Puckering, seam allowance, multi-stitch and sewing style: defaults, copies,
// preset choice and the records with their version gates.
#include "document/Library.h"
#include "sewing/FaceMaterial.h"
#include "sewing/MultiStitchProperty.h"
#include "sewing/PuckeringProperty.h"
#include "sewing/SeamAllowanceProperty.h"
#include "sewing/SewingStyleProperty.h"
#include "sewing/SewingStyleStitchProperty.h"
#include "sewing/SewingTestHelpers.h"
#include "support/TestSeams.h"
#include "support/TestData.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

using namespace Sartorine;
using namespace SewingTest;

namespace {

// Builds the property for the round trip below. Intensity, width and height get three different
// numbers (5, 6, 7), so that two of them swapped on one side of the record do not cancel out.
PuckeringProperty Puckering()
{
    PuckeringProperty p;
    p.kind = KindPuckeringProperty;
    p.texturePath = "source.jpg";
    p.sourcePath = "source.jpg";
    p.lineCount = 2;
    p.lineDistance = 4.0f;
    p.fabricPreset = 3;
    p.side = 2;
    p.face = 2;
    p.intensity = 5;
    p.width = 6;
    p.height = 7;
    p.lockAspectRatio = true;
    return p;
}

} // namespace

TEST(PuckeringProperty, RecordVersionGates)
{
    // Written and read at the same version. IsEqual compares the fields, while AtEnd shows that
    // Read took exactly the bytes Write made and left no tail for the next record to trip over.
    const PuckeringProperty written = Puckering();
    const std::string bytes = Written([&](FILE* f) { return written.Write(f); });
    {
        Stream in(bytes);
        PuckeringProperty read;
        ASSERT_TRUE(read.Read(in.File(), "/", 241));
        EXPECT_TRUE(in.AtEnd());
        EXPECT_TRUE(read.IsEqual(written));
    }
    // Older files have neither preset (before 234) nor side (before 236).
    struct Case {
        // At 233 the record holds neither field, so the reader's own 9 and 8 stay. At 234 the
        // preset is read as 3 and the side stays 8. At 236 both come from the record, 3 and 2.
        unsigned version;
        int preset;
        int side;
    } cases[] = {{233, 9, 8}, {234, 3, 8}, {236, 3, 2}};
    for (const Case& c : cases) {
        // The record has no field tags, so the order of these appends is the format. A value added
        // out of place would shift what Read takes from there on.
        std::string b;
        AppendText(b, "t.jpg");
        Append<int32_t>(b, 1);
        Append<float>(b, 2.0f);
        AppendText(b, "s.jpg");
        if (c.version >= 234) Append<int32_t>(b, 3);
        if (c.version >= 236) Append<int32_t>(b, 2);
        for (int32_t v : {1, 4, 5, 6}) Append<int32_t>(b, v);
        Append<float>(b, 0.5f); // lock flag: only exactly 1.0 is true
        Append<uint8_t>(b, 0);
        b += Written([](FILE* f) { return Material().WriteBinary(f); });
        Stream in(b);
        PuckeringProperty read;
        // Values that the record does not hold for these fields: finding 9 or 8 afterwards means
        // that Read left the field alone. The lock flag starts as true so that the false expected
        // below must come from the 0.5 in the record.
        read.fabricPreset = 9;
        read.side = 8;
        read.lockAspectRatio = true;
        ASSERT_TRUE(read.Read(in.File(), "/", c.version)) << c.version;
        EXPECT_TRUE(in.AtEnd()) << c.version;
        EXPECT_EQ(read.fabricPreset, c.preset) << c.version;
        EXPECT_EQ(read.side, c.side) << c.version;
        EXPECT_FALSE(read.lockAspectRatio) << c.version;
    }
}

TEST(PuckeringProperty, PresetIndexAndSideLabels)
{
    // In these cases the index is not the preset number: 0 stays 0, but 1 becomes 2 and 5 becomes
    // 6, one higher.
    PuckeringProperty p;
    struct Case {
        int preset;
        int index;
    } cases[] = {{0, 0}, {1, 2}, {5, 6}};
    for (const Case& c : cases) {
        p.fabricPreset = c.preset;
        EXPECT_EQ(p.GetPresetIndex(), c.index);
    }
    // The number of side labels follows kind and line count together: 3 for one line, 5 for two.
    // The seam-allowance kind has none, even though lineCount is still 2 when it is asked.
    p.kind = KindPuckeringProperty;
    p.lineCount = 1;
    EXPECT_EQ(p.GetSideLabels().size(), 3);
    p.lineCount = 2;
    EXPECT_EQ(p.GetSideLabels().size(), 5);
    p.kind = KindSeamAllowancePuckering;
    EXPECT_TRUE(p.GetSideLabels().isEmpty());
    // The kind is still the seam-allowance one here, so both path lookups use its table. A preset
    // outside it must give an empty path instead of reading past the end.
    p.fabricPreset = 6; // past the seam-allowance table
    EXPECT_TRUE(p.GetPresetTexturePath().isEmpty());
    p.fabricPreset = 1;
    EXPECT_TRUE(p.GetPresetTexturePath().endsWith("seam_puckering/cotton_seam_puckering.jpg"));
}

TEST(SeamAllowanceProperty, NewAllowanceDefaults)
{
    const SeamAllowanceProperty a;
    EXPECT_EQ(a.name, "None");
    EXPECT_EQ(a.GetKind(), KindSeamAllowanceProperty);
    EXPECT_EQ(a.face, 1);
    EXPECT_EQ(a.seamType, 0);
    EXPECT_FALSE(a.shown);
    EXPECT_EQ(a.allowanceWidth, 5.0f);
    EXPECT_EQ(a.allowanceThickness, 0.3f);
    // An ASSERT, because the lines after it dereference the pointer.
    ASSERT_NE(a.puckering, nullptr);
    EXPECT_EQ(a.puckering->GetKind(), KindSeamAllowancePuckering);
    EXPECT_TRUE(a.puckering->sourcePath.endsWith(
        "Model/Cloth/NormalMap/seam_puckering/cotton_seam_puckering.jpg"));
    // "None" has an empty type icon whatever its type.
    SeamAllowanceProperty none;
    // The name alone decides here: with type 1 unchanged, "None" gives a null icon and "Two" one
    // of 36 x 9.
    none.seamType = 1;
    EXPECT_TRUE(none.GetTypeIcon().isNull());
    none.name = "Two";
    EXPECT_EQ(none.GetTypeIcon().size(), QSize(36, 9));
}

TEST(SeamAllowanceProperty, RecordGatesAndFaceFromTheAllowance)
{
    SeamAllowanceProperty written;
    written.name = "Wide";
    written.SetFaceIndex(1); // side 2, the back
    written.auxiliaryText = "aux";
    written.auxiliaryValues[0] = 4;
    written.seamType = 3;
    written.auxiliaryValues[3] = 9;
    written.allowanceWidth = 12.0f;
    written.allowanceThickness = 1.0f;
    written.shown = true;
    // Set against the allowance's own side 2 on purpose. The 2 expected after reading can then
    // only come from the allowance, not from the puckering.
    written.puckering->face = 1;
    const std::string bytes = Written([&](FILE* f) { return written.Write(f); });

    Stream in(bytes);
    SeamAllowanceProperty read;
    ASSERT_TRUE(read.Read(in.File(), "/", 241));
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(read.seamType, 3);
    EXPECT_EQ(read.auxiliaryValues[3], 9);
    EXPECT_TRUE(read.shown);
    EXPECT_EQ(read.puckering->face, 2);
    EXPECT_EQ(read.GetRenderType(), 1); // the face row follows the side
    EXPECT_EQ(read.puckering->GetKind(), KindSeamAllowancePuckering);
    // Brings the written object in line with what Read makes of the face. Without it the two would
    // still differ in that one field, 1 against 2.
    written.puckering->face = 2;
    EXPECT_TRUE(read.IsEqual(written));

    // Version 232 has no dimensions and no shown flag: the reader keeps its own.
    std::string old;
    AppendText(old, "Old");
    Append<int32_t>(old, 1);
    AppendText(old, "");
    for (int i = 0; i < 5; ++i) Append<int32_t>(old, i);
    SeamAllowanceProperty bare;
    // The allowance holds its puckering by raw pointer. The pointer is nulled right after the
    // delete so that nothing uses or frees the old object again, and Read has to cope with an
    // allowance that has none.
    delete bare.puckering;
    bare.puckering = nullptr;
    // Neither value is the default (5.0 and false), so finding them unchanged shows that Read
    // neither set nor reset them.
    bare.allowanceWidth = 8.0f;
    bare.shown = true;
    Stream oldIn(old);
    ASSERT_TRUE(bare.Read(oldIn.File(), "/", 232));
    EXPECT_TRUE(oldIn.AtEnd());
    EXPECT_EQ(bare.seamType, 1);
    EXPECT_EQ(bare.allowanceWidth, 8.0f);
    EXPECT_TRUE(bare.shown);

    // Every fifth length from 0 up, always shorter than the full record. Read must fail on each
    // and leave the object equal to a new one, so values taken before the end of the data may not
    // stay behind.
    for (size_t cut = 0; cut < bytes.size(); cut += 5) {
        Stream shortIn(bytes.substr(0, cut));
        SeamAllowanceProperty s;
        EXPECT_FALSE(s.Read(shortIn.File(), "/", 241)) << cut;
        EXPECT_TRUE(s.IsEqual(SeamAllowanceProperty())) << cut;
    }
}

// Seam-allowance and multi-stitch presets share the choice by index: index i
// takes entry i - 1, 0 and any index past the list take the first entry
// (stored as 0), and -1 changes nothing.
namespace {

// Only declared, with one specialisation for each tested type, so a type without its own list
// fails at link time. The reference lets the tests fill the library's list directly.
template <class P> std::vector<P>& PresetsOf();
template <> std::vector<SeamAllowanceProperty>& PresetsOf() { return gLibrary.seamAllowancePresets; }
template <> std::vector<MultiStitchProperty>& PresetsOf() { return gLibrary.multiStitchPresets; }

template <class P> class PresetChoice : public ::testing::Test {
protected:
    // The lists belong to the global library and outlive the test. Entries left behind would
    // change the list length, and with it the meaning of "past the list", for the next test.
    void TearDown() override { PresetsOf<P>().clear(); }
};
using PresetKinds = ::testing::Types<SeamAllowanceProperty, MultiStitchProperty>;
// Runs each TYPED_TEST of the suite once for each type in PresetKinds, so both property classes
// are held to the same rule.
TYPED_TEST_SUITE(PresetChoice, PresetKinds);

} // namespace

TYPED_TEST(PresetChoice, IndexOneBelowTheListTakesThatEntry)
{
    for (const char* n : {"None", "B", "C"}) {
        TypeParam p;
        p.name = n;
        PresetsOf<TypeParam>().push_back(p);
    }
    // The labels are the names in list order with nothing put in front. The label at position p
    // therefore belongs to index p + 1.
    EXPECT_EQ(TypeParam::GetPresetLabels(), (QStringList{"None", "B", "C"}));
    // Indices 0 and 1 both give "None", and only the stored index, 0 or 1, tells them apart. With
    // three entries, 4 is the first index past the list and is stored as 0.
    struct Case {
        int index;
        const char* name;
        int stored;
    } cases[] = {{0, "None", 0}, {1, "None", 1}, {2, "B", 2}, {3, "C", 3}, {4, "None", 0}};
    for (const Case& c : cases) {
        TypeParam chosen;
        chosen.name = "Mine";
        chosen.ApplyPresetByIndex(c.index);
        EXPECT_EQ(chosen.name, c.name) << c.index;
        EXPECT_EQ(chosen.presetIndex, c.stored) << c.index;
    }
    TypeParam kept;
    kept.name = "Mine";
    kept.ApplyPresetByIndex(-1);
    EXPECT_EQ(kept.name, "Mine");
}

TEST(MultiStitchProperty, NewPropertyHasFiveUnusedStitches)
{
    MultiStitchProperty m;
    EXPECT_EQ(m.GetKind(), KindMultiStitchProperty);
    ASSERT_EQ(m.stitches.size(), 5u);
    ASSERT_EQ(m.puckerings.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_FALSE(m.stitches[i]->used);
        // Qualified with Element::, this calls the base's own version even where a derived class
        // overrides it. The name is qualified too, because a stitch also has a
        // StitchProperty::name.
        EXPECT_EQ(m.stitches[i]->Element::GetKind(), KindStitchRecord);
        EXPECT_EQ(m.stitches[i]->Element::name, QString("Stitch_%1").arg(m.stitches[i]->id));
        EXPECT_EQ(m.puckerings[i]->GetKind(), KindPuckeringProperty);
        EXPECT_EQ(m.puckerings[i]->lineCount, 1);
        EXPECT_EQ(m.puckerings[i]->lineDistance, 5.0f);
    }
    // 5 is the first index past the five entries and -1 lies below them. Both give a null pointer,
    // so callers may pass an index without checking it but must check the result.
    EXPECT_EQ(m.GetStitchProperty(5), nullptr);
    EXPECT_EQ(m.GetPuckeringProperty(-1), nullptr);
    m.UpdateThumbnail();
    ASSERT_NE(m.thumbnail, nullptr);
    const QImage image = m.thumbnail->toImage();
    EXPECT_EQ(image.size(), QSize(36, 36));
    // With no stitch in use the picture exists but is fully transparent. ASSERT stops at the first
    // wrong pixel, where EXPECT could report up to 1296 of them.
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 36; ++x) ASSERT_EQ(qAlpha(image.pixel(x, y)), 0);
}

TEST(MultiStitchProperty, ThumbnailDrawsUsedFrontStitchesOnly)
{
    auto opaque = [](const MultiStitchProperty& m) {
        const QImage image = m.thumbnail->toImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += qAlpha(image.pixel(x, y)) != 0;
        return n;
    };
    MultiStitchProperty m;
    m.stitches[0]->stitchType = "Basic";
    m.stitches[0]->used = true;
    // In use, but on face 2: nothing may be drawn. Afterwards only the face changes, so the pixels
    // that then appear are due to it alone.
    m.stitches[0]->face = 2;
    m.RenderThumbnail(72);
    EXPECT_EQ(m.thumbnail->width(), 72);
    EXPECT_EQ(opaque(m), 0);
    m.stitches[0]->face = 1;
    m.RenderThumbnail(72);
    EXPECT_GT(opaque(m), 0);
}

TEST(MultiStitchProperty, RecordRoundTripAndEmptyAndDamagedRecords)
{
    MultiStitchProperty written;
    written.name = "Twin";
    written.stitches[1]->used = true;
    written.stitches[1]->StitchProperty::name = "Basic";
    written.puckerings[2]->intensity = 4;
    const std::string bytes = Written([&](FILE* f) { return written.Write(f); });
    {
        Stream in(bytes);
        MultiStitchProperty read;
        ASSERT_TRUE(read.Read(in.File(), "/", 241));
        EXPECT_TRUE(in.AtEnd());
        EXPECT_TRUE(read.IsEqual(written));
        EXPECT_NE(read.thumbnail, nullptr);
    }
    {
        // A name and two zero counts make a valid record. Reading it removes the five default
        // entries, so code that runs after Read may not rely on there being five.
        std::string empty;
        AppendText(empty, "Empty");
        Append<int32_t>(empty, 0);
        Append<int32_t>(empty, 0);
        Stream in(empty);
        MultiStitchProperty read;
        ASSERT_TRUE(read.Read(in.File(), "/", 241));
        EXPECT_TRUE(read.stitches.empty());
        EXPECT_TRUE(read.puckerings.empty());
    }
    {
        // A count far beyond the bytes left is refused before anything is made.
        std::string huge;
        AppendText(huge, "Huge");
        Append<int32_t>(huge, 100000000);
        Stream in(huge);
        MultiStitchProperty read;
        // The name comes before the count in the record, so "Huge" can be read before the count is
        // refused. "Kept" must survive all the same, which means that Read may not store the name
        // early.
        read.name = "Kept";
        EXPECT_FALSE(read.Read(in.File(), "/", 241));
        EXPECT_EQ(read.name, "Kept");
        EXPECT_EQ(read.stitches.size(), 5u);
    }
    // The step needs a record of at least 13 bytes, since a step of zero would never end. Five
    // stitches and five puckerings make it far longer than that.
    for (size_t cut = 0; cut < bytes.size(); cut += bytes.size() / 13) {
        Stream in(bytes.substr(0, cut));
        MultiStitchProperty read;
        EXPECT_FALSE(read.Read(in.File(), "/", 241)) << cut;
        EXPECT_EQ(read.stitches.size(), 5u) << cut;
    }
}

// Found by the fuzzer: records whose values lie far outside the picture (an
// offset of -9e17 mm) read whole, and the thumbnail still draws, in range.
TEST(MultiStitchProperty, RecordsWithValuesPastThePictureStillDrawAThumbnail)
{
    for (const char* name : {"multistitch-huge-offset-241.bin"}) {
        SCOPED_TRACE(name);
        QFile f(VstTest::DataFile(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        Stream in(f.readAll().toStdString());
        MultiStitchProperty read;
        ASSERT_TRUE(read.Read(in.File(), "/", 241));
        ASSERT_NE(read.thumbnail, nullptr);
        EXPECT_EQ(read.thumbnail->height(), 36);
    }
}

TEST(MultiStitchProperty, CopyOfAnyLengthAndAssignmentOfUnequalLengths)
{
    MultiStitchProperty three;
    // Removes the five entries of a new property first, so that exactly the three added below
    // remain. The property takes over the raw pointers, and the test does not delete these.
    three.Clear();
    for (int i = 0; i < 3; ++i) {
        three.stitches.push_back(new SewingStyleStitchProperty);
        three.puckerings.push_back(new PuckeringProperty);
    }
    MultiStitchProperty copy(three);
    EXPECT_EQ(copy.stitches.size(), 3u);
    EXPECT_TRUE(copy.IsEqual(three));
    {
        // An entry that differs, or is missing on one side only, tells them apart.
        MultiStitchProperty changed(three);
        changed.stitches[1]->offset += 1.0f;
        EXPECT_FALSE(changed.IsEqual(three));
        MultiStitchProperty missing(three);
        // The slot stays in the list with a null pointer, so the counts still match and IsEqual
        // has to look at the entry. Both directions are compared because the null is on the left
        // in one and on the right in the other.
        delete missing.puckerings[2];
        missing.puckerings[2] = nullptr;
        EXPECT_FALSE(missing.IsEqual(three));
        EXPECT_FALSE(three.IsEqual(missing));
    }

    // Assignment takes the other's entries whatever the counts: fewer,
    // more, or one missing; the entries both have stay the same objects.
    three.stitches[0]->offset = 7.0f;
    MultiStitchProperty gap(three);
    delete gap.stitches[1];
    gap.stitches[1] = nullptr;
    struct Case {
        const char* name;
        const MultiStitchProperty* from;
        bool startEmpty;
    } cases[] = {{"five from three", &three, false}, {"three from five", nullptr, false},
                 {"none from three", &three, true}, {"one missing", &gap, false}};
    const MultiStitchProperty fresh;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Outside a recorder a failed internal check fails the test.
        const MultiStitchProperty& from = c.from ? *c.from : fresh;
        // The target starts with five entries, or with three when the source is the fresh
        // property, and Clear takes it down to none for the third case. The list thus has to
        // shrink, to grow, and to grow from nothing.
        MultiStitchProperty to = c.from ? MultiStitchProperty() : MultiStitchProperty(three);
        if (c.startEmpty) to.Clear();
        // Remembers the first entry's address: assignment must copy into the existing object, so
        // that pointers held elsewhere to a common entry stay valid.
        const SewingStyleStitchProperty* first = to.stitches.empty() ? nullptr : to.stitches[0];
        to = from;
        EXPECT_EQ(to.stitches.size(), from.stitches.size());
        EXPECT_EQ(to.puckerings.size(), from.puckerings.size());
        EXPECT_TRUE(to.IsEqual(from));
        EXPECT_TRUE(from.IsEqual(to));
        if (first) EXPECT_EQ(to.stitches[0], first);
    }
}

TEST(SewingStyleProperty, NewStyleAndCopies)
{
    SewingStyleProperty style;
    EXPECT_EQ(style.name, "Sewing Style");
    EXPECT_EQ(style.GetKind(), KindSewingStyleProperty);
    EXPECT_EQ(style.text1, "SEWINGSTYLE_BASIC");
    EXPECT_EQ(style.text2, "SEWINGSTYLE");
    EXPECT_TRUE(style.GetFlagA());
    EXPECT_FALSE(style.GetFlagD());
    ASSERT_NE(style.multiStitch, nullptr);
    ASSERT_NE(style.seamAllowance, nullptr);
    EXPECT_EQ(style.multiStitch->stitches.size(), 5u);
    EXPECT_EQ(style.seamAllowance->name, "None");
    ASSERT_NE(style.icon, nullptr);

    style.name = "Mine";
    // Copying a style onto itself must not free or reset its parts before they are read.
    style.CopyFrom(style);
    EXPECT_EQ(style.name, "Mine");

    SewingStyleProperty other;
    other.name = "Other";
    other.seamAllowance->seamType = 3;
    // The preview is built only in the source. After the copy the target has none and still
    // compares equal, so the preview is neither copied nor part of equality.
    other.BuildPreviewPixmap();
    style.CopyFrom(other);
    EXPECT_EQ(style.name, "Other");
    EXPECT_EQ(style.seamAllowance->seamType, 3);
    EXPECT_EQ(style.preview, nullptr);
    EXPECT_TRUE(style.IsEqual(other));
}

TEST(SewingStyleProperty, RecordReadTakesPartsOnlyWhenWhole)
{
    SewingStyleProperty written;
    written.name = "Flat Felled";
    written.seamAllowance->seamType = 1;
    written.multiStitch->stitches[0]->used = true;
    const std::string bytes = Written([&](FILE* f) { return written.Write(f); });
    {
        Stream in(bytes);
        SewingStyleProperty read;
        ASSERT_TRUE(read.Read(in.File(), "/", 241));
        EXPECT_TRUE(in.AtEnd());
        EXPECT_TRUE(read.IsEqual(written));
    }
    // Only the last three bytes are missing, so Read gets nearly to the end before it fails. The
    // name and the old parts must be untouched even then.
    Stream in(bytes.substr(0, bytes.size() - 3));
    SewingStyleProperty read;
    // Compared by address below: the same object must still be in place, neither freed nor swapped
    // for a half-read one.
    MultiStitchProperty* parts = read.multiStitch;
    EXPECT_FALSE(read.Read(in.File(), "/", 241));
    EXPECT_EQ(read.name, "Sewing Style");
    EXPECT_EQ(read.multiStitch, parts);
}
