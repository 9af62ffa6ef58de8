// Putting models into the 3D scene: the avatar's body model by extension
// (COLLADA, avatar file, OBJ or a zip holding one, STL), a morph target of
// the body, accessories hung on the avatar's joints and free-standing scene
// props. Each loader reports its failures itself and returns; GUI thread
// only.
#pragma once

#include <QString>

#include <memory>

namespace Sartorine {

struct StlFileContent;
class ColladaLoader;
class FBXLoader;
class SceneGraph;
class Transformer3D;

// How a loader picks the reader of a mesh file: by the path's extension, or
// by the file's content where the command knows the file is an OBJ or an
// STL (so that a file without extension loads). Whatever does not show
// itself as STL goes to the OBJ reader (`ContentOrObj`) or, unless it is
// named ".obj" or ".zip", to the STL reader, which says why it refuses it
// (`ContentOrStl`). COLLADA and avatar files go by their extension always.
enum class MeshChoice { ByExtension, ContentOrObj, ContentOrStl };

// The body model of the avatar, replacing the current one (through the main
// window's avatar removal) or, with addToWorkplace, added beside it. True
// when a model node was built or, for an ".avt" path, the avatar file
// loaded. An STL file's content read ahead for its options
// (`ModelFileSize::stl`, of the same path) is taken instead of reading the
// file again; so in the prop and morph-target loads.
bool LoadAvatarModel(SceneGraph& scene, const QString& path, float scale, bool autoScale,
                     int axisX, int axisY, int axisZ, bool negateX, bool negateY, bool negateZ,
                     bool addToWorkplace, bool exportObj,
                     MeshChoice choice = MeshChoice::ByExtension, StlFileContent* ahead = nullptr);

// An FBX body model, replacing the current avatar once the file's scene
// was read (a refused file leaves the avatar as it was and shows why). The
// scale is millimetres per file unit unless the file's own unit is used.
// True when the scene was read. A loader that imported the file already
// (FBXLoader::Import, to measure the body before its options are asked)
// is built from instead of reading the file again.
bool LoadFbxAvatar(SceneGraph& scene, const QString& path, float scale, bool autoScale,
                   FBXLoader* imported = nullptr);

// A body file's size before it is read, for its import options: the largest
// extent of its model in the file's units and the millimetres per unit that
// Auto Scale gives it; zeros when unknown (a zip, an unreadable file, a
// reader the size is not read ahead for). An STL file is read whole for it
// (with its refusal's message, then `stl->success` is false) and kept for
// the load.
struct ModelFileSize {
    double extent = 0.0;
    double autoScaleMillimetres = 0.0;
    std::shared_ptr<StlFileContent> stl;
};
ModelFileSize MeasureMeshFile(const QString& path, MeshChoice choice = MeshChoice::ByExtension);
ModelFileSize MeasureFbxScene(const FBXLoader& imported);

// An OBJ or STL mesh with the vertex count of one of the avatar's shapes,
// played as a morph of that shape over frameCount frames at 30 per second.
void LoadMorphTarget(const QString& path, float scale, unsigned frameCount, bool autoScale,
                     int axisX, int axisY, int axisZ, bool negateX, bool negateY, bool negateZ,
                     MeshChoice choice = MeshChoice::ByExtension, StlFileContent* ahead = nullptr);

// Reads a COLLADA file; without asAccessory its tree hangs under parent,
// with it the file's first accessory node is hung on its joint and the tree
// is left to the caller. The tree's root, or null; reported (when given)
// tells whether the reader has already shown the user why it refused the
// file. An opened loader (ColladaLoader::Open) builds from the document it
// holds.
Transformer3D* LoadColladaModel(SceneGraph& scene, Transformer3D* parent, const QString& path,
                                bool asAvatar, float scale, bool asAccessory,
                                bool* reported = nullptr, ColladaLoader* opened = nullptr);

// One COLLADA accessory onto the avatar; only the scale reaches the reader,
// the eight values become the store's avatar import values on success.
void LoadAccessory(SceneGraph& scene, const QString& path, float scale, bool autoScale, int axisX,
                   int axisY, int axisZ, bool negateX, bool negateY, bool negateZ);
// Hangs the accessory node on the joint its name asks for, replacing the
// accessory it takes the place of; path is remembered for hair and shoes.
void AttachAccessoryToJoint(SceneGraph& scene, Transformer3D* accessory, const QString& path);
// The node names hair and shoe accessories go by.
bool IsHairName(const QString& name);
bool IsShoeName(const QString& name);
// The accessory node with its subtree, its skins out of the garment's
// collision and out of the store.
void RemoveAccessory(Transformer3D* accessory);

// An OBJ, STL or COLLADA model as a node "Scene Prop <id>" under the scene
// root, registered with the store; null for another extension or a failed
// read.
Transformer3D* LoadSceneProp(SceneGraph& scene, const QString& path, float scale, bool autoScale,
                             int axisX, int axisY, int axisZ, bool negateX, bool negateY,
                             bool negateZ, MeshChoice choice = MeshChoice::ByExtension,
                             StlFileContent* ahead = nullptr);

// A COLLADA model read for the body matrix's samples, outside the scene:
// its tree with world matrices, the caller's to free; null for another
// extension or a file the reader refuses. Its animation is not taken.
Transformer3D* LoadColladaBody(const QString& path);

// A pose file onto the avatar (document/AvatarPoseFile.cpp). Unless the
// pose type is known (then the file's matrices are taken as stored), the
// type is asked: the relative type without a question when the file's pose
// fits the avatar's rest pose, else through the main frame's pose-type
// question; a cancel loads nothing. With asTransition the move into the
// pose replaces the controller's animations and plays from its start
// (looping off, the simulation started when there is a garment); without,
// the avatar takes the pose at once. True when the pose was taken.
bool LoadPoseAsAnimation(SceneGraph& scene, const QString& path, bool asTransition,
                         bool poseTypeKnown, bool lastModelOnly);
// The pose type for a file: 0 or 1, 2 when the question was cancelled.
int AskPoseTypeFor(const QString& path, bool lastModelOnly);

// The accessory whose node name is given: its joint ("" for the body model
// node) and whether it is one at all.
bool AccessoryJointName(const QString& accessoryName, QString& joint);

} // namespace Sartorine
