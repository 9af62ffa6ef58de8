/*
 * Drives the library's sketch-layer calls and checks what each one does to the layer list, the
 * sketch node, the current layer, selection, shapes and notes. The tests work on the global
 * gLibrary, with a frame that records what the sketch panel is told. NewLayer hands each layer to
 * the library, which deletes it later, so a test takes a layer's id beforehand and asks IsAlive
 * afterwards instead of reading a freed layer. Locals that a test links into the library have to
 * be taken off again before they go out of scope.
 */
#include "support/DocumentFixture.h"

#include "editor/SketchEditor.h"
#include "pattern/shapes/Shape2D.h"
#include "scene/Transformer3D.h"

#include <QImage>

#include <memory>

namespace VstTest {
namespace {

// The sketch panel's side of the current-layer changes.
class SketchFrame : public TestFrame {
public:
    // The tests expect the layer that stops being current here, so the vector shows which layers
    // were left and in what order.
    void AddSketchToList(SketchEditor* sketch) override { left.push_back(sketch); }
    void UnselectAllSketches() override { ++unselects; }
    std::vector<SketchEditor*> left;
    int unselects = 0;
};

// Notes are GUI items; here they are plain markers whose shown state the
// installed operations record.
struct FakeNotes {
    // The lambdas capture nothing and find their recorder through the static pointer, so one
    // FakeNotes at a time can do the recording.
    FakeNotes()
    {
        current = this;
        CommentItemOps ops;
        ops.setShown = [](Comment* c, bool shown) { current->shown[c] = shown; };
        ops.destroy = [](Comment* c) { current->destroyed.push_back(c); };
        SetCommentItemOps(ops);
    }
    // Installs empty operations again, because the lambdas write into this object and must not be
    // called once it is gone.
    ~FakeNotes() { SetCommentItemOps(CommentItemOps()); }
    // The tests use the marker's address as an identity, to compare and to look up; i has to stay
    // within 0 to 3, the size of markers.
    Comment* Note(int i) { return reinterpret_cast<Comment*>(&markers[i]); }

    static FakeNotes* current;
    int markers[4] = {};
    std::map<Comment*, bool> shown;
    std::vector<Comment*> destroyed;
};
FakeNotes* FakeNotes::current = nullptr;

class SketchLayers : public DocumentWithFrame<SketchFrame> {
protected:
    // The shared tool mode is the store's, not the document's: put it back.
    void TearDown() override
    {
        gLibrary.sketchToolMode = toolModeBefore;
        DocumentWithFrame<SketchFrame>::TearDown();
    }
    // GoogleTest builds a new fixture object for each test, so this reads the mode before the test
    // body can change it.
    const int toolModeBefore = gLibrary.sketchToolMode;

    SketchEditor* NewLayer()
    {
        // The mode is taken from the store at construction, which is how a layer made after
        // PropagateSetting gets the new one.
        auto* layer = new SketchEditor(QImage(), nullptr, gLibrary.sketchToolMode);
        gLibrary.AddSketchEditor(layer);
        return layer;
    }
    std::vector<SketchEditor*> NewLayers(int n)
    {
        std::vector<SketchEditor*> out;
        for (int i = 0; i < n; ++i) out.push_back(NewLayer());
        return out;
    }
    bool UnderSketchNode(SketchEditor* layer) const
    {
        // Checks the link from both ends, since a child listed by the node could still have
        // another parent.
        return gLibrary.sketchDesignNode->children.Contains(layer) &&
               layer->parent == gLibrary.sketchDesignNode;
    }
};

TEST_F(SketchLayers, AddedLayerHangsUnderTheSketchNodeAndIsTheOnlyShownOne)
{
    std::vector<SketchEditor*> layers = NewLayers(2);
    for (SketchEditor* layer : layers) {
        EXPECT_TRUE(UnderSketchNode(layer));
        EXPECT_EQ(layer->owner, gLibrary.sketchDesignNode);
        EXPECT_EQ(layer->toolMode, 23);
    }
    EXPECT_EQ(gLibrary.currentSketchEditor, layers[1]);
    EXPECT_FALSE(layers[0]->IsSelected());
    EXPECT_TRUE(layers[1]->IsSelected());
    // Leaving the first layer tells the sketch panel.
    EXPECT_EQ(frame.left, std::vector<SketchEditor*>{layers[0]});
}

// The list owns its layers: adding a listed layer again only makes it current,
// so clearing deletes it once.
TEST_F(SketchLayers, AddingTheSameLayerTwiceListsAndHangsItOnce)
{
    std::vector<SketchEditor*> layers = NewLayers(2);
    gLibrary.AddSketchEditor(layers[0]);
    // Comparing with the original order also shows that adding a listed layer again does not move
    // it to the end.
    EXPECT_EQ(gLibrary.sketchEditors.elements, layers);
    EXPECT_EQ(gLibrary.sketchDesignNode->children.size(), 2u);
    EXPECT_EQ(gLibrary.currentSketchEditor, layers[0]);
    EXPECT_TRUE(layers[0]->IsSelected());
    EXPECT_FALSE(layers[1]->IsSelected());
    // Taken before the clearing, as the layer cannot be read afterwards.
    const int id = static_cast<int>(layers[0]->id);
    gLibrary.ClearSketchEditors();
    EXPECT_FALSE(IsAlive(id));
    EXPECT_TRUE(gLibrary.sketchDesignNode->children.empty());
}

// Deleting a layer of [a, b, c]: the one after it becomes current, or the
// new last one; the deleted layer is gone from the list, the node and the
// id map.
TEST_F(SketchLayers, DeletingALayerMakesTheFollowingOrTheNewLastOneCurrent)
{
    struct Case {
        int current;
        int deleted;
        int expected; // index into [a, b, c]; -1 none
    } cases[] = {
        {1, 1, 2}, // b current and deleted: c
        {2, 2, 1}, // c current and deleted: b
        {0, 0, 1}, // a: b
        {0, 1, 2}, // deleting a layer that is not current still moves on
    };
    for (const Case& c : cases) {
        std::vector<SketchEditor*> layers = NewLayers(3);
        // NewLayers leaves c current, so the case's own starting layer has to be set explicitly.
        gLibrary.SetCurrentSketchEditor(layers[c.current]);
        SketchEditor* doomed = layers[c.deleted];
        const int id = doomed->id;
        gLibrary.DeleteSketchEditor(doomed);
        EXPECT_FALSE(IsAlive(id)) << c.deleted;
        EXPECT_EQ(gLibrary.sketchEditors.size(), 2u);
        EXPECT_FALSE(gLibrary.sketchDesignNode->children.Contains(doomed));
        // In the last case a is current and b goes: c moves from index 1 + 1 to b's old index 1
        // and becomes current, although a is still listed.
        EXPECT_EQ(gLibrary.currentSketchEditor, layers[c.expected]) << c.current << c.deleted;
        for (int i = 0; i < 3; ++i) {
            // The deleted layer's pointer is skipped because IsSelected would read freed memory.
            if (i != c.deleted) {
                EXPECT_EQ(layers[i]->IsSelected(), i == c.expected) << i;
            }
        }
        // Empties the list so that the next case's a, b and c are again its whole content.
        gLibrary.ClearSketchEditors();
    }
}

TEST_F(SketchLayers, DeletingTheLastLayerLeavesNoneCurrent)
{
    SketchEditor* only = NewLayer();
    gLibrary.DeleteSketchEditor(only);
    EXPECT_TRUE(gLibrary.sketchEditors.empty());
    EXPECT_EQ(gLibrary.currentSketchEditor, nullptr);
    EXPECT_TRUE(gLibrary.sketchDesignNode->children.empty());
}

TEST_F(SketchLayers, ALayerNotInTheListIsLeftAlone)
{
    std::vector<SketchEditor*> layers = NewLayers(2);
    // Lives on the stack, so a library that deleted or adopted it would break the test at once.
    SketchEditor outsider(QImage(), nullptr, 23);
    gLibrary.DeleteSketchEditor(&outsider);
    gLibrary.DeleteSketchEditor(nullptr);
    EXPECT_EQ(gLibrary.sketchEditors.size(), 2u);
    EXPECT_EQ(gLibrary.currentSketchEditor, layers[1]);
    EXPECT_TRUE(IsAlive(outsider.id));

    // Made current, it only hides the listed layers.
    frame.left.clear();
    // The layer being left is hidden and reported, yet the current pointer stays on it, so for now
    // the current layer is not a selected one.
    gLibrary.SetCurrentSketchEditor(&outsider);
    EXPECT_EQ(gLibrary.currentSketchEditor, layers[1]);
    EXPECT_FALSE(layers[0]->IsSelected());
    EXPECT_FALSE(layers[1]->IsSelected());
    EXPECT_EQ(frame.left, std::vector<SketchEditor*>{layers[1]});
}

TEST_F(SketchLayers, SwitchingLayersDeselectsTheOtherLayersShapesAndHidesTheFormerNotes)
{
    FakeNotes notes;
    std::vector<SketchEditor*> layers = NewLayers(2);
    // Creation left the second layer current; going back to the first makes the switch below a
    // real change.
    gLibrary.SetCurrentSketchEditor(layers[0]);
    auto* shape = new Shape2D;
    layers[0]->allShapes.push_back(shape);
    layers[0]->shapes.push_back(shape);
    shape->Select();
    layers[0]->comments.push_back(notes.Note(0));
    layers[1]->comments.push_back(notes.Note(1));

    gLibrary.SetCurrentSketchEditor(layers[1]);
    EXPECT_FALSE(shape->IsSelected());
    EXPECT_FALSE(notes.shown.at(notes.Note(0)));
    EXPECT_TRUE(notes.shown.at(notes.Note(1)));

    // Forgets the states recorded by the switch, so at() throws if the refresh leaves a note
    // untouched.
    notes.shown.clear();
    gLibrary.RefreshAll();
    // The refresh hides the current layer's note as well, unlike a switch to that layer.
    EXPECT_FALSE(notes.shown.at(notes.Note(0)));
    EXPECT_FALSE(notes.shown.at(notes.Note(1)));
}

TEST_F(SketchLayers, PropagateSettingResetsEveryLayerAndGivesItTheMode)
{
    std::vector<SketchEditor*> layers = NewLayers(2);
    // One stack shape serves as preview, picked and hovered shape in both layers, so a reset may
    // drop the pointers but must not delete them.
    Shape2D preview;
    for (SketchEditor* layer : layers) {
        layer->leaderDrawing = true;
        layer->rubberBand = true;
        layer->mouseDown = true;
        layer->drawnPoints = {Vector2(1, 2), Vector2(3, 4)};
        layer->drawnPointKinds = {0, 2};
        layer->guideLines = {Vector2(), Vector2(1, 1)};
        layer->previewShapes.push_back(&preview);
        layer->pickedShape = &preview;
        layer->hoveredShape = &preview;
    }
    // 25 differs from the 23 that new layers start with in these tests, so an unchanged layer
    // would show.
    gLibrary.PropagateSetting(25);
    EXPECT_EQ(gLibrary.sketchToolMode, 25);
    for (SketchEditor* layer : layers) {
        EXPECT_EQ(layer->toolMode, 25);
        EXPECT_FALSE(layer->leaderDrawing);
        EXPECT_FALSE(layer->rubberBand);
        EXPECT_FALSE(layer->mouseDown);
        EXPECT_TRUE(layer->drawnPoints.empty());
        EXPECT_TRUE(layer->drawnPointKinds.empty());
        EXPECT_TRUE(layer->guideLines.empty());
        EXPECT_TRUE(layer->previewShapes.empty());
        EXPECT_EQ(layer->pickedShape, nullptr);
        EXPECT_EQ(layer->hoveredShape, nullptr);
    }
    EXPECT_TRUE(IsAlive(preview.id)); // preview copies are not deleted
    // A layer made afterwards starts in the shared mode.
    EXPECT_EQ(NewLayer()->toolMode, 25);
}

TEST_F(SketchLayers, ClearingTakesOnlyTheLayersOffTheSketchNodeAndDeletesThem)
{
    std::vector<SketchEditor*> layers = NewLayers(2);
    // Stands for a node under the sketch node that is not a layer and must survive the clearing.
    Transformer3D other;
    gLibrary.sketchDesignNode->AddChild(&other);
    const int ids[] = {layers[0]->id, layers[1]->id};

    gLibrary.ClearSketchEditors();
    EXPECT_TRUE(gLibrary.sketchEditors.empty());
    EXPECT_EQ(gLibrary.currentSketchEditor, nullptr);
    for (int id : ids) EXPECT_FALSE(IsAlive(id));
    ASSERT_EQ(gLibrary.sketchDesignNode->children.size(), 1u);
    EXPECT_EQ(gLibrary.sketchDesignNode->children[0], &other);
    // The sketch node outlives this local, so the link is cut before the destructor runs.
    other.DetachFromParent();
}

TEST_F(SketchLayers, DeselectingHidesEveryLayerAndLeavesNoneCurrent)
{
    std::vector<SketchEditor*> layers = NewLayers(3);
    gLibrary.DeselectSketchEditors();
    EXPECT_EQ(gLibrary.currentSketchEditor, nullptr);
    for (SketchEditor* layer : layers) EXPECT_FALSE(layer->IsSelected());
    // Deselecting, unlike clearing, keeps the layers listed.
    EXPECT_EQ(gLibrary.sketchEditors.size(), 3u);
}

TEST_F(SketchLayers, ClearingTheDocumentDeletesTheLayersAndTheirNotes)
{
    FakeNotes notes;
    SketchEditor* layer = NewLayer();
    layer->allComments.push_back(notes.Note(2));
    const int id = layer->id;
    gLibrary.ClearAll();
    EXPECT_FALSE(IsAlive(id));
    // The note is destroyed through the installed operation, once, and not by a plain delete of
    // the marker.
    EXPECT_EQ(notes.destroyed, std::vector<Comment*>{notes.Note(2)});
    EXPECT_EQ(gLibrary.currentSketchEditor, nullptr);
    gLibrary.Initialize(); // for the fixture's own clean-up
}

} // namespace
} // namespace VstTest
