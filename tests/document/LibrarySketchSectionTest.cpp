// The sketch section of the garment file: the layers and the current layer
// written and read back, replacing or appending, and damaged sections that
// must leave the layers as they were.
#include "support/DocumentFixture.h"

#include "support/SketchRecordFiles.h"
#include "support/ShapeRecordBytes.h"
#include "support/TestSeams.h"

#include <memory>

namespace VstTest {
namespace {

using SketchTest::AddTaggedLayer;
using SketchTest::LayerTag;
using SketchTest::RichSketch;

constexpr unsigned kCurrentSketchVersion = 241;

class SketchPanel : public TestFrame {
public:
    void UnselectAllSketches() override { ++unselects; }
    int unselects = 0;
};

class SketchSection : public DocumentWithFrame<SketchPanel> {
protected:
    void SetUp() override
    {
        DocumentWithFrame::SetUp();
        camera3D.viewport[2] = 800;
        camera3D.viewport[3] = 600;
    }

    // Layers tagged tag, tag + 1, ...
    std::vector<SketchEditor*> NewLayers(int n, float tag)
    {
        std::vector<SketchEditor*> out;
        for (int i = 0; i < n; ++i) out.push_back(AddTaggedLayer(&camera3D, tag + float(i)));
        return out;
    }
    std::vector<float> Tags() const
    {
        std::vector<float> out;
        for (SketchEditor* layer : gLibrary.sketchEditors) out.push_back(LayerTag(layer));
        return out;
    }
    // A section of n layers tagged 100, 101, ... with the stored current index.
    std::string Section(int n, int32_t current)
    {
        std::vector<std::unique_ptr<SketchEditor>> layers;
        std::string bytes;
        ShapeTest::Bytes head;
        head.I32(n);
        bytes = head.data;
        for (int i = 0; i < n; ++i) {
            SketchEditor layer(QImage(), &camera3D, 23);
            auto* stroke = new Shape2D(std::vector<Vector2>{{100.0f + float(i), 0}, {50, 50}},
                                       nullptr, false, false, false);
            layer.AddChild(stroke);
            layer.shapes.push_back(stroke);
            bytes += Written([&](FILE* f) { return layer.Write(f); });
        }
        ShapeTest::Bytes tail;
        tail.I32(current);
        return bytes + tail.data;
    }
    bool Read(const std::string& bytes, bool keepExisting)
    {
        Stream file(bytes);
        return gLibrary.ReadSketchEditors(file.File(), kCurrentSketchVersion, &camera3D, keepExisting);
    }
    void ExpectOnlyCurrentShown() const
    {
        for (SketchEditor* layer : gLibrary.sketchEditors)
            EXPECT_EQ(layer->IsSelected(), layer == gLibrary.currentSketchEditor) << LayerTag(layer);
    }

    Camera camera3D;
};

TEST_F(SketchSection, NoLayersWriteACountOfNoneAndReadBackWithNoCurrentLayer)
{
    const std::string empty = Written([](FILE* f) { return gLibrary.WriteSketchEditors(f); });
    EXPECT_EQ(empty, std::string("\0\0\0\0\xff\xff\xff\xff", 8));

    NewLayers(2, 0);
    ASSERT_TRUE(Read(empty, false));
    EXPECT_TRUE(gLibrary.sketchEditors.empty());
    EXPECT_TRUE(gLibrary.sketchDesignNode->children.empty());
    EXPECT_EQ(gLibrary.currentSketchEditor, nullptr);
    EXPECT_EQ(frame.unselects, 1);
}

// Each layer's record, then the index of the current one; a current layer
// that is not in the list is written as none.
TEST_F(SketchSection, LayersAndTheCurrentOneComeBackInOrder)
{
    RichSketch rich(&camera3D);
    std::vector<SketchEditor*> layers = NewLayers(3, 10);
    gLibrary.SetCurrentSketchEditor(layers[1]);
    const std::string bytes = Written([](FILE* f) { return gLibrary.WriteSketchEditors(f); });
    std::string expected = std::string("\x03\0\0\0", 4);
    for (SketchEditor* layer : layers) expected += Written([&](FILE* f) { return layer->Write(f); });
    EXPECT_EQ(bytes, expected + std::string("\x01\0\0\0", 4));

    ASSERT_TRUE(Read(bytes, false));
    EXPECT_EQ(Tags(), (std::vector<float>{10, 11, 12}));
    ASSERT_EQ(gLibrary.sketchEditors.size(), 3u);
    EXPECT_EQ(gLibrary.currentSketchEditor, gLibrary.sketchEditors[1]);
    ExpectOnlyCurrentShown();
    for (SketchEditor* layer : gLibrary.sketchEditors) {
        EXPECT_EQ(layer->parent, gLibrary.sketchDesignNode);
        EXPECT_EQ(layer->camera3D, &camera3D);
    }
    EXPECT_EQ(gLibrary.sketchDesignNode->children.size(), 3u);

    gLibrary.currentSketchEditor = rich.sketch; // not a listed layer
    const std::string none = Written([](FILE* f) { return gLibrary.WriteSketchEditors(f); });
    EXPECT_EQ(none.substr(none.size() - 4), std::string("\xff\xff\xff\xff", 4));
    gLibrary.currentSketchEditor = nullptr;
}

// The stored index counts from the first appended layer; -1 leaves the
// last appended layer current when appending and none when replacing.
TEST_F(SketchSection, TheStoredIndexChoosesTheCurrentLayer)
{
    struct Case {
        bool keepExisting;
        int existing;
        int read;
        int32_t stored;
        float expected; // tag of the current layer; -1 none
    } cases[] = {
        {true, 3, 2, 0, 100},  // the fourth layer
        {true, 3, 2, 1, 101},
        {true, 3, 2, -1, 101}, // the last one added
        {true, 3, 0, -1, 1},   // nothing added: the current layer stays
        {false, 3, 2, 1, 101},
        {false, 3, 2, -1, -1},
        {true, 0, 2, 0, 100},
    };
    for (const Case& c : cases) {
        std::vector<SketchEditor*> layers = NewLayers(c.existing, 0);
        if (c.existing) gLibrary.SetCurrentSketchEditor(layers[1]);
        frame.unselects = 0;
        ASSERT_TRUE(Read(Section(c.read, c.stored), c.keepExisting));
        EXPECT_EQ(int(gLibrary.sketchEditors.size()), (c.keepExisting ? c.existing : 0) + c.read);
        EXPECT_EQ(gLibrary.currentSketchEditor ? LayerTag(gLibrary.currentSketchEditor) : -1.0f,
                  c.expected)
            << c.keepExisting << c.existing << c.read << c.stored;
        ExpectOnlyCurrentShown();
        EXPECT_EQ(frame.unselects, 1);
        gLibrary.ClearSketchEditors();
    }
}

// A section that cannot be read whole changes nothing, whether it would
// have replaced the layers or been appended to them.
TEST_F(SketchSection, ADamagedSectionLeavesTheLayersAsTheyWere)
{
    std::vector<SketchEditor*> layers = NewLayers(2, 0);
    gLibrary.SetCurrentSketchEditor(layers[0]);
    const size_t elements = ElementIdMap().size();
    auto expectUnchanged = [&](const std::string& what) {
        EXPECT_EQ(gLibrary.sketchEditors.elements, layers) << what;
        EXPECT_EQ(gLibrary.currentSketchEditor, layers[0]) << what;
        EXPECT_TRUE(layers[0]->IsSelected()) << what;
        EXPECT_FALSE(layers[1]->IsSelected()) << what;
        EXPECT_EQ(gLibrary.sketchDesignNode->children.size(), 2u) << what;
        EXPECT_EQ(ElementIdMap().size(), elements) << what; // read layers deleted
    };

    const std::string good = Section(2, 1);
    for (bool keep : {false, true}) {
        for (size_t n = 0; n < good.size(); ++n) {
            EXPECT_FALSE(Read(good.substr(0, n), keep)) << n;
            expectUnchanged("cut at " + std::to_string(n));
            if (HasFailure()) return;
        }
        // A count the file cannot hold is refused before anything is read.
        std::string huge = good;
        huge[3] = 0x40;
        EXPECT_FALSE(Read(huge, keep));
        std::string negative = good;
        negative[3] = char(0x80);
        EXPECT_FALSE(Read(negative, keep));
        expectUnchanged("count");
    }
}

// An index outside the list is a bug report; the section is refused and the
// layers stay as they were.
TEST_F(SketchSection, AStoredIndexOutsideTheListFailsTheCheckAndIsRefused)
{
    struct Case {
        bool keepExisting;
        int32_t stored;
    } cases[] = {{false, 2}, {true, 2}, {false, -2}, {true, -3}, {false, INT32_MAX}};
    std::vector<SketchEditor*> layers = NewLayers(2, 0);
    for (const Case& c : cases) {
        AssertRecorder checks;
        EXPECT_FALSE(Read(Section(2, c.stored), c.keepExisting)) << c.stored;
        EXPECT_TRUE(checks.Failed("Library.cpp", 2868)) << c.stored;
        EXPECT_EQ(gLibrary.sketchEditors.elements, layers);
        EXPECT_EQ(gLibrary.currentSketchEditor, layers[1]);
    }
    // Appending to two layers, -2 names the first of them: inside the list.
    AssertRecorder checks;
    EXPECT_TRUE(Read(Section(2, -2), true));
    EXPECT_TRUE(checks.Failures().empty());
    EXPECT_EQ(gLibrary.currentSketchEditor, layers[0]);
}

} // namespace
} // namespace VstTest
