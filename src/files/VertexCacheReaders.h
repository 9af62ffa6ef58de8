// The vertex-cache readers: a Maya cache (".mc" with its XML description),
// a PC2 point cache and an MDD cache brought onto a mesh of the scene as a
// vertex animation of the store's controller. Every count is weighed
// against the bytes left before anything is allocated; a refused cache adds
// no animation. GUI thread only.
#pragma once

#include <QString>

namespace Sartorine {

class InteractiveMesh;
class SceneGraph;

void ImportMayaCache(SceneGraph& scene, const QString& path, InteractiveMesh* target, float scale,
                     int axisX, int axisY, int axisZ, bool negateX, bool negateY, bool negateZ,
                     float timeScale);
void ImportPointCache2(SceneGraph& scene, const QString& path, InteractiveMesh* target,
                       float scale, int axisX, int axisY, int axisZ, bool negateX, bool negateY,
                       bool negateZ, float frameRate);
void ImportMddCache(SceneGraph& scene, const QString& path, InteractiveMesh* target, float scale,
                    int axisX, int axisY, int axisZ, bool negateX, bool negateY, bool negateZ,
                    float timeScale, bool extraFirstFrame);

} // namespace Sartorine
