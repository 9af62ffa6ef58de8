// Helpers the model, accessory and avatar-file loaders share.
#pragma once

#include "document/AvatarLoading.h"

#include <QString>

#include <memory>

namespace Sartorine {

class SceneGraph;
class StlLoader;
class Transformer3D;

namespace AvatarLoadingSupport {

// The last four characters of the path equal the extension (with its dot),
// in any case.
bool HasExtension(const QString& path, const char* dotExtension);
// The node name of a model file: the text after the last '/' without its
// last four characters when they are a dot and a three-letter extension.
QString ModelNodeName(const QString& path);
// The reader a mesh file goes to under the loader's choice (AvatarLoading.h);
// none for a path the extension names no mesh reader for.
enum class MeshReader { None, Obj, Stl };
MeshReader MeshReaderFor(const QString& path, MeshChoice choice);
// The OBJ file behind a path: the last ".obj" extracted from it when it is
// a zip archive (empty when the archive holds none), else the path itself.
QString FindObjFile(const QString& path);
// The STL reader with the options, on the content read ahead when it is the
// path's (taken from), else on the file.
std::unique_ptr<StlLoader> ReadStl(const QString& path, StlFileContent* ahead, float scale,
                                   bool autoScale, int axisX, int axisY, int axisZ, bool negateX,
                                   bool negateY, bool negateZ);
// The skin meshes of the tree join the current garment's collision bodies.
void AddSkinsToCloth(Transformer3D* tree);
// The pattern window's avatar outline follows the changed avatar.
void RebuildAvatarOutline();
// The 3D view's front view of the avatar just loaded (Camera::FrameBox),
// whatever its size: at this distance when a body fits it.
constexpr float kAvatarViewDistance = 3000.0f;
void FrameAvatar(SceneGraph& scene);
// The avatar's display mode and X-ray flag, taken when a load begins and
// put back at its end.
struct AvatarDisplay {
    AvatarDisplay();
    void Restore() const;
    int mode;
    bool xRay;
};

} // namespace AvatarLoadingSupport
} // namespace Sartorine
