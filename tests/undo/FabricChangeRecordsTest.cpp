// Fabrics given to patterns by drops: a library fabric or a fabric file goes
// to the selected patterns beside the dropped-on one as one undo step, whose
// undo and redo exchange the fabrics, texture origins and grain angles; a
// refused file says why and changes nothing.
#include "support/DocumentFixture.h"
#include "support/RecordFiles.h"
#include "support/TestSeams.h"
#include "undo/UnReChangeFabric.h"

#include <cstring>
#include <string>
#include <vector>

namespace VstTest {
namespace {

// Three patterns under the editor, all in cotton, with silk as the fabric to drop and a scratch
// folder for fabric files.
class FabricDrops : public DocumentWithFrame<> {
protected:
    void SetUp() override
    {
        DocumentWithFrame::SetUp();
        cotton = NewFabric("Cotton");
        silk = NewFabric("Silk");
        // Bound by reference so that the new pattern lands in the member array and not in a loop
        // copy.
        for (Pattern*& p : patterns) {
            p = AddPattern(cotton);
            editor.AddChild(p);
        }
        folder = MakeScratchFolder();
    }
    // The patterns were made children of the editor in SetUp and are taken off it again before the
    // base fixture tears down.
    void TearDown() override
    {
        for (Pattern* p : patterns) p->DetachFromParent();
        DocumentWithFrame::TearDown();
    }

    // Clears the whole library selection first, so nothing left from an earlier case or step takes
    // part in the drop.
    void SelectOnly(const std::vector<Pattern*>& selected)
    {
        gLibrary.DeselectAll();
        for (Pattern* p : selected) p->Select();
    }
    // The records of the class pushed since the count was taken.
    int Records(const char* className) const
    {
        int n = 0;
        // The names are compared as text, and each match adds 1 to the count.
        for (UnReFunction* r : editor.undoStack) n += std::strcmp(r->ClassName(), className) == 0;
        return n;
    }
    std::vector<Fabric*> FabricsOfPatterns() const
    {
        std::vector<Fabric*> out;
        for (Pattern* p : patterns) out.push_back(p->GetFabric());
        return out;
    }
    // A fabric file of the reader's version with a front of the colour.
    QString FabricFile(const char* name, const Vector3& colour, uint32_t version = 6)
    {
        Fabric written("Written");
        written.front->SetColor(colour);
        written.stretchWarp = 3.0f;
        Bytes b;
        // The version number goes ahead of the fabric's own record. The default of 6 loads, while
        // 7 is refused as a higher version.
        b.U32(version).Text(Written([&](FILE* f) { return written.Write(f); }));
        return WriteFile(folder + "/" + name, b.data);
    }

    Fabric* cotton = nullptr;
    Fabric* silk = nullptr;
    Pattern* patterns[3] = {};
    QString folder;
};

TEST_F(FabricDrops, ALibraryFabricGoesToTheSelectedPatternsBesideTheDropAsOneStep)
{
    Pattern *a = patterns[0], *b = patterns[1], *c = patterns[2];
    const struct {
        const char* what;
        std::vector<Pattern*> selected;
        Pattern* alreadySilk;
        std::vector<Fabric*> after;
    } cases[] = {
        {"two selected", {a, b}, nullptr, {silk, silk, cotton}},
        {"the dropped one alone", {a}, nullptr, {silk, cotton, cotton}},
        {"one of them has it already", {a, b}, b, {silk, silk, cotton}},
        {"all have it: an empty step", {b}, b, {cotton, silk, cotton}},
    };
    // The first selected pattern is the one dropped on, and each case lists the fabrics expected
    // for a, b and c in that order.
    for (const auto& c0 : cases) {
        SCOPED_TRACE(c0.what);
        for (Pattern* p : patterns) p->SetFabric(cotton);
        if (c0.alreadySilk) c0.alreadySilk->SetFabric(silk);
        SelectOnly(c0.selected);
        // Taken after alreadySilk is applied, so in the third case it is cotton, silk, cotton, and
        // undo must leave b in silk and not put it back to cotton.
        const std::vector<Fabric*> before = FabricsOfPatterns();
        const size_t steps = editor.undoStack.size();
        editor.AssignFabricToSelection(c0.selected.front(), silk);
        // Holds for the last case too: b already wears silk, nothing changes, and a step is still
        // pushed.
        ASSERT_EQ(editor.undoStack.size(), steps + 1);
        EXPECT_STREQ(editor.undoStack.back()->ClassName(), "UnReChangeFabric");
        EXPECT_EQ(FabricsOfPatterns(), c0.after);
        editor.Undo();
        EXPECT_EQ(FabricsOfPatterns(), before);
        editor.Redo();
        EXPECT_EQ(FabricsOfPatterns(), c0.after);
    }
    EXPECT_EQ(c->GetFabric(), cotton);
}

TEST_F(FabricDrops, UndoAndRedoExchangeTheTextureOriginAndTheReducedGrainAngle)
{
    Pattern* a = patterns[0];
    // The angle comes back without its whole turns and with its sign kept: 725.5 - 720 = 5.5, -370
    // + 360 = -10, and 12 stays 12.
    const struct {
        float later, redone;
    } cases[] = {{725.5f, 5.5f}, {-370.0f, -10.0f}, {12.0f, 12.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.later);
        a->SetFabric(cotton);
        a->grainAngle = 30.0f;
        a->textureOffset = Vector2(5.0f, 6.0f);
        SelectOnly({a});
        editor.AssignFabricToSelection(a, silk);
        // What the pattern holds when the step is undone comes back on redo.
        a->grainAngle = c.later;
        a->textureOffset = Vector2(1.0f, 2.0f);
        // Undo exchanges: the pattern gets back 30 degrees and origin (5, 6), and the record takes
        // the later angle and (1, 2) for the redo.
        editor.Undo();
        EXPECT_EQ(a->GetFabric(), cotton);
        EXPECT_EQ(a->grainAngle, 30.0f);
        EXPECT_EQ(a->textureOffset.x, 5.0f);
        editor.Redo();
        EXPECT_EQ(a->GetFabric(), silk);
        EXPECT_FLOAT_EQ(a->grainAngle, c.redone);
        EXPECT_EQ(a->textureOffset.y, 2.0f);
    }
}

TEST_F(FabricDrops, AFabricFileIsAddedOnceAndItsUndoHidesItFromTheGarmentList)
{
    Pattern *a = patterns[0], *b = patterns[1], *c = patterns[2];
    const QString path = FabricFile("Denim.fab", Vector3(0.1f, 0.2f, 0.9f));
    // Counted apart because undo treats them differently: the loaded fabric leaves fabricList but
    // stays in fabricLibrary, where redo finds it again.
    const size_t stored = gLibrary.fabricLibrary.size(), listed = gLibrary.fabricList.size();

    SelectOnly({a, b});
    ASSERT_TRUE(editor.LoadFabricFileOntoSelection(a, path));
    Fabric* denim = a->GetFabric();
    ASSERT_NE(denim, cotton);
    // The name is that of the file, Denim.fab, not the "Written" given to the fabric when the file
    // was made.
    EXPECT_EQ(denim->GetFabricName(), "Denim");
    EXPECT_EQ(denim->GetStretchWarp(), 3.0f);
    EXPECT_EQ(b->GetFabric(), denim);
    EXPECT_EQ(c->GetFabric(), cotton);
    EXPECT_EQ(gLibrary.fabricLibrary.size(), stored + 1);
    EXPECT_EQ(gLibrary.fabricList.size(), listed + 1);
    EXPECT_EQ(Records("UnReLoadFabric"), 1);

    // The same file again adds nothing: the listed fabric equal to it serves.
    SelectOnly({c});
    ASSERT_TRUE(editor.LoadFabricFileOntoSelection(c, path));
    EXPECT_EQ(c->GetFabric(), denim);
    EXPECT_EQ(gLibrary.fabricLibrary.size(), stored + 1);
    // A second step is recorded although no fabric was added, since pattern c still changed from
    // cotton to denim.
    EXPECT_EQ(Records("UnReLoadFabric"), 2);

    // Takes back the second drop only. Pattern c was selected before that drop, so it is in cotton
    // and still selected.
    editor.Undo();
    EXPECT_EQ(c->GetFabric(), cotton);
    EXPECT_TRUE(c->IsSelected());
    // Takes back the first drop, which had added the fabric, so this undo also unlists it.
    editor.Undo();
    EXPECT_EQ(a->GetFabric(), cotton);
    EXPECT_EQ(b->GetFabric(), cotton);
    EXPECT_FALSE(gLibrary.fabricList.Contains(denim));
    EXPECT_TRUE(gLibrary.fabricLibrary.Contains(denim));
    // The selection before the first drop is back.
    EXPECT_TRUE(a->IsSelected());
    EXPECT_TRUE(b->IsSelected());
    EXPECT_FALSE(c->IsSelected());
    // A single redo repeats the first drop: denim is listed again and a wears it.
    editor.Redo();
    EXPECT_TRUE(gLibrary.fabricList.Contains(denim));
    EXPECT_EQ(a->GetFabric(), denim);
}

TEST_F(FabricDrops, ARefusedFabricFileSaysWhyAndChangesNothing)
{
    std::string cut = Written([&](FILE* f) { return cotton->Write(f); });
    Bytes b;
    // A valid version followed by the first half of a real record, so the reader gets past the
    // version and runs out of data inside the fabric.
    b.U32(6).Text(cut.substr(0, cut.size() / 2));
    // Three ways to fail: data that ends early, a version above the reader's, and a file that
    // starts with the zip signature but holds no archive.
    const struct {
        const char* what;
        QString path;
        const char* message;
    } cases[] = {
        {"record cut short", WriteFile(folder + "/cut.fab", b.data), "Failed to load - corrupted File."},
        {"newer version", FabricFile("new.fab", Vector3(1.0f, 0.0f, 0.0f), 7),
         "Failed to load because this file was created in a higher version."},
        {"damaged zip", WriteFile(folder + "/damaged.zfab", "PK\x03\x04 not really"),
         "Failed to load - corrupted File."},
    };
    SelectOnly({patterns[0], patterns[1]});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so exactly one message is expected every time.
        ScriptedMessages messages;
        const std::vector<Fabric*> before = FabricsOfPatterns();
        const size_t stored = gLibrary.fabricLibrary.size(), listed = gLibrary.fabricList.size();
        const size_t steps = editor.undoStack.size();
        EXPECT_FALSE(editor.LoadFabricFileOntoSelection(patterns[0], c.path));
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Shown()[0].text, c.message);
        EXPECT_EQ(FabricsOfPatterns(), before);
        EXPECT_EQ(gLibrary.fabricLibrary.size(), stored);
        EXPECT_EQ(gLibrary.fabricList.size(), listed);
        // A refused load must leave no step behind, or the next undo would appear to do nothing.
        EXPECT_EQ(editor.undoStack.size(), steps);
    }
}

} // namespace
} // namespace VstTest
