// The main window's saves, offscreen: the question before a garment is
// replaced with each answer, garment saves read back by the program's own
// reader, failed and cancelled saves that keep the previous file and leave
// nothing behind, save-over, new garment and the paste commands.
#include "app/browsers/FinderIconProvider.h"
#include "app/browsers/FinderView.h"
#include "app/browsers/ThumbnailExplorer.h"
#include "app/mainwindow/Vestoria.h"
#include "app/startup/AutomationAccess.h"
#include "app/widgets/STMainDockWidget.h"
#include "avatar/Avatar.h"
#include "core/DialogMessageBox.h"
#include "core/FileContainer.h"
#include "core/Utility.h"
#include "core/VersionInfo.h"
#include "editor/SketchEditor.h"
#include "editor/UnReFunction.h"
#include "scene/Transformer3D.h"
#include "files/GarmentFile.h"
#include "app/dialogs/FileDialog.h"
#include "graphics/Image.h"
#include "graphics/Texture.h"
#include "pattern/pieces/ClothFileInfo.h"
#include "scene/Camera.h"
#include "scene/SceneGraph.h"
#include "sewing/SewingStyleProperty.h"
#include "SaveFixture.h"
#include "support/FileSizeLimit.h"
#include "view/QtView3D.h"
#include "view/View3DWidget.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <typeinfo>

#include <sys/stat.h>

using namespace Sartorine;
using VstTest::ReadAll;

namespace {

// A recording 3D view that counts its deletes and select-alls.
class CountingView3D : public VstTest::RecordingView3D {
public:
    // Counts the call and reports success without touching a scene, so a test can tell that a
    // delete command reached the 3D view by comparing the counter before and after it.
    bool DeleteSelected() override
    {
        ++deletes;
        return true;
    }
    void SelectAll() override { ++selectAlls; }
    int deletes = 0;
    int selectAlls = 0;
};

// The window with a 2D view over the test's editor, a recording 3D view and
// a plain two-coloured picture in place of the GL grab (the grab itself is
// the screen suite's).
class SavingWindow : public Vestoria {
public:
    using Vestoria::Vestoria;
    // The window's commands get this recorder as their 3D view. The camera tests do not go through
    // it: they take the scene from the window's own view3D member.
    View3DBase* GetView3D() override { return &recording3D; }
    // With withView2D off the window has no 2D view at all, and code that asks for one gets null.
    View2DBase* GetView2D() override { return withView2D ? &recording2D : nullptr; }
    // The switches are looked at in a fixed order: picture off fails without end, then
    // failingPictures fails a set number of times, then noisyPicture picks the noise, and the
    // plain red picture is what remains. The returned pixmap is a fresh allocation that this class
    // keeps no pointer to.
    QPixmap* RenderThumbnail(const QSize& size) override
    {
        // Recorded before the failure switches, so a request that is about to fail leaves an entry
        // too. Without an avatar root the entry is false, the same as for a hidden avatar.
        avatarShownAtPictures.push_back(gLibrary.avatar.root && gLibrary.avatar.root->shown);
        if (!picture) return nullptr;
        // Counts down one per request: with 1 the first picture fails and the second is made,
        // which lets a save get one picture and miss another.
        if (failingPictures > 0) {
            --failingPictures;
            return nullptr;
        }
        if (noisyPicture) {
            // A picture that does not pack: the container outweighs its garment.
            QImage noise(size, QImage::Format_RGB32);
            // The seed is fixed and set anew in each call, so the same size gives the same noise
            // in each run and the size of the packed file does not vary by chance.
            uint32_t state = 12345u;
            for (int y = 0; y < noise.height(); ++y)
                for (int x = 0; x < noise.width(); ++x) {
                    // The unsigned 32-bit product wraps around, which is well defined and is what
                    // keeps this generator going.
                    state = state * 1664525u + 1013904223u;
                    // The low bits of such a generator repeat after short periods. Shifting them
                    // out leaves the 24 better ones, just enough for red, green and blue.
                    noise.setPixel(x, y, state >> 8);
                }
            return new QPixmap(QPixmap::fromImage(noise));
        }
        QImage image(20, 10, QImage::Format_RGB32);
        image.fill(QColor(200, 30, 30));
        // The ratio of 20 to 10 is kept, so a request for 100 by 100 gives a picture of 100 by 50
        // and not the size asked for.
        return new QPixmap(QPixmap::fromImage(image).scaled(size, Qt::KeepAspectRatio));
    }
    CountingView3D recording3D;
    VstTest::RecordingView2D recording2D;
    bool withView2D = true;
    bool picture = true;
    bool noisyPicture = false;
    int failingPictures = 0; // the next pictures asked for fail
    std::vector<bool> avatarShownAtPictures;
};

// Opening with WriteOnly empties an existing file first, so the file ends up with exactly these
// bytes. Writing no bytes counts as success, since 0 is then the expected count.
bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Whether a file made read-only still opens for writing (a root run).
bool PermissionsIgnored(const QString& folder)
{
    const QString probe = folder + "/probe-permissions";
    WriteAll(probe, "x");
    // The file is created first and made read-only afterwards. Opening it for reading and writing
    // then succeeds only where the permission bits do not bind the user, and a test that relies on
    // a read-only file proves nothing there.
    QFile::setPermissions(probe, QFile::ReadOwner);
    QFile f(probe);
    const bool ignored = f.open(QIODevice::ReadWrite);
    f.close();
    QFile::setPermissions(probe, QFile::ReadOwner | QFile::WriteOwner);
    QFile::remove(probe);
    return ignored;
}

// Joins the document fixture with a window whose views and pictures are under the test's control.
// The helpers below describe the two results the tests compare: the garment in the editor as text,
// and the files in the scratch folder.
class SaveTest : public VstTest::SaveDocument<SavingWindow> {
protected:
    // The base fixture comes first. An ASSERT that fails in here ends the set-up, and googletest
    // then skips the test body but still runs TearDown.
    void SetUp() override
    {
        SaveDocument::SetUp();
        scene = std::make_unique<SceneGraph>();
        // The dialogs start in the user's documents where they are.
        ASSERT_TRUE(QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
    }
    void TearDown() override
    {
        // The loaded garment's controller hangs in the reading scene.
        VstTest::ReleaseLoadedGarment(editor, sets);
        // The scene may go only after the release above, because the controller of a loaded
        // garment still hangs in it. The base fixture is taken down last.
        scene.reset();
        SaveDocument::TearDown();
    }

    // The editor's garment as text: each pattern's name, fabric and outline.
    std::string Garment() const
    {
        // A pattern named Front with the fabric Cotton and four outline lines reads
        // "Front/Cotton/4;", and one without a fabric has "-" in the middle. The patterns follow
        // in the editor's order, so a changed order shows up as a difference. Positions of points
        // are not part of the text.
        std::string text;
        for (Pattern* p : editor.patterns) {
            text += p->name.toStdString() + "/" +
                    (p->GetFabric() ? p->GetFabric()->name.toStdString() : "-") + "/" +
                    std::to_string(p->Lines.size()) + ";";
        }
        return text;
    }

    // Opens a saved garment into an emptied editor through the window's open
    // dispatcher, as a dropped file or the library opens it.
    std::string Reopened(const QString& path)
    {
        // Emptying the editor first makes the comparison mean something: patterns left from before
        // the save could otherwise pass for the ones read back. The caller therefore has to take
        // its own Garment() text before calling this.
        editor.ClearAll();
        // Checked before the open because a changed garment would bring up the save question, and
        // this helper queues no answer for it.
        EXPECT_FALSE(window->IsDocumentModified()) << "no question before the open";
        EXPECT_TRUE(window->OpenFilePath(path)) << path.toStdString();
        return Garment();
    }

    QStringList Listing() const
    {
        // Hidden entries are included so that a temporary file with a leading dot is noticed as
        // well. QDir sorts by name by default, so two listings can be compared directly.
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Lives from SetUp to TearDown and has to outlast any garment that a test loads.
    std::unique_ptr<SceneGraph> scene;
};

} // namespace

TEST_F(SaveTest, TheSaveQuestionAnswersByTheSavesOutcome)
{
    enum Outcome { Saves, Fails, Cancelled, NoSave };
    // The question has kind 7 for a garment without a file and kind 6 for one with a file. A save
    // that fails or is cancelled comes back as MessageResultCancel whichever button started it,
    // and only a completed save returns the button's own result. An unchanged garment gives
    // MessageResultOverwrite without a question.
    const struct Case {
        const char* name;
        bool modified;
        bool hasFile;
        const char* button;
        Outcome outcome;
        int shownKind; // -1: no question
        int result;
        bool fileChanges;
        bool stillModified;
    } cases[] = {
        {"unchanged", false, true, nullptr, NoSave, -1, MessageResultOverwrite, false, false},
        {"never saved, no", true, false, "NO", NoSave, 7, MessageResultNo, false, true},
        {"never saved, cancel", true, false, "CANCEL", NoSave, 7, MessageResultCancel, false, true},
        {"never saved, save as", true, false, "SAVE AS", Saves, 7, MessageResultSaveAs, true, false},
        {"save as cancelled", true, true, "SAVE AS", Cancelled, 6, MessageResultCancel, false, true},
        {"save as fails", true, true, "SAVE AS", Fails, 6, MessageResultCancel, false, true},
        {"overwrite", true, true, "OVERWRITE", Saves, 6, MessageResultOverwrite, true, false},
        {"overwrite fails", true, true, "OVERWRITE", Fails, 6, MessageResultCancel, false, true},
    };
    MakeGarment();
    const QString current = folder + "/current.zpac";
    const QString chosen = folder + "/chosen.zpac";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both recorders live for one case, so Shown() holds nothing from the case before and an
        // answer left unused does not carry over.
        VstTest::ScriptedMessages boxes;
        VstTest::ScriptedFileDialogs files;
        // Each case starts from the same files: the current garment with known bytes, and neither
        // the chosen garment nor its picture. Without this a file written by an earlier case could
        // satisfy a later check.
        ASSERT_TRUE(WriteAll(current, "old garment"));
        QFile::remove(chosen);
        QFile::remove(folder + "/chosen.png");
        // The text "NULL" is how the library's garment file says that it has no path. It is an
        // ordinary string and not an empty one.
        gLibrary.garmentFile.SetFilePath(c.hasFile ? current : QStringLiteral("NULL"));
        window->documentModified = c.modified;
        // With the two undo indices level, the documentModified flag alone decides whether the
        // garment counts as changed.
        editor.savedUndoIndex = editor.currentUndoIndex;
        // A missing picture is what makes a save fail here; the path itself stays writable.
        window->picture = c.outcome != Fails;
        // The 7 is a mark that differs from the 3 which a save by command stores, as the read-back
        // test shows. Finding it again after a Save As proves that the question's save leaves this
        // setting alone.
        editor.editorFileValue = 7;
        if (c.button) boxes.Answer(c.button);
        if (c.outcome == Cancelled) files.Cancel();
        // The path is queued for the two overwrite cases as well, although they should open no
        // dialog. If one were opened, the chosen file would appear and the check for it below
        // would fail.
        if (c.outcome == Saves || c.outcome == Fails) files.Choose(chosen);

        EXPECT_EQ(window->AskSave(), c.result);
        // Stops the test before front() is called on an empty list.
        ASSERT_FALSE(boxes.Shown().empty() && c.shownKind >= 0);
        if (c.shownKind >= 0) {
            EXPECT_EQ(boxes.Shown().front().text, "File not saved. Do you want to save?");
            EXPECT_EQ(boxes.Shown().front().kind, c.shownKind);
        } else {
            EXPECT_TRUE(boxes.Shown().empty());
        }
        const bool overwrite = c.button && QLatin1String(c.button) == QLatin1String("OVERWRITE");
        // The current file may change only through a successful overwrite, and the chosen one may
        // appear only through a successful Save As. In the case "never saved, save as" the old
        // bytes therefore stay in the current file although the save succeeded.
        EXPECT_EQ(ReadAll(current) != "old garment", overwrite && c.fileChanges);
        EXPECT_EQ(QFile::exists(chosen), !overwrite && c.fileChanges);
        if (QLatin1String(c.button ? c.button : "") == QLatin1String("SAVE AS") && !files.Shown().empty()) {
            EXPECT_EQ(files.Shown().front().filter, "Garment File (*.zpac *.png)");
            // Above the garment's folder; without a file, the user's documents.
            EXPECT_EQ(files.Shown().front().folder,
                      c.hasFile ? QFileInfo(folder).absolutePath() + "/"
                                : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/");
        }
        EXPECT_EQ(window->IsDocumentModified(), c.stillModified);
        // A picture beside the chosen name is allowed only when the save went through, so a failed
        // Save As must not leave its thumbnail behind.
        EXPECT_FALSE(QFile::exists(folder + "/chosen.png") && !c.fileChanges);
        if (c.result == MessageResultSaveAs) {
            EXPECT_EQ(editor.editorFileValue, 7) << "kept";
        }
    }
}

// The program's own files (the start-up project, a shipped avatar) are never
// saved over: a save over such a garment goes through the dialog, which
// starts in the user's documents while nothing is remembered, and a dialog
// answer naming such a file is refused with a message and asked again.
TEST_F(SaveTest, TheProgramsOwnFilesAreNotSavedOverAndDialogsStartInTheDocuments)
{
    const QString program = VstTest::MakeScratchFolder();
    // Holds the application folder as it was before the next statement changes it, and sets it
    // again on leaving the test. A destructor does this even when an ASSERT returns early, so
    // later tests do not run with the scratch folder.
    struct Back {
        ~Back() { SetApplicationFolderForTests(kept); }
        QString kept = GetApplicationFolder();
    } back;
    SetApplicationFolderForTests(program);
    ASSERT_TRUE(QDir().mkpath(program + "/Model/Avatar/AVT"));
    const QString startup = program + "/Sartorine.zpac";
    const QString avatar = program + "/Model/Avatar/AVT/woman.avt";
    for (const QString& f : {startup, avatar}) ASSERT_TRUE(WriteAll(f, "shipped"));
    const QString documents =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/";
    const QString refused = "This file belongs to the program and is not overwritten. Save "
                            "under another name or in another folder.";
    MakeGarment();
    const QString mine = folder + "/mine.zpac";

    // shownFolders has one entry for each dialog that opens. A refused name therefore adds a
    // second folder, and comparing the whole list checks both the number of dialogs and where they
    // started.
    struct Case {
        const char* name;
        std::function<void()> save;
        QString garmentFile;
        QStringList chosen; // the dialog's answers in turn
        QStringList shownFolders;
        QStringList messages;
        bool savedMine;
        const char* answer = nullptr; // to the question before replacing
    };
    // The avatar case queues one path but expects two dialogs: the first answer is refused, and
    // the second dialog finds nothing queued, which counts as a cancel. In the garment case the
    // second answer is accepted and the file is saved.
    const Case cases[] = {
        {"save over the start-up garment", [&] { window->OnFileSaveover(); }, startup, {mine},
         {documents}, {}, true},
        {"save as, the start-up garment chosen, then mine",
         [&] { window->SaveFileOfKind(int(MainFrameBase::FileKind::PackedGarment), 0, QString(), true); },
         "NULL", {startup, mine}, {documents, documents}, {refused}, true},
        {"avatar save, the shipped avatar chosen, then cancelled",
         [&] { window->SaveFileOfKind(int(MainFrameBase::FileKind::Avatar), 0, QString(), false); }, "NULL",
         {avatar}, {documents, documents}, {refused}, false},
        {"the question's save as beside the start-up garment", [&] { window->AskSave(); },
         startup, {mine}, {documents}, {"File not saved. Do you want to save?"}, true,
         "SAVE AS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(mine);
        // Clears the remembered folders. The first case saves into the scratch folder, and with
        // that remembered the next dialog would not start in the documents.
        QSettings(VersionInfo::Instance().GetOrganizationName(), "Path").clear();
        gLibrary.garmentFile.SetFilePath(c.garmentFile);
        window->documentModified = true;
        VstTest::ScriptedMessages boxes;
        if (c.answer) boxes.Answer(c.answer);
        VstTest::ScriptedFileDialogs files;
        for (const QString& path : c.chosen) files.Choose(path);
        // The recorders above have to exist before this call, since the action opens its dialogs
        // and messages while it runs.
        c.save();
        QStringList folders, texts;
        for (const FileDialog::Request& r : files.Shown()) folders << r.folder;
        for (const VstTest::ShownMessage& m : boxes.Shown()) texts << m.text;
        EXPECT_EQ(folders, c.shownFolders);
        EXPECT_EQ(texts, c.messages);
        EXPECT_EQ(QFile::exists(mine), c.savedMine);
        // Checked after each case, whichever of the two files that case was about, so a save that
        // went to the wrong one is caught too.
        EXPECT_EQ(ReadAll(startup), "shipped");
        EXPECT_EQ(ReadAll(avatar), "shipped");
    }
}

TEST_F(SaveTest, OverwriteOfAMissingOrReadOnlyFileGoesThroughTheDialog)
{
    MakeGarment();
    const QString chosen = folder + "/chosen.zpac";
    struct Case {
        const char* name;
        bool exists;
        bool readOnly;
    } cases[] = {{"missing", false, false}, {"read-only", true, true}};
    // Asked once before the loop. The probe removes its own file again and leaves the folder as it
    // was.
    const bool permissionsIgnored = PermissionsIgnored(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For a user whom permissions do not stop, the read-only file would simply be overwritten
        // and no message would come, so the case cannot be tested there.
        if (c.readOnly && permissionsIgnored) continue;
        const QString current = folder + "/" + c.name + ".zpac";
        // The missing file is never made: the garment only carries its path, as after a file was
        // deleted outside the program.
        if (c.exists) {
            ASSERT_TRUE(WriteAll(current, "kept"));
            QFile::setPermissions(current, QFile::ReadOwner);
        }
        gLibrary.garmentFile.SetFilePath(current);
        window->documentModified = true;
        VstTest::ScriptedMessages boxes;
        VstTest::ScriptedFileDialogs files;
        boxes.Answer("OVERWRITE");
        // Only the read-only file is announced with a message of its own, which needs an answer
        // before the dialog opens. This gives two boxes for that case and one for the missing
        // file.
        if (c.readOnly) boxes.Answer("OK");
        files.Choose(chosen);
        // The result is still that of the overwrite button, although the garment went to the file
        // chosen in the dialog and has that path from now on.
        EXPECT_EQ(window->AskSave(), MessageResultOverwrite);
        ASSERT_EQ(boxes.Shown().size(), c.readOnly ? 2u : 1u);
        if (c.readOnly) {
            EXPECT_EQ(boxes.Shown()[1].text, "No write permission.");
        }
        EXPECT_EQ(files.Shown().size(), 1u);
        EXPECT_TRUE(QFile::exists(chosen));
        EXPECT_EQ(gLibrary.garmentFile.path, chosen);
        if (c.exists) {
            EXPECT_EQ(ReadAll(current), "kept");
            QFile::setPermissions(current, QFile::ReadOwner | QFile::WriteOwner);
        }
        // Removed so that the next case has to write the file itself; otherwise its check for the
        // chosen file would pass without a save.
        QFile::remove(chosen);
    }
}

TEST_F(SaveTest, GarmentSavesReadBackAsTheSavedGarment)
{
    MakeGarment();
    // The written name can differ from the chosen one. A .png is taken as the picture's name and
    // the garment goes beside it, so b.png gives b.pac for kind 0 and e.png gives e.zpac for kind
    // 29. A .pac chosen for kind 29 keeps its name and is written plain, so the name decides the
    // format there.
    const struct Case {
        const char* name;
        int kind;
        const char* chosen;
        const char* filter; // the general save's filter, or none
        const char* written;
        bool packed;
    } cases[] = {
        {"garment .pac", 0, "a.pac", nullptr, "a.pac", false},
        {"garment .png", 0, "b.png", nullptr, "b.pac", false},
        {"with textures .png", 28, "c.png", nullptr, "c.pac", false},
        {"packed .zpac", 29, "d.zpac", nullptr, "d.zpac", true},
        {"packed .png", 29, "e.png", nullptr, "e.zpac", true},
        {"packed named .pac", 29, "f.pac", nullptr, "f.pac", false},
        {"general zpac", 41, "g.zpac", "Zpac File (*.zpac)", "g.zpac", true},
        {"general pac with texture", 41, "h.png", "Pac file with texture (*.pac *.png)", "h.pac",
         false},
        {"general pac", 41, "i.pac", "Pac file (*.pac)", "i.pac", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set in each case because the save before it has cleared the changed state, which is
        // checked again below.
        window->documentModified = true;
        editor.editorFileValue = 7;
        VstTest::ScriptedFileDialogs files;
        files.Choose(folder + "/" + c.chosen, c.filter ? QString(c.filter) : QString());
        // Kind 41 is run through the menu command, which gives no result to check. For these cases
        // the written file is the proof that the save happened.
        if (c.kind == 41)
            window->OnFileSave();
        else
            ASSERT_TRUE(window->SaveFileOfKind(c.kind, false, QString(), true));
        const QString written = folder + "/" + c.written;
        ASSERT_TRUE(QFile::exists(written));
        // A valid container header is what tells the packed file from the plain one, whatever its
        // extension says.
        EXPECT_EQ(FileContainer(written).headerValid, c.packed);
        EXPECT_TRUE(QFile::exists(ReplaceFileExtension(written, "png"))) << "the thumbnail";
        EXPECT_EQ(gLibrary.garmentFile.path, written);
        EXPECT_EQ(editor.editorFileValue, 3) << "a command's save sets the stored setting";
        EXPECT_FALSE(window->IsDocumentModified());
        EXPECT_EQ(QSettings(VersionInfo::Instance().GetOrganizationName(), "Path")
                      .value("CurrentPacFilePath")
                      .toString(),
                  folder + "/");
        // Taken before the reopening, which empties the editor. The garment read back stays in the
        // editor and is what the next case saves, so a loss in one format would also carry into
        // the following cases.
        const std::string saved = Garment();
        EXPECT_EQ(Reopened(written), saved);
    }
}

// A save has to refresh the library only when it lands in the folder on show. The first half
// checks the new tile, the second that a save elsewhere leaves the very same view object in place.
TEST_F(SaveTest, ASaveIntoTheLibrarysShownFolderAddsItsTile)
{
    MakeGarment();
    auto* library = window->findChild<ThumbnailExplorer*>();
    ASSERT_TRUE(library);
    library->ShowFolder(folder);
    // Objects given to deleteLater go only when their event is handled, and no event loop runs
    // here. Sending these events by hand clears the replaced tiles and views before the tiles are
    // read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Asks for the view anew at each call, because a refresh may put another view in place of the
    // one seen earlier.
    auto names = [&] {
        QStringList all;
        for (FinderIconProvider* tile : library->GetView()->m_iconProviders) all << GetFileName(tile->GetPath());
        return all;
    };
    EXPECT_FALSE(names().contains("shown.zpac"));
    {
        VstTest::ScriptedFileDialogs files;
        files.Choose(folder + "/shown.zpac");
        ASSERT_TRUE(window->SaveFileOfKind(29, false, QString(), true));
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(names().contains("shown.zpac"));
    EXPECT_FALSE(names().contains("shown.png")) << "its preview stays out";
    // Only the address is kept and later compared, to see whether the view was replaced; nothing
    // is read through this pointer.
    const FinderView* before = library->GetView();
    const QString elsewhere = VstTest::MakeScratchFolder();
    {
        VstTest::ScriptedFileDialogs files;
        files.Choose(elsewhere + "/other.zpac");
        window->documentModified = true;
        ASSERT_TRUE(window->SaveFileOfKind(29, false, QString(), true));
    }
    EXPECT_EQ(library->GetView(), before) << "a save into another folder leaves the view";
    EXPECT_EQ(library->GetCurrentFolder(), folder);
}

TEST_F(SaveTest, SaveOverWritesThePackedFileBesideAPlainOne)
{
    MakeGarment();
    // Without a file of its own the garment goes through the dialog.
    {
        VstTest::ScriptedFileDialogs files;
        // The second argument asks for a save over the garment's own file. As there is none yet,
        // one dialog opens, finds no answer queued and is cancelled, so the call returns false and
        // the folder stays empty.
        EXPECT_FALSE(window->SaveFileOfKind(29, true, QString(), true));
        EXPECT_EQ(files.Shown().size(), 1u);
        EXPECT_TRUE(Listing().isEmpty());
    }
    const QString plain = folder + "/coat.pac";
    ASSERT_TRUE(WriteAll(plain, "plain garment"));
    gLibrary.garmentFile.SetFilePath(plain);

    // Both the flag and the undo indices have to say unchanged for the save-over to have nothing
    // to do. The flag alone would not be enough if steps had been recorded since the last save.
    window->documentModified = false;
    editor.savedUndoIndex = editor.currentUndoIndex;
    window->OnFileSaveover();
    // Still empty although a dialog was shown before: that one was recorded by the scripted
    // dialogs of the inner block.
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_FALSE(QFile::exists(folder + "/coat.zpac")) << "nothing to save";

    window->documentModified = true;
    // An export that keeps the title and is cancelled leaves the next save's.
    window->OnExportClothOBJ();
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    window->OnFileSaveover();
    // The count stays at the export's one dialog. The garment has a file, so the save-over derives
    // coat.zpac from coat.pac and asks nothing.
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    const QString packed = folder + "/coat.zpac";
    EXPECT_EQ(window->dockWidget2D->windowTitle(), "coat.zpac");
    ASSERT_TRUE(FileContainer(packed).headerValid);
    EXPECT_EQ(ReadAll(plain), "plain garment");
    EXPECT_EQ(gLibrary.garmentFile.path, packed);
    EXPECT_FALSE(window->IsDocumentModified());
    const std::string saved = Garment();
    EXPECT_EQ(Reopened(packed), saved);
}

TEST_F(SaveTest, AFailedSaveKeepsThePreviousFileAndSaysWhy)
{
    MakeGarment();
    const QString target = folder + "/coat.zpac";
    ASSERT_TRUE(WriteAll(target, "previous bytes"));
    gLibrary.garmentFile.SetFilePath(target);
    // The -5 is a mark that has to survive three failed saves. It also differs from the current
    // index, which makes the garment count as changed.
    const int savedIndex = editor.savedUndoIndex = -5;
    window->picture = false; // the container cannot be completed
    const QString title = window->dockWidget2D->windowTitle();

    // Three ways into the same failure: the direct save, the save over the garment's file and the
    // save through the dialog. What is checked below has to hold after all three.
    EXPECT_FALSE(window->SaveGarmentAs(target, 29, true));
    EXPECT_FALSE(window->SaveFileOfKind(29, true, QString(), true));
    VstTest::ScriptedFileDialogs files;
    files.Choose(target);
    EXPECT_FALSE(window->SaveFileOfKind(29, false, QString(), true));

    EXPECT_EQ(ReadAll(target), "previous bytes");
    EXPECT_EQ(editor.savedUndoIndex, savedIndex);
    EXPECT_TRUE(window->IsDocumentModified());
    EXPECT_EQ(gLibrary.garmentFile.path, target);
    EXPECT_EQ(window->dockWidget2D->windowTitle(), title);
    EXPECT_EQ(Listing(), QStringList{"coat.zpac"}) << "no temporary file stays";
    // Guards the call of back() on the next line, which needs at least one message.
    ASSERT_FALSE(messages.Shown().empty());
    EXPECT_TRUE(messages.Shown().back().text.startsWith("Failed to save"));

    // A new name that could not be written is removed again, with the
    // picture made beside it: only the packed file's own picture fails.
    window->picture = true;
    window->failingPictures = 1;
    const QString fresh = folder + "/fresh.zpac";
    files.Choose(fresh);
    EXPECT_FALSE(window->SaveFileOfKind(29, false, QString(), true));
    // A zero shows that the save got as far as asking for the failing picture. Had it stopped
    // earlier, the empty-handed result below would not test the clean-up.
    EXPECT_EQ(window->failingPictures, 0);
    EXPECT_EQ(Listing(), QStringList{"coat.zpac"});
}

// The plain and the packed garment: a write that the full disk stops once the
// new file is open keeps the previous file (for root too), and a save gives
// a new file the umask's mode and a replaced one its old mode.
TEST_F(SaveTest, GarmentSavesKeepThePreviousFileWhenStoppedMidwayAndKeepItsMode)
{
    MakeGarment();
    // The mask 07777 drops the file type bits and leaves the permissions with the special bits. A
    // path that cannot be read gives 0, which matches none of the expected modes.
    auto mode = [](const QString& path) {
        struct stat st;
        return stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0u;
    };
    // umask() returns the mask it replaces, so the initialiser sets 027 and stores the old value
    // in one step. The mask belongs to the whole process, and the destructor sets it back even
    // after a failed ASSERT. With 027 a file created with 0666 ends up as 0640.
    struct KeptUmask {
        mode_t mask;
        ~KeptUmask() { umask(mask); }
    } kept{umask(027)};
    // The packed file's garment and archive are written before the container:
    // its noisy picture makes the container the one write the limit stops.
    const struct {
        const char* name;
        bool noisy;
        // In bytes, for the largest file that may be written while the limit holds. The 64 stop
        // the plain garment almost at once, while 100 * 1024 = 102400 leave room for the inner
        // files of the packed one.
        rlim_t limit;
    } cases[] = {{"coat.pac", false, 64}, {"coat.zpac", true, 100 * 1024}};
    for (const auto& c : cases) {
        const char* name = c.name;
        SCOPED_TRACE(name);
        window->noisyPicture = c.noisy;
        const QString target = folder + "/" + name;
        const QString picture = ReplaceFileExtension(target, "png");
        // Starting without the file makes the first save create it, which is the case where the
        // umask applies.
        QFile::remove(target);
        QFile::remove(picture);

        ASSERT_TRUE(window->SaveGarmentAs(target, 29, true));
        EXPECT_EQ(mode(target), 0640u) << "a new file takes the umask";

        // The mode 0604 cannot come from the umask 027, which takes away all rights of others. If
        // it is still there after the next save, it was carried over from the replaced file.
        ASSERT_EQ(chmod(QFile::encodeName(target).constData(), 0604), 0);
        window->documentModified = true;
        ASSERT_TRUE(window->SaveGarmentAs(target, 29, true));
        EXPECT_EQ(mode(target), 0604u) << "a replaced file keeps its mode";

        const QByteArray before = ReadAll(target);
        const QByteArray pictureBefore = ReadAll(picture);
        // A precondition of the test itself: if the container were smaller than the limit, the
        // save below would succeed and nothing would be stopped midway.
        if (c.noisy) ASSERT_GT(rlim_t(before.size()), c.limit);
        const QStringList listing = Listing();
        window->documentModified = true;
        {
            // The limit holds for this block only. It has to be lifted before the checks, so that
            // they run under ordinary conditions.
            VstTest::FileSizeLimit full(c.limit);
            ASSERT_TRUE(full.Active());
            EXPECT_FALSE(window->SaveGarmentAs(target, 29, true));
        }
        EXPECT_EQ(ReadAll(target), before);
        // The picture beside the garment belongs to the previous save as much as the garment file
        // does, so the two must stay a matching pair.
        EXPECT_EQ(ReadAll(picture), pictureBefore);
        EXPECT_EQ(mode(target), 0604u);
        EXPECT_EQ(Listing(), listing) << "no temporary file stays";
        EXPECT_TRUE(window->IsDocumentModified());
        ASSERT_FALSE(messages.Shown().empty());
        EXPECT_TRUE(messages.Shown().back().text.startsWith("Failed to save"));
    }
    window->noisyPicture = false;
}

TEST_F(SaveTest, RefusedCancelledAndUnwritableSavesCreateNothing)
{
    MakeGarment();
    ASSERT_TRUE(WriteAll(folder + "/old.zpac", "old"));
    ASSERT_TRUE(WriteAll(folder + "/blocker", "a file, not a folder"));
    const QStringList before = Listing();
    // A kind without a writer is refused before a dialog opens, but under the general save the
    // kind is known only from the chosen filter, so one dialog comes first. The path below
    // "blocker" cannot exist because that is a plain file, and ".zpac" is a name with nothing
    // before the extension.
    const struct Case {
        const char* name;
        int kind;
        QStringList answers; // dialog paths in order; an empty one cancels
        QStringList buttons;
        int dialogs;
        const char* message;
        QString refusal; // the question a refused name asks first
    } cases[] = {
        {"cancelled", 29, {""}, {}, 1, nullptr, {}},
        {"no writer", int(MainFrameBase::FileKind::Tco), {}, {}, 0,
         "Files of this kind cannot be saved yet.", {}},
        {"no writer for the chosen filter", 41, {folder + "/p.tco"}, {}, 1,
         "Files of this kind cannot be saved yet.", {}},
        {"below a file, then cancelled", 29, {folder + "/blocker/g.zpac", ""}, {"NO"}, 2, nullptr,
         "No write permission. Are you going to move on User Folder - " + QDir::homePath()},
        {"missing folder, then cancelled", 29, {folder + "/missing/deeper/g.zpac", ""}, {"YES"},
         2, nullptr,
         "The folder " + folder + "/missing/deeper does not exist. Are you going to move on "
                                  "User Folder - " + QDir::homePath()},
        {"only an extension", 29, {folder + "/.zpac"}, {}, 1, "Failed to save - ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VstTest::ScriptedMessages boxes;
        VstTest::ScriptedFileDialogs files;
        // An empty path goes into the queue as a cancelled dialog. The filter is given for the
        // general save only, where it picks the kind of file.
        for (const QString& a : c.answers) files.Choose(a, c.kind == 41 ? "TCO File (*.tco)" : "");
        for (const QString& b : c.buttons) boxes.Answer(b);
        // Empties the filter the window holds for its general save, so that one from elsewhere
        // plays no part in the case.
        if (c.kind == 41) window->m_generalFilter.clear();
        // The comma expression calls the command, which gives no result, and yields false. For
        // kind 41 the unchanged listing and the message below are therefore what shows that
        // nothing was saved.
        const bool saved = c.kind == 41 ? (window->OnFileSave(), false)
                                        : window->SaveFileOfKind(c.kind, false, QString(), true);
        EXPECT_FALSE(saved);
        EXPECT_EQ(int(files.Shown().size()), c.dialogs);
        // The cases with a button are the ones where the chosen folder is refused, so a question
        // and a second dialog are expected. The second dialog is then cancelled by the empty path.
        if (c.buttons.size() == 1) {
            ASSERT_GE(boxes.Shown().size(), 1u);
            EXPECT_EQ(boxes.Shown().front().text.toStdString(), (c.refusal + " ?").toStdString());
            // YES starts the next dialog in the home folder, NO where it was.
            ASSERT_EQ(files.Shown().size(), 2u);
            EXPECT_EQ(files.Shown()[1].folder,
                      c.buttons.front() == "YES" ? GetHomeFolder() : files.Shown()[0].folder);
        }
        if (c.message) {
            ASSERT_FALSE(boxes.Shown().empty());
            // Only the beginning is compared, since "Failed to save - " is followed by more text.
            EXPECT_TRUE(boxes.Shown().back().text.startsWith(c.message));
        }
        // Folders are part of the listing too, so this also shows that the missing folder was not
        // created on the way.
        EXPECT_EQ(Listing(), before);
        EXPECT_TRUE(window->IsDocumentModified());
    }
}

TEST_F(SaveTest, AGarmentWithoutPatternsIsNotSaved)
{
    window->documentModified = true;
    // The editor has no patterns because MakeGarment() is not called. A usable path is queued so
    // that the refusal can come only from the empty garment and not from a cancelled dialog.
    dialogs.Choose(folder + "/empty.zpac");
    EXPECT_FALSE(window->SaveFileOfKind(29, false, QString(), true));
    ASSERT_FALSE(messages.Shown().empty());
    EXPECT_EQ(messages.Shown().front().text, "Failed to save because there are no patterns");
    EXPECT_TRUE(Listing().isEmpty());
}

TEST_F(SaveTest, NewGarmentAsksFirstAndCancelChangesNothing)
{
    MakeGarment();
    const QString current = folder + "/current.zpac";
    ASSERT_TRUE(WriteAll(current, "old"));
    gLibrary.garmentFile.SetFilePath(current);
    const QString title = window->dockWidget2D->windowTitle();

    // The first pass answers CANCEL and expects patterns, path, title and changed state as before.
    // The second relies on that: the garment is still changed, so the question comes again and is
    // answered NO.
    messages.Answer("CANCEL");
    window->OnNewGarmentFile();
    EXPECT_EQ(editor.patterns.size(), 2u);
    EXPECT_EQ(gLibrary.garmentFile.path, current);
    EXPECT_EQ(window->dockWidget2D->windowTitle(), title);
    EXPECT_TRUE(window->IsDocumentModified());

    messages.Answer("NO");
    window->OnNewGarmentFile();
    EXPECT_EQ(editor.patterns.size(), 0u);
    EXPECT_EQ(gLibrary.garmentFile.path, "NULL");
    EXPECT_EQ(window->dockWidget2D->windowTitle(), "Untitled");
    // NO throws away the changes in the editor only; the file on disk keeps its bytes.
    EXPECT_EQ(ReadAll(current), "old");
}

TEST_F(SaveTest, PastesSetTheFlagsAndEnterThePasteToolOnce)
{
    MakeGarment();
    // The order is part of the test. The symmetric paste follows the mirrored one and the plain
    // paste comes last, so each command has to clear the flag that the one before it set.
    const struct Case {
        void (Vestoria::*command)();
        bool mirrored;
        bool symmetric;
    } cases[] = {
        {&Vestoria::OnEditMirrorpaste, true, false},
        {&Vestoria::OnEditSymmetricpaste, false, true},
        {&Vestoria::OnEditPaste, false, false},
    };
    // Gives the first paste a known tool to remember. The later ones start from the paste tool
    // itself, and if they entered it again, the remembered tool would become the paste tool and
    // there would be no way back.
    editor.SetToolMode(PatternEditor::EditPatternMode);
    for (const Case& c : cases) {
        (window.get()->*c.command)();
        EXPECT_EQ(editor.mirroredPaste, c.mirrored);
        EXPECT_EQ(editor.symmetricPaste, c.symmetric);
        EXPECT_EQ(editor.toolMode, int(PatternEditor::PasteMode));
        EXPECT_EQ(editor.rememberedMode, int(PatternEditor::EditPatternMode))
            << "entered once: the tool to go back to stays";
    }
}

// PrepareViewForCapture() and RestoreViewAfterCapture() work as a pair and are given the same
// kind. The test calls them directly, without a save, and checks the look between the two and
// after them.
TEST_F(SaveTest, TheThumbnailLookIsGivenBackAfterTheSave)
{
    MakeGarment();
    QtView3D* scene = window->view3D->Scene();
    ASSERT_TRUE(scene && scene->camera);
    Camera& camera = *scene->camera;
    // The eye is put at x = 500 so that a move to the default view can be recognised by a
    // different x.
    camera.SetEyePosition(Vector3(500.0f, 100.0f, 900.0f));
    // A copy of the matrix as it is now, to be compared with the live one after each restore.
    const Matrix4 view = camera.localMatrix;
    Avatar& avatar = gLibrary.avatar;
    Transformer3D avatarRoot;
    Transformer3D prop;
    ScenePropHolder holder;
    holder.node = &prop;
    // The library gets pointers to objects on this test's stack. They are taken out again at the
    // end, before these objects go out of scope.
    avatar.root = &avatarRoot;
    gLibrary.sceneProps[5] = &holder;
    avatar.displayMode = 1;
    // Only kind 29 hides the avatar and the prop. Kinds 2 and 3 keep them and switch the display
    // mode from 1 to 2, with the x-ray look for kind 2 alone. Kind 27 changes none of the things
    // checked here.
    const struct Case {
        int kind;
        bool movesCamera; // to the default view at 3000 mm
        bool avatarShown;
        bool propShown;
        bool xRay;
        int displayMode;
    } cases[] = {
        {2, true, true, true, true, 2},    {3, true, true, true, false, 2},
        {27, false, true, true, false, 1}, {29, true, false, false, false, 1},
        {12, false, true, true, false, 1}, // no thumbnail: nothing changes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        window->PrepareViewForCapture(c.kind);
        EXPECT_EQ(camera.GetEyePosition().x != 500.0f, c.movesCamera);
        EXPECT_EQ(avatarRoot.shown, c.avatarShown);
        EXPECT_EQ(prop.shown, c.propShown);
        EXPECT_EQ(avatar.IsXRay(), c.xRay);
        EXPECT_EQ(avatar.displayMode, c.displayMode);
        window->RestoreViewAfterCapture(c.kind);
        EXPECT_TRUE(avatarRoot.shown);
        EXPECT_TRUE(prop.shown);
        EXPECT_FALSE(avatar.IsXRay());
        EXPECT_EQ(avatar.displayMode, 1);
        // The whole matrix is compared, since an eye put back in the right place could still look
        // in another direction.
        for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(camera.localMatrix.m[i], view.m[i]);
    }
    gLibrary.sceneProps.erase(5);
    avatar.root = nullptr;
}

// The view keeps its own look while the save dialog is open (it repaints
// behind the dialog) and takes the thumbnail's only for the picture; a
// cancelled dialog leaves it untouched.
TEST_F(SaveTest, TheThumbnailLookComesOnlyOnceTheDialogHasGone)
{
    MakeGarment();
    QtView3D* scene = window->view3D->Scene();
    ASSERT_TRUE(scene && scene->camera);
    Camera& camera = *scene->camera;
    camera.SetEyePosition(Vector3(500.0f, 100.0f, 900.0f));
    Transformer3D avatarRoot;
    gLibrary.avatar.root = &avatarRoot;
    for (const bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled);
        // Cleared for each pass, because the cancelled one has to end with no picture asked for,
        // and the saved one before it has left entries.
        window->avatarShownAtPictures.clear();
        bool avatarDuring = false;
        float eyeDuring = 0.0f;
        VstTest::ScriptedFileDialogs files;
        // The callback runs while the scripted dialog counts as open and notes the view's state at
        // that moment. The empty path of the second pass makes the dialog a cancelled one.
        files.Add({cancelled ? QString() : folder + "/look.zpac", QString(), [&] {
                       avatarDuring = avatarRoot.shown;
                       eyeDuring = camera.GetEyePosition().x;
                   }});
        EXPECT_EQ(window->SaveFileOfKind(29, false, QString(), true), !cancelled);
        // The two variables start as false and 0, so these checks fail as well when the callback
        // was never run.
        EXPECT_TRUE(avatarDuring) << "the avatar shown behind the dialog";
        EXPECT_FLOAT_EQ(eyeDuring, 500.0f) << "the camera as the user left it";
        if (!cancelled) {
            // Without an entry the loop below would check nothing and pass.
            ASSERT_FALSE(window->avatarShownAtPictures.empty());
            for (bool shown : window->avatarShownAtPictures) EXPECT_FALSE(shown) << "the garment's picture";
        } else {
            EXPECT_TRUE(window->avatarShownAtPictures.empty());
        }
        EXPECT_TRUE(avatarRoot.shown);
        EXPECT_FLOAT_EQ(camera.GetEyePosition().x, 500.0f);
    }
    gLibrary.avatar.root = nullptr;
}

TEST_F(SaveTest, UndoAndRedoStepTheEditorOfTheWorkMode)
{
    PatternEditor sketch;
    const int keptMode = gLibrary.workMode;
    Editor2D* keptSketch = gLibrary.currentSketchEditor;
    gLibrary.currentSketchEditor = &sketch;
    // One record on each stack puts both current indices at 0. An undo takes an index to -1 and a
    // redo brings it back to 0.
    editor.AddUndo(new UnReFunction(&editor));
    sketch.AddUndo(new UnReFunction(&sketch));
    // The cases build on one another: each undo is followed by the redo that restores its stack.
    // The other editor's index is given as well, so a command that steps the wrong editor, or
    // both, is noticed.
    const struct Case {
        int workMode;
        void (Vestoria::*command)();
        int garmentIndex;
        int sketchIndex;
    } cases[] = {
        {1, &Vestoria::OnEditUndo, -1, 0},
        {1, &Vestoria::OnEditRedo, 0, 0},
        {2, &Vestoria::OnEditUndo, 0, -1},
        {2, &Vestoria::OnEditRedo, 0, 0},
    };
    for (const Case& c : cases) {
        gLibrary.workMode = c.workMode;
        const int redraws = window->recording2D.requests;
        (window.get()->*c.command)();
        EXPECT_EQ(editor.currentUndoIndex, c.garmentIndex);
        EXPECT_EQ(sketch.currentUndoIndex, c.sketchIndex);
        EXPECT_GT(window->recording2D.requests, redraws);
    }
    // The records on this stack refer to the local editor. They are cleared, and the library gets
    // its former editor and work mode back, before the local one goes away.
    sketch.ClearUndoStack();
    gLibrary.currentSketchEditor = keptSketch;
    gLibrary.workMode = keptMode;
}

TEST_F(SaveTest, DeleteAndSelectAllGoToTheFocusedWindowAndAnOutOfStepDeleteIsOneEditorStep)
{
    MakeGarment();
    // Keyboard focus needs a window that is really on show, and these commands choose their target
    // by it.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Activating a window may take effect only later, so the helper waits until the host has the
    // focus and returns false when it does not get it in time.
    const auto focus = [](QWidget* host) {
        host->setFocusPolicy(Qt::StrongFocus);
        host->activateWindow();
        host->setFocus();
        return QTest::qWaitFor([host] { return host->hasFocus(); });
    };
    CountingView3D& view = window->recording3D;
    // A selected pattern is there on purpose while the 3D window has the focus.
    editor.patterns[0]->selected = true;
    // With syncFlag set, the delete in the 3D view leaves the pattern editor's stack alone. With
    // it cleared, one record is pushed, and the flag itself must come out as it went in.
    const struct Case {
        const char* name;
        bool inStep;
        int records; // pushed onto the pattern editor's stack
    } cases[] = {{"in step", true, 0}, {"out of step", false, 1}};
    ASSERT_TRUE(focus(window->hostWidget3D));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor.syncFlag = c.inStep;
        const int deletes = view.deletes;
        const size_t records = editor.undoStack.size();
        window->OnDelete();
        EXPECT_EQ(view.deletes, deletes + 1);
        EXPECT_EQ(editor.syncFlag, c.inStep);
        // Must stop the test here, since back() on an empty stack is not allowed.
        ASSERT_GE(editor.undoStack.size(), records + c.records);
        if (c.records) {
            // typeid compares the exact dynamic type, so a record of a derived class would not
            // pass as the plain mark.
            EXPECT_EQ(typeid(*editor.undoStack.back()), typeid(UnReFunction)) << "a plain mark";
        } else {
            EXPECT_EQ(editor.undoStack.size(), records);
        }
    }
    editor.syncFlag = true;

    // Select all: the focused window's only.
    window->OnSelectAll();
    // The count of 1 has to stay after the second select-all further down, which is given while
    // the pattern window has the focus.
    EXPECT_EQ(view.selectAlls, 1);
    ASSERT_TRUE(focus(window->hostWidget2D));
    window->OnSelectAll();
    EXPECT_EQ(view.selectAlls, 1) << "the pattern window's select all only";
    const int deletes = view.deletes;
    window->OnDelete();
    EXPECT_EQ(view.deletes, deletes) << "the pattern window deletes its own";
}

// Cut: the pattern window's copy, then its delete, one step; in sketch mode
// the current layer's copy and delete, the patterns untouched.
TEST_F(SaveTest, CutCopiesTheSelectionAndDeletesItAsOneStep)
{
    MakeGarment();
    ASSERT_EQ(editor.patterns.size(), 2u);
    Pattern* first = editor.patterns[0];
    // The cut takes the pattern as a whole only when its points and lines are selected, so the
    // selection is made complete here.
    first->SelectAllPointsAndLines();
    const size_t steps = editor.undoStack.size();
    window->OnEditCut();
    ASSERT_EQ(editor.copiedPatterns.size(), 1u);
    EXPECT_EQ(editor.patterns.size(), 1u);
    // Copy and delete together add one record, which is why the single Undo() below brings the
    // pattern back.
    EXPECT_EQ(editor.undoStack.size(), steps + 1);
    EXPECT_TRUE(window->action_EditPaste->isEnabled());
    editor.Undo();
    EXPECT_EQ(editor.patterns.size(), 2u);

    const int keptMode = gLibrary.workMode;
    Editor2D* keptSketch = gLibrary.currentSketchEditor;
    SketchEditor sketch(QImage(), nullptr, SketchToolEdit);
    // Three points are drawn and finished as one freehand stroke, which gives the layer the one
    // shape that the cut is to take.
    sketch.drawnPoints = {{0, 0}, {100, 0}, {100, 100}};
    sketch.FinishFreehandStroke();
    ASSERT_EQ(sketch.shapes.size(), 1u);
    SketchEditor::SelectWhole(sketch.shapes[0]);
    gLibrary.workMode = 2;
    gLibrary.currentSketchEditor = &sketch;
    // Patterns are selected in sketch mode too. A cut sent to the wrong editor would then change
    // the pattern count or its undo stack, and both are checked below.
    editor.patterns[0]->SelectAllPointsAndLines();
    const size_t shown = messages.Shown().size();
    const size_t patternSteps = editor.undoStack.size();
    window->OnEditCut();
    EXPECT_EQ(messages.Shown().size(), shown);
    EXPECT_TRUE(sketch.shapes.empty());
    EXPECT_EQ(sketch.clipboard.size(), 1u);
    EXPECT_EQ(sketch.undoStack.size(), 2u);
    EXPECT_EQ(editor.patterns.size(), 2u);
    EXPECT_EQ(editor.undoStack.size(), patternSteps);
    gLibrary.currentSketchEditor = keptSketch;
    gLibrary.workMode = keptMode;
    // The pattern from the first cut is still on the clipboard at this point, as the cut in sketch
    // mode uses the sketch editor's own.
    editor.copiedPatterns.Clear(true);
}

TEST_F(SaveTest, AFabricSavedUnderAnotherNameTakesThatName)
{
    Fabric* cotton = NewFabric("Cotton");
    cotton->SetFlagAValue(true);
    cotton->selected = true;
    const QString denim = folder + "/Denim.zfab";
    dialogs.Choose(denim);
    // The third argument is a suggested file name and does not decide the result: the dialog shows
    // Cotton.zfab, the user picks Denim.zfab, and the fabric takes the name Denim from the file
    // without its extension.
    ASSERT_TRUE(window->SaveFileOfKind(44, false, "Cotton.zfab", true));
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_TRUE(dialogs.Shown()[0].folder.endsWith("/Cotton.zfab")) << "the name hint";
    EXPECT_TRUE(QFileInfo(denim).size() > 0);
    EXPECT_EQ(cotton->name, "Denim");

    // Nothing selected: said, and no file.
    cotton->selected = false;
    // A path is queued even so, so that the failure comes from the empty selection and not from a
    // cancelled dialog.
    dialogs.Choose(folder + "/none.zfab");
    EXPECT_FALSE(window->SaveFileOfKind(44, false, "Denim.zfab", true));
    ASSERT_FALSE(messages.Shown().empty());
    EXPECT_EQ(messages.Shown().back().text, "Failed to save ZFAB file");
    EXPECT_FALSE(QFile::exists(folder + "/none.zfab"));
    EXPECT_EQ(cotton->name, "Denim");
}

TEST_F(SaveTest, TheTextureFolderTakesTheGarmentsPicturesAndSaysWhenOneIsNotWritten)
{
    MakeGarment();
    // A picture as a fabric's colour texture read it: its file and its size.
    ASSERT_TRUE(QDir().mkpath(folder + "/pictures"));
    // The file has to exist with real content, since its bytes are compared with the copy in the
    // chosen folder.
    const QString picture = folder + "/pictures/weave.png";
    QImage weave(4, 4, QImage::Format_RGB32);
    weave.fill(Qt::blue);
    ASSERT_TRUE(weave.save(picture));
    auto* image = new Image;
    gLibrary.images.push_back(image);
    image->filePath = picture;
    image->width = image->height = 4;
    auto* texture = new Texture;
    gLibrary.textures.push_back(texture);
    texture->SetImage(image);
    editor.patterns[0]->GetFabric()->GetMaterial(0)->textures.push_back(texture);
    // The texture was put into the material's list directly, so its use is counted by hand here.
    ++texture->referenceCount;

    // The dot makes ".v2" look like an extension. The folder has to be taken by its full name, or
    // the pictures would end up somewhere else.
    const QString chosen = folder + "/textures.v2";
    ASSERT_TRUE(QDir().mkpath(chosen));
    // A file of the same name is already there, so the test also shows that an older copy is
    // replaced.
    ASSERT_TRUE(WriteAll(chosen + "/weave.png", "an older copy"));
    dialogs.Choose(chosen);
    EXPECT_TRUE(window->SaveFileOfKind(30, false, QString(), true));
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].mode, FileDialog::Mode::Folder);
    EXPECT_EQ(ReadAll(chosen + "/weave.png"), ReadAll(picture)) << "a dot in the folder's name";
    EXPECT_TRUE(messages.Shown().empty());

    // A folder that is not there: said, nothing made, and no failed save.
    dialogs.Choose(folder + "/missing");
    // The result is true even though no picture was written. The failure is told by the message
    // alone, and a caller cannot learn it from the return value.
    EXPECT_TRUE(window->SaveFileOfKind(30, false, QString(), true));
    ASSERT_FALSE(messages.Shown().empty());
    EXPECT_EQ(messages.Shown().back().text, "Failed to save images");
    EXPECT_FALSE(QFileInfo::exists(folder + "/missing"));
}

TEST_F(SaveTest, ASewingStyleSavesOnlyWhenOneIsSelectedAndTakesTheSavedName)
{
    SewingStyleProperty style;
    style.Init("Plain");
    Fabric* cotton = NewFabric("Cotton");
    // With nothing selected the save ends silently. With only a fabric selected it says that it
    // failed, and only a selected style is written. The saving case comes last because it creates
    // the file and renames the style, which the earlier cases expect not to have happened.
    const struct Case {
        const char* name;
        bool styleSelected;
        bool fabricSelected;
        bool saved;
        const char* message; // none: nothing said
    } cases[] = {
        {"nothing selected", false, false, false, nullptr},
        {"no style among the selection", false, true, false, "Failed to save SEW file"},
        {"the style", true, true, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        style.selected = c.styleSelected;
        cotton->selected = c.fabricSelected;
        const QString path = folder + "/Denim Stitch.sew";
        // Recorded for each case on its own, so the failure message of the second case is not
        // counted in the third.
        VstTest::ScriptedMessages boxes;
        dialogs.Choose(path);
        EXPECT_EQ(window->SaveFileOfKind(48, false, "Plain.sew", true), c.saved);
        EXPECT_EQ(QFile::exists(path), c.saved);
        if (c.message) {
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_EQ(boxes.Shown()[0].text, c.message);
        } else {
            EXPECT_TRUE(boxes.Shown().empty());
        }
        EXPECT_EQ(style.name, c.saved ? "Denim Stitch" : "Plain");
    }
    SewingStyleProperty read;
    ASSERT_TRUE(read.LoadPreset(folder + "/Denim Stitch.sew"));
    // The file keeps the name the style had when it was written.
    EXPECT_EQ(read.name, "Plain");
    // Makes the names the same, so that the comparison on the next line tests the rest of the
    // style's values.
    read.name = style.name;
    EXPECT_TRUE(read.IsEqual(style));
    // Takes the selection away while the local style still exists, so that nothing stays selected
    // after the test.
    style.selected = cotton->selected = false;
}

// A PACX save that the full disk stops once its file is open keeps the old
// file, leaves no other, and says so, from the menu and from an automation
// message alike.
TEST_F(SaveTest, APacxSaveStoppedMidwayKeepsTheOldFileAndSaysSo)
{
    MakeGarment();
    const QString target = folder + "/pieces.pacx";
    ASSERT_TRUE(WriteAll(target, "previous bytes"));
    {
        // The 64 bytes let the file be opened and begun but not finished. The block ends the limit
        // before the files are looked at.
        VstTest::FileSizeLimit full(64);
        ASSERT_TRUE(full.Active());
        dialogs.Choose(target);
        window->OnFileSavePACX();
    }
    EXPECT_EQ(ReadAll(target), "previous bytes");
    EXPECT_EQ(Listing(), QStringList{"pieces.pacx"}) << "no temporary file stays";
    ASSERT_FALSE(messages.Shown().empty());
    EXPECT_EQ(messages.Shown().back().text, "Failed to save - " + target);

    // The menu half above runs in any build. What follows needs the automation support, so it has
    // to stay at the end of the test.
    if (!AutomationBuilt()) return;
    const char secret[] = "0123456789abcdef-the-save-secret";
    const QByteArray keptSecret = qgetenv(AutomationSecretVariable);
    qputenv(AutomationSecretVariable, secret);
    // The message below names only "pieces.pacx", and this setting is the folder where that name
    // is looked for. It leads to the same target as the menu save.
    QSettings(VersionInfo::Instance().GetOrganizationName(), "preference")
        .setValue("Automation/OutputFolder", folder);
    const size_t shown = messages.Shown().size();
    {
        VstTest::FileSizeLimit full(64);
        window->AppMessage(QString("/usr/bin/vestoria^%1^-s^pieces.pacx^").arg(secret));
    }
    // A null value means the variable was not set before, so it is removed again instead of being
    // left behind as an empty one.
    if (keptSecret.isNull())
        qunsetenv(AutomationSecretVariable);
    else
        qputenv(AutomationSecretVariable, keptSecret);
    EXPECT_EQ(ReadAll(target), "previous bytes");
    EXPECT_EQ(Listing(), QStringList{"pieces.pacx"});
    ASSERT_EQ(messages.Shown().size(), shown + 1);
    // This way reports the resolved path, which can differ from the plain one when the scratch
    // folder is reached through a symbolic link.
    EXPECT_EQ(messages.Shown().back().text, "Failed to save - " + QFileInfo(target).canonicalFilePath());
}

// The DXF export through its save dialog: written, its folder remembered,
// its name in the pattern window's title, read back as the garment's
// patterns; a repeated name is renamed as one undo step; a write the full
// disk stops keeps the old file and says so.
TEST_F(SaveTest, DxfExportWritesThroughTheSaveDialogAndReadsBack)
{
    MakeGarment();
    ASSERT_EQ(editor.patterns.size(), 2u);
    // Two equal names force the export to rename one. The first pattern keeps its name and the
    // second gets its id added, so with an id of 7 it would become "Sleeve_7".
    editor.patterns[0]->name = editor.patterns[1]->name = "Sleeve";
    const QString unique = "Sleeve_" + QString::number(editor.patterns[1]->GetId());
    const QString target = folder + "/pieces.dxf";
    ASSERT_TRUE(WriteAll(target, "previous bytes"));

    {
        VstTest::FileSizeLimit full(64);
        ASSERT_TRUE(full.Active());
        dialogs.Choose(target);
        window->OnExportDxf();
    }
    EXPECT_EQ(ReadAll(target), "previous bytes");
    EXPECT_EQ(Listing(), QStringList{"pieces.dxf"}) << "no temporary file stays";
    ASSERT_FALSE(messages.Shown().empty());
    EXPECT_EQ(messages.Shown().back().text, "Failed to save - " + target);
    // The rename belongs to a finished export. After the stopped one the pattern still has its old
    // name.
    EXPECT_EQ(editor.patterns[1]->name, "Sleeve");

    const size_t shown = messages.Shown().size();
    // Taken after the failed export, so the single added record below is the rename of the
    // successful one.
    const size_t records = editor.undoStack.size();
    const QString title = window->dockWidget2D->windowTitle();
    dialogs.Choose(target);
    window->OnExportDxf();
    EXPECT_EQ(messages.Shown().size(), shown) << messages.Shown().back().text.toStdString();
    ASSERT_FALSE(dialogs.Shown().empty());
    EXPECT_EQ(dialogs.Shown().back().filter, "DXF File (*.dxf)");
    // The old bytes are gone and the file opens as a DXF does, with group code 0 starting a
    // section and group code 2 giving its name.
    EXPECT_TRUE(ReadAll(target).startsWith("  0\nSECTION\n  2\nHEADER\n"));
    EXPECT_EQ(QSettings(VersionInfo::Instance().GetOrganizationName(), "Path")
                  .value("CurrentDxfFilePath")
                  .toString(),
              folder + "/");
    // An export leaves the 2D window named for the garment it shows.
    EXPECT_EQ(window->dockWidget2D->windowTitle(), title);
    EXPECT_EQ(editor.patterns[1]->name, unique);
    EXPECT_EQ(editor.undoStack.size(), records + 1);

    // The editor is emptied and the garment marked as unchanged, so the open asks no question and
    // the patterns checked afterwards can come only from the file.
    editor.ClearAll();
    window->documentModified = false;
    ASSERT_TRUE(window->OpenFilePath(target));
    ASSERT_EQ(editor.patterns.size(), 2u);
    EXPECT_EQ(editor.patterns[0]->name, "Sleeve");
    EXPECT_EQ(editor.patterns[1]->name, unique);
    EXPECT_EQ(editor.patterns[0]->Lines.size(), 4u);
}
