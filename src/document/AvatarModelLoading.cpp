// The avatar's body model by extension and its morph targets, with the
// helpers the model, accessory and avatar-file loaders share.
#include "avatar/Avatar.h"
#include "avatar/DeformableBodyAnimation.h"
#include "avatar/SkinController.h"
#include "cloth/ClothController.h"
#include "core/Failure.h"
#include "core/STProgressManager.h"
#include "core/StoreHooks.h"
#include "core/Utility.h"
#include "core/VersionInfo.h"
#include "core/frame/MainFrameBase.h"
#include "core/frame/View3DBase.h"
#include "document/AvatarFile.h"
#include "document/AvatarLoading.h"
#include "document/AvatarLoadingSupport.h"
#include "document/ColladaLoader.h"
#include "document/FbxLoader.h"
#include "document/Library.h"
#include "document/LibraryArrangementFiles.h"
#include "editor/PatternEditor.h"
#include "graphics/MatShape.h"
#include "graphics/Shape.h"
#include "models/ModelExtent.h"
#include "models/ObjLoader.h"
#include "models/StlLoader.h"
#include "scene/Camera.h"
#include "scene/SceneGraph.h"
#include "scene/Transformer3D.h"

#include <QCoreApplication>
#include <QSettings>

#include <map>
#include <memory>
#include <vector>

namespace Sartorine {

namespace AvatarLoadingSupport {

bool HasExtension(const QString& path, const char* dotExtension)
{
    // Four characters are compared, so the extension passed in must be a dot and three letters; a
    // longer one such as ".jpeg" could not match. A path shorter than four characters is compared
    // whole and does not match either.
    return path.right(4).compare(QLatin1String(dotExtension), Qt::CaseInsensitive) == 0;
}

QString ModelNodeName(const QString& path)
{
    // Without a slash lastIndexOf gives -1, and the +1 makes it 0, so the whole path is the name.
    // "models/body.obj" becomes "body", while "scan.v2" stays whole because its fourth character
    // from the end is "n" and not a dot.
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    // A file chosen by its content may have no extension to drop.
    if (name.size() < 4 || name[name.size() - 4] != QLatin1Char('.')) return name;
    return name.left(name.size() - 4);
}

MeshReader MeshReaderFor(const QString& path, MeshChoice choice)
{
    const bool obj = HasExtension(path, ".obj") || HasExtension(path, ".zip");
    if (choice == MeshChoice::ByExtension)
        return obj ? MeshReader::Obj : HasExtension(path, ".stl") ? MeshReader::Stl : MeshReader::None;
    // The content is asked before the name, so a file called "body.obj" that shows itself as STL
    // goes to the STL reader under both content choices.
    if (StlLoader::IsStlFile(path)) return MeshReader::Stl;
    // The condition groups as (ContentOrObj or an OBJ/zip name). With ContentOrStl, "scan.obj"
    // goes to the OBJ reader and "scan" to the STL reader. `None` comes out of the ByExtension
    // branch above and not from here.
    return choice == MeshChoice::ContentOrObj || obj ? MeshReader::Obj : MeshReader::Stl;
}

QString FindObjFile(const QString& path)
{
    QStringList entries;
    QString folder;
    // When no entries can be extracted the path itself is returned, so a plain OBJ file passes
    // through here unchanged. Callers need to test for an empty result, which means an archive
    // without an OBJ.
    if (!ExtractZipEntries(path, entries, folder, true)) return path;
    QString found;
    for (const QString& entry : entries)
        if (GetFileExtension(entry).compare(QLatin1String("obj"), Qt::CaseInsensitive) == 0)
            found = entry;
    return found;
}

std::unique_ptr<StlLoader> ReadStl(const QString& path, StlFileContent* ahead, float scale,
                                   bool autoScale, int axisX, int axisY, int axisZ, bool negateX,
                                   bool negateY, bool negateZ)
{
    // The content is moved out of `ahead`, so it serves one load. The paths are compared as text:
    // another spelling of the same file is read from disk again. The scale and axis options are
    // given here in both cases, which is why content can be read before the user has chosen them.
    if (ahead && ahead->path == path)
        return std::make_unique<StlLoader>(std::move(*ahead), scale, autoScale, axisX, axisY,
                                           axisZ, negateX, negateY, negateZ);
    return std::make_unique<StlLoader>(path, scale, autoScale, axisX, axisY, axisZ, negateX,
                                       negateY, negateZ);
}

void AddSkinsToCloth(Transformer3D* tree)
{
    ClothController* cloth = gLibrary.currentClothController;
    if (!cloth || !tree) return;
    std::vector<SkinController*> skins;
    CollectSkinControllers(tree, skins);
    // No test is made here for a skin that is already a collider, so call this once for a tree,
    // after its skins exist. The pin constraints are updated once, when the whole tree has joined.
    for (SkinController* skin : skins) cloth->colliders.push_back(skin);
    cloth->UpdatePinConstraints();
}

void FrameAvatar(SceneGraph& scene)
{
    if (!scene.camera) return;
    Vector3 low, high;
    // An avatar without a bounding box gets the default view at the same distance.
    if (gLibrary.avatar.GetBoundingBox(low, high))
        scene.camera->FrameBox(low, high, kAvatarViewDistance);
    else
        scene.camera->ResetToDefaultView(kAvatarViewDistance);
}

void RebuildAvatarOutline()
{
    if (PatternEditor* editor = gLibrary.GetPatternEditor()) editor->RebuildAvatarDisplayList();
}

AvatarDisplay::AvatarDisplay() : mode(gLibrary.avatar.displayMode), xRay(gLibrary.avatar.IsXRay())
{
}

// No destructor does this, so each way out of a load has to call it, as the three returns of
// LoadAvatarModel do.
void AvatarDisplay::Restore() const
{
    gLibrary.avatar.SetDisplayMode(mode);
    gLibrary.avatar.SetXRay(xRay);
}

} // namespace AvatarLoadingSupport

using namespace AvatarLoadingSupport;

namespace {

QString LoadingTr(const char* text) { return QCoreApplication::translate("AvatarLoading", text); }

// A node holding one render shape of the store, under the avatar root.
Transformer3D* MakeShapeNode(MatShape* shape, const QString& shapeName)
{
    // The avatar root must exist by now; LoadAvatarModel creates it before it builds the body. The
    // shape is entered both in the node and in the store's list, so it is found from either side.
    auto* node = new Transformer3D;
    shape->name = shapeName;
    node->AddSceneObject(shape);
    gLibrary.matShapes.push_back(shape);
    gLibrary.avatar.root->AddChild(node);
    return node;
}

// Every render shape of the model gets welded and, when nothing drives it,
// a rigid skin, so that the garment collides with it. Welded first: the skin
// binds the shape's vertices as they then stay.
void MakeRigidSkins(Transformer3D* model)
{
    std::map<int, MatShape*> shapes;
    model->CollectMatShapes(shapes, false);
    for (const auto& entry : shapes) {
        MatShape* object = entry.second;
        // A shape that already has a controller keeps it: a second skin would compete for the same
        // vertices.
        if (!object->shape || object->shape->controller) continue;
        auto* node = dynamic_cast<Transformer3D*>(object->parent);
        if (!node) continue;
        object->shape->OptimizeGeometry();
        auto* skin = new SkinController;
        skin->BuildFromSkinData(object);
        // The skin is registered twice on purpose of lookup: the node's entry lets AddSkinsToCloth
        // find it when it walks the tree, and the store's entry puts it among the library's
        // controllers.
        node->AddController(skin);
        gLibrary.AddController(skin);
    }
}

// A body file read into memory before anything of the avatar changes: a
// file that does not read leaves the current avatar as it was.
struct BodyRead {
    // At most one of the two readers is set. Both stay null when the path names no mesh reader or
    // a zip holds no OBJ, and BodyFailureReason tells the cases apart by that.
    std::unique_ptr<ObjLoader> obj;
    std::unique_ptr<StlLoader> stl;
    bool readable = false;
    // The reader showed its own message.
    bool quiet = false;
};

BodyRead ReadBody(const QString& path, const ModelParameter& p, MeshChoice choice,
                  StlFileContent* ahead)
{
    BodyRead read;
    const MeshReader reader = MeshReaderFor(path, choice);
    if (reader == MeshReader::Obj) {
        const QString objPath = FindObjFile(path);
        // Leaves both readers null and `readable` false, which the caller reports as a file
        // without a model.
        if (objPath.isEmpty()) return read;
        read.obj = std::make_unique<ObjLoader>(objPath, p.scale, true, p.autoScale, p.axes[0],
                                               p.axes[1], p.axes[2], p.negate[0], p.negate[1],
                                               p.negate[2], false);
        // A successful parse is not enough: the mesh must also be one a shape can be built from.
        // This is the last test before the current avatar is removed, and BuildBody makes the
        // shape without a further one.
        read.readable = read.obj->success && Shape::IsBuildable(*read.obj, false);
    } else if (reader == MeshReader::Stl) {
        read.stl = ReadStl(path, ahead, p.scale, p.autoScale, p.axes[0], p.axes[1], p.axes[2],
                           p.negate[0], p.negate[1], p.negate[2]);
        read.quiet = read.stl->refused;
        read.readable = read.stl->success && Shape::IsBuildable(read.stl->mesh);
    }
    return read;
}

// Call this with a result marked `readable`: without an OBJ reader the STL reader is dereferenced
// unasked. The nodes and skins are made here and not in ReadBody because they go into the store
// and under the avatar root, which the removal of the old avatar would affect.
Transformer3D* BuildBody(const BodyRead& read)
{
    Transformer3D* node = nullptr;
    if (read.obj) {
        node = MakeShapeNode(new MatShape(*read.obj, 0), QStringLiteral("Obj_Avatar_Shape"));
        ShowStoreProgress(LoadingTr("Loading OBJ"), 90);
    } else {
        node = MakeShapeNode(new MatShape(read.stl->mesh), QStringLiteral("Stl_Avatar_Shape"));
        ShowStoreProgress(LoadingTr("Loading STL"), 90);
    }
    MakeRigidSkins(node);
    return node;
}

// The failure, with the request for the file when there is an address to
// send it to, else with what was wrong.
void ShowBodyFailure(const char* reason)
{
    // The reason is translated here, so callers pass the untranslated literal, which is the lookup
    // key.
    ShowMessageBoxOfKind(SupportRequestMessage(LoadingTr("Failed to Load Avatar."),
                                               LoadingTr(" In order to solve this problem quickly, "
                                                         "please send us the file at "),
                                               LoadingTr(reason)),
                         2);
}

const char* BodyFailureReason(const BodyRead& read)
{
    if (!read.obj && !read.stl) return "The file holds no OBJ, STL or COLLADA model.";
    return "The file holds no mesh that can be built.";
}

template <class T>
void AppendOnce(std::vector<T>& list, T value, bool once)
{
    // With `once` false the value is appended unseen. The body loader passes its addToWorkplace
    // flag, so the search for a duplicate is made when a model joins others.
    if (!once || std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

// What a built model node makes of the avatar: name, export flag, skeleton
// root and ids, rest pose, main skin, collision, side pans and records.
void AdoptModelNode(SceneGraph& scene, Transformer3D* model, const QString& path,
                    const ModelParameter& p, bool addToWorkplace, bool exportObj)
{
    Avatar& avatar = gLibrary.avatar;
    model->listed = exportObj;
    model->name = ModelNodeName(path);
    bool found = false;
    avatar.FindFirstJoint(model, found);
    // A model without joints, such as an OBJ or STL body, becomes its own skeleton root. This has
    // to be settled before the skeleton id is appended below, which reads `lastSkeletonRoot`.
    if (!found) avatar.lastSkeletonRoot = model;
    AppendOnce(avatar.modelRootIds, int32_t(model->id), addToWorkplace);
    AppendOnce(avatar.skeletonRootIds, int32_t(avatar.lastSkeletonRoot->id), addToWorkplace);
    // Added to a workplace that has no copy yet: the copy is made whole.
    avatar.UpdateRestPose(model, addToWorkplace && avatar.restPose);
    avatar.SelectMainSkinController(model);
    // The skins must be on the tree by now. For OBJ and STL bodies MakeRigidSkins has added them
    // in BuildBody.
    AddSkinsToCloth(model);
    // A COLLADA body may have a side file of the same name: for "body.dae" the path "body.pan" is
    // tried.
    if (HasExtension(path, ".dae"))
        LoadPanFile(ReplaceFileExtension(path, QStringLiteral("pan")), false);
    // Recorded here, after the model was built, so a refused file does not become the remembered
    // avatar model or change the remembered import options.
    gLibrary.avatarModelFile.SetFilePath(path);
    gLibrary.SetModelParameter(ModelEntryAvatar, p);
    FrameAvatar(scene);
}

} // namespace

// The load has two halves. First the file is read and checked, with the current avatar untouched,
// and a refusal returns from there. Then the old avatar is removed or kept beside the new one, the
// root is made if needed, and the model is built and adopted. The avatar file is the exception: it
// is read in the second half, after the removal.
bool LoadAvatarModel(SceneGraph& scene, const QString& path, float scale, bool autoScale,
                     int axisX, int axisY, int axisZ, bool negateX, bool negateY, bool negateZ,
                     bool addToWorkplace, bool exportObj, MeshChoice choice,
                     StlFileContent* ahead)
{
    MainFrameBase* frame = gLibrary.mainFrame;
    if (frame)
        if (View3DBase* view = frame->GetView3D()) view->SetSimulating(false, false);
    // Taken before anything is removed or loaded, since both may change the display mode and X-ray
    // flag that are put back at the end.
    const AvatarDisplay display;
    const ModelParameter p =
        ModelParameter::Of(scale, autoScale, axisX, axisY, axisZ, negateX, negateY, negateZ);

    // Every body but a COLLADA document (which builds into the library as it
    // reads) and an avatar file is read whole first: a damaged or unknown
    // file says so and keeps the avatar the user had.
    const bool collada = HasExtension(path, ".dae");
    const bool avatarFile = HasExtension(path, ".avt");
    BodyRead read;
    if (!collada && !avatarFile) {
        read = ReadBody(path, p, choice, ahead);
        if (!read.readable) {
            if (!read.quiet) ShowBodyFailure(BodyFailureReason(read));
            RebuildAvatarOutline();
            display.Restore();
            if (STProgressManager* progress = StoreProgress()) progress->SetProgress(100);
            return false;
        }
    }

    // A COLLADA document is read and checked before the avatar goes. Only
    // then is the reader made: making one sets up its whole element library.
    std::unique_ptr<ColladaLoader> colladaDocument;
    if (collada) colladaDocument = std::make_unique<ColladaLoader>();
    // A refusal shows no message from here; the clean-up matches the one for a body that did not
    // read.
    if (collada && !colladaDocument->Open(path)) {
        RebuildAvatarOutline();
        display.Restore();
        if (STProgressManager* progress = StoreProgress()) progress->SetProgress(100);
        return false;
    }

    Avatar& avatar = gLibrary.avatar;
    // When adding, the records of the single files behind the avatar are overwritten with the text
    // "NULL". If a model node is then built, AdoptModelNode records its path again as the avatar
    // model file.
    if (addToWorkplace) {
        for (LibraryFileSlot slot :
             {LibraryFileSlot::AvatarFile, LibraryFileSlot::AvatarModel, LibraryFileSlot::AvatarSize,
              LibraryFileSlot::AvatarPose, LibraryFileSlot::AnimationFile,
              LibraryFileSlot::ArrangementBV, LibraryFileSlot::ArrangementPoint,
              LibraryFileSlot::Hair, LibraryFileSlot::LeftShoe, LibraryFileSlot::RightShoe})
            gLibrary.FileRecord(slot).SetFilePath(QStringLiteral("NULL"));
    } else if (frame) {
        frame->RemoveAvatar();
    }
    // Without a root there is nothing to add beside, so the flag is dropped and the load goes on
    // as for a first avatar: the ids are appended without a duplicate search, the rest pose is
    // taken whole, and a failure below removes what was begun.
    if (!avatar.root) {
        avatar.root = new Transformer3D(QStringLiteral("Avatar"));
        scene.root->AddChild(avatar.root);
        addToWorkplace = false;
    }

    Transformer3D* model = nullptr;
    bool result = false;
    // The COLLADA reader names what is wrong with a document it refuses.
    bool reported = false;
    // A COLLADA document or a mesh answers with a model node. An avatar file answers through
    // `result` and leaves `model` null, so the test on `model` below skips AdoptModelNode for it.
    if (collada)
        model = LoadColladaModel(scene, avatar.root, path, true, scale, false, &reported,
                                 colladaDocument.get());
    else if (avatarFile)
        result = LoadAvatarFile(scene, path, addToWorkplace, false);
    else
        model = BuildBody(read);

    if (model) {
        AdoptModelNode(scene, model, path, p, addToWorkplace, exportObj);
        result = true;
    } else if (!result) {
        // A mesh does not get here, because BuildBody returns a node. That leaves COLLADA and
        // avatar files for the two messages.
        if (!reported)
            ShowBodyFailure(collada ? "The COLLADA file holds no scene that can be loaded."
                                    : "The avatar file could not be loaded.");
        // When adding, the avatars already there must survive a failed load, so the removal is
        // made for a replacing load and not for an added one.
        if (!addToWorkplace && frame) frame->RemoveAvatar();
    }
    RebuildAvatarOutline();
    display.Restore();
    if (STProgressManager* progress = StoreProgress()) progress->SetProgress(100);
    return result;
}

bool LoadFbxAvatar(SceneGraph& scene, const QString& path, float scale, bool autoScale,
                   FBXLoader* imported)
{
    ShowStoreProgress(LoadingTr("Load Fbx File"), 2);
    std::unique_ptr<FBXLoader> own;
    // The earlier import is reused if it ran for this same path, even when it failed: `imported`
    // then says so below, and its messages are shown without a second attempt.
    FBXLoader* taken = imported && imported->importRan && imported->path == path ? imported : nullptr;
    if (!taken) {
        own = std::make_unique<FBXLoader>(path);
        // Nothing waits between the import and the load: the pictures are
        // decoded beside the parse.
        own->Import(true);
        taken = own.get();
    }
    FBXLoader& loader = *taken;
    // `importMessages` and `imported` are read right after the import and before CreateWalker
    // works on the loader, so the decisions below rest on the import alone.
    const QStringList messages = loader.importMessages;
    const bool read = loader.imported;
    loader.CreateWalker();
    // The avatar goes only once the file's scene is there: a refused file
    // leaves it in place.
    if (!read) {
        // The failure; a version warning before it does not matter now.
        if (!messages.isEmpty())
            ShowMessageBoxOfKind(LoadingTr(messages.back().toUtf8().constData()), 2);
        if (STProgressManager* progress = StoreProgress()) progress->SetProgress(100);
        return false;
    }
    // Axes and units are converted before BuildScene, so the model is built from converted data.
    loader.ConvertAxisAndUnit(autoScale, scale);
    // The scene was read, so whatever messages there are count as notices: all are shown, with
    // kind 0 instead of the failure's 2.
    for (const QString& text : messages)
        ShowMessageBoxOfKind(LoadingTr(text.toUtf8().constData()), 0);
    // Still ahead of RemoveAvatar, so a scene without a start node also leaves the current avatar
    // in place.
    if (!loader.StartNode()) return false;

    if (MainFrameBase* frame = gLibrary.mainFrame) frame->RemoveAvatar();
    Avatar& avatar = gLibrary.avatar;
    if (!avatar.root) {
        avatar.root = new Transformer3D(QStringLiteral("Avatar"));
        scene.root->AddChild(avatar.root);
    }
    // The steps follow AdoptModelNode for a replacing load: joint search, ids, whole rest pose,
    // main skin, collision, view. Not done here are the recording of the path and import options
    // and the reading of a pan file. The function's result depends on the scene having been read,
    // not on this branch being taken.
    if (Transformer3D* model = loader.BuildScene()) {
        avatar.root->AddChild(model);
        model->listed = false;
        model->name = ModelNodeName(path);
        bool found = false;
        avatar.FindFirstJoint(model, found);
        // As for mesh bodies, a model without joints stands as its own skeleton root, so that the
        // id appended below belongs to this model.
        if (!found) avatar.lastSkeletonRoot = model;
        avatar.modelRootIds.push_back(int32_t(model->id));
        avatar.skeletonRootIds.push_back(int32_t(avatar.lastSkeletonRoot->id));
        avatar.UpdateRestPose(model, false);
        avatar.SelectMainSkinController(model);
        AddSkinsToCloth(model);
        FrameAvatar(scene);
    }
    if (STProgressManager* progress = StoreProgress()) progress->SetProgress(100);
    RebuildAvatarOutline();
    return true;
}

ModelFileSize MeasureMeshFile(const QString& path, MeshChoice choice)
{
    ModelFileSize size;
    const MeshReader reader = MeshReaderFor(path, choice);
    // A zip is measured once it is extracted by its read.
    if (reader == MeshReader::Obj && !HasExtension(path, ".zip"))
        size.extent = ModelExtent::OfObjFile(path);
    else if (reader == MeshReader::Stl) {
        // The content is kept in the result, so the caller can pass it as `ahead` to a load of the
        // same path and ReadStl need not open the file again.
        size.stl = std::make_shared<StlFileContent>(StlLoader::ReadFile(path));
        size.extent = size.stl->Extent();
    }
    // An extent of zero means unknown, and no unit is guessed from it: the Auto Scale value then
    // stays zero as well.
    if (size.extent > 0.0)
        size.autoScaleMillimetres = ObjLoader::GuessedUnitFactor(float(size.extent));
    return size;
}

ModelFileSize MeasureFbxScene(const FBXLoader& imported)
{
    ModelFileSize size;
    // A failed import has nothing to measure, so both values stay zero, the same answer as for an
    // unknown mesh size.
    if (!imported.imported) return size;
    size.extent = imported.MeshExtent();
    // An FBX file brings its own unit, so the value comes from the file and is not guessed from
    // the extent as it is for meshes.
    size.autoScaleMillimetres = imported.FileUnitMillimetres();
    return size;
}

void LoadMorphTarget(const QString& path, float scale, unsigned frameCount, bool autoScale,
                     int axisX, int axisY, int axisZ, bool negateX, bool negateY, bool negateZ,
                     MeshChoice choice, StlFileContent* ahead)
{
    std::vector<Vector3> positions;
    bool read = false;
    // A path that no reader is chosen for leaves `read` false and ends in the "Not compatible"
    // message below. A zip without an OBJ and a reader that fails return without a message from
    // here.
    const MeshReader reader = MeshReaderFor(path, choice);
    if (reader == MeshReader::Obj) {
        const QString objPath = FindObjFile(path);
        if (objPath.isEmpty()) return;
        ObjLoader obj(objPath, scale, false, autoScale, axisX, axisY, axisZ, negateX, negateY,
                      negateZ, false);
        if (!obj.success) return;
        positions = std::move(obj.vertices);
        read = true;
    } else if (reader == MeshReader::Stl) {
        const std::unique_ptr<StlLoader> stl =
            ReadStl(path, ahead, scale, autoScale, axisX, axisY, axisZ, negateX, negateY, negateZ);
        if (!stl->success) return;
        positions = std::move(stl->mesh.positions);
        read = true;
    }
    // The shape is chosen by vertex count alone: a file of 5000 vertices asks for a shape with
    // 5000. Neither the vertex order nor the form is compared, so the file should be an edited
    // copy of that shape.
    MatShape* target = read ? gLibrary.avatar.FindMatShapeByVertexCount(uint32_t(positions.size()))
                            : nullptr;
    // The morph plays through a SkinController, so a matching shape driven by something else, or
    // by nothing, is refused like a wrong count. OBJ and STL bodies pass because MakeRigidSkins
    // gave them one.
    auto* skin = target && target->shape ? dynamic_cast<SkinController*>(target->shape->controller)
                                         : nullptr;
    if (!skin) {
        ShowMessageBoxOfKind(LoadingTr("Not compatible with the current Avatar."), 2);
        return;
    }
    // At 30 frames per second, 90 frames give 3 seconds.
    const float duration = float(frameCount) / 30.0f;
    auto* morph = new DeformableBodyAnimation(QStringLiteral("Morph"), skin, positions, duration);

    AnimationController& motion = gLibrary.avatarMotion;
    // The play settings stay the user's: a morph has no frame rate of its own.
    const unsigned framesPerSecond = motion.framesPerSecond;
    // The morph takes the place of whatever animations were loaded. The frame rate is read before
    // the clearing and written back after the morph is added, so none of the three calls can
    // change it.
    motion.ClearAnimations();
    motion.Reset();
    motion.AddAnimation(morph, 0.0f, true);
    motion.framesPerSecond = framesPerSecond;
    motion.currentTime = motion.startTime;
    gLibrary.SyncWithUndoMarker(true);
    // With a garment the simulation and the motion are both set running and the function returns,
    // so the cloth can follow the body while the morph plays.
    if (ClothController* cloth = gLibrary.currentClothController) {
        cloth->SetRunning(true);
        motion.SetRunning(true);
        return;
    }
    motion.SetRunning(true);
    // Without a garment there is nothing to follow the movement, so the motion is advanced by the
    // whole duration in one step, and the controllers are stepped by the same time if that step
    // reports true.
    if (motion.Step(double(duration), nullptr)) gLibrary.StepControllersOfKind(7, duration);
}

} // namespace Sartorine
