// FBXLoader: one FBX file read into the program's scene objects through the
// FBX scene layer (models/FbxSdk.h): a node and joint tree in millimetres
// under an "Fbx Root" node, a shape and a render shape for every mesh, one
// material per node that carries FBX materials, and a skin controller for
// every mesh (skinned meshes bound to their joints, the others rigidly to
// their node). The objects are listed in the resource library and the
// controller list as they are made; the tree belongs to the caller. One
// loader serves one load; GUI thread only. ZDFbxSkeletonMesh is the state
// of the walk over the scene.
#pragma once

#include <QString>
#include <QStringList>

#include "core/FreeImageBitmap.h"

#include <future>
#include <map>
#include <string>
#include <vector>

namespace Sartorine {

class FbxAMatrix;
class FbxFileTexture;
class FbxGeometryConverter;
class FbxImporter;
class FbxManager;
class FbxNode;
class FbxScene;
class FbxSurfaceMaterial;
class FBXLoader;
class Material;
class MatShape;
class Shape;
class SkinController;
class Transformer3D;

// A picture the scene carries, written to its work file and decoded on a
// thread of its own from the import on, so that both are done by the time
// its texture is made (an options dialog between the two hides them): the
// file written (empty when it could not be) and the pixels.
struct FbxPictureAhead {
    QString written;
    FreeImageBitmap decoded;
};
// Taken once per picture.
using FbxPictureDecodes = std::map<const FbxFileTexture*, std::future<FbxPictureAhead>>;

class ZDFbxSkeletonMesh {
public:
    explicit ZDFbxSkeletonMesh(const QString& path);
    virtual ~ZDFbxSkeletonMesh() = default;

    Transformer3D* BuildTransformerTree(FbxNode* start);
    // above: the world matrix (file units) of the scene node the new one
    // hangs under. Only joints carry a transform: the one that takes them
    // from there to their place in the file, so that the skeleton stands
    // where the bind matrices and the baked meshes have it, whatever the
    // nodes between (an armature turned or scaled by its exporter).
    Transformer3D* BuildTransformer(FbxNode* node, const FbxAMatrix& above);

    void LoadShapes(FBXLoader& loader, FbxNode* start, FbxGeometryConverter* converter);
    static void CollectMeshNodes(FbxNode* node, std::vector<FbxNode*>& list);

    void LoadMaterials(FbxNode* node);
    void LoadChannelTextures(const FbxSurfaceMaterial* surface, const std::string& channel,
                             Material* material);
    void ReadSurfaceColours(const FbxSurfaceMaterial* surface, Material* material);
    void ReadPhongColour(const FbxSurfaceMaterial* surface, int glColour, Material* material);
    void ReadLambertColour(const FbxSurfaceMaterial* surface, int glColour, Material* material);
    void LoadFileTexture(const FbxFileTexture* texture, Material* material);
    void AssignMaterial(FbxNode* node, MatShape* matShape);

    SkinController* LoadSkinControllers(FbxNode* node);
    SkinController* BuildSkinController(FbxNode* meshNode, Shape* shape);
    void BuildSceneObjects(FbxNode* node);

    std::map<FbxNode*, Shape*> shapes;
    std::map<FbxNode*, Material*> materials;
    std::map<FbxNode*, Transformer3D*> transformers;
    std::map<FbxNode*, SkinController*> skinControllers;
    std::vector<FbxNode*> jointNodes;
    QString path;
    // Millimetres per file unit.
    float scale = 1.0f;
    // The loader's, when it decodes the scene's pictures ahead.
    FbxPictureDecodes* pictureDecodes = nullptr;
};

class FBXLoader {
public:
    explicit FBXLoader(const QString& path);
    virtual ~FBXLoader();
    FBXLoader(const FBXLoader&) = delete;
    FBXLoader& operator=(const FBXLoader&) = delete;

    bool CreateImporter(QStringList& messages);
    bool ImportScene(QStringList& messages);
    // The two steps above in one, their messages kept in importMessages;
    // true when the scene was read. A window that measures the body before
    // asking its options imports it once this way. The pictures' decodes
    // start once the scene is read, or with picturesFirst (a load that
    // follows at once) as soon as they are out of the file's text, beside
    // assimp's parse; an options dialog between the two hides them anyway,
    // and the parse is slower beside a decode.
    bool Import(bool picturesFirst = false);
    bool importRan = false;
    bool imported = false;
    QStringList importMessages;
    // Of an imported scene: the largest extent of its meshes in the file's
    // units (control points through their bake matrices; 0 without a mesh),
    // and the millimetres per file unit its own unit gives.
    double MeshExtent() const;
    double FileUnitMillimetres() const;
    // The walk state; made by the caller after the two steps above.
    void CreateWalker();
    void ConvertAxisAndUnit(bool useFileUnit, float scale);
    static FbxNode* FindModelRoot(FbxNode* node);
    // The scene's start node, or null when there is no scene.
    FbxNode* StartNode() const;
    Transformer3D* BuildScene();
    void ReleaseSdkObjects();

    // The matrix that bakes a mesh node's vertices into the file's space:
    // the node's global transform (its own and every node's above it) times
    // its geometric transform. The scene nodes above a mesh carry none.
    static void GetMeshBakeMatrix(FbxNode* node, double out[16]);

    Transformer3D* root = nullptr;
    QString path;
    FbxGeometryConverter* converter = nullptr;
    FbxManager* manager = nullptr;
    FbxImporter* importer = nullptr;
    FbxScene* scene = nullptr;
    ZDFbxSkeletonMesh* walker = nullptr;
    // What assimp said when it refused the file.
    QString importError;
    // Started by Import; waited for before the scene goes.
    FbxPictureDecodes pictureDecodes;
    // With picturesFirst, the decodes of the scene's taken pictures, by
    // their place there, started before assimp parses the file; each is
    // handed to the first texture of its picture (an empty future once
    // handed or when no thread could be had). Waited for before the scene
    // goes.
    std::vector<std::future<FreeImageBitmap>> takenDecodes;

private:
    void StartTakenDecodes(const FbxScene& scene);
    void StartPictureDecodes();
};

} // namespace Sartorine
