// The FBX scene layer: matrices, axis systems, the import through assimp's
// FBX reader with the corners welded back to control points, and the
// triangulation of polygons.
#include "models/FbxSdk.h"

#include "core/EarClipping.h"
#include "core/Vector3.h"

#include <assimp/BaseImporter.h>
#include <assimp/Importer.hpp>
#include <assimp/MemoryIOWrapper.h>
#include <assimp/config.h>
#include <assimp/material.h>
#include <assimp/scene.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unordered_map>
#include <unordered_set>

namespace Sartorine {

// ---- matrices

FbxAMatrix::FbxAMatrix()
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) c_[r][c] = r == c ? 1.0 : 0.0;
}

// Element m[4 * c + r] goes to row r, column c, so m[12], m[13] and m[14] become the translation,
// the places SetT writes.
FbxAMatrix FbxAMatrix::FromColumnMajor(const double* m)
{
    FbxAMatrix out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.c_[r][c] = m[4 * c + r];
    return out;
}

void FbxAMatrix::SetT(const FbxVector4& t)
{
    c_[0][3] = t.x;
    c_[1][3] = t.y;
    c_[2][3] = t.z;
}

// Angles are in degrees. The whole upper 3x3 is overwritten, any scale in it included, so SetS has
// to follow SetR; the translation stays. With r = (0, 0, 90) the first column becomes (0, 1, 0): X
// turns onto Y.
void FbxAMatrix::SetR(const FbxVector4& r)
{
    const double k = 3.14159265358979323846 / 180.0;
    const double cx = std::cos(r.x * k), sx = std::sin(r.x * k);
    const double cy = std::cos(r.y * k), sy = std::sin(r.y * k);
    const double cz = std::cos(r.z * k), sz = std::sin(r.z * k);
    // Rz * Ry * Rx: X turns first.
    const double m[3][3] = {{cz * cy, cz * sy * sx - sz * cx, cz * sy * cx + sz * sx},
                            {sz * cy, sz * sy * sx + cz * cx, sz * sy * cx - cz * sx},
                            {-sy, cy * sx, cy * cx}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) c_[i][j] = m[i][j];
}

// Multiplies the columns already there, so the scale acts before the rotation on a vector. A
// second call multiplies with the first instead of replacing it.
void FbxAMatrix::SetS(const FbxVector4& s)
{
    const double f[3] = {s.x, s.y, s.z};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) c_[i][j] *= f[j];
}

// Vectors are columns, so a * b applies b first and then a. The sum is built in a separate matrix,
// which lets callers write m = p * m.
FbxAMatrix FbxAMatrix::operator*(const FbxAMatrix& o) const
{
    FbxAMatrix out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) sum += c_[r][k] * o.c_[k][c];
            out.c_[r][c] = sum;
        }
    return out;
}

FbxAMatrix FbxAMatrix::Inverse() const
{
    // Gauss-Jordan with partial pivoting; a singular matrix gives zeros.
    double a[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            a[r][c] = c_[r][c];
            a[r][c + 4] = r == c ? 1.0 : 0.0;
        }
    // Works on the matrix with the identity set beside it. Each round makes one column of the left
    // half a unit column with row operations on all eight columns; after four rounds the right
    // half holds the inverse.
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        // The largest entry left in the column is exactly zero, so no row can serve as pivot.
        // Near-singular matrices pass this test and are divided by their small pivot.
        if (a[pivot][col] == 0.0) {
            FbxAMatrix zero;
            for (auto& row : zero.c_)
                for (double& v : row) v = 0.0;
            return zero;
        }
        if (pivot != col)
            for (int c = 0; c < 8; ++c) std::swap(a[col][c], a[pivot][c]);
        const double d = a[col][col];
        for (int c = 0; c < 8; ++c) a[col][c] /= d;
        for (int r = 0; r < 4; ++r) {
            if (r == col || a[r][col] == 0.0) continue;
            const double f = a[r][col];
            for (int c = 0; c < 8; ++c) a[r][c] -= f * a[col][c];
        }
    }
    FbxAMatrix out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.c_[r][c] = a[r][c + 4];
    return out;
}

FbxAMatrix FbxAMatrix::Transpose() const
{
    FbxAMatrix out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.c_[r][c] = c_[c][r];
    return out;
}

// The vector's own w decides about translation: a point with w = 1 is moved by the last column, a
// direction with w = 0 is only turned and scaled.
FbxVector4 FbxAMatrix::MultT(const FbxVector4& v) const
{
    const double in[4] = {v.x, v.y, v.z, v.w};
    double out[4];
    for (int r = 0; r < 4; ++r)
        out[r] = c_[r][0] * in[0] + c_[r][1] * in[1] + c_[r][2] * in[2] + c_[r][3] * in[3];
    return {out[0], out[1], out[2], out[3]};
}

// ---- layers, meshes, materials, nodes

std::vector<const FbxLayerElementUV*> FbxLayer::GetUVSets() const
{
    std::vector<const FbxLayerElementUV*> out;
    for (const auto& uv : uvs) out.push_back(uv.get());
    return out;
}

// A mesh without polygons counts as a triangle mesh, since nothing contradicts it.
bool FbxMesh::IsTriangleMesh() const
{
    for (int p = 0; p < GetPolygonCount(); ++p)
        if (GetPolygonSize(p) != 3) return false;
    return true;
}

// A polygon ends where the next one starts, and the last one at the end of the corner list: starts
// {0, 3, 7} with 10 corners give the sizes 3, 4 and 3. A polygon number out of range gives -1.
int FbxMesh::GetPolygonSize(int polygon) const
{
    if (polygon < 0 || polygon >= GetPolygonCount()) return -1;
    const size_t end = size_t(polygon) + 1 < polygonStarts.size() ? size_t(polygonStarts[size_t(polygon) + 1])
                                                                  : polygonVertices.size();
    return int(end - size_t(polygonStarts[size_t(polygon)]));
}

// The size of an unknown polygon is -1, so a corner from 0 up fails the upper test and one check
// covers both a bad polygon and a bad corner.
int FbxMesh::GetPolygonVertex(int polygon, int corner) const
{
    const int size = GetPolygonSize(polygon);
    if (corner < 0 || corner >= size) return -1;
    return polygonVertices[size_t(polygonStarts[size_t(polygon)] + corner)];
}

namespace {

// The texture channels of a surface and where assimp keeps their files.
struct Channel {
    const char* name;
    aiTextureType type;
};

// One table serves both sides: TextureChannelNames lists these names and ReadMaterials files each
// texture under them, so a lookup by listed name finds what the import stored. An entry added here
// reaches both.
const Channel kChannels[] = {
    {"DiffuseColor", aiTextureType_DIFFUSE},      {"EmissiveColor", aiTextureType_EMISSIVE},
    {"AmbientColor", aiTextureType_AMBIENT},      {"SpecularColor", aiTextureType_SPECULAR},
    {"ShininessExponent", aiTextureType_SHININESS}, {"NormalMap", aiTextureType_NORMALS},
    {"Bump", aiTextureType_HEIGHT},               {"TransparentColor", aiTextureType_OPACITY},
    {"ReflectionColor", aiTextureType_REFLECTION}, {"DisplacementColor", aiTextureType_DISPLACEMENT},
};

} // namespace

const std::vector<std::string>& FbxSurfaceMaterial::TextureChannelNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Channel& c : kChannels) out.emplace_back(c.name);
        return out;
    }();
    return names;
}

// An unknown property name gives three zeros, which a caller cannot tell from a black colour.
std::array<double, 3> FbxSurfaceMaterial::GetColour(const std::string& property) const
{
    if (property == "Emissive") return emissive;
    if (property == "Ambient") return ambient;
    if (property == "Diffuse") return diffuse;
    if (property == "Specular") return specular;
    return {};
}

// Answers whether the channel name is known at all, not whether this material has a texture there;
// GetSrcTextureCount tells that.
bool FbxSurfaceMaterial::HasProperty(const std::string& channel) const
{
    const auto& names = TextureChannelNames();
    return std::find(names.begin(), names.end(), channel) != names.end();
}

int FbxSurfaceMaterial::GetSrcTextureCount(const std::string& channel) const
{
    return int(std::count_if(textures.begin(), textures.end(),
                             [&](const auto& t) { return t.first == channel; }));
}

// The index counts down only on entries of the wanted channel, because the name is tested first.
// With textures for diffuse, bump and diffuse, index 1 of the diffuse channel is the third entry.
// The pointer leads into the texture list and holds only while that list is unchanged.
const FbxFileTexture* FbxSurfaceMaterial::GetSrcTexture(const std::string& channel, int i) const
{
    for (const auto& t : textures)
        if (t.first == channel && i-- == 0) return &t.second;
    return nullptr;
}

FbxSkeleton* FbxNode::GetSkeleton() const
{
    return attribute && attribute->type == FbxNodeAttribute::eSkeleton
               ? static_cast<FbxSkeleton*>(attribute.get())
               : nullptr;
}

FbxMesh* FbxNode::GetMesh() const
{
    return attribute && attribute->type == FbxNodeAttribute::eMesh ? static_cast<FbxMesh*>(attribute.get())
                                                                   : nullptr;
}

// Climbs from the node to the root, setting each parent's matrix on the left, so the root's own
// matrix counts too. Nothing is cached, and the node's geometric matrix is not part of the result.
FbxAMatrix FbxNode::EvaluateGlobalTransform() const
{
    FbxAMatrix m = local;
    for (const FbxNode* p = parent; p; p = p->parent) m = p->local * m;
    return m;
}

// The node takes the attribute over and destroys the one it had, so raw pointers to the former
// mesh or skeleton end here. The back pointer set here is what Triangulate uses to find the node.
void FbxNode::SetNodeAttribute(std::unique_ptr<FbxNodeAttribute> a)
{
    attribute = std::move(a);
    if (attribute) attribute->node = this;
}

// ---- axis systems

namespace {

// Signed axis (1-based) as a direction.
void AxisVector(int axis, double v[3])
{
    // Axis -2 gives (0, -1, 0). Zero or a number beyond 3 leaves the zero vector.
    v[0] = v[1] = v[2] = 0.0;
    const int a = std::abs(axis);
    if (a >= 1 && a <= 3) v[a - 1] = axis < 0 ? -1.0 : 1.0;
}

// Undoes AxisVector by taking the first component that is not zero: (0, 0, -1) gives -3. The zero
// vector gives 1.
int VectorAxis(const double v[3])
{
    for (int i = 0; i < 3; ++i)
        if (v[i] != 0.0) return v[i] < 0.0 ? -(i + 1) : i + 1;
    return 1;
}

} // namespace

// Parity chooses between the two axes that up leaves, in ascending order: with Y up these are X
// and Z, even taking X and odd taking Z. Right is up cross front, turned round for a left-handed
// system. Y up and Z front thus give right X, or -X when left-handed.
FbxAxisSystem::FbxAxisSystem(EUpVector upVector, EFrontVector parity, ECoordSystem system)
{
    up = int(upVector);
    const int u = std::abs(up);
    int others[2], n = 0;
    for (int a = 1; a <= 3; ++a)
        if (a != u) others[n++] = a;
    front = parity == eParityEven ? others[0] : others[1];
    double uv[3], fv[3];
    AxisVector(up, uv);
    AxisVector(front, fv);
    double r[3] = {uv[1] * fv[2] - uv[2] * fv[1], uv[2] * fv[0] - uv[0] * fv[2], uv[0] * fv[1] - uv[1] * fv[0]};
    if (system == eLeftHanded)
        for (double& x : r) x = -x;
    right = VectorAxis(r);
}

// The file numbers axes from 0 with a separate sign; here they run from 1 so that the sign can sit
// on the number itself. Up axis 2 with sign -1 becomes -3. An axis outside 0 to 2 falls back to Y
// up, Z front or X right.
FbxAxisSystem FbxAxisSystem::FromAxes(int upAxis, int upSign, int frontAxis, int frontSign, int coordAxis,
                                      int coordSign)
{
    FbxAxisSystem s;
    auto axis = [](int a, int sign, int fallback) {
        if (a < 0 || a > 2) return fallback;
        return (a + 1) * (sign < 0 ? -1 : 1);
    };
    s.up = axis(upAxis, upSign, 2);
    s.front = axis(frontAxis, frontSign, 3);
    s.right = axis(coordAxis, coordSign, 1);
    // Two directions along one axis make no system: the default stands.
    if (std::abs(s.up) == std::abs(s.front) || std::abs(s.up) == std::abs(s.right) ||
        std::abs(s.front) == std::abs(s.right))
        return FbxAxisSystem();
    return s;
}

bool FbxAxisSystem::operator!=(const FbxAxisSystem& o) const
{
    return right != o.right || up != o.up || front != o.front;
}

// Turns only the root's direct children; deeper nodes follow through their parents, and control
// points stay as they are. Storing the new axes at the end keeps a repeated call from turning the
// scene again. The unit is not converted.
void FbxAxisSystem::ConvertScene(FbxScene* scene) const
{
    if (!scene || !scene->root) return;
    const FbxAxisSystem& from = scene->settings.axes;
    // Rows: the file's directions; columns: this system's.
    double m[16] = {0};
    m[15] = 1.0;
    const int fromAxes[3] = {from.right, from.up, from.front};
    const int toAxes[3] = {right, up, front};
    // Adds up one product per direction, so that each direction of the scene lands on its
    // counterpart here. From right X, up Z, front -Y to right X, up Y, front Z, the point (0, 0,
    // 1) becomes (0, 1, 0) and (0, -1, 0) becomes (0, 0, 1).
    for (int k = 0; k < 3; ++k) {
        double f[3], t[3];
        AxisVector(fromAxes[k], f);
        AxisVector(toAxes[k], t);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) m[4 * c + r] += t[r] * f[c];
    }
    const FbxAMatrix turn = FbxAMatrix::FromColumnMajor(m);
    for (FbxNode* child : scene->root->children) child->local = turn * child->local;
    scene->settings.axes = *this;
}

// ---- manager, settings, scene

FbxIOSettings* FbxIOSettings::Create(FbxManager*, const char* name)
{
    auto* s = new FbxIOSettings;
    s->name = name ? name : "";
    return s;
}

// An existing name has its value replaced, so a name stands in the list once; GetBoolProp reports
// false for a name that was not set.
void FbxIOSettings::SetBoolProp(const char* name, bool value)
{
    for (auto& p : props)
        if (p.first == name) {
            p.second = value;
            return;
        }
    props.emplace_back(name, value);
}

bool FbxIOSettings::GetBoolProp(const char* name) const
{
    for (const auto& p : props)
        if (p.first == name) return p.second;
    return false;
}

FbxManager* FbxManager::Create() { return new FbxManager; }

// Pairs with Create, which allocates with new: the pointer is dead after this call.
void FbxManager::Destroy() { delete this; }

// The manager takes ownership of the settings from the raw pointer that Create handed out, and
// lets go of those it held.
void FbxManager::SetIOSettings(FbxIOSettings* settings) { settings_.reset(settings); }

void FbxManager::GetFileFormatVersion(int& major, int& minor, int& revision)
{
    major = 7;
    minor = 4;
    revision = 0;
}

FbxScene* FbxScene::Create(FbxManager*, const char*) { return new FbxScene; }

void FbxScene::Destroy() { delete this; }

FbxScene::~FbxScene() = default;

// The scene owns its nodes one by one on the heap, so the raw pointers kept as parent, child and
// link stay good while the list grows.
FbxNode* FbxScene::NewNode()
{
    nodes.push_back(std::make_unique<FbxNode>());
    return nodes.back().get();
}

FbxImporter* FbxImporter::Create(FbxManager*, const char*) { return new FbxImporter; }

void FbxImporter::Destroy() { delete this; }

// Reads the version from the first 64 KiB and keeps a text file's content for Import. False means
// that the file does not open or is empty; a version that is not found still returns true and
// stays 0.0.0.
bool FbxImporter::Initialize(const char* fileName, int, FbxIOSettings*)
{
    path_ = fileName ? fileName : "";
    // Results of an earlier file are cleared before the open can fail, so a failed call leaves no
    // old version or text behind.
    version_[0] = version_[1] = version_[2] = 0;
    text_.clear();
    textRead_ = false;
    std::ifstream file(path_, std::ios::binary);
    if (!file) return false;
    constexpr size_t kHead = 1 << 16;
    std::string head(kHead, '\0');
    file.read(&head[0], std::streamsize(head.size()));
    head.resize(size_t(file.gcount()));
    if (head.empty()) return false;
    long version = 0;
    static const char kBinary[] = "Kaydara FBX Binary  ";
    // The version sits at byte 23 as four bytes, lowest first, hence the 27 bytes asked for.
    if (head.size() >= 27 && head.compare(0, sizeof kBinary - 1, kBinary) == 0) {
        const auto* b = reinterpret_cast<const unsigned char*>(head.data()) + 23;
        version = long(b[0]) | long(b[1]) << 8 | long(b[2]) << 16 | long(b[3]) << 24;
    } else {
        // The version is looked for in the head alone, as the head is all
        // a binary file gives.
        const size_t at = head.find("FBXVersion:");
        // The 11 steps over the key itself. The conversion skips blanks and stops at the string's
        // end at the latest, and a key without a number gives 0.
        if (at != std::string::npos) version = std::strtol(head.c_str() + at + 11, nullptr, 10);
        // The rest of a text file, for the import: the file is read once.
        // A file that begins as a binary one goes to assimp as it stands.
        if (head.compare(0, 18, kBinary, 18) != 0) {
            textRead_ = true;
            // A head that did not fill its buffer is already the whole file; only a full one can
            // have more behind it.
            if (head.size() == kHead) {
                file.clear();
                file.seekg(0, std::ios::end);
                const std::streamoff size = file.tellg();
                file.seekg(std::streamoff(kHead));
                // A size that cannot be told comes back as -1 and fails this test, as does a
                // failed seek. The text is then not kept, and Import reads the file itself.
                textRead_ = size >= std::streamoff(kHead) && bool(file);
                if (textRead_ && size > std::streamoff(kHead)) {
                    head.resize(size_t(size));
                    file.read(&head[kHead], size - std::streamoff(kHead));
                    // Cut to what really arrived, in case the file became shorter after its size
                    // was taken.
                    head.resize(kHead + size_t(std::max<std::streamsize>(file.gcount(), 0)));
                }
            }
            // Swapping spares a copy of the text but empties the head, so the version has to be
            // read out before this.
            if (textRead_) text_.swap(head);
        }
    }
    // 7400 splits into 7, 4, 0 and 7432 into 7, 4, 32, the last two digits staying together.
    // Values outside the range leave 0.0.0.
    if (version > 0 && version < 100000) {
        version_[0] = int(version / 1000);
        version_[1] = int(version % 1000 / 100);
        version_[2] = int(version % 100);
    }
    return true;
}

void FbxImporter::GetFileVersion(int& major, int& minor, int& revision) const
{
    major = version_[0];
    minor = version_[1];
    revision = version_[2];
}

// ---- the import

namespace {

// Nodes nested deeper are dropped with their subtrees, so that no walk over
// the tree runs out of stack.
constexpr int kMaxDepth = 512;

// One cluster's pull on one assimp vertex; the cluster is a position in the list of joint names
// that BuildMesh gathers.
struct Influence {
    int cluster;
    float weight;
};

// The result depends on the order of mixing, so two vertices with the same influences get the same
// hash only once these are sorted alike. Different vertices may still share a hash; BuildMesh
// compares them in full.
uint64_t Mix(uint64_t h, uint64_t v)
{
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

// A number the file could not mean (NaN, infinity) reads as 0.
float Clean(float v) { return std::isfinite(v) ? v : 0.0f; }
aiVector3D Clean(const aiVector3D& v) { return aiVector3D(Clean(v.x), Clean(v.y), Clean(v.z)); }

// Gives the bit pattern, for hashing and comparing alike, so that both agree: 0.0 and -0.0 are
// equal as numbers but count as different here.
uint32_t Bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// The stand-in a picture taken out of an ASCII file's text leaves for
// assimp to read: a mark and the picture's place in the taken list.
constexpr unsigned char kStandInMark[8] = {0x89, 'V', 's', 't', 'T', 'a', 'k', 'e'};
constexpr size_t kStandInSize = sizeof kStandInMark + 4;

int StandInIndex(const unsigned char* bytes, size_t size)
{
    if (size != kStandInSize || std::memcmp(bytes, kStandInMark, sizeof kStandInMark) != 0) return -1;
    const unsigned char* i = bytes + sizeof kStandInMark;
    const uint32_t index = uint32_t(i[0]) | uint32_t(i[1]) << 8 | uint32_t(i[2]) << 16 | uint32_t(i[3]) << 24;
    return index <= uint32_t(INT32_MAX) ? int(index) : -1;
}

// Builds an FbxScene from one assimp scene in a single run of Build. It holds references to the
// assimp scene and the taken pictures, which must outlive it, while the finished FbxScene owns
// copies of what it needs.
class SceneBuilder {
public:
    SceneBuilder(const aiScene& ai, FbxScene& scene, const std::vector<std::vector<unsigned char>>& taken)
        : ai_(ai), scene_(scene), taken_(taken)
    {
    }

    // The order matters. Camera and light names must be known before the nodes are made, and
    // materials before the meshes that point at them. Meshes wait for the whole tree, because a
    // cluster may name a joint that comes later in the file. Limb marking comes last, needing both
    // the links and the attributes.
    void Build()
    {
        ReadSettings();
        for (unsigned i = 0; i < ai_.mNumCameras; ++i) cameras_.insert(ai_.mCameras[i]->mName.C_Str());
        for (unsigned i = 0; i < ai_.mNumLights; ++i) lights_.insert(ai_.mLights[i]->mName.C_Str());
        ReadMaterials();
        scene_.root = scene_.NewNode();
        scene_.root->name = ai_.mRootNode->mName.C_Str();
        scene_.root->local = Matrix(ai_.mRootNode->mTransformation);
        // The root is queued here because ConvertChildren queues only nodes below the one it is
        // given. Without meshes, BuildMesh simply returns.
        pending_.push_back({ai_.mRootNode, scene_.root});
        ConvertChildren(ai_.mRootNode, scene_.root, FbxAMatrix(), 0);
        for (const auto& p : pending_) BuildMesh(*p.first, *p.second);
        MarkLimbNodes(scene_.root, false);
    }

private:
    // In assimp's matrix a1 to a4 are the first row. Listing a1, b1, c1, d1 first therefore hands
    // over whole columns, and a4, b4, c4 become the translation.
    static FbxAMatrix Matrix(const aiMatrix4x4& m)
    {
        const double v[16] = {Clean(m.a1), Clean(m.b1), Clean(m.c1), Clean(m.d1),
                              Clean(m.a2), Clean(m.b2), Clean(m.c2), Clean(m.d2),
                              Clean(m.a3), Clean(m.b3), Clean(m.c3), Clean(m.d3),
                              Clean(m.a4), Clean(m.b4), Clean(m.c4), Clean(m.d4)};
        return FbxAMatrix::FromColumnMajor(v);
    }

    template <class T> T Meta(const char* key, T fallback) const
    {
        // Stays unset unless Get succeeds, and is read only then. A missing key, or a value of
        // another type, gives the fallback.
        T value;
        return ai_.mMetaData && ai_.mMetaData->Get(key, value) ? value : fallback;
    }

    void ReadSettings()
    {
        FbxGlobalSettings& s = scene_.settings;
        s.axes = FbxAxisSystem::FromAxes(Meta<int32_t>("UpAxis", 1), Meta<int32_t>("UpAxisSign", 1),
                                         Meta<int32_t>("FrontAxis", 2), Meta<int32_t>("FrontAxisSign", 1),
                                         Meta<int32_t>("CoordAxis", 0), Meta<int32_t>("CoordAxisSign", 1));
        // Metadata answers only for the exact type stored, so the factor is asked for as a double
        // and then as a float.
        double unit = 1.0;
        float unitFloat = 1.0f;
        if (ai_.mMetaData && ai_.mMetaData->Get("UnitScaleFactor", unit))
            s.unit.centimetres = unit;
        else if (ai_.mMetaData && ai_.mMetaData->Get("UnitScaleFactor", unitFloat))
            s.unit.centimetres = double(unitFloat);
        // A zero, negative or non-finite unit could not serve as a scale, so one centimetre stands
        // in for it.
        if (!std::isfinite(s.unit.centimetres) || s.unit.centimetres <= 0.0) s.unit.centimetres = 1.0;
    }

    void ReadMaterials()
    {
        // Parallel to assimp's material list, so a mesh's material index leads straight into it;
        // skipped entries stay null and count as no material.
        materials_.assign(ai_.mNumMaterials, nullptr);
        for (unsigned i = 0; i < ai_.mNumMaterials; ++i) {
            const aiMaterial* m = ai_.mMaterials[i];
            aiString name;
            m->Get(AI_MATKEY_NAME, name);
            // assimp's stand-in for meshes without material.
            if (std::strcmp(name.C_Str(), AI_DEFAULT_MATERIAL_NAME) == 0) continue;
            auto surface = std::make_unique<FbxSurfaceMaterial>();
            surface->name = name.C_Str();
            // Without a shading model in the file this stays 0, and the surface becomes a Lambert
            // one, as does any model other than Phong and Blinn.
            int shading = 0;
            m->Get(AI_MATKEY_SHADING_MODEL, shading);
            surface->surfaceClass = shading == aiShadingMode_Phong || shading == aiShadingMode_Blinn
                                        ? FbxSurfaceMaterial::ePhong
                                        : FbxSurfaceMaterial::eLambert;
            // The material key macros expand to three arguments, key, type and index, which is why
            // the helper takes them apart. A missing colour leaves the surface's own default in
            // place.
            auto colour = [&](const char* key, unsigned type, unsigned index, std::array<double, 3>& out) {
                aiColor3D c(0.0f, 0.0f, 0.0f);
                if (m->Get(key, type, index, c) == AI_SUCCESS)
                    out = {double(Clean(c.r)), double(Clean(c.g)), double(Clean(c.b))};
            };
            colour(AI_MATKEY_COLOR_EMISSIVE, surface->emissive);
            colour(AI_MATKEY_COLOR_AMBIENT, surface->ambient);
            colour(AI_MATKEY_COLOR_DIFFUSE, surface->diffuse);
            colour(AI_MATKEY_COLOR_SPECULAR, surface->specular);
            float shininess = 0.0f;
            if (m->Get(AI_MATKEY_SHININESS, shininess) == AI_SUCCESS) surface->shininess = double(Clean(shininess));
            for (const Channel& channel : kChannels) {
                const unsigned n = m->GetTextureCount(channel.type);
                for (unsigned k = 0; k < n; ++k) {
                    aiString file;
                    aiTextureMapMode modes[2] = {aiTextureMapMode_Wrap, aiTextureMapMode_Wrap};
                    if (m->GetTexture(channel.type, k, &file, nullptr, nullptr, nullptr, nullptr, modes) !=
                        AI_SUCCESS)
                        continue;
                    FbxFileTexture t;
                    t.fileName = file.C_Str();
                    ReadEmbedded(file, t);
                    // Only plain wrapping becomes a repeat; mirrored and decal modes both end as
                    // clamp.
                    t.wrapU = modes[0] == aiTextureMapMode_Wrap ? FbxFileTexture::eRepeat : FbxFileTexture::eClamp;
                    t.wrapV = modes[1] == aiTextureMapMode_Wrap ? FbxFileTexture::eRepeat : FbxFileTexture::eClamp;
                    aiUVTransform uv;
                    // A texture without a transform keeps the defaults of FbxFileTexture.
                    if (m->Get(AI_MATKEY_UVTRANSFORM(channel.type, k), uv) == AI_SUCCESS) {
                        t.scaleU = Clean(uv.mScaling.x);
                        t.scaleV = Clean(uv.mScaling.y);
                        t.translationU = Clean(uv.mTranslation.x);
                        t.translationV = Clean(uv.mTranslation.y);
                        t.rotationU = Clean(uv.mRotation);
                    }
                    surface->textures.emplace_back(channel.name, std::move(t));
                }
            }
            // The raw pointer is noted before ownership moves to the scene. The surface itself
            // stays where it is on the heap, so the pointer remains good.
            materials_[i] = surface.get();
            scene_.materials.push_back(std::move(surface));
        }
    }

    // The picture of a texture the file carries (named "*<index>" or by its
    // file name); a size that does not add up leaves the texture a file name.
    void ReadEmbedded(const aiString& file, FbxFileTexture& t) const
    {
        const aiTexture* picture = ai_.GetEmbeddedTexture(file.C_Str());
        if (!picture || !picture->pcData || picture->mWidth == 0) return;
        const auto* bytes = reinterpret_cast<const unsigned char*>(picture->pcData);
        // Height 0 is assimp's sign for a picture still in its file format, with the width as its
        // size in bytes; otherwise the data are bare texels.
        if (picture->mHeight == 0) {
            const int standIn = StandInIndex(bytes, picture->mWidth);
            if (standIn >= 0 && size_t(standIn) < taken_.size()) {
                t.embedded = taken_[size_t(standIn)];
                t.takenPicture = standIn;
            } else
                t.embedded.assign(bytes, bytes + picture->mWidth);
        } else {
            // Texels only as many as fit in memory the picture could hold.
            const uint64_t texels = uint64_t(picture->mWidth) * picture->mHeight;
            // The product is formed in 64 bits, where two 32-bit sides cannot overflow. 16384 x
            // 16384 is exactly the limit and still passes.
            if (texels > (uint64_t(1) << 28)) return;
            t.embedded.assign(bytes, bytes + texels * sizeof(aiTexel));
            t.embeddedWidth = int(picture->mWidth);
            t.embeddedHeight = int(picture->mHeight);
        }
        // A name such as "*0" only points into the file, so the picture's own file name replaces
        // it where there is one.
        if (picture->mFilename.length > 0 && t.fileName.size() > 0 && t.fileName[0] == '*')
            t.fileName = picture->mFilename.C_Str();
    }

    // assimp's pivot helpers ("<name>_$AssimpFbx$_<part>", in the order the
    // format composes them) fold into the node below them; null for any
    // other node.
    static const char* HelperPart(const aiNode& n)
    {
        static const char kMark[] = "_$AssimpFbx$_";
        const char* at = std::strstr(n.mName.C_Str(), kMark);
        // A helper is folded only with exactly one child and no mesh of its own, so nothing is
        // lost by skipping it. For "Arm_$AssimpFbx$_PreRotation" the result is "PreRotation", a
        // pointer into the node's name.
        if (!at || n.mNumChildren != 1 || n.mNumMeshes != 0) return nullptr;
        return at + sizeof kMark - 1;
    }

    // Makes a node for each child of an assimp node and goes down into it. A run of helpers is
    // multiplied in order into the node that ends it: helpers A and B above node N give the local
    // matrix A * B * N.
    void ConvertChildren(const aiNode* from, FbxNode* to, const FbxAMatrix& carried, int depth)
    {
        // Folded helpers do not count towards the depth, since they are passed in the loop below
        // and not by recursion.
        if (depth >= kMaxDepth) return;
        for (unsigned i = 0; i < from->mNumChildren; ++i) {
            const aiNode* child = from->mChildren[i];
            if (!child) continue;
            // Started afresh for each child, so that one child's helpers do not move its siblings.
            FbxAMatrix above = carried, geometric;
            while (const char* part = HelperPart(*child)) {
                if (!child->mChildren[0]) break;
                // The geometric parts move the node's own mesh only; their
                // inverses, which assimp hangs between the mesh and the
                // node's children, are then not needed.
                if (std::strncmp(part, "Geometric", 9) != 0)
                    above = above * Matrix(child->mTransformation);
                else if (!std::strstr(part, "Inverse"))
                    geometric = geometric * Matrix(child->mTransformation);
                child = child->mChildren[0];
            }
            FbxNode* node = scene_.NewNode();
            node->name = child->mName.C_Str();
            node->parent = to;
            node->geometric = geometric;
            node->local = above * Matrix(child->mTransformation);
            node->isCamera = cameras_.count(node->name) != 0;
            node->isLight = lights_.count(node->name) != 0;
            to->children.push_back(node);
            // When names repeat, the first node made keeps the name, and clusters link to that
            // one.
            byName_.emplace(node->name, node);
            if (child->mNumMeshes > 0) pending_.push_back({child, node});
            ConvertChildren(child, node, FbxAMatrix(), depth + 1);
        }
    }

    // One mesh of the node's assimp meshes: corners welded back to control
    // points by position and skin weights through a hash, in one pass.
    void BuildMesh(const aiNode& from, FbxNode& node)
    {
        // References to meshes that do not exist, and meshes without vertices, are dropped here;
        // the code below relies on each mesh having at least one vertex.
        std::vector<const aiMesh*> meshes;
        for (unsigned i = 0; i < from.mNumMeshes; ++i)
            if (from.mMeshes[i] < ai_.mNumMeshes && ai_.mMeshes[from.mMeshes[i]]->mNumVertices > 0)
                meshes.push_back(ai_.mMeshes[from.mMeshes[i]]);
        if (meshes.empty()) return;

        // The node's materials, each once, in mesh order.
        std::vector<int> slotOf(meshes.size(), 0);
        for (size_t k = 0; k < meshes.size(); ++k) {
            const unsigned mi = meshes[k]->mMaterialIndex;
            const FbxSurfaceMaterial* surface = mi < materials_.size() ? materials_[mi] : nullptr;
            // Such a mesh keeps slot 0, the slot of the first material the node has, if any.
            if (!surface) continue;
            auto it = std::find(node.materials.begin(), node.materials.end(), surface);
            // For a new material the search ends at the list's end, whose position is the slot
            // about to be filled. The slot is worked out before the append, which may invalidate
            // the iterator.
            slotOf[k] = int(it - node.materials.begin());
            if (it == node.materials.end()) node.materials.push_back(surface);
        }

        // Clusters by joint name, in order of first appearance.
        std::vector<std::string> clusterNames;
        std::unordered_map<std::string, int> clusterOf;
        // Numbers the vertices of the meshes in one run, mesh k starting at base[k]: meshes of 4
        // and 3 vertices give {0, 4, 7}.
        std::vector<size_t> base(meshes.size() + 1, 0);
        for (size_t k = 0; k < meshes.size(); ++k) {
            base[k + 1] = base[k] + meshes[k]->mNumVertices;
            for (unsigned b = 0; b < meshes[k]->mNumBones; ++b) {
                const std::string name = meshes[k]->mBones[b]->mName.C_Str();
                // The insertion fails for a name already seen, so meshes that share a joint share
                // one cluster.
                if (clusterOf.emplace(name, int(clusterNames.size())).second) clusterNames.push_back(name);
            }
        }
        const size_t vertexCount = base.back();

        // Influences per vertex, flat, sorted by cluster.
        std::vector<uint32_t> start(vertexCount + 1, 0);
        // Counts each vertex's influences one place further on, so that the running sum below
        // turns counts into starts: 2, 0 and 1 influences give {0, 2, 2, 3}. The bounds test must
        // match the one in the filling pass, or the places would not add up.
        for (size_t k = 0; k < meshes.size(); ++k)
            for (unsigned b = 0; b < meshes[k]->mNumBones; ++b) {
                const aiBone* bone = meshes[k]->mBones[b];
                for (unsigned w = 0; w < bone->mNumWeights; ++w)
                    if (bone->mWeights[w].mVertexId < meshes[k]->mNumVertices)
                        ++start[base[k] + bone->mWeights[w].mVertexId + 1];
            }
        for (size_t v = 0; v < vertexCount; ++v) start[v + 1] += start[v];
        std::vector<Influence> influences(start.back());
        {
            // A moving copy of the starts, one write position per vertex; start itself must stay
            // intact for the lookups that follow.
            std::vector<uint32_t> fill(start.begin(), start.end() - 1);
            for (size_t k = 0; k < meshes.size(); ++k)
                for (unsigned b = 0; b < meshes[k]->mNumBones; ++b) {
                    const aiBone* bone = meshes[k]->mBones[b];
                    const int cluster = clusterOf[bone->mName.C_Str()];
                    for (unsigned w = 0; w < bone->mNumWeights; ++w) {
                        const unsigned id = bone->mWeights[w].mVertexId;
                        if (id < meshes[k]->mNumVertices)
                            influences[fill[base[k] + id]++] = {cluster, Clean(bone->mWeights[w].mWeight)};
                    }
                }
        }
        // Sorting makes vertices with the same influences equal whatever order their bones came
        // in, for both the hash and the comparison. Stability keeps the first of a cluster's
        // repeated entries in front, which is the one that counts later.
        for (size_t v = 0; v < vertexCount; ++v)
            // A few influences each: an insertion sort, stable.
            for (uint32_t i = start[v] + 1; i < start[v + 1]; ++i)
                for (uint32_t j = i; j > start[v] && influences[j - 1].cluster > influences[j].cluster; --j)
                    std::swap(influences[j - 1], influences[j]);

        // Finds the mesh of a running vertex number through the last base not above it: with {0,
        // 4, 7}, vertex 4 is vertex 0 of mesh 1.
        auto positionOf = [&](size_t v) {
            const size_t k = size_t(std::upper_bound(base.begin(), base.end(), v) - base.begin()) - 1;
            return Clean(meshes[k]->mVertices[v - base[k]]);
        };
        // Decides whether two vertices are one control point: same position and same sorted
        // influences, bit for bit, as the hash takes them. Normals, colours and texture
        // coordinates do not matter, being kept per corner.
        auto same = [&](size_t a, const aiVector3D& pa, size_t b) {
            const aiVector3D pb = positionOf(b);
            if (Bits(pa.x) != Bits(pb.x) || Bits(pa.y) != Bits(pb.y) || Bits(pa.z) != Bits(pb.z)) return false;
            if (start[a + 1] - start[a] != start[b + 1] - start[b]) return false;
            for (uint32_t i = 0; i < start[a + 1] - start[a]; ++i) {
                const Influence& x = influences[start[a] + i];
                const Influence& y = influences[start[b] + i];
                if (x.cluster != y.cluster || Bits(x.weight) != Bits(y.weight)) return false;
            }
            return true;
        };

        auto mesh = std::make_unique<FbxMesh>();
        std::vector<int> pointOf(vertexCount, -1);
        // For each control point, the first vertex that made it. The chain beside it names the
        // next control point with the same hash, or -1, and headOf names the newest one of each
        // hash.
        std::vector<size_t> firstVertex;
        std::vector<int> chain;
        std::unordered_map<uint64_t, int> headOf;
        headOf.reserve(vertexCount);
        for (size_t k = 0; k < meshes.size(); ++k)
            for (unsigned i = 0; i < meshes[k]->mNumVertices; ++i) {
                const size_t v = base[k] + i;
                const aiVector3D p = Clean(meshes[k]->mVertices[i]);
                uint64_t h = Mix(Mix(Mix(0, Bits(p.x)), Bits(p.y)), Bits(p.z));
                for (uint32_t j = start[v]; j < start[v + 1]; ++j)
                    h = Mix(Mix(h, uint64_t(influences[j].cluster)), Bits(influences[j].weight));
                auto found = headOf.find(h);
                int cp = found == headOf.end() ? -1 : found->second;
                while (cp >= 0 && !same(v, p, firstVertex[size_t(cp)])) cp = chain[size_t(cp)];
                // No earlier point matched, so a new one goes to the front of its hash's chain
                // with the former head behind it. The iterator is read before the map is written,
                // since an insertion may invalidate it.
                if (cp < 0) {
                    cp = int(firstVertex.size());
                    firstVertex.push_back(v);
                    chain.push_back(found == headOf.end() ? -1 : found->second);
                    headOf[h] = cp;
                    mesh->controlPoints.push_back({double(p.x), double(p.y), double(p.z), 1.0});
                }
                pointOf[v] = cp;
            }

        // Polygons, with the corners' own attributes and the polygons' slots.
        bool anyNormals = false, anyColours = false;
        unsigned uvSets = 0;
        for (const aiMesh* m : meshes) {
            anyNormals |= m->HasNormals();
            anyColours |= m->HasVertexColors(0);
            uvSets = std::max(uvSets, m->GetNumUVChannels());
        }
        // As soon as one mesh has an attribute, the layer holds it for the corners of the others
        // too, with default values. The lists thus stay in step with the polygon corners when
        // several meshes are joined.
        FbxLayer& layer = mesh->layer;
        if (anyNormals) layer.normals = std::make_unique<FbxLayerElementNormal>();
        if (anyColours) layer.colors = std::make_unique<FbxLayerElementVertexColor>();
        for (unsigned s = 0; s < uvSets; ++s) layer.uvs.push_back(std::make_unique<FbxLayerElementUV>());
        layer.materials = std::make_unique<FbxLayerElementMaterial>();
        layer.materials->mapping = FbxLayerElement::eByPolygon;
        layer.materials->reference = FbxLayerElement::eIndexToDirect;
        size_t faceCount = 0, cornerCount = 0;
        // These sums serve only to reserve memory; faces skipped below may leave them too high.
        for (const aiMesh* m : meshes)
            for (unsigned f = 0; f < m->mNumFaces; ++f) {
                ++faceCount;
                cornerCount += m->mFaces[f].mNumIndices;
            }
        mesh->polygonStarts.reserve(faceCount);
        layer.materials->index.values.reserve(faceCount);
        mesh->polygonVertices.reserve(cornerCount);
        if (anyNormals) layer.normals->direct.values.reserve(cornerCount);
        if (anyColours) layer.colors->direct.values.reserve(cornerCount);
        for (auto& uv : layer.uvs) uv->direct.values.reserve(cornerCount);
        for (size_t k = 0; k < meshes.size(); ++k) {
            const aiMesh* m = meshes[k];
            for (unsigned f = 0; f < m->mNumFaces; ++f) {
                const aiFace& face = m->mFaces[f];
                // Points and lines make no polygon.
                if (face.mNumIndices < 3) continue;
                // The corners are checked before anything is stored: a face with one bad index is
                // dropped whole, and the starts, slots and corner lists keep matching.
                bool inside = true;
                for (unsigned c = 0; c < face.mNumIndices; ++c) inside &= face.mIndices[c] < m->mNumVertices;
                if (!inside) continue;
                mesh->polygonStarts.push_back(int(mesh->polygonVertices.size()));
                layer.materials->index.values.push_back(slotOf[k]);
                for (unsigned c = 0; c < face.mNumIndices; ++c) {
                    const unsigned i = face.mIndices[c];
                    // The running number base[k] + i leads to the welded control point, while the
                    // attributes below are read with the mesh's own index i.
                    mesh->polygonVertices.push_back(pointOf[base[k] + i]);
                    if (anyNormals) {
                        FbxVector4 n;
                        if (m->HasNormals()) {
                            const aiVector3D c = Clean(m->mNormals[i]);
                            n = {c.x, c.y, c.z, 0.0};
                        }
                        layer.normals->direct.values.push_back(n);
                    }
                    if (anyColours) {
                        FbxColor col;
                        if (m->HasVertexColors(0))
                            col = {Clean(m->mColors[0][i].r), Clean(m->mColors[0][i].g), Clean(m->mColors[0][i].b),
                                   Clean(m->mColors[0][i].a)};
                        layer.colors->direct.values.push_back(col);
                    }
                    for (unsigned s = 0; s < uvSets; ++s) {
                        FbxVector2 uv;
                        if (m->HasTextureCoords(s))
                            uv = {Clean(m->mTextureCoords[s][i].x), Clean(m->mTextureCoords[s][i].y)};
                        layer.uvs[s]->direct.values.push_back(uv);
                    }
                }
            }
        }
        // Leaving here gives the node no attribute and links no joints, so a mesh without usable
        // faces marks no skeleton.
        if (mesh->polygonStarts.empty()) return;

        if (!clusterNames.empty()) {
            auto skin = std::make_unique<FbxSkin>();
            for (size_t c = 0; c < clusterNames.size(); ++c) {
                auto cluster = std::make_unique<FbxCluster>();
                auto link = byName_.find(clusterNames[c]);
                // A joint name without a node leaves the link null, but the cluster stays, because
                // influences refer to clusters by position.
                cluster->link = link == byName_.end() ? nullptr : link->second;
                if (cluster->link) linked_.insert(cluster->link);
                skin->clusters.push_back(std::move(cluster));
            }
            // Every corner of a control point carries its influences: one
            // corner gives them, the first of a cluster's entries counting.
            for (size_t cp = 0; cp < firstVertex.size(); ++cp) {
                const size_t v = firstVertex[cp];
                for (uint32_t j = start[v]; j < start[v + 1]; ++j) {
                    const Influence& in = influences[j];
                    if (j > start[v] && influences[j - 1].cluster == in.cluster) continue;
                    FbxCluster& cluster = *skin->clusters[size_t(in.cluster)];
                    cluster.indices.push_back(int(cp));
                    cluster.weights.push_back(double(in.weight));
                }
            }
            mesh->skin = std::move(skin);
        }
        node.SetNodeAttribute(std::move(mesh));
    }

    // Gives a skeleton attribute to plain nodes that a cluster links to, and to plain nodes below
    // them. The root is left out.
    void MarkLimbNodes(FbxNode* node, bool underLimb)
    {
        // Iterative, the tree being as deep as the file made it.
        std::vector<std::pair<FbxNode*, bool>> stack{{node, underLimb}};
        while (!stack.empty()) {
            auto [n, under] = stack.back();
            stack.pop_back();
            // Taken before the attribute is set, which would make the node no longer plain.
            const bool plain = !n->attribute && !n->isCamera && !n->isLight;
            const bool limb = n != scene_.root && plain && (linked_.count(n) || under);
            if (limb) n->SetNodeAttribute(std::make_unique<FbxSkeleton>());
            // A mesh, camera or light becomes no joint itself but passes on the state from above:
            // in a chain of joint, mesh and plain node, the plain node still becomes a joint.
            for (FbxNode* c : n->children) stack.push_back({c, limb || (under && !plain)});
        }
    }

    const aiScene& ai_;
    FbxScene& scene_;
    const std::vector<std::vector<unsigned char>>& taken_;
    std::vector<const FbxSurfaceMaterial*> materials_;
    std::unordered_set<std::string> cameras_, lights_;
    std::unordered_map<std::string, FbxNode*> byName_;
    // Nodes with meshes, held back until the tree stands and byName_ is complete.
    std::vector<std::pair<const aiNode*, FbxNode*>> pending_;
    std::unordered_set<const FbxNode*> linked_;
};

// Strict base64: whole groups of four, the alphabet, at most two '=' at the
// end.
bool IsStrictBase64(const char* begin, const char* end)
{
    const size_t n = size_t(end - begin);
    // Refusing the empty range also makes it certain that the last two characters, looked at for
    // padding, exist.
    if (n == 0 || n % 4 != 0) return false;
    size_t padding = 0;
    while (padding < 2 && end[-1 - ptrdiff_t(padding)] == '=') ++padding;
    // The alphabet by table: a picture's text runs to megabytes.
    static const auto alphabet = [] {
        std::array<bool, 256> in{};
        for (int c = 'A'; c <= 'Z'; ++c) in[size_t(c)] = true;
        for (int c = 'a'; c <= 'z'; ++c) in[size_t(c)] = true;
        for (int c = '0'; c <= '9'; ++c) in[size_t(c)] = true;
        in[size_t('+')] = in[size_t('/')] = true;
        return in;
    }();
    // The '=' is not in the alphabet, so one before the padding, or a third at the end, fails
    // here.
    for (const char* c = begin; c < end - padding; ++c)
        if (!alphabet[static_cast<unsigned char>(*c)]) return false;
    return true;
}

// Strict base64 (as IsStrictBase64 has it) decoded onto the end of out in
// the same pass that checks it; false, and out as it was, when it is not.
bool AppendStrictBase64(const char* begin, const char* end, std::vector<unsigned char>& out)
{
    // 0x80 marks a character outside the alphabet.
    static const auto value = [] {
        std::array<uint8_t, 256> v;
        v.fill(0x80);
        for (int c = 'A'; c <= 'Z'; ++c) v[size_t(c)] = uint8_t(c - 'A');
        for (int c = 'a'; c <= 'z'; ++c) v[size_t(c)] = uint8_t(c - 'a' + 26);
        for (int c = '0'; c <= '9'; ++c) v[size_t(c)] = uint8_t(c - '0' + 52);
        v[size_t('+')] = 62;
        v[size_t('/')] = 63;
        return v;
    }();
    const size_t n = size_t(end - begin);
    if (n == 0 || n % 4 != 0) return false;
    size_t padding = 0;
    while (padding < 2 && end[-1 - ptrdiff_t(padding)] == '=') ++padding;
    // Each character's bits already at their place in the group's three
    // bytes (first byte lowest), bit 24 for a character outside the
    // alphabet: a group is four lookups or-ed together.
    static const auto placed = [] {
        std::array<std::array<uint32_t, 256>, 4> t;
        for (size_t c = 0; c < 256; ++c) {
            const uint32_t v = value[c];
            if (v & 0x80) {
                for (auto& k : t) k[c] = 1u << 24;
                continue;
            }
            // Six bits per character, spread over three bytes. "TWFu" has the values 19, 22, 5 and
            // 46, which or-ed together give 0x6E614D: lowest byte first, that is 4D 61 6E, or
            // "Man".
            t[0][c] = v << 2;
            t[1][c] = v >> 4 | (v & 15) << 12;
            t[2][c] = (v >> 2) << 8 | (v & 3) << 22;
            t[3][c] = v << 16;
        }
        return t;
    }();
    // Remembers where the new bytes begin, so that a refusal can take them off again and leave
    // earlier pieces in place.
    const size_t first = out.size();
    // Room for full groups of three, padding included; the surplus comes off at the end.
    out.resize(first + n / 4 * 3);
    unsigned char* o = out.data() + first;
    uint32_t outsideGroups = 0;
    // The last group is kept out of the loop. It may hold padding, and its three bytes give the
    // loop's four-byte writes room to run over.
    const char* const last = end - 4;
    for (const char* c = begin; c < last; c += 4, o += 3) {
        const uint32_t q = placed[0][uint8_t(c[0])] | placed[1][uint8_t(c[1])] | placed[2][uint8_t(c[2])] |
                           placed[3][uint8_t(c[3])];
        // Faults are gathered in bit 24, above the three data bytes, and judged once after the
        // loop.
        outsideGroups |= q;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        // Four bytes written, three kept: the last group's bytes follow.
        std::memcpy(o, &q, 4);
#else
        o[0] = uint8_t(q);
        o[1] = uint8_t(q >> 8);
        o[2] = uint8_t(q >> 16);
#endif
    }
    uint8_t outside = outsideGroups >> 24 ? 0x80 : 0;
    // The last group, its padding read as zeros.
    uint32_t q = 0;
    // Padding adds zero bits: "QQ==" gives the bytes 0x41, 0 and 0, and the cut of two below
    // leaves the single 0x41.
    for (size_t k = 0; k < 4; ++k) {
        const uint8_t v = k < 4 - padding ? value[uint8_t(last[k])] : 0;
        outside |= v;
        q = q << 6 | (v & 63u);
    }
    *o++ = uint8_t(q >> 16);
    *o++ = uint8_t(q >> 8);
    *o = uint8_t(q);
    if (outside & 0x80) {
        out.resize(first);
        return false;
    }
    out.resize(out.size() - padding);
    return true;
}

std::string Base64Text(const unsigned char* bytes, size_t size)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < size; i += 3) {
        const uint32_t q = uint32_t(bytes[i]) << 16 | (i + 1 < size ? uint32_t(bytes[i + 1]) << 8 : 0u) |
                           (i + 2 < size ? uint32_t(bytes[i + 2]) : 0u);
        out += kAlphabet[q >> 18 & 63];
        out += kAlphabet[q >> 12 & 63];
        out += i + 1 < size ? kAlphabet[q >> 6 & 63] : '=';
        out += i + 2 < size ? kAlphabet[q & 63] : '=';
    }
    return out;
}

// A "Content:" key at the start of its line, and its quoted pieces: the
// ranges inside the quotes, and where the text after the last one goes on.
struct ContentPieces {
    // Offsets into the text, the quotes left out; they no longer hold once the text is changed.
    std::vector<std::pair<size_t, size_t>> pieces;
    bool valid = true;
    size_t next = 0; // past the pieces and the blanks and commas after them
    size_t end = 0;  // past the last piece's closing quote
};

// Only blanks and tabs may stand between the line's start and the key, so the same word inside a
// quoted string or at the end of a longer name does not count.
bool KeyStartsItsLine(const std::string& text, size_t at)
{
    size_t line = at;
    while (line > 0 && (text[line - 1] == ' ' || text[line - 1] == '\t')) --line;
    return line == 0 || text[line - 1] == '\n' || text[line - 1] == '\r';
}

// With checkText unset, valid says only that every quote closes.
ContentPieces ReadContentPieces(const std::string& text, size_t p, bool checkText = true)
{
    ContentPieces c;
    for (;;) {
        while (p < text.size() && std::strchr(" \t\r\n,", text[p])) ++p;
        // Anything other than a quote ends the list: after , "AAAA", "BBBB" and a closing brace
        // there are two pieces, and next stands at the brace.
        if (p >= text.size() || text[p] != '"') break;
        const size_t close = text.find('"', p + 1);
        // An open quote swallows the rest of the text, so next goes to the end and a cut will take
        // everything from the key on.
        if (close == std::string::npos) {
            p = text.size();
            c.valid = false;
            break;
        }
        // One bad piece spoils the whole list, but the walk goes on, so that next still ends up
        // past the last piece.
        c.valid = c.valid && (!checkText || IsStrictBase64(text.data() + p + 1, text.data() + close));
        c.pieces.emplace_back(p + 1, close);
        p = close + 1;
        c.end = p;
    }
    c.next = p;
    return c;
}

} // namespace

bool TakeEmbeddedContent(std::string& text, std::vector<std::vector<unsigned char>>& pictures)
{
    pictures.clear();
    static const char kBinary[] = "Kaydara FBX Binary";
    if (text.compare(0, sizeof kBinary - 1, kBinary) == 0) return false;
    static const char kKey[] = "Content:";
    std::string out;
    // Marks how far the old text has gone into the new one; at is where the search goes on.
    size_t copied = 0, at = 0;
    while ((at = text.find(kKey, at)) != std::string::npos) {
        at += sizeof kKey - 1;
        if (!KeyStartsItsLine(text, at - (sizeof kKey - 1))) continue;
        // The pieces are checked as they are decoded.
        const ContentPieces c = ReadContentPieces(text, at, false);
        if (!c.pieces.empty() && c.valid && pictures.size() < size_t(INT32_MAX)) {
            std::vector<unsigned char> bytes;
            size_t size = 0;
            // Four characters make three bytes, so this covers the padded size, and the appends
            // below find their room already reserved.
            for (const auto& piece : c.pieces) size += (piece.second - piece.first) / 4 * 3;
            bytes.reserve(size);
            bool strict = true;
            for (size_t k = 0; strict && k < c.pieces.size(); ++k)
                strict = AppendStrictBase64(text.data() + c.pieces[k].first, text.data() + c.pieces[k].second, bytes);
            // A spoiled one is left for the cut.
            if (!strict) {
                // The copy mark stays where it is, so the spoiled text is carried over with the
                // next copy and is still there for CutMalformedContent.
                at = c.next;
                continue;
            }
            unsigned char standIn[kStandInSize];
            std::memcpy(standIn, kStandInMark, sizeof kStandInMark);
            const uint32_t index = uint32_t(pictures.size());
            // Lowest byte first, the order in which StandInIndex reads it back.
            for (int k = 0; k < 4; ++k) standIn[sizeof kStandInMark + size_t(k)] = uint8_t(index >> (8 * k));
            out.append(text, copied, at - copied);
            out += " \"" + Base64Text(standIn, sizeof standIn) + "\"";
            // Goes on at the last closing quote and not at next, so the line break after the
            // picture stays in the text.
            copied = c.end;
            pictures.push_back(std::move(bytes));
        }
        at = c.next;
    }
    if (pictures.empty()) return false;
    out.append(text, copied, std::string::npos);
    text.swap(out);
    return true;
}

bool CutMalformedContent(std::string& text)
{
    static const char kBinary[] = "Kaydara FBX Binary";
    if (text.compare(0, sizeof kBinary - 1, kBinary) == 0) return false;
    static const char kKey[] = "Content:";
    bool cut = false;
    size_t at = 0;
    while ((at = text.find(kKey, at)) != std::string::npos) {
        if (!KeyStartsItsLine(text, at)) {
            at += sizeof kKey - 1;
            continue;
        }
        const ContentPieces c = ReadContentPieces(text, at + sizeof kKey - 1);
        if (!c.pieces.empty() && !c.valid) {
            // The position stays as it is, since the text that followed the cut now begins there.
            text.erase(at, c.next - at);
            cut = true;
        } else {
            at = c.next;
        }
    }
    return cut;
}

// Fills the scene from the path given to Initialize. After false, the error text is the reader's
// refusal, if there was one; a null scene or missing path leaves it empty.
bool FbxImporter::Import(FbxScene* scene)
{
    error_.clear();
    if (!scene || path_.empty()) return false;
    // One importer and its FBX reader per thread, kept from one file to the
    // next: made for each, with every reader of assimp, they cost more than a
    // small file's read. The reader keeps nothing of a file but its settings,
    // set again for each.
    thread_local Assimp::Importer importer;
    // Owned by the importer declared before it, so it must not be deleted here.
    thread_local Assimp::BaseImporter* const reader = importer.GetImporter("fbx");
    // Pivots, offsets, pre- and post-rotations and the geometric transforms
    // come as helper nodes, composed here as the format defines them (folded
    // into one matrix, assimp would apply the geometric ones to the node's
    // children too).
    importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, true);
    importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_READ_ANIMATIONS, false);
    // The FBX reader alone: a file of another format is no FBX scene.
    if (!reader) {
        error_ = "assimp has no FBX reader";
        return false;
    }
    // An ASCII file is read here and handed to assimp from memory: without
    // the embedded pictures assimp cannot take, and with the others taken
    // out (decoded here, each a short stand-in for assimp), so that assimp
    // tokenises no picture's text.
    std::unique_ptr<aiScene> ai;
    std::string text;
    std::ifstream file;
    bool binary = false;
    if (textRead_) {
        // Taken: a second import reads the file again.
        text.swap(text_);
        textRead_ = false;
    } else {
        file.open(path_, std::ios::binary);
        char head[18] = {};
        file.read(head, sizeof head);
        // A file shorter than 18 bytes cannot match and is taken as text.
        binary = file.gcount() == sizeof head && std::memcmp(head, "Kaydara FBX Binary", sizeof head) == 0;
    }
    if (!binary && text.empty()) {
        // Read whole in one go.
        file.clear();
        // The seek depends on the flags having been cleared just before: a file shorter than the
        // 18 bytes asked for has set them.
        file.seekg(0, std::ios::end);
        const std::streamoff size = file.tellg();
        file.seekg(0);
        // A file that did not open gives -1 here and leaves the text empty, so the last branch
        // hands the path to assimp, which then reports the failure.
        if (size > 0) {
            text.resize(size_t(size));
            file.read(&text[0], size);
            text.resize(size_t(std::max<std::streamsize>(file.gcount(), 0)));
        }
        file.close();
    }
    if (!text.empty()) {
        // Taken first, the pictures' text is looked through once.
        if (TakeEmbeddedContent(text, scene->takenPictures) && picturesTaken) picturesTaken(*scene);
        // Handles what was left behind: pictures that did not decode would otherwise reach assimp.
        CutMalformedContent(text);
        // Reads straight from the text without a copy, so the text must stay unchanged until the
        // reader is done.
        Assimp::MemoryIOSystem memory(reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                                      importer.GetIOHandler());
        // Calling the reader itself skips the post-processing of Importer::ReadFile, and the scene
        // it returns belongs to the pointer here.
        ai.reset(reader->ReadFile(&importer, AI_MEMORYIO_MAGIC_FILENAME ".fbx", &memory));
    } else {
        // A binary file, or one that no longer reads: assimp reads it itself.
        file.close();
        ai.reset(reader->ReadFile(&importer, path_, importer.GetIOHandler()));
    }
    if (!ai || !ai->mRootNode) {
        // The kept reader's text is its last refusal's: a scene without a
        // root was refused by no one.
        error_ = ai ? std::string() : reader->GetErrorText();
        return false;
    }
    SceneBuilder(*ai, *scene, scene->takenPictures).Build();
    return true;
}

// ---- triangulation

namespace {

// Lays a layer element out anew for the triangles. For each new corner, corners names the old one,
// and for each triangle, polygons names its old polygon. Elements by control point or for the
// whole mesh do not depend on polygons and are copied; a null element stays null.
template <class T>
std::unique_ptr<FbxLayerElementTemplate<T>> Refan(const FbxLayerElementTemplate<T>* in,
                                                  const std::vector<int>& corners,
                                                  const std::vector<int>& polygons)
{
    if (!in) return nullptr;
    auto out = std::make_unique<FbxLayerElementTemplate<T>>();
    out->mapping = in->mapping;
    out->reference = in->reference;
    const bool byPolygon = in->mapping == FbxLayerElement::eByPolygon;
    const bool byCorner = in->mapping != FbxLayerElement::eByControlPoint &&
                          in->mapping != FbxLayerElement::eAllSame && !byPolygon;
    if (!byCorner && !byPolygon) {
        *out = *in;
        return out;
    }
    const std::vector<int>& from = byPolygon ? polygons : corners;
    // Direct values are picked out one by one for the new order. With an index, the values stay as
    // they are and only the index is laid out anew.
    if (in->reference == FbxLayerElement::eDirect) {
        out->index = in->index;
        out->direct.values.reserve(from.size());
        for (int q : from) out->direct.values.push_back(in->direct.GetAt(q));
    } else {
        out->direct = in->direct;
        out->index.values.reserve(from.size());
        for (int q : from) out->index.values.push_back(in->index.GetAt(q));
    }
    return out;
}

} // namespace

// Puts a triangulated mesh in place of the node's own and returns it. On success the attribute
// passed in is destroyed, so callers must go on with the result. Null means that it was no mesh,
// hangs on no node or gave no triangle; the node then keeps what it had. The two flags have no
// effect.
FbxNodeAttribute* FbxGeometryConverter::Triangulate(FbxNodeAttribute* attribute, bool, bool)
{
    if (!attribute || attribute->type != FbxNodeAttribute::eMesh || !attribute->node) return nullptr;
    auto* mesh = static_cast<FbxMesh*>(attribute);
    auto out = std::make_unique<FbxMesh>();
    out->controlPoints = mesh->controlPoints;
    std::vector<int> corners, polygons;
    // A polygon of n corners gives n - 2 triangles.
    const size_t triangles = mesh->polygonVertices.size() - std::min(mesh->polygonVertices.size(), 2 * mesh->polygonStarts.size());
    // A triangle, a quad and a pentagon have 12 corners in 3 polygons, and 12 - 6 gives the 6
    // triangles. The minimum keeps the unsigned difference from wrapping when polygons have fewer
    // than two corners on average.
    corners.reserve(3 * triangles);
    polygons.reserve(triangles);
    out->polygonVertices.reserve(3 * triangles);
    out->polygonStarts.reserve(triangles);
    // Polygons of more than four corners are cut within their outline, as
    // the other readers cut theirs; triangles and quads fan as before.
    EarClipper clipper;
    std::vector<uint32_t> cut;
    const auto& points = mesh->controlPoints;
    for (int p = 0; p < mesh->GetPolygonCount(); ++p) {
        const int first = mesh->polygonStarts[size_t(p)];
        const int n = mesh->GetPolygonSize(p);
        cut.clear();
        if (n > 4) {
            // The clipper asks for positions by corner number within the polygon and fills cut
            // with triples of such numbers.
            clipper.Cut(uint32_t(n),
                        [&](uint32_t i) {
                            const int point = mesh->polygonVertices[size_t(first) + i];
                            // A corner without a valid control point still needs some position, so
                            // it gets a default vector.
                            if (point < 0 || size_t(point) >= points.size()) return Vector3();
                            const FbxVector4& v = points[size_t(point)];
                            return Vector3(float(v.x), float(v.y), float(v.z));
                        },
                        cut);
        } else {
            // A quad gives 0, 1, 2 and 0, 2, 3; a polygon of fewer than three corners gives
            // nothing.
            for (int i = 1; i + 1 < n; ++i) cut.insert(cut.end(), {0u, uint32_t(i), uint32_t(i + 1)});
        }
        for (size_t t = 0; t + 2 < cut.size(); t += 3) {
            out->polygonStarts.push_back(int(out->polygonVertices.size()));
            polygons.push_back(p);
            for (size_t k = t; k < t + 3; ++k) {
                const int c = int(cut[k]);
                // Corner numbers go back to mesh-wide ones here, which is what Refan needs to find
                // the old normals, colours and texture coordinates.
                corners.push_back(first + c);
                out->polygonVertices.push_back(mesh->polygonVertices[size_t(first + c)]);
            }
        }
    }
    // Checked before the skin is moved out, so the old mesh is still complete when nothing comes
    // of it.
    if (out->polygonStarts.empty()) return nullptr;
    const FbxLayer& in = mesh->layer;
    out->layer.normals = Refan(in.normals.get(), corners, polygons);
    out->layer.colors = Refan(in.colors.get(), corners, polygons);
    out->layer.materials = Refan(in.materials.get(), corners, polygons);
    for (const auto& uv : in.uvs) out->layer.uvs.push_back(Refan(uv.get(), corners, polygons));
    // The skin can move over unchanged, because its clusters refer to control points and these
    // kept their numbers.
    out->skin = std::move(mesh->skin);
    // Fetched before the exchange: setting the new attribute destroys the old one, and the pointer
    // passed in can no longer be read.
    FbxNode* node = attribute->node;
    node->SetNodeAttribute(std::move(out));
    return node->GetNodeAttribute();
}

} // namespace Sartorine
