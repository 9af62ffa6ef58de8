// Every entry of the real window's menu bar and context menus, chosen with
// the mouse on a small garment of the session (two panels sewn into a tube,
// synced, draped a few steps on the generated avatar): each enabled entry
// changes the document, the view or a setting, opens a dialog (answered
// through the installable presenters) or shows a message, and leaves no
// progress panel behind; an entry that made an undo step is taken back by
// undo after a few steps of simulation. Between the entries the window is put
// back to where the table started. One window for each table.
#include "SaveFixture.h"
#include "app/dialogs/ColorDialog.h"
#include "app/dialogs/FileDialog.h"
#include "app/dialogs/PrintDialog.h"
#include "app/mainwindow/ConverterRunner.h"
#include "app/mainwindow/Vestoria.h"
#include "app/widgets/STColorPalette.h"
#include "app/widgets/STDialog.h"
#include "cloth/ClothController.h"
#include "core/DialogMessageBox.h"
#include "core/HeldKeys.h"
#include "core/STProgressManager.h"
#include "core/StoreHooks.h"
#include "core/Utility.h"
#include "core/VersionInfo.h"
#include "core/ViewControlSettings.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/curves/Point.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "scene/Camera.h"
#include "scene/SimulationProperties.h"
#include "sewing/SeamLinePair.h"
#include "support/MannequinFiles.h"
#include "support/PaintCounter.h"
#include "support/ScriptedFileDialogs.h"
#include "support/TestData.h"
#include "support/TestSeams.h"
#include "tools/DialogCreateButtonHeadHole.h"
#include "view/GraphicsView.h"
#include "view/QtView2D.h"
#include "view/QtView3D.h"
#include "view/View2DWidget.h"
#include "view/View3DWidget.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QMenu>
#include <QMenuBar>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

// What the presenters answered: every dialog is cancelled, every message box
// closed unanswered.
struct PresentedDialogs {
    int count = 0;
    QStringList names;
    void Saw(const QString& name)
    {
        ++count;
        names << name;
    }
};

PresentedDialogs& Presented()
{
    static PresentedDialogs presented;
    return presented;
}

QByteArray Digest(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Md5); }

// What the 2D window's copy holds: no undo step takes it back.
QString ClipboardText()
{
    PatternEditor* e = gLibrary.GetPatternEditor();
    if (!e) return QString();
    return QStringLiteral("clipboard %1 %2 %3 %4;")
        .arg(e->copiedPatterns.size())
        .arg(e->copiedShapes.size())
        .arg(e->copiedSeamLinePairs.size())
        .arg(e->copiedPrintTextures.size());
}

// The document as far as the menus reach it.
QString DocumentText(bool withVertices)
{
    PatternEditor* e = gLibrary.GetPatternEditor();
    if (!e) return QStringLiteral("no editor");
    QString s;
    for (Pattern* p : e->patterns) {
        if (!p) continue;
        s += QStringLiteral("pattern %1 active %2 frozen %3 strong %4 shown %5 curved %6 wrap %7 "
                            "reversed %8%9 locked %10 fabric %11 texture %12,%13 grain %14 inner %15 "
                            "pins %16:")
                 .arg(p->GetName())
                 .arg(p->active)
                 .arg(p->frozen)
                 .arg(p->strengthened)
                 .arg(p->shownIn3D)
                 .arg(p->GetArrangementShapeStyle())
                 .arg(p->GetWrapDirection())
                 .arg(p->GetReverseLeftRight())
                 .arg(p->GetReverseUpDown())
                 .arg(p->Locked)
                 .arg(p->GetFabric() ? p->GetFabric()->GetName() : QStringLiteral("-"))
                 .arg(double(p->textureOffset.x))
                 .arg(double(p->textureOffset.y))
                 .arg(double(p->grainAngle))
                 .arg(p->innerShapes.size())
                 .arg(p->pins.size());
        for (Point* point : p->Points)
            s += QStringLiteral(" %1,%2").arg(double(point->position.x), 0, 'f', 2).arg(double(point->position.y), 0, 'f', 2);
        if (withVertices) {
            double sum = 0;
            for (uint32_t v = 0; v < p->Mesh3D::vertexCount; ++v)
                sum += double(p->vertices[v].x) + 3.0 * double(p->vertices[v].y) + 7.0 * double(p->vertices[v].z);
            s += QStringLiteral(" vertices %1").arg(sum, 0, 'f', 1);
        }
        s += QLatin1Char(';');
    }
    for (SeamLinePair* pair : e->seamLinePairs)
        if (pair)
            s += QStringLiteral("seam %1 %2 %3 %4;")
                     .arg(pair->GetActivate())
                     .arg(pair->GetShow())
                     .arg(pair->GetSewingStyleDirection())
                     .arg(pair->firstLine.Forward != pair->secondLine.Forward);
    s += QStringLiteral("avatar %1;").arg(gLibrary.avatar.root != nullptr);
    for (Fabric* f : gLibrary.fabricList)
        if (f)
            for (int face = 0; face < 3; ++face)
                s += QStringLiteral("face %1,%2;")
                         .arg(double(f->GetFaceTextureSize(face).x))
                         .arg(double(f->GetFaceTextureSize(face).y));
    if (ClothController* c = gLibrary.currentClothController)
        s += QStringLiteral("simulating %1;").arg(c->IsSimulating());
    return s;
}

// One menu entry on the road to it: how its menu is opened (with the right
// click or the menu bar title that prepares it) and the entry.
// Entries that rightly change nothing on this garment, by their action's
// name: the textures did not change, every pattern is shown, the patterns
// already fill the 2D view, the property page already shows the simulation
// properties, the pattern right-clicked on is already at the back, the
// avatar right-clicked on is already selected with its properties shown.
const char* const kRightlySilent[] = {
    "actionRefresh_Textures", "actionShow_All_Patterns", "actionShow_All_Patterns_in_Window",
    "actionSet_Simulation_Property", "action_Send_Backward", "action_Send_To_Back",
    "actionSet_Avatar_Property"};

bool ExplainedSilence(const QAction* action)
{
    const QByteArray name = action->objectName().toLatin1();
    for (const char* n : kRightlySilent)
        if (name == n) return true;
    return false;
}

// Switches that draw on this garment whatever else holds: their tick alone
// is no change, the picture must change too (a switch that only ticks draws
// nothing). For the other switches the tick counts, as some rightly draw
// nothing here (no piping or motion on this garment). The 3D threads span
// the sides, which the few steps of the drape leave still closing.
const char* const kSwitchesThatDraw[] = {
    "action_ShowShadow", "action_ShowCloth", "action_AvatarHide", "action_ViewGrid", "action_Show_3D_Grid",
    "actionShow_Light", "actionShow_Wind", "actionDouble_Sided_Rendering", "action_ToolBar2DStitch",
    "actionShow_3D_Cloth_Window_Size", "action_ShowClothFixedPoint", "action_ShowPatternTexture",
    "actionShow_PickedPoint", "actionShow_Seam_Spring"};

bool TickAloneIsNoChange(const QAction* action)
{
    const QByteArray name = action->objectName().toLatin1();
    for (const char* n : kSwitchesThatDraw)
        if (name == n) return true;
    return false;
}

// Entries the table does not click: Quit goes to the title frame the
// program starts in, which this window has not (the program's own suite
// quits it); Record records the cloth over the coming ticks, which the
// table's one look after the click does not see (the road test walks it).
bool WalkedElsewhere(const QAction* action)
{
    const QString name = action->objectName();
    return name == QLatin1String("action_AppExit") || name == QLatin1String("action_RecordAnimation");
}

struct MenuEntry {
    QString path;
    std::function<QMenu*()> open;
    QPointer<QAction> action;
    // Opened by a right click, which selects what it was on.
    bool selects = false;
    // A button of a tool bar's extension: the bar expanded, the button shown.
    std::function<QToolButton*()> press;
};

// A tool bar's extension button, and whether it shows (the bar is too
// narrow for its buttons).
QToolButton* ToolBarExtension(QToolBar* bar)
{
    return bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"), Qt::FindDirectChildrenOnly);
}

void CloseMenus()
{
    for (int i = 0; i < 6; ++i)
        if (QWidget* open = QApplication::activePopupWidget()) open->close();
    // An expanded tool bar draws over the views.
    for (QWidget* top : QApplication::topLevelWidgets())
        for (QToolBar* bar : top->findChildren<QToolBar*>())
            if (QToolButton* extension = ToolBarExtension(bar); extension && extension->isChecked()) {
                extension->click();
                (void)QTest::qWaitFor([extension] { return !extension->isChecked(); }, 500);
            }
}

QMenu* OpenedPopup()
{
    QMenu* menu = nullptr;
    (void)QTest::qWaitFor(
        [&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 500);
    return menu;
}

// The entries below a menu that its opening shows; a submenu is opened as
// the mouse would, next to its entry.
void CollectEntries(QMenu* menu, const QString& path, const std::function<QMenu*()>& open,
                    std::vector<MenuEntry>& out, bool selects = false)
{
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible()) continue;
        const QString here = path + QStringLiteral(" > ") + a->text().trimmed();
        if (QMenu* sub = a->menu()) {
            const auto openSub = [open, sub, a]() -> QMenu* {
                QMenu* parent = open();
                if (!parent) return nullptr;
                sub->popup(parent->mapToGlobal(parent->actionGeometry(a).topRight()));
                QTest::qWaitFor([sub] { return sub->isVisible(); }, 1000);
                return sub;
            };
            if (QMenu* shown = openSub()) CollectEntries(shown, here, openSub, out, selects);
            CloseMenus();
            continue;
        }
        out.push_back({here, open, a, selects});
    }
}

class MenuEntryTable : public ::testing::Test {
public:
    struct Window;
    std::unique_ptr<Window> held;
    void TearDown() override { held.reset(); }

    // The suite's window and garment, and what the table puts back.
    struct Window {
        VstTest::KeptVersionInfo keptVersion;
        const int keptSketchTool = gLibrary.sketchToolMode;
        const int keptDisplayUnit = gLibrary.displayUnit;
        const int keptActionMode3D = gLibrary.actionMode3D;
        const bool keptFirstTick = gLibrary.firstTick, keptAfterStartup = gLibrary.afterStartup;
        QString previousSettings;
        QString settingsFolder;
        // The program's folder, with the shaders the program ships beside
        // it: without them the 3D view draws no shadow and no shading.
        QTemporaryDir programFolder;
        QString previousProgramFolder = GetApplicationFolder();
        std::unique_ptr<ConverterRunner> previousConverter;
        VstTest::ScriptedMessages messages;
        VstTest::ScriptedFileDialogs files;
        VstTest::OpenedUrls urls;
        STDialog::Presenter dialogs;
        ColorDialog::Presenter colours;
        PrintDialog::Presenter printers;
        PrintPreview::Presenter previews;
        STColorPalette::Presenter palettes;
        DialogCreateButtonHeadHole::Presenter buttons;
        Vestoria::MenuPresenter menus;
        std::unique_ptr<Vestoria> window;
        QTimer watchdog;
        VstTest::PaintCounter* paints = nullptr; // the 2D scene's
        Pattern* front = nullptr;
        Pattern* back = nullptr;
        // Where every entry starts.
        struct Checked {
            QPointer<QAction> action;
            bool checked;
        };
        std::vector<Checked> checks;
        std::vector<std::vector<Vector3>> vertices;
        Matrix4 camera;
        int toolMode = 0, actionMode = 0;
        int startUndo = -1;
        QByteArray layout;
        QString document, documentWithoutVertices;
        QString settings;
        QImage picture3D, picture2D;

        ~Window()
        {
            watchdog.stop();
            CloseMenus();
            window.reset();
            gLibrary.mainFrame = nullptr;
            gLibrary.ClearAll();
            gLibrary.workMode = 1;
            gLibrary.sketchToolMode = keptSketchTool;
            gLibrary.displayUnit = keptDisplayUnit;
            gLibrary.actionMode3D = keptActionMode3D;
            gLibrary.firstTick = keptFirstTick;
            gLibrary.afterStartup = keptAfterStartup;
            STDialog::SetPresenter(dialogs);
            ColorDialog::SetPresenter(colours);
            PrintDialog::SetPresenter(printers);
            PrintPreview::SetPresenter(previews);
            STColorPalette::SetPresenter(palettes);
            DialogCreateButtonHeadHole::SetPresenter(buttons);
            Vestoria::SetMenuPresenter(menus);
            InstallConverter(std::move(previousConverter));
            QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previousSettings);
            SetApplicationFolderForTests(previousProgramFolder);
        }

        QtView3D* Scene3D() const { return window->view3D->Scene(); }
        QtView2D* Scene2D() const { return window->view2D->Scene(); }
        PatternEditor* Editor() const { return gLibrary.GetPatternEditor(); }
        ClothController* Cloth() const { return gLibrary.currentClothController; }
        QWidget* Viewport2D() const { return window->view2D->Host()->viewport(); }

        QString Settings() const
        {
            QString s;
            QDirIterator it(settingsFolder, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile file(it.next());
                if (file.open(QIODevice::ReadOnly)) s += file.fileName() + Digest(file.readAll()).toHex();
            }
            if (PatternEditor* e = Editor())
                s += QStringLiteral(" snap %1 %2").arg(e->snapToGrid).arg(e->GetSnapping());
            s += QStringLiteral(" unit %1 quality %2 mode %3")
                     .arg(gLibrary.displayUnit)
                     .arg(gLibrary.simulationProperties.GetName())
                     .arg(gLibrary.workMode);
            return s;
        }
        // What the views show that the pictures cannot tell: the cameras,
        // the tools, the selection, the docks and bars, the property page.
        QString ViewText() const
        {
            QString s;
            const Camera* c = Scene3D()->camera;
            for (int i = 0; i < 16; ++i) s += QString::number(double(c->localMatrix[i]), 'f', 2) + QLatin1Char(',');
            s += QStringLiteral(" gliding %1 ").arg(c->IsInTransition());
            const PatternEditor* e = Editor();
            for (int i = 0; i < 9; ++i) s += QString::number(double(e->camera.localMatrix[i]), 'f', 2) + QLatin1Char(',');
            s += QStringLiteral(" zoom %1 tool %2 3D tool %3 selected")
                     .arg(double(e->camera.halfWidth))
                     .arg(e->toolMode)
                     .arg(gLibrary.actionMode3D);
            for (Pattern* p : e->patterns) s += QString::number(p->IsSelected());
            s += QString::fromLatin1(Digest(window->saveState()).toHex());
            for (QMainWindow* host : window->findChildren<QMainWindow*>())
                s += QString::fromLatin1(Digest(host->saveState()).toHex());
            if (window->propertyStack) s += QStringLiteral(" page %1").arg(window->propertyStack->currentIndex());
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isVisible() && top != window.get() && !qobject_cast<QMenu*>(top))
                    s += QStringLiteral(" window ") + QLatin1String(top->metaObject()->className());
            return s;
        }
        QImage Picture3D() const { return window->GrabView3D(false); }
        QImage Picture2D() const
        {
            // The animation mode hides the 2D window.
            if (!Viewport2D()->isVisible()) return QImage();
            const int before = paints->paints;
            Scene2D()->RequestRedraw();
            QTest::qWaitFor([&] { return paints->paints > before; }, 2000);
            QCoreApplication::processEvents();
            return OnScreen(Viewport2D());
        }
        // The 3D view as the window shows it: the labels painted over the
        // frame are not in the frame Picture3D draws.
        QImage Screen3D() const
        {
            const int frames = Scene3D()->paintedFrames;
            Scene3D()->RequestRedraw(false);
            (void)QTest::qWaitFor([&] { return Scene3D()->paintedFrames > frames; }, 500);
            QCoreApplication::processEvents();
            return OnScreen(window->view3D);
        }
        QImage OnScreen(QWidget* v) const
        {
            const QPoint at = v->mapTo(window.get(), QPoint(0, 0));
            return QGuiApplication::primaryScreen()
                ->grabWindow(window->winId(), at.x(), at.y(), v->width(), v->height())
                .toImage();
        }

        // The 3D view's pixel of a world point, in the window.
        QPoint InWindow3D(const Vector3& point) const
        {
            const Vector2 w = Scene3D()->camera->WorldToWindow(point);
            const QPoint inView(int(w.x), window->view3D->height() - int(w.y));
            return window->view3D->mapTo(window.get(), inView);
        }
        // The 2D view's pixel of a pattern point, in its viewport.
        QPoint InViewport2D(const Vector2& p) const
        {
            const Camera& c = Editor()->camera;
            const Vector3 eye = InvertRigidMatrix4(c.localMatrix).GetTranslation();
            const float w = float(c.viewport[2]) / 2, h = float(c.viewport[3]) / 2;
            return QPoint(int((p.x - eye.x) / c.halfWidth * w + w),
                          int(Scene2D()->PaintedHeight() - ((p.y - eye.y) / c.halfHeight * h + h)));
        }
        void Click3D(const QPoint& at, Qt::MouseButton button)
        {
            // A click starts with nothing held, whatever a suite before left
            // in the views' input state (a held key spoils the menu binding).
            HeldKeyState = HeldButtonState = 0;
            HeldKeys.Clear();
            QWindow* handle = window->windowHandle();
            QTest::mouseMove(handle, at);
            QTest::mousePress(handle, button, Qt::NoModifier, at);
            QTest::mouseRelease(handle, button, Qt::NoModifier, at);
            QCoreApplication::processEvents();
        }
        void Click2D(const QPoint& at, Qt::MouseButton button)
        {
            QWidget* v = Viewport2D();
            QTest::mouseMove(v, at);
            QTest::mousePress(v, button, Qt::NoModifier, at);
            QTest::mouseRelease(v, button, Qt::NoModifier, at);
            QCoreApplication::processEvents();
        }

        // The window takes the keyboard focus back, as a window manager
        // gives it when a window over it closes: with no window manager the
        // focus of a hidden window (the avatar editor the start shows) goes
        // nowhere, the application turns inactive after each menu closes,
        // and Qt closes every popup when that comes late, the next context
        // menu too.
        void Activate()
        {
            if (QGuiApplication::focusWindow() == window->windowHandle()) return;
            window->activateWindow();
            (void)QTest::qWaitForWindowActive(window.get(), 1000);
        }

        // What an entry needs before it can show what it does: Show Picking
        // Point draws the point that a click in 3D picked on the pattern it
        // selected (beside the front's pin, which a click on would select).
        void Prepare(const QAction* action)
        {
            if (action->objectName() != QLatin1String("actionShow_PickedPoint")) return;
            uint32_t beside = 0;
            const Vector2 at(-400.0f, 150.0f);
            for (uint32_t v = 0; v < front->Mesh3D::vertexCount; ++v)
                if ((front->positions[v] - at).Length() < (front->positions[beside] - at).Length()) beside = v;
            Click3D(InWindow3D(front->vertices[beside]), Qt::LeftButton);
            EXPECT_TRUE(PickedPointShows()) << "the click in 3D picked nothing";
        }
        // Whether what Prepare made still stands once the entry's menu
        // opened: a right click on the 2D view's empty area deselects the
        // patterns, and with them the point picked in 3D, so from that menu
        // Show Picking Point has nothing to draw.
        bool StillPrepared(const QAction* action) const
        {
            return action->objectName() != QLatin1String("actionShow_PickedPoint") || PickedPointShows();
        }
        bool PickedPointShows() const { return front->IsSelected() && front->pickedFace >= 0; }

        // The window laid out again and the 3D view drawn a few times.
        void Settle()
        {
            for (int frame = 0; frame < 3; ++frame) {
                QCoreApplication::processEvents();
                const int frames = Scene3D()->paintedFrames;
                Scene3D()->RequestRedraw(false);
                (void)QTest::qWaitFor([&] { return Scene3D()->paintedFrames > frames; }, 500);
            }
        }

        // Simulates until the view stepped the garment that many times more.
        void Simulate(int steps)
        {
            const int from = Scene3D()->SimulationSteps();
            if (!Cloth()->IsSimulating()) window->action_SimStop->trigger();
            QTest::qWaitFor([&] { return Scene3D()->SimulationSteps() >= from + steps; }, 20000);
            if (Cloth()->IsSimulating()) window->action_SimStop->trigger();
            QCoreApplication::processEvents();
        }

        // Two panels sewn at both sides into a tube round the chest, on the
        // generated avatar.
        void BuildGarment()
        {
            if (!gLibrary.avatar.root)
                EXPECT_TRUE(window->OpenFilePath(
                    VstTest::MannequinFile(QStringLiteral("Model/Avatar/AVT/woman_west_V0_2_7.avt"))));
            PatternEditor* editor = Editor();
            auto* cotton = new Fabric(QStringLiteral("Cotton"));
            gLibrary.AddFabric(cotton, false);
            // A picture on the fabric's front, for Show 2D Textures and the
            // texture commands to act on (without one the switch draws
            // nothing); its texture is made in the views' shared GL context.
            QImage stripes(16, 16, QImage::Format_RGB32);
            for (int y = 0; y < stripes.height(); ++y)
                for (int x = 0; x < stripes.width(); ++x)
                    stripes.setPixel(x, y, x < 8 ? qRgb(30, 90, 200) : qRgb(240, 200, 40));
            const QString picture = programFolder.filePath(QStringLiteral("stripes.png"));
            EXPECT_TRUE(stripes.save(picture, "PNG"));
            auto* gl = qobject_cast<QOpenGLWidget*>(Viewport2D());
            if (gl) gl->makeCurrent();
            std::vector<Texture*> before, made;
            EXPECT_TRUE(gLibrary.SetMaterialsTextureFromFile({cotton->GetMaterial(0)}, {}, picture, false, before,
                                                             made, nullptr, 0));
            if (gl) gl->doneCurrent();
            PatternList panels;
            for (float x : {-500.0f, 40.0f}) {
                auto* p = new Pattern(std::vector<Vector2>{{x, 0}, {x + 460, 0}, {x + 460, 300}, {x, 300}});
                p->SetFabric(cotton);
                p->particleDistance = 40.0f;
                panels.push_back(p);
            }
            editor->AddPatternsWithUndo(panels);
            front = panels[0];
            back = panels[1];
            SeamLinePairList seams;
            for (int side : {1, 3}) {
                auto* seam = new SeamLinePair;
                Line* a = front->Lines[size_t(side)];
                Line* b = back->Lines[size_t(4 - side)];
                seam->firstLine.Set(front, a, a, 0.0f, 1.0f, true);
                seam->secondLine.Set(back, b, b, 0.0f, 1.0f, side == 1);
                seams.push_back(seam);
            }
            EXPECT_TRUE(editor->AddSeamLinePairsWithUndo(seams));
            editor->DeselectEverything();
            // Sync on, as its button turns it on.
            if (window->action_SyncOption->isChecked()) window->action_SyncOption->trigger();
            window->action_SyncOption->trigger();
            EXPECT_TRUE(Cloth());
            const QStringList points = Pattern::GetArrangementPointNames();
            front->SelectArrangementPoint(int(points.indexOf(QStringLiteral("Front"))));
            back->SelectArrangementPoint(int(points.indexOf(QStringLiteral("Back"))));
            Simulate(6);
            // A pin inside the front, for the pin switches and commands to
            // act on: the vertex nearest the panel's middle.
            uint32_t middle = 0;
            const Vector2 centre(-270.0f, 150.0f);
            for (uint32_t v = 0; v < front->Mesh3D::vertexCount; ++v)
                if ((front->positions[v] - centre).Length() < (front->positions[middle] - centre).Length())
                    middle = v;
            const auto listed = std::find(Cloth()->patterns.begin(), Cloth()->patterns.end(), front);
            Cloth()->CreatePinsForSelection({{int(listed - Cloth()->patterns.begin()), middle}});
            EXPECT_EQ(front->pins.size(), 1u);
            editor->FitAllInView();
            // The garment's own steps stay: they hold what the garment is
            // made of, as the steps of a user's session do.
            startUndo = editor->currentUndoIndex;
            window->documentModified = true;
        }

        void TakeStart()
        {
            checks.clear();
            for (QAction* a : window->findChildren<QAction*>())
                if (a->isCheckable()) checks.push_back({a, a->isChecked()});
            vertices.clear();
            for (Pattern* p : Cloth()->patterns)
                vertices.emplace_back(p->vertices.get(), p->vertices.get() + p->Mesh3D::vertexCount);
            camera = Scene3D()->camera->localMatrix;
            toolMode = Editor()->toolMode;
            actionMode = gLibrary.actionMode3D;
            layout = window->saveState();
            document = DocumentText(true);
            documentWithoutVertices = DocumentText(false);
            settings = Settings();
            picture3D = Picture3D();
            picture2D = Picture2D();
        }

        // Back to where the table started; false, with what stayed, when it
        // could not be.
        bool BackToStart(QString& stayed)
        {
            CloseMenus();
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isVisible() && top != window.get() && !qobject_cast<QMenu*>(top)) top->hide();
            Activate();
            // The animation menu's entries are walked in the animation mode.
            if (gLibrary.workMode != 1) window->OnChangeToSimulationMode(false);
            // An entry that took the garment or the avatar away: both anew.
            if (!Cloth() || !gLibrary.avatar.root || Editor()->patterns.size() != 2) {
                window->ClearGarment();
                BuildGarment();
                TakeStart();
            }
            if (Cloth()->IsSimulating()) Cloth()->SetSimulating(false);
            PatternEditor* e = Editor();
            while (e->currentUndoIndex > startUndo) window->OnEditUndo();
            while (e->currentUndoIndex < startUndo && e->currentUndoIndex + 1 < int(e->undoStack.size()))
                window->OnEditRedo();
            // The exclusive groups' members first take back their member.
            for (int pass = 0; pass < 2; ++pass)
                for (const Checked& c : checks)
                    if (c.action && c.action->isChecked() != c.checked && c.action->isEnabled() &&
                        (c.action->actionGroup() != nullptr) == (pass == 0) && (pass == 1 || c.checked))
                        c.action->trigger();
            gLibrary.DeselectAll();
            e->DeselectEverything();
            if (e->toolMode != toolMode) e->SetToolMode(toolMode);
            if (gLibrary.actionMode3D != actionMode) window->actionMove_Pattern->trigger();
            Camera* c = Scene3D()->camera;
            c->transitionDuration = 0;
            c->localMatrix = camera;
            if (window->saveState() != layout) window->restoreState(layout);
            size_t i = 0;
            bool moved = false;
            for (Pattern* p : Cloth()->patterns) {
                if (i < vertices.size() && vertices[i].size() == p->Mesh3D::vertexCount &&
                    !std::equal(vertices[i].begin(), vertices[i].end(), p->vertices.get())) {
                    std::copy(vertices[i].begin(), vertices[i].end(), p->vertices.get());
                    moved = true;
                }
                ++i;
            }
            if (moved) Cloth()->UpdateRenderMeshes();
            QCoreApplication::processEvents();
            window->documentModified = true;
            stayed.clear();
            const QString now = DocumentText(true);
            if (now != document) stayed = QStringLiteral("document: ") + now + QStringLiteral(" against ") + document;
            return stayed.isEmpty();
        }
    };

    Window& Session()
    {
        if (held) return *held;
        if (QOpenGLContext* current = QOpenGLContext::currentContext()) current->doneCurrent();
        held = std::make_unique<Window>();
        Window& s = *held;
        FillStartupVersionInfo(VersionInfo::Instance());
        EXPECT_TRUE(QDir(s.programFolder.path()).mkpath(QStringLiteral("Source/Shader")));
        const QDir shaders(VstTest::ResourcesDir() + QStringLiteral("/Shader"));
        for (const QString& f : shaders.entryList(QDir::Files))
            EXPECT_TRUE(QFile::copy(shaders.filePath(f), s.programFolder.filePath(QStringLiteral("Source/Shader/") + f)));
        SetApplicationFolderForTests(s.programFolder.path());
        s.previousSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        s.settingsFolder = VstTest::MakeScratchFolder();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, s.settingsFolder);
        s.previousConverter = InstallConverter(std::make_unique<VstTest::NoConverter>());
        Presented() = PresentedDialogs();
        s.dialogs = STDialog::SetPresenter([](STDialog& d) {
            Presented().Saw(QLatin1String(d.metaObject()->className()));
            return int(QDialog::Rejected);
        });
        s.colours = ColorDialog::SetPresenter(
            [](const QColor&, QWidget*, const QString&, QColorDialog::ColorDialogOptions) {
                Presented().Saw(QStringLiteral("colour"));
                return QColor();
            });
        s.printers = PrintDialog::SetPresenter([](QPrinter&, QWidget*, const PrintDialog::Setup&) {
            Presented().Saw(QStringLiteral("print"));
            return false;
        });
        s.previews = PrintPreview::SetPresenter([](QPrintPreviewDialog&) { Presented().Saw(QStringLiteral("preview")); });
        s.palettes = STColorPalette::SetPresenter([](STColorPalette&) {
            Presented().Saw(QStringLiteral("palette"));
            return int(QDialog::Rejected);
        });
        s.buttons = DialogCreateButtonHeadHole::SetPresenter([](DialogCreateButtonHeadHole&) {
            Presented().Saw(QStringLiteral("button layers"));
            return int(QDialog::Rejected);
        });
        s.menus = Vestoria::SetMenuPresenter([](QMenu&, const QPoint&) -> QAction* {
            Presented().Saw(QStringLiteral("menu"));
            return nullptr;
        });
        // A modal window no presenter answers would hold the table: it is
        // closed, and the entry fails.
        QObject::connect(&s.watchdog, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                Presented().Saw(QStringLiteral("UNPRESENTED ") + QLatin1String(modal->metaObject()->className()));
                modal->close();
            }
        });
        s.watchdog.start(250);

        gLibrary.Initialize();
        gLibrary.workMode = 1;
        // The 3D tool a program starts with, whatever a suite before left.
        gLibrary.actionMode3D = 0;
        // The window's first tick does the program's start-up work (the
        // scene's lights and wind come with it), whichever window of the
        // process ticked first.
        gLibrary.firstTick = true;
        gLibrary.afterStartup = false;
        s.window = std::make_unique<Vestoria>(nullptr, nullptr, nullptr, QString());
        gLibrary.mainFrame = s.window.get();
        s.window->resize(1000, 640);
        s.window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(s.window.get()));
        // The program's tick, which steps the simulation and keeps the
        // actions in step with the document.
        s.Scene3D()->CreateTimer();
        QTest::qWaitFor([&] { return s.Scene3D()->paintedFrames > 2; }, 5000);
        s.paints = new VstTest::PaintCounter;
        s.Scene2D()->addItem(s.paints);

        s.BuildGarment();
        s.TakeStart();
        return s;
    }

    // The table: each entry chosen by a click after its menu was opened as
    // the user opens it; the verdicts of the entries that did nothing.
    static QStringList Walk(Window& s, const std::vector<MenuEntry>& entries, const QString& context)
    {
        QStringList silent;
        for (const MenuEntry& entry : entries) {
            SCOPED_TRACE((context + QStringLiteral(": ") + entry.path).toStdString());
            QString stayed;
            if (!s.BackToStart(stayed)) {
                ADD_FAILURE() << "the table could not start again: " << stayed.toStdString();
                s.TakeStart();
            }
            qInfo().noquote() << "ENTRY" << entry.path;
            if (entry.action) s.Prepare(entry.action);
            const bool onBar = bool(entry.press);
            QToolButton* button = onBar ? entry.press() : nullptr;
            QMenu* menu = onBar ? nullptr : entry.open();
            if ((!menu && !button) || !entry.action) {
                ADD_FAILURE() << "the entry's menu did not open";
                CloseMenus();
                continue;
            }
            // Disabled, or the choice already made of a group of choices.
            const QActionGroup* group = entry.action->actionGroup();
            if (!entry.action->isEnabled() || !entry.action->isVisible() || WalkedElsewhere(entry.action) ||
                (entry.action->isChecked() && group && group->isExclusive())) {
                CloseMenus();
                continue;
            }
            // The entry starts where the opening left the window (a right
            // click selected what it was on); the menu or the expanded bar
            // is closed for the pictures and opened again: a grab of the 2D
            // view holds whatever stands over it on the screen.
            CloseMenus();
            const QString document = DocumentText(true), settings = s.Settings();
            const QImage picture3D = s.Picture3D(), picture2D = s.Picture2D(), screen3D = s.Screen3D();
            if (onBar)
                button = entry.press();
            else
                menu = entry.open();
            if ((!menu && !button) || !entry.action || !entry.action->isEnabled()) {
                ADD_FAILURE() << "the entry's menu did not open again";
                CloseMenus();
                continue;
            }
            const bool wasChecked = entry.action->isChecked();
            // A switch whose drawing the opening took away (see
            // StillPrepared) changes its tick alone.
            const bool drawsHere = TickAloneIsNoChange(entry.action) && s.StillPrepared(entry.action);
            const QString clipboard = ClipboardText();
            const int dialogs = Presented().count;
            const size_t messages = s.messages.Shown().size();
            const size_t files = s.files.Shown().size();
            const QString view = s.ViewText();
            const QString documentBefore = DocumentText(false);
            const int undoBefore = s.Editor()->currentUndoIndex;
            bool closed = true;
            if (button) {
                QSignalSpy triggered(entry.action.data(), &QAction::triggered);
                QTest::mouseMove(button, button->rect().center());
                QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
                EXPECT_EQ(triggered.count(), 1) << "the button did not trigger its action";
            } else {
                const QRect row = menu->actionGeometry(entry.action);
                QTest::mouseMove(menu, row.center());
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, row.center());
                closed = !menu->isVisible();
            }
            CloseMenus();
            // What the program's tick applies shows in its next frames.
            for (int frame = 0; frame < 2; ++frame) {
                const int frames = s.Scene3D()->paintedFrames;
                s.Scene3D()->RequestRedraw(false);
                (void)QTest::qWaitFor([&] { return s.Scene3D()->paintedFrames > frames; }, 500);
            }
            EXPECT_TRUE(closed) << "the click left the menu open";
            // A switch that turned shows it in its menu: a setting changed,
            // but for the switches that must draw.
            const bool ticked = entry.action && entry.action->isChecked() != wasChecked;
            bool changedSomething =
                Presented().count != dialogs || s.messages.Shown().size() != messages ||
                (ticked && !drawsHere) || ClipboardText() != clipboard ||
                s.files.Shown().size() != files || DocumentText(true) != document ||
                s.Settings() != settings || s.ViewText() != view || s.Picture3D() != picture3D ||
                s.Picture2D() != picture2D || s.Screen3D() != screen3D;
            // A drawing switch's picture can come a frame late on a loaded
            // machine: waited for, not looked at once.
            if (!changedSomething && ticked && drawsHere)
                changedSomething = QTest::qWaitFor(
                    [&] {
                        return s.Picture2D() != picture2D || s.Screen3D() != screen3D ||
                               s.Picture3D() != picture3D;
                    },
                    5000);
            if (!changedSomething && !ExplainedSilence(entry.action))
                silent << entry.path + QStringLiteral(" (") + entry.action->objectName() + QLatin1Char(')');
            for (const QString& name : Presented().names)
                EXPECT_FALSE(name.startsWith(QStringLiteral("UNPRESENTED"))) << name.toStdString();
            Presented().names.clear();
            STProgressManager* progress = StoreProgress();
            EXPECT_FALSE(progress && progress->IsActive()) << "a progress panel stayed";
            // An undoable entry: its step survives a few steps of simulation,
            // and undo takes back what it changed (the selection a right
            // click made is a step of its own, before the entry's).
            PatternEditor* e = s.Editor();
            if (e->currentUndoIndex > undoBefore) {
                if (s.Cloth()) s.Simulate(2);
                while (e->currentUndoIndex > undoBefore) s.window->OnEditUndo();
                QCoreApplication::processEvents();
                EXPECT_EQ(DocumentText(false).toStdString(), documentBefore.toStdString())
                    << "undo did not take the entry back";
            }
        }
        return silent;
    }
};

class EveryFileAndEditEntry : public MenuEntryTable {};
class EveryGarmentAndPatternEntry : public MenuEntryTable {};
class EveryDisplayEntry : public MenuEntryTable {};
class EveryOtherMenuBarEntry : public MenuEntryTable {};
class EveryContextMenuEntry : public MenuEntryTable {};
class Every3DContextMenuEntry : public MenuEntryTable {};
class EveryToolBarOverflowEntry : public MenuEntryTable {};

} // namespace

// The menu bar's menus in four tables of a window each, so that no one
// table runs long: a title in none of the first three goes to the last.
const QStringList kMenuBarTables[] = {
    {QStringLiteral("File"), QStringLiteral("Edit")},
    {QStringLiteral("3D Garment"), QStringLiteral("2D Pattern"), QStringLiteral("Sewing"),
     QStringLiteral("Materials")},
    {QStringLiteral("Display")},
};

void WalkMenuBar(MenuEntryTable::Window& s, int table)
{
    std::vector<MenuEntry> entries;
    for (QAction* title : s.window->myMenuBar->actions()) {
        QMenu* menu = title->menu();
        // The animation menu shows in the animation mode only.
        const bool animation = menu == s.window->menuAnimation;
        if (!menu || (!title->isVisible() && !animation)) continue;
        const QString name = title->text().remove(QLatin1Char('&'));
        int in = 3;
        for (int t = 0; t < 3; ++t)
            if (kMenuBarTables[t].contains(name)) in = t;
        if (in != table) continue;
        Vestoria* window = s.window.get();
        MenuEntryTable::Window* w = &s;
        const auto open = [menu, window, animation, w]() -> QMenu* {
            if (animation && gLibrary.workMode != 0) {
                window->OnChangeToAnimationMode(false);
                w->Settle();
            }
            menu->popup(window->mapToGlobal(QPoint(80, 20)));
            (void)QTest::qWaitFor([menu] { return menu->isVisible(); }, 1000);
            return menu;
        };
        if (open()) CollectEntries(menu, name, open, entries);
        CloseMenus();
        if (gLibrary.workMode != 1) window->OnChangeToSimulationMode(false);
    }
    EXPECT_FALSE(entries.empty());
    const QStringList silent = MenuEntryTable::Walk(s, entries, QStringLiteral("menu bar"));
    EXPECT_TRUE(silent.isEmpty()) << "changed nothing and said nothing:\n"
                                  << silent.join(QLatin1Char('\n')).toStdString();
}

TEST_F(EveryFileAndEditEntry, ChangesSomethingOrSaysWhy) { WalkMenuBar(Session(), 0); }
TEST_F(EveryGarmentAndPatternEntry, ChangesSomethingOrSaysWhy) { WalkMenuBar(Session(), 1); }
TEST_F(EveryDisplayEntry, ChangesSomethingOrSaysWhy) { WalkMenuBar(Session(), 2); }
TEST_F(EveryOtherMenuBarEntry, ChangesSomethingOrSaysWhy) { WalkMenuBar(Session(), 3); }

// The context menus of either window (in two tables, so that no one table
// runs long), each opened by a right click on what it is the menu of.
void WalkContextMenus(MenuEntryTable::Window& s, bool in3D)
{
    MenuEntryTable::Window* w = &s;
    // The middle of the front panel as draped, and the avatar's head above
    // the tube.
    Vector3 panel;
    for (uint32_t v = 0; v < s.front->Mesh3D::vertexCount; ++v) panel = panel + s.front->vertices[v];
    panel = panel / float(std::max(1u, s.front->Mesh3D::vertexCount));
    const Vector3 head(0.0f, 1560.0f, 0.0f);
    const struct {
        QString name;
        std::function<void(int)> rightClick;
        QMenu* expected; // null: the 2D window's, not checked
        bool in3D;
    } spots[] = {
        {QStringLiteral("2D empty area"),
         [w](int off) { w->Click2D(QPoint(8 + off, 8 + off), Qt::RightButton); }, nullptr, false},
        {QStringLiteral("2D pattern"),
         [w](int off) {
             w->Click2D(w->InViewport2D(Vector2(-270.0f, 150.0f)) + QPoint(off, off), Qt::RightButton);
         },
         nullptr, false},
        {QStringLiteral("3D empty area"),
         [w](int off) {
             QWidget* view = w->window->view3D;
             w->Click3D(view->mapTo(w->window.get(), QPoint(view->width() - 30 - off, 40 + off)),
                        Qt::RightButton);
         },
         s.window->menu3DEmpty, true},
        {QStringLiteral("3D pattern"),
         [w, panel](int off) { w->Click3D(w->InWindow3D(panel) + QPoint(off, off), Qt::RightButton); },
         s.window->menu3DPattern, true},
        {QStringLiteral("3D avatar"),
         [w, head](int off) { w->Click3D(w->InWindow3D(head) + QPoint(off, off), Qt::RightButton); },
         s.window->otherContextMenus[1], true},
    };
    std::vector<MenuEntry> entries;
    for (const auto& spot : spots) {
        if (spot.in3D != in3D) continue;
        const std::function<void(int)> click = spot.rightClick;
        // Every other click a few pixels off: two at one place would make a
        // double click, which opens no menu.
        const auto open = [click]() -> QMenu* {
            static int clicks = 0;
            CloseMenus();
            click(++clicks % 2 * 8);
            return OpenedPopup();
        };
        QString stayed;
        s.BackToStart(stayed);
        const size_t before = entries.size();
        if (QMenu* menu = open()) {
            if (spot.expected) EXPECT_EQ(menu, spot.expected) << spot.name.toStdString() << ": another menu";
            CollectEntries(menu, spot.name, open, entries, true);
        }
        CloseMenus();
        EXPECT_GT(entries.size(), before) << spot.name.toStdString() << ": no menu; 3D tool "
                                          << gLibrary.actionMode3D << ", mode " << gLibrary.workMode;
    }
    const QStringList silent = MenuEntryTable::Walk(s, entries, QStringLiteral("context menu"));
    EXPECT_TRUE(silent.isEmpty()) << "changed nothing and said nothing:\n"
                                  << silent.join(QLatin1Char('\n')).toStdString();
}

TEST_F(EveryContextMenuEntry, ChangesSomethingOrSaysWhy) { WalkContextMenus(Session(), false); }
TEST_F(Every3DContextMenuEntry, ChangesSomethingOrSaysWhy) { WalkContextMenus(Session(), true); }

// The buttons the window's tool bars have no room for at the table's size,
// each pressed in its bar's extension as a user reaches it. A button whose
// action a menu holds must trigger it (the menu tables check what the action
// does); the others are walked as the menu entries are.
TEST_F(EveryToolBarOverflowEntry, ChangesSomethingOrSaysWhy)
{
    MenuEntryTable::Window& s = Session();
    std::vector<MenuEntry> entries, inMenus;
    QSet<const QWidget*> dropDowns;
    for (QToolButton* b : s.window->findChildren<QToolButton*>())
        if (b->menu()) dropDowns.insert(b->menu());
    const auto menuHolds = [&dropDowns](const QAction* a) {
        for (const QWidget* w : a->associatedWidgets())
            if (qobject_cast<const QMenu*>(w) && !dropDowns.contains(w)) return true;
        return false;
    };
    for (QToolBar* bar : s.window->findChildren<QToolBar*>()) {
        QToolButton* extension = ToolBarExtension(bar);
        if (!bar->isVisible() || !extension || !extension->isVisible()) continue;
        for (QAction* placed : bar->actions()) {
            auto* shown = qobject_cast<QToolButton*>(bar->widgetForAction(placed));
            QAction* a = shown ? shown->defaultAction() : nullptr;
            if (!a || shown->isVisible() || !placed->isVisible()) continue;
            const QPointer<QToolBar> held(bar);
            const QPointer<QToolButton> ext(extension);
            const auto press = [held, ext, shown = QPointer<QToolButton>(shown)]() -> QToolButton* {
                CloseMenus();
                if (!held || !ext || !shown) return nullptr;
                QTest::mouseClick(ext, Qt::LeftButton, Qt::NoModifier, ext->rect().center());
                if (!QTest::qWaitFor([shown] { return shown && shown->isVisible(); }, 1000)) return nullptr;
                return shown;
            };
            (menuHolds(a) ? inMenus : entries)
                .push_back({bar->windowTitle() + QStringLiteral(" >> ") + a->text().trimmed(), nullptr, a, false,
                            press});
        }
    }
    ASSERT_FALSE(entries.empty() && inMenus.empty()) << "no tool bar overflows at the table's size";
    for (const MenuEntry& entry : inMenus) {
        SCOPED_TRACE(entry.path.toStdString());
        QString stayed;
        EXPECT_TRUE(s.BackToStart(stayed)) << stayed.toStdString();
        QToolButton* button = entry.press();
        ASSERT_TRUE(button) << "the extension did not show the button";
        if (!entry.action->isEnabled() || WalkedElsewhere(entry.action)) continue;
        QSignalSpy triggered(entry.action.data(), &QAction::triggered);
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        EXPECT_EQ(triggered.count(), 1) << "the button did not trigger its action";
        CloseMenus();
    }
    const QStringList silent = MenuEntryTable::Walk(s, entries, QStringLiteral("tool bar overflow"));
    EXPECT_TRUE(silent.isEmpty()) << "changed nothing and said nothing:\n"
                                  << silent.join(QLatin1Char('\n')).toStdString();
}
