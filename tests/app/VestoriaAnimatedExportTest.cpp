// The animated exports through the window's save dispatcher, offscreen: the
// OBJ sequence and the four vertex caches of a recorded garment animation,
// over the whole animation or its play region, with the options dialog
// answered by the test; each file read back. Cancelled, refused and failed
// exports write nothing and keep an earlier file.
#include "document/ObjExportFixture.h"

#include "app/dialogs/DialogImportOBJ.h"
#include "app/mainwindow/Vestoria.h"
#include "avatar/AnimationController.h"
#include "core/STProgressManager.h"
#include "core/Utility.h"
#include "core/VersionInfo.h"
#include "pattern/pieces/Pattern.h"
#include "support/SceneView3D.h"
#include "support/ScriptedFileDialogs.h"
#include "support/TestSeams.h"
#include "support/VectorNear.h"
#include "support/VertexCacheFiles.h"
#include "support/SettingsOrg.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>

using namespace Sartorine;

namespace {

// Puts a scene view of its own behind the virtual GetView3D(), so exports started in this window
// work on `view`, and the tests can read afterwards whether it is running again.
class ExportWindow : public Vestoria {
public:
    using Vestoria::Vestoria;
    View3DBase* GetView3D() override { return &view; }
    VstTest::SceneView3D view;
};

using VstTest::Org;

using Command = void (Vestoria::*)();

// One export command with what it must ask for and remember. The tests run it either through the
// member pointer or by its kind, and Frames() picks the file reader from the kind.
struct ExportRow {
    const char* name;
    // The number SaveFileOfKind takes. It is separate from the options dialog's operation code: 20
    // is the OBJ sequence as a kind but the MDD caches as an operation.
    int kind;
    Command command;
    int operation; // of the options dialog
    const char* filter;
    // Entry in the "Path" settings that keeps the export's last folder. The two Maya rows share
    // one, and so do the two MDD rows, so the tests clear the store before each export.
    const char* key;
    const char* file;
};

const ExportRow kRows[] = {
    {"obj sequence", 20, &Vestoria::OnExportOBJAnimation, 17, "OBJ File (*.obj)",
     "CurrentOBJAnimationFilePath", "walk.obj"},
    {"maya 2009", 21, &Vestoria::OnExportMayaCache2009AndBelow, 18, "Maya Cache File (*.mc)",
     "CurrentMayaCacheFilePath", "walk.mc"},
    {"maya 2010", 22, &Vestoria::OnExportMayaCache2010AndAbove, 18, "Maya Cache File (*.mc)",
     "CurrentMayaCacheFilePath", "walk.mc"},
    {"pc2", 24, &Vestoria::OnExportPointCache, 19, "Point Cache 2 File (*.pc2)",
     "CurrentPointCacheFilePath", "walk.pc2"},
    {"mdd maya and max", 25, &Vestoria::OnExportMayaMaxMDDCache, 20, "MDD File (*.mdd)",
     "CurrentMDDFilePath", "walk.mdd"},
    {"mdd lightwave", 26, &Vestoria::OnExportLightWaveMDDCache, 20, "MDD File (*.mdd)",
     "CurrentMDDFilePath", "walk.mdd"},
};

// With weld the garment's vertices 0-5, 7, 8, 10 and 11 are written.
const std::vector<int> kWritten = {0, 1, 2, 3, 4, 5, 7, 8, 10, 11};

// Runs exports without a user: a presenter answers the options dialog through `answer`, scripted
// dialogs supply the path, and messages are collected. SetUp records one animation, and Frames()
// turns the different file formats back into the recorded axes and frame order, so one set of
// expectations fits them all.
class AnimatedExportTest : public VstTest::ObjExportGarment {
protected:
    void SetUp() override
    {
        ObjExportGarment::SetUp();
        FillStartupVersionInfo(VersionInfo::Instance());
        previousSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        // Must come before the clears below and before the window is built: setPath acts only on
        // QSettings objects created later, and the clears are meant for the scratch folder.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           VstTest::MakeScratchFolder());
        QSettings(Org(), "Path").clear();
        QSettings(Org(), "DialogOBJ").clear();
        previousProgress = gLibrary.progress;
        gLibrary.progress = &progress;
        // Stands in for showing a dialog. A dialog other than the options is rejected at once. For
        // the options the operation code is noted before the answer is looked at, so a cancelled
        // dialog is recorded too, and an accepted one goes through its real OK button and returns
        // its own result.
        previousDialogs = STDialog::SetPresenter([this](STDialog& dialog) {
            auto* options = qobject_cast<DialogImportOBJ*>(&dialog);
            if (!options) return int(QDialog::Rejected);
            operations.push_back(options->OperationCode());
            if (!answer || !answer(*options)) return int(QDialog::Rejected);
            options->okButton->click();
            return options->result();
        });
        window = std::make_unique<ExportWindow>(nullptr, nullptr, nullptr, QString());
        gLibrary.mainFrame = window.get();
        keptRate = gLibrary.clothAnimation.framesPerSecond;
        // Over the one-second recording this gives samples at 0, 0.25, 0.5, 0.75 and 1 s: five
        // frames for the entire range, where the recording itself has three.
        gLibrary.clothAnimation.framesPerSecond = 4;

        TwoSewnPatterns();
        cloth->vertexAnimated = 1;
        Record();
    }
    // The garment recorded over one second, the only animation: frames at
    // 0, 0.5 and 1 s, garment vertex g at the height 20 t + g; the play
    // region the whole second. Only `stored` frames reach the stream.
    void Record(size_t stored = size_t(-1))
    {
        // Starting from an empty list lets Record() be called again in the same test, with the
        // recording just made as the only one.
        gLibrary.avatarMotion.ClearAnimations();
        auto* track = new DeformableBodyAnimation("Cloth");
        track->target = cloth->AnimatedMesh();
        // The number goes up with each call (7301, then 7302), so two recordings in one test never
        // share it. The default for `stored` is the largest size_t, which leaves no frame out;
        // Record(2) announces three frames and stores two.
        FillFrames(*track, 7301 + serial++, {0.0f, 0.5f, 1.0f}, stored);
        gLibrary.avatarMotion.AddAnimation(track, 0.0f, true);
        gLibrary.avatarMotion.startTime = 0.0f;
        gLibrary.avatarMotion.endTime = 1.0f;
    }
    void TearDown() override
    {
        // The track targets the garment's mesh, so the animations are dropped before the base
        // class takes the garment down.
        gLibrary.avatarMotion.ClearAnimations();
        gLibrary.avatarMotion.Reset();
        gLibrary.clothAnimation.framesPerSecond = keptRate;
        // Cleared before the window is destroyed, so the global never points to a dead window.
        gLibrary.mainFrame = nullptr;
        window.reset();
        progress.End();
        gLibrary.progress = previousProgress;
        // The presenter set in SetUp captures this fixture and must not outlive it.
        STDialog::SetPresenter(previousDialogs);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previousSettings);
        ObjExportGarment::TearDown();
    }

    // Accepts the dialog with weld and the range given.
    void AnswerWith(bool entireRegion)
    {
        // The range is captured by value because the lambda is kept in `answer` and runs long
        // after this call has returned. Returning true makes the presenter press OK.
        answer = [entireRegion](DialogImportOBJ& d) {
            d.radioButtonWeld->setChecked(true);
            (entireRegion ? d.EntireRegion : d.PlayRegion)->setChecked(true);
            return true;
        };
    }
    QStringList Listing(const QString& dir) const
    {
        return QDir(dir).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    }
    QStringList Texts() const
    {
        QStringList out;
        for (const VstTest::ShownMessage& m : messages.Shown()) out << m.text;
        return out;
    }
    // A key that was never written reads as an empty string, which is how the tests see that no
    // folder was remembered.
    QString Key(const char* key) const { return QSettings(Org(), "Path").value(key).toString(); }

    // The frames an export of the kind wrote at path, as recorded (the MDD's
    // third axis turned back, the Maya and Max MDD's repeated first frame
    // dropped), and the vertex count the file states.
    std::vector<std::vector<Vector3>> Frames(int kind, const QString& path, int& stated)
    {
        // Stays at -1 when nothing could be read, so a missing or bad file cannot pass for one
        // with zero vertices.
        stated = -1;
        if (kind == 20) {
            std::vector<std::vector<Vector3>> frames;
            const QString base = path.left(path.size() - 4);
            for (int i = 1; i <= 9; ++i) {
                // The frame number is padded to seven digits: walk.obj with i = 3 gives
                // walk_0000003.obj. Absent numbers up to 9 are skipped, so a sequence need not
                // start at 1.
                const QString file = base + QString("_%1.obj").arg(i, 7, 10, QChar('0'));
                if (!QFileInfo::exists(file)) continue;
                std::vector<Vector3> v;
                for (const std::string& line : Lines(ReadText(file), "v")) {
                    std::istringstream in(line.substr(2));
                    float x, y, z;
                    in >> x >> y >> z;
                    v.emplace_back(x, y, z);
                }
                frames.push_back(v);
            }
            // OBJ frames state no count, so the first frame's number of vertices stands in for it.
            stated = frames.empty() ? -1 : int(frames.front().size());
            return frames;
        }
        const VstTest::CacheFile c = kind == 24   ? VstTest::ReadPc2(path)
                                     : kind >= 25 ? VstTest::ReadMdd(path)
                                                  : VstTest::ReadMaya(path);
        if (!c.ok) return {};
        stated = c.vertexCount;
        std::vector<std::vector<Vector3>> frames = c.frames;
        // Has to happen before the count check below: over the entire range the five real frames
        // must remain to match the stated frame count.
        if (kind == 25 && !frames.empty()) frames.erase(frames.begin());
        if (kind >= 25)
            for (auto& f : frames)
                for (Vector3& p : f) p.z = -p.z;
        // A file whose stated frame count differs from the frames read counts as unreadable, and
        // the caller's size check then fails.
        if (int(frames.size()) != c.frameCount) return {};
        return frames;
    }

    VstTest::KeptVersionInfo keptVersion;
    QString previousSettings;
    STProgressManager progress;
    STProgressManager* previousProgress = nullptr;
    STDialog::Presenter previousDialogs;
    std::function<bool(DialogImportOBJ&)> answer;
    std::vector<int> operations;
    VstTest::ScriptedFileDialogs dialogs;
    VstTest::ScriptedMessages messages;
    std::unique_ptr<ExportWindow> window;
    unsigned serial = 0;
    unsigned keptRate = 30;
};

} // namespace

TEST_F(AnimatedExportTest, EachExportWritesTheFramesOfTheRangeItsOptionsChoose)
{
    // The rest positions before the first export. They supply the expected x and y, and later show
    // that no export left the garment in an animated pose. All 12 vertices are kept, though only
    // 10 are written.
    std::vector<Vector3> garment;
    for (int g = 0; g < 12; ++g) garment.push_back(GarmentVertex(g));
    // The whole animation is played at 4 frames a second (the height of
    // frame j is 5 j + g); the play region 0.5-1 s takes the recording's
    // frames 1 and 2 as they are (10 k + g).
    struct Range {
        const char* name;
        bool entire;
        std::vector<float> heights; // of garment vertex 0 per written frame
    };
    const Range ranges[] = {{"entire", true, {0, 5, 10, 15, 20}}, {"play", false, {10, 20}}};
    for (const ExportRow& row : kRows)
        for (const Range& range : ranges) {
            SCOPED_TRACE(std::string(row.name) + ", " + range.name);
            const QString dir = folder + "/" + row.name + "-" + range.name;
            ASSERT_TRUE(QDir().mkpath(dir));
            const QString path = dir + "/" + row.file;
            // The play region is set for both ranges because the loop alternates between them and
            // the previous pass may have left it at 0.5 s.
            gLibrary.avatarMotion.startTime = range.entire ? 0.0f : 0.5f;
            gLibrary.avatarMotion.endTime = 1.0f;
            AnswerWith(range.entire);
            operations.clear();
            QSettings(Org(), "Path").clear();
            // The dialog list keeps growing over the loops, so the difference shows that this
            // export asked for exactly one path.
            const size_t asked = dialogs.Shown().size();
            dialogs.Choose(path);
            ((*window).*row.command)();

            ASSERT_EQ(dialogs.Shown().size(), asked + 1);
            EXPECT_EQ(dialogs.Shown().back().filter, row.filter);
            EXPECT_EQ(operations, std::vector<int>{row.operation});
            EXPECT_EQ(Key(row.key), dir + "/");
            EXPECT_EQ(Key("LastFilePath"), dir + "/");
            EXPECT_TRUE(Texts().isEmpty()) << Texts().join("; ").toStdString();
            int stated = 0;
            const std::vector<std::vector<Vector3>> frames = Frames(row.kind, path, stated);
            ASSERT_EQ(frames.size(), range.heights.size());
            EXPECT_EQ(stated, 10);
            for (size_t j = 0; j < frames.size(); ++j) {
                ASSERT_EQ(frames[j].size(), kWritten.size());
                for (size_t i = 0; i < kWritten.size(); ++i) {
                    const Vector3& at = garment[size_t(kWritten[i])];
                    // The third coordinate is the frame's height plus the garment's vertex number,
                    // not the index in the file: in frame 2 of the entire range, file index 6 is
                    // garment vertex 7 and is expected at 10 + 7 = 17.
                    VstTest::ExpectNear(frames[j][i],
                                        Vector3(at.x, at.y, range.heights[j] + float(kWritten[i])),
                                        1e-4f, "frame " + std::to_string(j));
                }
            }
            // A cache has the garment's mesh beside it, vertex for vertex.
            if (row.kind != 20)
                EXPECT_EQ(Lines(ReadText(ReplaceFileExtension(path, "obj")), "v").size(), 10u);
            // Playing the animation for the export left the garment as it was.
            for (int g = 0; g < 12; ++g)
                VstTest::ExpectNear(GarmentVertex(g), garment[size_t(g)], 1e-6f, std::to_string(g));
            EXPECT_FALSE(progress.IsActive());
            EXPECT_TRUE(window->view.running);
        }
}

TEST_F(AnimatedExportTest, CancelledRefusedAndFailedExportsWriteNothingAndKeepAnEarlierFile)
{
    struct Situation {
        const char* name;
        std::function<void()> arrange;
        bool entire;
        bool accept;
        // Tells whether the export gets as far as the options dialog. With no animation it stops
        // earlier, so neither an operation code nor a folder is recorded.
        bool optionsShown;
        // The message; "failed" stands for the writer's failure message.
        QString message;
    };
    const Situation situations[] = {
        {"options cancelled", [] {}, true, false, true, QString()},
        {"no animation", [] { gLibrary.avatarMotion.ClearAnimations(); }, true, true, false,
         "No animation data."},
        {"play region outside the recording",
         [] {
             // The recording ends at 1 s, so a region from 5 to 6 s holds no frame. The play range
             // must be chosen for this to matter, hence the false below.
             gLibrary.avatarMotion.startTime = 5.0f;
             gLibrary.avatarMotion.endTime = 6.0f;
         },
         false, true, true, "Invalid Play Region! Please reset the start and end time."},
        // Three frames said, two recorded: the writer fails half-way.
        {"short recording", [this] { Record(2); }, false, true, true, "failed"},
    };
    for (const ExportRow& row : kRows) {
        for (const Situation& s : situations) {
            SCOPED_TRACE(std::string(row.name) + ", " + s.name);
            // Undoes the previous situation: it brings back cleared animations, completes a short
            // recording and sets the play region to 0 to 1 s again.
            Record();
            const QString dir = folder + "/" + row.name + "-" + s.name;
            ASSERT_TRUE(QDir().mkpath(dir));
            const QString path = dir + "/" + row.file;
            {
                // The block closes the file before the export runs, so its text is on disk and the
                // path is not held open.
                QFile earlier(path);
                ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
                earlier.write("earlier");
            }
            s.arrange();
            if (s.accept)
                AnswerWith(s.entire);
            else
                answer = nullptr;
            // The presenter only appends, so without this the count below would include earlier
            // situations.
            operations.clear();
            QSettings(Org(), "Path").clear();
            // Messages add up over the loops; only those after this position belong to the current
            // export.
            const int said = Texts().size();
            dialogs.Choose(path);
            EXPECT_FALSE(window->SaveFileOfKind(row.kind, false, QString(), true));
            EXPECT_EQ(operations.size(), s.optionsShown ? 1u : 0u);
            const QString failed = row.kind == 20 ? "Failed to export OBJ file: " + path
                                                  : "Failed to save - " + path;
            const QStringList expected =
                s.message.isEmpty() ? QStringList{}
                                    : QStringList{s.message == "failed" ? failed : s.message};
            EXPECT_EQ(Texts().mid(said), expected);
            EXPECT_EQ(ReadText(path), "earlier");
            // The folder may hold just the earlier file: numbered OBJ frames or the mesh beside a
            // cache, written before the failure, must be gone as well.
            EXPECT_EQ(Listing(dir), QStringList{row.file});
            // The folder is remembered once the options are asked for.
            EXPECT_EQ(Key(row.key), s.optionsShown ? dir + "/" : QString());
            EXPECT_FALSE(progress.IsActive());
            EXPECT_TRUE(window->view.running);
        }
    }
}
