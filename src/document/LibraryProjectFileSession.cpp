// The store's side of the project file: its avatar, garment, prop and
// animation loaders and writers, its import values, link flags and
// remembered files; and the animation import values as one value.
#include "document/AvatarFile.h"
#include "document/AvatarLoading.h"
#include "document/Library.h"
#include "document/LibraryArrangementFiles.h"
#include "editor/PatternEditor.h"
#include "files/AnimationFiles.h"
#include "files/GarmentFile.h"
#include "files/ProjectFileSession.h"
#include "document/LibraryProjectFileSession.h"
#include "scene/DrawContext.h"
#include "scene/SceneGraph.h"

namespace Sartorine {

// Gathers the animation's import values from two places: row 1 of the arrays shared with the model
// entries, and three members that only the animation has.
AnimationParameter Library::GetAnimationParameter() const
{
    AnimationParameter p;
    p.scale = importScale[1];
    for (int k = 0; k < 3; ++k) {
        p.axes[k] = importAxes[1][k];
        p.negate[k] = importAxisFlags[1][k];
    }
    p.motionTransition = animationImportFlag;
    p.pointCacheFrameRate = animationImportFirst;
    p.vertexCacheTimeScale = animationImportLast;
    return p;
}

// The mirror of GetAnimationParameter: a field added to one must be added to the other, or a value
// read and set again would lose it. Rows 0 and 2 stay untouched, so the avatar and scene prop
// values are not affected.
void Library::SetAnimationParameter(const AnimationParameter& value)
{
    importScale[1] = value.scale;
    for (int k = 0; k < 3; ++k) {
        importAxes[1][k] = value.axes[k];
        importAxisFlags[1][k] = value.negate[k];
    }
    animationImportFlag = value.motionTransition;
    animationImportFirst = value.pointCacheFrameRate;
    animationImportLast = value.vertexCacheTimeScale;
}

namespace {

class LibraryProjectFileSession final : public ProjectFileSession {
public:
    // The avatar object itself is a member and always exists, so its root node is what tells
    // whether one is loaded.
    bool HasAvatar() override { return gLibrary.avatar.root != nullptr; }
    bool SaveAvatar(const QString& path) override { return SaveAvatarFile(path, true); }
    int PatternCount() override
    {
        // Without a pattern editor the count is 0, even if the store's pattern list has entries.
        return gLibrary.GetPatternEditor() ? static_cast<int>(gLibrary.patterns.size()) : 0;
    }
    AnimationController& Animations() override { return gLibrary.MainAnimation(); }
    // Returns copies of the paths alone, in the order of the store's container. The keys are left
    // out, so a path cannot be traced back to its entry from this list.
    std::vector<QString> ScenePropPaths() override
    {
        std::vector<QString> out;
        for (const auto& entry : gLibrary.scenePropFiles) out.push_back(entry.second.path);
        return out;
    }
    ModelParameter AvatarModelParameter() override
    {
        return gLibrary.GetModelParameter(ModelEntryAvatar);
    }
    ModelParameter ScenePropParameter() override
    {
        return gLibrary.GetModelParameter(ModelEntrySceneProp);
    }
    AnimationParameter Animation() override { return gLibrary.GetAnimationParameter(); }
    QString PointCacheShapeName() override { return gLibrary.pointCacheShapeName; }
    // A reference into the store's flag array, used both to read and to set a link. The enum value
    // is the index, so its values must stay within the array.
    bool& Link(ProjectLink link) override { return gLibrary.projectSaveFlags[link]; }
    // Translates the project's record names into the store's slots and returns the store's own
    // record for reading or writing.
    STFileInfo& Record(ProjectRecord record) override
    {
        switch (record) {
        case ProjectRecord::AvatarModel: return gLibrary.FileRecord(LibraryFileSlot::AvatarModel);
        case ProjectRecord::AvatarSize: return gLibrary.FileRecord(LibraryFileSlot::AvatarSize);
        case ProjectRecord::AvatarPose: return gLibrary.FileRecord(LibraryFileSlot::AvatarPose);
        case ProjectRecord::ArrangementBV:
            return gLibrary.FileRecord(LibraryFileSlot::ArrangementBV);
        case ProjectRecord::ArrangementPoint:
            return gLibrary.FileRecord(LibraryFileSlot::ArrangementPoint);
        case ProjectRecord::GarmentFile: return gLibrary.FileRecord(LibraryFileSlot::GarmentFile);
        case ProjectRecord::MotionFile: return gLibrary.FileRecord(LibraryFileSlot::MotionFile);
        // Leaves the switch for the shared return below, which also catches any value not listed.
        // The fallback here is therefore the animation file, while FileRecord itself falls back to
        // the avatar file.
        case ProjectRecord::AnimationFile:
            break;
        }
        return gLibrary.FileRecord(LibraryFileSlot::AnimationFile);
    }

    void LoadAvatarFile(SceneGraph& scene, const QString& path) override
    {
        // The namespace must be spelled out: inside this class the plain name finds the member
        // function, which hides the free function of the same name. LoadAvatarModel and
        // LoadSceneProp need it for the same reason.
        Sartorine::LoadAvatarFile(scene, path, false, true);
    }
    void LoadAvatarModel(SceneGraph& scene, const QString& path,
                         const ModelParameter& p) override
    {
        // The import values come from the caller, not from the store, and are spread into separate
        // arguments. The three axes come before the three negate flags, and both run in index
        // order 0, 1, 2.
        Sartorine::LoadAvatarModel(scene, path, p.scale, p.autoScale, p.axes[0], p.axes[1],
                                   p.axes[2], p.negate[0], p.negate[1], p.negate[2], false, true);
    }
    void LoadPose(const QString& path) override
    {
        // The stored matrices, without a question.
        gLibrary.avatar.LoadPoseFile(path, false, true, Avatar::PoseAsStored, false);
    }
    void LoadAvatarSize(const QString& path) override
    {
        gLibrary.avatar.LoadAvatarSizeFile(path, true);
    }
    void LoadPan(const QString& path) override { LoadPanFile(path, false); }
    void LoadArrangement(const QString& path) override { LoadArrangementFile(path, false); }
    void LoadGarment(SceneGraph& scene, const QString& path, PatternEditor* editor,
                     std::vector<ClothFileInfo>* history, QString* garmentIdText) override
    {
        // The history and id pointers are passed on as they are; the loader's remaining options
        // are fixed here, so project loading uses the same ones for each garment.
        LoadGarmentFile(&scene, path, editor, false, history, garmentIdText, true, true, false,
                        true);
    }
    void LoadSceneProp(SceneGraph& scene, const QString& path,
                       const ModelParameter& p) override
    {
        Sartorine::LoadSceneProp(scene, path, p.scale, p.autoScale, p.axes[0], p.axes[1],
                                 p.axes[2], p.negate[0], p.negate[1], p.negate[2]);
    }
    void LoadAnimation(SceneGraph& scene, const QString& path, const QString& shapeName,
                       const AnimationParameter& p, bool animationFlagA,
                       bool animationFlagB) override
    {
        // The two flags travel apart: the first goes before the transition, frame rate and time
        // scale, the second after them. Several neighbouring arguments are bools, so the compiler
        // would not notice a swap.
        LoadMotionByExtension(scene, path, shapeName, p.scale, p.axes[0], p.axes[1], p.axes[2],
                              p.negate[0], p.negate[1], p.negate[2], animationFlagA,
                              p.motionTransition, p.pointCacheFrameRate, p.vertexCacheTimeScale,
                              animationFlagB);
    }
    void RecomputeMeasures() override { gLibrary.avatar.RecomputeMeasures(); }
    // Stores the import values without loading anything. It also overwrites the flag that
    // SetMotionTransition sets, so when both are called the later call decides the transition.
    void SetAnimation(const AnimationParameter& p) override { gLibrary.SetAnimationParameter(p); }
    void SetPointCacheShapeName(const QString& name) override
    {
        gLibrary.pointCacheShapeName = name;
    }
    void SetMotionTransition(bool transition) override
    {
        gLibrary.animationImportFlag = transition;
    }
    // Asks the drawing context, not the store, so the answer follows the current work mode and not
    // the document's contents.
    bool InSimulationMode() override { return Drawing().workMode == 1; }
    void StepSkins(float dt) override { gLibrary.StepControllersOfKind(7, dt); }
};

} // namespace

ProjectFileSession* DocumentProjectFileSessionInstance()
{
    // Built on the first call and kept until the program ends. Callers share this one object and
    // must not delete it.
    static LibraryProjectFileSession session;
    return &session;
}

} // namespace Sartorine
