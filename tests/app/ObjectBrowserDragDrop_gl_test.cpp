// Rows of the object browser's lists dragged onto the pattern window of the
// running main window under Xvfb (the sewing-style page switched on): a
// fabric onto a pattern, a sewing style onto a seam. The drag starts with a
// press and move on the list's real row, and what the drag carries is
// brought over the real pattern window and dropped there, as the drag loop
// would deliver it.
#include "app/browsers/FabricListWidget.h"
#include "app/browsers/ListPresenters.h"
#include "app/browsers/ObjectBrowserDockWidget.h"
#include "app/browsers/STElementListWidgetT.h"
#include "app/mainwindow/FeatureSwitches.h"
#include "app/mainwindow/ConverterRunner.h"
#include "app/mainwindow/Vestoria.h"
#include "core/Matrix4.h"
#include "core/VersionInfo.h"
#include "core/frame/View2DBase.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "scene/Camera.h"
#include "sewing/SeamLinePair.h"
#include "sewing/SewingStyleProperty.h"
#include "support/LoadedGarment.h"
#include "support/TestSeams.h"
#include "view/DropPayload.h"
#include "view/GraphicsView.h"
#include "view/QtView2D.h"
#include "view/View2DWidget.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace Sartorine;

namespace {

class BrowserDragNoConverter : public ConverterRunner {
public:
    bool IsAvailable() const override { return false; }
    bool Start(const QString&, const QString&) override { return false; }
};

class BrowserDragOntoPatternWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QOpenGLContext* current = QOpenGLContext::currentContext()) current->doneCurrent();
        FillStartupVersionInfo(VersionInfo::Instance());
        previousSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, VstTest::MakeScratchFolder());
        previousConverter = InstallConverter(std::make_unique<BrowserDragNoConverter>());
        GarmentHistory().clear();
        gLibrary.Initialize();
        const std::optional<FeatureSwitches> previous =
            FeatureSwitches::Install(FeatureSwitches::Shipped().Set(FeatureSwitches::kSewingStylePage, true));
        window = std::make_unique<Vestoria>(nullptr, nullptr, nullptr, QString());
        FeatureSwitches::Install(previous);
        gLibrary.mainFrame = window.get();
        window->resize(1100, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(window->view2D);
        viewport = window->view2D->Host()->viewport();
        editor = gLibrary.GetPatternEditor();
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(window->GetView2D()->editor, editor);
        // The pattern window has its size once it has painted.
        ASSERT_TRUE(QTest::qWaitFor([&] { return viewport->isVisible() && editor->camera.viewport[2] > 50; }));
        drags = ListPresenters::SetDragPresenter([this](QWidget*, const QMimeData& data) {
            dragged.clear();
            for (const QString& format : data.formats()) dragged[format] = data.data(format);
        });
    }
    void TearDown() override
    {
        ListPresenters::SetDragPresenter(drags);
        if (editor) VstTest::ReleaseLoadedGarment(*editor, sets);
        gLibrary.mainFrame = nullptr;
        window.reset();
        gLibrary.ClearAll();
        gLibrary.workMode = 1;
        InstallConverter(std::move(previousConverter));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previousSettings);
    }

    // A pattern place as a pixel of the pattern window, by its camera.
    QPoint Pixel(const Vector2& p) const
    {
        const Camera& c = editor->camera;
        const Vector3 eye = InvertRigidMatrix4(c.localMatrix).GetTranslation();
        const float w = float(c.viewport[2]) / 2, h = float(c.viewport[3]) / 2;
        return QPoint(int((p.x - eye.x) / c.halfWidth * w + w),
                      int(window->view2D->Scene()->PaintedHeight() - ((p.y - eye.y) / c.halfHeight * h + h)));
    }
    Fabric* NewFabric(const char* name)
    {
        auto* fabric = new Fabric(QString::fromLatin1(name));
        gLibrary.AddFabric(fabric, false);
        return fabric;
    }
    // A square of the side (in fractions of the window's half width) with
    // its corner at the offset from the window's middle, in the fabric
    // given, added as one step; nothing selected.
    Pattern* AddSquare(Fabric* fabric, const Vector2& corner, float side)
    {
        const QPoint middle(viewport->width() / 2, viewport->height() / 2);
        centre = window->view2D->Scene()->PixelToPattern(QPointF(middle), false);
        const float unit = editor->camera.halfWidth;
        const Vector2 a = centre + corner * unit, b = a + Vector2(side, side) * unit;
        auto* pattern = new Pattern(std::vector<Vector2>{{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}});
        pattern->SetFabric(fabric);
        PatternList list;
        list.push_back(pattern);
        editor->AddPatternsWithUndo(list);
        editor->DeselectEverything();
        return pattern;
    }
    void ShowTab(const char* name)
    {
        ObjectBrowserDockWidget* browser = window->objectBrowser;
        browser->TabWidget()->setCurrentWidget(browser->Tab(QLatin1String(name)));
        QCoreApplication::processEvents();
    }
    // A press and a move of three pixels on the row: what the drag carries,
    // or nothing.
    std::unique_ptr<QMimeData> DragRow(QWidget* row)
    {
        if (!row) return nullptr;
        dragged.clear();
        const QPoint at = row->rect().center();
        QTest::mousePress(row, Qt::LeftButton, {}, at);
        QMouseEvent move(QEvent::MouseMove, QPointF(at + QPoint(3, 0)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(row, &move);
        QTest::mouseRelease(row, Qt::LeftButton, {}, at + QPoint(3, 0));
        if (dragged.empty()) return nullptr;
        auto data = std::make_unique<QMimeData>();
        for (const auto& [format, bytes] : dragged) data->setData(format, bytes);
        return data;
    }
    std::unique_ptr<QMimeData> DragFabricRow(Fabric* fabric)
    {
        FabricListWidget& list = *window->fabricList;
        ShowTab("tabFabric");
        list.Refresh();
        QCoreApplication::processEvents();
        return DragRow(list.Row(list.IndexOfFabric(fabric)));
    }
    // The drag comes over the pattern window, moves to the pixel and drops
    // there; whether the drop was taken.
    bool DropOnPatternWindow(const QMimeData& data, const QPoint& at)
    {
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        if (!move.isAccepted()) return false;
        QDropEvent drop(QPointF(at), actions, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &drop);
        return drop.isAccepted();
    }
    int Steps() const { return editor->currentUndoIndex; }

    VstTest::KeptVersionInfo keptVersion;
    QString previousSettings;
    std::unique_ptr<ConverterRunner> previousConverter;
    ListPresenters::Drag drags;
    std::map<QString, QByteArray> dragged;
    SegmentSetList sets;
    VstTest::ScriptedMessages messages;
    std::unique_ptr<Vestoria> window;
    QWidget* viewport = nullptr;
    PatternEditor* editor = nullptr;
    Vector2 centre;
};

} // namespace

TEST_F(BrowserDragOntoPatternWindow, ARowDroppedOnAPatternGivesItThatFabricInOneStep)
{
    Fabric* plain = NewFabric("Plain");
    Fabric* denim = NewFabric("Denim");
    Pattern* pattern = AddSquare(plain, {-0.2f, -0.2f}, 0.4f);
    ASSERT_EQ(pattern->GetFabric(), plain);
    const std::unique_ptr<QMimeData> data = DragFabricRow(denim);
    ASSERT_TRUE(data) << "the row started no drag";
    ASSERT_TRUE(data->hasFormat(DropPayload::ItemMimeType()));

    // Dropped where no pattern is: the message, and nothing changes.
    const int steps = Steps();
    const QPoint empty = Pixel({centre.x + 0.6f * editor->camera.halfWidth, centre.y});
    ASSERT_TRUE(viewport->rect().contains(empty));
    EXPECT_TRUE(DropOnPatternWindow(*data, empty)) << "an element drop is taken even off the patterns";
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown().front().text, "Fabric must be placed on patterns.");
    EXPECT_EQ(pattern->GetFabric(), plain);
    EXPECT_EQ(Steps(), steps);

    // Over the pattern: it takes the dragged fabric, as one step.
    EXPECT_TRUE(DropOnPatternWindow(*data, Pixel(centre + Vector2(0.1f * editor->camera.halfWidth, 0))));
    EXPECT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(pattern->GetFabric(), denim);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_TRUE(pattern->IsSelected()) << "the pattern dropped on is the selection";
    window->OnEditUndo();
    EXPECT_EQ(pattern->GetFabric(), plain);
    EXPECT_EQ(Steps(), steps);
    window->OnEditRedo();
    EXPECT_EQ(pattern->GetFabric(), denim);

    // A place the store's list does not hold is not looked up.
    QMimeData stale;
    stale.setData(DropPayload::ItemMimeType(), QByteArray::number(qulonglong(gLibrary.fabricList.size() + 5)));
    const int before = Steps();
    DropOnPatternWindow(stale, Pixel(centre));
    EXPECT_EQ(pattern->GetFabric(), denim);
    EXPECT_EQ(Steps(), before);
}

TEST_F(BrowserDragOntoPatternWindow, AStyleRowDroppedOnASeamGivesBothItsLinesThatStyleInOneStep)
{
    Fabric* plain = NewFabric("Plain");
    // Two squares a gap apart, sewn from the left one's right side to the
    // right one's left side by the segment sewing tool's two clicks.
    AddSquare(plain, {-0.45f, -0.2f}, 0.4f);
    AddSquare(plain, {0.05f, -0.2f}, 0.4f);
    const float unit = editor->camera.halfWidth;
    editor->SetToolMode(PatternEditor::SegmentSewingMode);
    for (const Vector2& at : {Vector2(-0.05f, -0.1f), Vector2(0.05f, -0.1f)}) {
        const QPoint pixel = Pixel(centre + at * unit);
        QMouseEvent move(QEvent::MouseMove, pixel, viewport->mapToGlobal(pixel), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, pixel);
    }
    ASSERT_EQ(editor->seamLinePairs.size(), 1u);
    SeamLinePair* pair = editor->seamLinePairs[0];
    editor->SetToolMode(7);

    // The fixed default and one added style; the added one is dragged.
    window->AddSewingStyle();
    auto* styles = dynamic_cast<STElementListWidgetT<SewingStyleProperty>*>(window->sewingStyleList);
    ASSERT_NE(styles, nullptr);
    ShowTab("tabSewingStyle");
    QTest::mouseClick(styles->AddButton(), Qt::LeftButton);
    ASSERT_GE(styles->RowCount(), 2);
    SewingStyleProperty* style = styles->ElementAt(1);
    ASSERT_NE(style, nullptr);
    const SewingStyleProperty* first = pair->firstLine.SewingStyle;
    const SewingStyleProperty* second = pair->secondLine.SewingStyle;
    ASSERT_NE(first, style);
    const std::unique_ptr<QMimeData> data = DragRow(styles->Row(1));
    ASSERT_TRUE(data) << "the row started no drag";
    ASSERT_TRUE(data->hasFormat(DropPayload::SewingStyleMimeType()));

    // Dropped far from every line: the message, and nothing changes.
    const int steps = Steps();
    DropOnPatternWindow(*data, Pixel(centre + Vector2(0.0f, 0.7f) * unit));
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown().front().text, "Sewing Style must be placed on patterns.");
    EXPECT_EQ(pair->firstLine.SewingStyle, first);
    EXPECT_EQ(Steps(), steps);

    // On the seam, away from where it was clicked: both lines take the
    // style, as one step.
    EXPECT_TRUE(DropOnPatternWindow(*data, Pixel(centre + Vector2(-0.05f, 0.1f) * unit)));
    EXPECT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(pair->firstLine.SewingStyle, style);
    EXPECT_EQ(pair->secondLine.SewingStyle, style);
    EXPECT_EQ(Steps(), steps + 1);
    window->OnEditUndo();
    EXPECT_EQ(pair->firstLine.SewingStyle, first);
    EXPECT_EQ(pair->secondLine.SewingStyle, second);
    window->OnEditRedo();
    EXPECT_EQ(pair->firstLine.SewingStyle, style);
    EXPECT_EQ(pair->secondLine.SewingStyle, style);
}
