// The pattern list's checks and collections: validity in list order up to
// the first failure, and the selected patterns and shapes.
#include "support/DocumentFixture.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace VstTest {
namespace {

class PatternListCollect : public Document {
protected:
    // A pattern of the outline in the world frame, owning its inner shapes.
    std::unique_ptr<Pattern> Piece(const std::vector<Vector2>& outline)
    {
        auto p = std::make_unique<Pattern>();
        p->InitFromPointsStraight(outline, nullptr, true, false, false);
        p->kind = KindPattern;
        p->ownedInnerShapes.ownsElements = true;
        return p;
    }
    // Registers a new closed shape three ways: as a child, in innerShapes and in ownedInnerShapes,
    // which deletes it. The returned pointer is valid only while the pattern lives.
    Shape2D* AddInner(Pattern& p, const std::vector<Vector2>& points)
    {
        auto* shape = new Shape2D();
        shape->InitFromPointsStraight(points, nullptr, true, false, false);
        p.AddChild(shape);
        p.innerShapes.push_back(shape);
        p.ownedInnerShapes.push_back(shape);
        return shape;
    }
    const std::vector<Vector2> square{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    // Joined in this order, the side from (100, 0) to (0, 100) crosses the closing side from (100,
    // 100) to (0, 0) at (50, 50).
    const std::vector<Vector2> crossing{{0, 0}, {100, 0}, {0, 100}, {100, 100}};
};

TEST_F(PatternListCollect, ValidityStopsAtTheFirstFailingPattern)
{
    PatternList empty;
    EXPECT_TRUE(empty.CheckValidity(0));

    auto good = Piece(square), bad = Piece(crossing), worse = Piece(crossing);
    PatternList list;
    for (Pattern* p : {good.get(), bad.get(), worse.get()}) list.push_back(p);
    // Created before the check so that it records the message a failing pattern shows; examining
    // both crossing patterns would give two.
    ScriptedMessages messages;
    EXPECT_FALSE(list.CheckValidity(0));
    EXPECT_EQ(messages.Shown().size(), 1u) << "the third pattern is not examined";

    PatternList fine;
    fine.push_back(good.get());
    EXPECT_TRUE(fine.CheckValidity(0));
}

TEST_F(PatternListCollect, AWhollySelectedPatternStandsForItsShapes)
{
    auto p = Piece(square);
    Shape2D* inner = AddInner(*p, {{10, 10}, {30, 10}, {30, 30}, {10, 30}});
    PatternList list;
    list.push_back(p.get());

    // Both are selected with all their points and lines; only the pattern comes out, as its inner
    // shape is covered by it.
    for (Shape2D* s : {static_cast<Shape2D*>(p.get()), inner}) {
        s->Select();
        s->SelectAllPointsAndLines();
    }
    std::vector<Element*> out;
    list.CollectSelected(out);
    EXPECT_EQ(out, std::vector<Element*>{p.get()});

    p->Deselect();
    inner->Deselect();
    // Now the pattern itself is not selected, so the inner shape is reported on its own.
    inner->Select();
    out.clear();
    list.CollectSelected(out);
    EXPECT_EQ(out, std::vector<Element*>{inner});
}

} // namespace
} // namespace VstTest
