/*
 * Undoes two edits of a fabric's face materials: parameters reset to the default, and a back or
 * side face switched between separate and shared. The first is undone by copying parameter values,
 * while the second exchanges the material objects themselves, so its record must hold references
 * on them. SetSelectedFabricsFaceSeparate makes the second edit and pushes its record afterwards.
 * In both records the other lists run parallel to the fabrics.
 */
#include "undo/UnReFaceMaterialRecords.h"

#include "core/Failure.h"
#include "core/frame/MainFrameBase.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/EditingState.h"
#include "pattern/pieces/Fabric.h"
#include "sewing/FaceMaterial.h"
#include "undo/UndoSteps.h"

#include <utility>

namespace Sartorine {

namespace {

// Counts per entry, so a fabric listed for two faces gets two references. ReleaseFabrics must
// later see the same list to give both back.
void HoldFabrics(const std::vector<Fabric*>& fabrics)
{
    for (Fabric* f : fabrics)
        if (f) ++f->referenceCount;
}

void ReleaseFabrics(const std::vector<Fabric*>& fabrics)
{
    for (Fabric* f : fabrics)
        if (f) f->MinusRefer();
}

FaceMaterial*& StoredFace(Fabric& fabric, uint32_t face)
{
    return face == 1 ? fabric.back : face == 2 ? fabric.side : fabric.front;
}

// Meaningful for 1 and 2: any number but 1 reads the side's flag, so callers deal with the front,
// face 0, beforehand.
bool FaceIsSeparate(const Fabric& fabric, uint32_t face)
{
    return face == 1 ? fabric.separateBack : fabric.separateSide;
}

} // namespace

UnReResetMaterial::UnReResetMaterial(Editor2D* owner, std::vector<Fabric*> fabrics_,
                                     std::vector<uint32_t> faces_, std::vector<Material> saved,
                                     std::vector<SelectionSnapshot> before,
                                     std::vector<SelectionSnapshot> after)
    : UnReFunctionCloth(owner),
      fabrics(std::move(fabrics_)),
      savedMaterials(std::move(saved)),
      faces(std::move(faces_)),
      selectionBefore(std::move(before)),
      selectionAfter(std::move(after))
{
    HoldFabrics(fabrics);
    if (owner) RequestRedrawBoth();
    else RequestRedraw3D();
    for (Fabric* f : fabrics)
        if (f) f->UpdateThumbnail();
}

UnReResetMaterial::~UnReResetMaterial() { ReleaseFabrics(fabrics); }

// Serves undo and redo, which differ just in the selection they pass. For a back or side face the
// direction is read from the fabric: after a reset the face is shared, so undo separates it; redo
// then finds it separate and shares it again.
void UnReResetMaterial::Apply(Editor2D* editor, const std::vector<SelectionSnapshot>& selection)
{
    SwapSyncFlag(editor);
    // The three lists are read with one index, so unequal lengths would run past an end. No fabric
    // is touched in that case.
    if (fabrics.size() != faces.size() || fabrics.size() != savedMaterials.size()) {
        stAssert(false, "UndoFunctions", 9815);
        return;
    }
    for (size_t i = 0; i < fabrics.size(); ++i) {
        Fabric* fabric = fabrics[i];
        const uint32_t face = faces[i];
        if (!fabric || !fabric->front) continue;
        if (face == 0) {
            // The front keeps its object; its parameters change places.
            Material current(*fabric->front);
            // The front's values were copied first because this overwrites them; stored in the
            // list, they are what the next run restores.
            fabric->front->CopyFrom(savedMaterials[i]);
            savedMaterials[i] = current;
        } else if (!FaceIsSeparate(*fabric, face)) {
            // The reset made the face shared: it gets its own material
            // again, with the parameters it had.
            if (FaceMaterial* made = fabric->SetSeparateFace(true, int(face)))
                made->CopyFrom(savedMaterials[i]);
        } else {
            // Back to the state after the reset: shared, its parameters kept
            // for the next undo.
            if (FaceMaterial* own = StoredFace(*fabric, face)) savedMaterials[i] = Material(*own);
            // Comes after the parameters were copied, since sharing the face may let go of its own
            // material.
            fabric->SetSeparateFace(false, int(face));
        }
        fabric->ApplyToPatterns();
        fabric->UpdateThumbnail();
    }
    RequestRedrawBoth();
    if (editor && MainFrame() && !selection.empty())
        MainFrame()->ShowElementProperties(FirstAliveElement(selection));
    RestoreSelection(selection);
}

void UnReResetMaterial::Undo(Editor2D* editor) { Apply(editor, selectionBefore); }
void UnReResetMaterial::Redo(Editor2D* editor) { Apply(editor, selectionAfter); }

// Built after the change, with the fabrics already in the new state. The face number is copied,
// and a null pointer means 1, the back.
UnReSetFaceMaterial::UnReSetFaceMaterial(Editor2D* owner, std::vector<Fabric*> fabrics_,
                                         std::vector<FaceMaterial*> stored,
                                         std::vector<FaceMaterial*> created, const uint32_t* face_)
    : UnReFunctionCloth(owner),
      fabrics(std::move(fabrics_)),
      storedMaterials(std::move(stored)),
      createdMaterials(std::move(created)),
      face(face_ ? *face_ : 1)
{
    HoldFabrics(fabrics);
    // The stored materials leave their faces at the next undo: the record
    // keeps them alive while it holds them.
    for (FaceMaterial* m : storedMaterials)
        if (m) ++m->referenceCount;
    for (FaceMaterial* m : createdMaterials)
        if (m) ++m->referenceCount;
}

// The entries in storedMaterials may have changed since construction, but Undo swaps the
// references along with the pointers, so one release per non-null entry still fits.
UnReSetFaceMaterial::~UnReSetFaceMaterial()
{
    for (FaceMaterial* m : storedMaterials)
        if (m) m->MinusRefer();
    for (FaceMaterial* m : createdMaterials)
        if (m) m->MinusRefer();
    ReleaseFabrics(fabrics);
}

// One exchange serves both directions. Say a shared back got its own material M: storedMaterials
// holds null and the slot M. Undo leaves null in the slot and M in the list, and the next run
// swaps them back.
void UnReSetFaceMaterial::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    if (fabrics.empty()) {
        stAssert(false, "UndoFunctions", 10528);
        return;
    }
    if (face != 1 && face != 2) {
        ST_ASSERT(false);
        return;
    }
    for (size_t i = 0; i < fabrics.size() && i < storedMaterials.size(); ++i) {
        Fabric* fabric = fabrics[i];
        if (!fabric) continue;
        // The face's reference moves to the record's list and back: the
        // counts stay as they are.
        std::swap(StoredFace(*fabric, face), storedMaterials[i]);
        // Must run once per swap, or the separate flag and the material in the slot would
        // disagree.
        fabric->ToggleSeparateFace(int(face));
        fabric->UpdateFaceMaterialNames();
        fabric->ApplyToPatterns();
    }
    RequestRedrawBoth();
    if (editor && MainFrame() && !fabrics.empty()) MainFrame()->ShowElementProperties(fabrics.front());
}

// Changes the face of those selected fabrics that are not yet in the wanted state and records them
// as one step. When none needs the change, nothing is recorded or redrawn.
void Fabric::SetSelectedFabricsFaceSeparate(bool separate, int face)
{
    if (face != 1 && face != 2) {
        stAssert(false, "PatternEditor/Fabric", 1);
        return;
    }
    FabricLibrary* library = DocumentFabrics();
    if (!library) return;
    std::vector<Fabric*> selected, changed;
    library->CollectSelected(selected);
    std::vector<FaceMaterial*> stored, created;
    for (Fabric* fabric : selected) {
        if (!fabric || FaceIsSeparate(*fabric, uint32_t(face)) == separate) continue;
        // The face's own reference moves to the record with it.
        FaceMaterial* old = StoredFace(*fabric, uint32_t(face));
        // A temporary hold, because SetSeparateFace may drop the face's material before the record
        // takes its own reference. It is released after AddUndo, and also when there is no pattern
        // editor and so no step.
        if (old) ++old->referenceCount;
        stored.push_back(old);
        created.push_back(fabric->SetSeparateFace(separate, face));
        changed.push_back(fabric);
        fabric->ApplyToPatterns();
    }
    if (changed.empty()) return;
    if (auto* editor = dynamic_cast<PatternEditor*>(Editing())) {
        const uint32_t faceCode = uint32_t(face);
        editor->AddUndo(new UnReSetFaceMaterial(editor, changed, stored, created, &faceCode));
    }
    for (FaceMaterial* m : stored)
        if (m) m->MinusRefer();
    RequestRedrawBoth();
}

} // namespace Sartorine
