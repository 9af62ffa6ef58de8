// The avatar's body model by extension or content, adding to the workplace, morph
// targets, accessories on their joints and scene props.
#include "avatar/AnimationController.h"
#include "avatar/DeformableBodyAnimation.h"
#include "avatar/Pan.h"
#include "avatar/SkinController.h"
#include "cloth/ClothController.h"
#include "core/Utility.h"
#include "core/VersionInfo.h"
#include "document/AvatarLoading.h"
#include "document/LibraryArrangementFiles.h"
#include "editor/PatternEditor.h"
#include "graphics/IndexedMesh.h"
#include "graphics/MatShape.h"
#include "graphics/Shape.h"
#include "models/StlLoader.h"
#include "support/AvatarScene.h"
#include "support/TestSeams.h"

#include <QFile>
#include <QSettings>

#include <omp.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>

using namespace Sartorine;
using namespace VstTest;

namespace {

// Start of the refusal text once a support address is set. The address follows directly after the
// final space, so the space belongs to the text compared at the end of the extension test.
const QString kFailure = QStringLiteral(
    "Failed to Load Avatar. In order to solve this problem quickly, please send us the file at ");

// A null node gives an empty list, so the result of a lookup can be passed straight in and a
// missing node shows up as a wrong skin count rather than a crash. CollectSkinControllers adds
// what it finds under the node to the vector.
std::vector<SkinController*> SkinsOf(Transformer3D* node)
{
    std::vector<SkinController*> skins;
    if (node) CollectSkinControllers(node, skins);
    return skins;
}

// Takes an id and not a pointer because the element asked about may already be deleted. Callers
// copy the id while the element still exists and look it up here after the load that should have
// removed it.
bool IsAlive(int id) { return ElementIdMap().count(unsigned(id)) != 0; }

// Looks at direct children only and keeps their order, which the shoe checks rely on. Children
// that are not a Transformer3D, or are one without the accessory flag, are skipped, and a null
// node gives an empty list.
std::vector<Transformer3D*> AccessoriesUnder(Transformer3D* node)
{
    std::vector<Transformer3D*> out;
    if (!node) return out;
    for (Transformer* child : node->children)
        if (auto* n = dynamic_cast<Transformer3D*>(child); n && n->accessory) out.push_back(n);
    return out;
}

// A binary STL of `facets` facets under a text header.
std::string BinaryStl(uint32_t facets)
{
    // The text is padded with spaces to the 80 bytes a binary STL header takes; it does not begin
    // with "solid", the word that opens a text STL.
    std::string b = "Binary STL output from a modeller";
    b.resize(80, ' ');
    // The facet count goes out low byte first, as the format wants: one facet gives the bytes 1,
    // 0, 0, 0. With 50 zero bytes for the facet itself the file is 80 + 4 + 50 = 134 bytes long.
    for (int i = 0; i < 4; ++i) b += char((facets >> (8 * i)) & 0xFF);
    return b + std::string(50 * size_t(facets), '\0');
}

} // namespace

using AvatarModel = AvatarScene;

// The OBJ and STL import commands know the file is a mesh: its content picks
// the reader, so a file without extension (or with another one) loads, and
// one that is neither says why. Loads by extension stay as they were.
TEST_F(AvatarModel, MeshCommandsPickTheReaderByContent)
{
    // The two meshes differ in vertex count, 4 against 9, so the count after a load tells which
    // content was really read.
    const std::string tetra = StlTetrahedron(), grid = ObjGrid(3);
    struct Case {
        const char* what;
        const char* name;
        // Points at one of the two strings above, which must outlive the table. The vertex check
        // later compares the string contents to know which mesh the case used.
        const std::string* bytes;
        MeshChoice choice;
        const char* shapeName; // null: refused
        const char* message;   // the start of the one message a refusal shows
    };
    // The two content choices are not symmetric. STL bytes load under the OBJ command whatever the
    // name, while OBJ text under the STL command loads only when the file is named .obj; without
    // that name it is refused as not being STL. ByExtension refuses a name that has no extension
    // even when the content is good.
    const Case cases[] = {
        {"STL without extension", "mesh", &tetra, MeshChoice::ContentOrStl, "Stl_Avatar_Shape", ""},
        {"STL without extension, OBJ command", "mesh2", &tetra, MeshChoice::ContentOrObj,
         "Stl_Avatar_Shape", ""},
        {"STL named .obj", "tetra.obj", &tetra, MeshChoice::ContentOrObj, "Stl_Avatar_Shape", ""},
        {"OBJ without extension", "grid", &grid, MeshChoice::ContentOrObj, "Obj_Avatar_Shape", ""},
        {"OBJ named .obj, STL command", "grid.obj", &grid, MeshChoice::ContentOrStl,
         "Obj_Avatar_Shape", ""},
        {"OBJ without extension, STL command", "grid2", &grid, MeshChoice::ContentOrStl, nullptr,
         "Failed to load the STL file: It is not an STL file"},
        {"STL without extension, by extension", "mesh3", &tetra, MeshChoice::ByExtension, nullptr,
         "Failed to Load Avatar."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t shown = messages.Shown().size();
        const QString path = Write(c.name, *c.bytes);
        const bool loaded = LoadAvatarModel(*scene, path, 1.0f, false, 0, 1, 2, false, false, false,
                                            false, true, c.choice);
        // Has to be an ASSERT: the lines below read either the newest message or the new model,
        // depending on this result.
        ASSERT_EQ(loaded, c.shapeName != nullptr);
        if (!loaded) {
            // Exactly one message more than before the load, so a reader's reason followed by a
            // general failure text would fail here.
            ASSERT_EQ(messages.Shown().size(), shown + 1);
            EXPECT_TRUE(messages.Shown().back().text.startsWith(c.message))
                << messages.Shown().back().text.toStdString();
            continue;
        }
        EXPECT_EQ(messages.Shown().size(), shown);
        ASSERT_TRUE(gLibrary.avatar.root);
        // Several cases load one after another without clearing the avatar between them, so a
        // single child shows that each new body replaced the one before.
        ASSERT_EQ(gLibrary.avatar.root->children.size(), 1u);
        auto* model = dynamic_cast<Transformer3D*>(gLibrary.avatar.root->children[0]);
        ASSERT_TRUE(model);
        // A name without extension is kept whole.
        EXPECT_EQ(model->name, QFileInfo(c.name).suffix() == "obj" ? QFileInfo(c.name).baseName()
                                                                   : QString(c.name));
        const std::vector<MatShape*> shapes = ShapesOf(model);
        ASSERT_EQ(shapes.size(), 1u);
        EXPECT_EQ(shapes[0]->name, c.shapeName);
        EXPECT_EQ(shapes[0]->shape->GetVertexCount(), *c.bytes == tetra ? 4u : 9u);
    }

    // A scene prop and a morph target without extension, by content.
    const QString prop = Write("prop", tetra);
    // Without a mesh choice the prop loader goes by extension, so this name is refused. The next
    // call reads the same file with a content choice and succeeds, which leaves the choice as the
    // only difference.
    EXPECT_FALSE(LoadSceneProp(*scene, prop, 1.0f, false, 0, 1, 2, false, false, false));
    Transformer3D* node = LoadSceneProp(*scene, prop, 1.0f, false, 0, 1, 2, false, false, false,
                                        MeshChoice::ContentOrStl);
    ASSERT_TRUE(node);
    ASSERT_EQ(ShapesOf(node).size(), 1u);
    EXPECT_EQ(ShapesOf(node)[0]->shape->GetVertexCount(), 4u);
    // The morph target needs a body with its own vertex count. Both come from the same 9-vertex
    // grid, so the target is accepted and leaves one instance in the avatar's motion.
    ASSERT_TRUE(LoadModel(Write("grid.obj", grid)));
    LoadMorphTarget(Write("morph", grid), 1.0f, 10, false, 0, 1, 2, false, false, false,
                    MeshChoice::ContentOrObj);
    EXPECT_EQ(gLibrary.avatarMotion.instances.size(), 1u);
}

TEST_F(AvatarModel, BodiesLoadByTheirExtensionInAnyCaseAndAFailureKeepsTheAvatar)
{
    const std::string grid = ObjGrid(3);
    struct Case {
        const char* what;
        // Called inside the loop, so a case's file is created just before its own load. The
        // lambdas hold references to the grid and to zipOf, which both live to the end of the
        // test.
        std::function<QString()> write;
        bool loads;
        QString nodeName;
        QString shapeName;
    };
    // Writes the parts to a folder of their own, then packs them. The set sorts the paths, so
    // a.obj is handed over before b.obj whatever order the case lists them in.
    auto zipOf = [this](const QString& zipName, const std::vector<std::pair<QString, std::string>>& files) {
        const QString folder = dir.filePath(zipName + ".parts/");
        std::set<QString> paths;
        for (const auto& f : files) paths.insert(Write(zipName + ".parts/" + f.first, f.second));
        const QString zip = dir.filePath(zipName);
        EXPECT_TRUE(CreateZipArchive(zip, paths));
        return zip;
    };
    // The descriptions are also read by the loop: the ending "the reader's message alone" and the
    // beginnings "binary STL" and "zip with two" select what is expected. Rewording one of them
    // changes the checks its case gets. The first case has to load, since the refused ones compare
    // against a body already there.
    const Case cases[] = {
        {"OBJ in capitals", [&] { return Write("Body.OBJ", grid); }, true, "Body", "Obj_Avatar_Shape"},
        {"backslashes are not split", [&] { return Write("a\\b\\body.obj", grid); }, true, "a\\b\\body",
         "Obj_Avatar_Shape"},
        {"zip with two OBJ files: the last", [&] { return zipOf("two.zip", {{"a.obj", ObjGrid(2)}, {"b.obj", grid}}); },
         true, "two", "Obj_Avatar_Shape"},
        {"zip without OBJ", [&] { return zipOf("none.zip", {{"a.txt", "x"}}); }, false, "", ""},
        {"STL", [&] { return Write("t.stl", StlTetrahedron()); }, true, "t", "Stl_Avatar_Shape"},
        {"binary STL: the reader's message alone", [&] { return Write("b.stl", BinaryStl(1)); },
         false, "", ""},
        {"foreign bytes as STL: the reader's message alone",
         [&] { return Write("x.stl", std::string(84, '\x80') + "bin"); }, false, "", ""},
        {"unknown extension", [&] { return Write("body.xyz", grid); }, false, "", ""},
        {"FBX", [&] { return Write("body.fbx", grid); }, false, "", ""},
    };
    // Path of the last body that loaded. It is set only on success, so after a refusal the
    // library's record must still equal it.
    QString earlier;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t shown = messages.Shown().size();
        const QString path = c.write();
        EXPECT_EQ(LoadModel(path), c.loads);
        Avatar& avatar = gLibrary.avatar;
        if (!c.loads) {
            ASSERT_EQ(messages.Shown().size(), shown + 1);
            // No support address is set: the message says what was wrong.
            const QString text = messages.Shown().back().text;
            // A reader that has already told its reason is not followed by the general text. In
            // the other refused cases the general text is the one message, and it goes on to say
            // what the file lacks.
            if (QString(c.what).endsWith("the reader's message alone"))
                EXPECT_FALSE(text.startsWith("Failed to Load Avatar.")) << text.toStdString();
            else
                EXPECT_TRUE(text.startsWith("Failed to Load Avatar. The file holds no ")) << text.toStdString();
            EXPECT_FALSE(text.contains("please send us")) << text.toStdString();
            // The binary STL refusal is shown with kind 8, the other refusals in this table with
            // kind 2.
            EXPECT_EQ(messages.Shown().back().kind, QString(c.what).startsWith("binary STL") ? 8 : 2);
            // The body loaded before is still the avatar's, whole.
            ASSERT_TRUE(avatar.root);
            ASSERT_EQ(avatar.root->children.size(), 1u);
            EXPECT_EQ(gLibrary.avatarModelFile.path, earlier);
            // One skin and a main skin controller still set: a refused load has neither left a
            // half-built skin in the tree nor cleared the one the avatar uses.
            EXPECT_EQ(SkinsOf(avatar.root).size(), 1u);
            EXPECT_TRUE(avatar.mainSkinController);
            continue;
        }
        earlier = path;
        EXPECT_EQ(messages.Shown().size(), shown);
        ASSERT_TRUE(avatar.root);
        ASSERT_EQ(avatar.root->children.size(), 1u);
        auto* model = dynamic_cast<Transformer3D*>(avatar.root->children[0]);
        ASSERT_TRUE(model);
        EXPECT_EQ(model->name, c.nodeName);
        const std::vector<MatShape*> shapes = ShapesOf(model);
        ASSERT_EQ(shapes.size(), 1u);
        EXPECT_EQ(shapes[0]->name, c.shapeName);
        // One rigid skin per shape, the main one, so the garment collides.
        const std::vector<SkinController*> skins = SkinsOf(model);
        ASSERT_EQ(skins.size(), 1u);
        EXPECT_EQ(avatar.mainSkinController, skins[0]);
        EXPECT_EQ(shapes[0]->shape->controller, skins[0]);
        // An OBJ or STL body has no joints, so the model node itself stands as the skeleton root.
        // The COLLADA test below finds the joint J0 in that place instead.
        EXPECT_EQ(avatar.lastSkeletonRoot, model);
        // The list holds the new model's id alone, so the ids of bodies loaded earlier in the loop
        // are gone and not merely followed by the new one.
        EXPECT_EQ(avatar.modelRootIds, std::vector<int32_t>{model->id});
        EXPECT_EQ(gLibrary.avatarModelFile.path, path);
        ASSERT_TRUE(avatar.restPose);
        if (QString(c.what).startsWith("zip with two"))
            EXPECT_EQ(shapes[0]->shape->GetVertexCount(), 9u);
    }
    // With an address to send the file to, the message asks for it.
    const KeptSettings kept(VersionInfo::Instance().GetOrganizationName(),
                            QStringLiteral("preference"));
    // The temporary settings object is destroyed at the end of the statement, which writes the
    // value out before the load. The address is thus looked up when a load fails: the refusals
    // above ran without it and did not ask for the file.
    QSettings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("preference"))
        .setValue(QStringLiteral("SupportAddress"), QStringLiteral("help@example.org"));
    EXPECT_FALSE(LoadModel(Write("other.xyz", grid)));
    EXPECT_EQ(messages.Shown().back().text, kFailure + "help@example.org");
}

TEST_F(AvatarModel, AColladaBodyKeepsItsSkinJointsTheAvatarsDisplayAndItsBoundingVolumes)
{
    // The bounding volumes saved beside the body come with it.
    auto* pan = new Pan;
    pan->name = "Thigh";
    gLibrary.pans.push_back(pan);
    gLibrary.heldPans.push_back(pan);
    gLibrary.heldPans.ownsElements = true;
    ASSERT_TRUE(SavePanFile(dir.filePath("body.pan")));
    // Emptying the library after saving means that the one volume found after the load can only
    // have come from body.pan. The pan pointer is not used again from here on.
    gLibrary.DeletePansAndArrangements();
    ASSERT_TRUE(gLibrary.pans.empty());

    // Set before the load so that the test can tell a kept mode from a reset one. In this mode the
    // new shapes must come out untextured.
    gLibrary.avatar.displayMode = 3;
    ASSERT_TRUE(LoadModel(WriteBody()));
    ASSERT_EQ(gLibrary.pans.size(), 1u);
    EXPECT_EQ(gLibrary.pans[0]->name, "Thigh");
    Avatar& avatar = gLibrary.avatar;
    Transformer3D* model = Find("body");
    ASSERT_TRUE(model);
    EXPECT_EQ(model->parent, avatar.root);
    ASSERT_TRUE(avatar.mainSkinController);
    EXPECT_EQ(avatar.mainSkinController->jointCount, 4u);
    ASSERT_TRUE(avatar.lastSkeletonRoot);
    // The skeleton root is the document's top joint and not the model node, and its id is the only
    // one listed.
    EXPECT_EQ(avatar.lastSkeletonRoot->name, "J0");
    EXPECT_EQ(avatar.skeletonRootIds, std::vector<int32_t>{avatar.lastSkeletonRoot->id});
    // The joint that hair, glasses and earrings hang on in the accessory tests must be found in
    // the loaded tree.
    EXPECT_TRUE(Find("j_c_headTip"));
    // The display mode the avatar had before the load is on the new shapes.
    EXPECT_EQ(avatar.displayMode, 3);
    for (MatShape* shape : ShapesOf(model)) EXPECT_FALSE(shape->textured);
}

TEST_F(AvatarModel, AddingToTheWorkplaceKeepsTheModelAndForgetsTheAvatarFiles)
{
    ASSERT_TRUE(LoadModel(WriteBody()));
    Avatar& avatar = gLibrary.avatar;
    Transformer3D* root = avatar.root;
    // The id is kept rather than the node pointer, and it is compared with the first child after
    // the second model has been added.
    const int body = Find("body")->id;
    // Three of the records get a path first, so finding "NULL" in them later proves that adding a
    // model resets them and that they were not simply empty all along.
    for (LibraryFileSlot slot : {LibraryFileSlot::AvatarFile, LibraryFileSlot::Hair, LibraryFileSlot::AvatarPose})
        gLibrary.FileRecord(slot).SetFilePath(dir.filePath("some.file"));
    const QString obj = Write("extra.obj", ObjGrid(3));
    // The second argument makes the load add to the avatar instead of replacing it, so the root
    // stays the same object and gains a second child.
    ASSERT_TRUE(LoadModel(obj, true));
    EXPECT_EQ(avatar.root, root);
    ASSERT_EQ(root->children.size(), 2u);
    EXPECT_EQ(root->children[0]->id, body);
    EXPECT_EQ(avatar.modelRootIds.size(), 2u);
    // The copy of the tree has both models.
    ASSERT_TRUE(avatar.restPose);
    EXPECT_EQ(avatar.restPose->children.size(), 2u);
    for (LibraryFileSlot slot :
         {LibraryFileSlot::AvatarFile, LibraryFileSlot::AvatarSize, LibraryFileSlot::AvatarPose,
          LibraryFileSlot::AnimationFile, LibraryFileSlot::ArrangementBV, LibraryFileSlot::ArrangementPoint,
          LibraryFileSlot::Hair, LibraryFileSlot::LeftShoe, LibraryFileSlot::RightShoe})
        EXPECT_EQ(gLibrary.FileRecord(slot).path, "NULL") << int(slot);
    // The model record is not reset with the others; it takes the path of the model added last.
    EXPECT_EQ(gLibrary.avatarModelFile.path, obj);

    // Failing to add leaves the avatar as it was.
    EXPECT_FALSE(LoadModel(Write("broken.xyz", "x"), true));
    EXPECT_EQ(avatar.root, root);
    EXPECT_EQ(root->children.size(), 2u);
}

TEST_F(AvatarModel, AMorphTargetPlaysOnlyOnAShapeOfItsVertexCount)
{
    ASSERT_TRUE(LoadModel(Write("body.obj", ObjGrid(4))));
    AnimationController& motion = gLibrary.avatarMotion;
    // Playback values are set before the morph loads and compared at the end, to show that taking
    // on a new animation does not reset them.
    motion.loop = true;
    motion.playbackSpeed = 2.0f;
    motion.framesPerSecond = 24;

    // A 5 by 5 grid has 25 vertices and the body's 4 by 4 grid has 16. The target is refused with
    // one message and no instance is added.
    LoadMorphTarget(Write("wide.obj", ObjGrid(5)), 1.0f, 60, false, 0, 1, 2, false, false, false);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, "Not compatible with the current Avatar.");
    EXPECT_TRUE(motion.instances.empty());

    // The same 16 vertices at another height: the count fits, so the morph is accepted and no
    // further message appears.
    LoadMorphTarget(Write("lifted.obj", ObjGrid(4, 50.0f)), 1.0f, 60, false, 0, 1, 2, false, false, false);
    EXPECT_EQ(messages.Shown().size(), 1u);
    ASSERT_EQ(motion.instances.size(), 1u);
    auto* morph = dynamic_cast<DeformableBodyAnimation*>(motion.instances[0].animation);
    ASSERT_TRUE(morph);
    EXPECT_EQ(morph->name, "Morph");
    EXPECT_EQ(morph->target, gLibrary.avatar.mainSkinController);
    // The length of 60 passed in ends at 2.0. Dividing it by the 24 frames per second set above
    // would give 2.5, so the end time does not follow that setting.
    EXPECT_FLOAT_EQ(motion.endTime, 2.0f);
    // Without a garment the morph has been played to its end.
    EXPECT_FLOAT_EQ(motion.currentTime, 2.0f);
    EXPECT_TRUE(motion.loop);
    EXPECT_FLOAT_EQ(motion.playbackSpeed, 2.0f);
    EXPECT_EQ(motion.framesPerSecond, 24u);
}

TEST_F(AvatarModel, AccessoriesHangOnTheirJointsAndReplaceTheirPredecessors)
{
    ASSERT_TRUE(LoadModel(WriteBody()));
    auto load = [this](const QString& path) {
        LoadAccessory(*scene, path, 1.0f, false, 0, 1, 2, false, false, false);
    };
    // These pointers stay usable through the accessory loads because the body itself is not loaded
    // again in between.
    Transformer3D* head = Find("j_c_headTip");
    Transformer3D* body = Find("body");
    ASSERT_TRUE(head && body);

    const QString hair = Write("hair.dae", AccessoryDocument({"hair"}));
    load(hair);
    EXPECT_TRUE(Texts().empty());
    std::vector<Transformer3D*> onHead = AccessoriesUnder(head);
    ASSERT_EQ(onHead.size(), 1u);
    // The document calls the accessory "hair" and the node ends up as "ST_Hair", so later lookups
    // must use the changed name.
    EXPECT_EQ(onHead[0]->name, "ST_Hair");
    EXPECT_EQ(gLibrary.hairFile.path, hair);
    // The ids of the node and its skin are copied now, since the next load deletes both and the
    // pointers may not be read after that.
    const int firstHair = onHead[0]->id;
    const std::vector<SkinController*> firstSkins = SkinsOf(onHead[0]);
    ASSERT_EQ(firstSkins.size(), 1u);
    const int firstSkin = firstSkins[0]->id;

    // Glasses share the joint: everything on it goes, skins included.
    load(Write("glasses.dae", AccessoryDocument({"ST_Glasses", "ST_Hair"})));
    onHead = AccessoriesUnder(head);
    ASSERT_EQ(onHead.size(), 1u);
    EXPECT_EQ(onHead[0]->name, "ST_Glasses");
    EXPECT_FALSE(IsAlive(firstHair));
    EXPECT_FALSE(IsAlive(firstSkin));
    // The file's second accessory was dropped with its tree, and freed.
    EXPECT_FALSE(Find("ST_Hair"));

    // A shoe replaces only the shoe of its own side, unlike on the head, where a new accessory
    // clears the joint. Left, right and left again leaves the right shoe first and the new left
    // shoe after it.
    load(WriteShoe("left.dae", "shoes_l"));
    load(WriteShoe("right.dae", "shoes_r"));
    load(WriteShoe("left2.dae", "shoes_l"));
    std::vector<QString> shoes;
    for (Transformer3D* a : AccessoriesUnder(body)) shoes.push_back(a->name);
    EXPECT_EQ(shoes, (std::vector<QString>{"shoes_r", "shoes_l"}));
    EXPECT_EQ(gLibrary.leftShoeFile.path, dir.filePath("left2.dae"));
    EXPECT_EQ(gLibrary.rightShoeFile.path, dir.filePath("right.dae"));
    EXPECT_TRUE(Texts().empty());

    // Removing the avatar takes every accessory along.
    frame.RemoveAvatar();
    EXPECT_FALSE(gLibrary.avatar.root);
    // Removing the body and its accessories leaves no controller registered, so the skins of the
    // hair, glasses and shoes have gone as well.
    EXPECT_EQ(gLibrary.controllers.size(), 0u);
}

TEST_F(AvatarModel, AnAccessoryWithoutItsJointOrAvatarAttachesNothing)
{
    const QString hair = Write("hair.dae", AccessoryDocument({"ST_Hair"}));
    LoadAccessory(*scene, hair, 1.0f, false, 0, 1, 2, false, false, false);
    EXPECT_EQ(Texts(), std::vector<QString>{"Avatar not found."});

    ASSERT_TRUE(LoadModel(Write("plain.obj", ObjGrid(3))));
    // Counted after the body is in place. The hair document is read before it turns out that its
    // joint is missing, and equal counts afterwards show that nothing of it stayed registered.
    const size_t controllers = gLibrary.controllers.size();
    const size_t shapes = gLibrary.matShapes.size();
    LoadAccessory(*scene, hair, 1.0f, false, 0, 1, 2, false, false, false);
    ASSERT_EQ(messages.Shown().size(), 2u);
    EXPECT_EQ(messages.Shown()[1].text, "Invalid file - mismatched joint name");
    // A refused accessory must not be recorded as the avatar's hair; "NULL" is the text a record
    // holds when it has no file.
    EXPECT_EQ(gLibrary.hairFile.path, "NULL");
    EXPECT_FALSE(Find("ST_Hair"));
    EXPECT_EQ(gLibrary.controllers.size(), controllers);
    EXPECT_EQ(gLibrary.matShapes.size(), shapes);

    // A plain body may come from an OBJ file but an accessory may not: this refusal has its own
    // text, different from the one for a missing joint.
    LoadAccessory(*scene, Write("hair.obj", ObjGrid(2)), 1.0f, false, 0, 1, 2, false, false, false);
    ASSERT_EQ(messages.Shown().size(), 3u);
    EXPECT_TRUE(messages.Shown()[2].text.startsWith("Failed to Load Accessory."));
}

TEST_F(AvatarModel, ScenePropsAreNamedByTheirIdAndRegistered)
{
    WritePicture(QStringLiteral("skinA.png"), Qt::yellow);
    WritePicture(QStringLiteral("skinB.png"), Qt::cyan);
    // The last path repeats the first. Loading one file twice must give two props with their own
    // ids, which is why four different ids are expected below.
    const QString paths[] = {Write("prop.obj", ObjGrid(3)), Write("prop.stl", StlTetrahedron()),
                             Write("prop.dae", AvatarBodyDocument()), dir.filePath("prop.obj")};
    std::set<int> ids;
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        Transformer3D* prop = LoadSceneProp(*scene, path, 1.0f, false, 0, 1, 2, false, false, false);
        ASSERT_TRUE(prop);
        EXPECT_EQ(prop->name, "Scene Prop " + QString::number(prop->id));
        EXPECT_EQ(prop->parent, scene->root);
        EXPECT_FALSE(ShapesOf(prop).empty());
        EXPECT_EQ(gLibrary.scenePropFiles[prop->id].path, path);
        EXPECT_EQ(gLibrary.sceneProps[prop->id]->node, prop);
        ids.insert(prop->id);
    }
    EXPECT_EQ(ids.size(), 4u);
    // An unknown extension and an OBJ without any geometry both return null, and the count of four
    // files after them shows that neither was registered.
    EXPECT_FALSE(LoadSceneProp(*scene, Write("prop.xyz", "x"), 1.0f, false, 0, 1, 2, false, false, false));
    EXPECT_FALSE(LoadSceneProp(*scene, Write("bad.obj", "nothing"), 1.0f, false, 0, 1, 2, false, false, false));
    EXPECT_EQ(gLibrary.scenePropFiles.size(), 4u);
    // The avatar's import values are not the props'.
    EXPECT_FALSE(gLibrary.avatar.root);
}

TEST_F(AvatarModel, TheGarmentCollidesWithTheBodyAndTheAccessoriesThatHangOnIt)
{
    ClothController cloth;
    // The library keeps a plain pointer to this local object, so it is set back to null at the
    // end, before the object is destroyed.
    gLibrary.currentClothController = &cloth;
    // Comparing sets ignores the order of the colliders but also hides duplicates, so the size of
    // the real list is checked separately once the hair has been replaced.
    auto colliders = [&cloth] { return std::set<Mesh*>(cloth.colliders.begin(), cloth.colliders.end()); };
    ASSERT_TRUE(LoadModel(WriteBody()));
    const std::vector<SkinController*> body = SkinsOf(Find("body"));
    ASSERT_EQ(body.size(), 1u);
    EXPECT_EQ(colliders(), std::set<Mesh*>{body[0]});

    LoadAccessory(*scene, Write("hair.dae", AccessoryDocument({"hair"})), 1.0f, false, 0, 1, 2, false, false, false);
    const std::vector<SkinController*> hair = SkinsOf(Find("ST_Hair"));
    ASSERT_EQ(hair.size(), 1u);
    EXPECT_EQ(colliders(), (std::set<Mesh*>{body[0], hair[0]}));
    // Earrings take the hair's place on the head and among the collision bodies.
    LoadAccessory(*scene, Write("hair2.dae", AccessoryDocument({"ST_Earring"})), 1.0f, false, 0, 1, 2, false, false,
                  false);
    const std::vector<SkinController*> second = SkinsOf(Find("ST_Earring"));
    ASSERT_EQ(second.size(), 1u);
    // The first hair's skin must have left the list. If it stayed, the garment would hold a
    // pointer to a deleted collision body.
    EXPECT_EQ(colliders(), (std::set<Mesh*>{body[0], second[0]}));
    EXPECT_EQ(cloth.colliders.size(), 2u);

    frame.RemoveAvatar();
    EXPECT_TRUE(cloth.colliders.empty());
    gLibrary.currentClothController = nullptr;
}

// The pattern window's avatar outline is rebuilt, and the window redrawn,
// after every change of the avatar's body: a body loaded (or refused), an
// accessory hung on it or taken off; without a pattern editor nothing asks.
TEST_F(AvatarModel, AvatarChangesRedrawThePatternWindowsOutline)
{
    PatternEditor editor;
    // The editor lives on the stack, so it has to be detached from the library's tree before the
    // test ends. The detaching below also sets up the last check.
    gLibrary.root.AddChild(&editor);
    RecordingView2D view2D;
    frame.view2D = &view2D;
    const QString hair = Write("hair.dae", AccessoryDocument({"hair"}));
    // The steps build on each other: the accessory needs the body, and the removal needs the
    // accessory on the head joint. The refused body comes last and must still cause a redraw.
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"body", [&] { ASSERT_TRUE(LoadModel(WriteBody())); }},
        {"accessory", [&] { LoadAccessory(*scene, hair, 1.0f, false, 0, 1, 2, false, false, false); }},
        {"accessory removed", [&] { RemoveAccessory(AccessoriesUnder(Find("j_c_headTip")).at(0)); }},
        {"refused body", [&] { EXPECT_FALSE(LoadModel(dir.filePath("missing.obj"))); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.first);
        const int before = view2D.requests;
        step.second();
        // Asks only for more requests than before, since how often one step redraws the window is
        // left open.
        EXPECT_GT(view2D.requests, before);
    }
    editor.DetachFromParent();
    const int before = view2D.requests;
    // The body is still loaded and the same file has attached before, so the missing editor is the
    // only reason that no redraw is requested.
    LoadAccessory(*scene, hair, 1.0f, false, 0, 1, 2, false, false, false);
    EXPECT_EQ(view2D.requests, before);
    frame.view2D = nullptr;
}

// An STL file is read once, for the size its options tell: the load, the
// prop and the morph target take what was read, not the file again (here
// rewritten in between), and a refused file says why at that read alone.
TEST_F(AvatarModel, AnStlReadForItsOptionsIsWhatLoads)
{
    const QString path = Write("once.stl", StlTetrahedron());
    // One facet with 3 vertices reaching 50, against the tetrahedron's 4 vertices and extent of
    // 10. Vertex count and size both reveal which of the two contents was loaded.
    const QString other = "solid o\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 50 0 0\n"
                          "vertex 0 50 0\nendloop\nendfacet\nendsolid o\n";
    const struct {
        const char* name;
        std::function<std::vector<MatShape*>(StlFileContent*)> load;
    } ways[] = {
        {"avatar",
         [&](StlFileContent* ahead) {
             EXPECT_TRUE(LoadAvatarModel(*scene, path, 2.0f, false, 0, 1, 2, false, false, false,
                                         false, true, MeshChoice::ByExtension, ahead));
             return ShapesOf(gLibrary.avatar.root);
         }},
        {"prop",
         [&](StlFileContent* ahead) {
             Transformer3D* prop = LoadSceneProp(*scene, path, 2.0f, false, 0, 1, 2, false, false,
                                                 false, MeshChoice::ByExtension, ahead);
             EXPECT_TRUE(prop);
             return ShapesOf(prop);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        // The previous way left the other content under this path, so the tetrahedron has to be
        // written again before it is measured.
        Write("once.stl", StlTetrahedron());
        ModelFileSize size = MeasureMeshFile(path);
        ASSERT_TRUE(size.stl && size.stl->success);
        EXPECT_DOUBLE_EQ(size.extent, 10.0);
        Write("once.stl", other.toStdString());
        // The loader gets a bare pointer into what the measurement holds, so that result has to
        // stay alive until the load returns.
        const std::vector<MatShape*> shapes = way.load(size.stl.get());
        ASSERT_EQ(shapes.size(), 1u);
        const Shape* shape = shapes[0]->shape;
        EXPECT_EQ(shape->GetVertexCount(), 4u);
        // The scale of 2 applies to what was read ahead: 10 becomes 20. Reading the rewritten file
        // would give 3 vertices and a largest coordinate of 100.
        float largest = 0.0f;
        for (uint32_t i = 0; i < shape->GetVertexCount() * 3; ++i)
            largest = std::max(largest, shape->GetPositions()[i]);
        EXPECT_FLOAT_EQ(largest, 20.0f);
    }
    // Without what was read, or read for another path, the file is read.
    Write("once.stl", StlTetrahedron());
    ModelFileSize size = MeasureMeshFile(path);
    ASSERT_TRUE(size.stl);
    // What was read ahead counts only for its own path. With another path in it the loader opens
    // the file itself and finds the 3 vertices written since.
    size.stl->path = dir.filePath("another.stl");
    Write("once.stl", other.toStdString());
    ASSERT_TRUE(LoadAvatarModel(*scene, path, 1.0f, false, 0, 1, 2, false, false, false, false,
                                true, MeshChoice::ByExtension, size.stl.get()));
    EXPECT_EQ(ShapesOf(gLibrary.avatar.root).at(0)->shape->GetVertexCount(), 3u);

    const size_t shown = messages.Shown().size();
    const ModelFileSize refused = MeasureMeshFile(Write("binary.stl", BinaryStl(1)));
    // A refused read still returns its content object, with success false and the extent 0, and
    // the message has already been shown by then.
    ASSERT_TRUE(refused.stl);
    EXPECT_FALSE(refused.stl->success);
    EXPECT_EQ(refused.extent, 0.0);
    ASSERT_EQ(messages.Shown().size(), shown + 1);
    EXPECT_EQ(messages.Shown().back().kind, 8);
}

// A text STL large enough to be read in stretches on the thread team opens
// as the window opens it (read ahead for the options, then loaded) into the
// body one thread reads: each triangle at the corners its facet wrote, in
// facet order (turned round where the axes mirror), the same vertices,
// normals and skin whatever the team's size.
TEST_F(AvatarModel, ALargeStlOpensIntoTheBodyItsFacetsWrite)
{
    // 69 by 69 cells with two facets each make 9522 facets and 28566 corners. At about 215 bytes a
    // facet the text is some two million bytes, above the 1572864 asked for below; a side of 60
    // would fall short.
    const int side = 70;
    std::string text = "solid grid\n";
    std::vector<Vector3> written; // three corners a facet
    char line[120];
    auto vertex = [&](int x, int y) {
        // Each corner is printed first and then parsed back from the same text, so the expected
        // values carry the rounding of the printed digits. Keeping the computed sine instead would
        // break the exact comparison with what the loader reads.
        std::snprintf(line, sizeof line, "%e %e %e", x * 10.0, 5.0 * std::sin(x * 0.3 + y * 0.2),
                      y * 10.0);
        float v[3];
        char* at = line;
        for (float& f : v) f = std::strtof(at, &at);
        written.emplace_back(v[0], v[1], v[2]);
        text += std::string("      vertex ") + line + "\n";
    };
    for (int y = 0; y + 1 < side; ++y)
        for (int x = 0; x + 1 < side; ++x)
            for (int t = 0; t < 2; ++t) {
                // The same normal is written for each facet. The normals of the loaded body are
                // compared only between the two team sizes, not with this one.
                text += "  facet normal 0 1 0\n    outer loop\n";
                vertex(x, y);
                vertex(x + 1, y + t);
                vertex(x + t, y + 1);
                text += "    endloop\n  endfacet\n";
            }
    text += "endsolid grid\n";
    ASSERT_GT(text.size(), size_t(3) << 19); // three stretches at least
    const QString path = Write("grid.stl", text);

    // Holds copies, because the next load replaces the avatar and frees the arrays that the shape
    // points to.
    struct Body {
        std::vector<float> positions, normals, skin;
        std::vector<uint32_t> corners;
    };
    // The checks inside are EXPECT because an ASSERT cannot be used in a function that returns a
    // value. When the shape count is wrong the body comes back empty, and the corner count check
    // in the caller stops the test.
    auto open = [&](bool mirror) {
        ModelFileSize size = MeasureMeshFile(path);
        EXPECT_TRUE(size.stl && size.stl->success);
        EXPECT_TRUE(LoadAvatarModel(*scene, path, 1.0f, false, 0, 1, 2, mirror, false, false, false,
                                    true, MeshChoice::ByExtension, size.stl.get()));
        Body body;
        const std::vector<MatShape*> shapes = ShapesOf(gLibrary.avatar.root);
        EXPECT_EQ(shapes.size(), 1u);
        if (shapes.size() != 1) return body;
        const Shape* shape = shapes[0]->shape;
        const size_t floats = size_t(shape->GetVertexCount()) * 3;
        body.positions.assign(shape->GetPositions(), shape->GetPositions() + floats);
        body.normals.assign(shape->GetNormals(), shape->GetNormals() + floats);
        EXPECT_EQ(shape->meshes.size(), 1u);
        const IndexedMesh* mesh = shape->meshes[0];
        body.corners.assign(mesh->positionIndices, mesh->positionIndices + mesh->cornerCount);
        const std::vector<SkinController*> skins = SkinsOf(gLibrary.avatar.root);
        EXPECT_EQ(skins.size(), 1u);
        if (!skins.empty())
            for (const Vector3& p : skins[0]->bindPositions)
                body.skin.insert(body.skin.end(), {p.x, p.y, p.z});
        return body;
    };
    // Kept so that the thread count can be put back after the single-thread run; the setting would
    // otherwise carry over to whatever runs later on this thread.
    const int team = omp_get_max_threads();
    for (bool mirror : {false, true}) {
        SCOPED_TRACE(mirror);
        const Body body = open(mirror);
        ASSERT_EQ(body.corners.size(), written.size());
        // Unmirrored, corner k is compared with written corner k. Mirrored, the order turns within
        // each facet: corners 3, 4 and 5 are compared with the written corners 5, 4 and 3, and x
        // changes its sign.
        for (size_t k = 0; k < written.size(); ++k) {
            // Mirrored, a facet's corners run the other way round.
            const size_t from = mirror ? k - k % 3 + 2 - k % 3 : k;
            const uint32_t v = body.corners[k];
            // Checks that all three floats of the vertex exist before they are read; an index
            // beyond the positions would otherwise read outside the vector.
            ASSERT_LT(size_t(v) * 3 + 2, body.positions.size());
            const Vector3 expected(mirror ? -written[from].x : written[from].x, written[from].y,
                                   written[from].z);
            ASSERT_EQ(Vector3(body.positions[3 * v], body.positions[3 * v + 1],
                              body.positions[3 * v + 2]),
                      expected)
                << k;
        }
        // The skin's bind positions equal the shape's positions float for float, so the collision
        // body starts exactly where the visible one stands.
        EXPECT_EQ(body.skin, body.positions);
        omp_set_num_threads(1);
        const Body alone = open(mirror);
        omp_set_num_threads(team);
        // Exact equality, without a tolerance: the numbering of the vertices and the rounding of
        // the normals must not depend on how the text was divided among the threads.
        EXPECT_EQ(alone.positions, body.positions);
        EXPECT_EQ(alone.normals, body.normals);
        EXPECT_EQ(alone.corners, body.corners);
        EXPECT_EQ(alone.skin, body.skin);
    }
}
