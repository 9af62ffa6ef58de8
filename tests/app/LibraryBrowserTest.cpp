// The library browser on its real widgets, offscreen: the folder view's
// listing rules, the tiles' pictures, names, double clicks and menus, the
// damaged files that leave a tile blank or on its kind icon, and the
// favourites kept in the settings store. Folders and files are written by
// the test into a scratch folder; the main window is a recording interface.
#include "app/browsers/FinderFavoriteList.h"
#include "app/browsers/FinderIconProvider.h"
#include "app/browsers/FinderView.h"
#include "app/browsers/ThumbnailExplorer.h"
#include "app/dialogs/FileDialog.h"
#include "app/mainwindow/ConverterRunner.h"
#include "app/mainwindow/VestoriaInterface.h"
#include "core/DialogMessageBox.h"
#include "core/FileContainer.h"
#include "core/Utility.h"
#include "core/VersionInfo.h"
#include "SharedWindow.h"
#include "support/TestSeams.h"
#include "view/DropPayload.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Sartorine;

namespace {

// One request that reached the main window, flattened so that a test can compare its fields. An
// open carries no kind, so its kind is recorded as -1, which tells it from the kind 0 that an
// added .pac or .zpac has.
struct LibCall {
    std::string what; // "open" or "add"
    int kind;
    QString path;
    bool update;
};

// Stands in for the main window and keeps its requests in the order they came. Named commands are
// dropped, so the size of calls counts opens and adds alone. The fixture shares one window between
// its tiles, so a test clears calls before the step it wants to count.
class LibRecordingWindow : public VestoriaInterface {
public:
    void OpenFile(const QString& path, bool update) override { calls.push_back({"open", -1, path, update}); }
    void AddFileOfKind(int kind, const QString& path, bool update) override
    {
        calls.push_back({"add", kind, path, update});
    }
    void RunNamedCommand(QString, bool) override {}
    std::vector<LibCall> calls;
};

// The present flag decides which right-click menu a pattern-system file gets. Start returns false
// without launching anything, so no conversion can begin during a test.
class LibFakeConverter : public ConverterRunner {
public:
    explicit LibFakeConverter(bool present) : present(present) {}
    bool IsAvailable() const override { return present; }
    bool Start(const QString&, const QString&) override { return false; }
    bool present;
};

// Creates the parent folders first, so a caller may name a path in a folder that does not exist
// yet. An existing file is truncated, which lets a test overwrite a good garment with a cut one.
// The ASSERT leaves only this helper: after a failed open the calling test still runs on.
void LibWrite(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Encodes in memory so that a test can cut the bytes before they reach the disk. PNG is lossless,
// so the fill colour survives and can be looked for in a tile's picture afterwards.
QByteArray LibPng(int w, int h, QColor colour = QColor(200, 40, 10))
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A packed garment container with a thumbnail, written by the program's
// own container writer.
void LibWriteGarment(const QString& folder, const QString& path, QColor colour)
{
    FileContainer c(path, StorageWholeFile, FileKindZpac, "w");
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(colour);
    c.thumbnail = std::make_unique<QPixmap>(QPixmap::fromImage(image));
    // The container takes its payload from a file, so one is written beside the garments first. It
    // stays in the folder afterwards, and the listing expected by the picture test has no
    // payload.tmp in it. Save runs only when the payload was taken.
    LibWrite(folder + "/payload.tmp", QByteArray("payload"));
    ASSERT_TRUE(c.TakePayloadFromFile(folder + "/payload.tmp") && c.Save());
}

// Swaps the process-wide hooks (settings path, program folder, converter, message boxes and folder
// dialog) for test ones before each test and puts the old ones back after it. A hook added to
// SetUp needs its counterpart in TearDown, or it leaks into the tests that follow. The shared
// window is released once, after the last test of the suite.
class LibraryBrowserTest : public ::testing::Test {
protected:
    static void TearDownTestSuite() { VstTest::SharedWindow::Release(); }
    void SetUp() override
    {
        // QSettings has a setter for its path but no getter, so the standard configuration folder
        // is remembered as the place to go back to.
        previousSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        // The new path applies to QSettings objects made after this call, so it has to be set
        // before a test builds an explorer or opens a store.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, VstTest::MakeScratchFolder());
        root = VstTest::MakeScratchFolder();
        previousProgramFolder = GetApplicationFolder();
        SetApplicationFolderForTests(root + "/app/");
        // Five folders under the scratch program folder, as many as the default favourites the
        // tests count. Model/Cloth is the one "Garment" points to and the one a fresh explorer
        // shows.
        for (const char* d : {"Model/Cloth", "Model/Avatar/AVT", "Model/Avatar/Pose", "Model/Avatar/Motion",
                              "Model/ShoulderPad"})
            QDir().mkpath(root + "/app/" + d);
        previousConverter = InstallConverter(std::make_unique<LibFakeConverter>(true));
        // Notes the text of a box instead of waiting for a user. Only a box of kind 3 gets a
        // click, on the button that answer names at that moment, so a test can turn NO into YES
        // between two deletes. The lambda holds this fixture's pointer, so it must be uninstalled
        // before the fixture goes.
        previousMessages = DialogMessageBox::SetPresenter([this](DialogMessageBox& box) {
            messages.push_back(box.GetText());
            if (box.GetKind() == 3) box.ClickButton(answer);
        });
        // Keeps the request for inspection and answers at once with chosenFolder. An empty string
        // plays the part of a cancelled dialog.
        previousDialog = FileDialog::SetPresenter([this](FileDialog::Request& r) {
            dialogs.push_back(r);
            return chosenFolder;
        });
    }
    void TearDown() override
    {
        // The explorer goes first, while the test's presenters, converter and scratch settings are
        // still installed, so whatever it does on its way out does not meet the restored ones.
        explorer.reset();
        FileDialog::SetPresenter(previousDialog);
        DialogMessageBox::SetPresenter(previousMessages);
        InstallConverter(std::move(previousConverter));
        SetApplicationFolderForTests(previousProgramFolder);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previousSettings);
        // Widgets released with deleteLater wait for an event loop that the tests do not run.
        // Sending the deferred deletions here ends them with their own test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // QSettings cannot be copied. Returning the temporary directly works because the object is
    // constructed straight in the caller's place.
    static QSettings Store(const char* name) { return QSettings(VersionInfo::Instance().GetOrganizationName(), name); }
    // Tells a list that was never written from an empty one: -1 when the size key is absent, 0
    // when an array without entries was stored.
    static int StoredCount()
    {
        QSettings s(VersionInfo::Instance().GetOrganizationName(), "Favorite");
        s.beginGroup("List");
        return s.contains("favorite_list/size") ? s.beginReadArray("favorite_list") : -1;
    }
    // The index counts stored entries, and the five defaults are not among them. Favourite 5 of
    // the explorer is therefore entry 0 here.
    static QString StoredKey(int i)
    {
        QSettings s(VersionInfo::Instance().GetOrganizationName(), "Favorite");
        s.beginGroup("List");
        s.beginReadArray("favorite_list");
        s.setArrayIndex(i);
        return s.value("key").toString();
    }
    // The tile has no parent widget, so the returned pointer is its sole owner. It keeps using the
    // fixture's window, which outlives a tile held in a test's local variable.
    std::unique_ptr<FinderIconProvider> Tile(const QString& path)
    {
        auto tile = std::make_unique<FinderIconProvider>(path, nullptr, &window);
        tile->UpdateFrameStyle(1);
        return tile;
    }
    // The new explorer is constructed, and reads the store, before the assignment destroys an
    // older one. A test that rewrites the store in between calls explorer.reset() first, so that
    // the two do not overlap.
    ThumbnailExplorer& Explorer()
    {
        explorer = std::make_unique<ThumbnailExplorer>(&window, nullptr);
        explorer->show();
        return *explorer;
    }
    static QStringList Names(const FinderView& view)
    {
        QStringList names;
        for (FinderIconProvider* t : view.m_iconProviders) names << GetFileName(t->GetPath());
        return names;
    }
    // Carries out pending deleteLater calls after a step that may rebuild the list or the view.
    // Row and tile pointers taken before it may dangle afterwards, so the tests fetch them again
    // from the explorer.
    void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QString root;
    QString previousProgramFolder;
    QString previousSettings;
    std::unique_ptr<ConverterRunner> previousConverter;
    DialogMessageBox::Presenter previousMessages;
    FileDialog::Presenter previousDialog;
    QStringList messages;
    QString answer = "YES";
    std::vector<FileDialog::Request> dialogs;
    QString chosenFolder;
    LibRecordingWindow window;
    std::unique_ptr<ThumbnailExplorer> explorer;
};

} // namespace

TEST_F(LibraryBrowserTest, FolderViewListsFoldersFirstWithoutPreviewsAndHiddenKinds)
{
    // Names sort by character code, so upper case comes before lower case within the folders and
    // within the files. A .png is left out when a garment or project has the same base name in
    // either case, yet "a.PNG" stays because its extension is matched exactly. In the same way
    // x.mtl and even a folder called mtl are hidden, while y.MTL shows. The rows with both A.obj
    // and a.obj need a file system that tells case apart.
    const struct {
        const char* name;
        std::vector<const char*> files; // a trailing "/" makes a folder
        std::vector<const char*> shown; // after ".."
    } cases[] = {
        {"empty", {}, {}},
        {"folders first, upper case first", {"b.obj", "A.obj", "zz/", "Bb/", "a.obj"}, {"Bb", "zz", "A.obj", "a.obj", "b.obj"}},
        {"preview beside a.zpac", {"a.zpac", "a.png"}, {"a.zpac"}},
        {"preview beside a.zprj", {"a.zprj", "a.png"}, {"a.zprj"}},
        {"preview beside A.ZPAC", {"A.ZPAC", "A.png"}, {"A.ZPAC"}},
        {"a.png beside A.zpac", {"A.zpac", "a.png"}, {"A.zpac"}},
        {"a.PNG stays", {"a.zpac", "a.PNG"}, {"a.PNG", "a.zpac"}},
        {"hidden kinds", {"m.mpac", "x.mtl", "y.MTL", "mtl/"}, {"y.MTL"}},
        // A BVH motion is opened from the library as a motion.
        {"motions of other programs show",
         {"idle.bvh", "walk.BVH", "w.mtn"},
         {"idle.bvh", "w.mtn", "walk.BVH"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A numbered folder for each case (list0, list1 and so on) keeps the files of one case out
        // of the next listing. It is made explicitly because the "empty" case writes nothing that
        // would create it.
        const QString folder = root + "/list" + QString::number(n++);
        QDir().mkpath(folder);
        for (const char* f : c.files) {
            const QString name = QString::fromLatin1(f);
            if (name.endsWith('/'))
                QDir().mkpath(folder + "/" + name);
            else
                LibWrite(folder + "/" + name, "x");
        }
        QStringList entries;
        ASSERT_TRUE(FinderView::GetEntryList(folder, entries));
        // The entry for the parent folder leads the listing even when the folder is empty, so the
        // table leaves it out.
        QStringList expected{".."};
        for (const char* s : c.shown) expected << QString::fromLatin1(s);
        EXPECT_EQ(entries, expected);
    }
    // The file system root and a missing folder are both refused, and a refusal must leave the
    // caller's list untouched. One list serves both calls to show that.
    QStringList none;
    EXPECT_FALSE(FinderView::GetEntryList("/", none));
    EXPECT_FALSE(FinderView::GetEntryList(root + "/missing", none));
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(LibraryBrowserTest, FolderViewFillsRowsOfThreeAndLeavesTheLastColumnOpen)
{
    QDir().mkpath(root + "/empty");
    FinderView empty(root + "/empty", nullptr, &window, nullptr);
    // An empty folder has the single entry "..", and the view pads it with eight pathless filler
    // tiles to a minimum of three rows of three.
    ASSERT_EQ(empty.m_iconProviders.size(), 9u);
    EXPECT_EQ(GetFileName(empty.m_iconProviders[0]->GetPath()), "..");
    for (size_t k = 1; k < 9; ++k) EXPECT_TRUE(empty.m_iconProviders[k]->GetPath().isEmpty());

    for (int i = 0; i < 10; ++i) LibWrite(root + "/ten/f" + QString::number(i) + ".obj", "x");
    FinderView ten(root + "/ten", nullptr, &window, nullptr);
    // Ten files and ".." make 11 entries, which round up to four rows, or 12 tiles. Tile 10 is the
    // last file and tile 11 the one filler.
    ASSERT_EQ(ten.m_iconProviders.size(), 12u);
    EXPECT_TRUE(ten.m_iconProviders[11]->GetPath().isEmpty());
    EXPECT_FALSE(ten.m_iconProviders[10]->GetPath().isEmpty());
    for (size_t k = 0; k < 12; ++k) {
        // With three columns, tiles 2, 5, 8 and 11 close their rows. Those drop the right border,
        // and the flag and the style sheet have to agree on it.
        const bool last = k % 3 == 2;
        EXPECT_EQ(ten.m_iconProviders[k]->m_isLastColumn, last) << k;
        EXPECT_EQ(ten.m_iconProviders[k]->GetFrameStyleSheet().contains("border-right: none"), last) << k;
    }
    // The root has no listing, so the view gets no tiles at all, not even fillers. It still keeps
    // a minimum height of 339, which equals three rows of the 113 pixels a tile's icon and name
    // take together.
    FinderView rootView("/", nullptr, &window, nullptr);
    EXPECT_TRUE(rootView.m_iconProviders.empty());
    EXPECT_GE(rootView.minimumHeight(), 339);
}

TEST_F(LibraryBrowserTest, TilePicturesByKindAndDamagedFilesLeaveNoMessage)
{
    const QString d = root + "/pictures";
    LibWrite(d + "/wide.png", LibPng(400, 300));
    LibWrite(d + "/tall.jpg", [] {
        QImage image(30, 60, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG");
        return bytes;
    }());
    LibWriteGarment(d, d + "/shirt.zpac", QColor(10, 200, 30));
    // The PNG signature and header chunk take 33 bytes, so 40 bytes keep the picture's size
    // readable but hold no pixel data. Decoding fails after a promising start.
    LibWrite(d + "/cut.png", LibPng(50, 50).left(40));
    LibWrite(d + "/empty.jpeg", QByteArray());
    LibWrite(d + "/noise.fab", QByteArray("\x13\x99random bytes that are no container", 36));
    LibWrite(d + "/mesh.obj", "v 0 0 0\n");
    // A garment whose thumbnail offset lies past its end.
    LibWriteGarment(d, d + "/past.zpac", Qt::red);
    {
        QFile f(d + "/past.zpac");
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray whole = f.readAll();
        f.close();
        FileContainer probe(d + "/past.zpac");
        ASSERT_TRUE(probe.IsHeaderRead());
        // Keeps the whole header and 8 bytes more. The header still reads, so the tile gets as far
        // as looking for the thumbnail before it has to fall back to the kind icon.
        LibWrite(d + "/past.zpac", whole.left(probe.GetHeaderSize() + 8));
    }
    // A garment whose stored PNG is damaged.
    LibWriteGarment(d, d + "/badpng.zpac", Qt::red);
    {
        QFile f(d + "/badpng.zpac");
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray whole = f.readAll();
        const int png = whole.indexOf("\x89PNG");
        ASSERT_GT(png, 0);
        // The first 16 bytes, which are the signature and the length and type of the header chunk,
        // stay intact, so the data still announces itself as a PNG. The next 44 bytes, starting
        // with the width, are overwritten, and decoding must fail.
        for (int i = png + 16; i < png + 60 && i < whole.size(); ++i) whole[i] = char(0x55);
        // Writes the same number of bytes back from the start, so the offsets in the container's
        // header stay right and only the picture is bad.
        f.seek(0);
        f.write(whole);
    }

    // The tiles load their pictures while the view is built, so a complaint about a damaged file
    // would already be in messages on the next line.
    FinderView view(d, nullptr, &window, nullptr);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    // Skips ".." and takes the nine files that follow. With ten entries the view has 12 tiles, and
    // the last two are fillers.
    EXPECT_EQ(Names(view).mid(1, 9),
              QStringList({"badpng.zpac", "cut.png", "empty.jpeg", "mesh.obj", "noise.fab", "past.zpac",
                           "shirt.zpac", "tall.jpg", "wide.png"}));
    const QImage zpacIcon(":Vestoria/Resources/Library/library_img_file_zpac.png");
    const QImage fabIcon(":Vestoria/Resources/Library/library_img_file_fab.png");
    const QImage objIcon(":Vestoria/Resources/Library/library_img_file_obj.png");
    // A null icon would compare equal to a missing picture further down, so the resource has to be
    // there for those checks to mean anything.
    ASSERT_FALSE(zpacIcon.isNull());
    // An unknown name records a failure and yields the first tile, because the lambda must return
    // a reference. The test then runs on instead of crashing.
    auto at = [&](const char* name) -> const FinderIconProvider& {
        for (FinderIconProvider* t : view.m_iconProviders)
            if (GetFileName(t->GetPath()) == QLatin1String(name)) return *t;
        ADD_FAILURE() << name;
        return *view.m_iconProviders[0];
    };
    auto image = [&](const char* name) {
        const QPixmap* p = at(name).GetPicture();
        return p ? p->toImage() : QImage();
    };
    // Pictures are scaled to fit 70 by 70 with their proportions kept. 400 by 300 gives 70 by
    // 52.5, cut to 52; 30 by 60 is enlarged to 35 by 70; and the garment's 40 by 20 thumbnail
    // becomes 70 by 35.
    EXPECT_EQ(image("wide.png").size(), QSize(70, 52));
    EXPECT_EQ(image("tall.jpg").size(), QSize(35, 70));
    EXPECT_EQ(image("shirt.zpac").size(), QSize(70, 35));
    // The middle pixel has the green the thumbnail was filled with, so the picture came out of the
    // container and is not the kind icon.
    EXPECT_EQ(QColor(image("shirt.zpac").pixel(35, 17)).green(), 200);
    EXPECT_TRUE(image("cut.png").isNull()) << "a picture that does not decode is blank";
    EXPECT_TRUE(image("empty.jpeg").isNull());
    // A container that cannot give a thumbnail falls back to the icon of its kind, unlike a plain
    // picture, which stays blank. The icon is converted first because QImage equality also depends
    // on the pixel format.
    EXPECT_EQ(image("past.zpac"), zpacIcon.convertToFormat(image("past.zpac").format()));
    EXPECT_EQ(image("badpng.zpac"), zpacIcon.convertToFormat(image("badpng.zpac").format()));
    EXPECT_EQ(image("noise.fab"), fabIcon.convertToFormat(image("noise.fab").format()));
    EXPECT_EQ(image("mesh.obj"), objIcon.convertToFormat(image("mesh.obj").format()));
    const QImage folderIcon(":Vestoria/Resources/Library/library_img_file_user_L.png");
    EXPECT_EQ(image(".."), folderIcon.convertToFormat(image("..").format()));
    // The parent tile shows its path unresolved, with the trailing "/..", while a file's tile
    // shows just its name.
    EXPECT_EQ(at("..").GetIconLabel()->toolTip(), d + "/..");
    EXPECT_EQ(at("wide.png").GetIconLabel()->toolTip(), "wide.png");
}

TEST_F(LibraryBrowserTest, TileNamesAreCentredOrElidedBeforeTheirExtension)
{
    LibWrite(root + "/n/a.zpac", "x");
    const QString longName = "a_rather_long_garment_name_for_a_tile.zpac";
    LibWrite(root + "/n/" + longName, "x");
    QDir().mkpath(root + "/n/a_folder_with_a_name_far_too_long_for_it");
    auto shortTile = Tile(root + "/n/a.zpac");
    EXPECT_EQ(shortTile->GetNameLabel()->text(), "a.zpac");
    EXPECT_TRUE(shortTile->GetNameLabel()->alignment() & Qt::AlignHCenter);
    auto longTile = Tile(root + "/n/" + longName);
    const QString shown = longTile->GetNameLabel()->text();
    EXPECT_TRUE(shown.endsWith("...zpac")) << shown.toStdString();
    // The elided ending "...zpac" is 7 characters long. What stands before it must be an unchanged
    // beginning of the full name.
    EXPECT_TRUE(longName.startsWith(shown.left(shown.size() - 7)));
    // The limit is 68 pixels inclusive, measured in the application font, so the label must be
    // drawn in that font for the check to hold.
    EXPECT_LT(QFontMetrics(QApplication::font()).horizontalAdvance(shown), 68 + 1);
    EXPECT_TRUE(longTile->GetNameLabel()->alignment() & Qt::AlignLeft);
    auto folderTile = Tile(root + "/n/a_folder_with_a_name_far_too_long_for_it");
    // Elision is for files. A folder's label keeps its full text, however wide it is.
    EXPECT_EQ(folderTile->GetNameLabel()->text(), "a_folder_with_a_name_far_too_long_for_it");
    EXPECT_EQ(shortTile->minimumWidth(), 84);
    EXPECT_EQ(shortTile->maximumWidth(), 84);
    EXPECT_EQ(shortTile->GetIconLabel()->height() + shortTile->GetNameLabel()->height(), 113);
}

TEST_F(LibraryBrowserTest, DoubleClicksOpenByExtensionOrSayWhy)
{
    // The mixed-case rows show that the extension is matched without regard to case: a.PNG gets
    // the image hint and a.ZPAC opens. The opened file must stay last, because the filler check
    // after the loop counts on its recorded call.
    const struct {
        const char* file;
        const char* message; // null: opened
    } cases[] = {
        {"a.zfab", "File type not supported."}, {"a.fab", "File type not supported."},
        {"a.avs", "File type not supported."},  {"a.xyz", "File type not supported."},
        {"a.PNG", "Please drop the image file onto pattern."}, {"a.ZPAC", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = root + "/d/" + c.file;
        LibWrite(path, "x");
        messages.clear();
        window.calls.clear();
        auto tile = Tile(path);
        QTest::mouseDClick(tile.get(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
        if (c.message) {
            EXPECT_EQ(messages, QStringList(c.message));
            EXPECT_TRUE(window.calls.empty());
        } else {
            EXPECT_TRUE(messages.isEmpty());
            ASSERT_EQ(window.calls.size(), 1u);
            EXPECT_EQ(window.calls[0].what, "open");
            EXPECT_EQ(window.calls[0].path, path);
            EXPECT_FALSE(window.calls[0].update);
        }
    }
    // A filler tile ignores the mouse.
    auto filler = Tile(QString());
    QTest::mouseDClick(filler.get(), Qt::LeftButton);
    // Nothing was cleared after the loop, so the one call is still that of a.ZPAC. A filler that
    // reacted would add a second call or a message.
    EXPECT_TRUE(window.calls.size() == 1u && messages.isEmpty());
}

TEST_F(LibraryBrowserTest, RightClicksOfferTheMenusWithTheirKindCodes)
{
    const struct {
        const char* file;
        int kind;
    } workspace[] = {{"a.avt", 4}, {"a.dae", 4}, {"a.obj", 4}, {"a.stl", 4},
                     {"a.pacx", 31}, {"a.pac", 0}, {"a.zpac", 0}, {"a.dxf", 15}};
    for (const auto& c : workspace) {
        SCOPED_TRACE(c.file);
        const QString path = root + "/m/" + c.file;
        LibWrite(path, "x");
        window.calls.clear();
        auto tile = Tile(path);
        QTest::mousePress(tile.get(), Qt::RightButton, Qt::NoModifier, QPoint(40, 40));
        ASSERT_TRUE(tile->GetWorkspaceMenu()->isVisible());
        EXPECT_FALSE(tile->GetCadMenu()->isVisible());
        // The popup is hidden before its action is triggered, so that it cannot swallow the mouse
        // events of the next case. Triggering an action does not need a visible menu.
        tile->GetWorkspaceMenu()->hide();
        tile->GetWorkspaceMenu()->actions()[0]->trigger();
        ASSERT_EQ(window.calls.size(), 1u);
        EXPECT_EQ(window.calls[0].what, "add");
        EXPECT_EQ(window.calls[0].kind, c.kind);
        EXPECT_EQ(window.calls[0].path, path);
    }
    // The converter's menu: Open, Add, Update; Add and Update need patterns.
    const struct {
        const char* file;
        int kind;
    } cad[] = {{"a.mdl", 39}, {"a.dsn", 40}};
    for (const auto& c : cad) {
        SCOPED_TRACE(c.file);
        const QString path = root + "/m/" + c.file;
        LibWrite(path, "x");
        window.calls.clear();
        auto tile = Tile(path);
        QTest::mousePress(tile.get(), Qt::RightButton, Qt::NoModifier, QPoint(40, 40));
        QMenu* menu = tile->GetCadMenu();
        ASSERT_TRUE(menu->isVisible());
        menu->hide();
        const QList<QAction*> actions = menu->actions();
        ASSERT_EQ(actions.size(), 3);
        EXPECT_EQ(actions[0]->text(), "Open");
        EXPECT_EQ(actions[1]->text(), "Add");
        EXPECT_EQ(actions[2]->text(), "Update");
        EXPECT_TRUE(actions[0]->isEnabled());
        EXPECT_FALSE(actions[1]->isEnabled()) << "no patterns in the editor";
        EXPECT_FALSE(actions[2]->isEnabled());
        // A disabled action ignores trigger, so Add and Update are enabled by hand to see what
        // they would ask for. The three requests arrive in menu order, and Update is an open with
        // its update flag set.
        for (QAction* a : actions) {
            a->setEnabled(true);
            a->trigger();
        }
        ASSERT_EQ(window.calls.size(), 3u);
        EXPECT_EQ(window.calls[0].what, "open");
        EXPECT_FALSE(window.calls[0].update);
        EXPECT_EQ(window.calls[1].what, "add");
        EXPECT_EQ(window.calls[1].kind, c.kind);
        EXPECT_EQ(window.calls[2].what, "open");
        EXPECT_TRUE(window.calls[2].update);
        // "Add To Workspace" does nothing for a pattern-system file.
        window.calls.clear();
        tile->GetWorkspaceMenu()->actions()[0]->trigger();
        EXPECT_TRUE(window.calls.empty());
    }
    // A zip is the converter's when it holds a "tmp" entry.
    LibWrite(root + "/z/p.tmp", "t");
    LibWrite(root + "/z/m.obj", "v 0 0 0\n");
    ASSERT_TRUE(CreateZipArchive(root + "/m/patterns.zip", {root + "/z/p.tmp"}));
    ASSERT_TRUE(CreateZipArchive(root + "/m/model.zip", {root + "/z/m.obj"}));
    // The sources lie in /z and the archives in /m, so a folder appearing in /m could only come
    // from unpacking. The check after the loop looks for exactly that.
    for (const auto& [file, cadMenu] : {std::pair<const char*, bool>{"patterns.zip", true}, {"model.zip", false}}) {
        SCOPED_TRACE(file);
        auto tile = Tile(root + "/m/" + file);
        QTest::mousePress(tile.get(), Qt::RightButton, Qt::NoModifier, QPoint(40, 40));
        EXPECT_EQ(tile->GetCadMenu()->isVisible(), cadMenu);
        EXPECT_EQ(tile->GetWorkspaceMenu()->isVisible(), !cadMenu);
        tile->GetCadMenu()->hide();
        tile->GetWorkspaceMenu()->hide();
    }
    EXPECT_EQ(QDir(root + "/m").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 0)
        << "deciding the menu extracts nothing";
    // Without the converter a CAD file gets the workspace menu; a right
    // click on the name label shows none.
    InstallConverter(std::make_unique<LibFakeConverter>(false));
    auto mdl = Tile(root + "/m/a.mdl");
    QTest::mousePress(mdl.get(), Qt::RightButton, Qt::NoModifier, QPoint(40, 40));
    EXPECT_TRUE(mdl->GetWorkspaceMenu()->isVisible());
    EXPECT_FALSE(mdl->GetCadMenu()->isVisible());
    mdl->GetWorkspaceMenu()->hide();
    // A tile is 113 pixels high, and y = 100 lies in the name label beneath the picture, whereas y
    // = 40 in the presses above hits the picture.
    QTest::mousePress(mdl.get(), Qt::RightButton, Qt::NoModifier, QPoint(40, 100));
    EXPECT_FALSE(mdl->GetWorkspaceMenu()->isVisible());
}

TEST_F(LibraryBrowserTest, FavouritesStartOnTheDefaultsAndPersist)
{
    ThumbnailExplorer& e = Explorer();
    ASSERT_EQ(e.GetFavorites().size(), 5u);
    const char* names[] = {"Garment", "Avatar", "Pose", "Motion", "Shoulder Pad"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(e.GetFavorites()[size_t(i)].name, names[i]);
    EXPECT_EQ(e.GetFavorites()[0].folder, root + "/app/Model/Cloth");
    EXPECT_EQ(e.GetCurrentFolder(), root + "/app/Model/Cloth");
    // 0 and not -1: the first start stores the list even though the defaults themselves are not
    // written to it.
    EXPECT_EQ(StoredCount(), 0) << "an empty array written at first start";
    EXPECT_TRUE(e.GetFavoriteList()->ItemAt(0)->GetNameLabel()->styleSheet().contains("#FFC44C"));
    EXPECT_TRUE(e.GetFavoriteList()->ItemAt(0)->IsCurrent());
    explorer.reset();

    {
        // The old explorer is gone by now, and the block ends this QSettings before the next
        // explorer reads. Selecting index 1 without setting a value still counts towards the
        // array's size, so two entries are stored.
        QSettings s(VersionInfo::Instance().GetOrganizationName(), "Favorite");
        s.beginGroup("List");
        s.beginWriteArray("favorite_list");
        s.setArrayIndex(0);
        s.setValue("key", "One");
        s.setValue("value", root + "/one");
        s.setArrayIndex(1); // no values: empty name and folder
        s.endArray();
    }
    ThumbnailExplorer& again = Explorer();
    // Five defaults and two stored entries. The entry without values is kept as an empty favourite
    // and not skipped, so the indexes of later entries do not shift.
    ASSERT_EQ(again.GetFavorites().size(), 7u);
    EXPECT_EQ(again.GetFavorites()[5].name, "One");
    EXPECT_TRUE(again.GetFavorites()[6].name.isEmpty() && again.GetFavorites()[6].folder.isEmpty());
    EXPECT_EQ(again.GetFavoriteList()->GetItems().size(), 7u);
    // A missing folder shows an empty view and writes nothing.
    QTest::mouseClick(again.GetFavoriteList()->ItemAt(5), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    Flush();
    EXPECT_EQ(again.GetCurrentIndex(), 5);
    EXPECT_EQ(again.GetCurrentFolder(), root + "/one");
    EXPECT_TRUE(again.GetView()->m_iconProviders.empty());
    EXPECT_FALSE(QFileInfo::exists(root + "/one"));
}

// A store's count of favourites is read up to 256: a damaged store that
// claims 20000 or 200000 (with or without their entries) kept the program from
// starting. Past the bound the store says so, and what it holds within the
// bound is read as ever.
TEST_F(LibraryBrowserTest, AStoreClaimingMoreFavouritesThanTheBoundReadsTheBound)
{
    // The bound covers stored entries, and the five defaults come on top: 256 + 5 = 261. 256 is
    // still within it and passes silently, while 257 is the first count that brings the message.
    const struct {
        int count;
        bool written; // the entries are in the store
        size_t favourites;
        bool said;
    } cases[] = {{256, true, 261, false}, {257, true, 261, true}, {20000, false, 261, true},
                 {200000, false, 261, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        {
            QSettings s(VersionInfo::Instance().GetOrganizationName(), "Favorite");
            // Clears what the previous case stored. Without this the rows that write only a size
            // would find the 257 real entries of the case before them.
            s.remove("List");
            s.beginGroup("List");
            if (c.written) {
                s.beginWriteArray("favorite_list");
                for (int i = 0; i < c.count; ++i) {
                    s.setArrayIndex(i);
                    s.setValue("key", QString("F%1").arg(i));
                    s.setValue("value", root + QString("/f%1").arg(i));
                }
                s.endArray();
            } else {
                // Writes the array's size key alone, in the form QSettings reads it, so the store
                // claims entries it does not have. They are read as empty favourites up to the
                // bound.
                s.setValue("favorite_list/size", c.count);
            }
        }
        messages.clear();
        ThumbnailExplorer& e = Explorer();
        ASSERT_EQ(e.GetFavorites().size(), c.favourites);
        EXPECT_EQ(e.GetFavoriteList()->GetItems().size(), c.favourites);
        // Entries are numbered from 0, so F255 is the 256th and the last one read, even when F256
        // is in the store.
        if (c.written) EXPECT_EQ(e.GetFavorites().back().name, "F255");
        EXPECT_EQ(messages.size(), c.said ? 1 : 0);
        if (c.said)
            EXPECT_EQ(messages.value(0), QString("The favourites store lists %1 folders; only the first 256 are read.")
                                             .arg(c.count));
        explorer.reset();
        Flush();
    }
}

TEST_F(LibraryBrowserTest, AddRenameAndDeleteFavourites)
{
    QDir().mkpath(root + "/Patterns/Summer");
    ThumbnailExplorer& e = Explorer();
    FinderFavoriteList* list = e.GetFavoriteList();

    // Defaults are neither renamed nor deleted.
    list->GetButton("FinderButtonRename")->click();
    list->GetButton("FinderButtonDelete")->click();
    EXPECT_EQ(messages, QStringList({"Default folders cannot be renamed.", "Default folders cannot be deleted."}));
    messages.clear();

    // A cancelled or root choice changes nothing, but the start folder is kept.
    chosenFolder.clear();
    list->GetButton("FinderButtonAdd")->click();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].caption, "Select  Folder");
    EXPECT_EQ(dialogs[0].mode, FileDialog::Mode::Folder);
    EXPECT_EQ(dialogs[0].folder, root + "/app/Model/");
    // The start folder is stored although the dialog was cancelled. After a real choice it becomes
    // the parent of the chosen folder, so /Patterns/Summer leaves /Patterns.
    EXPECT_EQ(Store("Path").value("favoriteAddPath").toString(), root + "/app/Model/");
    chosenFolder = "/";
    list->GetButton("FinderButtonAdd")->click();
    EXPECT_EQ(e.GetFavorites().size(), 5u);

    chosenFolder = root + "/Patterns/Summer";
    list->GetButton("FinderButtonAdd")->click();
    ASSERT_EQ(e.GetFavorites().size(), 6u);
    EXPECT_EQ(e.GetFavorites()[5].name, "Summer");
    EXPECT_EQ(e.GetCurrentIndex(), 5);
    EXPECT_EQ(Store("Path").value("favoriteAddPath").toString(), root + "/Patterns");
    FinderListWidgetItem* row = list->ItemAt(5);
    // A new favourite takes the folder's last path part as its name, becomes current and opens for
    // renaming straight away.
    ASSERT_TRUE(row && row->IsEditing() && row->IsCurrent());

    // Delete while editing only ends the edit: the name stays and is stored.
    list->GetButton("FinderButtonDelete")->click();
    // The button may have rebuilt the list, so the old row pointer is not used past this point,
    // and the list is fetched again before the next step.
    Flush();
    EXPECT_TRUE(messages.isEmpty());
    ASSERT_EQ(e.GetFavorites().size(), 6u);
    EXPECT_EQ(StoredCount(), 1);
    EXPECT_EQ(StoredKey(0), "Summer");

    // Rename, type, Return: stored under "key".
    list = e.GetFavoriteList();
    list->GetButton("FinderButtonRename")->click();
    row = list->ItemAt(5);
    ASSERT_TRUE(row->IsEditing());
    // Typed keys are inserted into the text that is already there, so the old name has to be
    // cleared first.
    row->GetNameEditor()->clear();
    QTest::keyClicks(row->GetNameEditor(), "Summer Tops");
    QTest::keyClick(row->GetNameEditor(), Qt::Key_Return);
    Flush();
    EXPECT_EQ(e.GetFavorites()[5].name, "Summer Tops");
    EXPECT_EQ(e.GetFavorites()[5].folder, root + "/Patterns/Summer");
    EXPECT_EQ(StoredKey(0), "Summer Tops");
    EXPECT_EQ(e.GetCurrentFolder(), root + "/Patterns/Summer");

    // An empty name confirmed with Enter is stored empty.
    e.GetFavoriteList()->GetButton("FinderButtonRename")->click();
    row = e.GetFavoriteList()->ItemAt(5);
    row->GetNameEditor()->clear();
    QTest::keyClick(row->GetNameEditor(), Qt::Key_Enter);
    Flush();
    EXPECT_EQ(StoredKey(0), "");

    // Delete answered NO keeps it; YES removes it and "Garment" is current.
    answer = "NO";
    e.GetFavoriteList()->GetButton("FinderButtonDelete")->click();
    // The messages were last cleared after the two refusals for the defaults, so this also proves
    // that adding, renaming and ending an edit asked nothing.
    EXPECT_EQ(messages, QStringList("Do you want to delete favorite?"));
    EXPECT_EQ(e.GetFavorites().size(), 6u);
    answer = "YES";
    e.GetFavoriteList()->GetButton("FinderButtonDelete")->click();
    Flush();
    EXPECT_EQ(e.GetFavorites().size(), 5u);
    EXPECT_EQ(e.GetCurrentIndex(), 0);
    EXPECT_EQ(e.GetCurrentFolder(), root + "/app/Model/Cloth");
    EXPECT_EQ(StoredCount(), 0);
    EXPECT_TRUE(e.GetFavoriteList()->ItemAt(0)->IsCurrent());
}

TEST_F(LibraryBrowserTest, NavigationEntersFoldersAndRefreshKeepsTheSubFolder)
{
    const QString cloth = root + "/app/Model/Cloth";
    QDir().mkpath(cloth + "/Shirts");
    LibWrite(cloth + "/Shirts/s.obj", "v 0 0 0\n");
    ThumbnailExplorer& e = Explorer();
    // Looks the tile up afresh on each call, because entering a folder can replace the view and
    // its tiles. It returns null when no tile has the name, so results are asserted before use
    // where a tile's presence is in question.
    auto tileNamed = [&](const char* name) -> FinderIconProvider* {
        for (FinderIconProvider* t : e.GetView()->m_iconProviders)
            if (GetFileName(t->GetPath()) == QLatin1String(name)) return t;
        return nullptr;
    };
    ASSERT_TRUE(tileNamed("Shirts"));
    // A press selects the tile and names it in the status strip.
    QTest::mousePress(tileNamed("Shirts"), Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
    EXPECT_TRUE(tileNamed("Shirts")->m_isSelected);
    EXPECT_EQ(e.GetStatus()->GetFileName(), "Shirts");
    QTest::mouseDClick(tileNamed("Shirts"), Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
    Flush();
    EXPECT_EQ(e.GetCurrentFolder(), cloth + "/Shirts");
    // The favourite stays current while its subfolder is shown. The shown folder is kept apart
    // from the favourite's own, and that lets Refresh reload Shirts instead of jumping back to
    // Cloth.
    EXPECT_EQ(e.GetCurrentIndex(), 0);
    ASSERT_TRUE(tileNamed("s.obj"));
    e.GetFavoriteList()->GetButton("FinderButtonRefresh")->click();
    Flush();
    EXPECT_EQ(e.GetCurrentFolder(), cloth + "/Shirts");
    ASSERT_TRUE(tileNamed(".."));
    QTest::mouseDClick(tileNamed(".."), Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
    Flush();
    // The parent tile's path ends in "/..", but the current folder has to come out resolved,
    // without that tail.
    EXPECT_EQ(e.GetCurrentFolder(), cloth);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(LibraryBrowserTest, ADragCarriesOnlyThePrivateType)
{
    const QString path = root + "/drag/cotton.zfab";
    LibWrite(path, "x");
    auto tile = Tile(path);
    // The caller owns the returned data, hence the unique_ptr. Without text, HTML or URLs another
    // program finds nothing to accept, while DropPayload still reads back the kind and the full
    // path.
    const std::unique_ptr<QMimeData> data(FinderIconProvider::DragData(path));
    EXPECT_FALSE(data->hasHtml());
    EXPECT_FALSE(data->hasText());
    EXPECT_FALSE(data->hasUrls());
    const DropPayload payload = DropPayload::Read(*data);
    EXPECT_EQ(payload.kind, DropPayload::File);
    EXPECT_EQ(payload.path, path);
    EXPECT_TRUE(payload.IsFabricFile());
}

TEST_F(LibraryBrowserTest, TheLibraryDockShowsTheColumnWithItsAmberRowAndTilePictures)
{
    // This test uses the real main window, which other code may share and which lasts beyond the
    // test, so the explorer is found inside it and not created by the fixture.
    Vestoria& w = VstTest::SharedWindow::Get();
    auto* library = w.findChild<ThumbnailExplorer*>();
    ASSERT_TRUE(library);
    QWidget* dock = library->parentWidget();
    while (dock && dock->objectName() != "Library") dock = dock->parentWidget();
    EXPECT_TRUE(dock) << "the panel lives in the Library dock";
    LibWrite(root + "/shown/green.png", LibPng(300, 300, QColor(20, 220, 40)));
    library->ShowFolder(root + "/shown");
    Flush();
    ASSERT_EQ(library->GetView()->m_iconProviders.size(), 9u);
    // A fixed size gives the pixel positions below a known layout. Grabbing renders the widget
    // itself, so nothing has to be visible on a screen.
    library->resize(270, 700);
    const QImage shot = library->grab().toImage();
    EXPECT_EQ(library->width(), 270);
    // The current favourite's row: its amber name on the current background.
    const QRect row(library->GetFavoriteList()->ItemAt(0)->mapTo(library, QPoint(0, 0)), QSize(240, 24));
    int amber = 0;
    for (int y = row.top(); y < row.bottom(); ++y)
        for (int x = row.left(); x < row.right(); ++x) {
            // The ranges are wide because smoothed text blends its colour with the background.
            // Counting more than 10 hits avoids relying on the exact shape of a glyph.
            const QColor c = shot.pixelColor(x, y);
            if (c.red() > 180 && c.green() > 130 && c.green() < 220 && c.blue() < 120) ++amber;
        }
    EXPECT_GT(amber, 10) << "the amber name of \"Garment\"";
    // Below the five rows the list keeps its own dark background, not the
    // palette's window colour (light grey while the window is inactive).
    FinderListWidgetItem* last = library->GetFavoriteList()->ItemAt(4);
    // 30 pixels below the foot of the last 24-pixel row, and halfway across it, which is clear of
    // the rows and their text.
    const QPoint below = last->mapTo(library, QPoint(120, 24 + 30));
    EXPECT_EQ(shot.pixelColor(below).name().toStdString(), "#2c2c2e");
    // The picture of the second tile, inside its frame.
    FinderIconProvider* tile = library->GetView()->m_iconProviders[1];
    // Half of the tile's 84-pixel width, at a height inside the picture. The tolerances that
    // follow leave room for small colour shifts from scaling and drawing.
    const QPoint centre = tile->mapTo(library, QPoint(42, 43));
    const QColor c = shot.pixelColor(centre);
    EXPECT_NEAR(c.green(), 220, 12);
    EXPECT_LT(c.red(), 40);
    library->RefreshFolder();
    Flush();
    VstTest::SharedWindow::Done();
}

TEST_F(LibraryBrowserTest, APendingRenameEndedByAnyOtherRequestKeepsTheStoredName)
{
    // With one folder and one file the view's order is fixed: tile 0 is "..", tile 1 is Sub and
    // tile 2 is a.obj. The cases below address tiles by these indexes.
    QDir().mkpath(root + "/Patterns/Summer/Sub");
    LibWrite(root + "/Patterns/Summer/a.obj", "v 0 0 0\n");
    ThumbnailExplorer& e = Explorer();
    chosenFolder = root + "/Patterns/Summer";
    e.GetFavoriteList()->GetButton("FinderButtonAdd")->click();
    // Confirmed as it stands: the favourite is stored and its folder shown.
    QTest::keyClick(e.GetFavoriteList()->ItemAt(5)->GetNameEditor(), Qt::Key_Return);
    Flush();
    ASSERT_EQ(e.GetCurrentFolder(), root + "/Patterns/Summer");
    const struct {
        const char* what;
        // Each action looks up its row or tile when it runs, not when the table is built, because
        // the widgets may have been replaced by the case before.
        std::function<void()> act;
    } cases[] = {
        {"a press on another favourite",
         [&] { QTest::mouseClick(e.GetFavoriteList()->ItemAt(1), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10)); }},
        {"a press on a tile", [&] { QTest::mousePress(e.GetView()->m_iconProviders[2], Qt::LeftButton, Qt::NoModifier, QPoint(40, 40)); }},
        {"a double click on a folder tile",
         [&] { QTest::mouseDClick(e.GetView()->m_iconProviders[1], Qt::LeftButton, Qt::NoModifier, QPoint(40, 40)); }},
        {"Refresh", [&] { e.GetFavoriteList()->GetButton("FinderButtonRefresh")->click(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Into rename mode with a typed name that is never confirmed.
        if (!e.GetFavoriteList()->ItemAt(5)->IsEditing()) {
            // Ending the edit leaves rename mode, so each case has to enter it anew. The click
            // comes first because Rename works on the current favourite.
            QTest::mouseClick(e.GetFavoriteList()->ItemAt(5), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
            Flush();
            e.GetFavoriteList()->GetButton("FinderButtonRename")->click();
        }
        FinderListWidgetItem* row = e.GetFavoriteList()->ItemAt(5);
        ASSERT_TRUE(row->IsEditing());
        // Sets the text without Return or Enter, so the typed name exists in the editor alone and
        // has to be discarded when the edit ends.
        row->GetNameEditor()->setText("Typed");
        ASSERT_EQ(GetFileName(e.GetView()->m_iconProviders[1]->GetPath()), "Sub");
        // The request is used up by ending the edit. The pressed favourite does not become current
        // and the double-clicked folder is not entered, which the checks after the flush confirm.
        c.act();
        Flush();
        EXPECT_FALSE(e.GetFavoriteList()->ItemAt(5)->IsEditing());
        EXPECT_EQ(e.GetFavorites()[5].name, "Summer");
        EXPECT_EQ(StoredKey(0), "Summer");
        EXPECT_EQ(e.GetCurrentIndex(), 5) << "the edited favourite stays current";
        EXPECT_EQ(e.GetCurrentFolder(), root + "/Patterns/Summer") << "no folder was entered";
    }
}
