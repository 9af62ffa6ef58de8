// The avatar file read three ways: the input as it is (a container, a zip or
// a plain record file), wrapped in an avatar container, and as the record
// file of a zip. The body model and accessory loads are recorded instead of
// run, so what is tried is the file's own parsing and steps. A refused file
// leaves the document and the remembered files as they were.
#include "FuzzSupport.h"

#include "core/FileContainer.h"
#include "core/frame/MainFrameBase.h"
#include "document/AvatarFile.h"
#include "document/AvatarLoading.h"
#include "scene/SceneGraph.h"

#include <QPixmap>

using namespace Sartorine;
using namespace VstFuzz;

namespace {

// The main window of the seeds: the avatar container carries a picture.
class PictureFrame : public MainFrameBase {
public:
    bool SaveFileOfKind(int, int, const QString&, bool) override { return false; }
    bool SaveGarmentAs(const QString&, int, bool) override { return false; }
    QPixmap* RenderThumbnail(const QSize& size) override
    {
        auto* picture = new QPixmap(size);
        picture->fill(Qt::gray);
        return picture;
    }
};

int gModelLoads = 0;

bool RecordModel(SceneGraph&, const QString& path, const ModelParameter&, bool, bool)
{
    Require(QFileInfo(path).isFile(), "a model load was asked for a missing file");
    ++gModelLoads;
    return true;
}

void RecordAccessory(SceneGraph&, const QString& path, const ModelParameter&)
{
    Require(QFileInfo(path).isFile(), "an accessory load was asked for a missing file");
}

std::string Records()
{
    std::string out;
    for (int slot = 0; slot <= int(LibraryFileSlot::ButtonHoleStyleFile); ++slot)
        out += gLibrary.FileRecord(LibraryFileSlot(slot)).path.toStdString() + "|";
    return out;
}

void ResetRecords()
{
    for (int slot = 0; slot <= int(LibraryFileSlot::ButtonHoleStyleFile); ++slot)
        gLibrary.FileRecord(LibraryFileSlot(slot)).SetFilePath(QStringLiteral("NULL"));
}

SceneGraph& Scene()
{
    static SceneGraph* scene = new SceneGraph;
    return *scene;
}

void Feed(const QString& path)
{
    ResetRecords();
    const DocumentSnapshot before = TakeSnapshot(Records());
    const int loads = gModelLoads;
    if (!LoadAvatarFile(Scene(), path, false, true)) {
        Require(gModelLoads == loads, "a refused avatar file loaded a model");
        RequireUnchanged(before, Records());
    } else {
        Require(gModelLoads == loads + 1, "an accepted avatar file loaded no model");
        gLibrary.DeletePansAndArrangements();
    }
    ResetRecords();
}

} // namespace

void VstFuzz::WriteSeeds()
{
    PictureFrame frame;
    gLibrary.mainFrame = &frame;
    const QString model = Folder() + "/body.obj";
    QFile obj(model);
    if (obj.open(QIODevice::WriteOnly))
        obj.write("v 0 0 0\nv 10 0 0\nv 0 10 0\nv 10 10 0\nf 1 2 4\nf 1 4 3\n");
    obj.close();
    SceneGraph scene;
    if (LoadAvatarModel(scene, model, 1.0f, false, 0, 1, 2, false, false, false, false, true)) {
        const QString avt = Folder() + "/seed.avt";
        if (SaveAvatarFile(avt, true)) {
            Seed("container", FileBytes(avt));
            FileContainer container(avt, StorageWholeFile, FileKindAvt, QStringLiteral("r"));
            QByteArray payload;
            if (container.ReadPayload(payload)) Seed("zip", payload.toStdString());
        }
    }
    gLibrary.avatarMotion.ClearMotions();
    gLibrary.avatar.Unload();
    gLibrary.mainFrame = nullptr;
    AvatarRecord r;
    r.model = model;
    r.accessory[0] = Folder() + "/hair.dae";
    Seed("plain-3", FormatAvatarRecord(r).toStdString());
    Seed("plain-1", "Version: 1|^^|Model: body.obj|^^|ModelParameter: 1.000000 0 0 1 2 0 0 0|^^|"
                    "Property: 3.0 0.8 0.05|^^|Size: NULL|^^|Pose: NULL|^^|ArrangementBV: NULL|^^|"
                    "ArrangementPoint: NULL|^^|Accessory: 0 NULL|^^|Accessory: 1 NULL|^^|Accessory: 2 NULL|^^|");
    EndInput();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        SetAvatarFileLoaders({&RecordModel, &RecordAccessory});
        Scene(); // its root and camera live for the whole run
        return true;
    }();
    (void)ready;
    const QString path = WriteInput(QStringLiteral("input.avt"), data, size);
    Feed(path);

    // The same bytes as the payload of an avatar container, with a picture
    // of its own (no view draws one here).
    {
        const QString wrapped = Folder() + "/wrapped.avt";
        const QString payload = WriteInput(QStringLiteral("payload.bin"), data, size);
        bool saved = false;
        {
            FileContainer container(wrapped, StorageWholeFile, FileKindAvt, QStringLiteral("w"));
            container.thumbnail = std::make_unique<QPixmap>(4, 4);
            container.thumbnail->fill(Qt::gray);
            saved = container.TakePayloadFromFile(payload) && container.Save();
        }
        // The container takes no empty payload.
        if (saved) Feed(wrapped);
    }
    // And as the record file of a zip.
    const QString record = WriteInput(QStringLiteral("input.acs"), data, size);
    const QString zip = Folder() + "/zipped.avt";
    if (CreateZipArchive(zip, {record})) Feed(zip);
    EndInput();
    return 0;
}
