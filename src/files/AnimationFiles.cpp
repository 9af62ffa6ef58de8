// The animation-file and motion drivers.
#include "files/AnimationFiles.h"

#include "avatar/AnimationController.h"
#include "avatar/Avatar.h"
#include "avatar/AvatarLookup.h"
#include "core/STProgressManager.h"
#include "core/StoreHooks.h"
#include "editor/PatternEditor.h"
#include "files/ProjectFileSession.h"
#include "scene/Camera.h"
#include "scene/SceneGraph.h"
#include "scene/Transformer.h"

#include <QCoreApplication>

#include <map>

namespace Sartorine {

namespace {

// The text doubles as the lookup key in the "Animation" translation context, so callers pass the
// untranslated English. Without a progress manager the call does nothing.
void Progress(const char* text, int percent)
{
    if (STProgressManager* p = StoreProgress())
        p->SetProgressText(QCoreApplication::translate("Animation", text), percent);
}

// Case does not count, so "WALK.ANM" ends with ".anm".
bool EndsWith(const QString& path, const char* ending)
{
    return path.endsWith(QLatin1String(ending), Qt::CaseInsensitive);
}

} // namespace

// The loaders' results are dropped, so a caller cannot tell a refused file from a loaded one. Only
// the ".anm" branch works without an avatar. There animationFlagA arrives as fitRangeToGarment and
// animationFlagB as startPlaying.
void LoadMotionByExtension(SceneGraph& scene, const QString& path, const QString&, float scale,
                           int axisX, int axisY, int axisZ, bool negateX, bool negateY,
                           bool negateZ, bool animationFlagA, bool motionTransition, float, float,
                           bool animationFlagB)
{
    Avatar* avatar = CurrentAvatar();
    if (EndsWith(path, ".anm"))
        LoadAnimationFile(scene, path, animationFlagA, animationFlagB);
    else if (EndsWith(path, ".mtn") && avatar)
        avatar->LoadMotionFile(path, motionTransition);
    else if (EndsWith(path, ".bvh") && avatar)
        avatar->LoadBvhFile(path, motionTransition, scale, axisX, axisY, axisZ, negateX, negateY,
                            negateZ);
    // Vertex caches (".mdd", ".pc2", ".mc") are not loaded this way.
}

bool SaveAnimationFile(SceneGraph&, const QString& path, bool entireRegion)
{
    ProjectFileSession* s = ProjectSession();
    if (!s) return false;
    Progress("Saving Animation", 1);
    return OpenAnimationFileForWriting(s->Animations(), path, entireRegion);
}

bool LoadAnimationFile(SceneGraph& scene, const QString& path, bool fitRangeToGarment,
                       bool startPlaying)
{
    ProjectFileSession* s = ProjectSession();
    if (!s) return false;
    AnimationController& controller = s->Animations();
    Progress("Loading Animation", 1);
    // The play state goes back to its start before reading; a file that is
    // not read gets it back, together with the animations it kept.
    const AnimationControllerStatus before = controller;
    const bool wasRunning = controller.running;
    controller.startTime = controller.endTime = controller.currentTime = -1.0f;
    controller.SetRunning(true);

    std::map<QString, Transformer*> nodes;
    if (Avatar* avatar = CurrentAvatar())
        if (avatar->root) Transformer::BuildNameMap(avatar->root, nodes);
    // Marks where the old animations end, since the load appends behind them. With 3 kept and 2
    // read, entries 0 to 2 are deleted below and the 2 new ones move to the front.
    const size_t kept = controller.instances.size();
    if (!controller.LoadAnimationFile(path, nodes)) {
        // Assigning through the base reference restores just the status part and leaves the
        // instance list alone. The running flag goes back separately, through its setter.
        static_cast<AnimationControllerStatus&>(controller) = before;
        controller.SetRunning(wasRunning);
        Progress("Complete Loading", 100);
        return false;
    }
    // The entries hold plain pointers, so each animation must be deleted before erase drops its
    // entry. This waits until the read has succeeded, because a failed one still needs the old
    // animations.
    for (size_t i = 0; i < kept; ++i) delete controller.instances[i].animation;
    controller.instances.erase(controller.instances.begin(),
                               controller.instances.begin() + static_cast<std::ptrdiff_t>(kept));

    if (fitRangeToGarment && controller.HasGarmentAnimation())
        controller.UpdatePlayRangeFromGarment();
    Progress("Loading Animation", 98);
    if (startPlaying) {
        controller.SetRunning(true);
        // Comes after the range fitting above, so that playback starts from the final startTime.
        // The skins are then stepped by one thirtieth of a second.
        controller.SetTime(AnimationController::AllAnimations, controller.startTime, 0.0);
        s->StepSkins(1.0f / 30.0f);
    }
    if (scene.camera) scene.camera->ResetToDefaultView(3000.0f);
    // The avatar may stand in another pose now.
    if (auto* editor = dynamic_cast<PatternEditor*>(Editing())) editor->RebuildAvatarDisplayList();
    Progress("Complete Loading", 100);
    return true;
}

} // namespace Sartorine
