// The drivers between the file commands, the project loader and the
// animation system: the animation file (".anm") with its progress steps and
// play-state handling, and the choice of a motion loader by the path's end.
// GUI thread only.
#pragma once

#include <QString>

namespace Sartorine {

class SceneGraph;

// By the path's ending, in any case: ".anm" to LoadAnimationFile, ".mtn"
// and ".bvh" onto the avatar; every other ending loads nothing. The shape
// name and the two cache values are not used here.
void LoadMotionByExtension(SceneGraph& scene, const QString& path,
                           const QString& pointCacheShapeName, float scale, int axisX, int axisY,
                           int axisZ, bool negateX, bool negateY, bool negateZ,
                           bool animationFlagA, bool motionTransition, float pointCacheFrameRate,
                           float vertexCacheTimeScale, bool animationFlagB);

// Writes the animation file: every instance with entireRegion, else those
// in the play range. False when nothing was written (the previous file
// stays).
bool SaveAnimationFile(SceneGraph& scene, const QString& path, bool entireRegion);

// Reads the animation file into the controller, which then holds only the
// file's animations. A file that cannot be read leaves the controller's
// animations and play state as they were; false then.
bool LoadAnimationFile(SceneGraph& scene, const QString& path, bool fitRangeToGarment,
                       bool startPlaying);

} // namespace Sartorine
