// The release of the garment a suite or benchmark synchronised, imported or
// read through the document's editor: the references its records and lists
// hold go, and the store deletes its patterns and pairs. Header only, on the
// library (no test framework: the benchmarks share it).
#pragma once

#include "cloth/ClothController.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "sewing/SeamLinePair.h"
#include "sewing/SewingStyleProperty.h"

namespace VstTest {

using namespace Sartorine;

// The references a read garment left with the editor's spare garment go,
// unless a test already forced the counts down.
inline void ReleaseSpareGarment(PatternEditor& editor)
{
    for (Pattern* p : editor.spareGarment.patterns)
        if (p && p->referenceCount > 0) p->MinusRefer();
    for (SeamLinePair* pair : editor.spareGarment.seamLinePairs)
        if (pair && pair->referenceCount > 0) pair->MinusRefer();
    editor.spareGarment.Reset(false);
    // And its fabrics' and sewing styles' references.
    for (Fabric* f : editor.garmentFabrics)
        if (f && f->referenceCount > 0) f->MinusRefer();
    editor.garmentFabrics.Clear(false);
    for (SewingStyleProperty* s : editor.garmentSewingStyles)
        if (s && s->referenceCount > 0) s->MinusRefer();
    editor.garmentSewingStyles.Clear(false);
}

// After a test that synchronised or imported through the editor: the cloth,
// the undo records and the seam segments go, and every pattern and pair the
// records and the editor held is left for the store to delete.
inline void ReleaseGarment(PatternEditor& editor)
{
    // A read garment's references are the editor's spare garment's.
    ReleaseSpareGarment(editor);
    editor.syncFlag = false;
    gLibrary.RemoveClothController(gLibrary.currentClothController);
    editor.ClearUndoStack();
    editor.segmentSets.Clear(true);
    for (SeamLinePair* pair : gLibrary.seamLinePairs)
        while (pair && pair->referenceCount > 0) pair->MinusRefer();
    for (Pattern* p : gLibrary.patterns) {
        if (!p) continue;
        p->DetachFromParent();
        p->virtualSeamPointPairs.Clear(true);
        p->ClearSegments();
        while (p->referenceCount > 0) p->MinusRefer();
    }
    // The store frees them at its next purge: the editor's lists must not
    // keep them.
    editor.patterns.elements.clear();
    editor.seamLinePairs.elements.clear();
    // The editor outlives a case of a table.
    editor.lastSyncUndoIndex = editor.savedUndoIndex = -1;
}

} // namespace VstTest
