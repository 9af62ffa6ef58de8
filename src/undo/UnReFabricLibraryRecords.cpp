/*
 * Loads a fabric file into the library's fabrics or resets them to the default, and makes both
 * steps undoable. FabricLibrary changes the fabrics first, keeping the old faces or whole copies,
 * and then hands these to a record pushed on the pattern editor's undo stack. A record's Undo
 * exchanges its kept state with that of the live fabrics, so running it again puts the change
 * back. Fabrics, copies and faces are matched by index throughout.
 */
#include "undo/UnReFabricLibraryRecords.h"

#include "core/Failure.h"
#include "core/frame/MainFrameBase.h"
#include "editor/GarmentStore.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/EditingState.h"
#include "pattern/pieces/Pattern.h"
#include "graphics/Image.h"
#include "graphics/ResourceLibrary.h"
#include "graphics/Texture.h"
#include "pattern/pieces/Fabric.h"
#include "sewing/FaceMaterial.h"
#include "undo/UndoSteps.h"

#include <utility>

namespace Sartorine {

namespace {

// Returns the pointer itself by reference, so Undo can write another material into the fabric.
// Face 1 is the back and 2 the side; 0 and any other number give the front.
FaceMaterial*& FaceSlot(Fabric& fabric, int face)
{
    return face == 1 ? fabric.back : face == 2 ? fabric.side : fabric.front;
}

} // namespace

UnReLoadFAB::UnReLoadFAB(Editor2D* owner, std::vector<Fabric*> fabrics_,
                         std::vector<FaceMaterial*> previousFront, std::vector<FaceMaterial*> previousBack,
                         std::vector<FaceMaterial*> previousSide, std::vector<FaceMaterial*> loadedFront,
                         std::vector<FaceMaterial*> loadedBack, std::vector<FaceMaterial*> loadedSide)
    : UnReFunctionCloth(owner), fabrics(std::move(fabrics_))
{
    previous[0] = std::move(previousFront);
    previous[1] = std::move(previousBack);
    previous[2] = std::move(previousSide);
    loaded[0] = std::move(loadedFront);
    loaded[1] = std::move(loadedBack);
    loaded[2] = std::move(loadedSide);
    // Takes one reference for each non-null entry of the six lists, so a material found in two of
    // them is counted twice. heldMaterials repeats those entries, because Undo rewrites the
    // previous lists and the destructor must release just what was taken here.
    for (size_t i = 0; i < fabrics.size(); ++i) {
        if (fabrics[i]) ++fabrics[i]->referenceCount;
        for (const auto* lists : {previous, loaded})
            for (int face = 0; face < 3; ++face)
                if (i < lists[face].size() && lists[face][i]) {
                    ++lists[face][i]->referenceCount;
                    heldMaterials.push_back(lists[face][i]);
                }
    }
}

UnReLoadFAB::~UnReLoadFAB()
{
    // Releases through heldMaterials and not through the lists, whose contents depend on how often
    // Undo ran. The purges come last; run earlier, they would still find these references counted.
    for (FaceMaterial* m : heldMaterials) m->MinusRefer();
    for (Fabric* f : fabrics)
        if (f) f->MinusRefer();
    Resources().materials.DeleteUnreferenced();
    Resources().textures.DeleteUnreferenced();
    Resources().images.DeleteUnreferenced();
}

void UnReLoadFAB::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    for (size_t i = 0; i < fabrics.size(); ++i) {
        Fabric* fabric = fabrics[i];
        if (!fabric) continue;
        for (int face = 0; face < 3; ++face) {
            if (i >= previous[face].size()) continue;
            FaceMaterial*& slot = FaceSlot(*fabric, face);
            FaceMaterial* next = previous[face][i];
            // The slot's reference passes from the old material to the new one. It is raised
            // before the other is lowered, so a material standing on both sides does not dip in
            // between. The record's own references stay untouched.
            if (next) ++next->referenceCount;
            if (slot) slot->MinusRefer();
            previous[face][i] = slot;
            slot = next;
        }
        // The flags are derived from the slots after the exchange, a null back or side being a
        // shared face, and are set before the patterns are refreshed from the fabric.
        fabric->separateBack = fabric->back != nullptr;
        fabric->separateSide = fabric->side != nullptr;
        fabric->UpdateFaceMaterialNames();
        fabric->ApplyToPatterns();
        fabric->UpdateThumbnail();
    }
    if (GarmentStore* store = DocumentStore())
        if (store->HasCloth()) store->RefreshClothRenderShapes();
    if (MainFrameBase* frame = MainFrame()) frame->RebuildFabricList();
    RequestRedraw3D();
    if (editor && MainFrame() && !fabrics.empty()) MainFrame()->ShowElementProperties(fabrics.front());
}

// Built after the reset: takes over the copies, references the live fabrics and refreshes
// thumbnails and views. An empty fabric list raises the assertion, but construction goes on.
UnReResetFabric::UnReResetFabric(Editor2D* owner, std::vector<Fabric*> saved, std::vector<Fabric*> fabrics_)
    : UnReFunctionCloth(owner), savedFabrics(std::move(saved)), fabrics(std::move(fabrics_))
{
    if (fabrics.empty()) stAssert(false, "UndoFunctions", 9654);
    for (Fabric* f : fabrics)
        if (f) ++f->referenceCount;
    if (owner) RequestRedrawBoth();
    else RequestRedraw3D();
    for (Fabric* f : fabrics)
        if (f) f->UpdateThumbnail();
    if (owner && MainFrame() && !fabrics.empty()) MainFrame()->ShowElementProperties(fabrics.front());
}

UnReResetFabric::~UnReResetFabric()
{
    // The copies belong to the record and are deleted outright; the live fabrics just lose the
    // reference taken in the constructor.
    for (Fabric* f : savedFabrics) delete f;
    for (Fabric* f : fabrics)
        if (f) f->MinusRefer();
}

void UnReResetFabric::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    for (size_t i = 0; i < fabrics.size() && i < savedFabrics.size(); ++i) {
        Fabric* live = fabrics[i];
        Fabric* saved = savedFabrics[i];
        if (!live || !saved) continue;
        // Faces, separate flags and physical values change places; the
        // live fabric keeps its name and file.
        Fabric held{QString()};
        // Three copies through a temporary make the exchange. Afterwards saved holds the values
        // the live fabric had, which the next run gives back.
        held.CopyFrom(*live, false);
        live->CopyFrom(*saved, false);
        saved->CopyFrom(held, false);
        live->UpdateThumbnail();
        live->ApplyToPatterns();
    }
    RequestRedrawBoth();
    if (editor && MainFrame() && !fabrics.empty()) MainFrame()->ShowElementProperties(fabrics.front());
}

// FabricLibrary: the reset and the file load of its fabrics, defined beside
// the records they push (the list itself sits below them).

namespace {

} // namespace

void FabricLibrary::ResetFabric()
{
    // The copy must be made before ResetToDefault overwrites the fabric. Both vectors skip null
    // elements alike, so backups[i] belongs to reset[i].
    std::vector<Fabric*> backups, reset;
    for (Fabric* f : elements) {
        if (!f) continue;
        backups.push_back(new Fabric(*f));
        f->ResetToDefault();
        reset.push_back(f);
    }
    PatternEditor* editor = CurrentPatternEditor();
    // With no record to take them over, the copies are deleted here. Without an editor the fabrics
    // stay reset and no step is recorded.
    if (reset.empty() || !editor) {
        for (Fabric* b : backups) delete b;
        return;
    }
    editor->AddUndo(new UnReResetFabric(editor, std::move(backups), std::move(reset)));
}

// Reads the same file into each fabric of the library and returns true if at least one took it.
// With three fabrics of which the second fails, fabrics and each list of oldFaces and newFaces get
// two entries, while held gets nine.
bool FabricLibrary::LoadFabricFile(const QString& path, bool withUndo)
{
    std::vector<Fabric*> fabrics;
    std::vector<FaceMaterial*> oldFaces[3], newFaces[3], held;
    for (Fabric* f : elements) {
        if (!f) continue;
        std::vector<FaceMaterial*> before[3];
        f->CollectFaceMaterials(before[0], before[1], before[2]);
        // Held across the load, which may drop the faces it replaces.
        for (auto& face : before)
            if (face.front()) ++face.front()->referenceCount;
        // The reader has said what is wrong; a fabric it did not read stays
        // as it was and is not part of the step.
        const bool read = f->LoadZfab(path);
        // Entered before the failure check, since references were taken for unread fabrics too and
        // must be released at the end. front() relies on CollectFaceMaterials giving an entry for
        // each face, null or not.
        held.insert(held.end(), {before[0].front(), before[1].front(), before[2].front()});
        if (!read) continue;
        // The new physical values reach the solver through the setters.
        f->SetPhysicalProperty(f->GetPhysicalProperty());
        fabrics.push_back(f);
        for (int k = 0; k < 3; ++k) oldFaces[k].push_back(before[k].front());
        f->CollectFaceMaterials(newFaces[0], newFaces[1], newFaces[2]);
        // The reader made the browser's picture of the faces it read.
        f->ApplyToPatterns();
        std::vector<Pattern*> patterns;
        f->CollectPatternsUsing(patterns);
        for (Pattern* p : patterns) p->UpdateRenderTextureCoordinates();
    }
    if (withUndo && !fabrics.empty())
        if (PatternEditor* editor = CurrentPatternEditor())
            editor->AddUndo(new UnReLoadFAB(editor, fabrics, oldFaces[0], oldFaces[1], oldFaces[2], newFaces[0],
                                            newFaces[1], newFaces[2]));
    // The temporary references go after the record has taken its own; released sooner, a replaced
    // face could be left without any.
    for (FaceMaterial* m : held)
        if (m) m->MinusRefer();
    return !fabrics.empty();
}

} // namespace Sartorine
