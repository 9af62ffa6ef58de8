// FBXLoader: the load steps with their progress and messages, axis and
// unit, the start node and the node and joint tree; ZDFbxSkeletonMesh: the
// meshes, materials and textures, skins and render shapes built on it.
#include "document/FbxLoader.h"

#include "avatar/SkinController.h"
#include "core/STProgressManager.h"
#include "core/StoreHooks.h"
#include "core/Utility.h"
#include "document/Library.h"
#include "graphics/IndexedMesh.h"
#include "graphics/MatShape.h"
#include "graphics/Material.h"
#include "graphics/ResourceLibrary.h"
#include "graphics/Shape.h"
#include "graphics/Source.h"
#include "graphics/Texture.h"
#include "models/FbxSdk.h"
#include "scene/Joint.h"
#include "scene/Transformer3D.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <system_error>

namespace Sartorine {

namespace {

// The text serves as the translation key in the FBXLoader context, so changing a literal at a call
// also changes its key. Without a progress manager the call does nothing.
void Progress(const char* text, int percent)
{
    if (STProgressManager* progress = StoreProgress())
        progress->SetProgressText(QCoreApplication::translate("FBXLoader", text), percent);
}

// ImportScene switches every one of these on in the manager's settings just before the scene is
// read.
const char* const kImportOptions[] = {
    "Import|AdvOptGrp|FileFormat|Fbx|Material",
    "Import|AdvOptGrp|FileFormat|Fbx|Texture",
    "Import|AdvOptGrp|FileFormat|Fbx|Link",
    "Import|AdvOptGrp|FileFormat|Fbx|Shape",
    "Import|AdvOptGrp|FileFormat|Fbx|Gobo",
    "Import|AdvOptGrp|FileFormat|Fbx|Animation",
    "Import|IncludeGrp|Animation|Deformation|Skins",
    "Import|IncludeGrp|Animation|Deformation",
    "Import|AdvOptGrp|FileFormat|Fbx|Global_Settings",
    "Import|IncludeGrp|Animation|ExtraGrp|Take",
};

// SDK element (r, c) to float 4r + c, the translation row scaled.
Matrix4 CopyMatrix(const FbxAMatrix& m, float scale)
{
    Matrix4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            // The value stays double until the scale is applied and is rounded to float once. With
            // scale 10 a translation of 2.5 becomes 25, while the upper three rows and the last
            // element of row 3 are only converted.
            const double v = m.Get(r, c);
            out.m[4 * r + c] = r == 3 && c < 3 ? float(v * double(scale)) : float(v);
        }
    return out;
}

// Needs a map whose values are pointers, since a missing key gives null. Unlike operator[] it adds
// no entry, so looking up a node leaves the maps as they were.
template <class Map, class Key>
auto Lookup(const Map& map, const Key& key) -> typename Map::mapped_type
{
    const auto it = map.find(key);
    return it == map.end() ? nullptr : it->second;
}

// The element's entry for a corner: by control point or by corner, then
// through the index array unless direct.
template <class Element>
int ElementIndex(const Element& e, int controlPoint, int corner)
{
    // Example: corner 7 lies on control point 2. By control point i starts as 2, and an index
    // array of 5, 3, 9 turns it into 9; with direct reference it stays 2. Modes other than by
    // control point start from the corner number 7.
    int i = e.GetMappingMode() == FbxLayerElement::eByControlPoint ? controlPoint : corner;
    if (e.GetReferenceMode() != FbxLayerElement::eDirect) i = e.GetIndexArray().GetAt(i);
    return i;
}

// The file name of a texture: its last part, whatever folder it names.
QString TextureFileName(const FbxFileTexture& texture)
{
    // Both separators count, whichever system wrote the file. When neither occurs both searches
    // give -1, and mid(0) keeps the whole name.
    const QString name = QString::fromLocal8Bit(texture.GetFileName());
    return name.mid(std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))) + 1);
}

// The name a picture the file carries is written under.
QString EmbeddedPictureName(const FbxFileTexture& texture)
{
    QString name = TextureFileName(texture);
    const bool texels = texture.embeddedWidth > 0 && texture.embeddedHeight > 0;
    // An empty name or one that begins with an asterisk is replaced, because the result has to
    // serve as a file name.
    if (name.isEmpty() || name.startsWith(QLatin1Char('*'))) name = QStringLiteral("embedded.png");
    // Plain texels are saved as PNG, so the name must end that way: cloth.jpg becomes
    // cloth.jpg.png. Pictures stored in a file format of their own keep their name.
    if (texels && !name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        name += QStringLiteral(".png");
    return name;
}

bool WritePictureBytes(const std::vector<unsigned char>& data, const QString& target)
{
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const qint64 size = qint64(data.size());
    // A short write counts as a failure, so the caller does not go on with a truncated picture.
    const bool written = file.write(reinterpret_cast<const char*>(data.data()), size) == size;
    file.close();
    return written;
}

// A picture the FBX file carries, written to a fresh work folder under its
// own name so that the image list (and a later save) finds it as a file;
// empty when the texture has none or it cannot be written.
QString WriteEmbeddedPicture(const FbxFileTexture& texture)
{
    const std::vector<unsigned char>& data = texture.GetEmbeddedData();
    if (data.empty()) return QString();
    // The name is appended directly, so the folder string has to end with a separator. A fresh
    // folder for each call keeps two textures of the same name apart.
    const QString target = MakeUniqueTempFolder() + EmbeddedPictureName(texture);
    if (texture.embeddedWidth > 0 && texture.embeddedHeight > 0) {
        // Four bytes b, g, r, a per texel: QImage's ARGB32 on a little-endian machine.
        const QImage image(data.data(), texture.embeddedWidth, texture.embeddedHeight,
                           texture.embeddedWidth * 4, QImage::Format_ARGB32);
        // QImage only wraps the texel buffer and does not copy it; the data belongs to the
        // texture, which outlives this call.
        return image.save(target, "PNG") ? target : QString();
    }
    return WritePictureBytes(data, target) ? target : QString();
}

} // namespace

// ---- FBXLoader

FBXLoader::FBXLoader(const QString& path_) : path(path_)
{
    // The manager comes first because the settings and the converter are made with it. The file
    // itself is not opened before CreateImporter.
    manager = FbxManager::Create();
    manager->SetIOSettings(FbxIOSettings::Create(manager, "IOSRoot"));
    converter = new FbxGeometryConverter(manager);
}

// The SDK objects go first, which also ends the picture jobs. The tree that BuildScene returned is
// not deleted here, so it outlives the loader.
FBXLoader::~FBXLoader()
{
    ReleaseSdkObjects();
    delete walker;
}

// First half of Import. Fails without a manager or when the file cannot be opened; a differing
// file version only adds a message and the load goes on.
bool FBXLoader::CreateImporter(QStringList& messages)
{
    Progress("Create Fbx Importer", 5);
    if (!manager) return false;
    importer = FbxImporter::Create(manager, "");
    int sdk[3];
    FbxManager::GetFileFormatVersion(sdk[0], sdk[1], sdk[2]);
    // The -1 leaves it to the SDK to find out the file format.
    if (!importer->Initialize(path.toLocal8Bit().constData(), -1, manager->GetIOSettings())) {
        messages << QStringLiteral("Failed Fbx Importer Initialization");
        return false;
    }
    int file[3];
    importer->GetFileVersion(file[0], file[1], file[2]);
    // Puts three numbers into one for a single comparison: 7, 4, 0 gives 7 * 65536 + 4 * 256 + 0 =
    // 459776. The parts stay apart as long as the last two are below 256.
    auto pack = [](const int v[3]) { return (v[0] << 16) | (v[1] << 8) | v[2]; };
    if (pack(sdk) != pack(file)) messages << QStringLiteral("File Version SDK Version Warning");
    return true;
}

// Needs the importer that CreateImporter made. On success the importer is dropped at once, as only
// the scene is used from here on.
bool FBXLoader::ImportScene(QStringList& messages)
{
    Progress("Create Fbx Scene", 10);
    if (!manager || !importer) return false;
    scene = FbxScene::Create(manager, "");
    for (const char* option : kImportOptions) manager->GetIOSettings()->SetBoolProp(option, true);
    if (importer->Import(scene)) {
        importer->Destroy();
        importer = nullptr;
        return true;
    }
    // The error text is fetched before the release, which destroys the importer it comes from. The
    // release takes the manager too, so a later Import on this loader stops at the manager check
    // in CreateImporter.
    importError = QString::fromStdString(importer->GetErrorString());
    messages << QStringLiteral("Faild Loaded Fbx Scene");
    ReleaseSdkObjects();
    return false;
}

// Runs the two load steps and then starts the picture jobs. With picturesFirst the decodes start
// from the importer's callback, while the scene is still being read; those jobs read
// scene->takenPictures, so that list is emptied early only in the other case. importRan is set on
// failure as well and tells a failed import from one never tried.
bool FBXLoader::Import(bool picturesFirst)
{
    importRan = true;
    importMessages.clear();
    imported = CreateImporter(importMessages);
    if (imported) {
        if (picturesFirst)
            importer->picturesTaken = [this](const FbxScene& taken) { StartTakenDecodes(taken); };
        imported = ImportScene(importMessages);
    }
    // The textures hold copies of the taken pictures: the scene's own are
    // kept only while decodes begun on them may read them.
    if (imported && !picturesFirst) std::vector<std::vector<unsigned char>>().swap(scene->takenPictures);
    // Begun only on a complete scene, because the walk needs its materials and the jobs point into
    // its textures.
    if (imported) StartPictureDecodes();
    return imported;
}

// Makes one slot for each taken picture, in the same order, so that a texture's takenPicture
// number can be used directly as an index in StartPictureDecodes.
void FBXLoader::StartTakenDecodes(const FbxScene& taken)
{
    takenDecodes.clear();
    takenDecodes.reserve(taken.takenPictures.size());
    for (const std::vector<unsigned char>& picture : taken.takenPictures) {
        // The job gets a pointer and no copy, so the picture must stay in place until its future
        // has finished.
        const std::vector<unsigned char>* bytes = &picture;
        // The slot is added before the thread is tried. If no thread can be started it stays an
        // invalid future, and the pictures after it keep their numbers.
        takenDecodes.emplace_back();
        try {
            takenDecodes.back() = std::async(std::launch::async,
                                             [bytes] { return LoadFreeImageMemory(bytes->data(), bytes->size()); });
        } catch (const std::system_error&) {
        }
    }
}

// Gives each embedded, still encoded picture one background job that writes it to disk and decodes
// it. LoadFileTexture collects the results by texture. A texture reached through several channels
// or materials gets a single job, thanks to the count test.
void FBXLoader::StartPictureDecodes()
{
    pictureDecodes.clear();
    if (!scene) return;
    for (const auto& surface : scene->materials) {
        if (!surface) continue;
        for (const std::string& channel : FbxSurfaceMaterial::TextureChannelNames()) {
            if (!surface->HasProperty(channel)) continue;
            for (int i = 0; i < surface->GetSrcTextureCount(channel); ++i) {
                const FbxFileTexture* texture = surface->GetSrcTexture(channel, i);
                // Texels as they stand are written as a picture, not decoded.
                if (!texture || texture->GetEmbeddedData().empty() || texture->embeddedWidth > 0 ||
                    texture->embeddedHeight > 0 || pictureDecodes.count(texture))
                    continue;
                const std::vector<unsigned char>* bytes = &texture->GetEmbeddedData();
                // The folder's number is taken here, in the scene's order; a
                // folder the thread cannot make fresh leaves the write to the
                // load, as without a thread.
                const QString folder = ReserveUniqueTempFolder();
                const QString target = folder + EmbeddedPictureName(*texture);
                // The same bytes' decode begun before the parse, when this
                // texture is the first of its picture.
                std::future<FreeImageBitmap> begun;
                // Moving the future out leaves its slot invalid. A second texture with the same
                // picture number then finds valid() false in its job and decodes its own bytes.
                const int picture = texture->takenPicture;
                if (picture >= 0 && size_t(picture) < takenDecodes.size())
                    begun = std::move(takenDecodes[size_t(picture)]);
                // If no thread can be started, the texture gets no result here and LoadFileTexture
                // writes and reads the picture itself.
                try {
                    pictureDecodes.emplace(texture, std::async(std::launch::async, [bytes, folder, target,
                                                                                    begun = std::move(begun)]() mutable {
                                               FbxPictureAhead ahead;
                                               // mkdir also fails when the folder already exists.
                                               // written then stays empty and LoadFileTexture
                                               // writes the picture again under another folder,
                                               // while the decoded bitmap can still be used.
                                               if (QDir().mkdir(folder) && WritePictureBytes(*bytes, target))
                                                   ahead.written = target;
                                               // get() waits for the decode begun earlier, in this
                                               // job's thread and not in the caller's.
                                               ahead.decoded = begun.valid() ? begun.get()
                                                                             : LoadFreeImageMemory(bytes->data(), bytes->size());
                                               return ahead;
                                           }));
                } catch (const std::system_error&) {
                }
            }
        }
    }
}

// Gives the longest side of the box around all mesh points, in the scene's own units and without
// the walker's scale. The result is 0 without a scene or without a single finite point.
double FBXLoader::MeshExtent() const
{
    if (!scene || !scene->GetRootNode()) return 0.0;
    std::vector<FbxNode*> meshes;
    ZDFbxSkeletonMesh::CollectMeshNodes(scene->GetRootNode(), meshes);
    double low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
    bool any = false;
    for (FbxNode* node : meshes) {
        const FbxMesh* mesh = node->GetMesh();
        if (!mesh) continue;
        double bake[16];
        GetMeshBakeMatrix(node, bake);
        const FbxAMatrix m = FbxAMatrix::FromColumnMajor(bake);
        const FbxVector4* points = mesh->GetControlPoints();
        for (int j = 0; j < mesh->GetControlPointsCount(); ++j) {
            const FbxVector4 p = m.MultT({points[j].x, points[j].y, points[j].z, 1.0});
            const double v[3] = {p.x, p.y, p.z};
            // A point with one bad coordinate is left out whole, since a NaN or an infinity would
            // spoil the box.
            if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2])) continue;
            for (int i = 0; i < 3; ++i) {
                // The first point sets both bounds. Starting from the zeros would pull the origin
                // into the box: points between 100 and 180 would then measure 180 and not 80.
                low[i] = any ? std::min(low[i], v[i]) : v[i];
                high[i] = any ? std::max(high[i], v[i]) : v[i];
            }
            any = true;
        }
    }
    return any ? std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]}) : 0.0;
}

double FBXLoader::FileUnitMillimetres() const
{
    // The SDK's scale factor is the number of centimetres in a file unit, hence the 10: metres
    // have 100 and give 1000, inches have 2.54 and give 25.4.
    return scene ? scene->GetGlobalSettings().GetSystemUnit().GetScaleFactor() * 10.0 : 0.0;
}

// Replaces any earlier walker, together with the maps it had filled. The walker only borrows the
// loader's job map and takes results out of it, so it must not be used once the loader is gone.
void FBXLoader::CreateWalker()
{
    delete walker;
    walker = new ZDFbxSkeletonMesh(path);
    walker->pictureDecodes = &pictureDecodes;
}

// Call it after Import and CreateWalker; without a scene or a walker it does nothing. The steps
// that read geometry have to follow it, since they use both the new axes and the scale set here.
void FBXLoader::ConvertAxisAndUnit(bool useFileUnit, float scale)
{
    if (!scene || !walker) return;
    const FbxAxisSystem current = scene->GetGlobalSettings().GetAxisSystem();
    const FbxAxisSystem target(FbxAxisSystem::eYAxis, FbxAxisSystem::eParityOdd, FbxAxisSystem::eRightHanded);
    FbxRootNodeUtility::RemoveAllFbxRoots(scene);
    // The unit is only stored as a factor, and points and translations are multiplied by it as
    // they are copied. A file in inches gives 25.4 with useFileUnit; otherwise the caller's scale
    // is taken as it is.
    walker->scale = useFileUnit ? float(scene->GetGlobalSettings().GetSystemUnit().GetScaleFactor()) * 10.0f : scale;
    if (current != target) target.ConvertScene(scene);
}

FbxNode* FBXLoader::FindModelRoot(FbxNode* node)
{
    // A chain of single children, walked without recursion.
    if (!node || node->GetChildCount() != 1) return node;
    FbxNode* r = node->GetChild(0);
    while (r->GetChildCount() == 1) r = r->GetChild(0);
    // The builders handle the children of the start node and not the node itself, so a chain that
    // ends in a leaf must stop one step earlier. Root, A, B with B childless gives A, and B is
    // built; if A has two children, A is given as well.
    return r->GetChildCount() > 0 ? r : r->GetParent();
}

FbxNode* FBXLoader::StartNode() const { return scene ? FindModelRoot(scene->GetRootNode()) : nullptr; }

// The order is fixed: the shapes come first, the transformer tree gathers the joints, the skins
// need both, and the scene objects join all three. Returns null, with nothing built, when there is
// no scene or no walker.
Transformer3D* FBXLoader::BuildScene()
{
    FbxNode* start = StartNode();
    if (!start || !walker) return nullptr;
    walker->LoadShapes(*this, start, converter);
    Progress("Loading Transformers", 60);
    root = walker->BuildTransformerTree(start);
    Progress("Loading Controllers", 70);
    walker->LoadSkinControllers(start);
    Progress("Constructing SceneGraph", 70);
    for (int i = 0; i < start->GetChildCount(); ++i)
        if (FbxNode* child = start->GetChild(i)) walker->BuildSceneObjects(child);

    // Shapes without a skin from the file get a controller here, built from the render shape
    // itself, so that rigid parts have one as well.
    std::map<int, MatShape*> objects;
    root->CollectMatShapes(objects, false);
    for (const auto& entry : objects) {
        MatShape* object = entry.second;
        if (!object->shape || object->shape->controller) continue;
        // The controller is attached to the node that holds the object, so an object whose parent
        // is no Transformer3D is passed over.
        auto* node = dynamic_cast<Transformer3D*>(object->parent);
        if (!node) continue;
        auto* skin = new SkinController;
        skin->BuildFromSkinData(object);
        node->AddController(skin);
        gLibrary.AddController(skin);
    }
    // Runs last, after the skins and render shapes were built on the geometry as loaded; the
    // skins' weights are stored by the original control point order.
    for (const auto& entry : walker->shapes) {
        entry.second->OptimizeGeometry();
        entry.second->TriangulateAll();
    }
    return root;
}

// Destroying a future from std::async waits for its job, so after the two clears no thread reads
// picture bytes and the scene can go. The manager is destroyed last because the other objects were
// made with it. Each pointer is set to null, which lets the destructor call this again after a
// failed import.
void FBXLoader::ReleaseSdkObjects()
{
    // The decodes read the scene's pictures.
    pictureDecodes.clear();
    takenDecodes.clear();
    if (importer) importer->Destroy();
    importer = nullptr;
    if (scene) scene->Destroy();
    scene = nullptr;
    delete converter;
    converter = nullptr;
    if (manager) manager->Destroy();
    manager = nullptr;
}

void FBXLoader::GetMeshBakeMatrix(FbxNode* node, double out[16])
{
    // The geometric transform belongs to the mesh alone and is not passed on to child nodes, so
    // the global transform does not contain it and it is multiplied in here.
    const FbxAMatrix m = node->EvaluateGlobalTransform() * node->GetGeometricTransform();
    // Get(3, 0), the x translation, lands in out[12], so the translation fills elements 12 to 14.
    // FromColumnMajor is the matching way back.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out[4 * c + r] = m.Get(c, r);
}

// ---- the node tree

ZDFbxSkeletonMesh::ZDFbxSkeletonMesh(const QString& path_) : path(path_) {}

// The start node gets no transformer of its own; its children hang below a new top node. Besides
// the tree, this fills transformers and jointNodes, which the skin and scene object steps read.
Transformer3D* ZDFbxSkeletonMesh::BuildTransformerTree(FbxNode* start)
{
    auto* top = new Transformer3D(QStringLiteral("Fbx Root"));
    const FbxAMatrix identity;
    for (int i = 0; i < start->GetChildCount(); ++i)
        if (FbxNode* child = start->GetChild(i))
            if (Transformer3D* t = BuildTransformer(child, identity)) top->AddChild(t);
    return top;
}

// above is the global transform of the nearest joint higher up, or identity. Only joints replace
// it for their children. Other nodes get an identity pose and pass it on unchanged, because
// LoadShapes has already put the mesh points into global space.
Transformer3D* ZDFbxSkeletonMesh::BuildTransformer(FbxNode* node, const FbxAMatrix& above)
{
    Transformer3D* made = nullptr;
    FbxAMatrix world = above;
    FbxSkeleton* skeleton = node->GetSkeleton();
    if (skeleton && skeleton->GetSkeletonType() == FbxSkeleton::eLimbNode) {
        made = new Joint(QString(node->GetName()));
        world = node->EvaluateGlobalTransform();
        // The joint's pose relative to the joint above it: with the upper one at x = 10 and this
        // one at x = 14, neither rotated, the offset is 4 before scaling.
        const Matrix4 m = CopyMatrix(above.Inverse() * world, scale);
        made->poseLayers.push_back(m);
        made->SetLocalMatrix(made->localMatrix.Multiply(m));
        // The place in this list becomes the joint's number in each skin, so the order must not
        // change after the first skin is built.
        jointNodes.push_back(node);
    } else if (!node->GetCamera() && !node->GetLight()) {
        made = new Transformer3D(QString(node->GetName()));
        // The id keeps unnamed nodes apart.
        if (made->name.isEmpty()) made->name = QStringLiteral("noName_%1").arg(made->id);
        made->poseLayers.push_back(Matrix4());
        made->SetLocalMatrix(made->localMatrix);
    }
    for (int i = 0; i < node->GetChildCount(); ++i) {
        FbxNode* child = node->GetChild(i);
        if (!child) continue;
        Transformer3D* r = BuildTransformer(child, world);
        // The entry can be null when a camera or light has nothing below it, so readers have to
        // test for that.
        transformers[child] = r;
        // The first child's subtree takes the place of a camera or light.
        if (!made) return r;
        if (r) made->AddChild(r);
    }
    transformers[node] = made;
    return made;
}

// ---- meshes

void ZDFbxSkeletonMesh::CollectMeshNodes(FbxNode* node, std::vector<FbxNode*>& list)
{
    // Depth first, a node before its children. The list is appended to and not cleared.
    FbxNodeAttribute* a = node->GetNodeAttribute();
    if (a && a->GetAttributeType() == FbxNodeAttribute::eMesh) list.push_back(node);
    for (int i = 0; i < node->GetChildCount(); ++i)
        if (FbxNode* child = node->GetChild(i)) CollectMeshNodes(child, list);
}

// Makes one Shape for each usable mesh node, with points and normals baked into global space and
// attributes spread out to one entry per corner. A node that fails a check gets no entry in
// shapes, and the later steps then treat it as a plain node.
void ZDFbxSkeletonMesh::LoadShapes(FBXLoader&, FbxNode* start, FbxGeometryConverter* converter)
{
    LoadMaterials(start);
    Progress("Loading Shapes", 30);
    std::vector<FbxNode*> list;
    CollectMeshNodes(start, list);
    for (FbxNode* node : list) {
        FbxMesh* mesh = node->GetMesh();
        if (mesh && !mesh->IsTriangleMesh()) {
            // The second argument lets the SDK put the triangulated mesh in the old one's place on
            // the node. The old pointer must not be used afterwards, so the mesh is fetched again
            // through the owner node.
            FbxNodeAttribute* triangles = converter ? converter->Triangulate(mesh, true, false) : nullptr;
            if (!triangles) continue;
            FbxNode* owner = triangles->GetNode(0);
            mesh = owner ? owner->GetMesh() : nullptr;
        }
        Progress("Loading Shapes", 40);
        if (!mesh) continue;
        const int n = mesh->GetControlPointsCount();
        const int polygons = mesh->GetPolygonCount();
        // Without polygons there is no triangle list to index; a corner on
        // no control point would be read past the positions.
        if (n == 0 || polygons == 0) continue;
        // The checks above leave triangles only, so the list holds exactly three entries per
        // polygon.
        const int* cornerPoints = mesh->GetPolygonVertices();
        if (std::any_of(cornerPoints, cornerPoints + 3 * polygons, [n](int v) { return v < 0 || v >= n; }))
            continue;
        auto* shape = new Shape;
        shape->name = QString(node->GetName());

        double bake[16];
        FBXLoader::GetMeshBakeMatrix(node, bake);
        const FbxAMatrix m = FbxAMatrix::FromColumnMajor(bake);
        // Normals need the inverse transpose to stay at right angles to a stretched surface. Under
        // a scale of 2 along x, the normal (1, 1, 0) becomes (0.5, 1, 0), and the surface
        // direction (1, -1, 0) becomes (2, -1, 0); their product is still 0.
        const FbxAMatrix normalMatrix = m.Inverse().Transpose();
        auto* positions = new float[size_t(n) * 3];
        const FbxVector4* points = mesh->GetControlPoints();
        int shown = -1;
        for (int j = 0; j < n; ++j) {
            // Reported when the whole percentage moves, not per point.
            const int percent = int(float(j) / float(n) * 100.0f);
            // The assignment inside the call is intended: it remembers the value just shown. With
            // 250 points, points 0 to 2 give 0 percent and point 3 is the first to give 1.
            if (percent != shown) Progress("Loading Vertex", shown = percent);
            const FbxVector4 p = m.MultT({points[j].x, points[j].y, points[j].z, 1.0});
            positions[3 * j] = float(double(scale) * p.x);
            positions[3 * j + 1] = float(double(scale) * p.y);
            positions[3 * j + 2] = float(double(scale) * p.z);
        }
        auto* positionSource = new Source;
        positionSource->Set(3, uint32_t(n), positions);
        shape->sources.push_back(positionSource);
        shape->SetPositionSource(0);

        const uint32_t corners = uint32_t(polygons) * 3;
        auto* indexed = new IndexedMesh(shape, IndexedMesh::TRIANGLE);
        // Set before the index setters, which receive bare pointers without a length.
        indexed->cornerCount = corners;
        // The cast to unsigned is harmless to the values, because negative indices were ruled out
        // above.
        indexed->SetPositionIndices(0, reinterpret_cast<const uint32_t*>(cornerPoints));
        indexed->primitiveCounts.push_back(corners);

        // Normals, colours, material slots and texture coordinates are read from the first layer
        // only; without a layer the shape has just its positions.
        FbxLayer* layer = mesh->GetLayer(0);
        const FbxLayerElementNormal* normals = layer ? layer->GetNormals() : nullptr;
        const FbxLayerElementVertexColor* colours = layer ? layer->GetVertexColors() : nullptr;
        const FbxLayerElementMaterial* slots = layer ? layer->GetMaterials() : nullptr;
        const std::vector<const FbxLayerElementUV*> uvSets =
            layer ? layer->GetUVSets() : std::vector<const FbxLayerElementUV*>();
        // One texture-coordinate source per material slot; one at least.
        const int t = std::max(1, slots ? slots->GetIndexArray().GetLast() + 1 : 1);
        // Only the first UV set maps consistently onto the corners.
        const FbxLayerElementUV* uv = uvSets.empty() ? nullptr : uvSets[0];

        // One entry per corner, written in place.
        std::vector<float> normalList(normals ? size_t(corners) * 3 : 0);
        std::vector<float> colourList(colours ? size_t(corners) * 4 : 0);
        std::vector<float> uvList(uv ? size_t(corners) * 2 : 0);
        std::vector<uint32_t> ownIndices(corners);
        // Each attribute list below has one entry per corner in corner order, so corner q simply
        // uses entry q, and one index list can serve them all.
        for (uint32_t q = 0; q < corners; ++q) ownIndices[q] = q;
        for (int b = 0; b < polygons; ++b)
            for (int c = 0; c < 3; ++c) {
                const int v = mesh->GetPolygonVertex(b, c);
                // Corner 2 of polygon 4 is number 14. This is the same order as in the position
                // indices, which keeps the attributes on their points.
                const int q = 3 * b + c;
                if (normals) {
                    const FbxVector4 d = normals->GetDirectArray().GetAt(ElementIndex(*normals, v, q));
                    const FbxVector4 o = normalMatrix.MultT(d);
                    // This n hides the control point count of the outer scope.
                    float* n = &normalList[3 * size_t(q)];
                    n[0] = float(o.x);
                    n[1] = float(o.y);
                    n[2] = float(o.z);
                }
                if (colours) {
                    const FbxColor k = colours->GetDirectArray().GetAt(ElementIndex(*colours, v, q));
                    float* o = &colourList[4 * size_t(q)];
                    o[0] = float(k.r);
                    o[1] = float(k.g);
                    o[2] = float(k.b);
                    o[3] = float(k.a);
                }
                if (uv) {
                    const FbxVector2 w = uv->GetDirectArray().GetAt(ElementIndex(*uv, v, q));
                    uvList[2 * size_t(q)] = float(w.x);
                    uvList[2 * size_t(q) + 1] = float(w.y);
                }
            }
        // A finished list as the shape's next source; its index.
        auto addSource = [&](int stride, const std::vector<float>& list) {
            auto* source = new Source;
            auto* data = new float[list.size()];
            std::copy(list.begin(), list.end(), data);
            // The count is in entries and not in floats: 12 floats with stride 3 make 4 entries.
            source->Set(stride, uint32_t(list.size() / size_t(stride)), data);
            shape->sources.push_back(source);
            // The positions were added first and keep index 0; each further source takes the next
            // number.
            return uint32_t(shape->sources.size() - 1);
        };
        if (!normalList.empty()) {
            const uint32_t index = addSource(3, normalList);
            shape->SetNormalSource(index);
            indexed->SetNormalIndices(int(index), ownIndices.data());
        }
        if (!colourList.empty()) {
            const uint32_t index = addSource(4, colourList);
            shape->SetColorSource(index);
            // This setter takes only the source index, so the corner indices are copied into the
            // mesh's array as a separate step after it.
            indexed->SetColorIndices(int(index));
            std::copy(ownIndices.begin(), ownIndices.end(), indexed->colorIndices);
        }
        if (!uvList.empty())
            for (int k = 0; k < t; ++k) indexed->AddTexCoordSet(int(addSource(2, uvList)), 0, ownIndices.data());
        shape->meshes.push_back(indexed);
        Resources().shapes.push_back(shape);
        // The later skin and scene object steps find the shape by its node through this map.
        shapes[node] = shape;
    }
}

// ---- materials and textures

void ZDFbxSkeletonMesh::LoadMaterials(FbxNode* node)
{
    // Visits everything below the given node but not the node itself. All surface materials of one
    // node are merged into a single Material, so their textures gather in one list and the colours
    // are those of the last one read.
    Progress("Loading Materials", 20);
    for (int i = 0; i < node->GetChildCount(); ++i) {
        FbxNode* c = node->GetChild(i);
        if (!c) continue;
        const int n = c->GetMaterialCount();
        if (n > 0) {
            auto* material = new Material;
            material->name = QString(c->GetName());
            for (int k = 0; k < n; ++k) {
                const FbxSurfaceMaterial* s = c->GetMaterial(k);
                if (!s) continue;
                for (const std::string& channel : FbxSurfaceMaterial::TextureChannelNames())
                    if (s->HasProperty(channel)) LoadChannelTextures(s, channel, material);
            }
            material->EnsureAmbientMap();
            ResourceLibrary& resources = Resources();
            // Keeps the selection to one material; after the whole walk the last one made is
            // selected.
            for (Material* m : resources.materials)
                if (m) m->Deselect();
            resources.materials.push_back(material);
            material->Select();
            materials[c] = material;
        }
        LoadMaterials(c);
    }
}

void ZDFbxSkeletonMesh::LoadChannelTextures(const FbxSurfaceMaterial* surface, const std::string& channel,
                                            Material* material)
{
    // Runs for each channel the surface has, even one without textures, and writes the same values
    // again, so a surface without pictures still passes its colours on.
    ReadSurfaceColours(surface, material);
    // The layer flattens layered textures into the channel's own list.
    const int count = surface->GetSrcTextureCount(channel);
    for (int i = 0; i < count; ++i)
        if (const FbxFileTexture* texture = surface->GetSrcTexture(channel, i)) LoadFileTexture(texture, material);
}

void ZDFbxSkeletonMesh::ReadSurfaceColours(const FbxSurfaceMaterial* s, Material* material)
{
    // The codes name the colour to read: 0x1600 emissive, 0x1200 ambient, 0x1201 diffuse, 0x1202
    // specular. Specular and shininess are read for Phong surfaces only; on others the material
    // keeps the values it has.
    if (s->GetClass() == FbxSurfaceMaterial::ePhong) {
        ReadPhongColour(s, 0x1600, material);
        ReadPhongColour(s, 0x1200, material);
        ReadPhongColour(s, 0x1201, material);
        ReadPhongColour(s, 0x1202, material);
        float shininess = float(s->GetShininess());
        // Written as a negation so that NaN lands here along with zero and negative values and
        // becomes 1. A value of 0.5 is kept, 200 is cut to 128.
        if (!(shininess > 0.0f))
            shininess = 1.0f;
        else if (shininess >= 128.0f)
            shininess = 128.0f;
        material->shininess = material->backShininess = shininess;
    } else {
        ReadLambertColour(s, 0x1600, material);
        ReadLambertColour(s, 0x1200, material);
        ReadLambertColour(s, 0x1201, material);
    }
}

void ZDFbxSkeletonMesh::ReadPhongColour(const FbxSurfaceMaterial* s, int glColour, Material* m)
{
    // Only specular is handled here; the other colours are read just as for a Lambert surface.
    if (glColour == 0x1202) {
        const auto c = s->GetColour("Specular");
        m->specular = m->backSpecular = Vec4{float(c[0]), float(c[1]), float(c[2]), 1.0f};
        return;
    }
    ReadLambertColour(s, glColour, m);
}

void ZDFbxSkeletonMesh::ReadLambertColour(const FbxSurfaceMaterial* s, int glColour, Material* m)
{
    switch (glColour) {
    case 0x1600: {
        const auto c = s->GetColour("Emissive");
        m->emission = m->backEmission = Vec4{float(c[0]), float(c[1]), float(c[2]), 1.0f};
        break;
    }
    case 0x1200: {
        const auto c = s->GetColour("Ambient");
        m->SetAmbient(0x0408, Vec4{float(c[0]), float(c[1]), float(c[2]), 1.0f});
        break;
    }
    case 0x1201: {
        const auto c = s->GetColour("Diffuse");
        // Only red, green and blue are set, so the diffuse alpha stays as the material had it,
        // while the other colours get an alpha of 1.
        m->diffuse.r = m->backDiffuse.r = float(c[0]);
        m->diffuse.g = m->backDiffuse.g = float(c[1]);
        m->diffuse.b = m->backDiffuse.b = float(c[2]);
        break;
    }
    default: break;
    }
}

// Picks the picture from one of three sources: written and decoded ahead by a job, embedded and
// written now, or a file next to the FBX file. The texture joins the material only if an image
// came out of it.
void ZDFbxSkeletonMesh::LoadFileTexture(const FbxFileTexture* o, Material* material)
{
    // Looked up beside the FBX file, whatever folder the file names.
    const QString fileName = TextureFileName(*o);
    const QString folder = QFileInfo(path).absolutePath();
    auto* texture = new Texture;
    // The picture written and decoded ahead is the file's; a second
    // connection of the same texture writes and reads its own file, as
    // every connection did.
    FbxPictureAhead ahead;
    if (pictureDecodes)
        if (auto it = pictureDecodes->find(o); it != pictureDecodes->end()) {
            // get() waits for the job if it is still running. It can be called only once on a
            // future, so the entry is erased and the next use of this texture takes the slower
            // way.
            ahead = it->second.get();
            pictureDecodes->erase(it);
        }
    // Stays empty when the texture carries no picture, which sends the load to the file beside the
    // FBX file.
    const QString embedded = ahead.written.isEmpty() ? WriteEmbeddedPicture(*o) : ahead.written;
    FreeImageBitmap decoded = std::move(ahead.decoded);
    // A bitmap is used only together with the file it was written to. If the decode gave nothing,
    // the written file is loaded in the ordinary way.
    if (!embedded.isEmpty() && decoded)
        texture->LoadDecodedImage(embedded, std::move(decoded));
    else if (!embedded.isEmpty())
        texture->LoadImage(embedded, folder);
    else
        texture->LoadImage(folder + QLatin1Char('/') + fileName, folder);
    // Any mode other than repeat gives 0x2900.
    texture->wrapS = o->GetWrapModeU() == FbxFileTexture::eRepeat ? 0x2901 : 0x2900;
    texture->wrapT = o->GetWrapModeV() == FbxFileTexture::eRepeat ? 0x2901 : 0x2900;
    texture->sizeU = float(o->GetScaleU());
    texture->sizeV = float(o->GetScaleV());
    texture->spareU = float(o->GetTranslationU());
    texture->spareV = float(o->GetTranslationV());
    const float a = float(o->GetRotationU());
    // Takes off whole turns and keeps the sign: 450 becomes 90, -450 becomes -90, and 360 becomes
    // 0. An infinite or NaN angle counts as 0.
    texture->angle = std::isfinite(a) ? float(double(a) - 360.0 * std::trunc(double(a) / 360.0)) : 0.0f;
    // A picture that could not be read leaves no texture behind; the material still has its
    // colours.
    if (!texture->image) {
        delete texture;
        return;
    }
    // Raised once, although the texture enters both the material's list and the resource list.
    ++texture->referenceCount;
    material->textures.push_back(texture);
    Resources().textures.push_back(texture);
}

void ZDFbxSkeletonMesh::AssignMaterial(FbxNode* node, MatShape* matShape)
{
    // The count is tested first because operator[] would add an empty entry for a node without
    // materials.
    Material* m = node->GetMaterialCount() > 0 ? materials[node] : nullptr;
    if (!matShape->shape || !m || matShape->shape->meshes.empty()) return;
    // The render shape's meshes are matched to the shape's by position, and the loop ends with the
    // shorter list.
    for (size_t i = 0; i < matShape->shape->meshes.size() && i < matShape->meshes.size(); ++i) {
        MatMesh* mesh = matShape->meshes[i];
        mesh->SetMaterial(m);
        mesh->texCoordSlots.push_back(0);
    }
}

// ---- skins and render shapes

SkinController* ZDFbxSkeletonMesh::LoadSkinControllers(FbxNode* node)
{
    // A parent's entry in skinControllers is overwritten by each child that yields a skin, so it
    // names the last one found and not a skin of its own. The walk does not go below a node that
    // carries a mesh.
    SkinController* r = nullptr;
    for (int i = 0; i < node->GetChildCount(); ++i) {
        FbxNode* child = node->GetChild(i);
        if (!child) continue;
        if (!child->GetMesh()) {
            r = LoadSkinControllers(child);
            if (r) skinControllers[node] = r;
        } else if (Shape* shape = Lookup(shapes, child)) {
            r = BuildSkinController(child, shape);
            if (r) {
                // Registered with the store here; BuildSceneObjects later attaches the same
                // controller to its node.
                gLibrary.AddController(r);
                skinControllers[node] = r;
            }
        }
    }
    return r;
}

// Builds the skin from the mesh's first deformer. Returns null without joints, without a skin, or
// when the shape does not suit the controller; BuildSceneObjects then draws the shape as a plain
// object.
SkinController* ZDFbxSkeletonMesh::BuildSkinController(FbxNode* meshNode, Shape* shape)
{
    FbxMesh* mesh = meshNode->GetMesh();
    FbxSkin* skin = mesh ? mesh->GetDeformer(0) : nullptr;
    if (jointNodes.empty() || !skin) return nullptr;
    auto* k = new SkinController;
    if (!k->InitFromShape(shape)) {
        delete k;
        return nullptr;
    }
    k->jointNamesAreSids = true;
    // Names, inverse matrices and influence indices all follow the order of jointNodes, so one
    // number means the same joint in each of them.
    k->jointCount = uint32_t(jointNodes.size());
    k->jointNames.clear();
    for (FbxNode* joint : jointNodes) k->jointNames << QString(joint->GetName());
    // The mesh points are in global space, so the inverse of each joint's global pose brings them
    // into that joint's space, and in the pose of the load the two cancel out. Scaling the
    // translation after the inversion equals inverting a pose with scaled translation.
    k->inverseBindMatrices.clear();
    for (FbxNode* joint : jointNodes)
        k->inverseBindMatrices.push_back(CopyMatrix(joint->EvaluateGlobalTransform().Inverse(), scale));

    // The first entry of each control point in each cluster, gathered per
    // vertex in cluster order in two passes over the clusters (no scan of
    // every cluster for every vertex).
    const uint32_t vertexCount = k->vertexCount;
    const int clusters = skin->GetClusterCount();
    // The joint number for each cluster; -1 marks a cluster to be left out.
    std::vector<int> jointOf(size_t(clusters), -1);
    for (int c = 0; c < clusters; ++c) {
        const auto it = std::find(jointNodes.begin(), jointNodes.end(), skin->GetCluster(c)->GetLink());
        // A cluster on no joint of the walk gives no influence.
        if (it != jointNodes.end()) jointOf[size_t(c)] = int(it - jointNodes.begin());
    }
    // First holds counts, then offsets: vertex v owns the entries from start[v] up to but not
    // including start[v + 1]. Counts of 2, 0 and 3 become 0, 2, 2, 5, so vertex 2 owns entries 2
    // to 4.
    std::vector<uint32_t> start(size_t(vertexCount) + 1, 0);
    // Holds the last cluster that listed each vertex, so a repeat within one cluster is noticed
    // without clearing anything between clusters.
    std::vector<int> stamp(vertexCount, -1);
    auto forEachFirst = [&](auto&& f) {
        // Needed before the second pass: with a single cluster, the marks left by the first pass
        // would make every vertex look like a repeat.
        std::fill(stamp.begin(), stamp.end(), -1);
        for (int c = 0; c < clusters; ++c) {
            if (jointOf[size_t(c)] < 0) continue;
            const FbxCluster* cluster = skin->GetCluster(c);
            const int* indices = cluster->GetControlPointIndices();
            for (int e = 0; e < cluster->GetControlPointIndicesCount(); ++e) {
                const int v = indices[e];
                // Skips points outside the shape as well as repeats. Both passes go through this
                // same test, so the second writes exactly as many entries as the first counted.
                if (v < 0 || uint32_t(v) >= vertexCount || stamp[size_t(v)] == c) continue;
                stamp[size_t(v)] = c;
                f(uint32_t(v), c, e);
            }
        }
    };
    // Counted one place further on, so that the running sum in the next line leaves the start of v
    // in start[v].
    forEachFirst([&](uint32_t v, int, int) { ++start[v + 1]; });
    for (uint32_t v = 0; v < vertexCount; ++v) start[v + 1] += start[v];
    std::vector<uint32_t> joints(start.back());
    std::vector<float> weights(start.back());
    // The next free entry for each vertex; start itself has to stay unchanged for the loops below.
    std::vector<uint32_t> fill(start.begin(), start.end() - 1);
    forEachFirst([&](uint32_t v, int c, int e) {
        joints[fill[v]] = uint32_t(jointOf[size_t(c)]);
        // The step to the next entry happens here, so the joint must be written before the weight.
        weights[fill[v]++] = float(skin->GetCluster(c)->GetControlPointWeights()[e]);
    });
    // A cluster's default link mode blends a control point by its weights
    // over their sum, and exporters rely on it (a painted body's weights
    // often sum to 0.9): used as stored, such a point is drawn that much
    // nearer the origin even at rest. Weights that cancel out stay as stored.
    for (uint32_t v = 0; v < vertexCount; ++v) {
        double sum = 0.0;
        for (uint32_t k = start[v]; k < start[v + 1]; ++k) sum += weights[k];
        // Weights of 0.6 and 0.3 add up to 0.9 and become about 0.667 and 0.333. The lower limit
        // also covers vertices without influences and negative sums. The k in these loops is an
        // entry number and hides the controller.
        if (sum > 1e-6 && sum != 1.0)
            for (uint32_t k = start[v]; k < start[v + 1]; ++k) weights[k] = float(weights[k] / sum);
    }
    // Emptied first because the loop below appends one record per vertex, with a count of 0 where
    // no joint acts, so that record v belongs to vertex v.
    k->jointWeights.clear();
    k->jointInfluences.clear();
    k->jointWeights.reserve(vertexCount);
    k->jointInfluences.reserve(start.back());
    for (uint32_t v = 0; v < vertexCount; ++v)
        k->AppendJointWeight(int32_t(start[v + 1] - start[v]), joints.data() + start[v], weights.data() + start[v]);
    skinControllers[meshNode] = k;
    return k;
}

// Gives each node that has both a transformer and a shape its render object, with or without a
// skin, and then goes on to the children, whether or not the node itself had anything to draw.
void ZDFbxSkeletonMesh::BuildSceneObjects(FbxNode* node)
{
    Transformer3D* t = Lookup(transformers, node);
    Shape* s = Lookup(shapes, node);
    if (t && s) {
        const QString name = QString::fromLocal8Bit(node->GetName()) + QStringLiteral("_Shape");
        ResourceLibrary& resources = Resources();
        SkinController* k = Lookup(skinControllers, node);
        // A node's entry may be the skin of a mesh below it; that skin
        // does not draw this node's own shape.
        if (k && k->GetKind() == 7 && k->renderShape == s) {
            auto* object = new MatShape(false, false, k->renderShape);
            object->name = name;
            AssignMaterial(node, object);
            t->AddController(k);
            t->AddSceneObject(object);
            resources.matShapes.push_back(object);
            // This is the controller's own list, filled in the order of the walker's jointNodes so
            // that the influence indices fit it.
            k->jointNodes.assign(k->jointCount, nullptr);
            for (size_t o = 0; o < jointNodes.size() && o < k->jointCount; ++o) {
                // Turns the file's joint node into the Joint that BuildTransformer made for it.
                Transformer3D* j = transformers[jointNodes[o]];
                k->skeletonRoots.push_back(j);
                k->jointNodes[o] = j;
            }
            // One joint without a transformer is enough to mark the whole skin as not ready.
            for (Transformer3D* j : k->jointNodes)
                if (!j) k->ready = false;
        } else {
            // No skin from the file fits this shape; BuildScene adds a controller afterwards if
            // the shape still has none.
            auto* object = new MatShape(false, false, s);
            object->name = name;
            AssignMaterial(node, object);
            t->AddSceneObject(object);
            resources.matShapes.push_back(object);
        }
    }
    for (int i = 0; i < node->GetChildCount(); ++i)
        if (FbxNode* child = node->GetChild(i)) BuildSceneObjects(child);
}

} // namespace Sartorine
