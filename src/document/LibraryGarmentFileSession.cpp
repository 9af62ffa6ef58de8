/*
 * Answers the GarmentFileSession interface from the document store. One object without data of its
 * own, handed out by DocumentGarmentFileSessionInstance, forwards every call to gLibrary. The
 * section readers and writers return the store's result unchanged, while many accessors give
 * references or pointers to the store's own members, so a change made through them is a change to
 * the document. SewingStyleEntries gives the list that ReadSewingStyles clears and refills, so it
 * reflects a file's styles only after that read has succeeded.
 */
#include "document/LibraryGarmentFileSession.h"

#include "cloth/ClothController.h"
#include "core/GroundTriangle.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "files/GarmentFileSession.h"
#include "scene/SimulationProperties.h"
#include "sewing/SewingStyleProperty.h"

namespace Sartorine {

namespace {

class DocumentGarmentFileSession final : public GarmentFileSession {
public:
    bool WriteFabrics(FILE* f) override { return gLibrary.WriteFabrics(f); }
    bool ReadFabrics(FILE* f, const QString& folder, unsigned version, std::vector<Fabric*>& out,
                     int& firstIndex, bool keepExisting, std::vector<Fabric*>& fileOrder) override
    {
        // The store takes the file-order list as a pointer, while this interface takes a
        // reference, so here it is always given one.
        return gLibrary.ReadFabrics(f, folder, version, out, firstIndex, keepExisting, &fileOrder);
    }
    bool WriteSewingStyles(FILE* f) override { return gLibrary.WriteSewingStyles(f); }
    bool ReadSewingStyles(FILE* f, const QString& folder, unsigned version,
                          std::vector<SewingStyleProperty*>& out, bool keepExisting) override
    {
        return gLibrary.ReadSewingStyles(f, folder, version, out, keepExisting);
    }
    bool WriteSketchEditors(FILE* f) override { return gLibrary.WriteSketchEditors(f); }
    bool ReadSketchEditors(FILE* f, unsigned version, Camera* camera, bool keepExisting) override
    {
        return gLibrary.ReadSketchEditors(f, version, camera, keepExisting);
    }
    Editor2D* CurrentSketch() override { return gLibrary.currentSketchEditor; }
    bool TakeAsDefaultFabric(Fabric* fabric) override { return gLibrary.TakeAsDefaultFabric(fabric); }
    bool TakeAsDefaultSewingStyle(SewingStyleProperty* style) override
    {
        return gLibrary.TakeAsDefaultSewingStyle(style);
    }

    FabricLibrary& FabricLibraryList() override { return gLibrary.fabricLibrary; }
    FabricLibrary& ShownFabrics() override { return gLibrary.fabricList; }
    std::vector<SewingStyleProperty*>& ShownSewingStyles() override
    {
        return gLibrary.sewingStyleList.elements;
    }
    std::vector<SewingStyleProperty*>& SewingStyleEntries() override { return gLibrary.extraEntries; }
    // The pointer can be null: the store's own style code tests it before use, and callers need
    // the same test. SewingStyleEntries and ShownSewingStyles return references and need none.
    ElementPointerLibrary<SewingStyleProperty>* SewingStyleBacking() override
    {
        return gLibrary.sewingStyles;
    }
    SeamLinePairList& StoreSeamLinePairs() override { return gLibrary.seamLinePairs; }

    ClothController* CurrentCloth() override { return gLibrary.currentClothController; }
    void AddCloth(ClothController* cloth) override { gLibrary.AddController(cloth); }
    void RemoveCloth(ClothController* cloth) override { gLibrary.RemoveClothController(cloth); }
    ClothControllerDisplayState& ClothDisplay() override { return gLibrary.clothDisplayState; }
    const DeforSartorProperties& SolverProperties() override
    {
        return gLibrary.simulationProperties.solver;
    }
    // Points at a member of the store, so the caller must not delete it.
    Mesh* Ground() override { return &gLibrary.ground; }
    // Garment animations are held in two places, the cloth animation and the avatar motion, and
    // both must be emptied to drop them.
    void DropGarmentAnimations() override
    {
        gLibrary.clothAnimation.RemoveGarmentAnimations();
        gLibrary.avatarMotion.RemoveGarmentAnimations();
    }
    void StopMainAnimation() override { gLibrary.MainAnimation().SetRunning(false); }
    void SetMapKind(int kind) override { gLibrary.mapDisplay.mapKind = kind; }
    void SyncWithUndoMarker(bool skip) override { gLibrary.SyncWithUndoMarker(skip); }
    void SyncGarmentBeforeMerge() override
    {
        // The sync comes first and the editor's flag is cleared after it, so the flag ends up
        // false whatever StartSync does with it. Without a pattern editor only the sync runs.
        gLibrary.StartSync(true, false, false);
        if (PatternEditor* editor = gLibrary.GetPatternEditor()) editor->syncFlag = false;
    }

    STFileInfo& GarmentFileRecord() override { return gLibrary.garmentFile; }
    STFileInfo& PoseFileRecord() override { return gLibrary.poseFile; }
};

} // namespace

GarmentFileSession* DocumentGarmentFileSessionInstance()
{
    static DocumentGarmentFileSession session;
    return &session;
}

} // namespace Sartorine
