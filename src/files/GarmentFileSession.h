// GarmentFileSession: what the garment file's writer and reader need of the
// document store: its sections of the file (fabrics, sewing styles, sketch
// layers), the lists a refused body is taken back from, the cloth
// controller's registration, the animations, the ground and the remembered
// files. The store installs it when it is built (SetGarmentFileSession);
// without one FileSession() answers null and the garment file is neither
// written nor read. GUI thread only.
#pragma once

#include <QString>

#include <cstdio>
#include <vector>

namespace Sartorine {

class Camera;
class ClothController;
class ClothControllerDisplayState;
class Editor2D;
class Fabric;
class FabricLibrary;
class Mesh;
class SeamLinePair;
class SeamLinePairList;
class SewingStyleProperty;
class STFileInfo;
class DeforSartorProperties;
template <typename T> class ElementPointerLibrary;

class GarmentFileSession {
public:
    // The store's sections of the garment file.
    virtual bool WriteFabrics(FILE* file) = 0;
    // fileOrder: the fabric each record stands for, in file order.
    virtual bool ReadFabrics(FILE* file, const QString& folder, unsigned version,
                             std::vector<Fabric*>& out, int& firstIndex, bool keepExisting,
                             std::vector<Fabric*>& fileOrder) = 0;
    virtual bool WriteSewingStyles(FILE* file) = 0;
    virtual bool ReadSewingStyles(FILE* file, const QString& folder, unsigned version,
                                  std::vector<SewingStyleProperty*>& out, bool keepExisting) = 0;
    virtual bool WriteSketchEditors(FILE* file) = 0;
    virtual bool ReadSketchEditors(FILE* file, unsigned version, Camera* camera,
                                   bool keepExisting) = 0;
    virtual Editor2D* CurrentSketch() = 0;
    // The replaced garment gone, the file's edition of the default fabric
    // takes its place (Library::TakeAsDefaultFabric).
    virtual bool TakeAsDefaultFabric(Fabric* fabric) = 0;
    // And its edition of the default sewing style (Library::TakeAsDefaultSewingStyle).
    virtual bool TakeAsDefaultSewingStyle(SewingStyleProperty* style) = 0;

    // The lists a refused body is taken back from: the fabric library and
    // the shown fabrics, the shown sewing styles with the section's
    // entries and their backing library, and the store's seam-line pairs.
    virtual FabricLibrary& FabricLibraryList() = 0;
    virtual FabricLibrary& ShownFabrics() = 0;
    virtual std::vector<SewingStyleProperty*>& ShownSewingStyles() = 0;
    virtual std::vector<SewingStyleProperty*>& SewingStyleEntries() = 0;
    virtual ElementPointerLibrary<SewingStyleProperty>* SewingStyleBacking() = 0;
    virtual SeamLinePairList& StoreSeamLinePairs() = 0;

    // The garment's cloth controller and what it is built with.
    virtual ClothController* CurrentCloth() = 0;
    virtual void AddCloth(ClothController* cloth) = 0;
    virtual void RemoveCloth(ClothController* cloth) = 0;
    virtual ClothControllerDisplayState& ClothDisplay() = 0;
    virtual const DeforSartorProperties& SolverProperties() = 0;
    virtual Mesh* Ground() = 0;
    // Both animation controllers drop their garment animations.
    virtual void DropGarmentAnimations() = 0;
    virtual void StopMainAnimation() = 0;
    virtual void SetMapKind(int kind) = 0;
    // When sync is off, the 3D garment is brought up to date and marked.
    virtual void SyncWithUndoMarker(bool skipAnimationQuestion) = 0;
    // The 3D garment brought up to date behind its own undo marker, without
    // a question; the sync flag stays off.
    virtual void SyncGarmentBeforeMerge() = 0;

    virtual STFileInfo& GarmentFileRecord() = 0;
    virtual STFileInfo& PoseFileRecord() = 0;

protected:
    ~GarmentFileSession() = default;
};

void SetGarmentFileSession(GarmentFileSession* session);
GarmentFileSession* FileSession();

} // namespace Sartorine
