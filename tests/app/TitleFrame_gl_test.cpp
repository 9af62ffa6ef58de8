// The title frame on a real screen (its title bar is wider than the
// offscreen platform's screen): its border zones and resizing, its own maximise and
// restore, the "Status" keys it restores and writes, and the command words of
// its title bar's buttons.
#include "TitleFrameFixture.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QToolButton>

using namespace Sartorine;
using VstTest::TitleFrameTest;

namespace {
// The construction geometry is the toolkit's default size, below the title
// bar's width; a shown frame keeps at least its minimum size.
QRect AsShown(const QRect& construction, const QWidget& frame)
{
    // The position stays and each dimension takes the larger value: a construction size of 640 x
    // 480 with a minimum of 900 x 60 gives 900 x 480.
    return QRect(construction.topLeft(), construction.size().expandedTo(frame.minimumSize()));
}
} // namespace

// Needs no frame, since ZoneAt and CursorOf are static. At 400 x 300 the left band is x 0 to 10
// and the right band x 390 to 399, the top y 0 to 10 and the bottom y 290 to 299; the rows sit on
// both sides of those limits. At 15 x 15 the point 8,8 lies in all four bands and counts as top
// left, while x 12 of 15 is past the left band and so is right.
TEST(TitleFrameZones, CornersBeforeEdgesLeftAndTopBandsElevenDeepRightAndBottomTen)
{
    struct Case {
        int w, h, x, y;
        TitleFrame::ResizeZone zone;
        Qt::CursorShape cursor;
    };
    const Case cases[] = {
        {400, 300, 0, 0, TitleFrame::ZoneTopLeft, Qt::SizeFDiagCursor},
        {400, 300, 10, 10, TitleFrame::ZoneTopLeft, Qt::SizeFDiagCursor},
        {400, 300, 10, 290, TitleFrame::ZoneBottomLeft, Qt::SizeBDiagCursor},
        {400, 300, 390, 0, TitleFrame::ZoneTopRight, Qt::SizeBDiagCursor},
        {400, 300, 399, 299, TitleFrame::ZoneBottomRight, Qt::SizeFDiagCursor},
        {400, 300, 10, 150, TitleFrame::ZoneLeft, Qt::SizeHorCursor},
        {400, 300, 11, 150, TitleFrame::ZoneInside, Qt::ArrowCursor},
        {400, 300, 390, 150, TitleFrame::ZoneRight, Qt::SizeHorCursor},
        {400, 300, 389, 150, TitleFrame::ZoneInside, Qt::ArrowCursor},
        {400, 300, 200, 10, TitleFrame::ZoneTop, Qt::SizeVerCursor},
        {400, 300, 200, 11, TitleFrame::ZoneInside, Qt::ArrowCursor},
        {400, 300, 200, 290, TitleFrame::ZoneBottom, Qt::SizeVerCursor},
        {400, 300, 200, 289, TitleFrame::ZoneInside, Qt::ArrowCursor},
        // A frame narrower than both bands: the left tests win.
        {15, 15, 8, 8, TitleFrame::ZoneTopLeft, Qt::SizeFDiagCursor},
        {15, 300, 12, 150, TitleFrame::ZoneRight, Qt::SizeHorCursor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.x << "," << c.y);
        EXPECT_EQ(TitleFrame::ZoneAt(c.w, c.h, c.x, c.y), c.zone);
        EXPECT_EQ(TitleFrame::CursorOf(c.zone), c.cursor);
    }
}

TEST_F(TitleFrameTest, LeftEdgeDragPastTheMinimumWidthStopsThereWithTheRightEdgeKept)
{
    frame->setGeometry(100, 100, 1100, 600);
    frame->show();
    const int minimum = frame->minimumWidth();
    ASSERT_GT(minimum, 0);
    Press(frame.get(), QPoint(3, 200));
    EXPECT_EQ(frame->GetResizeZone(), TitleFrame::ZoneLeft);
    // Global x is about 1100 here and the right edge is at 1199, so the cursor leaves room for
    // only about 100 pixels. The frame must stop at its minimum width instead of being pushed to
    // the right.
    DragTo(frame.get(), QPoint(1000, 200));
    EXPECT_EQ(frame->width(), minimum);
    // QRect::right() is left + width - 1, here 100 + 1100 - 1 = 1199.
    EXPECT_EQ(frame->geometry().right(), 1199);
    EXPECT_EQ(frame->geometry().top(), 100);
    QTest::mouseRelease(frame.get(), Qt::LeftButton, {}, QPoint(3, 200));
    EXPECT_EQ(frame->GetResizeZone(), TitleFrame::ZoneIdle);

    // The right edge follows the cursor down to the widget's own minimum.
    frame->setGeometry(100, 100, 1100, 600);
    Press(frame.get(), QPoint(1095, 200));
    EXPECT_EQ(frame->GetResizeZone(), TitleFrame::ZoneRight);
    // The new width is the cursor's local x itself. The press was 5 pixels inside the edge (1095
    // of 1100), and that offset is not carried into the result.
    DragTo(frame.get(), QPoint(minimum + 40, 200));
    EXPECT_EQ(frame->geometry(), QRect(100, 100, minimum + 40, 600));
    DragTo(frame.get(), QPoint(20, 200));
    EXPECT_EQ(frame->geometry(), QRect(100, 100, minimum, 600));
}

TEST_F(TitleFrameTest, ARightButtonPressOnTheBorderStartsNoResize)
{
    frame->setGeometry(100, 100, 1100, 600);
    frame->show();
    Press(frame.get(), QPoint(3, 3), Qt::RightButton);
    EXPECT_EQ(frame->GetResizeZone(), TitleFrame::ZoneIdle);
    // The move reports the left button as held, yet nothing resizes: a drag depends on the zone
    // stored by a left press, not on the buttons of the move.
    DragTo(frame.get(), QPoint(200, 150));
    EXPECT_EQ(frame->geometry(), QRect(100, 100, 1100, 600));
}

TEST_F(TitleFrameTest, FirstStartOpensMaximisedAndRestoreReturnsToTheConstructionGeometry)
{
    // Taken before the restore, which changes the geometry; this is what leaving the maximised
    // state must come back to.
    const QRect construction = frame->geometry();
    // The main window's default layout, written while it was built, is in a
    // subgroup: still a first start.
    Status().setValue("DefaultLayout/IsSaveDefaultLayout", true);
    frame->RestoreSavedState();
    EXPECT_EQ(host.layoutRestores, 1);
    EXPECT_TRUE(frame->IsMaximized());
    QRect available = frame->screen()->availableGeometry();
    // A maximised frame stays one pixel row short of the available area: rows 0 to 1039 give a
    // frame on rows 0 to 1038.
    available.setBottom(available.bottom() - 1);
    EXPECT_EQ(frame->geometry(), available);
    EXPECT_EQ(progress.GetAnchorPoint(), available.topLeft());
    auto* max = frame->findChild<QToolButton*>("MaxButton");
    ASSERT_NE(max, nullptr);
    EXPECT_EQ(max->styleSheet(), QString(TitleFrame::MaximizedLook));
    // Nothing of the 3D view is read on a first start.
    EXPECT_TRUE(host.view.showBackgroundTexture);
    // Still the view's own starting value. On later starts absent background keys do overwrite the
    // view, with false and zeros.
    EXPECT_FLOAT_EQ(host.view.backgroundColor[0], 0.4f);

    QTest::mouseClick(max, Qt::LeftButton);
    EXPECT_FALSE(frame->IsMaximized());
    EXPECT_EQ(frame->geometry(), AsShown(construction, *frame));
    EXPECT_EQ(max->styleSheet(), QString(TitleFrame::RestoredLook));
}

TEST_F(TitleFrameTest, ANormalStartTakesTheSavedGeometryAndAMaximisedOneRestoresToTheConstruction)
{
    TitleFrame saved(&client);
    saved.setGeometry(50, 60, 1000, 700);
    {
        QSettings s = Status();
        s.setValue("geometry", saved.saveGeometry());
        s.setValue("Maximized", false);
    }
    frame->RestoreSavedState();
    EXPECT_FALSE(frame->IsMaximized());
    EXPECT_EQ(frame->geometry().size(), QSize(1000, 700));
    EXPECT_TRUE(frame->isVisible());

    // A new frame is needed because the first one has already taken the saved geometry. The 1000 x
    // 700 entry is still in the store, so the final check shows that a maximised start does not
    // use it as the size to return to.
    TitleFrame second(&client);
    second.SetMainWindow(&host);
    const QRect secondConstruction = second.geometry();
    Status().setValue("Maximized", true);
    second.RestoreSavedState();
    EXPECT_TRUE(second.IsMaximized());
    second.ShowMaxRestore();
    EXPECT_EQ(second.geometry(), AsShown(secondConstruction, second));
}

TEST_F(TitleFrameTest, AnUnreadableGeometryOrMissingBackgroundKeysLeaveConstructionAndZeros)
{
    const QByteArray blobs[] = {QByteArray(), QByteArray("not a geometry"), QByteArray(3, '\x01')};
    for (const QByteArray& blob : blobs) {
        SCOPED_TRACE(blob.toStdString());
        TitleFrame f(&client);
        f.SetMainWindow(&host);
        f.setGeometry(100, 110, 1000, 600);
        const QRect construction = f.geometry();
        // Set to true and non-zero first, so the false and the zeros checked below can only come
        // from the restore.
        host.view.showBackgroundTexture = true;
        host.view.backgroundColor[0] = host.view.backgroundColor[3] = 0.7f;
        {
            QSettings s = Status();
            s.clear();
            s.setValue("geometry", blob);
            // These keys stand at the top level, unlike the DefaultLayout subgroup, so this is no
            // first start; with no "Maximized" key the frame opens unmaximised.
            s.setValue("DockWidget", "the main window's own key");
        }
        f.RestoreSavedState();
        EXPECT_FALSE(f.IsMaximized());
        EXPECT_EQ(f.geometry(), construction);
        EXPECT_TRUE(f.isVisible());
        EXPECT_FALSE(host.view.showBackgroundTexture);
        for (float c : host.view.backgroundColor) EXPECT_EQ(c, 0.0f);
    }
}

TEST_F(TitleFrameTest, ARefusedCloseStillWritesTheFourKeys)
{
    frame->setGeometry(120, 130, 1000, 640);
    frame->show();
    host.refuseClose = true;
    host.view.showBackgroundTexture = false;
    const float colour[4] = {0.125f, 0.25f, 0.3f, 0.9f};
    std::copy(colour, colour + 4, host.view.backgroundColor);

    EXPECT_FALSE(frame->close());
    EXPECT_EQ(host.closeRequests, 1);
    EXPECT_TRUE(frame->isVisible());
    QSettings s = Status();
    // The refused close left the frame as it was, so saving its geometry again must give the same
    // bytes as the stored ones.
    EXPECT_EQ(s.value("geometry").toByteArray(), frame->saveGeometry());
    EXPECT_EQ(s.value("Maximized").toBool(), false);
    EXPECT_EQ(s.value("bShowBackgroundTexture").toBool(), false);
    const QRectF stored = s.value("backgroundColor").toRectF();
    // The four colour components travel as the x, y, width and height of one QRectF. Widening 0.3f
    // gives about 0.300000012 and not the double 0.3, hence the casts; 0.125 and 0.25 are exact in
    // both types.
    EXPECT_EQ(stored, QRectF(0.125, 0.25, double(0.3f), double(0.9f)));

    // Read back by the next start.
    TitleFrame next(&client);
    next.SetMainWindow(&host);
    // Moved away from the stored values, so the checks after the restore cannot pass on what the
    // view already held.
    host.view.showBackgroundTexture = true;
    std::fill(host.view.backgroundColor, host.view.backgroundColor + 4, 0.0f);
    next.RestoreSavedState();
    EXPECT_EQ(next.geometry().size(), QSize(1000, 640));
    EXPECT_FALSE(host.view.showBackgroundTexture);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(host.view.backgroundColor[i], colour[i]);

    host.refuseClose = false;
    EXPECT_TRUE(frame->close());
}

TEST_F(TitleFrameTest, TheBarsButtonsAndModeActionsRunTheirCommandWordsInTheMainWindow)
{
    for (const char* name : {"SaveButton", "OpenButton", "UndoButton", "RedoButton"}) {
        auto* button = frame->findChild<QToolButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    STTitleBar* bar = frame->GetTitleBar();
    bar->simulationAction->trigger();
    bar->animationAction->trigger();
    bar->sketchAction->trigger();
    EXPECT_EQ(host.commands,
              QStringList({"save", "open", "undo", "redo", "simulation", "animation", "sketch"}));
    // The word is the object name without its ending, in lower case. The lookup minds the case, so
    // "savebutton" finds nothing, and a name with no command, such as "MinButton", gives an empty
    // string.
    EXPECT_EQ(TitleFrame::CommandWordOf("Placement_On_Fabric_Action"),
              QString("placement_on_fabric"));
    EXPECT_EQ(TitleFrame::CommandWordOf("MinButton"), QString());
    EXPECT_EQ(TitleFrame::CommandWordOf("savebutton"), QString());

    // With no main window a click must do nothing: the list stays at the seven words, four from
    // the buttons and three from the mode actions.
    frame->SetMainWindow(nullptr);
    QTest::mouseClick(frame->findChild<QToolButton*>("SaveButton"), Qt::LeftButton);
    EXPECT_EQ(host.commands.size(), 7);
}
