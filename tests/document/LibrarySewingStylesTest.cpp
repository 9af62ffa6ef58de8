// The sewing-style section of the garment file: what is written, how the
// default style stands for an equal stored style, refusal of a damaged
// section, and the stitch uses of a material.
#include "support/DocumentFixture.h"
#include "sewing/MultiStitchProperty.h"
#include "sewing/SeamAllowanceProperty.h"
#include "sewing/SewingStyleProperty.h"
#include "sewing/SewingStyleStitchProperty.h"
#include "support/TestSeams.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>

using namespace Sartorine;

namespace {

class SewingStyleSection : public VstTest::Document {
protected:
    void SetUp() override
    {
        Document::SetUp();
        defaultStyle = AddStyle("Sewing Style", true);
        // The pattern editor holds the default style.
        ++defaultStyle->referenceCount;
        felled = AddStyle("Felled", true);
        felled->seamAllowance->seamType = 1;
        AddStyle("Unused", false);
        path = VstTest::MakeScratchFolder() + "/styles.bin";
    }
    void Write()
    {
        FILE* f = std::fopen(path.toLocal8Bit().constData(), "wb");
        ASSERT_TRUE(gLibrary.WriteSewingStyles(f));
        std::fclose(f);
    }
    bool Read(std::vector<SewingStyleProperty*>& out, bool keep, const QString& from = QString())
    {
        const QString source = from.isEmpty() ? path : from;
        FILE* f = std::fopen(source.toLocal8Bit().constData(), "rb");
        const bool ok = gLibrary.ReadSewingStyles(f, "/", 241, out, keep);
        std::fclose(f);
        return ok;
    }

    SewingStyleProperty* defaultStyle = nullptr;
    SewingStyleProperty* felled = nullptr;
    QString path;
};

} // namespace

TEST_F(SewingStyleSection, DefaultStyleStandsForAnEqualStoredStyle)
{
    Write();
    std::vector<SewingStyleProperty*> out;
    ASSERT_TRUE(Read(out, false));
    // Two styles were in use; the one equal to the default is the default itself.
    ASSERT_EQ(gLibrary.extraEntries.size(), 2u);
    EXPECT_EQ(gLibrary.extraEntries[0], defaultStyle);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(gLibrary.extraEntries[1], out[0]);
    EXPECT_NE(out[0], felled);
    EXPECT_EQ(out[0]->name, "Felled");
    EXPECT_EQ(out[0]->seamAllowance->seamType, 1);
    // Without keepExisting the list holds the default and what was read.
    ASSERT_EQ(gLibrary.sewingStyleList.size(), 2u);
    EXPECT_EQ(gLibrary.sewingStyleList[0], defaultStyle);
    EXPECT_EQ(gLibrary.sewingStyleList[1], out[0]);
    EXPECT_TRUE(gLibrary.sewingStyles->Contains(out[0]));
}

// Only styles with flags A and D both set are written; each comes back whole,
// its stitches and allowance included, and the style panel is refreshed.
TEST_F(SewingStyleSection, StylesInUseRoundTripWithTheirParts)
{
    struct StyleFrame : VstTest::TestFrame {
        void RebuildSewingStyleList() override { ++styleRefreshes; }
        int styleRefreshes = 0;
    } frame;
    gLibrary.mainFrame = &frame;
    SewingStyleProperty* hidden = AddStyle("Flag A clear", true);
    hidden->SetFlagAValue(false);
    SewingStyleStitchProperty* stitch = felled->multiStitch->stitches[1];
    stitch->used = true;
    stitch->length = 4.5f;
    stitch->pitch = 4.5f; // length plus space, as a read gives it
    stitch->lineCount = 2;
    felled->seamAllowance->allowanceWidth = 12.0f;
    Write();

    std::vector<SewingStyleProperty*> out;
    const bool read = Read(out, true);
    gLibrary.mainFrame = nullptr;
    ASSERT_TRUE(read);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]->name, "Felled");
    EXPECT_TRUE(out[0]->IsEqual(*felled));
    const SewingStyleStitchProperty* back = out[0]->multiStitch->stitches[1];
    EXPECT_TRUE(back->used);
    EXPECT_EQ(back->length, 4.5f);
    EXPECT_EQ(back->lineCount, 2);
    EXPECT_EQ(out[0]->seamAllowance->allowanceWidth, 12.0f);
    EXPECT_EQ(frame.styleRefreshes, 1);
}

// Without a style library nothing at all is written, not even a count.
TEST_F(SewingStyleSection, NoStyleLibraryWritesNothing)
{
    ElementPointerLibrary<SewingStyleProperty>* styles = gLibrary.sewingStyles;
    gLibrary.sewingStyles = nullptr;
    Write();
    gLibrary.sewingStyles = styles;
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.size(), 0);
}

// A style a file brought that nothing holds any more goes at every purge of
// the store, and first out of the shown list and the file's style map,
// which only point at it: their refresh then reads no freed style. A style
// something still holds stays listed.
TEST_F(SewingStyleSection, AFreedStyleLeavesTheListsThatShowedIt)
{
    Write();
    using Purge = std::function<void()>;
    const std::pair<const char*, Purge> purges[] = {
        {"the store's purge", [] { gLibrary.DeleteUnreferencedElements(); }},
        {"the style purge", [] { gLibrary.DeleteUnreferencedSewingStyles(); }},
        {"the style list's refresh", [] { gLibrary.RefreshSewingStyles(KindSewingStyleProperty); }},
    };
    for (const auto& [name, purge] : purges) {
        SCOPED_TRACE(name);
        std::vector<SewingStyleProperty*> out;
        ASSERT_TRUE(Read(out, false));
        ASSERT_EQ(out.size(), 1u);
        SewingStyleProperty* read = out[0];
        ASSERT_EQ(gLibrary.sewingStyleList.elements.back(), read);
        ASSERT_EQ(gLibrary.extraEntries.back(), read);
        const unsigned id = read->id;
        // Held, it stays.
        ++read->referenceCount;
        purge();
        EXPECT_EQ(gLibrary.sewingStyleList.elements.back(), read);
        --read->referenceCount;
        purge();
        EXPECT_EQ(ElementIdMap().count(id), 0u) << "not freed";
        const auto& shown = gLibrary.sewingStyleList.elements;
        EXPECT_EQ(std::count(shown.begin(), shown.end(), read), 0);
        EXPECT_EQ(std::count(gLibrary.extraEntries.begin(), gLibrary.extraEntries.end(), read), 0);
        // The file's map keeps its places.
        EXPECT_EQ(gLibrary.extraEntries.size(), 2u);
        gLibrary.sewingStyleList.MarkUsedStyles();
        EXPECT_EQ(gLibrary.sewingStyleList[0], defaultStyle);
    }
}

TEST_F(SewingStyleSection, KeepExistingAppendsToTheList)
{
    Write();
    std::vector<SewingStyleProperty*> out;
    ASSERT_TRUE(Read(out, true));
    EXPECT_EQ(gLibrary.sewingStyleList.size(), 4u);
    EXPECT_EQ(gLibrary.extraEntries[0], defaultStyle);
}

TEST_F(SewingStyleSection, DamagedSectionChangesNothing)
{
    Write();
    QFile whole(path);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    whole.close();
    gLibrary.extraEntries = {felled};
    const size_t styles = gLibrary.sewingStyles->size();
    for (int cut : {2, 10, bytes.size() / 2, bytes.size() - 1}) {
        const QString damaged = VstTest::WriteScratchFile("cut.bin", bytes.left(cut));
        std::vector<SewingStyleProperty*> out;
        EXPECT_FALSE(Read(out, false, damaged)) << cut;
        EXPECT_TRUE(out.empty());
        EXPECT_EQ(gLibrary.sewingStyleList.size(), 3u) << cut;
        EXPECT_EQ(gLibrary.sewingStyles->size(), styles) << cut;
        ASSERT_EQ(gLibrary.extraEntries.size(), 1u) << cut;
    }
    QByteArray huge(4, '\0');
    huge[3] = 0x7f; // a count far beyond the bytes left
    std::vector<SewingStyleProperty*> out;
    EXPECT_FALSE(Read(out, false, VstTest::WriteScratchFile("huge.bin", huge)));
}

TEST_F(SewingStyleSection, FindStitchUsesOfMaterialAppends)
{
    Material* material = felled->multiStitch->stitches[2]->GetMaterial();
    std::vector<MultiStitchProperty*> styles{nullptr};
    std::vector<int> slotIndices{-1};
    gLibrary.FindStitchUsesOfMaterial(material, styles, slotIndices);
    ASSERT_EQ(styles.size(), 2u);
    EXPECT_EQ(styles[1], felled->multiStitch);
    EXPECT_EQ(slotIndices, (std::vector<int>{-1, 2}));
}
