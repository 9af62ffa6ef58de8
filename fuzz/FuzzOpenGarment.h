// The small open garment of the garment file targets: the document's pattern
// editor under the store's root with one pattern, the main window's 2D view
// holding it, and what a refused file must leave as it was.
#pragma once

#include "FuzzSupport.h"

#include "core/frame/View2DBase.h"
#include "editor/PatternEditor.h"
#include "files/GarmentFile.h"
#include "pattern/pieces/ClothFileInfo.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "sewing/SeamLinePair.h"
#include "support/RecordingFrame.h"

#include <string>

namespace VstFuzz {

struct OpenGarment {
    VstTest::RecordingFrame frame;
    VstTest::RecordingView2D view;
    Sartorine::PatternEditor editor;

    OpenGarment()
    {
        using namespace Sartorine;
        gLibrary.mainFrame = &frame;
        frame.view2D = &view;
        view.editor = &editor;
        gLibrary.root.AddChild(&editor);
    }

    // Before the store's own clear-up at exit, which would find the
    // editor's patterns still counted.
    ~OpenGarment()
    {
        using namespace Sartorine;
        editor.ClearAll();
        ReleaseLeftovers();
        editor.DetachFromParent();
        gLibrary.mainFrame = nullptr;
    }

    // A cleared editor empties its lists without giving back the counts
    // they took: the store deletes what nothing else holds.
    static void ReleaseLeftovers()
    {
        using namespace Sartorine;
        for (Pattern* p : gLibrary.patterns)
            while (p && p->referenceCount > 0) p->MinusRefer();
        for (SeamLinePair* p : gLibrary.seamLinePairs)
            while (p && p->referenceCount > 0) p->MinusRefer();
        gLibrary.DeleteUnreferencedElements();
    }

    // One pattern again, whatever the last input left.
    void Reset()
    {
        using namespace Sartorine;
        editor.ClearAll();
        ReleaseLeftovers();
        GarmentHistory().clear();
        GarmentIdText() = QStringLiteral("Default");
        auto* p = new Pattern(std::vector<Vector2>{{0, 0}, {100, 0}, {100, 80}, {0, 80}});
        if (!gLibrary.fabricLibrary.empty()) p->SetFabric(gLibrary.fabricLibrary[0]);
        gLibrary.patterns.push_back(p);
        editor.patterns.AddPattern(p, &editor);
        editor.editorFileValue = 3;
    }

    // The editor's items, the history, the ID and the recorded path.
    std::string State() const
    {
        using namespace Sartorine;
        std::string s;
        for (const Pattern* p : editor.patterns) s += std::to_string(p ? p->GetId() : 0) + ",";
        s += "|" + std::to_string(editor.seamLinePairs.size()) + "|" +
             std::to_string(editor.subLayers.size()) + "|" + std::to_string(editor.editorFileValue);
        for (const ClothFileInfo& r : GarmentHistory()) s += "|" + r.author.toStdString();
        s += "|" + GarmentIdText().toStdString() + "|" + gLibrary.garmentFile.path.toStdString();
        s += "|" + std::to_string(reinterpret_cast<uintptr_t>(gLibrary.currentClothController));
        return s;
    }

    // Loads the file; a refusal must leave the garment and the document as
    // they were.
    // True when the file was loaded.
    bool Check(const QString& path)
    {
        using namespace Sartorine;
        Reset();
        const std::string before = State();
        const DocumentSnapshot document = TakeSnapshot(before);
        if (!LoadGarmentFile(nullptr, path, &editor, false, &GarmentHistory(), &GarmentIdText(),
                             false, true, false, false)) {
            RequireUnchanged(document, State());
            return false;
        }
        // Without a scene nothing holds the loaded cloth: it goes with
        // the garment before the input's clean-up could take it alone.
        editor.ClearAll();
        return true;
    }
};

inline OpenGarment& TheGarment()
{
    static OpenGarment garment;
    return garment;
}

} // namespace VstFuzz
