// Button styles read from their preset files: containers and bare archives,
// the description's versions, "NULL" parts, the bind rays and the height
// offset, the names a description may not use, and what every failure
// leaves: an unread style, the 3D view's timer running and no temporary
// files.
#include "core/FileContainer.h"
#include "core/Utility.h"
#include "document/Library.h"
#include "graphics/MatShape.h"
#include "graphics/ResourceLibrary.h"
#include "pattern/pieces/FabricTestSupport.h"
#include "pattern/pieces/PrintTexture.h"
#include "sewing/ButtonStyleBase.h"
#include "support/ButtonPresets.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

using namespace Sartorine;
using namespace VstTest;

namespace {

class ButtonStyles : public ::testing::Test {
protected:
    void SetUp() override
    {
        gLibrary.Initialize();
        gLibrary.mainFrame = &frame;
        folder = MakeScratchFolder();
    }
    void TearDown() override
    {
        // The frame is a member of the fixture, so the library must let go of it before the
        // fixture is destroyed.
        gLibrary.mainFrame = nullptr;
        gLibrary.ClearAll();
    }

    // Writes a preset into the scratch folder and returns its path. A kind of -1 leaves out the
    // container, so that the file is the bare archive.
    QString Write(const QString& name, const std::map<std::string, std::string>& files, int32_t kind)
    {
        const QString path = folder + "/" + name;
        EXPECT_TRUE(WriteButtonPreset(path, folder + "/work", files, kind));
        return path;
    }

    // The default head's files with another description.
    static std::map<std::string, std::string> HeadFiles(const ButtonDescription& d)
    {
        std::map<std::string, std::string> files = DefaultButtonFiles(false);
        // Replaces the bytes under the same entry name; a second name would put two descriptions
        // into the archive.
        files["BasicButtonHeadStyle.bnd"] = DescriptionBytes(d, false);
        return files;
    }

    // The timer was stopped and runs again.
    void ExpectTimerRestarted(int before)
    {
        EXPECT_TRUE(frame.view.running);
        // Two switches at least, one off and one on. The running flag alone would also hold if the
        // timer had never been stopped.
        EXPECT_GE(frame.view.switches, before + 2);
    }

    TimerFrame frame;
    ScriptedMessages messages;
    QString folder;
};

} // namespace

TEST_F(ButtonStyles, ContainerAndBareArchiveReadAlike)
{
    struct Case {
        const char* file;
        const char* description;
        int32_t kind;
    };
    // The second archive's description differs in name and in the case of its extension, so a
    // reader must find it by extension, whatever its case, and not by a fixed name.
    for (const Case& c : {Case{"head.btn", "BasicButtonHeadStyle.bnd", FileKindBtn},
                          Case{"old.btn", "OLD.BND", -1}}) {
        SCOPED_TRACE(c.file);
        std::map<std::string, std::string> files = DefaultButtonFiles(false);
        // Taken out first so that the archive holds one description, the one added below.
        files.erase("BasicButtonHeadStyle.bnd");
        ButtonDescription d;
        d.type = 2;
        d.scale = 1.5f;
        files[c.description] = DescriptionBytes(d, false);
        const QString path = Write(c.file, files, c.kind);
        const int switches = frame.view.switches;
        // Declared outside the block, since the folder is checked again after the style has been
        // destroyed.
        QString extracted;
        {
            ButtonHeadStyle style(path);
            ASSERT_TRUE(style.IsRead());
            ExpectTimerRestarted(switches);
            EXPECT_EQ(style.GetName(), "Basic Button");
            EXPECT_EQ(style.type, 2);
            EXPECT_EQ(style.scale, 1.5f);
            // A successful read leaves the preset's path in the resources; a failed one must not
            // touch it, as the last test checks.
            EXPECT_EQ(Resources().buttonStyleFile.path, path);
            ASSERT_TRUE(style.thumbnail);
            EXPECT_EQ(style.thumbnail->size(), QSize(37, 37));
            // The disc (8 triangles) scaled by 1.5 sits 1.5 mm above the
            // origin: the offset is that plus 3.
            EXPECT_EQ(style.Mesh3D::triangleCount, 8u);
            EXPECT_NEAR(style.heightOffset, 4.5f, 1e-4f);
            ASSERT_NE(style.renderShape, nullptr);
            // A single reference is counted although the style points to the shape and the
            // resource library lists it too.
            EXPECT_EQ(style.renderShape->referenceCount, 1u);
            const auto& shapes = Resources().matShapes.elements;
            EXPECT_NE(std::find(shapes.begin(), shapes.end(), style.renderShape), shapes.end());
            // Each tie point lies below the disc: its upward ray meets a
            // triangle, and the weights put the hit over the point.
            const Vector3 ties[3] = {{4.5f, 1.5f, 0}, {-4.5f, 1.5f, 0}, {0, 1.5f, 4.5f}};
            // Works the binding backwards: the triangle and weights of each record are turned into
            // a point again, which must be the tie point's place at the disc's height of 1.5.
            for (int k = 0; k < 3; ++k) {
                const ButtonBindRecord& r = style.bindRecords[k];
                // Weights of a point on a triangle add up to 1; a ray that met nothing leaves a
                // sum of 0.
                EXPECT_NEAR(r.w0 + r.w1 + r.w2, 1.0f, 1e-5f);
                Vector3 p;
                const float w[3] = {r.w0, r.w1, r.w2};
                style.GetPointOnFace3D(&p, r.triangle, w);
                EXPECT_NEAR((p - ties[k]).Length(), 0.0f, 1e-3f) << k;
            }
            extracted = style.GetExtractionFolder();
            EXPECT_TRUE(QFileInfo(extracted).isDir());
            EXPECT_TRUE(extracted.startsWith(GetWorkFolder()));
        }
        // The extracted files go with the style.
        EXPECT_FALSE(QFileInfo::exists(extracted));
    }
}

TEST_F(ButtonStyles, HoleStyleTakesItsImage)
{
    const QString path = Write("hole.bth", DefaultButtonFiles(true), FileKindBth);
    ButtonHoleStyle style(path);
    ASSERT_TRUE(style.IsRead());
    // The image inside the style's own folder (its print texture needs GL:
    // the drawing suite builds it).
    EXPECT_TRUE(style.textureFile.startsWith(style.GetExtractionFolder()));
    EXPECT_TRUE(style.textureFile.endsWith("/hole.png"));
    EXPECT_TRUE(QFileInfo(style.textureFile).isFile());

    // Without an image the hole style has no print texture.
    std::map<std::string, std::string> files = DefaultButtonFiles(true);
    ButtonDescription d;
    // The archive still carries the picture; what changes is that the description no longer names
    // it, and the description decides.
    files["testButtonHole.bnd"] = DescriptionBytes(d, true);
    ButtonHoleStyle bare(Write("bare.bth", files, FileKindBth));
    EXPECT_TRUE(bare.IsRead());
    EXPECT_TRUE(bare.textureFile.isEmpty());
    // Having no picture is a valid state for a hole style: it counts as read and simply has no
    // print.
    EXPECT_EQ(bare.GetPrintTexture(), nullptr);
}

TEST_F(ButtonStyles, VersionsAndNullParts)
{
    struct Case {
        int32_t version;
        bool read;
    };
    // Versions 0 and 1 are accepted. A negative one is refused just like one that is too high, and
    // with the same message.
    for (const Case& c : {Case{0, true}, Case{1, true}, Case{2, false}, Case{-1, false}}) {
        SCOPED_TRACE(c.version);
        ButtonDescription d;
        d.version = c.version;
        d.thumbnail = "NULL";
        d.model = "NULL";
        d.type = 3;
        // The recorder keeps its messages from pass to pass, so each case compares with the count
        // before it.
        const size_t shown = messages.Shown().size();
        const int switches = frame.view.switches;
        ButtonHeadStyle style(Write("v.btn", HeadFiles(d), FileKindBtn));
        EXPECT_EQ(style.IsRead(), c.read);
        // Holds for a refused version too: leaving early must not leave the 3D view's timer
        // stopped.
        ExpectTimerRestarted(switches);
        if (c.read) {
            // Name, type and scale, nothing else.
            EXPECT_EQ(style.GetName(), "Basic Button");
            EXPECT_EQ(style.type, 3);
            EXPECT_EQ(messages.Shown().size(), shown);
        } else {
            ASSERT_EQ(messages.Shown().size(), shown + 1);
            EXPECT_EQ(messages.Shown().back().text,
                      "Failed to load because this file was created in a higher version.");
            EXPECT_NE(style.GetName(), "Basic Button");
            // The description says 3, so a type of 0 shows that nothing after the version was
            // taken over.
            EXPECT_EQ(style.type, 0);
        }
        // From here on both outcomes agree: a part named "NULL" is skipped as if it had not been
        // read at all.
        EXPECT_FALSE(style.thumbnail);
        EXPECT_EQ(style.renderShape, nullptr);
        EXPECT_EQ(style.Mesh3D::triangleCount, 0u);
        // Without a model the offset stays 0. The 3 mm are added when a model is read, even if it
        // has nothing above the origin.
        EXPECT_EQ(style.heightOffset, 0.0f);
    }
}

TEST_F(ButtonStyles, BindRaysTakeTheLastHitAndMissesStayZero)
{
    // Two squares stacked over the first tie point (triangles 0, 1 low and
    // 2, 3 high); the other tie points lie outside both, and nothing lies
    // above the origin.
    const std::string obj = "g SIM_MESH\n"
                            "v 10 1 -1\nv 12 1 -1\nv 12 1 1\nv 10 1 1\n"
                            "v 10 2 -1\nv 12 2 -1\nv 12 2 1\nv 10 2 1\n"
                            "f 1 2 3\nf 1 3 4\nf 5 6 7\nf 5 7 8\n"
                            "g SIM_BIND\nv 11 0 0.5\nv -30 0 0\nv 0 0 30\nf 9 10 11\n";
    std::map<std::string, std::string> files = DefaultButtonFiles(false);
    // OBJ vertex numbers run on across groups: the two squares use 1 to 8, so the three tie points
    // are 9, 10 and 11. The first has z 0.5 because at z 0 its ray would run through the diagonal
    // that the two triangles of a square share.
    files["button.obj"] = obj;
    ButtonHeadStyle style(Write("stacked.btn", files, FileKindBtn));
    ASSERT_TRUE(style.IsRead());
    ASSERT_EQ(style.Mesh3D::triangleCount, 4u);
    // The upward ray from the first tie point crosses the low square at height 1 and the high one
    // at height 2. The later hit replaces the earlier, so the triangle kept is one of the upper
    // pair.
    EXPECT_GE(style.bindRecords[0].triangle, 2u);
    for (int k = 1; k < 3; ++k) {
        const ButtonBindRecord& r = style.bindRecords[k];
        // Index 0 is also a real triangle, so it does not mark a miss by itself; the weights do,
        // as they add up to 0 and not to 1.
        EXPECT_EQ(r.triangle, 0u);
        EXPECT_EQ(r.w0 + r.w1 + r.w2, 0.0f);
    }
    // No triangle above the origin: the button sits 3 mm out, not out of sight.
    EXPECT_EQ(style.heightOffset, 3.0f);
    // No render group: no render shape.
    EXPECT_EQ(style.renderShape, nullptr);
}

TEST_F(ButtonStyles, NamesOutsideTheArchiveAreNotRead)
{
    // Files a hostile description could point at, beside and above the
    // folder the archive goes to.
    const QString outside = GetWorkFolder() + "x.png";
    {
        QImage image(4, 4, QImage::Format_ARGB32);
        // A picture that can really be loaded. If it were absent or broken, the missing thumbnail
        // below would prove nothing about the name.
        image.fill(Qt::red);
        image.save(outside);
    }
    ButtonDescription d;
    // The three names leave the archive's folder in different ways: up to its parent, down into a
    // subfolder, and by a full path.
    d.thumbnail = "../x.png";
    d.model = "sub/button.obj";
    d.holeImage = outside.toStdString();
    std::map<std::string, std::string> files = DefaultButtonFiles(true);
    files["testButtonHole.bnd"] = DescriptionBytes(d, true);
    {
        ButtonHoleStyle style(Write("hostile.bth", files, FileKindBth));
        // A name that may not be used costs the style that part alone; the rest of the description
        // is still read.
        EXPECT_TRUE(style.IsRead());
        EXPECT_FALSE(style.thumbnail);
        EXPECT_EQ(style.Mesh3D::triangleCount, 0u);
        EXPECT_TRUE(style.textureFile.isEmpty());
        EXPECT_EQ(style.GetPrintTexture(), nullptr);
    }
    // Removal succeeds only if the file is still there, so this also shows that the style, on
    // cleaning up, deleted nothing beside its own folder.
    EXPECT_TRUE(QFile::remove(outside));
}

TEST_F(ButtonStyles, FailuresLeaveAnUnreadStyleAndNoFiles)
{
    QFile junk(folder + "/junk.btn");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not an archive at all");
    junk.close();
    std::map<std::string, std::string> noDescription = DefaultButtonFiles(false);
    noDescription.erase("BasicButtonHeadStyle.bnd");
    ButtonDescription cut;
    std::map<std::string, std::string> shortDescription = DefaultButtonFiles(false);
    // Cut to ten bytes, the description is found but ends in the middle, unlike the case above,
    // where there is none.
    shortDescription["BasicButtonHeadStyle.bnd"] = DescriptionBytes(cut, false).substr(0, 10);
    // A container whose payload is no archive.
    const QString junkPayload = folder + "/junkpayload.btn";
    {
        QFile payload(folder + "/payload.bin");
        ASSERT_TRUE(payload.open(QIODevice::WriteOnly));
        // Starts with the two letters that open a zip file, so looking at those alone would let it
        // pass; the extraction has to fail.
        payload.write("PK but not a zip archive");
        payload.close();
        FileContainer container(junkPayload, StorageWholeFile, FileKindBtn, QStringLiteral("w"));
        container.thumbnail = std::make_unique<QPixmap>(2, 2);
        ASSERT_TRUE(container.TakePayloadFromFile(payload.fileName()));
        ASSERT_TRUE(container.Save());
    }
    // The last two are complete presets opened by the style class of the other sort, so being well
    // formed is not enough to be read.
    const struct {
        const char* what;
        QString path;
        bool head;
    } cases[] = {
        {"missing", folder + "/none.btn", true},
        {"not an archive", folder + "/junk.btn", true},
        {"payload not an archive", junkPayload, true},
        {"no description", Write("nodesc.btn", noDescription, FileKindBtn), true},
        {"cut description", Write("cut.btn", shortDescription, -1), true},
        {"hole file read as head", Write("hole.bth", DefaultButtonFiles(true), FileKindBth), true},
        {"head file read as hole", Write("head.btn", DefaultButtonFiles(false), FileKindBtn), false},
    };
    const auto workEntries = [] {
        // Names of everything in the work folder. They are compared before and after because the
        // folder may hold entries that have nothing to do with the style.
        return QDir(GetWorkFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int switches = frame.view.switches;
        const QStringList before = workEntries();
        // Both remembered paths are noted, since a failed read of either sort must leave the one
        // for heads and the one for holes as they were.
        const QString headFile = Resources().buttonStyleFile.path;
        const QString holeFile = Resources().buttonHoleStyleFile.path;
        {
            // The block ends the style's life before the work folder is listed again, so files
            // that are removed by its destructor do not count as left behind.
            std::unique_ptr<ButtonStyleBase> style;
            if (c.head)
                style = std::make_unique<ButtonHeadStyle>(c.path);
            else
                style = std::make_unique<ButtonHoleStyle>(c.path);
            EXPECT_FALSE(style->IsRead());
            EXPECT_NE(style->GetName(), "Basic Button");
            EXPECT_EQ(style->Mesh3D::triangleCount, 0u);
            EXPECT_EQ(Resources().buttonStyleFile.path, headFile);
            EXPECT_EQ(Resources().buttonHoleStyleFile.path, holeFile);
        }
        ExpectTimerRestarted(switches);
        EXPECT_EQ(workEntries(), before);
    }
}
