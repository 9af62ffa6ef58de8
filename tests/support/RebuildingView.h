// A 3D view whose garment rebuild makes a new cloth controller from the
// editor's items (none without patterns), installed in the library as the
// scene would; it counts its rebuilds.
#pragma once

#include "cloth/ClothController.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "support/RecordingFrame.h"

namespace VstTest {

class RebuildingView : public RecordingView3D {
public:
    void RebuildClothController(Sartorine::PatternEditor* editor) override
    {
        using namespace Sartorine;
        ++rebuilds;
        Clear();
        if (!editor || editor->patterns.empty()) return;
        auto* cloth = new ClothController(*editor, {}, nullptr, 0, gLibrary.clothDisplayState);
        cloth->running = false;
        ++cloth->referenceCount; // the scene's, as its 3D node holds it
        gLibrary.AddController(cloth);
    }
    // The current controller leaves the library.
    static void Clear()
    {
        using namespace Sartorine;
        ClothController* old = gLibrary.currentClothController;
        if (!old) return;
        old->MinusRefer();
        gLibrary.RemoveClothController(old);
    }
    int rebuilds = 0;
};

} // namespace VstTest
