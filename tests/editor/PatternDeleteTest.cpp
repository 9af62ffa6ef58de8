// Delete in the pattern window and the commands that take garment items away
// whole: what goes with what, one undo step each, and the removed items freed
// only by a record dropped while its removal is applied.
#include "editor/PatternEditor.h"
#include "editor/UnReChangePatternAndRelatedToPattern.h"
#include "pattern/curves/DummyShape2D.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/seams/ParametricBasePolyline.h"
#include "sewing/Tack.h"
#include "sewing/TackOnAvatar.h"
#include "support/DocumentFixture.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Sartorine;

namespace {

std::vector<Vector2> Rect(float x, float y, float w, float h)
{
    return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

void SelectWhole(Shape2D* s)
{
    for (Point* p : s->Points) p->selected = true;
    for (Line* l : s->Lines) l->selected = true;
}

ParametricPoint On(Pattern* p, float x, float y)
{
    ParametricPoint point;
    point.pattern = p;
    point.position[0] = x;
    point.position[1] = y;
    return point;
}

// Everything a delete may take away, by pointer, in garment order.
struct GarmentImage {
    std::vector<const void*> patterns, innerShapes, dummies, pairs, bastings, polylines, pipings;
    std::vector<std::pair<const void*, const void*>> subLayers;
    std::vector<const void*> twins;
    bool operator==(const GarmentImage& o) const
    {
        return patterns == o.patterns && innerShapes == o.innerShapes && dummies == o.dummies &&
               pairs == o.pairs && bastings == o.bastings && polylines == o.polylines &&
               pipings == o.pipings && subLayers == o.subLayers && twins == o.twins;
    }
};

std::ostream& operator<<(std::ostream& out, const GarmentImage& g)
{
    return out << "patterns " << g.patterns.size() << " inner " << g.innerShapes.size()
               << " dummies " << g.dummies.size() << " pairs " << g.pairs.size() << " bastings "
               << g.bastings.size() << " polylines " << g.polylines.size() << " sub-layers "
               << g.subLayers.size();
}

class PatternDelete : public VstTest::DocumentWithFrame<> {
protected:
    void SetUp() override
    {
        DocumentWithFrame::SetUp();
        editor.mainFrame = &frame;
        editor.SetToolMode(PatternEditor::EditPatternMode);
        a = AddGarmentPattern(Rect(0, 0, 100, 50));
        b = AddGarmentPattern(Rect(200, 0, 100, 50));
        inner = new Shape2D;
        inner->InitFromPoints(Rect(20, 10, 20, 20), std::vector<int>(4, 0), nullptr, true, false,
                              false);
        a->innerShapes.push_back(inner);
        a->AddChild(inner);
        inner->UpdateGeometry(false);
        baseLine = new DummyShape2D({{10, 40}, {90, 40}}, {0, 0}, a, DummyShape2D::ORDINARY, false);
        a->dummyShapes.push_back(baseLine);
        pair = Sew(a, 1, b, 3);
        innerPair = Sew(inner, 0, b, 0);
        tack = new Tack(On(a, 50, 25), On(b, 250, 25));
        editor.bastings.push_back(tack);
        avatarTack = new TackOnAvatar;
        avatarTack->clothEnds.push_back(On(b, 210, 10));
        editor.bastings.push_back(avatarTack);
        polyline = new ParametricBasePolyline({On(a, 10, 10), On(a, 90, 10)});
        editor.basePolylines.push_back(polyline);
        SubLayer layer;
        layer.first = a;
        layer.second = b;
        editor.subLayers.push_back(layer);
        editor.RenumberChildren();
    }
    void TearDown() override
    {
        editor.ClearUndoStack();
        for (Pattern* p : editor.patterns) {
            for (Shape2D* s : p->innerShapes) {
                s->DetachFromParent();
                delete s;
            }
            p->innerShapes.Clear(false);
            for (DummyShape2D* d : p->dummyShapes) delete d;
            p->dummyShapes.Clear(false);
            p->DetachFromParent();
            while (p->referenceCount > 0) p->MinusRefer();
        }
        for (SeamLinePair* s : editor.seamLinePairs)
            while (s->referenceCount > 0) s->MinusRefer();
        for (Basting* s : editor.bastings) delete s;
        editor.bastings.clear();
        for (ParametricBasePolyline* s : editor.basePolylines) delete s;
        editor.basePolylines.clear();
        editor.seamLinePairs.Clear(false);
        editor.subLayers.clear();
        editor.mainFrame = nullptr;
        DocumentWithFrame::TearDown();
    }

    Pattern* AddGarmentPattern(const std::vector<Vector2>& corners)
    {
        auto* p = new Pattern;
        p->InitFromPoints(corners, std::vector<int>(corners.size(), 0), nullptr, true, false, false);
        p->kind = KindPattern;
        p->UpdateGeometry(false);
        gLibrary.patterns.push_back(p);
        editor.patterns.push_back(p);
        ++p->referenceCount;
        editor.AddChild(p);
        return p;
    }
    SeamLinePair* Sew(Shape2D* s, int ls, Shape2D* t, int lt)
    {
        auto* made = new SeamLinePair;
        const Vector3 red(1, 0, 0);
        made->firstLine.SetWithColor(s, red, s->Lines[size_t(ls)], s->Lines[size_t(ls)], 0, 1, true);
        made->secondLine.SetWithColor(t, red, t->Lines[size_t(lt)], t->Lines[size_t(lt)], 0, 1, false);
        gLibrary.seamLinePairs.push_back(made);
        editor.seamLinePairs.push_back(made);
        ++made->referenceCount;
        return made;
    }

    GarmentImage Image()
    {
        GarmentImage g;
        for (Pattern* p : editor.patterns) {
            g.patterns.push_back(p);
            g.innerShapes.insert(g.innerShapes.end(), p->innerShapes.begin(), p->innerShapes.end());
            g.dummies.insert(g.dummies.end(), p->dummyShapes.begin(), p->dummyShapes.end());
            g.twins.push_back(p->GetTwin());
        }
        g.pairs.assign(editor.seamLinePairs.begin(), editor.seamLinePairs.end());
        g.bastings.assign(editor.bastings.begin(), editor.bastings.end());
        g.polylines.assign(editor.basePolylines.begin(), editor.basePolylines.end());
        g.pipings.assign(editor.pipings.begin(), editor.pipings.end());
        for (const SubLayer& l : editor.subLayers) g.subLayers.emplace_back(l.first, l.second);
        return g;
    }

public: // the case table reaches the garment through the fixture
    Pattern* a = nullptr;
    Pattern* b = nullptr;
    Shape2D* inner = nullptr;
    DummyShape2D* baseLine = nullptr;
    SeamLinePair* pair = nullptr;
    SeamLinePair* innerPair = nullptr;
    Tack* tack = nullptr;
    TackOnAvatar* avatarTack = nullptr;
    ParametricBasePolyline* polyline = nullptr;
};

// Each case: the mode and selection, then what must be gone afterwards.
TEST_F(PatternDelete, DeleteTakesWhatTheSelectionDesignatesWithItsDependantsInOneStep)
{
    struct Case {
        const char* name;
        int mode;
        std::function<void(PatternDelete&)> select;
        std::function<std::vector<const void*>(PatternDelete&)> gone;
        bool twins = false;
    };
    const Case cases[] = {
        {"pattern with its seams, sub-layer, tack and polyline", 7,
         [](PatternDelete& t) { SelectWhole(t.a); },
         [](PatternDelete& t) {
             return std::vector<const void*>{t.a, t.inner, t.baseLine, t.pair, t.innerPair,
                                             t.tack, t.polyline};
         }},
        {"the other pattern takes the avatar tack", 7, [](PatternDelete& t) { SelectWhole(t.b); },
         [](PatternDelete& t) {
             return std::vector<const void*>{t.b, t.pair, t.innerPair, t.tack, t.avatarTack};
         }},
        {"an inner shape takes only its seam", 7, [](PatternDelete& t) { SelectWhole(t.inner); },
         [](PatternDelete& t) { return std::vector<const void*>{t.inner, t.innerPair}; }},
        {"a base line alone", 7, [](PatternDelete& t) { SelectWhole(t.baseLine); },
         [](PatternDelete& t) { return std::vector<const void*>{t.baseLine}; }},
        {"a twin goes with its pattern", 7, [](PatternDelete& t) { SelectWhole(t.b); },
         [](PatternDelete& t) {
             return std::vector<const void*>{t.a,    t.b,     t.inner,      t.baseLine,
                                             t.pair, t.innerPair, t.tack, t.avatarTack, t.polyline};
         },
         true},
        {"a locked pattern stays beside the free one", 7,
         [](PatternDelete& t) {
             t.a->Locked = true;
             SelectWhole(t.a);
             SelectWhole(t.b);
         },
         [](PatternDelete& t) {
             return std::vector<const void*>{t.b, t.pair, t.innerPair, t.tack, t.avatarTack};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.twins) SymmetricElement::LinkPairs({{a, b}});
        editor.SetToolMode(c.mode);
        const GarmentImage before = Image();
        c.select(*this);
        const std::vector<const void*> gone = c.gone(*this);

        editor.DeleteSelection();
        ASSERT_EQ(editor.undoStack.size(), 1u);
        EXPECT_EQ(editor.undoStack[0]->GetUpdateLevel(), 7);
        const GarmentImage after = Image();
        GarmentImage expected = before;
        auto drop = [&](std::vector<const void*>& list) {
            for (const void* item : gone) list.erase(std::remove(list.begin(), list.end(), item), list.end());
        };
        drop(expected.patterns);
        drop(expected.innerShapes);
        drop(expected.dummies);
        drop(expected.pairs);
        drop(expected.bastings);
        drop(expected.polylines);
        auto layerGone = [&](const std::pair<const void*, const void*>& l) {
            return std::count(gone.begin(), gone.end(), l.first) + std::count(gone.begin(), gone.end(), l.second) > 0;
        };
        expected.subLayers.erase(std::remove_if(expected.subLayers.begin(), expected.subLayers.end(), layerGone),
                                 expected.subLayers.end());
        // No remaining pattern keeps a link to a removed one.
        expected.twins.assign(expected.patterns.size(), nullptr);
        EXPECT_EQ(after, expected);
        for (const void* p : before.patterns) {
            auto* pattern = static_cast<Transformer*>(const_cast<Pattern*>(static_cast<const Pattern*>(p)));
            const bool kept = std::count(after.patterns.begin(), after.patterns.end(), p) != 0;
            EXPECT_EQ(editor.children.Contains(pattern), kept);
        }

        for (int cycle = 0; cycle < 2; ++cycle) {
            editor.Undo();
            EXPECT_EQ(Image(), before);
            EXPECT_TRUE(editor.children.Contains(a) && editor.children.Contains(b));
            EXPECT_TRUE(a->innerShapes.Contains(inner) && inner->parent == a);
            editor.Redo();
            EXPECT_EQ(Image(), after);
        }
    }
}

} // namespace
