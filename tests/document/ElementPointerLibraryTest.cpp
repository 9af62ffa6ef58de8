// The sewing-style preset library: unique names, duplicates, loading preset
// files, the selected and fixed entries, and the store's list purge.
#include "core/ElementPointerLibrary.h"
#include "document/ElementLibraryFunction.h"
#include "support/DocumentFixture.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <vector>

using namespace Sartorine;

namespace {

using StyleLibrary = ElementPointerLibrary<SewingStyleProperty>;

// The entry goes in as a raw pointer, and the same pointer comes back so a test can go on changing
// it.
SewingStyleProperty* Style(StyleLibrary& library, const QString& name, bool listed = true)
{
    auto* s = new SewingStyleProperty;
    s->name = name;
    s->SetFlagAValue(listed);
    library.push_back(s);
    return s;
}

TEST(ElementPointerLibrary, MakeUniqueNameByTheFieldsOfListedEntries)
{
    struct Entry {
        const char* name;
        bool listed;
    };
    struct Case {
        std::vector<Entry> entries;
        const char* base;
        const char* expected;
    };
    // The number is one above the highest in use, so 1 and 7 give 8 and gaps stay open. The base
    // is matched whole: Denim_(1), when taken, becomes Denim_(1)_(1). Cotton_(4) alone moves
    // Cotton to 5 although plain Cotton is free. Unlisted entries lend no number, yet a single
    // unlisted entry is enough to give SEWINGSTYLE_1 instead of the SEWINGSTYLE_BASIC of an empty
    // library.
    const std::vector<Case> cases = {
        {{}, "", "SEWINGSTYLE_BASIC"},
        {{{"SEWINGSTYLE_BASIC", true}}, "", "SEWINGSTYLE_1"},
        {{{"SEWINGSTYLE_1", true}, {"SEWINGSTYLE_7", true}}, "", "SEWINGSTYLE_8"},
        {{{"SEWINGSTYLE_9", false}, {"SEWINGSTYLE_2", true}}, "", "SEWINGSTYLE_3"},
        {{{"SEWINGSTYLE_4", false}}, "", "SEWINGSTYLE_1"},
        {{{"Cotton", true}}, "Cotton", "Cotton_(1)"},
        {{{"Cotton_(4)", true}}, "Cotton", "Cotton_(5)"},
        {{{"Denim", true}, {"Denim_(1)", true}}, "Denim", "Denim_(2)"},
        {{{"Denim", true}, {"Denim_(1)", true}}, "Denim_(1)", "Denim_(1)_(1)"},
        {{{"Other_(9)", true}}, "Cotton", "Cotton_(1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        StyleLibrary library(true);
        for (const Entry& e : c.entries) Style(library, e.name, e.listed);
        EXPECT_EQ(library.MakeUniqueName(c.base), QString(c.expected));
    }
}

TEST(ElementPointerLibrary, DuplicatesAreNamedSelectedAndLinked)
{
    StyleLibrary backing(true);
    StyleLibrary shown(false);
    shown.SetLinkedLibrary(&backing);
    SewingStyleProperty* denim = Style(shown, "Denim");
    // Denim goes into both lists by hand; the two copies then reach backing through the link,
    // which makes three entries in each.
    backing.push_back(denim);
    denim->Select();
    std::vector<SewingStyleProperty*> out;
    // Index 0 is still Denim on the second call because copies go to the end, and out is added to,
    // not replaced. The second copy must skip the name the first one took.
    shown.DuplicateAt({0}, out);
    shown.DuplicateAt({0}, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0]->name, QStringLiteral("Denim_(1)"));
    EXPECT_EQ(out[1]->name, QStringLiteral("Denim_(2)"));
    EXPECT_FALSE(denim->IsSelected());
    EXPECT_FALSE(out[0]->IsSelected()); // the second duplicate deselected it
    EXPECT_TRUE(out[1]->IsSelected());
    EXPECT_EQ(shown.size(), 3u);
    EXPECT_EQ(backing.size(), 3u);
    EXPECT_FALSE(out[0]->IsEqual(*denim)); // the names differ
    EXPECT_EQ(shown.FindSame(out[1]), 2);

    std::vector<SewingStyleProperty*> selected;
    out[0]->Select();
    // With flag A off the entry is still selected but no longer listed, so it is missing from the
    // selection and still counted among the snapshots.
    out[0]->SetFlagAValue(false);
    shown.CollectSelected(selected);
    EXPECT_EQ(selected, std::vector<SewingStyleProperty*>({out[1]}));
    std::vector<SelectionSnapshot> snapshots;
    shown.CollectSelectionSnapshots(snapshots);
    EXPECT_EQ(snapshots.size(), 2u);
    out[1]->SetFlagB();
    EXPECT_EQ(shown.GetFixedElement(), out[1]);
    shown.ClearFixedMarks();
    EXPECT_EQ(shown.GetFixedElement(), nullptr);
    // backing still lists the same pointers, so the entries must outlive the emptying of shown.
    shown.Clear(false);
}

TEST(ElementPointerLibrary, AddFromFilesTakesOnlyNewReadablePresets)
{
    VstTest::ScriptedMessages messages;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    StyleLibrary library(true);
    SewingStyleProperty* denim = Style(library, "Denim");
    SewingStyleProperty silk;
    silk.name = QStringLiteral("Silk");
    const QString silkPath = dir.filePath("silk.SEW");
    const QString denimPath = dir.filePath("denim.SEW");
    const QString badPath = dir.filePath("bad.SEW");
    ASSERT_TRUE(silk.SavePresetFile(silkPath));
    ASSERT_TRUE(denim->SavePresetFile(denimPath));
    QFile bad(badPath);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a preset");
    bad.close();

    // out starts with an entry so that the two outcomes can be told apart: a call that adds
    // nothing leaves out alone, and one that adds something replaces what was there.
    SewingStyleProperty* sentinel = denim;
    std::vector<SewingStyleProperty*> out = {sentinel};
    library.AddFromFiles({badPath}, out);
    EXPECT_EQ(out, std::vector<SewingStyleProperty*>({sentinel}));
    EXPECT_EQ(library.size(), 1u);

    // The first file cannot be read and the second matches the Denim already listed, so the one
    // entry that comes through is Silk.
    library.AddFromFiles({badPath, denimPath, silkPath}, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]->name, QStringLiteral("Silk"));
    EXPECT_TRUE(out[0]->IsSelected());
    EXPECT_EQ(library.size(), 2u);
}

class ElementLibraryPurge : public VstTest::Document {};

TEST_F(ElementLibraryPurge, PurgeKeepsReferencedStylesAndShowsThem)
{
    ASSERT_NE(gLibrary.sewingStyles, nullptr);
    SewingStyleProperty* kept = AddStyle("kept");
    AddStyle("dropped");
    ++kept->referenceCount; // the store's, as its default style
    ElementLibraryFunction<SewingStyleProperty> function;
    function.PurgeLibrary();
    EXPECT_TRUE(gLibrary.sewingStyleList.Contains(kept));
    EXPECT_EQ(gLibrary.sewingStyleList.size(), gLibrary.sewingStyles->size());
    for (SewingStyleProperty* s : *gLibrary.sewingStyles) EXPECT_GT(s->referenceCount, 0u);
    StyleLibrary collected(false);
    function.CollectFromLibrary(&collected);
    // Comparing the element vectors checks for the same pointers in the same order, not just for
    // equal styles.
    EXPECT_EQ(collected.elements, gLibrary.sewingStyleList.elements);
}

} // namespace
