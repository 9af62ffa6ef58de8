// ProjectFileSession: what the project file needs of the document store:
// the avatar, garment, prop and animation writers and loaders it hands its
// members to, the import values it writes, the link flags and remembered
// files it keeps. The store installs it when it is built
// (SetProjectFileSession); without one ProjectSession() answers null and no
// project is written or read. A test or fuzz target may install a recording
// stand-in. GUI thread only.
#pragma once

#include "core/AnimationParameter.h"
#include "core/ModelParameter.h"

#include <QString>

#include <vector>

namespace Sartorine {

class AnimationController;
class ClothFileInfo;
class PatternEditor;
class SceneGraph;
class STFileInfo;

// The remembered files the project reads and sets.
enum class ProjectRecord { AvatarModel, AvatarSize, AvatarPose, ArrangementBV, ArrangementPoint,
                           GarmentFile, AnimationFile, MotionFile };

// The seven link flags, in the store's order.
enum ProjectLink { LinkAvatar, LinkAvatarSize, LinkGarment, LinkSceneProp, LinkAnimation, LinkPan,
                   LinkArrangementPoint, LinkCount };

class ProjectFileSession {
public:
    // ---- Saving ----
    virtual bool HasAvatar() = 0;
    virtual bool SaveAvatar(const QString& path) = 0;
    virtual int PatternCount() = 0;
    // The controller whose instances the project's animation member holds.
    virtual AnimationController& Animations() = 0;
    // The scene-prop files in map order.
    virtual std::vector<QString> ScenePropPaths() = 0;

    // ---- Values written and read ----
    virtual ModelParameter AvatarModelParameter() = 0;
    virtual ModelParameter ScenePropParameter() = 0;
    virtual AnimationParameter Animation() = 0;
    virtual QString PointCacheShapeName() = 0;
    virtual bool& Link(ProjectLink link) = 0;
    virtual STFileInfo& Record(ProjectRecord record) = 0;

    // ---- Loading, in the project's order ----
    virtual void LoadAvatarFile(SceneGraph& scene, const QString& path) = 0;
    virtual void LoadAvatarModel(SceneGraph& scene, const QString& path,
                                 const ModelParameter& parameter) = 0;
    virtual void LoadPose(const QString& path) = 0;
    virtual void LoadAvatarSize(const QString& path) = 0;
    virtual void LoadPan(const QString& path) = 0;
    virtual void LoadArrangement(const QString& path) = 0;
    virtual void LoadGarment(SceneGraph& scene, const QString& path, PatternEditor* editor,
                             std::vector<ClothFileInfo>* history, QString* garmentIdText) = 0;
    virtual void LoadSceneProp(SceneGraph& scene, const QString& path,
                               const ModelParameter& parameter) = 0;
    virtual void LoadAnimation(SceneGraph& scene, const QString& path, const QString& shapeName,
                               const AnimationParameter& parameter, bool animationFlagA,
                               bool animationFlagB) = 0;
    virtual void RecomputeMeasures() = 0;
    // What the last vertex-cache import used.
    virtual void SetAnimation(const AnimationParameter& parameter) = 0;
    virtual void SetPointCacheShapeName(const QString& name) = 0;
    // The motion-transition flag of the animation import values.
    virtual void SetMotionTransition(bool transition) = 0;
    // The main window is in its simulation mode.
    virtual bool InSimulationMode() = 0;
    // The avatar's skins stepped once by dt after the time was set.
    virtual void StepSkins(float dt) = 0;

protected:
    ~ProjectFileSession() = default;
};

// Gives the previous session.
ProjectFileSession* SetProjectFileSession(ProjectFileSession* session);
ProjectFileSession* ProjectSession();

} // namespace Sartorine
