// A packed garment opened by its path in the real main window on screen: the
// 3D view's scene takes the garment inside the camera's view, the real
// pattern window draws its patterns, and the pattern window's dock is titled
// with the file's name; DXF/AAMA files imported there are framed in the
// pattern window and stand above the floor in 3D.
#include "app/mainwindow/ConverterRunner.h"
#include "app/browsers/FabricListWidget.h"
#include "app/browsers/STElementListWidgetT.h"
#include "app/mainwindow/Vestoria.h"
#include "app/avatareditor/DialogPosFileLoad2.h"
#include "app/dialogs/DialogImportOBJ.h"
#include "app/widgets/PlacementOnFabricTabBar.h"
#include "app/widgets/STDialog.h"
#include "scene/SimulationProperties.h"
#include "core/ContainerPayload.h"
#include "core/FileContainer.h"
#include "core/Utility.h"
#include "document/AvatarLoading.h"
#include "core/VersionInfo.h"
#include "core/frame/View2DBase.h"
#include "exchange/DxfText.h"
#include "pattern/curves/DummyShape2D.h"
#include "support/DocumentFixture.h"
#include "support/LoadedGarment.h"
#include "support/MannequinFiles.h"
#include "support/PaintCounter.h"
#include "support/PixelNear.h"
#include "support/RealMainWindow.h"
#include "support/ScriptedFileDialogs.h"
#include "support/TestSeams.h"
#include "avatar/SkinController.h"
#include "pattern/pieces/Pattern.h"
#include "sewing/SeamAllowanceProperty.h"
#include "sewing/SeamLinePair.h"
#include "sewing/SewingStyleProperty.h"
#include "app/widgets/STDockWidget.h"
#include "app/widgets/STMainDockWidget.h"
#include "scene/Camera.h"
#include "scene/SceneGraph.h"
#include "scene/Transformer3D.h"
#include "core/frame/View3DBase.h"
#include "graphics/Material.h"
#include "graphics/Text.h"
#include "editor/PatternEditor.h"
#include "view/QtView2D.h"
#include "view/View2DWidget.h"
#include "view/View3DWidget.h"
#include "cloth/ClothController.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/PlacementOnFabricAction.h"

#include <QAction>
#include <QButtonGroup>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QImage>
#include <QMouseEvent>
#include <QOpenGLWidget>
#include <QSettings>
#include <QStackedLayout>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace Sartorine;

namespace {

class OpenNoConverter : public ConverterRunner {
public:
    bool IsAvailable() const override { return false; }
    bool Start(const QString&, const QString&) override { return false; }
};

// The pattern window is not on screen yet: its editor stands in its place.
class GarmentWindow : public Vestoria {
public:
    using Vestoria::Vestoria;
    View2DBase* GetView2D() override { return &view2D; }
    VstTest::RecordingView2D view2D;
};

// For one test: the start-up version information, fresh settings, no
// converter and no garment history; the settings and the converter come
// back after.
struct FreshStart {
    FreshStart()
    {
        FillStartupVersionInfo(VersionInfo::Instance());
        previousSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           VstTest::MakeScratchFolder());
        previousConverter = InstallConverter(std::make_unique<OpenNoConverter>());
        GarmentHistory().clear();
    }
    ~FreshStart()
    {
        InstallConverter(std::move(previousConverter));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previousSettings);
    }
    VstTest::KeptVersionInfo keptVersion;
    QString previousSettings;
    std::unique_ptr<ConverterRunner> previousConverter;
};

class OpenScreenTest : public VstTest::Document {
protected:
    void SetUp() override
    {
        VstTest::Document::SetUp();
        window = std::make_unique<GarmentWindow>(nullptr, nullptr, nullptr, QString());
        window->view2D.editor = &editor;
        gLibrary.mainFrame = window.get();
        window->resize(900, 600);
        window->show();
    }
    void TearDown() override
    {
        VstTest::ReleaseLoadedGarment(editor, sets);
        gLibrary.mainFrame = nullptr;
        window.reset();
        VstTest::Document::TearDown();
    }

    // A meshed panel standing upright in front of the camera.
    Pattern* AddPanel(float x0)
    {
        return VstTest::AddMeshedPanel(
            editor, NewFabric("Cotton"), sets, 400, 600, 40.0f,
            [x0](Vector2 at) { return Vector3(x0 + at.x, at.y - 300.0f, 0.0f); });
    }

    FreshStart fresh;
    SegmentSetList sets;
    VstTest::ScriptedMessages messages;
    std::unique_ptr<GarmentWindow> window;
};

} // namespace

TEST_F(OpenScreenTest,
       APackedGarmentOpenedByPathGoesIntoTheThreeDSceneInViewAndTitlesThePatternDock)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    AddPanel(-450);
    AddPanel(50);
    editor.syncFlag = true;
    const QString path = VstTest::MakeScratchFolder() + "/Dress.zpac";
    ASSERT_TRUE(window->SaveZpacFile(path, ReplaceFileExtension(path, "png")));
    editor.ClearAll();

    ASSERT_TRUE(window->OpenFilePath(path));
    EXPECT_TRUE(messages.Shown().empty());
    ASSERT_EQ(editor.patterns.size(), 2u);
    ClothController* cloth = gLibrary.currentClothController;
    ASSERT_TRUE(cloth && cloth->renderNode);
    EXPECT_EQ(window->dockWidget2D->windowTitle(), "Dress.zpac");

    // The real 3D view's scene takes the garment, inside the camera's view.
    auto* scene = dynamic_cast<SceneGraph*>(window->GetView3D());
    ASSERT_TRUE(scene && scene->camera);
    EXPECT_EQ(cloth->renderNode->parent, scene->root);
    const QImage shown = window->GrabView3D(false);
    ASSERT_FALSE(shown.isNull());
    Camera* camera = scene->camera;
    int left = shown.width(), right = -1, top = shown.height(), bottom = -1;
    for (Pattern* p : cloth->patterns)
        for (uint32_t i = 0; i < p->Mesh3D::vertexCount; ++i) {
            const Vector2 at = camera->WorldToWindow(p->vertices[i]);
            const int x = int(at.x), y = shown.height() - 1 - int(at.y);
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    left = std::max(left, 0), top = std::max(top, 0);
    right = std::min(right, shown.width() - 1), bottom = std::min(bottom, shown.height() - 1);
    ASSERT_GT(right - left, 10) << "the garment lies in the view";
    ASSERT_GT(bottom - top, 10);
}

// Display > Show 3D Grid and Show Frame Rate, chosen in the real window,
// change the real 3D view's picture: the floor grid's pixels go and come
// back; the head-up lines (the poly count and the speed line) appear over
// the lower left corner and go again. The menu's checks follow.
TEST_F(OpenScreenTest, ShowThreeDGridAndShowFrameRateChangeTheThreeDPicture)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // On the right, clear of the head-up corner.
    AddPanel(150);
    editor.syncFlag = true;
    const QString path = VstTest::MakeScratchFolder() + "/Panel.zpac";
    ASSERT_TRUE(window->SaveZpacFile(path, ReplaceFileExtension(path, "png")));
    editor.ClearAll();
    ASSERT_TRUE(window->OpenFilePath(path));
    ASSERT_TRUE(gLibrary.currentClothController);
    QAction* grid = window->action_Show_3D_Grid;
    QAction* rate = window->actionShow_Frame_Rate;
    ASSERT_TRUE(grid && rate && grid->isCheckable() && rate->isCheckable());
    ASSERT_TRUE(grid->isChecked());
    ASSERT_FALSE(rate->isChecked());

    // The grid: pixels that change when it goes and are background then.
    const QImage withGrid = window->GrabView3D(false);
    ASSERT_FALSE(withGrid.isNull());
    grid->trigger();
    EXPECT_FALSE(grid->isChecked());
    const QImage noGrid = window->GrabView3D(false);
    ASSERT_EQ(noGrid.size(), withGrid.size());
    const QColor background = noGrid.pixelColor(2, 2);
    int gone = 0;
    for (int y = 0; y < noGrid.height(); ++y)
        for (int x = 0; x < noGrid.width(); ++x)
            gone += !VstTest::PixelNear(withGrid.pixelColor(x, y), background.red(),
                                        background.green(), background.blue(), 6) &&
                    VstTest::PixelNear(noGrid.pixelColor(x, y), background.red(),
                                       background.green(), background.blue(), 6);
    EXPECT_GT(gone, 500) << "the grid's lines left the picture";
    grid->trigger();
    EXPECT_TRUE(grid->isChecked());
    EXPECT_EQ(window->GrabView3D(false), withGrid);

    // The head-up lines: dark text over the lower left corner, in the font
    // the document store loads once a GL context is current (here the
    // store was set up before the window had one).
    if (auto* gl = qobject_cast<QOpenGLWidget*>(static_cast<QWidget*>(window->GetView3D()->GetWidget()))) {
        gl->makeCurrent();
        Text& hud = SharedTextFonts()[1];
        if (!hud.font) hud.Init(QStringLiteral("nanumgothic.ttf"), 12);
        gl->doneCurrent();
    }
    const auto darkInCorner = [](const QImage& image) {
        int dark = 0;
        for (int y = image.height() - 50; y < image.height() - 5; ++y)
            for (int x = 5; x < image.width() / 2; ++x)
                dark += image.pixelColor(x, y).lightness() < 40;
        return dark;
    };
    const int before = darkInCorner(withGrid);
    rate->trigger();
    EXPECT_TRUE(rate->isChecked());
    EXPECT_GT(darkInCorner(window->GrabView3D(false)), before + 50);
    rate->trigger();
    EXPECT_FALSE(rate->isChecked());
    EXPECT_EQ(darkInCorner(window->GrabView3D(false)), before);
}

// The avatar file the build generates, opened by its path: the body stands
// in the 3D view where the background was, the 3D dock takes its name, and
// a damaged copy is refused with a message and leaves that avatar alone.
TEST_F(OpenScreenTest, TheGeneratedAvatarOpensByPathIntoTheThreeDViewAndADamagedOneChangesNothing)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QString avt = VstTest::MannequinFile(QStringLiteral("Model/Avatar/AVT/woman_west_V0_2_7.avt"));
    ASSERT_TRUE(QFile::exists(avt)) << avt.toStdString();
    const QImage before = window->GrabView3D(false);
    ASSERT_FALSE(before.isNull());

    ASSERT_TRUE(window->OpenFilePath(avt));
    EXPECT_TRUE(messages.Shown().empty());
    Transformer3D* body = gLibrary.avatar.root;
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(window->dockWidget3D->windowTitle(), "woman_west_V0_2_7.avt");

    // The body stands at the middle of the view: a tall column of pixels
    // there differs from the empty scene's.
    const QImage after = window->GrabView3D(false);
    ASSERT_EQ(after.size(), before.size());
    const int x = after.width() / 2;
    int changed = 0;
    for (int y = 0; y < after.height(); ++y)
        {
        const QColor was = before.pixelColor(x, y);
        changed += !VstTest::PixelNear(after.pixelColor(x, y), was.red(), was.green(), was.blue(), 12);
    }
    EXPECT_GT(changed, after.height() / 5);

    // Half the file: the loader's message, and the avatar stays.
    QFile whole(avt);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QString half = VstTest::MakeScratchFolder() + "/half.avt";
    QFile cut(half);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(whole.readAll().left(int(whole.size() / 2)));
    cut.close();
    ASSERT_TRUE(window->OpenFilePath(half));
    EXPECT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(gLibrary.avatar.root, body);
    EXPECT_EQ(window->dockWidget3D->windowTitle(), "woman_west_V0_2_7.avt");
}

// A project of the generated avatar and a sewn garment, saved by the
// window's command, opened through the dispatcher on the real window: the
// avatar, the patterns and the seam come back, both docks take its name and
// no unpacked copy stays in the work folder; an older plain-text project
// opens the same. A missing project, a container cut short and a text
// the reader refuses each show a message and leave the scene as it was.
TEST_F(OpenScreenTest, AProjectOpensByPathAndAMissingOrDamagedOneLeavesTheSceneAlone)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QString avt = VstTest::MannequinFile(QStringLiteral("Model/Avatar/AVT/woman_west_V0_2_7.avt"));
    ASSERT_TRUE(window->OpenFilePath(avt));
    // Two panels sewn side to side.
    Pattern* left = AddPanel(-450);
    Pattern* right = AddPanel(50);
    VstTest::SewSideToSide(editor, left, right);
    editor.syncFlag = true;
    // What the round trip keeps: each pattern's mesh and place, the seam's
    // outline lines, the avatar's skin.
    const auto garment = [&] {
        QStringList parts;
        for (Pattern* p : editor.patterns)
            parts << QString("%1 vertices at %2,%3,%4")
                         .arg(p->Mesh3D::vertexCount)
                         .arg(p->vertices[0].x)
                         .arg(p->vertices[0].y)
                         .arg(p->vertices[0].z);
        for (SeamLinePair* pair : editor.seamLinePairs) {
            const auto side = [&](const ParametricLine& line) {
                const auto* shape = dynamic_cast<Pattern*>(line.OwnerShape);
                int pattern = -1, index = -1;
                for (size_t i = 0; i < editor.patterns.size(); ++i)
                    if (editor.patterns[i] == shape) pattern = int(i);
                for (size_t i = 0; shape && i < shape->Lines.size(); ++i)
                    if (shape->Lines[i] == line.StartLine) index = int(i);
                return QString("%1:%2").arg(pattern).arg(index);
            };
            parts << "seam " + side(pair->firstLine) + "-" + side(pair->secondLine);
        }
        SkinController* skin = gLibrary.avatar.mainSkinController;
        parts << QString("skin %1").arg(skin ? skin->vertexCount : -1);
        return parts.join("; ").toStdString();
    };
    const std::string sewn = garment();
    const QString folder = VstTest::MakeScratchFolder();
    const QString project = folder + "/Scene.ZPrj";
    // Saved by the window's command.
    VstTest::ScriptedFileDialogs dialogs;
    dialogs.Choose(project);
    window->OnFileSaveProject();
    ASSERT_TRUE(QFileInfo::exists(project));
    EXPECT_TRUE(messages.Shown().empty()) << messages.Shown().front().text.toStdString();
    EXPECT_EQ(window->dockWidget2D->windowTitle(), "Scene.ZPrj");
    EXPECT_EQ(window->dockWidget3D->windowTitle(), "Scene.ZPrj");
    window->ClearGarment();
    window->OnClearAvatar();
    ASSERT_FALSE(gLibrary.avatar.root);
    ASSERT_TRUE(editor.patterns.empty());
    window->documentModified = false;

    // The unpacked project text (and the members beside it) is deleted;
    // what the members' own loaders keep is theirs.
    const auto unpackedTexts = [] {
        QStringList texts;
        for (const QFileInfo& entry : QDir(GetWorkFolder()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
            for (const QString& f : QDir(entry.filePath()).entryList({"*.osw"}, QDir::Files))
                texts << entry.fileName() + "/" + f;
        return texts;
    };
    const QStringList textsBefore = unpackedTexts();
    ASSERT_TRUE(window->OpenFilePath(project));
    EXPECT_TRUE(messages.Shown().empty()) << messages.Shown().front().text.toStdString();
    ASSERT_TRUE(gLibrary.avatar.root);
    EXPECT_EQ(garment(), sewn);

    // An older project: the plain text, naming its files by their paths.
    const QString garmentFile = folder + "/Plain.zpac";
    ASSERT_TRUE(window->SaveZpacFile(garmentFile, ReplaceFileExtension(garmentFile, "png")));
    QFile plain(folder + "/Plain.ZPrj");
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write(("OSW File Version: 6|^^|Avatar link: 0|^^|AvatarModel: " + avt +
                 "|^^|Cloth link: 0|^^|ClothModel: " + garmentFile +
                 "|^^|SceneProp link: 1|^^|ScenePropModel: NULL|^^|ScenePropModelParameter: "
                 "1.000000 0 0 1 2 0 0 0|^^|Animation link: 1|^^|Animation: NULL|^^|"
                 "AnimationParameter: 1.000000 0 1 2 0 0 0 0 30.000000 1.000000|^^|"
                 "PointCacheShapeName: NULL|^^|")
                    .toLocal8Bit());
    plain.close();
    window->ClearGarment();
    window->OnClearAvatar();
    window->documentModified = false;
    // The avatar lies outside its folder (the tests' program folder has no
    // Model/): loaded once the user agrees.
    messages.Answer("YES");
    ASSERT_TRUE(window->OpenFilePath(plain.fileName()));
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown().front().kind, 3);
    EXPECT_EQ(garment(), sewn);
    EXPECT_EQ(window->dockWidget2D->windowTitle(), "Plain.ZPrj");

    window->ClearGarment();
    window->OnClearAvatar();
    window->documentModified = false;
    ASSERT_TRUE(window->OpenFilePath(project));
    Transformer3D* body = gLibrary.avatar.root;
    ASSERT_NE(body, nullptr);
    ClothController* cloth = gLibrary.currentClothController;
    ASSERT_TRUE(cloth);
    EXPECT_EQ(window->dockWidget2D->windowTitle(), "Scene.ZPrj");
    EXPECT_EQ(window->dockWidget3D->windowTitle(), "Scene.ZPrj");
    EXPECT_EQ(QSettings(VersionInfo::Instance().GetOrganizationName(), "Path")
                  .value("CurrentProjectFilePath")
                  .toString(),
              project);
    EXPECT_EQ(unpackedTexts(), textsBefore);

    // Each refusal: a message, the same avatar and garment, the same titles.
    QFile whole(project);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    const auto write = [&](const QString& name, const QByteArray& content) {
        const QString path = folder + "/" + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    };
    const QString missing = folder + "/missing.ZPrj";
    struct Refusal {
        const char* name;
        QString path;
        bool direct; // the window's project open itself: the dispatcher checks existence first
    };
    const Refusal refusals[] = {
        {"missing", missing, true},
        {"cut short", write("Cut.ZPrj", bytes.left(bytes.size() / 2)), false},
        {"newer version", write("Newer.ZPrj", "OSW File Version: 7|^^|"), false},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        const size_t shown = messages.Shown().size();
        window->documentModified = false;
        if (r.direct)
            EXPECT_FALSE(window->OpenProjectFile(r.path));
        else
            EXPECT_TRUE(window->OpenFilePath(r.path));
        ASSERT_EQ(messages.Shown().size(), shown + 1);
        if (r.direct) EXPECT_EQ(messages.Shown().back().text, "Failed to open ZPrj file - " + missing);
        EXPECT_EQ(gLibrary.avatar.root, body);
        EXPECT_EQ(gLibrary.currentClothController, cloth);
        EXPECT_EQ(editor.patterns.size(), 2u);
        EXPECT_EQ(window->dockWidget2D->windowTitle(), "Scene.ZPrj");
        EXPECT_EQ(unpackedTexts(), textsBefore);
    }
}

// A project opened by the window and saved again holds its prop: the prop's
// file, read from the opened project, is still there to be stored.
TEST_F(OpenScreenTest, AProjectOpenedAndSavedAgainKeepsItsProp)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto* scene = dynamic_cast<SceneGraph*>(window->GetView3D());
    ASSERT_TRUE(scene);
    const QString folder = VstTest::MakeScratchFolder();
    const QString obj = folder + "/stool.obj";
    {
        QFile f(obj);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("v 0 0 0\nv 100 0 0\nv 0 100 0\nv 0 0 100\nf 1 2 3\nf 1 3 4\n");
    }
    // The props live under this window's scene: they go before it does.
    struct PropsGone {
        ~PropsGone() { gLibrary.ClearSceneProps(); }
    } propsGone;
    ASSERT_TRUE(LoadSceneProp(*scene, obj, 1, false, 0, 1, 2, false, false, false));
    const auto members = [](const QString& project) {
        const ContainerPayload payload(project, FileKindZprj);
        QStringList entries, names;
        QString unpacked;
        EXPECT_TRUE(ExtractZipEntries(payload.Path(), entries, unpacked, true)) << project.toStdString();
        for (const QString& e : entries) names << QFileInfo(e).fileName();
        DeleteFolderRecursively(unpacked);
        return names;
    };
    VstTest::ScriptedFileDialogs dialogs;
    QString saved = folder + "/First.ZPrj";
    dialogs.Choose(saved);
    window->OnFileSaveProject();
    ASSERT_TRUE(members(saved).contains("stool.obj"));
    for (const char* again : {"Second.ZPrj", "Third.ZPrj"}) {
        SCOPED_TRACE(again);
        gLibrary.ClearSceneProps();
        window->documentModified = false;
        ASSERT_TRUE(window->OpenFilePath(saved));
        EXPECT_TRUE(messages.Shown().empty()) << messages.Shown().front().text.toStdString();
        ASSERT_EQ(gLibrary.scenePropFiles.size(), 1u);
        EXPECT_TRUE(QFileInfo(gLibrary.scenePropFiles.begin()->second.path).isFile())
            << "the opened prop's file is kept";
        saved = folder + "/" + again;
        dialogs.Choose(saved);
        window->OnFileSaveProject();
        EXPECT_TRUE(members(saved).contains("stool.obj")) << members(saved).join(", ").toStdString();
    }
}

// The whole window with its own pattern window: the store's one pattern
// editor is the one that window made.
class RealPatternWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = VstTest::ShowRealMainWindow();
        counter = new VstTest::PaintCounter;
        window->view2D->Scene()->addItem(counter);
    }
    void TearDown() override { VstTest::CloseRealMainWindow(window, sets); }

    // The next frame the pattern window paints, as the screen shows it: the
    // widget's own grab paints its buffer anew without the scene.
    QImage NextFrame()
    {
        QtView2D* scene = window->view2D->Scene();
        const int before = counter->paints;
        scene->RequestRedraw();
        EXPECT_TRUE(QTest::qWaitFor([&] { return counter->paints > before; }));
        QCoreApplication::processEvents();
        const QPoint at = window->view2D->mapTo(window.get(), QPoint(0, 0));
        return QGuiApplication::primaryScreen()
            ->grabWindow(window->winId(), at.x(), at.y(), window->view2D->width(), window->view2D->height())
            .toImage();
    }

    // A pattern place in the pattern window's picture, by its orthographic
    // camera.
    QPoint Pixel(const Vector2& p) const { return VstTest::PatternWindowPixel(*window, p); }

    // A 100 mm square from the corner, in a fabric of its own, added to the
    // store's editor as one step; nothing selected.
    Pattern* AddSquare(const Vector2& corner)
    {
        auto* cotton = new Fabric(QStringLiteral("Cotton"));
        gLibrary.AddFabric(cotton, false);
        const float x = corner.x, y = corner.y;
        auto* pattern =
            new Pattern(std::vector<Vector2>{{x, y}, {x + 100, y}, {x + 100, y + 100}, {x, y + 100}});
        pattern->SetFabric(cotton);
        PatternList list;
        list.push_back(pattern);
        PatternEditor* editor = gLibrary.GetPatternEditor();
        editor->AddPatternsWithUndo(list);
        editor->DeselectEverything();
        return pattern;
    }

    FreshStart fresh;
    SegmentSetList sets;
    VstTest::ScriptedMessages messages;
    std::unique_ptr<Vestoria> window;
    VstTest::PaintCounter* counter = nullptr; // the scene's item
};

// With the generated avatar on, a packed garment of two panels opened by its
// path: the pattern window's picture shows each panel where its camera puts
// it, against the picture of the empty garment.
TEST_F(RealPatternWindowTest, APackedGarmentOpenedByPathIsDrawnInThePatternWindow)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QString avt = VstTest::MannequinFile(QStringLiteral("Model/Avatar/AVT/woman_west_V0_2_7.avt"));
    ASSERT_TRUE(window->OpenFilePath(avt));
    ASSERT_TRUE(gLibrary.avatar.root);
    PatternEditor* editor = gLibrary.GetPatternEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(window->GetView2D()->editor, editor);
    auto* cotton = new Fabric(QStringLiteral("Cotton"));
    gLibrary.AddFabric(cotton, false);
    for (float x0 : {-450.0f, 50.0f})
        VstTest::AddMeshedPanel(*editor, cotton, sets, 400, 600, 40.0f,
                                [x0](Vector2 at) { return Vector3(x0 + at.x, at.y - 300.0f, 0.0f); });
    editor->patterns[1]->TranslateLinked(Vector2(600.0f, 0.0f));
    editor->syncFlag = true;
    const QString path = VstTest::MakeScratchFolder() + "/Dress.zpac";
    ASSERT_TRUE(window->SaveZpacFile(path, ReplaceFileExtension(path, "png")));
    window->ClearGarment();
    ASSERT_TRUE(editor->patterns.empty());
    window->documentModified = false;
    const QImage empty = NextFrame();
    ASSERT_FALSE(empty.isNull());

    // The pose question counts as accepted under the test flag.
    window->automatedTest = true;
    ASSERT_TRUE(window->OpenFilePath(path));
    window->automatedTest = false;
    EXPECT_TRUE(messages.Shown().empty()) << messages.Shown().front().text.toStdString();
    ASSERT_EQ(editor->patterns.size(), 2u);
    EXPECT_EQ(window->dockWidget2D->windowTitle(), "Dress.zpac");
    const QImage shown = NextFrame();
    ASSERT_EQ(shown.size(), empty.size());
    for (Pattern* p : editor->patterns) {
        SCOPED_TRACE(p->name.toStdString());
        // The middle half of the panel's box.
        const QRect box = QRect(Pixel(p->Box.Min), Pixel(p->Box.Max)).normalized();
        ASSERT_GT(box.width(), 10);
        ASSERT_GT(box.height(), 10);
        ASSERT_TRUE(shown.rect().contains(box));
        int changed = 0, all = 0;
        for (int y = box.top() + box.height() / 4; y <= box.bottom() - box.height() / 4; ++y)
            for (int x = box.left() + box.width() / 4; x <= box.right() - box.width() / 4; ++x, ++all) {
                const QColor was = empty.pixelColor(x, y);
                changed += !VstTest::PixelNear(shown.pixelColor(x, y), was.red(), was.green(), was.blue(), 12);
            }
        EXPECT_GT(changed, all / 2) << changed << " of " << all;
    }
}

// A garment opened by its path and never simulated: a click in the real 3D
// view (a drag's end releases the held particles) shows no message and the
// program goes on with the garment.
TEST_F(RealPatternWindowTest, AClickInTheThreeDViewBeforeAnySimulationShowsNoMessage)
{
    ASSERT_TRUE(window->view3D);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->view3D));
    PatternEditor* editor = gLibrary.GetPatternEditor();
    ASSERT_NE(editor, nullptr);
    auto* cotton = new Fabric(QStringLiteral("Cotton"));
    gLibrary.AddFabric(cotton, false);
    VstTest::AddMeshedPanel(*editor, cotton, sets, 400, 600, 40.0f,
                            [](Vector2 at) { return Vector3(at.x - 200.0f, at.y - 300.0f, 0.0f); });
    editor->syncFlag = true;
    const QString path = VstTest::MakeScratchFolder() + "/Panel.zpac";
    ASSERT_TRUE(window->SaveZpacFile(path, ReplaceFileExtension(path, "png")));
    window->ClearGarment();
    window->documentModified = false;

    window->automatedTest = true;
    ASSERT_TRUE(window->OpenFilePath(path));
    window->automatedTest = false;
    ASSERT_EQ(editor->patterns.size(), 1u);
    ClothController* cloth = gLibrary.currentClothController;
    ASSERT_TRUE(cloth);
    ASSERT_FALSE(cloth->HasSimulationData());

    const QPoint at = window->view3D->rect().center();
    QTest::mousePress(window->view3D, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(window->view3D, Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages.Shown().empty()) << messages.Shown().front().text.toStdString();
    EXPECT_EQ(gLibrary.currentClothController, cloth);
    EXPECT_EQ(editor->patterns.size(), 1u);
    EXPECT_TRUE(window->isVisible());
}

// In the placement-on-fabric mode the pattern window shows the piece on its
// fabric; a drag of the piece moves its drawn outline there by the mouse,
// and the piece's texture origin with it (the piece stays in its window).
TEST_F(RealPatternWindowTest, APieceDraggedInPlacementModeMovesOnItsFabric)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    PatternEditor* editor = gLibrary.GetPatternEditor();
    ASSERT_NE(editor, nullptr);
    Pattern* piece = AddSquare(Vector2(700, 300));
    Fabric* fabric = piece->GetFabric();
    VstTest::GiveColourTexture(fabric);
    fabric->inUse = true;
    window->OnChangeToPlacementOnFabricMode(false);
    ASSERT_EQ(gLibrary.workMode, 3);
    ASSERT_NE(editor->placementAction, nullptr);
    ASSERT_EQ(editor->placementAction->CurrentFabric(), fabric);
    // On the fabric the square lies about the origin, [-50, 50] each way.
    editor->camera.SetEyePosition(Vector3(0.0f, 0.0f, 0.0f));
    editor->camera.halfWidth = 100.0f;
    const QImage before = NextFrame();
    ASSERT_FALSE(before.isNull());
    const Matrix3 world = piece->GetWorldMatrix();
    // Something other than the bare fabric within 2 pixels of the place.
    const auto marked = [&](const QImage& image, const Vector2& at) {
        const QColor fabricColour = image.pixelColor(Pixel(Vector2(-80, -80)));
        EXPECT_TRUE(fabricColour.isValid());
        const QPoint c = Pixel(at);
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (!VstTest::PixelNear(image.pixelColor(c + QPoint(dx, dy)), fabricColour.red(),
                                        fabricColour.green(), fabricColour.blue(), 40))
                    return true;
        return false;
    };
    EXPECT_TRUE(marked(before, Vector2(-50, 0)));
    EXPECT_FALSE(marked(before, Vector2(-10, 30)));

    const QPoint from = Pixel(Vector2(0, 20)), to = Pixel(Vector2(40, 50));
    QTest::mousePress(window->view2D, Qt::LeftButton, Qt::NoModifier, from);
    for (const QPoint& at : {(from + to) / 2, to}) {
        QMouseEvent move(QEvent::MouseMove, at, window->view2D->mapToGlobal(at), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window->view2D, &move);
    }
    QTest::mouseRelease(window->view2D, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_TRUE(piece->selected);

    std::vector<Vector2> outline;
    piece->CollectFabricOutline(outline);
    ASSERT_FALSE(outline.empty());
    const auto left = std::min_element(outline.begin(), outline.end(),
                                       [](const Vector2& a, const Vector2& b) { return a.x < b.x; });
    EXPECT_NEAR(left->x, -10.0f, 2.0f);
    EXPECT_TRUE(piece->GetWorldMatrix() == world);
    const QImage after = NextFrame();
    EXPECT_TRUE(marked(after, Vector2(-10, 30)));
    EXPECT_FALSE(marked(after, Vector2(-50, 0)));
    // The selected piece's box carries the turn handle 100 pixels above it.
    const auto top = std::max_element(outline.begin(), outline.end(),
                                      [](const Vector2& a, const Vector2& b) { return a.y < b.y; });
    const float pixel = editor->camera.GetHalfPixelSize();
    EXPECT_TRUE(marked(after, Vector2(left->x + 50, top->y + 100 * pixel)));
    EXPECT_FALSE(marked(after, Vector2(left->x + 50, top->y + 130 * pixel)));
}

// A click on a pattern in the real pattern window selects it, and the
// property dock shows the pattern page in place of the blank one.
TEST_F(RealPatternWindowTest, ClickingAPatternShowsThePatternPageInThePropertyDock)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_NE(gLibrary.GetPatternEditor(), nullptr);
    Pattern* pattern = AddSquare(Vector2(-150, -50));
    window->view2D->Scene()->OnPatternEdit();
    window->propertyDock->show();
    window->ChangePropertyWidget({}, false);
    QCoreApplication::processEvents();
    const QImage blank = window->propertyContents->grab().toImage();
    ASSERT_FALSE(blank.isNull());
    // The window has drawn the pattern where the click goes.
    const int before = counter->paints;
    window->view2D->Scene()->RequestRedraw();
    ASSERT_TRUE(QTest::qWaitFor([&] { return counter->paints > before; }));

    QTest::mouseClick(window->view2D, Qt::LeftButton, Qt::NoModifier, Pixel(Vector2(-100, 0)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pattern->IsSelected(); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->propertyStack->currentIndex() == 1; }));
    EXPECT_EQ(window->CurrentPropertyElements(), std::vector<Element*>{pattern});
    const QImage shown = window->propertyContents->grab().toImage();
    ASSERT_EQ(shown.size(), blank.size());
    EXPECT_GT(VstTest::DifferingShare(blank, shown, 12), 0.3);
}

// Zoom to selected fits the pattern window to the selection only while that
// window has the focus; with the focus in the 3D window its camera stays.
TEST_F(RealPatternWindowTest, ZoomToSelectedActsOnThePatternWindowOnlyWithItsFocus)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    PatternEditor* editor = gLibrary.GetPatternEditor();
    ASSERT_NE(editor, nullptr);
    AddSquare(Vector2(2000, 1500))->Select();
    const auto eye = [&] { return InvertRigidMatrix4(editor->camera.localMatrix).GetTranslation(); };
    const Vector3 eyeBefore = eye();
    const float halfWidthBefore = editor->camera.halfWidth;

    window->FocusView3D();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->hostWidget3D->hasFocus(); }));
    window->OnZoomToSelected();
    EXPECT_EQ(eye().x, eyeBefore.x);
    EXPECT_EQ(editor->camera.halfWidth, halfWidthBefore);

    window->FocusView2D(nullptr, 0, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->hostWidget2D->hasFocus(); }));
    window->OnZoomToSelected();
    // Centred on the square, 100 mm filling much of the window.
    EXPECT_NEAR(eye().x, 2050.0f, 5.0f);
    EXPECT_NEAR(eye().y, 1550.0f, 5.0f);
    EXPECT_LT(editor->camera.halfWidth, halfWidthBefore);
}

// The selection commands of the pattern window that find nothing to act on
// say what they need and change nothing: Focus Zoom with the focus there and
// nothing selected, and the texture flips on a fabric without a texture;
// with a texture the flip acts and says nothing.
TEST_F(RealPatternWindowTest, SelectionCommandsWithNothingToActOnSayWhatTheyNeed)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    PatternEditor* editor = gLibrary.GetPatternEditor();
    ASSERT_NE(editor, nullptr);
    Pattern* square = AddSquare(Vector2(300, 200));
    Fabric* fabric = square->GetFabric();
    ASSERT_NE(fabric, nullptr);
    const auto eye = [&] { return InvertRigidMatrix4(editor->camera.localMatrix).GetTranslation(); };

    struct Case {
        const char* name;
        const char* action;
        bool select;
        bool textured;
        const char* message; // none: the command acts
    } cases[] = {
        {"zoom, nothing selected", "actionZoom_to_Selected", false, false,
         "Select something in the 2D window first."},
        {"flip up-down, no texture", "action_Flip_Texture_Vertically", true, false,
         "The selected pattern's fabric has no texture to flip."},
        {"flip left-right, no texture", "action_Flip_Texture_Horizontally", true, false,
         "The selected pattern's fabric has no texture to flip."},
        {"flip, nothing selected", "action_Flip_Texture_Vertically", false, true,
         "Select a pattern in the 2D window first."},
        {"flip up-down, textured", "action_Flip_Texture_Vertically", true, true, nullptr},
    };
    // The untextured cases first: the fabric keeps its texture once given.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.textured && !fabric->GetMaterial(0)->FindTextureByType(0))
            VstTest::GiveColourTexture(fabric);
        fabric->SetFaceTextureSize(0, Vector2(40.0f, 30.0f));
        const Vector2 size = fabric->GetFaceTextureSize(0);
        editor->DeselectEverything();
        if (c.select) square->Select();
        window->FocusView2D(nullptr, 0, 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->hostWidget2D->hasFocus(); }));
        QAction* action = window->findChild<QAction*>(QLatin1String(c.action));
        ASSERT_NE(action, nullptr);
        const Vector3 eyeBefore = eye();
        const float halfWidthBefore = editor->camera.halfWidth;
        const size_t steps = editor->undoStack.size();
        const size_t shown = messages.Shown().size();
        action->trigger();
        if (c.message) {
            ASSERT_EQ(messages.Shown().size(), shown + 1);
            EXPECT_EQ(messages.Shown().back().text, QString::fromLatin1(c.message));
            EXPECT_EQ(editor->undoStack.size(), steps);
            EXPECT_FLOAT_EQ(fabric->GetFaceTextureSize(0).y, size.y);
        } else {
            EXPECT_EQ(messages.Shown().size(), shown);
            EXPECT_EQ(editor->undoStack.size(), steps + 1);
            EXPECT_FLOAT_EQ(fabric->GetFaceTextureSize(0).y, -size.y);
            EXPECT_NE(size.y, 0.0f);
        }
        EXPECT_EQ(eye().x, eyeBefore.x);
        EXPECT_EQ(eye().y, eyeBefore.y);
        EXPECT_EQ(editor->camera.halfWidth, halfWidthBefore);
    }
}

// What only changes what the window shows leaves the garment as it was
// opened: New asks nothing after it. What changes the garment asks first.
TEST_F(RealPatternWindowTest, OnlyChangesToTheGarmentMakeNewAskToSave)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    PatternEditor* editor = gLibrary.GetPatternEditor();
    ASSERT_NE(editor, nullptr);
    const auto trigger = [&](std::initializer_list<const char*> names) {
        for (const char* name : names) {
            QAction* action = window->findChild<QAction*>(QLatin1String(name));
            ASSERT_NE(action, nullptr) << name;
            action->trigger();
        }
    };
    const auto modes = [&](std::initializer_list<const char*> words) {
        for (const char* word : words) window->RunNamedCommand(QLatin1String(word), true);
    };
    Pattern* square = nullptr;
    // The Sync button switched as the 3D view's tick leaves it.
    const auto sync = [&](bool on) {
        window->UpdateToolBar();
        ASSERT_NE(window->action_SyncOption->isChecked(), on);
        window->action_SyncOption->trigger();
        ASSERT_EQ(editor->syncFlag, on);
    };
    // The record name of the last step.
    const auto lastStep = [&] {
        return editor->undoStack.empty() ? "" : editor->undoStack.back()->ClassName();
    };
    const struct Case {
        const char* name;
        int squares; // the garment's pieces, each in a fabric of its own, opened as they are
        std::function<void()> command;
        bool changes;
        // Run before the garment is taken as opened.
        std::function<void()> opened = nullptr;
    } cases[] = {
        {"animation mode and back", 0, [&] { modes({"animation", "simulation"}); }, false},
        {"sketch mode and back", 0, [&] { modes({"sketch", "simulation"}); }, false},
        {"placement on fabric and back", 1,
         [&] { modes({"placement_on_fabric", "simulation"}); }, false},
        {"every mode in turn", 1,
         [&] { modes({"animation", "sketch", "placement_on_fabric", "simulation"}); }, false},
        {"placement tab switched", 2,
         [&] {
             for (Pattern* piece : editor->patterns) VstTest::GiveColourTexture(piece->GetFabric());
             modes({"placement_on_fabric"});
             PlacementOnFabricTabBar* tabs = window->placementOnFabricTabBar;
             ASSERT_TRUE(tabs && tabs->count() == 2);
             const size_t steps = editor->undoStack.size();
             tabs->setCurrentIndex(1 - tabs->currentIndex());
             ASSERT_EQ(editor->undoStack.size(), steps + 1) << "the switch is a step";
             modes({"simulation"});
         },
         false},
        {"Record with nothing to record, Play and stop", 0,
         [&] { trigger({"action_RecordAnimation", "actionAnimation_Play", "actionAnimation_Play"}); },
         false},
        {"display toggles", 1,
         [&] { trigger({"actionShow_Frame_Rate", "action_ActivateGrid", "action_Show2DSeamLine"}); },
         false},
        {"camera views", 1,
         [&] { trigger({"action_CamFront", "action_CamBack", "action_CamLeft", "actionZoom_Extents_All_3D"}); },
         false},
        {"rendering styles", 1,
         [&] { trigger({"action_ClothWireFrame", "action_ClothWireFrame", "action_AvatarWireFrame"}); },
         false},
        {"selecting all", 1, [&] { trigger({"action_Select_All"}); }, false},
        {"a piece hidden in 3D, then every piece shown", 1,
         [&] {
             square->Select();
             trigger({"actionHide_Pattern"});
             ASSERT_EQ(square->shownIn3D, 0);
             trigger({"actionShow_All_Patterns"});
             ASSERT_EQ(square->shownIn3D, 1);
             ASSERT_STREQ(lastStep(), "UnReShowHide3DPattern");
         },
         false, [&] { sync(true); }},
        {"Sync switched off", 1, [&] { sync(false); }, false, [&] { sync(true); }},
        {"seam lines hidden, then every one shown", 2,
         [&] {
             SeamLinePair* seam = VstTest::SewSideToSide(*editor, editor->patterns[0], editor->patterns[1]);
             seam->Select();
             trigger({"actionHide_Seam_Line"});
             ASSERT_FALSE(seam->GetShow());
             trigger({"actionShow_All_Seam_Lines"});
             ASSERT_TRUE(seam->GetShow());
             ASSERT_STREQ(lastStep(), "UnReShowHideSeamLine");
         },
         false},
        {"the transform box's pivot dragged", 1,
         [&] {
             trigger({"action_TransformShape"});
             trigger({"actionShow_All_Patterns_in_Window"});
             const Vector2 centre(350, 250);
             QTest::mouseClick(window->view2D, Qt::LeftButton, Qt::NoModifier, Pixel(centre));
             ASSERT_TRUE(QTest::qWaitFor([&] { return square->IsSelected(); }));
             // The box is fitted by the window's drawing.
             NextFrame();
             const QPoint from = Pixel(centre), to = Pixel(Vector2(380, 280));
             const auto moves = [&](std::initializer_list<QPoint> points, Qt::MouseButtons held) {
                 for (const QPoint& at : points) {
                     QMouseEvent move(QEvent::MouseMove, at, window->view2D->mapToGlobal(at), Qt::NoButton,
                                      held, Qt::NoModifier);
                     QApplication::sendEvent(window->view2D, &move);
                 }
             };
             // The pointer comes to the pivot from beside it.
             moves({from + QPoint(8, 8), from}, Qt::NoButton);
             QTest::mousePress(window->view2D, Qt::LeftButton, Qt::NoModifier, from);
             moves({(from + to) / 2, to}, Qt::LeftButton);
             QTest::mouseRelease(window->view2D, Qt::LeftButton, Qt::NoModifier, to);
             ASSERT_STREQ(lastStep(), "UnReBRPivot");
             EXPECT_NEAR(editor->pivot.x, 380.0f, 2.0f);
             trigger({"action_PatternEdit"});
         },
         false},
        {"a piece added", 0, [&] { square = AddSquare(Vector2(300, 200)); }, true},
        {"a piece moved", 1,
         [&] {
             square->Select();
             editor->TranslateSelectionWithUndo(Vector2(20, 0));
         },
         true},
        {"a mode switch, then a fabric added", 0,
         [&] {
             modes({"animation", "simulation"});
             window->fabricList->AddButton()->click();
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->ClearGarment();
        square = nullptr;
        for (int i = 0; i < c.squares; ++i) square = AddSquare(Vector2(300.0f + 150.0f * float(i), 200));
        if (c.opened) c.opened();
        // As an open leaves it: the file's own state.
        editor->savedUndoIndex = editor->currentUndoIndex;
        window->documentModified = false;
        ASSERT_FALSE(window->IsDocumentModified());
        const auto asked = [&] {
            return std::count_if(messages.Shown().begin(), messages.Shown().end(),
                                 [](const VstTest::ShownMessage& m) {
                                     return m.text == "File not saved. Do you want to save?";
                                 });
        };
        const auto askedBefore = asked();
        c.command();
        EXPECT_EQ(window->IsDocumentModified(), c.changes);
        if (c.changes) messages.Answer("NO");
        window->OnNewGarmentFile();
        EXPECT_EQ(asked(), askedBefore + (c.changes ? 1 : 0));
        EXPECT_EQ(gLibrary.workMode, 1);
    }
}

// DXF/AAMA files imported through the window with the generated avatar on:
// pieces the file puts far off and below the floor, a tall one among them,
// and a flat drawing read as base lines. After each import the pattern
// window frames everything the file brought; synchronised to 3D, every
// vertex of the pieces stands above the floor.
TEST_F(RealPatternWindowTest, AnImportedDxfIsFramedAndStandsAboveTheFloor)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(window->OpenFilePath(
        VstTest::MannequinFile(QStringLiteral("Model/Avatar/AVT/woman_west_V0_2_7.avt"))));
    ASSERT_TRUE(gLibrary.avatar.root);
    const QString folder = VstTest::MakeScratchFolder();
    const auto write = [&](const QString& name, const std::string& text) {
        QFile f(folder + "/" + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString(text));
        return f.fileName();
    };
    VstTest::DxfText pieces;
    pieces.Header("AC1009").Section("BLOCKS");
    pieces.Block("FRONT").Polyline("1", VstTest::Rectangle(0, 0, 500, 1400), true).Text("Piece Name: Front").EndBlock();
    pieces.Block("BACK").Polyline("1", VstTest::Rectangle(0, 0, 480, 600), true).Text("Piece Name: Back").EndBlock();
    pieces.EndSection().Section("ENTITIES").Insert("FRONT", 3000, -2600).Insert("BACK", 3700, -2000);
    pieces.EndSection().End();
    VstTest::DxfText flat;
    flat.Section("BLOCKS").Block("X").Polyline("8", {{-4000, 900}, {-3000, 900}, {-3000, 1700}}, false).EndBlock();
    flat.EndSection().End();

    PatternEditor* editor = gLibrary.GetPatternEditor();
    ASSERT_NE(editor, nullptr);
    struct Case {
        const char* name;
        QString path;
        size_t patterns;
    } cases[] = {
        {"AAMA pieces", write("pieces.dxf", pieces.str()), 2},
        {"flat drawing as base lines", write("flat.dxf", flat.str()), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The garment of the first file is not kept.
        if (!editor->patterns.empty()) messages.Answer("NO");
        ASSERT_TRUE(window->OpenFilePath(c.path));
        QStringList said;
        for (const VstTest::ShownMessage& m : messages.Shown()) said << m.text;
        ASSERT_EQ(editor->patterns.size(), c.patterns) << said.join("|").toStdString();
        std::vector<Shape2D*> shown(editor->patterns.begin(), editor->patterns.end());
        for (DummyShape2D* line : editor->dummyShapes) shown.push_back(line);
        ASSERT_FALSE(shown.empty());
        // The picture the window paints: every corner of every box inside it.
        NextFrame();
        const QSize size = window->view2D->size();
        for (Shape2D* shape : shown) {
            shape->UpdateBoundingBox(true);
            for (const Vector2& corner : {shape->Box.Min, shape->Box.Max}) {
                const QPoint at = Pixel(corner);
                EXPECT_GE(at.x(), 0) << shape->name.toStdString();
                EXPECT_LT(at.x(), size.width()) << shape->name.toStdString();
                EXPECT_GE(at.y(), 0) << shape->name.toStdString();
                EXPECT_LT(at.y(), size.height()) << shape->name.toStdString();
            }
        }
        if (c.patterns == 0) continue;
        ASSERT_TRUE(gLibrary.StartSync(true, false, false));
        ASSERT_NE(gLibrary.currentClothController, nullptr);
        const float ground = gLibrary.simulationProperties.solver.groundHeight;
        for (Pattern* p : editor->patterns) {
            ASSERT_GT(p->Mesh3D::vertexCount, 0u);
            uint32_t below = 0;
            for (uint32_t v = 0; v < p->Mesh3D::vertexCount; ++v) below += p->Mesh3D::vertices[v].y <= ground;
            EXPECT_EQ(below, 0u) << p->name.toStdString();
        }
    }
}

// A body imported at the options' default unit is framed in the pattern
// window as in the 3D view, whatever its size: a box body 0.5 wide and 1.7
// tall, in metres (1.7 mm at millimetres) and in millimetres. Its outline
// fills most of the window and is drawn where the camera puts it.
TEST_F(RealPatternWindowTest, AnImportedBodyIsFramedInThePatternWindow)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const STDialog::Presenter before = STDialog::SetPresenter([](STDialog& dialog) {
        auto* options = qobject_cast<DialogImportOBJ*>(&dialog);
        if (!options) return int(QDialog::Rejected);
        options->objectTypeGroup->button(0)->setChecked(true);
        options->okButton->click();
        return options->result();
    });
    const QString folder = VstTest::MakeScratchFolder();
    for (const double unitsPerMetre : {1.0, 1000.0}) {
        SCOPED_TRACE(unitsPerMetre);
        const double x = 0.25 * unitsPerMetre, y = 1.7 * unitsPerMetre, z = 0.15 * unitsPerMetre;
        QString text;
        for (int k = 0; k < 8; ++k)
            text += QString("v %1 %2 %3\n").arg(k & 1 ? x : -x).arg(k & 2 ? y : 0.0).arg(k & 4 ? z : -z);
        text += "f 1 3 4\nf 1 4 2\nf 5 6 8\nf 5 8 7\nf 1 2 6\nf 1 6 5\nf 3 7 8\nf 3 8 4\n"
                "f 1 5 7\nf 1 7 3\nf 2 4 8\nf 2 8 6\n";
        QFile file(folder + QString("/box%1.obj").arg(int(unitsPerMetre)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        file.close();
        ASSERT_TRUE(window->OpenFilePath(file.fileName()));
        ASSERT_TRUE(gLibrary.avatar.root);
        Vector3 low, high;
        ASSERT_TRUE(gLibrary.avatar.GetBoundingBox(low, high));
        ASSERT_NEAR(high.y - low.y, 1.7 * unitsPerMetre, 1e-3 * unitsPerMetre);

        const QImage frame = NextFrame();
        const QSize size = window->view2D->size();
        const QPoint a = Pixel(Vector2(low.x, low.y)), b = Pixel(Vector2(high.x, high.y));
        for (const QPoint& corner : {a, b}) {
            EXPECT_GE(corner.x(), 0);
            EXPECT_LE(corner.x(), size.width());
            EXPECT_GE(corner.y(), 0);
            EXPECT_LE(corner.y(), size.height());
        }
        // The camera's own picture: the larger side of the box spans most of it.
        const int* viewport = gLibrary.GetPatternEditor()->camera.viewport;
        EXPECT_GT(std::max(double(std::abs(a.y() - b.y())) / viewport[3],
                           double(std::abs(a.x() - b.x())) / viewport[2]),
                  0.7)
            << viewport[2] << " x " << viewport[3] << " box " << std::abs(a.x() - b.x()) << " x "
            << std::abs(a.y() - b.y());
        // The outline where the camera puts it, against the window's ground
        // beside it.
        const QPoint middle((a.x() + b.x()) / 2, (a.y() + b.y()) / 2);
        const QRgb inside = frame.pixel(middle), beside = frame.pixel(4, middle.y());
        EXPECT_GT(VstTest::Distance(inside, beside), 20)
            << qRed(inside) << " " << qGreen(inside) << " " << qBlue(inside) << " against " << qRed(beside)
            << " " << qGreen(beside) << " " << qBlue(beside);
    }
    STDialog::SetPresenter(before);
}

// A motion opened onto the avatar leaves the 3D view where the user turned
// it: the shipped BVH motion, and a motion file saved of it, opened with its
// load type and transition questions answered.
TEST_F(RealPatternWindowTest, AMotionKeepsTheUsersView)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(window->OpenFilePath(
        VstTest::MannequinFile(QStringLiteral("Model/Avatar/AVT/woman_west_V0_2_7.avt"))));
    ASSERT_TRUE(gLibrary.avatar.root);
    auto* scene = dynamic_cast<SceneGraph*>(window->GetView3D());
    ASSERT_TRUE(scene && scene->camera);
    Camera& camera = *scene->camera;
    camera.SetEyePosition(Vector3(700.0f, 1500.0f, 2200.0f));
    camera.RotateAroundPoint(0.6f, Vector3(0.0f, 900.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f));
    const Matrix4 turned = camera.localMatrix;
    messages.Answer("NO");
    ASSERT_TRUE(window->OpenFilePath(VstTest::MannequinFile(QStringLiteral("Model/Avatar/Motion/idle.bvh"))));
    ASSERT_FALSE(gLibrary.avatarMotion.instances.empty());
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(camera.localMatrix.Data()[i], turned.Data()[i]) << i;

    const QString motion = VstTest::MakeScratchFolder() + QStringLiteral("/walk.mtn");
    ASSERT_TRUE(gLibrary.avatar.SaveMotionFile(motion, true));
    gLibrary.avatarMotion.ClearMotions();
    ASSERT_TRUE(gLibrary.avatarMotion.instances.empty());
    camera.RotateAroundPoint(-1.1f, Vector3(0.0f, 900.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f));
    const Matrix4 turnedAgain = camera.localMatrix;
    int typeQuestions = 0;
    const STDialog::Presenter before = STDialog::SetPresenter([&](STDialog& dialog) {
        auto* type = dynamic_cast<DialogPosFileLoad2*>(&dialog);
        if (!type) return int(QDialog::Rejected);
        ++typeQuestions;
        type->SetChoice(0);
        type->okButton->click();
        return type->result();
    });
    messages.Answer("NO");
    const bool opened = window->OpenFilePath(motion);
    STDialog::SetPresenter(before);
    ASSERT_TRUE(opened);
    EXPECT_EQ(typeQuestions, 1);
    ASSERT_FALSE(gLibrary.avatarMotion.instances.empty());
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(camera.localMatrix.Data()[i], turnedAgain.Data()[i]) << i;
    // The second turn is a view of its own, not the first one kept.
    float moved = 0.0f;
    for (int i = 0; i < 16; ++i)
        moved = std::max(moved, std::abs(turnedAgain.Data()[i] - turned.Data()[i]));
    EXPECT_GT(moved, 1.0f);
}

// What the fabric and sewing-style lists show after each way a garment comes
// in: a replacing open shows the default entry and the opened file's own,
// nothing of the garment it replaced and nothing twice; New shows the default
// alone; Add To Workspace adds the added garment's to the open one's.
TEST_F(RealPatternWindowTest, TheListsShowTheOpenedGarmentsFabricsAndStylesOnce)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    PatternEditor* editor = gLibrary.GetPatternEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(window->fabricList);
    auto* styleList = dynamic_cast<STElementListWidgetT<SewingStyleProperty>*>(window->sewingStyleList);
    ASSERT_TRUE(styleList);
    Fabric* basic = gLibrary.fabricLibrary[0];
    // The default style, as the start-up project gives it.
    window->AddSewingStyle();
    const auto shownFabrics = [&] {
        QStringList names;
        for (int i = 0; i < window->fabricList->RowCount(); ++i)
            if (Fabric* f = window->fabricList->FabricAt(i)) names << f->name;
        return names.join(", ").toStdString();
    };
    const auto shownStyles = [&] {
        QStringList names;
        for (int i = 0; i < styleList->RowCount(); ++i)
            if (SewingStyleProperty* s = styleList->ElementAt(styleList->EntryKeyAt(i))) names << s->name;
        return names.join(", ").toStdString();
    };
    // A meshed panel for the garment's next step.
    const auto panel = [&](Fabric* fabric, float x0) {
        auto* p = new Pattern(std::vector<Vector2>{{0, 0}, {300, 0}, {300, 400}, {0, 400}});
        p->SetFabric(fabric);
        p->particleDistance = 50.0f;
        VstTest::PrepareForMeshing(*p, sets);
        p->BuildMesh(false, false);
        p->ResetVertexFlags(true);
        for (uint32_t v = 0; v < p->Mesh3D::vertexCount; ++v)
            p->vertices[v] = Vector3(x0 + p->positions[v].x, p->positions[v].y - 200.0f, 0.0f);
        return p;
    };
    // The garment made as the tools make it: one step the clear takes back.
    const auto makeGarment = [&](const std::vector<Pattern*>& panels, bool sew) {
        ClothItems items;
        for (Pattern* p : panels) items.patterns.push_back(p);
        if (sew) {
            auto* seam = new SeamLinePair;
            seam->firstLine.Set(panels[0], panels[0]->Lines[1], panels[0]->Lines[1], 0.0f, 1.0f, true);
            seam->secondLine.Set(panels[1], panels[1]->Lines[3], panels[1]->Lines[3], 0.0f, 1.0f, true);
            // Sewn in the default style, as the sewing tools sew.
            for (SeamLine* line : {&seam->firstLine, &seam->secondLine})
                line->SetSewingStyle(gLibrary.DefaultSewingStyle(), false);
            items.seamLinePairs.push_back(seam);
        }
        editor->ChangePatternsWithUndo(items, FabricLibrary(), SewingStylePropertyLibrary(), {});
        editor->syncFlag = true;
    };
    // What the meshing of the panels made here holds goes before the clear.
    const auto dropMeshing = [&] {
        for (Pattern* p : editor->patterns) p->ClearSegments();
        sets.Clear(true);
    };
    const auto newFabric = [](const char* name) {
        auto* f = new Fabric(QString::fromLatin1(name));
        gLibrary.AddFabric(f, false);
        return f;
    };
    // The files: a packed garment of two panels sewn, one on the default
    // fabric and one on Denim; a plain one of a Silk panel; a project of the
    // first.
    const QString folder = VstTest::MakeScratchFolder();
    const QString denim = folder + "/Denim.zpac", silk = folder + "/Silk.pac",
                  project = folder + "/Denim.ZPrj";
    makeGarment({panel(basic, -350), panel(newFabric("Denim"), 50)}, true);
    ASSERT_TRUE(window->SaveZpacFile(denim, ReplaceFileExtension(denim, "png")));
    dropMeshing();
    window->ClearGarment();
    makeGarment({panel(newFabric("Silk"), 0)}, false);
    ASSERT_TRUE(window->SaveGarmentFile(silk));
    dropMeshing();
    window->ClearGarment();
    // Two panels on the default fabric sewn in the default style, both
    // changed before the save: the fabric stiffened, the allowance widened.
    const QString edited = folder + "/Edited.zpac";
    const float stretch = basic->GetStretchWeft();
    SewingStyleProperty* basicStyle = gLibrary.DefaultSewingStyle();
    ASSERT_TRUE(basicStyle && basicStyle->seamAllowance);
    const float allowance = basicStyle->seamAllowance->allowanceWidth;
    basic->SetStretchWeft(stretch + 7.0f);
    basicStyle->seamAllowance->allowanceWidth = allowance + 4.0f;
    makeGarment({panel(basic, -350), panel(basic, 50)}, true);
    ASSERT_TRUE(window->SaveZpacFile(edited, ReplaceFileExtension(edited, "png")));
    dropMeshing();
    window->ClearGarment();
    basic->SetStretchWeft(stretch);
    basicStyle->seamAllowance->allowanceWidth = allowance;
    window->documentModified = false;
    ASSERT_TRUE(window->OpenFilePath(denim));
    VstTest::ScriptedFileDialogs dialogs;
    dialogs.Choose(project);
    window->OnFileSaveProject();
    ASSERT_TRUE(QFileInfo::exists(project));

    enum Step { OpenDenim, OpenSilk, OpenProject, OpenEdited, New, AddSilk, AddFabricByHand };
    const struct {
        const char* name;
        std::vector<Step> steps;
        const char* fabrics;
        const char* styles;
    } cases[] = {
        {"garment over garment", {OpenDenim, OpenSilk}, "BASIC_FABRIC, Silk", "SEWINGSTYLE_BASIC"},
        {"the same garment again", {OpenDenim, OpenDenim}, "BASIC_FABRIC, Denim", "SEWINGSTYLE_BASIC"},
        {"project over garment", {OpenSilk, OpenProject}, "BASIC_FABRIC, Denim", "SEWINGSTYLE_BASIC"},
        {"project over the same garment", {OpenDenim, OpenProject}, "BASIC_FABRIC, Denim", "SEWINGSTYLE_BASIC"},
        {"project reopened", {OpenProject, OpenProject}, "BASIC_FABRIC, Denim", "SEWINGSTYLE_BASIC"},
        {"packed garment over project", {OpenProject, OpenDenim}, "BASIC_FABRIC, Denim", "SEWINGSTYLE_BASIC"},
        {"New", {OpenDenim, New}, "BASIC_FABRIC", "SEWINGSTYLE_BASIC"},
        {"New then open", {OpenDenim, New, OpenSilk}, "BASIC_FABRIC, Silk", "SEWINGSTYLE_BASIC"},
        // The added fabric was never used: the garment it went with takes it.
        {"a fabric added by hand, then a garment", {AddFabricByHand, OpenSilk}, "BASIC_FABRIC, Silk",
         "SEWINGSTYLE_BASIC"},
        {"Add To Workspace", {OpenDenim, AddSilk}, "BASIC_FABRIC, Denim, Silk", "SEWINGSTYLE_BASIC"},
        // The file's edition of the default is the default: listed once.
        {"a garment of the edited default", {OpenEdited}, "BASIC_FABRIC", "SEWINGSTYLE_BASIC"},
        {"the edited default, then New", {OpenDenim, OpenEdited, New}, "BASIC_FABRIC", "SEWINGSTYLE_BASIC"},
        {"the edited default, then a garment", {OpenEdited, OpenDenim}, "BASIC_FABRIC, Denim",
         "SEWINGSTYLE_BASIC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t shownBefore = messages.Shown().size();
        size_t questions = 0;
        // Each case from the default lists, whatever the one before left.
        window->ClearGarment();
        for (size_t i = gLibrary.fabricLibrary.size(); i-- > 1;) {
            Fabric* f = gLibrary.fabricLibrary[i];
            if (!f || f->referenceCount > 0) continue;
            for (FabricLibrary* list : {&gLibrary.fabricList, &gLibrary.fabricsToSave})
                list->elements.erase(std::remove(list->begin(), list->end(), f), list->end());
            gLibrary.fabricLibrary.elements.erase(gLibrary.fabricLibrary.begin() + long(i));
            delete f;
        }
        window->RebuildFabricList();
        ASSERT_EQ(shownFabrics(), "BASIC_FABRIC");
        for (Step step : c.steps) {
            window->documentModified = false;
            switch (step) {
            case OpenDenim: ASSERT_TRUE(window->OpenFilePath(denim)); break;
            case OpenSilk: ASSERT_TRUE(window->OpenFilePath(silk)); break;
            case OpenProject: ASSERT_TRUE(window->OpenFilePath(project)); break;
            case OpenEdited: ASSERT_TRUE(window->OpenFilePath(edited)); break;
            case New: window->OnNewGarmentFile(); break;
            case AddSilk: window->AddFileOfKind(0, silk, false); break;
            case AddFabricByHand:
                window->fabricList->AddButton()->click();
                // An added fabric is a change: the open asks to save it first.
                messages.Answer("NO");
                ++questions;
                break;
            }
        }
        ASSERT_EQ(messages.Shown().size(), shownBefore + questions);
        if (questions) EXPECT_EQ(messages.Shown().back().text, "File not saved. Do you want to save?");
        EXPECT_EQ(shownFabrics(), c.fabrics);
        EXPECT_EQ(shownStyles(), c.styles);
        // The opened garment's pieces are cut from the listed default, and
        // a piece drawn next takes it too.
        Fabric* listedFirst = window->fabricList->FabricAt(0);
        ASSERT_TRUE(listedFirst);
        EXPECT_EQ(gLibrary.fabricLibrary[0], listedFirst);
        // New keeps the default as the last open left it.
        const auto lastOpen = std::find_if(c.steps.rbegin(), c.steps.rend(), [](Step s) {
            return s == OpenDenim || s == OpenSilk || s == OpenProject || s == OpenEdited;
        });
        const bool editedLast = lastOpen != c.steps.rend() && *lastOpen == OpenEdited;
        EXPECT_EQ(listedFirst->GetStretchWeft(), editedLast ? stretch + 7.0f : stretch);
        // So is the style at the head of its list, which new seams take.
        SewingStyleProperty* listedStyle = styleList->ElementAt(styleList->EntryKeyAt(0));
        ASSERT_TRUE(listedStyle && listedStyle->seamAllowance);
        EXPECT_EQ(gLibrary.DefaultSewingStyle(), listedStyle);
        EXPECT_EQ(listedStyle->seamAllowance->allowanceWidth, editedLast ? allowance + 4.0f : allowance);
        if (c.steps.back() == OpenEdited) {
            ASSERT_EQ(editor->patterns.size(), 2u);
            for (Pattern* p : editor->patterns) EXPECT_EQ(p->GetFabric(), listedFirst);
            ASSERT_EQ(editor->seamLinePairs.size(), 1u);
            EXPECT_EQ(editor->seamLinePairs[0]->firstLine.SewingStyle, listedStyle);
        }
    }
}
