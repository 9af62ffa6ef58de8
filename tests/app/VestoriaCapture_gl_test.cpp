// The main window's captures on the real 3D widget under Xvfb: the grab shows
// the drawn scene, the snapshots name every shot and report only what was
// written, the screen image keeps alpha by the background, screenshots hide
// what their type says and give it back, and a garment save draws its
// thumbnail in the packed-garment look and leaves the window as it was; the
// print of the 3D window fits the paper, the gizmo is hidden for thumbnails
// and undo, and delete and select all go to the focused window.
#include "SaveFixture.h"
#include "app/dialogs/PrintDialog.h"
#include "app/properties/FabricPropertyWidget.h"
#include "app/properties/PageMaterial.h"
#include "app/mainwindow/Vestoria.h"
#include "avatar/Avatar.h"
#include "cloth/ClothController.h"
#include "core/FileContainer.h"
#include "core/StoreHooks.h"
#include "core/Utility.h"
#include "editor/PatternEditor.h"
#include "scene/Camera.h"
#include "sewing/FaceMaterial.h"
#include "support/BodyDrape.h"
#include "support/PixelNear.h"
#include "support/TestData.h"
#include "support/TestSeams.h"
#include "scene/Transformer3D.h"
#include "tools/AvatarWindowGizmoAction.h"
#include "view/QtView3D.h"
#include "view/View3DWidget.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QTemporaryDir>
#include <QFile>
#include <QImage>
#include <QOpenGLContext>
#include <QPixmap>
#include <QPrinter>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Sartorine;
using VstTest::DifferingShare;
using VstTest::Distance;
using VstTest::ReadAll;

namespace {

// The real window; only the 2D view, which the window does not have yet, is
// a stand-in over the test's editor.
class CaptureWindow : public Vestoria {
public:
    using Vestoria::Vestoria;
    View2DBase* GetView2D() override { return &recording2D; }
    VstTest::RecordingView2D recording2D;
};

// A node of the scene that draws nothing and notes what the document holds
// each time the scene is drawn.
class FrameWitness : public Transformer3D {
public:
    struct Seen {
        bool avatarShown;
        int displayMode;
        bool propShown;
        bool operator==(const Seen& o) const
        {
            return avatarShown == o.avatarShown && displayMode == o.displayMode &&
                   propShown == o.propShown;
        }
    };
    void DrawContents(int, cwc::glShader*, bool picking) override
    {
        if (picking) return;
        seen.push_back({gLibrary.avatar.root && gLibrary.avatar.root->shown,
                        gLibrary.avatar.displayMode, prop && prop->shown});
    }
    Transformer3D* prop = nullptr;
    std::vector<Seen> seen;
};

class CaptureGL : public VstTest::SaveDocument<CaptureWindow> {
protected:
    void SetUp() override
    {
        // A context another suite left current would take the widget's frames.
        if (QOpenGLContext* current = QOpenGLContext::currentContext()) current->doneCurrent();
        SaveDocument::SetUp();
        window->resize(900, 600);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        scene = window->view3D->Scene();
        ASSERT_TRUE(scene && scene->camera);
        QTRY_VERIFY(scene->paintedFrames > 0);
        scene->backgroundShown = false;
        // A red sky, so that a drawn frame is told from an empty one.
        const float red[4] = {0.8f, 0.1f, 0.1f, 1.0f};
        std::copy(red, red + 4, scene->clearColor);
        std::copy(red, red + 4, scene->backgroundColor);
    }

    QRgb Sky() const { return qRgb(204, 25, 25); }

    QtView3D* scene = nullptr;
};

} // namespace

TEST_F(CaptureGL, TheGrabShowsTheSceneAsDrawnAndGivesTheFlagsBack)
{
    SetDrawingEnabled(false);
    const QImage grab = window->GrabView3D(false);
    EXPECT_FALSE(IsDrawingEnabled()) << "the run flag is given back";
    SetDrawingEnabled(true);
    EXPECT_FALSE(scene->capturing);
    ASSERT_FALSE(grab.isNull());
    EXPECT_EQ(grab.size(), window->view3D->size() * window->view3D->devicePixelRatioF());
    EXPECT_FALSE(grab.hasAlphaChannel());
    EXPECT_LE(Distance(grab.pixel(4, 4), Sky()), 3);
    EXPECT_LE(Distance(grab.pixel(grab.width() - 5, 4), Sky()), 3);

    std::unique_ptr<QPixmap> thumbnail(window->RenderThumbnail(QSize(300, 400)));
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->size(), grab.size().scaled(300, 400, Qt::KeepAspectRatio))
        << "scaled into the size, aspect kept";
}

TEST_F(CaptureGL, SnapshotsNameEveryShotAndReportOnlyWhatWasWritten)
{
    const QString status = folder + "/status.txt";
    QSettings(VersionInfo::Instance().GetOrganizationName(), "preference")
        .setValue("WorkingStatusFilePath", status);
    const QSize kept = window->view3D->size();
    // An earlier run's last shot, and a folder in the way of the second.
    QFile stale(folder + "/shot_315.png");
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly) && stale.write("stale") == 5);
    stale.close();
    ASSERT_TRUE(QDir().mkpath(folder + "/shot_45.png"));
    scene->snapshotPending = true;
    scene->snapshotWidth = 1;

    window->SaveSnapshotImages(folder, 160, 120, 33.0f, true, "shot", 0, 0);
    EXPECT_EQ(ReadAll(status), "Failed");
    EXPECT_EQ(QImage(folder + "/shot_315.png").size(), QSize(160, 120)) << "taken again";
    EXPECT_FALSE(scene->snapshotPending);
    EXPECT_EQ(scene->snapshotWidth, 600);
    EXPECT_EQ(scene->snapshotHeight, 800);
    EXPECT_EQ(window->view3D->size(), kept);

    ASSERT_TRUE(QDir(folder).rmdir("shot_45.png"));
    window->SaveSnapshotImages(folder, 160, 120, 33.0f, true, "shot", 0, 0);
    EXPECT_EQ(ReadAll(status), "completed");
    for (int angle = 0; angle < 360; angle += 45) {
        SCOPED_TRACE(angle);
        const QImage shot(folder + "/shot_" + QString::number(angle) + ".png");
        ASSERT_EQ(shot.size(), QSize(160, 120));
        // Kept with its alpha channel: the sky is told by its hue.
        EXPECT_TRUE(shot.hasAlphaChannel());
        const QColor sky = shot.pixelColor(2, 2);
        EXPECT_GT(sky.red(), 3 * sky.green());
    }

    // One shot at the given angle, to the given path; the eye stands at
    // (0, 920, 3000) turned by the angle about the vertical axis.
    const QString single = folder + "/single.png";
    window->SaveSnapshotImages(single, 100, 80, 90.0f, false, "ignored", 0, 0);
    EXPECT_EQ(ReadAll(status), "completed");
    EXPECT_EQ(QImage(single).size(), QSize(100, 80));
    const Vector3 eye = scene->camera->GetEyePosition();
    EXPECT_NEAR(eye.x, 3000.0f, 1.0f);
    EXPECT_NEAR(eye.y, 920.0f, 1.0f);
    EXPECT_NEAR(eye.z, 0.0f, 1.0f);
}

TEST_F(CaptureGL, TheScreenImageKeepsAlphaOnlyForATransparentBackground)
{
    const struct Case {
        const char* name;
        float alpha;
        bool backgroundShown;
        bool keepsAlpha;
    } cases[] = {
        {"transparent colour", 0.5f, false, true},
        {"opaque colour", 1.0f, false, false},
        {"background picture without alpha", 0.5f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene->clearColor[3] = c.alpha;
        scene->backgroundShown = c.backgroundShown;
        const QString path = folder + "/" + c.name + ".png";
        ASSERT_TRUE(window->SaveScreenImage(path));
        const QImage image(path);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.hasAlphaChannel(), c.keepsAlpha);
    }
    EXPECT_FALSE(window->SaveScreenImage(folder + "/missing/view.png"));
    EXPECT_FALSE(QFileInfo::exists(folder + "/missing"));
}

TEST_F(CaptureGL, ScreenshotsHideWhatTheirTypeSaysAndGiveItBack)
{
    Transformer3D avatarRoot;
    Transformer3D prop;
    ScenePropHolder holder;
    holder.node = &prop;
    gLibrary.avatar.root = &avatarRoot;
    gLibrary.sceneProps[77] = &holder;
    gLibrary.avatar.displayMode = 1;
    FrameWitness witness;
    witness.prop = &prop;
    scene->root->AddChild(&witness);
    const struct Case {
        int type;
        bool avatarShown;
        int displayMode;
        bool propShown;
    } cases[] = {{0, false, 1, false}, {1, true, 2, false}, {2, true, 1, false},
                 {3, true, 1, true},   {9, true, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const QString path = folder + "/shot" + QString::number(c.type) + ".png";
        witness.seen.clear();
        window->SaveScreenshot(path, c.type);
        const FrameWitness::Seen wanted{c.avatarShown, c.displayMode, c.propShown};
        EXPECT_NE(std::find(witness.seen.begin(), witness.seen.end(), wanted),
                  witness.seen.end())
            << "a frame drawn with the parts the type hides hidden";
        EXPECT_TRUE(avatarRoot.shown);
        EXPECT_TRUE(prop.shown);
        EXPECT_EQ(gLibrary.avatar.displayMode, 1);
        EXPECT_EQ(QImage(path).size(), window->view3D->size());
    }
    witness.DetachFromParent();
    gLibrary.sceneProps.erase(77);
    gLibrary.avatar.root = nullptr;
}

TEST_F(CaptureGL, AGarmentSaveDrawsItsThumbnailInTheGarmentLookAndLeavesTheWindowAsItWas)
{
    MakeGarment();
    Camera& camera = *scene->camera;
    // A camera off the default view: the floor grid shows where it looks.
    camera.SetEyePosition(Vector3(1500.0f, 2200.0f, 2500.0f));
    camera.SetOrientation(Vector3(1.0f, 0.0f, 0.0f), -0.5f);
    const Matrix4 view = camera.localMatrix;
    const QImage before = window->GrabView3D(false);

    const QString path = folder + "/coat.zpac";
    dialogs.Choose(path);
    ASSERT_TRUE(window->SaveFileOfKind(29, false, QString(), true));
    const QImage after = window->GrabView3D(false);
    EXPECT_LT(DifferingShare(before, after, 6), 0.01) << "the look is restored";
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(camera.localMatrix.m[i], view.m[i]);

    FileContainer container(path);
    ASSERT_TRUE(container.headerValid);
    QPixmap thumbnail;
    ASSERT_TRUE(container.ReadThumbnail(thumbnail));
    // The packed-garment look: the default view from 3000 mm.
    camera.ResetToDefaultView(3000.0f);
    const QImage defaultView = window->GrabView3D(false).scaled(
        thumbnail.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QImage saved = thumbnail.toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_LT(DifferingShare(saved, defaultView, 12), 0.02);
    const QImage scaledBefore =
        before.scaled(thumbnail.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    EXPECT_GT(DifferingShare(saved, scaledBefore, 12), 0.02) << "not the window's own view";
}

TEST_F(CaptureGL, TheMultiViewPictureHoldsThreeViewsAndLeavesTheViewAsItWas)
{
    Camera& camera = *scene->camera;
    const Matrix4 view = camera.localMatrix;
    const QRect geometry = window->view3D->geometry();
    const QString path = folder + "/three.png";
    dialogs.Choose(path);
    ASSERT_TRUE(window->SaveFileOfKind(42, false, QString(), true));
    const QImage picture(path);
    const int h = scene->paintedHeight;
    ASSERT_EQ(picture.size(), QSize(int(h * 0.661764 * 3), h));
    for (int third = 0; third < 3; ++third) {
        SCOPED_TRACE(third);
        EXPECT_LE(Distance(picture.pixel(third * picture.width() / 3 + 3, 3), Sky()), 6);
    }
    EXPECT_EQ(window->view3D->geometry(), geometry);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(camera.localMatrix.m[i], view.m[i]);
}

TEST_F(CaptureGL, ThePrintFitsTheWindowToThePaperAndACancelPrintsNothing)
{
    Camera& camera = *scene->camera;
    const Matrix4 view = camera.localMatrix;
    const QRect geometry = window->view3D->geometry();
    const QString pdf = folder + "/print.pdf";
    bool accept = false;
    QPageSize paperSize(QPageSize::A4);
    std::vector<QPrinter*> printers;
    // Given back on every way out: the presenter holds this test's locals.
    struct Restore {
        PrintDialog::Presenter previous;
        ~Restore() { PrintDialog::SetPresenter(std::move(previous)); }
    } restore{PrintDialog::SetPresenter(
        [&](QPrinter& printer, QWidget* parent, const PrintDialog::Setup&) {
            EXPECT_EQ(parent, window.get());
            printers.push_back(&printer);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPageSize(paperSize);
            return accept;
        })};
    window->OnPrintOn3D();
    ASSERT_EQ(printers.size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(pdf)) << "cancelled: nothing printed";

    accept = true;
    // The window is taller than A4 is in proportion, so it goes on at the
    // paper's height there; a paper strip four times as tall as it is wide
    // takes it at its width.
    for (bool threeViews : {true, false}) {
        SCOPED_TRACE(threeViews);
        paperSize = threeViews ? QPageSize(QPageSize::A4)
                               : QPageSize(QSizeF(100, 400), QPageSize::Millimeter, "strip");
        QFile::remove(pdf);
        window->OnPrintOn3D(threeViews);
        EXPECT_EQ(printers.back(), printers.front()) << "one printer for the run";
        // The picture in the page: the window's shape at the paper's width,
        // or its height where the width would run off the page.
        const QByteArray text = ReadAll(pdf);
        const int image = text.indexOf("/Subtype /Image");
        ASSERT_GE(image, 0) << "an image on the page";
        const auto number = [&](const char* key) {
            const int at = text.indexOf(key, image);
            return at < 0 ? -1 : text.mid(at + int(qstrlen(key)), 8).split('\n').front().toInt();
        };
        QPrinter& printer = *printers.front();
        const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
        const QSize window3D = window->view3D->size();
        QSize fitted(page.width(), window3D.height() * page.width() / window3D.width());
        EXPECT_EQ(fitted.height() > page.height(), threeViews) << "each case as it says";
        if (fitted.height() > page.height())
            fitted = QSize(window3D.width() * page.height() / window3D.height(), page.height());
        EXPECT_NEAR(number("/Width "), fitted.width(), 1);
        EXPECT_NEAR(number("/Height "), fitted.height(), 1);
        EXPECT_EQ(window->view3D->geometry(), geometry);
        for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(camera.localMatrix.m[i], view.m[i]);
    }
}

TEST_F(CaptureGL, TheGizmoIsHiddenForAThumbnailAndAnUndoAndComesBackAfterTheThumbnail)
{
    scene->SetActionMode(0);
    auto* tool = dynamic_cast<AvatarWindowGizmoAction*>(scene->currentAction);
    ASSERT_TRUE(tool) << "the move tool carries the gizmo";
    const struct Case {
        int kind;
        bool shownBefore;
        bool shownDuring;
    } cases[] = {{29, true, false}, {3, true, false}, {29, false, false}, {12, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        tool->visibleForTool = c.shownBefore;
        window->PrepareViewForCapture(c.kind);
        EXPECT_EQ(tool->visibleForTool, c.shownDuring);
        window->RestoreViewAfterCapture(c.kind);
        EXPECT_EQ(tool->visibleForTool, c.shownBefore);
    }
    for (void (Vestoria::*command)() : {&Vestoria::OnEditUndo, &Vestoria::OnEditRedo}) {
        tool->visibleForTool = true;
        (window.get()->*command)();
        EXPECT_FALSE(tool->visibleForTool);
    }
}

namespace {

// The first garment draped on the test body, in the real window's 3D view.
class DrapedSaveGL : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QOpenGLContext* current = QOpenGLContext::currentContext()) current->doneCurrent();
        FillStartupVersionInfo(VersionInfo::Instance());
        previousSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           VstTest::MakeScratchFolder());
        previousConverter = InstallConverter(std::make_unique<VstTest::NoConverter>());
        folder = VstTest::MakeScratchFolder();
        window = std::make_unique<CaptureWindow>(nullptr, nullptr, nullptr, QString());
        drape = std::make_unique<VstTest::BodyDrape>();
        drape->editor.syncFlag = true;
        gLibrary.mainFrame = window.get();
        window->recording2D.editor = &drape->editor;
        drape->editor.mainFrame = window.get();
        window->resize(900, 600);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        scene = window->view3D->Scene();
        QTRY_VERIFY(scene->paintedFrames > 0);
        // No tick between the pictures compared: the garment stays put.
        scene->SetTimerRunning(false);
        scene->backgroundShown = false;
        gLibrary.avatar.root->DetachFromParent();
        scene->root->AddChild(gLibrary.avatar.root);
        scene->root->AddChild(drape->garment->renderNode);
        scene->root->UpdateWorldMatrix();
        scene->camera->ResetToDefaultView(3000.0f);
    }
    void TearDown() override
    {
        if (drape) {
            drape->garment->renderNode->DetachFromParent();
            if (gLibrary.avatar.root) {
                gLibrary.avatar.root->DetachFromParent();
                gLibrary.root.AddChild(gLibrary.avatar.root);
            }
            drape->editor.mainFrame = nullptr;
        }
        // The window takes the document's garment with it: the drape's own
        // clean-up comes first.
        drape.reset();
        window.reset();
        gLibrary.mainFrame = nullptr;
        InstallConverter(std::move(previousConverter));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previousSettings);
    }

    VstTest::KeptVersionInfo keptVersion;
    QString previousSettings;
    std::unique_ptr<ConverterRunner> previousConverter;
    std::unique_ptr<VstTest::BodyDrape> drape;
    std::unique_ptr<CaptureWindow> window;
    QtView3D* scene = nullptr;
    QString folder;
    VstTest::ScriptedMessages messages;
    VstTest::ScriptedFileDialogs dialogs;
};

} // namespace

TEST_F(DrapedSaveGL, DeleteInTheThreeDWindowTakesOnlyThePinsAndSelectAllGoesToTheFocusedWindow)
{
    ClothController* garment = drape->garment;
    const auto pinned = [&] {
        int count = 0;
        for (int k = 0; k < 2; ++k)
            for (uint32_t v : drape->pinned[k]) count += drape->patterns[k]->IsVertexPinned(v);
        return count;
    };
    const auto selectedPatterns = [&] {
        int count = 0;
        for (Pattern* p : garment->patterns) count += p->selected;
        return count;
    };
    const auto focus = [](QWidget* host) {
        host->setFocusPolicy(Qt::StrongFocus);
        host->activateWindow();
        host->setFocus();
        return QTest::qWaitFor([host] { return host->hasFocus(); });
    };
    const int pins = pinned();
    ASSERT_GT(pins, 0);
    // The pins are selected as they were made, after the patterns: they come
    // last in the element order.
    for (Pattern* p : garment->patterns) p->selected = true;
    ASSERT_TRUE(focus(window->hostWidget3D));
    window->OnDelete();
    EXPECT_EQ(pinned(), 0) << "the selected pins went";
    EXPECT_EQ(garment->patterns.size(), 2u) << "the patterns stayed";

    for (Pattern* p : garment->patterns) p->selected = false;
    ASSERT_TRUE(focus(window->hostWidget2D));
    window->OnSelectAll();
    EXPECT_EQ(selectedPatterns(), 0) << "the pattern window's select all only";
    ASSERT_TRUE(focus(window->hostWidget3D));
    window->OnSelectAll();
    EXPECT_EQ(selectedPatterns(), 2);
}

TEST_F(DrapedSaveGL, TheThumbnailLookShowsWhatItsKindSaysAndGivesTheGarmentBackAsItWas)
{
    Transformer3D* garment = drape->garment->renderNode;
    Transformer3D* body = gLibrary.avatar.root;
    ASSERT_EQ(gLibrary.currentClothController, drape->garment);
    Camera& camera = *scene->camera;
    camera.SetEyePosition(Vector3(800.0f, 1200.0f, 2000.0f));
    const Matrix4 view = camera.localMatrix;
    const struct Case {
        int kind;
        bool garmentBefore;
        bool bodyDuring;
        bool garmentDuring;
    } cases[] = {{2, true, true, false},  {3, true, true, false},  {27, true, true, true},
                 {29, true, false, true}, {27, false, true, true}, {29, false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + (c.garmentBefore ? " shown" : " hidden"));
        garment->shown = c.garmentBefore;
        window->PrepareViewForCapture(c.kind);
        EXPECT_EQ(body->shown, c.bodyDuring);
        EXPECT_EQ(garment->shown, c.garmentDuring);
        window->RestoreViewAfterCapture(c.kind);
        EXPECT_EQ(garment->shown, c.garmentBefore) << "a hidden garment is hidden again";
        EXPECT_TRUE(body->shown);
        for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(camera.localMatrix.m[i], view.m[i]);
    }
    // A garment that comes into 3D during the save (none was there as the
    // look began) is left shown.
    for (int kind : {27, 29}) {
        SCOPED_TRACE(std::to_string(kind) + " built during the save");
        garment->shown = true;
        gLibrary.currentClothController = nullptr;
        window->PrepareViewForCapture(kind);
        gLibrary.currentClothController = drape->garment;
        window->RestoreViewAfterCapture(kind);
        EXPECT_TRUE(garment->shown);
    }
    garment->shown = true;
}

TEST_F(DrapedSaveGL, ThePackedGarmentsThumbnailShowsTheGarmentWithoutTheBody)
{
    const QImage before = window->GrabView3D(false);
    const QString path = folder + "/draped.zpac";
    dialogs.Choose(path);
    // The fixture's seam pairs join the simulated garment only, without the
    // 2D lines a garment file records: the file takes the patterns.
    auto& pairs = drape->editor.seamLinePairs.elements;
    const auto keptPairs = pairs;
    pairs.clear();
    const bool saved = window->SaveFileOfKind(29, false, QString(), true);
    pairs = keptPairs;
    ASSERT_TRUE(saved);
    EXPECT_LT(DifferingShare(before, window->GrabView3D(false), 6), 0.01) << "body shown again";
    EXPECT_TRUE(gLibrary.avatar.root->shown);

    FileContainer container(path);
    QPixmap thumbnail;
    ASSERT_TRUE(container.ReadThumbnail(thumbnail));
    const QImage picture = thumbnail.toImage().convertToFormat(QImage::Format_RGB32);
    const auto scaled = [&](const QImage& image) {
        return image.scaled(thumbnail.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    };
    gLibrary.avatar.root->shown = false;
    const QImage garmentOnly = scaled(window->GrabView3D(false));
    gLibrary.avatar.root->shown = true;
    ASSERT_GT(DifferingShare(garmentOnly, scaled(before), 12), 0.01) << "the body shows";
    EXPECT_LT(DifferingShare(picture, garmentOnly, 12), 0.01);
}

// The cloth display switches on the draped garment: the thick look, a slab
// as thick as the patterns' rendering thickness, stands out round the
// textured one on screen, and each switch gives its own picture back.
TEST_F(DrapedSaveGL, TheTextureSwitchChangesTheDrapedGarmentsLook)
{
    ClothController* cloth = gLibrary.CurrentCloth();
    ASSERT_TRUE(cloth && cloth->HasRenderShapes());
    // Thick enough to be seen from the camera's distance.
    for (Pattern* pattern : drape->patterns) pattern->SetRenderingThickness(60.0f);
    window->SetClothTexture();
    ASSERT_EQ(cloth->displayMode, 1);
    const QImage textured = window->GrabView3D(false);
    window->SetClothThick();
    EXPECT_EQ(cloth->displayMode, 0);
    const QImage thick = window->GrabView3D(false);
    const double changed = DifferingShare(thick, textured, 12);
    EXPECT_GT(changed, 0.005) << changed; // about 0.013: a band round the sides
    window->SetClothTexture();
    EXPECT_LT(DifferingShare(textured, window->GrabView3D(false), 6), 0.0005) << "textured again";
}

namespace {

// The same with the shipped GLSL programs in the program folder: the view
// builds its advanced shader and the fabric page its normal-map rows.
class ShadedDrapedGL : public DrapedSaveGL {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(VstTest::CopyShippedShaders(programFolder.path()));
        SetApplicationFolderForTests(programFolder.path());
        DrapedSaveGL::SetUp();
        if (HasFatalFailure()) return;
        scene->SetLightPreset(0);
        scene->SetLightGizmosShown(false);
        // The garment reads its bump layer at the size of the camera the
        // document names: the window's view's, as in the program.
        static Camera* viewCamera;
        viewCamera = scene->camera;
        keptFindCamera = gLibrary.drawing.findCamera;
        gLibrary.drawing.findCamera = [] { return viewCamera; };
    }
    void TearDown() override
    {
        if (keptFindCamera) gLibrary.drawing.findCamera = keptFindCamera;
        DrapedSaveGL::TearDown();
    }
    decltype(gLibrary.drawing.findCamera) keptFindCamera{};
    QTemporaryDir programFolder;
    VstTest::ProgramFolder keptProgramFolder;
};

} // namespace

// A normal map picture given on the fabric page shows its bumps on the
// draped garment in the window's 3D view, whether a colour picture comes
// before it in the material or not: alone, it stood on the unit of the
// colour picture, and the bump pass read only the one after it.
TEST_F(ShadedDrapedGL, ANormalMapGivenOnTheFabricPageShowsItsBumpsInTheThreeDView)
{
    auto* page = dynamic_cast<FabricPropertyWidget*>(window->PropertyPage(3));
    ASSERT_TRUE(page && page->frontPage->HasNormalMapRows()) << "the advanced shader is there";
    PageMaterial& rows = *page->frontPage;
    FaceMaterial* front = drape->fabric->front;
    // The page's pictures go to the selected fabrics.
    drape->fabric->Select();
    // Egg-crate bumps (slopes up to 45 degrees) a few centimetres across,
    // as a tangent-space normal map, and a plain grey colour picture.
    QImage bumps(256, 256, QImage::Format_RGB32);
    for (int y = 0; y < bumps.height(); ++y)
        for (int x = 0; x < bumps.width(); ++x) {
            const double a = 2.0 * M_PI * x / 64.0, b = 2.0 * M_PI * y / 64.0;
            const double sx = std::cos(a) * std::sin(b), sy = std::sin(a) * std::cos(b);
            const double length = std::sqrt(1.0 + sx * sx + sy * sy);
            const auto channel = [](double v) { return int(std::lround(127.5 + 127.5 * v)); };
            bumps.setPixel(x, y, qRgb(channel(-sx / length), channel(-sy / length), channel(1.0 / length)));
        }
    const QString bumpsPath = folder + "/bumps.png";
    ASSERT_TRUE(bumps.save(bumpsPath));
    QImage grey(64, 64, QImage::Format_RGB32);
    grey.fill(qRgb(200, 200, 200));
    const QString greyPath = folder + "/grey.png";
    ASSERT_TRUE(grey.save(greyPath));

    for (const bool colourFirst : {false, true}) {
        SCOPED_TRACE(colourFirst ? "after a colour picture" : "alone");
        front->SetNormalBump(false);
        front->RemoveTexturesOfType(0);
        window->ChangePropertyWidget({drape->fabric}, false);
        // The pictures upload into the view's context, as after its frames.
        window->view3D->makeCurrent();
        if (colourFirst) Q_EMIT rows.textureRow->ImageChanged(greyPath);
        const QImage flat = window->GrabView3D(false);
        ASSERT_LT(DifferingShare(flat, window->GrabView3D(false), 2), 0.0001) << "a still picture";
        window->view3D->makeCurrent();
        rows.bumpRow->checkBox->click();
        Q_EMIT rows.normalImageRow->ImageChanged(bumpsPath);
        ASSERT_NE(front->FindTextureByType(4), nullptr);
        const QImage bumped = window->GrabView3D(false);
        const double changed = DifferingShare(flat, bumped, 12);
        EXPECT_GT(changed, 0.004) << changed;
        rows.bumpRow->checkBox->click();
        EXPECT_LT(DifferingShare(flat, window->GrabView3D(false), 2), 0.0001) << "flat again";
    }
    // The rows' steps hold the drape's materials, which go before the
    // window's editor.
    if (PatternEditor* steps = gLibrary.GetPatternEditor()) steps->ClearUndoStack();
    front->RemoveTexturesOfType(0);
}

// Leaving animation mode while the draped garment is being recorded: YES
// ends the recording through the scene, which gives the playback actions
// back and empties the recorder; NO leaves it recording.
TEST_F(DrapedSaveGL, StoppingForAModeChangeEndsTheRecordingThroughTheScene)
{
    gLibrary.workMode = 0; // animation
    scene->SetAnimationRecording(true);
    ASSERT_TRUE(gLibrary.animationRecording);
    QAction* play = window->findChild<QAction*>("actionAnimation_Play");
    ASSERT_TRUE(play);
    EXPECT_FALSE(play->isEnabled()) << "locked while recording";

    messages.Answer("NO");
    EXPECT_FALSE(window->StopActivitiesForModeChange());
    EXPECT_TRUE(gLibrary.animationRecording);
    EXPECT_FALSE(gLibrary.RecordingAnimation().instances.empty());

    messages.Answer("YES");
    EXPECT_TRUE(window->StopActivitiesForModeChange());
    EXPECT_FALSE(gLibrary.animationRecording);
    EXPECT_TRUE(play->isEnabled());
    EXPECT_TRUE(gLibrary.RecordingAnimation().instances.empty());
    EXPECT_FALSE(drape->garment->IsSimulating());
    ASSERT_EQ(messages.Shown().size(), 2u);
    EXPECT_TRUE(messages.Shown().back().text.startsWith("Animation is currently being recorded."));
    gLibrary.workMode = 1;
}
