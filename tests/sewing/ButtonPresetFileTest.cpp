// Button presets as the preset maker writes them: the container kind, the
// archive's entries and their order, the description's bytes, and the
// styles read back from them; the faults a write must not have (an earlier
// preset lost, a preset that names a model it lacks, files left in the
// work folder, textures packed from outside the model's folder).
#include "core/FileContainer.h"
#include "core/Utility.h"
#include "document/Library.h"
#include "pattern/pieces/FabricTestSupport.h"
#include "sewing/ButtonPresetFile.h"
#include "sewing/ButtonStyleBase.h"
#include "support/ButtonPresets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>

using namespace Sartorine;
using namespace VstTest;

namespace {

class ButtonPresetFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        gLibrary.Initialize();
        gLibrary.mainFrame = &frame;
        folder = MakeScratchFolder();
        workBefore = QDir(GetWorkFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
    void TearDown() override
    {
        EXPECT_EQ(QDir(GetWorkFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), workBefore)
            << "the writer left files in the work folder";
        gLibrary.mainFrame = nullptr;
        gLibrary.ClearAll();
    }

    QString Put(const QString& name, const std::string& bytes) const
    {
        const QString path = folder + "/" + name;
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes.data(), qint64(bytes.size()));
        return path;
    }
    // The bare names of the archive's entries in order, and the bytes of
    // each.
    struct Archive {
        int32_t kind = -1;
        QStringList entries;
        std::map<QString, QByteArray> bytes;
    };
    Archive Open(const QString& path) const
    {
        Archive a;
        FileContainer container(path);
        a.kind = container.GetKind();
        QByteArray payload;
        EXPECT_TRUE(container.ReadPayload(payload));
        const QString zip = folder + "/payload.zip";
        QFile out(zip);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(payload);
        out.close();
        QStringList written;
        QString into;
        EXPECT_TRUE(ExtractZipEntries(zip, written, into, true));
        for (const QString& file : written) {
            const QString name = QFileInfo(file).fileName();
            a.entries << name;
            QFile in(file);
            EXPECT_TRUE(in.open(QIODevice::ReadOnly));
            a.bytes[name] = in.readAll();
        }
        QDir(into).removeRecursively();
        QFile::remove(zip);
        return a;
    }

    // The descriptor lies in the work folder: it sorts before or after the
    // files of the scratch folder by the two folders' paths.
    QStringList WithDescriptor(const QString& descriptor, QStringList others) const
    {
        if (GetWorkFolder() < folder)
            others.prepend(descriptor);
        else
            others.append(descriptor);
        return others;
    }

    TimerFrame frame;
    ScriptedMessages messages;
    QString folder;
    QStringList workBefore;
};

} // namespace

TEST_F(ButtonPresetFiles, WrittenPresetsReadBackAsWritten)
{
    const QString obj = Put("model/button.obj", BasicButtonObj());
    Put("model/button.mtl", BasicButtonMtl());
    const QString thumb = Put("pictures/thumb.png", PngBytes(37, 37, qRgb(200, 190, 160)));
    const QString image = Put("pictures/hole.png", PngBytes(40, 16, qRgb(40, 40, 40)));
    const QString none = "NULL";
    struct Case {
        const char* name;
        bool head;
        QString thumbnail, obj, image;
        QStringList entries; // but the descriptor, in the order of their full paths
    } cases[] = {
        {"hole with nothing", false, none, none, none, {}},
        {"head with everything", true, thumb, obj, image, {"button.mtl", "button.obj", "hole.png", "thumb.png"}},
        {"hole with everything", false, thumb, obj, image, {"button.mtl", "button.obj", "hole.png", "thumb.png"}},
        {"hole with one picture twice", false, image, none, image, {"hole.png"}},
        {"head without model", true, thumb, none, none, {"thumb.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = folder + (c.head ? "/Coat.old.btn" : "/Coat.old.bth");
        ASSERT_EQ(WriteButtonPresetFile(target, c.head, "Round", 0, 1.25, c.thumbnail, c.obj, c.image),
                  ButtonPresetOutcome::Written);
        const Archive a = Open(target);
        EXPECT_EQ(a.kind, c.head ? FileKindBtn : FileKindBth);
        QFile raw(target);
        ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
        EXPECT_EQ(raw.read(16), QByteArray(c.head ? " BTN        TAV " : " BTH        TAV "));
        EXPECT_EQ(a.entries, WithDescriptor("Coat.old.bnd", c.entries));
        ButtonDescription d;
        d.name = "Round";
        d.scale = 1.25f;
        d.thumbnail = GetFileName(c.thumbnail).toStdString();
        d.model = GetFileName(c.obj).toStdString();
        d.holeImage = GetFileName(c.image).toStdString();
        EXPECT_EQ(a.bytes.at("Coat.old.bnd").toStdString(), DescriptionBytes(d, !c.head));

        std::unique_ptr<ButtonStyleBase> style;
        if (c.head)
            style = std::make_unique<ButtonHeadStyle>(target);
        else
            style = std::make_unique<ButtonStyleBase>(target, false);
        ASSERT_TRUE(style->IsRead());
        EXPECT_EQ(style->GetName(), "Round");
        EXPECT_EQ(style->scale, 1.25f);
        EXPECT_EQ(style->type, 0);
        EXPECT_EQ(bool(style->thumbnail), c.thumbnail != none);
        EXPECT_EQ(style->Mesh3D::triangleCount > 0, c.obj != none);
        EXPECT_EQ(!style->textureFile.isEmpty(), !c.head && c.image != none);
    }
    // A hole with nothing chosen: version, empty name, type, scale 1 and
    // three "NULL", 40 bytes.
    const QString bare = folder + "/bare.bth";
    ASSERT_EQ(WriteButtonPresetFile(bare, false, "", 0, 1.0, none, none, none), ButtonPresetOutcome::Written);
    EXPECT_EQ(Open(bare).bytes.at("bare.bnd").size(), 40);
    EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(ButtonPresetFiles, MapsArePackedByBareNameAndOnlyFromTheModelsFolder)
{
    const QString obj = Put("model/button.obj", BasicButtonObj());
    Put("model/button.mtl", "newmtl ButtonMaterial\nKd 0.8 0.8 0.8\nmap_Kd maps/wood.png\n"
                            "newmtl Other\nmap_Ka ../secret.png\nmap_d maps/wood.png\n");
    Put("model/maps/wood.png", PngBytes(4, 4, qRgb(120, 80, 40)));
    Put("secret.png", PngBytes(4, 4, qRgb(1, 2, 3)));
    // Two pictures of one name: a reader keeps the one whose full path
    // sorts first.
    const QString first = Put("a/same.png", PngBytes(37, 37, qRgb(10, 10, 10)));
    const QString second = Put("b/same.png", PngBytes(40, 16, qRgb(20, 20, 20)));
    const QString target = folder + "/Wood.bth";
    ASSERT_EQ(WriteButtonPresetFile(target, false, "Wood", 0, 1.0, second, obj, first), ButtonPresetOutcome::Written);
    const Archive a = Open(target);
    EXPECT_EQ(a.entries, WithDescriptor("Wood.bnd", {"same.png", "button.mtl", "button.obj", "wood.png"}));
    ButtonStyleBase style(target, false);
    ASSERT_TRUE(style.IsRead());
    ASSERT_TRUE(style.thumbnail);
    EXPECT_EQ(style.thumbnail->size(), QSize(37, 37)) << "the first path's picture";
}

TEST_F(ButtonPresetFiles, FailedWritesKeepTheEarlierPresetAndLeaveNoFile)
{
    const QString target = folder + "/Keep.btn";
    ASSERT_EQ(WriteButtonPresetFile(target, true, "Kept", 0, 1.0, "NULL", "NULL", "NULL"),
              ButtonPresetOutcome::Written);
    QFile before(target);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray kept = before.readAll();
    before.close();

    // A model that is not there: no preset naming it, no file.
    const QString missing = folder + "/Missing.btn";
    EXPECT_EQ(WriteButtonPresetFile(missing, true, "Gone", 0, 1.0, "NULL", folder + "/none.obj", "NULL"),
              ButtonPresetOutcome::ArchiveFailed);
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(WriteButtonPresetFile(target, true, "Gone", 0, 1.0, "NULL", folder + "/none.obj", "NULL"),
              ButtonPresetOutcome::ArchiveFailed);

    // A folder that takes no new file: the save fails, the old preset stays.
    if (::geteuid() != 0) {
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
        EXPECT_EQ(WriteButtonPresetFile(target, true, "New", 0, 1.0, "NULL", "NULL", "NULL"),
                  ButtonPresetOutcome::SaveFailed);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    }
    QFile after(target);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), kept);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"Keep.btn"});
}
