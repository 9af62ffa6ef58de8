// The document store initialised for one test and cleared after it, with a
// pattern editor under the root, and recording stand-ins for the main window's
// views and tool. Shared by the document store's test files.
#pragma once

#include "avatar/Animation.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "document/Library.h"
#include "sewing/SeamLinePair.h"
#include "sewing/SewingStyleProperty.h"
#include "support/GarmentRelease.h"
#include "support/RecordingFrame.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace VstTest {

using namespace Sartorine;

inline bool IsAlive(int id) { return ElementIdMap().count(static_cast<unsigned>(id)) != 0; }

// Pieces a pattern list record read are the test's to delete: each holds
// the list's one reference.
inline void DeleteReadPieces(PatternList& read)
{
    for (Pattern* p : read) {
        p->DetachFromParent();
        p->referenceCount = 0;
        delete p;
    }
    read.Clear(false);
}

// Hands a pattern to the garment as a load does: the store's list, the
// editor's list and tree, and the one reference the editor's list holds.
// The patterns HoldInGarment took a reference on, by id. The program's
// holders (the records, the spare garment of a read garment) give theirs
// back themselves; this one is the fixture's, which the document's teardown
// gives back whether the test left the pattern in the garment, deleted it
// from there or emptied the garment.
inline std::vector<int>& FixtureHeldPatterns()
{
    static std::vector<int> ids;
    return ids;
}

inline Pattern* HoldInGarment(PatternEditor& editor, Pattern* p)
{
    gLibrary.patterns.push_back(p);
    editor.patterns.push_back(p);
    editor.AddChild(p);
    ++p->referenceCount;
    FixtureHeldPatterns().push_back(p->GetId());
    return p;
}

// The fixture's references given back, unless a test already forced the
// counts down.
inline void ReleaseFixtureHolds()
{
    for (int id : FixtureHeldPatterns())
        if (auto* p = dynamic_cast<Pattern*>(FindElementById(unsigned(id))))
            if (p->referenceCount > 0) p->MinusRefer();
    FixtureHeldPatterns().clear();
}

// A w x h rectangle of the fabric with its corner at (x, y), particles 10 mm
// apart, held in the garment.
inline Pattern* AddRectanglePattern(PatternEditor& editor, Fabric* fabric, float x, float y,
                                    float w = 100, float h = 100)
{
    auto* p = new Pattern(std::vector<Vector2>{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
    p->SetFabric(fabric);
    p->particleDistance = 10.0f;
    HoldInGarment(editor, p);
    p->UpdateAll();
    return p;
}

// The editor's patterns out of its tree and its references dropped: the
// store deletes them.
inline void ReleaseEditorPatterns(PatternEditor& editor)
{
    for (Pattern* p : editor.patterns) {
        p->DetachFromParent();
        while (p->referenceCount > 0) p->MinusRefer();
    }
}

// The document store initialised for one test and cleared after it; the
// pattern editor hangs under the root while the test runs.
class Document : public ::testing::Test {
protected:
    void SetUp() override
    {
        keptSketchToolMode = gLibrary.sketchToolMode;
        gLibrary.Initialize();
        gLibrary.root.AddChild(&editor);
    }
    void TearDown() override
    {
        // Records hold references on document elements.
        editor.ClearUndoStack();
        ReleaseSpareGarment(editor);
        ReleaseFixtureHolds();
        editor.DetachFromParent();
        editor.patterns.Clear(false);
        innerShapes.clear();
        gLibrary.ClearAll();
        // A setting of the store that outlives its documents.
        gLibrary.sketchToolMode = keptSketchToolMode;
    }

    // A pattern of the garment (the store owns it) cut from the fabric.
    Pattern* AddPattern(Fabric* fabric, bool inEditor = true)
    {
        auto* pattern = new Pattern;
        pattern->SetFabric(fabric);
        gLibrary.patterns.push_back(pattern);
        if (inEditor) editor.patterns.push_back(pattern);
        return pattern;
    }

    FabricShape2D* AddInnerShape(Pattern* pattern, Fabric* fabric)
    {
        innerShapes.push_back(std::make_unique<FabricShape2D>());
        FabricShape2D* shape = innerShapes.back().get();
        shape->SetFabric(fabric);
        pattern->innerShapes.push_back(shape);
        pattern->AddChild(shape);
        return shape;
    }

    // A sewing style of the document, shown in the style list; inUse sets its
    // flag D.
    SewingStyleProperty* AddStyle(const char* styleName, bool inUse = true)
    {
        auto* style = new SewingStyleProperty;
        style->name = styleName;
        style->SetFlagDValue(inUse);
        gLibrary.sewingStyles->push_back(style);
        gLibrary.sewingStyleList.push_back(style);
        return style;
    }

    Fabric* NewFabric(const QString& name)
    {
        auto* fabric = new Fabric(name);
        gLibrary.AddFabric(fabric, false);
        return fabric;
    }

    PatternEditor editor;
    std::vector<std::unique_ptr<FabricShape2D>> innerShapes;
    int keptSketchToolMode = 23;
};

class GarmentAnimation : public Animation {
public:
    bool IsGarmentAnimation() const override { return true; }
};

using TestFrame = RecordingFrame;

// A document whose main window is the recording frame while the test runs.
template <class Frame = TestFrame>
class DocumentWithFrame : public Document {
protected:
    void SetUp() override
    {
        Document::SetUp();
        gLibrary.mainFrame = &frame;
    }
    void TearDown() override
    {
        gLibrary.mainFrame = nullptr;
        Document::TearDown();
    }

    Frame frame;
};

} // namespace VstTest
