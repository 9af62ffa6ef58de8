// The avatar file: a round trip of everything it keeps, loading twice, the
// refused files and their messages, and the saves that must not succeed.
#include "avatar/AnimationController.h"
#include "avatar/Arrangement.h"
#include "avatar/MeasureKinds.h"
#include "avatar/Pan.h"
#include "avatar/SkinController.h"
#include "core/FileContainer.h"
#include "core/Utility.h"
#include "document/AvatarFile.h"
#include "document/AvatarLoading.h"
#include "graphics/MatShape.h"
#include "graphics/Shape.h"
#include "support/AvatarScene.h"
#include "support/RecordFiles.h"

#include <QFile>

#include <map>
#include <set>

using namespace Sartorine;
using namespace VstTest;

namespace {

// Entry names of the archive inside an avatar file.
QStringList ArchiveEntries(const QString& avt)
{
    // The payload of the container is itself a zip archive. It is copied to a temporary file
    // because the extraction works on a path.
    FileContainer container(avt, StorageWholeFile, FileKindAvt, "r");
    QByteArray payload;
    if (!container.ReadPayload(payload)) return {};
    const QString zip = MakeUniqueTempFilePath(avt + ".zip");
    QFile out(zip);
    if (!out.open(QIODevice::WriteOnly)) return {};
    out.write(payload);
    // The copy must be closed before it is extracted, or its last bytes may still be in the
    // buffer.
    out.close();
    QStringList entries;
    QString folder;
    // A failure at this or an earlier step gives an empty list, which matches none of the expected
    // names.
    if (!ExtractZipEntries(zip, entries, folder, true)) return {};
    QStringList names;
    // Folders are dropped and the names sorted, so the expected strings depend neither on the
    // place of extraction nor on the packing order.
    for (const QString& e : entries) names << GetFileName(e);
    names.sort();
    return names;
}

// A snapshot of what the library holds, kept as names and numbers instead of pointers. It
// therefore stays usable after the avatar has been removed and another one loaded in its place.
struct AvatarState {
    QString modelName;
    std::vector<QString> shapes;
    std::vector<uint32_t> vertexCounts;
    float skin[3];
    std::vector<QString> accessories; // "name@joint"
    std::vector<QString> pans, points;
    std::vector<std::vector<float>> bodyLengths;
    int rows = 0;

    // Reads the global library at the moment of the call. Without a root, or with a root that has
    // no children, it returns early and leaves the lists empty.
    static AvatarState Now()
    {
        AvatarState s;
        Avatar& a = gLibrary.avatar;
        if (!a.root || a.root->children.empty()) return s;
        s.modelName = a.root->children[0]->name;
        // The map is ordered by its key, so shapes and vertex counts are listed in key order and
        // not in the order of the walk.
        std::map<int, MatShape*> shapes;
        a.root->CollectMatShapes(shapes, false);
        std::vector<Transformer*> nodes;
        Transformer::CollectSubtree(a.root, nodes);
        for (Transformer* t : nodes)
            if (auto* n = dynamic_cast<Transformer3D*>(t); n && n->accessory)
                s.accessories.push_back(n->name + "@" + n->parent->name);
        for (const auto& e : shapes)
            if (std::find(s.accessories.begin(), s.accessories.end(), e.second->parent->name + "@") ==
                s.accessories.end()) {
                s.shapes.push_back(e.second->name);
                s.vertexCounts.push_back(e.second->shape->GetVertexCount());
            }
        s.skin[0] = a.GetSkinOffset();
        s.skin[1] = a.GetStaticFriction();
        s.skin[2] = a.GetKineticFriction();
        for (Pan* p : gLibrary.pans) s.pans.push_back(p->name + " " + QString::number(p->radiusX));
        for (Arrangement* p : gLibrary.arrangements) s.points.push_back(p->name);
        // The bodies are flattened row after row, which loses the shape of the matrix. The row
        // count below keeps a 2 by 2 matrix distinct from a 1 by 4 one.
        for (const auto& row : a.bodyMatrix)
            for (const Body& b : row) s.bodyLengths.push_back(b.lengthValues);
        s.rows = int(a.bodyMatrix.size());
        return s;
    }
    // Used for failure output. Shapes, pans and points appear as bare counts and the body lengths
    // not at all, so two states that compare unequal can still print the same text.
    std::string Text() const
    {
        QStringList t;
        t << modelName << QString::number(shapes.size()) << QString::number(accessories.size())
          << QString::number(pans.size()) << QString::number(points.size()) << QString::number(rows)
          << QString::number(skin[0]) << QString::number(skin[1]) << QString::number(skin[2]);
        for (const QString& a : accessories) t << a;
        for (uint32_t v : vertexCounts) t << QString::number(v);
        return t.join(' ').toStdString();
    }
    // The skin values are compared exactly. This works because the tests set 4.5, 0.25 and 0.125,
    // which binary floats hold without rounding and short decimal text can carry.
    bool operator==(const AvatarState& o) const
    {
        return modelName == o.modelName && shapes == o.shapes && vertexCounts == o.vertexCounts &&
               skin[0] == o.skin[0] && skin[1] == o.skin[1] && skin[2] == o.skin[2] &&
               accessories == o.accessories && pans == o.pans && points == o.points &&
               bodyLengths == o.bodyLengths && rows == o.rows;
    }
};

class AvatarFiles : public AvatarScene {
protected:
    // The COLLADA body with hair and two shoes, a pan, an arrangement point,
    // a sizing model and its skin values.
    void DressAvatar(const QString& bodyName = QStringLiteral("body.dae"))
    {
        // A fatal check in a helper leaves the helper and not the test that called it. The round
        // trip test therefore counts accessories and rows again before it goes on.
        ASSERT_TRUE(LoadModel(WriteBody(bodyName)));
        auto load = [this](const QString& path) {
            LoadAccessory(*scene, path, 1.0f, false, 0, 1, 2, false, false, false);
        };
        load(Write("hair.dae", AccessoryDocument({"hair"})));
        load(WriteShoe("left.dae", "shoes_l"));
        load(WriteShoe("right.dae", "shoes_r"));
        Avatar& a = gLibrary.avatar;
        a.SetSkinOffset(4.5f);
        a.SetStaticFriction(0.25f);
        a.SetKineticFriction(0.125f);

        // The pan is entered in two lists, and the held list is the one marked as owner. The
        // arrangement point and the measure below follow the same pattern.
        auto* pan = new Pan;
        pan->name = "Thigh";
        pan->jointName0 = "J0";
        pan->jointName1 = "J2";
        pan->radiusX = 70.0f;
        gLibrary.pans.push_back(pan);
        gLibrary.heldPans.push_back(pan);
        gLibrary.heldPans.ownsElements = true;
        auto* point = new Arrangement;
        point->name = "Front";
        // The point refers to its volume by name, so this has to match the name of the pan above.
        point->boundingVolumeName = "Thigh";
        gLibrary.arrangements.push_back(point);
        gLibrary.heldArrangements.push_back(point);
        gLibrary.heldArrangements.ownsElements = true;

        // The joint count comes from the loaded skin, so the model must be in place before the
        // bodies are sized.
        const uint32_t joints = a.mainSkinController->jointCount;
        a.bodyMatrix.assign(2, std::vector<Body>(2));
        float v = 1000.0f;
        for (auto& row : a.bodyMatrix)
            for (Body& b : row) {
                b.joints.resize(joints);
                // The length grows by 10 with each body, giving 1010, 1020, 1030 and 1040. Since
                // the four differ, swapped rows or columns show up when the states are compared.
                b.lengthValues.assign(Body::LengthCount, v += 10.0f);
                b.fatnessValues.assign(Body::FatnessCount, 300.0f);
            }
        // The matrix has to be filled before this call, as the sizing file is written from the
        // avatar.
        ASSERT_TRUE(a.SaveAvatarSizeFile(dir.filePath("sizing.avs")));

        // A height measure from the skin's highest triangle down to the floor.
        const Mesh* skin = a.MeasureMesh();
        ASSERT_NE(skin, nullptr);
        ASSERT_GT(skin->triangleCount, 0u);
        // Finds the triangle whose first corner lies highest; the other two corners are not looked
        // at. The strict comparison keeps the earliest triangle when several are equally high.
        uint32_t last = 0;
        for (uint32_t t = 0; t < skin->triangleCount; ++t)
            if (skin->positions[skin->indices[3 * size_t(t)]].y >
                skin->positions[skin->indices[3 * size_t(last)]].y)
                last = t;
        auto* height = new HeightMeasure;
        height->name = "Crown";
        for (int k = 0; k < 3; ++k) {
            height->surfacePoint.hostCorners[k] = skin->indices[3 * size_t(last) + size_t(k)];
            // Equal weights put the measured point at the centre of the triangle.
            height->surfacePoint.weights[k] = 1.0f / 3.0f;
        }
        SetSurfaceTriangle(height->surfacePoint, last);
        // The corners, the weights and the triangle have to be set first, because the measure is
        // computed from them on this mesh.
        height->Remeasure(skin);
        a.measures.push_back(height);
        a.loadedMeasures.push_back(height);
        a.loadedMeasures.ownsElements = true;
    }
};

} // namespace

// The state and the model parameter are taken before saving, the avatar is removed, and the loaded
// one is compared with them. The removal matters: without it, values left in the library could
// pass for loaded ones.
TEST_F(AvatarFiles, AnAvatarSavedWithEverythingComesBackEqual)
{
    DressAvatar();
    const AvatarState before = AvatarState::Now();
    const ModelParameter parameter = gLibrary.GetModelParameter(ModelEntryAvatar);
    // Hair and two shoes must really be attached, or the comparison at the end would say nothing
    // about accessories.
    ASSERT_EQ(before.accessories.size(), 3u);
    ASSERT_EQ(before.rows, 2);
    const QString avt = dir.filePath("dressed.avt");
    ASSERT_TRUE(SaveAvatarFile(avt, true));
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(gLibrary.avatarFile.path, avt);
    // Without a GL context the body's pictures make no textures: the
    // drawn round trip packs them.
    const uint32_t savedTriangle =
        SurfaceTriangle(static_cast<const HeightMeasure*>(gLibrary.avatar.measures[0])->surfacePoint);
    // Files made for the archive take the avatar file's base name, while the models keep their
    // own. The shoes have an .acc file beside their model and the hair has none.
    EXPECT_EQ(ArchiveEntries(avt).join(' ').toStdString(), "body.dae dressed.acs dressed.arr dressed.avs dressed.mea dressed.pan dressed.pos hair.dae "
                                                           "left.acc left.dae right.acc right.dae");
    // The side files written for the archive are gone again.
    EXPECT_EQ(QDir(GetWorkFolder()).entryList({"dressed.*"}, QDir::Files, QDir::Name), QStringList());

    frame.RemoveAvatar();
    ASSERT_FALSE(gLibrary.avatar.root);
    ASSERT_TRUE(LoadAvatarFile(*scene, avt, false, true));
    EXPECT_TRUE(Texts().empty()) << Texts().front().toStdString();
    const AvatarState after = AvatarState::Now();
    EXPECT_TRUE(after == before) << after.Text() << "\n" << before.Text();
    EXPECT_EQ(after.modelName, "body");
    // The part after the sign is the parent node: the hair hangs on the head joint, while both
    // shoes hang on the body itself.
    EXPECT_EQ(after.accessories,
              (std::vector<QString>{"ST_Hair@j_c_headTip", "shoes_l@body", "shoes_r@body"}));
    EXPECT_TRUE(gLibrary.GetModelParameter(ModelEntryAvatar) == parameter);
    EXPECT_EQ(gLibrary.avatarFile.path, avt);
    // These records must point at the unpacked copies. A path to one of the originals in the
    // test's folder would mean that the load did not use what was in the archive.
    for (const STFileInfo* record : {&gLibrary.avatarModelFile, &gLibrary.hairFile, &gLibrary.leftShoeFile,
                                     &gLibrary.rightShoeFile, &gLibrary.avatarSizeFile, &gLibrary.panFile,
                                     &gLibrary.arrangementFile})
        EXPECT_TRUE(IsPathInsideFolder(record->path, GetWorkFolder())) << record->path.toStdString();
    EXPECT_TRUE(gLibrary.avatar.HasValidBodySpaceData());
    // The measures came back with it, on the same place of the skin.
    ASSERT_EQ(gLibrary.avatar.measures.size(), 1u);
    const auto* height = dynamic_cast<const HeightMeasure*>(gLibrary.avatar.measures[0]);
    ASSERT_NE(height, nullptr);
    EXPECT_EQ(height->name, "Crown");
    // The triangle was noted before the avatar was removed, so this compares the loaded place with
    // the saved one and not with itself.
    EXPECT_EQ(SurfaceTriangle(height->surfacePoint), savedTriangle);
    EXPECT_EQ(height->segments[Measure::Surface].size(), 1u) << "remeasured on the skin";
    EXPECT_TRUE(IsPathInsideFolder(gLibrary.measureFile.path, GetWorkFolder()));
}

// An avatar file gets a new model path each time it is unpacked, so a second load does not count
// as the same model. A plain record names the path directly, and when that model is already on
// stage the load is refused.
TEST_F(AvatarFiles, LoadingTwiceUnpacksAgainButAPlainFileOfTheSameModelIsRefused)
{
    ASSERT_TRUE(LoadModel(WriteBody()));
    const QString avt = dir.filePath("a.avt");
    ASSERT_TRUE(SaveAvatarFile(avt, false));
    ASSERT_TRUE(LoadAvatarFile(*scene, avt, false, true));
    const QString firstModel = gLibrary.avatarModelFile.path;
    ASSERT_TRUE(LoadAvatarFile(*scene, avt, false, true));
    // Differing paths show that the second load unpacked the archive again.
    EXPECT_NE(gLibrary.avatarModelFile.path, firstModel);
    EXPECT_TRUE(Texts().empty());

    const int modelId = gLibrary.avatar.root->children[0]->id;
    AvatarRecord r;
    r.model = gLibrary.avatarModelFile.path;
    const QString plain = Write("plain.avt", FormatAvatarRecord(r).toStdString());
    EXPECT_FALSE(LoadAvatarFile(*scene, plain, false, true));
    EXPECT_EQ(Texts(), std::vector<QString>{"No Avatar!!!"});
    // The id tells whether the node is still the same one; a reloaded model could have the same
    // name.
    EXPECT_EQ(gLibrary.avatar.root->children[0]->id, modelId);
}

TEST_F(AvatarFiles, RefusedFilesShowTheirMessageAndChangeNothing)
{
    ASSERT_TRUE(LoadModel(WriteBody()));
    const QString model = gLibrary.avatarModelFile.path;
    const QString other = Write("other.obj", ObjGrid(3));
    // The reference record, which names a model that exists. Most of the cases below are this text
    // with a single spot damaged, so the refusal can be traced to that spot.
    const std::string good = FormatAvatarRecord([&] {
                                 AvatarRecord r;
                                 r.model = other;
                                 return r;
                             }())
                                 .toStdString();
    // Works on a copy, so the reference stays intact. The searched text must occur in it:
    // otherwise find returns npos and replace throws.
    auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    const QString noRecord = dir.filePath("norecord.avt");
    {
        const QString zip = dir.filePath("norecord.zip");
        // The archive is well formed but holds a model alone, so opening it succeeds and the
        // search for the record is what fails.
        ASSERT_TRUE(CreateZipArchive(zip, {other}));
        FileContainer c(noRecord, StorageWholeFile, FileKindAvt, "w");
        ASSERT_TRUE(c.TakePayloadFromFile(zip) && c.Save());
    }
    // An archive whose record reaches out of its folder for a model.
    const QString escaping = dir.filePath("escaping.avt");
    {
        // The model is really written to the work folder, so that the refusal is about the name
        // reaching out of its folder and not about an absent file.
        const QString outside = GetWorkFolder() + "outside.obj";
        ASSERT_TRUE(WriteTextFile(outside.toStdString(), ObjGrid(3)));
        AvatarRecord r;
        r.model = "../outside.obj";
        const QString acs = Write("escaping/escaping.acs", FormatAvatarRecord(r).toStdString());
        const QString zip = dir.filePath("escaping.zip");
        ASSERT_TRUE(CreateZipArchive(zip, {acs}));
        FileContainer c(escaping, StorageWholeFile, FileKindAvt, "w");
        ASSERT_TRUE(c.TakePayloadFromFile(zip) && c.Save());
    }
    struct Case {
        const char* what;
        QString path;
        QString message;
    };
    // The searched strings have to match what the writer produces, such as the scale written as
    // 1.000000. A message with a bar stands for two messages shown one after the other.
    const Case cases[] = {
        {"version 4", Write("v4.avt", replaced("Version: 3", "Version: 4")),
         "Failed to load because this file was created in a higher version."},
        {"no ModelParameter", Write("nomp.avt", replaced("ModelParameter: 1", "ModelParameter: x")),
         "Failed to read ModelParameter"},
        {"a scale that is no finite number", Write("inf.avt", replaced("ModelParameter: 1.000000", "ModelParameter: inf")),
         "Failed to read ModelParameter"},
        {"missing model", Write("missing.avt", replaced(other.toStdString(), dir.filePath("gone.obj").toStdString())),
         "Invalid Avatar file path.|No Avatar!!!"},
        {"no record file", noRecord, "Failed to load AVT file"},
        {"a packed name with a folder", escaping, "Invalid Avatar file path.|No Avatar!!!"},
        {"an avatar file as model", Write("self.avt", replaced(other.toStdString(), dir.filePath("self.avt").toStdString())),
         "Invalid Avatar file path."},
        {"a name with '^'", Write("caret.avt", replaced("other.obj", "oth^er.obj")), "Failed to load AVT file"},
        {"a name too long", Write("long.avt", replaced("other.obj", std::string(3000, 'n') + ".obj")),
         "Failed to load AVT file"},
        {"cut short", Write("short.avt", good.substr(0, good.size() / 2)), "Failed to load AVT file"},
        {"no file", dir.filePath("absent.avt"), "Failed to load AVT file"},
    };
    const int modelId = gLibrary.avatar.root->children[0]->id;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Messages pile up over the whole test, so the count before the load marks where those of
        // this case begin.
        const size_t shown = messages.Shown().size();
        EXPECT_FALSE(LoadAvatarFile(*scene, c.path, false, true));
        QStringList texts;
        for (size_t i = shown; i < messages.Shown().size(); ++i) texts << messages.Shown()[i].text;
        EXPECT_EQ(texts.join('|'), c.message);
        ASSERT_TRUE(gLibrary.avatar.root);
        // An unchanged id shows that the earlier avatar was neither removed nor loaded anew.
        EXPECT_EQ(gLibrary.avatar.root->children[0]->id, modelId);
        EXPECT_EQ(gLibrary.avatarModelFile.path, model);
        // The avatar on stage was loaded as a plain model, so there is no avatar file, which the
        // library records as the text NULL. A refused load must not put its own path there.
        EXPECT_EQ(gLibrary.avatarFile.path, "NULL");
    }
    // The same record unbroken loads; a version 1 record without its
    // ExportOBJ and Measure records too, with the model taking part in OBJ
    // export.
    EXPECT_TRUE(LoadAvatarFile(*scene, Write("good.avt", good), false, true));
    std::string v1 = replaced("Version: 3|^^|ExportOBJ: 1|^^|", "Version: 1|^^|");
    // Measure is the last record, so cutting from its name to the end removes nothing else.
    v1 = v1.substr(0, v1.find("Measure:"));
    // The record for version 1 names the same model that has just been loaded, and a plain record
    // of the current model is refused. Another body has to take its place first.
    ASSERT_TRUE(LoadModel(WriteBody("again.dae")));
    EXPECT_TRUE(LoadAvatarFile(*scene, Write("v1.avt", v1), false, true));
    EXPECT_TRUE(static_cast<Transformer3D*>(gLibrary.avatar.root->children[0])->listed);
    EXPECT_EQ(gLibrary.avatar.root->children[0]->name, "other");
}

// Covers the records that depend on the version and model parameters with fewer than eight
// numbers. Records that parse are also formatted and parsed again, so reader and writer are held
// to the same form.
TEST_F(AvatarFiles, RecordsParseWithTheirVersionGatesAndShortModelParameters)
{
    struct Case {
        const char* text;
        bool parses;
        int version;
        bool exportObj;
        ModelParameter parameter;
        QString measure;
    };
    ModelParameter scaled;
    scaled.scale = 2.5f;
    // Matches the text 0.5 1 2 1 0 0 1 0: scale, automatic scaling, three axes, three negations.
    // The middle axis is not set here because its default is already 1.
    ModelParameter full;
    full.scale = 0.5f;
    full.autoScale = true;
    full.axes[0] = 2;
    full.axes[2] = 0;
    full.negate[1] = true;
    const char* tail = "Property: 1 2 3|^^|Size: NULL|^^|Pose: NULL|^^|ArrangementBV: NULL|^^|"
                       "ArrangementPoint: NULL|^^|Accessory: 0 NULL|^^|Accessory: 1 NULL|^^|Accessory: 2 NULL|^^|";
    // The cases keep bare pointers into these strings, so the array has to be a named object that
    // outlives them.
    const std::string rows[] = {
        std::string("Version: 3|^^|ExportOBJ: 0|^^|Model: m.dae|^^|ModelParameter: 0.5 1 2 1 0 0 1 0|^^|") + tail +
            "Measure: m.mea|^^|",
        std::string("Version: 2|^^|Model: m.dae|^^|ModelParameter: 2.5|^^|") + tail + "Measure: NULL|^^|",
        std::string("Model: m.dae|^^|ModelParameter:2.5 0|^^|") + tail,
        std::string("Version: 3|^^|Model: m.dae|^^|ModelParameter: 2.5|^^|") + tail + "Measure: NULL|^^|",
    };
    // Without a Version record the version is -1. ExportOBJ is required in version 3 and counts as
    // true in the older forms; the third row also does without Measure and without the space after
    // ModelParameter.
    const Case cases[] = {
        {rows[0].c_str(), true, 3, false, full, "m.mea"},
        {rows[1].c_str(), true, 2, true, scaled, "NULL"},
        {rows[2].c_str(), true, -1, true, scaled, "NULL"},
        {rows[3].c_str(), false, 3, true, scaled, "NULL"}, // no ExportOBJ in a version 3 file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        AvatarRecord r;
        QString message;
        int kind = -1;
        ASSERT_EQ(ParseAvatarRecord(c.text, r, message, kind), c.parses);
        // After a refused text the record may be partly filled, so its fields are not compared.
        if (!c.parses) continue;
        EXPECT_EQ(r.version, c.version);
        EXPECT_EQ(r.exportObj, c.exportObj);
        EXPECT_EQ(r.model, "m.dae");
        EXPECT_TRUE(r.parameter == c.parameter) << r.parameter.ToText().toStdString();
        EXPECT_EQ(r.property[2], 3.0f);
        EXPECT_EQ(r.measure, c.measure);
        // What the writer makes of it reads back the same.
        AvatarRecord again;
        ASSERT_TRUE(ParseAvatarRecord(FormatAvatarRecord(r), again, message, kind));
        EXPECT_TRUE(again.parameter == r.parameter);
        EXPECT_EQ(again.exportObj, r.exportObj);
    }
}

// Runs through the saves that must fail, then through the names and companion files of an archive,
// and last through saves that must leave existing files alone. The steps build on each other, as
// the files written along the way stay in the folder.
TEST_F(AvatarFiles, SavesThatCouldNotBeLoadedFailAndOddNamesArePackedReadably)
{
    // No avatar, no body model, another extension: nothing written.
    EXPECT_FALSE(SaveAvatarFile(dir.filePath("none.avt"), true));
    ASSERT_TRUE(LoadModel(Write("bo^dy.obj", ObjGrid(3))));
    EXPECT_FALSE(SaveAvatarFile(dir.filePath("x.obj"), true));
    gLibrary.avatarModelFile.SetFilePath("NULL");
    EXPECT_FALSE(SaveAvatarFile(dir.filePath("nomodel.avt"), true));
    // Three saves were refused but a single message was shown, so some refusals are silent and
    // reported by the return value alone.
    EXPECT_EQ(Texts(), std::vector<QString>{"Failed to save AVT file"});
    EXPECT_FALSE(QFile::exists(dir.filePath("none.avt")) || QFile::exists(dir.filePath("nomodel.avt")));

    // A left shoe without its map is packed alone, without complaint; the
    // model's '^' becomes '_' in the archive and in the record.
    gLibrary.avatarModelFile.SetFilePath(dir.filePath("bo^dy.obj"));
    // The shoe is entered by its path without being loaded; packing works from the recorded file.
    gLibrary.leftShoeFile.SetFilePath(WriteShoe("left.dae", "shoes_l", false));
    const size_t shown = messages.Shown().size();
    const QString avt = dir.filePath("odd.avt");
    ASSERT_TRUE(SaveAvatarFile(avt, true));
    EXPECT_EQ(messages.Shown().size(), shown);
    EXPECT_EQ(ArchiveEntries(avt).join(' ').toStdString(), "bo_dy.obj left.dae odd.acs odd.pos");
    // The readable name belongs to the archive, so no renamed copy may remain beside the model.
    EXPECT_FALSE(QFile::exists(dir.filePath("bo_dy.obj")));
    // An OBJ model takes the material libraries of its folder along when
    // it has none of its own name.
    Write("a.mtl", "newmtl a\n");
    Write("b.mtl", "newmtl b\n");
    ASSERT_TRUE(SaveAvatarFile(avt, true));
    EXPECT_EQ(ArchiveEntries(avt).join(' ').toStdString(), "a.mtl b.mtl bo_dy.obj left.dae odd.acs odd.pos");
    // With a library of the model's own name present, the other two are no longer packed. Its name
    // is changed in the same way as the model's, so the pair still matches inside the archive.
    Write("bo^dy.mtl", "newmtl own\n");
    ASSERT_TRUE(SaveAvatarFile(avt, true));
    EXPECT_EQ(ArchiveEntries(avt).join(' ').toStdString(), "bo_dy.mtl bo_dy.obj left.dae odd.acs odd.pos");

    frame.RemoveAvatar();
    ASSERT_TRUE(LoadAvatarFile(*scene, avt, false, true));
    // The node takes its name from the unpacked file, so the replaced character is visible here
    // too.
    EXPECT_EQ(gLibrary.avatar.root->children[0]->name, "bo_dy");

    // A save that fails (here: no view gives the container its picture)
    // keeps the earlier file byte for byte.
    const QByteArray earlier = ReadAll(avt);
    // The main frame is swapped for one without a view during this save alone. It must be put back
    // afterwards, since this frame is a local object and the later save needs a picture.
    RecordingFrame pictureless;
    gLibrary.mainFrame = &pictureless;
    EXPECT_FALSE(SaveAvatarFile(avt, true));
    gLibrary.mainFrame = &frame;
    EXPECT_EQ(messages.Shown().back().text, "Failed to save AVT file");
    // Comparing the bytes also catches a file that was truncated or rewritten before the save
    // failed.
    EXPECT_EQ(ReadAll(avt), earlier);

    // Under a project path the avatar file goes into a fresh work folder.
    QString written;
    // The path of the project serves for the name alone: project.zprj leads to project.avt. The
    // real location is handed back through the last argument.
    ASSERT_TRUE(SaveAvatarFile(dir.filePath("project.zprj"), true, &written));
    EXPECT_EQ(GetFileName(written), "project.avt");
    EXPECT_TRUE(IsPathInsideFolder(written, GetWorkFolder()));
    EXPECT_TRUE(QFile::exists(written));
    EXPECT_FALSE(QFile::exists(dir.filePath("project.avt")));
    // The folder holds the avatar file and nothing else, so the side files made for packing are
    // gone from it as well.
    EXPECT_EQ(QDir(GetDirectoryPath(written)).entryList(QDir::Files), QStringList{"project.avt"});
}

TEST_F(AvatarFiles, APlainRecordNamingFilesElsewhereAsksOnceAndSkipsAMissingMeasureFile)
{
    // A second temporary folder places the model and the hair outside the folder of the record,
    // which is what brings up the question.
    QTemporaryDir elsewhere;
    const QString model = elsewhere.filePath("far.obj");
    ASSERT_TRUE(WriteTextFile(model.toStdString(), ObjGrid(3)));
    const QString hair = elsewhere.filePath("far_hair.dae");
    ASSERT_TRUE(WriteTextFile(hair.toStdString(), AccessoryDocument({"hair"})));
    AvatarRecord r;
    r.model = model;
    r.accessory[0] = hair;
    // No file of this name is written anywhere in the test, so the load has to cope with its
    // absence.
    r.measure = "body.mea";
    const QString plain = Write("far.avt", FormatAvatarRecord(r).toStdString());

    // The answer has to be queued before the load, because the question is asked and answered
    // inside the call.
    messages.Answer("NO");
    EXPECT_FALSE(LoadAvatarFile(*scene, plain, false, true));
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].kind, 3);
    // Declining must leave the library as it was, which here means without an avatar and without a
    // model path.
    EXPECT_FALSE(gLibrary.avatar.root);
    EXPECT_EQ(gLibrary.avatarModelFile.path, "NULL");

    messages.Answer("YES");
    // The load succeeds although the hair cannot be attached: a failing accessory gives a message
    // but does not undo the model.
    EXPECT_TRUE(LoadAvatarFile(*scene, plain, false, true));
    // One question for both files; the hair finds no head on this body; the
    // measure file is not there and goes unmentioned.
    ASSERT_EQ(messages.Shown().size(), 3u);
    // The list still holds the question from the declined load at index 0, so the second load
    // added two entries: one question for both files and the complaint about the hair.
    EXPECT_EQ(messages.Shown()[1].kind, 3);
    EXPECT_EQ(messages.Shown()[2].text, "Invalid file - mismatched joint name");
    EXPECT_EQ(gLibrary.avatarModelFile.path, model);
    EXPECT_EQ(gLibrary.avatar.root->children[0]->name, "far");
}
