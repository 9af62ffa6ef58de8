// The window interface without a window: the defaults of a frame that
// implements only the two saves, the view timer and interaction helpers, and
// the file-kind mappings with the zip probe that must extract nothing.
#include "core/Utility.h"
#include "core/frame/MainFrameBase.h"
#include "core/frame/View2DBase.h"
#include "core/frame/View3DBase.h"
#include "editor/Editor2D.h"
#include "support/TestSeams.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace Sartorine;

namespace {

using Kind = MainFrameBase::FileKind;

constexpr int Code(Kind kind) { return int(kind); }

// Implements what every frame must, and nothing else.
class BareFrame : public MainFrameBase {
public:
    bool SaveFileOfKind(int, int, const QString&, bool) override { return false; }
    bool SaveGarmentAs(const QString&, int, bool) override { return false; }
};

// Views and an editor that write what is asked of them into one log, so the
// order of reset, stop and start shows.
class LoggingView3D : public View3DBase {
public:
    // The parameter hides the member of the same name, and the initialiser binds the member
    // reference to the caller's vector. That vector must outlive the view.
    explicit LoggingView3D(std::vector<std::string>& log) : log(log) {}
    void RequestRedraw(bool) override {}
    bool IsTimerActive() const override { return running; }
    // Each call is logged, even one that does not change the state, so a helper that switches the
    // timer twice is caught.
    void SetTimerRunning(bool on) override
    {
        running = on;
        log.push_back(on ? "start" : "stop");
    }
    void HoldAllButtons()
    {
        leftButtonDown = middleButtonDown = rightButtonDown = doubleClicked = true;
    }
    // The flags are joined with "or", so a false answer proves that all four were cleared, not
    // just one of them.
    bool AnyButtonHeld() const
    {
        return leftButtonDown || middleButtonDown || rightButtonDown || doubleClicked;
    }
    std::vector<std::string>& log;
    bool running = false;
};

class LoggingEditor : public Editor2D {
public:
    explicit LoggingEditor(std::vector<std::string>& log) : log(log) {}
    // The base version runs first so that the editor's real gesture flags are cleared; the log
    // entry comes on top of that and does not replace it.
    void ResetEditState() override
    {
        Editor2D::ResetEditState();
        log.push_back("reset");
    }
    std::vector<std::string>& log;
};

class PlainView2D : public View2DBase {
public:
    void RequestRedraw() override {}
};

// The frame does not own its views. Both pointers start out null, and tests swap them midway to
// see how the helpers cope when one is absent.
class ViewFrame : public BareFrame {
public:
    View3DBase* GetView3D() override { return view3D; }
    View2DBase* GetView2D() override { return view2D; }
    View3DBase* view3D = nullptr;
    View2DBase* view2D = nullptr;
};

struct ViewHelpers : ::testing::Test {
    // The log stands before the view and the editor because members are built in order of
    // declaration and destroyed in reverse, so it exists for as long as they hold references to
    // it.
    std::vector<std::string> log;
    LoggingView3D view3D{log};
    PlainView2D view2D;
    LoggingEditor editor{log};
    ViewFrame frame;
    // The frame has no direct link to the editor: it gets there through view2D.editor, so both
    // this pointer and frame.view2D must be set for a reset to be logged.
    void SetUp() override
    {
        view2D.editor = &editor;
        frame.view3D = &view3D;
        frame.view2D = &view2D;
    }
};

// Every entry of the work folder and of the given folder, recursively.
QStringList EntriesBelow(const QString& folder)
{
    QStringList entries;
    // Hidden entries are included so that a stray temporary file cannot go unnoticed. The list is
    // sorted because the iterator promises no order and two snapshots are later compared for
    // equality.
    for (const QString& top : {GetWorkFolder(), folder}) {
        QDirIterator it(top, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) entries << it.next();
    }
    entries.sort();
    return entries;
}

bool WriteText(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write counts as a failure as well. Opening with WriteOnly empties an existing file
    // first, and the file is closed when the local object goes out of scope.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

TEST(BareFrame, AnswersWithTheNeutralDefaults)
{
    BareFrame frame;
    Fabric* noFabric = nullptr;
    EXPECT_EQ(frame.GetView3D(), nullptr);
    EXPECT_EQ(frame.GetView2D(), nullptr);
    EXPECT_EQ(frame.GetFabricIndex(noFabric), -1);
    EXPECT_EQ(frame.GetFabricAt(0), nullptr);
    EXPECT_FALSE(frame.IsDocumentModified());
    EXPECT_EQ(frame.AskSave(), 0);
    EXPECT_EQ(frame.LoadPoseOfType("pose.pos", 1), 0);
    EXPECT_EQ(frame.AskPoseType("Load Pose Type"), 0);
    EXPECT_FALSE(frame.OpenFilePath("/tmp/a.zpac"));
    // The caller owns the returned pixmap. Null is expected here, and deleting null does nothing,
    // so the delete matters just when the check above it fails.
    QPixmap* thumbnail = frame.RenderThumbnail(QSize(30, 40));
    EXPECT_EQ(thumbnail, nullptr);
    delete thumbnail;
    EXPECT_TRUE(frame.GetExtraText().isEmpty());
    EXPECT_FALSE(frame.IsVideoCaptureOpen());
    EXPECT_FALSE(frame.IsCapturingVideo());
    EXPECT_FALSE(frame.SaveZpacFile("/tmp/a.zpac", "/tmp/a.png"));
    // The preset values must survive the call: a frame without a 3D view leaves the caller's
    // coordinates alone instead of zeroing them.
    int x = 7, y = 9;
    frame.GetView3DGlobalOrigin(x, y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 9);

    // Without views the timer helpers neither fail nor report a timer.
    EXPECT_FALSE(frame.IsViewTimerActive());
    frame.SetViewTimerRunning(true);
    frame.ResetAndStartViewTimer();
    frame.StartViewTimer();
    EXPECT_FALSE(frame.IsViewTimerActive());
    frame.ResetAndStopViewTimer();
    frame.StopViewTimer();
    frame.ResetViewInteraction();

    // What the frame is handed by value it releases (the leak checker sees it).
    frame.TakeText(QString(4096, 'x'));
    frame.RunNamedCommand("no such command", true);
    // The vectors hold null pointers, so the default may drop the list but must not follow its
    // elements.
    frame.SetStitchPageElements(std::vector<Element*>(100, nullptr), 1, 2);
    frame.SetSewingStylePageElements(std::vector<Element*>(100, nullptr), 1, 2);
    frame.SaveSnapshotImages(QString(300, 'p'), 600, 800, 45.0f, true, "stem", 0, 0);
}

TEST_F(ViewHelpers, ResetClearsTheMouseButtonsAndTheEditorsGestureOnce)
{
    view3D.HoldAllButtons();
    // Two gesture flags are set by hand so that the test sees the real reset of the base editor as
    // well as the log entry.
    editor.mouseDown = true;
    editor.rubberBand = true;
    frame.ResetViewInteraction();
    EXPECT_FALSE(view3D.AnyButtonHeld());
    EXPECT_FALSE(editor.mouseDown);
    EXPECT_FALSE(editor.rubberBand);
    // One entry means that the editor was reset exactly once and that the timer was neither
    // stopped nor started on the way.
    EXPECT_EQ(log, std::vector<std::string>{"reset"});
}

TEST_F(ViewHelpers, ResetReachesWhateverViewThereIs)
{
    // Each step removes another link: first the 3D view, then the editor behind the 2D view, then
    // the 2D view itself. What remains must still be reset, and no missing link may stop the
    // others.
    frame.view3D = nullptr;
    frame.ResetViewInteraction();
    EXPECT_EQ(log, std::vector<std::string>{"reset"});

    log.clear();
    frame.view3D = &view3D;
    view3D.HoldAllButtons();
    view2D.editor = nullptr;
    frame.ResetViewInteraction();
    EXPECT_FALSE(view3D.AnyButtonHeld());
    frame.view2D = nullptr;
    view3D.HoldAllButtons();
    frame.ResetViewInteraction();
    EXPECT_FALSE(view3D.AnyButtonHeld());
    // The log was cleared before the editor was detached, so an entry here would mean that the
    // editor was reached by some other way.
    EXPECT_TRUE(log.empty());
}

TEST_F(ViewHelpers, TimerHelpersResetFirstAndSwitchTheTimerOnce)
{
    struct Case {
        const char* name;
        // A pointer to a member function lets one loop drive the four helpers, which share the
        // signature without arguments or result.
        void (MainFrameBase::*helper)();
        bool runningBefore;
        std::vector<std::string> expected;
        bool runningAfter;
    };
    const Case cases[] = {
        {"ResetAndStopViewTimer",
         &MainFrameBase::ResetAndStopViewTimer,
         true,
         {"reset", "stop"},
         false},
        {"ResetAndStartViewTimer",
         &MainFrameBase::ResetAndStartViewTimer,
         false,
         {"reset", "start"},
         true},
        {"StopViewTimer", &MainFrameBase::StopViewTimer, true, {"stop"}, false},
        {"StartViewTimer", &MainFrameBase::StartViewTimer, false, {"start"}, true},
    };
    for (const Case& c : cases) {
        log.clear();
        // The flag is set directly and not through SetTimerRunning, which would add an entry of
        // its own to the log just cleared.
        view3D.running = c.runningBefore;
        view3D.HoldAllButtons();
        EXPECT_EQ(frame.IsViewTimerActive(), c.runningBefore) << c.name;
        (frame.*c.helper)();
        // Comparing the whole log checks the order too: the reset has to come before the timer is
        // switched, and neither may happen twice.
        EXPECT_EQ(log, c.expected) << c.name;
        EXPECT_EQ(frame.IsViewTimerActive(), c.runningAfter) << c.name;
        // Only the resetting helpers drop the held buttons.
        EXPECT_EQ(view3D.AnyButtonHeld(), c.expected.size() == 1) << c.name;
    }

    // Without a 3D view only the editor hears of it.
    frame.view3D = nullptr;
    log.clear();
    frame.ResetAndStartViewTimer();
    frame.StopViewTimer();
    // The single entry comes from ResetAndStartViewTimer. StopViewTimer has nothing to act on
    // without a 3D view and leaves no trace.
    EXPECT_EQ(log, std::vector<std::string>{"reset"});
    EXPECT_FALSE(frame.IsViewTimerActive());
}

TEST(FileKindFromFilter, MatchesWholeFilterTextsIgnoringCase)
{
    // The image filter is put together from the shared pattern list, so the test follows when a
    // pattern is added there.
    const QString image =
        QStringLiteral("Image File (") + QLatin1String(ImageFilePatterns) + QLatin1Char(')');
    struct Case {
        QString filter;
        int expected;
    };
    // The same extension can lead to different kinds depending on the wording: "*.obj" alone is 12
    // as an OBJ file but 20 as a sequence, and "*.mc" is 21, 22 or 23. That is why the whole text
    // has to be compared and not just the pattern.
    const Case exact[] = {
        {"Motion File (*.mtn)", 2},
        {"Body File (*.dae *.obj *.stl *.avt)", 4},
        {"Environment File (*.dae *.obj *.stl)", 5},
        {"Morph Target File (*.obj *.stl)", 6},
        {"Pose File (*.pos)", 3},
        {"Collada File (*.dae)", 7},
        {"Animation File (*.anm)", 8},
        {"Garment File (*.pac *.zpac *.png)", 0},
        {"PACX File (*.pacx)", 31},
        {"TCO File (*.tco)", 32},
        {"Arrangement Bounding Volume File (*.pan)", 9},
        {"Arrangement Point File (*.arr)", 10},
        {"OBJ File (*.obj)", 12},
        {"STL File (*.stl)", 14},
        {"BVH File (*.bvh)", 17},
        {image, 19},
        {"DXF File (*.dxf *.aam *.aama)", 15},
        {"MYU File (*.amx)", 16},
        {"Maya Cache File (*.mc)", 23},
        {"Point Cache File (*.pc2)", 24},
        {"MDD Cache File (*.mdd)", 25},
        {"Project File (*.ZPrj)", 27},
        {"Zpac file (*.zpac)", 29},
        {"Pac file with texture (*.pac *.png)", 28},
        {"Pac file (*.pac)", 0},
        {"Avatar Style (*.avt)", 4},
        {"Maya Cache File(2009 and Below) (*.mc)", 21},
        {"Maya Cache File(2010 and Above) (*.mc)", 22},
        {"OBJ Sequence (*.obj)", 20},
        {"PNG File (*.png)", 18},
        {"Fbx File(*.fbx)", 50},
    };
    for (const Case& c : exact) {
        EXPECT_EQ(MainFrameBase::GetFileKindFromFilter(c.filter), c.expected)
            << c.filter.toStdString();
        EXPECT_EQ(MainFrameBase::GetFileKindFromFilter(c.filter.toUpper()), c.expected)
            << c.filter.toStdString();
        QString mixed = c.filter.toLower();
        // Lowering the text and raising each second character gives a spelling that is neither the
        // table's own nor entirely upper case.
        for (int i = 0; i < mixed.size(); i += 2) mixed[i] = mixed[i].toUpper();
        EXPECT_EQ(MainFrameBase::GetFileKindFromFilter(mixed), c.expected) << mixed.toStdString();
    }

    // These texts are tried just as written. 41 is this lookup's answer for a filter it does not
    // know; it differs from Kind::None, which the extension lookup returns, so the two results
    // cannot be tested the same way.
    const Case others[] = {
        // The generic save command's own spellings.
        {"Zpac File (*.zpac)", 29},
        {"Project file (*.Zprj)", 27},
        {"PACX File (*.Pacx)", 31},
        // Near misses: the whole text counts.
        {"Zpac file (*.zpac) ", 41},
        {" PNG File (*.png)", 41},
        {"Body File (*.dae *.obj *.stl *.avt *.zip)", 41},
        {"Fbx File (*.fbx)", 41},
        {"Maya Cache File (2009 and Below) (*.mc)", 41},
        {QString(image).replace("*j2k", "*.j2k"), 41},
        {"OBJ File", 41},
        {"", 41},
        {QString(1 << 20, 'x'), 41},
        {QString::fromUtf8("\xff\xfe OBJ File (*.obj)"), 41},
        {QString("OBJ File (*.obj)").append(QChar(0)), 41},
    };
    for (const Case& c : others)
        EXPECT_EQ(MainFrameBase::GetFileKindFromFilter(c.filter), c.expected)
            << c.filter.left(60).toStdString();
}

TEST(FileKindFromExtension, LooksUpTheLoweredExtension)
{
    struct Case {
        QString path;
        int expected;
    };
    // An extension says less than a filter text, so one kind is fixed for each: "zpac" gives 0
    // here where its own filter gives 29, and "dae" gives 7, never the body or environment kinds 4
    // and 5.
    const Case cases[] = {
        {"/d/a.mtn", 2},
        {"/d/a.dae", 7},
        {"/d/a.avt", 4},
        {"/d/a.obj", 12},
        {"/d/a.stl", 14},
        {"/d/a.pos", 3},
        {"/d/a.anm", 8},
        {"/d/a.pac", 0},
        {"/d/a.zpac", 0},
        {"/d/a.pacx", 31},
        {"/d/a.tco", 32},
        {"/d/a.pan", 9},
        {"/d/a.arr", 10},
        {"/d/a.bvh", 17},
        {"/d/a.dxf", 15},
        {"/d/a.aam", 15},
        {"/d/a.aama", 15},
        {"/d/a.amx", 16},
        {"/d/a.mc", 23},
        {"/d/a.pc2", 24},
        {"/d/a.mdd", 25},
        {"/d/a.zprj", 27},
        {"/d/a.cmp", 36},
        {"/d/a.cmt", 37},
        {"/d/a.mdl", 39},
        {"/d/a.dsn", 40},
        {"/d/a.stp", 45},
        {"/d/a.sap", 47},
        {"/d/a.sew", 48},
        // An FBX file opens by its name too, as the FBX import command opens it.
        {"/d/a.fbx", 50},
        {"/d/A.FBX", 50},
        // Any case.
        {"/d/A.OBJ", 12},
        {"/d/a.ZPrj", 27},
        {"/d/a.AAMA", 15},
        {"C:/D/SHIRT.MC", 23},
        {"/d/a.MdD", 25},
        // Only the text after the last point counts.
        {"/d/shirt.obj.pac", 0},
        {"/d.obj/shirt", int(Kind::None)},
        {"/d.v2/shirt", int(Kind::None)},
        {"/d/shirt", int(Kind::None)},
        {"obj", int(Kind::None)},
        {"/d/shirt.", int(Kind::None)},
        {"", int(Kind::None)},
        // Kinds that are never taken from an extension.
        {"/d/a.mea", int(Kind::None)},
        {"/d/a.png", int(Kind::None)},
        {"/d/a.objx", int(Kind::None)},
        // Hostile texts.
        {QString(1 << 20, '.'), int(Kind::None)},
        {QString::fromUtf8("/d/\xff\xfe.\xc3\x28"), int(Kind::None)},
        {QString("/d/a.ob") + QChar(0) + "j", int(Kind::None)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MainFrameBase::GetFileKindFromExtension(c.path), c.expected)
            << c.path.left(60).toStdString();
    // The code for no kind is none of the table's.
    for (int code : {0, 2, 12, 38, 41, 50}) EXPECT_NE(Code(Kind::None), code);
}

TEST(FileKindFromExtension, ProbesAZipFromItsDirectoryExtractingNothing)
{
    VstTest::EmptyWorkFolders empty;
    // The archives and the files packed into them live in separate folders, so the listing of the
    // scratch folder shows the archives without their sources.
    const QString scratch = VstTest::MakeScratchFolder();
    const QString sources = VstTest::MakeScratchFolder();
    // The lambda returns a value, so it has to use EXPECT_TRUE; the ASSERT macros need a function
    // that returns void.
    auto source = [&](const char* name) {
        const QString path = sources + "/" + name;
        EXPECT_TRUE(WriteText(path, QByteArray(name).repeated(50)));
        return path;
    };
    const QString piece = source("piece.TMP");
    const std::set<QString> gerber = {piece, source("notes.txt")};
    // The entry named "tmp" has no extension. The archive must still count as a model, so it is an
    // entry's extension that decides and not the letters in its name.
    const std::set<QString> model = {source("shirt.obj"), source("shirt.mtl"), source("tmp")};
    ASSERT_TRUE(CreateZipArchive(scratch + "/gerber.zip", gerber));
    ASSERT_TRUE(CreateZipArchive(scratch + "/GERBER2.ZIP", {piece}));
    ASSERT_TRUE(CreateZipArchive(scratch + "/model.zip", model));
    ASSERT_TRUE(CreateZipArchive(scratch + "/empty.zip", {}));
    ASSERT_TRUE(WriteText(scratch + "/text.zip", "not an archive\n"));
    // The intact archive is read back as bytes so that damaged copies can be derived from it.
    QFile whole(scratch + "/gerber.zip");
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    // Cut inside the central directory, and every directory name destroyed.
    ASSERT_TRUE(WriteText(scratch + "/cut.zip", bytes.left(bytes.size() - 30)));
    // Each entry of a zip's central directory starts with the four bytes PK 1 2. Changing the
    // third byte makes the entries unrecognisable while the file keeps its length, and the search
    // moves on by one byte until no mark is left.
    QByteArray scrambled = bytes;
    for (int at = scrambled.indexOf("PK\x01\x02"); at >= 0;
         at = scrambled.indexOf("PK\x01\x02", at + 1))
        scrambled[at + 2] = 'X';
    ASSERT_TRUE(WriteText(scratch + "/scrambled.zip", scrambled));

    struct Case {
        const char* name;
        int expected;
    };
    // 38 needs a readable directory that lists a .tmp entry, in any case of letters. Otherwise the
    // answer falls back to 12, also for an empty, damaged or missing archive, so the probe has no
    // separate error result.
    const Case cases[] = {
        {"gerber.zip", 38}, {"GERBER2.ZIP", 38}, {"model.zip", 12},     {"empty.zip", 12},
        {"text.zip", 12},   {"cut.zip", 12},     {"scrambled.zip", 12}, {"missing.zip", 12},
    };
    // The snapshot is taken after the archives are written and before the first probe, so a file
    // left behind by a probe, in the scratch folder or in the work folder, makes the final
    // comparison fail.
    const QStringList before = EntriesBelow(scratch);
    for (const Case& c : cases)
        EXPECT_EQ(MainFrameBase::GetFileKindFromExtension(scratch + "/" + c.name), c.expected)
            << c.name;
    EXPECT_EQ(EntriesBelow(scratch), before);
}
