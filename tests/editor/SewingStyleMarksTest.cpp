// The sewing-style list's usage marks over the pattern editor and the
// current cloth: flag C for what the selection uses, flag D for what any
// first seam line or thick line uses.
#include "cloth/ClothController.h"
#include "pattern/seams/ThickParametricLine.h"
#include "sewing/SeamLinePair.h"
#include "sewing/SewingStyleProperty.h"
#include "support/DocumentFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

// Fixture for one garment seen from two places: the editor's patterns and seam pairs, and a cloth
// controller that a test installs in gLibrary. The lists hold raw pointers, while the fixture's
// unique_ptr members own the pairs, lines and shapes.
class SewingStyleMarks : public VstTest::Document {
protected:
    void TearDown() override
    {
        // The styles belong to the test body and are already destroyed when TearDown runs, so
        // these pointers are cut before any pair or line is destroyed.
        for (auto& pair : pairs) pair->firstLine.SewingStyle = pair->secondLine.SewingStyle = nullptr;
        for (auto& line : thickLines) line->SewingStyle = nullptr;
        // Emptying the raw vectors deletes nothing; it keeps the shared editor from holding
        // pointers to objects that the fixture is about to free.
        editor.seamLinePairs.elements.clear();
        cloth.seamLinePairs.elements.clear();
        if (editorPattern) {
            editorPattern->ThickLines.elements.clear();
            editorPattern->innerShapes.elements.clear();
        }
        if (inner) inner->ThickLines.elements.clear();
        editor.patterns.elements.clear();
        // The pattern holds the store's basic fabric.
        editorPatternOwned.reset();
        editorPattern = nullptr;
        // The controller is a member of this fixture, so the global pointer must not outlive it.
        gLibrary.currentClothController = nullptr;
        Document::TearDown();
    }

    // Only builds the pair: the caller chooses the editor's or the cloth's list, and the fixture
    // keeps ownership.
    SeamLinePair* Pair(SewingStyleProperty* first, SewingStyleProperty* second, bool selected)
    {
        pairs.push_back(std::make_unique<SeamLinePair>());
        SeamLinePair* pair = pairs.back().get();
        pair->firstLine.SewingStyle = first;
        pair->secondLine.SewingStyle = second;
        if (selected) pair->Select();
        return pair;
    }
    // Unlike Pair, this also attaches the line to the given shape.
    void Thick(Shape2D& shape, SewingStyleProperty* style, bool selected)
    {
        thickLines.push_back(std::make_unique<ThickParametricLine>());
        ThickParametricLine* line = thickLines.back().get();
        line->SewingStyle = style;
        if (selected) line->Select();
        shape.ThickLines.push_back(line);
    }

    ClothController cloth;
    std::unique_ptr<Pattern> editorPatternOwned;
    Pattern* editorPattern = nullptr;
    std::unique_ptr<Shape2D> innerOwned;
    Shape2D* inner = nullptr;
    // Held by pointer so that the addresses stored in the lists stay valid while the vector grows.
    std::vector<std::unique_ptr<SeamLinePair>> pairs;
    std::vector<std::unique_ptr<ThickParametricLine>> thickLines;
};

TEST_F(SewingStyleMarks, SelectedAndUsedStylesOfTheEditorAndTheCloth)
{
    // Declared before both libraries, so the styles are destroyed after them.
    std::vector<std::unique_ptr<SewingStyleProperty>> owned;
    ElementPointerLibrary<SewingStyleProperty> backing(false);
    SewingStylePropertyLibrary shown;
    shown.SetLinkedLibrary(&backing);
    // One style per situation: 0 to 4 are set on a first seam line or a thick line, 5 only on a
    // second seam line, and 6 on nothing.
    SewingStyleProperty* s[7] = {};
    for (int i = 0; i < 7; ++i) {
        owned.push_back(std::make_unique<SewingStyleProperty>());
        s[i] = owned.back().get();
        backing.push_back(s[i]);
        shown.push_back(s[i]);
        // Stale marks of an earlier refresh.
        s[i]->SetFlagCValue(true);
        s[i]->SetFlagDValue(true);
    }

    editorPatternOwned = std::make_unique<Pattern>();
    editorPattern = editorPatternOwned.get();
    editor.patterns.push_back(editorPattern);
    innerOwned = std::make_unique<Shape2D>();
    inner = innerOwned.get();
    editorPattern->innerShapes.push_back(inner);
    editor.seamLinePairs.push_back(Pair(s[0], s[5], true));  // second line: not a use
    editor.seamLinePairs.push_back(Pair(s[1], nullptr, false));
    Thick(*editorPattern, s[2], true);
    Thick(*inner, s[3], false);
    cloth.seamLinePairs.push_back(Pair(s[4], nullptr, true));
    gLibrary.currentClothController = &cloth;

    shown.MarkSelectedStyles();
    shown.MarkUsedStyles();
    // Styles 5 and 6 began with both flags true, so false here shows that the refresh clears marks
    // as well as setting them.
    const bool selected[7] = {true, false, true, false, true, false, false};
    // Style 3 counts as used though its line lies on an inner shape and is not selected.
    const bool used[7] = {true, true, true, true, true, false, false};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(s[i]->GetFlagC(), selected[i]) << "style " << i;
        EXPECT_EQ(s[i]->GetFlagD(), used[i]) << "style " << i;
    }

    // Without the cloth its pair's style is neither selected nor used.
    gLibrary.currentClothController = nullptr;
    shown.MarkSelectedStyles();
    shown.MarkUsedStyles();
    EXPECT_FALSE(s[4]->GetFlagC());
    EXPECT_FALSE(s[4]->GetFlagD());
    // The editor's selected pair still counts without a cloth.
    EXPECT_TRUE(s[0]->GetFlagC());
}

} // namespace
