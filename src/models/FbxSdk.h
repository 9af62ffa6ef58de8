// The FBX scene objects the FBX importer works on, named after the
// operations it calls, read through assimp. assimp splits every mesh into one
// vertex per polygon corner and one mesh per material; the import puts them
// back together: one mesh per node whose control points are the corners'
// distinct positions (with their distinct skin weights, so that coincident
// points bound to different joints stay apart), its polygons in material
// order, its per-corner normals, colours and texture coordinates and the
// per-polygon material slot on layer 0, and one skin cluster per joint over
// those control points. The file's node types are not kept by assimp: a node
// a cluster links, and every node below one that holds no mesh, camera or
// light, is a limb node. Owned by the manager that made them; GUI thread.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Sartorine {

class FbxNode;
class FbxScene;

struct FbxVector2 {
    double x = 0.0, y = 0.0;
};

struct FbxVector4 {
    double x = 0.0, y = 0.0, z = 0.0, w = 0.0;
};

struct FbxColor {
    double r = 0.0, g = 0.0, b = 0.0, a = 1.0;
};

// A 4x4 affine matrix as the importer reads it: Get(row, column) with the
// translation in row 3; MultT applies it to a point or direction.
class FbxAMatrix {
public:
    FbxAMatrix();
    static FbxAMatrix FromColumnMajor(const double* m);
    double Get(int row, int column) const { return c_[column][row]; }
    void SetT(const FbxVector4& t);
    // Euler angles in degrees, X then Y then Z.
    void SetR(const FbxVector4& r);
    void SetS(const FbxVector4& s);
    FbxAMatrix operator*(const FbxAMatrix& o) const;
    FbxAMatrix Inverse() const;
    FbxAMatrix Transpose() const;
    FbxVector4 MultT(const FbxVector4& v) const;

private:
    // Column-vector form: c_[r][c], the translation in column 3.
    double c_[4][4];
};

class FbxLayerElement {
public:
    enum EMappingMode { eNone = 0, eByControlPoint = 1, eByPolygonVertex = 2, eByPolygon = 3,
                        eByEdge = 4, eAllSame = 5 };
    enum EReferenceMode { eDirect = 0, eIndex = 1, eIndexToDirect = 2 };
    EMappingMode GetMappingMode() const { return mapping; }
    EReferenceMode GetReferenceMode() const { return reference; }

    EMappingMode mapping = eByPolygonVertex;
    EReferenceMode reference = eDirect;
};

// Reads past the end give the value's initial state.
template <class T>
class FbxLayerElementArray {
public:
    int GetCount() const { return int(values.size()); }
    T GetAt(int i) const { return i >= 0 && size_t(i) < values.size() ? values[size_t(i)] : T(); }
    T GetLast() const { return values.empty() ? T() : values.back(); }
    std::vector<T> values;
};

template <class T>
class FbxLayerElementTemplate : public FbxLayerElement {
public:
    FbxLayerElementArray<T>& GetDirectArray() { return direct; }
    FbxLayerElementArray<int>& GetIndexArray() { return index; }
    const FbxLayerElementArray<T>& GetDirectArray() const { return direct; }
    const FbxLayerElementArray<int>& GetIndexArray() const { return index; }
    FbxLayerElementArray<T> direct;
    FbxLayerElementArray<int> index;
};

using FbxLayerElementNormal = FbxLayerElementTemplate<FbxVector4>;
using FbxLayerElementVertexColor = FbxLayerElementTemplate<FbxColor>;
using FbxLayerElementUV = FbxLayerElementTemplate<FbxVector2>;
// Mapped by polygon; the index array holds each polygon's material slot.
using FbxLayerElementMaterial = FbxLayerElementTemplate<int>;

class FbxLayer {
public:
    const FbxLayerElementNormal* GetNormals() const { return normals.get(); }
    const FbxLayerElementVertexColor* GetVertexColors() const { return colors.get(); }
    const FbxLayerElementMaterial* GetMaterials() const { return materials.get(); }
    std::vector<const FbxLayerElementUV*> GetUVSets() const;

    std::unique_ptr<FbxLayerElementNormal> normals;
    std::unique_ptr<FbxLayerElementVertexColor> colors;
    std::unique_ptr<FbxLayerElementMaterial> materials;
    std::vector<std::unique_ptr<FbxLayerElementUV>> uvs;
};

// One joint's influence: control points and their weights, parallel.
class FbxCluster {
public:
    FbxNode* GetLink() const { return link; }
    int GetControlPointIndicesCount() const { return int(indices.size()); }
    const int* GetControlPointIndices() const { return indices.data(); }
    const double* GetControlPointWeights() const { return weights.data(); }
    FbxNode* link = nullptr;
    std::vector<int> indices;
    std::vector<double> weights;
};

class FbxSkin {
public:
    int GetClusterCount() const { return int(clusters.size()); }
    FbxCluster* GetCluster(int i) const
    {
        return i >= 0 && size_t(i) < clusters.size() ? clusters[size_t(i)].get() : nullptr;
    }
    std::vector<std::unique_ptr<FbxCluster>> clusters;
};

class FbxNodeAttribute {
public:
    enum EType { eUnknown = 0, eNull = 1, eMarker = 2, eSkeleton = 3, eMesh = 4, eCamera = 7,
                 eLight = 8 };
    explicit FbxNodeAttribute(EType t) : type(t) {}
    virtual ~FbxNodeAttribute() = default;
    EType GetAttributeType() const { return type; }
    FbxNode* GetNode(int i = 0) const { return i == 0 ? node : nullptr; }
    EType type;
    FbxNode* node = nullptr;
};

class FbxSkeleton : public FbxNodeAttribute {
public:
    enum EType { eRoot = 0, eLimb = 1, eLimbNode = 2, eEffector = 3 };
    FbxSkeleton() : FbxNodeAttribute(FbxNodeAttribute::eSkeleton) {}
    EType GetSkeletonType() const { return skeletonType; }
    EType skeletonType = eLimbNode;
};

class FbxMesh : public FbxNodeAttribute {
public:
    FbxMesh() : FbxNodeAttribute(FbxNodeAttribute::eMesh) {}
    bool IsTriangleMesh() const;
    int GetControlPointsCount() const { return int(controlPoints.size()); }
    const FbxVector4* GetControlPoints() const { return controlPoints.data(); }
    int GetPolygonCount() const { return int(polygonStarts.size()); }
    int GetPolygonSize(int polygon) const;
    // The control point of every corner, polygon after polygon.
    const int* GetPolygonVertices() const { return polygonVertices.data(); }
    int GetPolygonVertex(int polygon, int corner) const;
    FbxLayer* GetLayer(int i) { return i == 0 ? &layer : nullptr; }
    // Deformer 0 is the skin, when the mesh has one.
    FbxSkin* GetDeformer(int i) const { return i == 0 ? skin.get() : nullptr; }

    std::vector<FbxVector4> controlPoints;
    std::vector<int> polygonVertices;
    std::vector<int> polygonStarts;
    FbxLayer layer;
    std::unique_ptr<FbxSkin> skin;
};

// A surface's colours and the files connected to its texture channels.
class FbxFileTexture {
public:
    enum EWrapMode { eRepeat = 0, eClamp = 1 };
    const char* GetFileName() const { return fileName.c_str(); }
    EWrapMode GetWrapModeU() const { return wrapU; }
    EWrapMode GetWrapModeV() const { return wrapV; }
    double GetScaleU() const { return scaleU; }
    double GetScaleV() const { return scaleV; }
    double GetTranslationU() const { return translationU; }
    double GetTranslationV() const { return translationV; }
    double GetRotationU() const { return rotationU; }

    // A picture the file carries itself: its encoded bytes (PNG, JPEG...),
    // or, when width and height are set, width x height texels of four
    // bytes (b, g, r, a).
    const std::vector<unsigned char>& GetEmbeddedData() const { return embedded; }

    std::string fileName;
    std::vector<unsigned char> embedded;
    int embeddedWidth = 0, embeddedHeight = 0;
    // The place of the embedded bytes among the scene's taken pictures, -1
    // when they are not one of them.
    int takenPicture = -1;
    EWrapMode wrapU = eRepeat, wrapV = eRepeat;
    double scaleU = 1.0, scaleV = 1.0, translationU = 0.0, translationV = 0.0, rotationU = 0.0;
};

class FbxSurfaceMaterial {
public:
    enum EClass { eLambert, ePhong };
    // The texture channels a surface may carry, in one fixed order.
    static const std::vector<std::string>& TextureChannelNames();

    EClass GetClass() const { return surfaceClass; }
    const std::string& GetName() const { return name; }
    // Property "Emissive", "Ambient", "Diffuse", "Specular" as (r, g, b).
    std::array<double, 3> GetColour(const std::string& property) const;
    double GetShininess() const { return shininess; }
    // A channel name of the table names a valid property of every surface.
    bool HasProperty(const std::string& channel) const;
    // The file textures connected to a channel.
    int GetSrcTextureCount(const std::string& channel) const;
    const FbxFileTexture* GetSrcTexture(const std::string& channel, int i) const;

    std::string name;
    EClass surfaceClass = eLambert;
    std::array<double, 3> emissive{}, ambient{}, diffuse{}, specular{};
    double shininess = 0.0;
    std::vector<std::pair<std::string, FbxFileTexture>> textures;
};

class FbxNode {
public:
    int GetChildCount() const { return int(children.size()); }
    FbxNode* GetChild(int i) const
    {
        return i >= 0 && size_t(i) < children.size() ? children[size_t(i)] : nullptr;
    }
    FbxNode* GetParent() const { return parent; }
    const char* GetName() const { return name.c_str(); }
    FbxNodeAttribute* GetNodeAttribute() const { return attribute.get(); }
    FbxSkeleton* GetSkeleton() const;
    FbxMesh* GetMesh() const;
    bool GetCamera() const { return isCamera; }
    bool GetLight() const { return isLight; }
    // The default pose: this node's own transform, and the product of the
    // transforms from the scene root down to it.
    FbxAMatrix EvaluateLocalTransform() const { return local; }
    FbxAMatrix EvaluateGlobalTransform() const;
    // The geometric translation, rotation and scaling as one matrix: they
    // move the node's own geometry and nothing below it.
    const FbxAMatrix& GetGeometricTransform() const { return geometric; }
    int GetMaterialCount() const { return int(materials.size()); }
    const FbxSurfaceMaterial* GetMaterial(int i) const
    {
        return i >= 0 && size_t(i) < materials.size() ? materials[size_t(i)] : nullptr;
    }
    // A mesh attribute replaced (by the triangulation).
    void SetNodeAttribute(std::unique_ptr<FbxNodeAttribute> a);

    std::string name;
    FbxNode* parent = nullptr;
    std::vector<FbxNode*> children;
    std::unique_ptr<FbxNodeAttribute> attribute;
    bool isCamera = false;
    bool isLight = false;
    FbxAMatrix local;
    FbxAMatrix geometric;
    std::vector<const FbxSurfaceMaterial*> materials;
};

// Up vector (X 1, Y 2, Z 3, negative for the negative axis), front parity
// and coordinate system, as an exporter declares them.
class FbxAxisSystem {
public:
    enum EUpVector { eXAxis = 1, eYAxis = 2, eZAxis = 3 };
    enum EFrontVector { eParityEven = 1, eParityOdd = 2 };
    enum ECoordSystem { eRightHanded = 0, eLeftHanded = 1 };
    FbxAxisSystem() = default;
    FbxAxisSystem(EUpVector up, EFrontVector front, ECoordSystem system);
    static FbxAxisSystem FromAxes(int upAxis, int upSign, int frontAxis, int frontSign,
                                  int coordAxis, int coordSign);
    bool operator!=(const FbxAxisSystem& o) const;
    // Turns the scene root's children into this system; lengths unchanged.
    void ConvertScene(FbxScene* scene) const;

    // The file's right, up and front directions as signed axes (1-based).
    int right = 1, up = 2, front = 3;
};

class FbxSystemUnit {
public:
    // Centimetres per file unit.
    double GetScaleFactor() const { return centimetres; }
    double centimetres = 1.0;
};

class FbxGlobalSettings {
public:
    const FbxAxisSystem& GetAxisSystem() const { return axes; }
    const FbxSystemUnit& GetSystemUnit() const { return unit; }
    FbxAxisSystem axes;
    FbxSystemUnit unit;
};

class FbxManager;

class FbxIOSettings {
public:
    static FbxIOSettings* Create(FbxManager* manager, const char* name);
    void SetBoolProp(const char* name, bool value);
    bool GetBoolProp(const char* name) const;
    std::string name;
    std::vector<std::pair<std::string, bool>> props;
};

class FbxManager {
public:
    static FbxManager* Create();
    void Destroy();
    void SetIOSettings(FbxIOSettings* settings);
    FbxIOSettings* GetIOSettings() const { return settings_.get(); }
    // The FBX file version this layer stands for.
    static void GetFileFormatVersion(int& major, int& minor, int& revision);

private:
    std::unique_ptr<FbxIOSettings> settings_;
};

class FbxScene {
public:
    static FbxScene* Create(FbxManager* manager, const char* name);
    void Destroy();
    ~FbxScene();
    FbxNode* GetRootNode() const { return root; }
    FbxGlobalSettings& GetGlobalSettings() { return settings; }
    FbxNode* NewNode();

    FbxNode* root = nullptr;
    FbxGlobalSettings settings;
    std::vector<std::unique_ptr<FbxNode>> nodes;
    std::vector<std::unique_ptr<FbxSurfaceMaterial>> materials;
    // The pictures taken out of an ASCII file's text (TakeEmbeddedContent),
    // in text order; kept as they are once the import has taken them.
    std::vector<std::vector<unsigned char>> takenPictures;
};

class FbxImporter {
public:
    static FbxImporter* Create(FbxManager* manager, const char* name);
    void Destroy();
    // False when the file cannot be opened or holds nothing.
    bool Initialize(const char* fileName, int fileFormat, FbxIOSettings* settings);
    void GetFileVersion(int& major, int& minor, int& revision) const;
    // Fills the scene; false (the scene left empty but for its taken
    // pictures) on a file assimp's FBX reader refuses.
    bool Import(FbxScene* scene);
    const std::string& GetErrorString() const { return error_; }
    // Called by Import once an ASCII file's pictures are in the scene's
    // taken list, before assimp parses the rest: their decode can start
    // there. Not called when nothing was taken.
    std::function<void(const FbxScene&)> picturesTaken;

private:
    std::string path_;
    int version_[3] = {0, 0, 0};
    std::string error_;
    // An ASCII file's whole text, read once by Initialize for the import.
    std::string text_;
    bool textRead_ = false;
};

// An ASCII file's embedded pictures ("Content:" and its quoted base64
// pieces) that are not strict base64 are cut out of the text: assimp 5.2
// frees such a picture twice. False when nothing was cut (a binary file is
// left alone). The import reads a file through it.
bool CutMalformedContent(std::string& text);

// The embedded pictures of an ASCII file whose text is strict base64 are
// taken out of it: each is decoded into pictures, in text order, and its
// text becomes a stand-in of a few bytes that names its place there, which
// the import replaces by the picture's bytes (assimp then tokenises no
// picture's text). False, pictures empty, when nothing was taken.
bool TakeEmbeddedContent(std::string& text, std::vector<std::vector<unsigned char>>& pictures);

class FbxGeometryConverter {
public:
    explicit FbxGeometryConverter(FbxManager*) {}
    // Fans every polygon into triangles, the layer elements following their
    // corners and polygons; the new mesh replaces the old on its node. Null
    // when nothing of the mesh is left.
    FbxNodeAttribute* Triangulate(FbxNodeAttribute* attribute, bool replace, bool legacy = false);
};

namespace FbxRootNodeUtility {
// assimp inserts no extra root nodes above the model: nothing to remove.
inline void RemoveAllFbxRoots(FbxScene*) {}
} // namespace FbxRootNodeUtility

} // namespace Sartorine
