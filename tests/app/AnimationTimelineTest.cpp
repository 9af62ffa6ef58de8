// The animation editor and its two timeline panes on the real widgets,
// offscreen, over rows of the document's animation controllers: zoom,
// speed, play type and quality; the ruler, bars and rows as painted; the
// keys, hit tests, selection, eye boxes, range ends, pointer and pan as the
// mouse drives them.
#include "app/browsers/AnimationEditor.h"
#include "app/browsers/TimeLineCell.h"
#include "app/WidgetPictureColours.h"
#include "avatar/Animation.h"
#include "document/Library.h"
#include "support/DocumentFixture.h"
#include "support/KeptAnimationStatus.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QSplitter>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Sartorine;

namespace {

class RowAnimation : public Animation {
public:
    explicit RowAnimation(bool garment) : garment(garment) {}
    bool IsGarmentAnimation() const override { return garment; }
    bool garment;
};

// The main window's part the editor reaches: its actions and menus by
// name; keys that climb out of the editor are counted.
class Host : public QWidget {
public:
    Host()
    {
        for (const char* name :
             {"action_QuarterTime", "action_harfTime", "action_normalTime", "action_2Times",
              "action_4Times", "action_8Times", "action_PlayType_Frame_Stepping",
              "action_PlayType_Real_Time", "actionNormal_Simulation", "actionComplete_Simulation",
              "actionGo_to_Start", "actionGo_to_End"}) {
            auto* action = new QAction(QLatin1String(name), this);
            action->setObjectName(QLatin1String(name));
            action->setCheckable(true);
        }
        auto* speeds = new QMenu(this);
        speeds->setObjectName(QStringLiteral("menuPlay_Speed"));
        auto* types = new QMenu(this);
        types->setObjectName(QStringLiteral("menu_Animation_Play_Type"));
    }
    QAction* Action(const char* name) const
    {
        return findChild<QAction*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    }
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        ++keys;
        event->accept();
    }
};

class Timeline : public VstTest::Document {
protected:
    void SetUp() override
    {
        VstTest::Document::SetUp();
        keptWorkMode = gLibrary.workMode;
        gLibrary.workMode = 0; // shown in the simulation mode it would be disabled
        host = std::make_unique<Host>();
        editor = new AnimationEditor(host.get());
        host->resize(1200, 220);
        editor->setGeometry(0, 0, 1200, 220);
        host->show();
        editor->Splitter()->setSizes({200, 1000});
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        Main().framesPerSecond = 30;
        Main().startTime = 1.0f;
        Main().endTime = 3.0f;
        Main().currentTime = 2.0f;
    }
    void TearDown() override
    {
        host.reset();
        Main().ClearAnimations();
        gLibrary.RecordingAnimation().ClearAnimations();
        gLibrary.workMode = keptWorkMode;
        VstTest::Document::TearDown();
    }
    static AnimationController& Main() { return gLibrary.MainAnimation(); }
    TimeLineCell& Track() const { return *editor->TrackPane(); }
    TimeLineCell& Layer() const { return *editor->LayerPane(); }

    // An instance of the main (or the recording) controller from start to
    // end on the timeline.
    Animation* AddRow(float start, float end, bool garment = false, bool recording = false,
                      const char* name = "row")
    {
        auto* animation = new RowAnimation(garment);
        animation->name = QLatin1String(name);
        animation->startTime = 0.0f;
        animation->endTime = end - start;
        AnimationController& to = recording ? gLibrary.RecordingAnimation() : Main();
        to.instances.emplace_back(start, animation);
        return animation;
    }
    // The middle of the row that shows the main controller's instance.
    int RowY(int index) const { return Track().RowTopOfInstance(index) + 10; }
    std::vector<int> Selected() const
    {
        std::vector<int> out;
        for (size_t i = 0; i < Main().instances.size(); ++i)
            if (Main().instances[i].animation->IsSelected()) out.push_back(int(i));
        return out;
    }
    void Press(TimeLineCell& pane, Qt::MouseButton button, QPoint at,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mousePress(&pane, button, modifiers, at);
    }
    void Release(TimeLineCell& pane, Qt::MouseButton button, QPoint at)
    {
        QTest::mouseRelease(&pane, button, Qt::NoModifier, at);
    }
    // A move with the button held (QTest's moves carry no buttons).
    void Drag(TimeLineCell& pane, QPoint to, Qt::MouseButton held = Qt::LeftButton)
    {
        QMouseEvent move(QEvent::MouseMove, to, pane.mapToGlobal(to), Qt::NoButton, held,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(&pane, &move);
    }
    void Zoom(int level)
    {
        editor->ZoomSlider()->setValue(level);
        ASSERT_FLOAT_EQ(editor->Scale(), 15.0f * float(1 << (6 - level)));
    }

    VstTest::KeptAnimationStatus keptMain{gLibrary.MainAnimation()};
    VstTest::KeptAnimationStatus keptRecording{gLibrary.RecordingAnimation()};
    int keptWorkMode = 0;
    std::unique_ptr<Host> host;
    AnimationEditor* editor = nullptr;
};

bool Dark(QColor c) { return c.red() < 40 && c.green() < 40 && c.blue() < 40; }

} // namespace

// Each zoom level gives its scale with the current time in the middle of
// the track; the wheel steps the slider, away from the user zooming out,
// and stops at the last level.
TEST_F(Timeline, ZoomLevelsScaleTheTrackAroundTheCurrentTime)
{
    Main().currentTime = 20.0f;
    const float width = float(Track().width());
    for (int level = 1; level <= 6; ++level) {
        Zoom(level);
        EXPECT_EQ(editor->ZoomLevel(), level);
        const float expected = std::max(20.0f - width / editor->Scale() * 0.5f, 0.0f);
        EXPECT_NEAR(Track().leftEdgeTime, expected, 1e-4) << level;
    }
    EXPECT_FLOAT_EQ(Track().leftEdgeTime, 0.0f); // 15 px/s: 20 s fit in the half
    Zoom(3);
    QWheelEvent up(QPointF(50, 50), editor->mapToGlobal(QPoint(50, 50)), QPoint(), QPoint(0, 120),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(editor, &up);
    EXPECT_EQ(editor->ZoomLevel(), 4);
    EXPECT_FLOAT_EQ(editor->Scale(), 60.0f);
    QWheelEvent down(QPointF(50, 50), editor->mapToGlobal(QPoint(50, 50)), QPoint(),
                     QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(editor, &down);
    QCoreApplication::sendEvent(editor, &down);
    EXPECT_FLOAT_EQ(editor->Scale(), 240.0f);
    Zoom(6);
    QCoreApplication::sendEvent(editor, &up);
    EXPECT_EQ(editor->ZoomLevel(), 6);
}

// The speed actions set the playback factor and the button's icon; the play
// types switch real-time playback and the button's text; the quality runs
// the main window's command of its name only, and an unknown text runs
// none and leaves no item current.
TEST_F(Timeline, SpeedPlayTypeAndQualityReachTheControllerAndTheWindow)
{
    const struct {
        const char* action;
        float factor;
        const char* stem;
    } speeds[] = {{"action_QuarterTime", 0.25f, "025x"}, {"action_harfTime", 0.5f, "05x"},
                  {"action_2Times", 2.0f, "2x"},         {"action_4Times", 4.0f, "4x"},
                  {"action_8Times", 8.0f, "8x"},         {"action_normalTime", 1.0f, "1x"}};
    const auto shows = [](const QIcon& icon, const char* stem) {
        const QImage expected =
            QImage(QStringLiteral(":Vestoria/Resources/Animation/ani_btn_%1_none.png").arg(stem))
                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        EXPECT_FALSE(expected.isNull()) << stem;
        return !expected.isNull() &&
               icon.pixmap(expected.size()).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied) ==
                   expected;
    };
    EXPECT_TRUE(shows(editor->SpeedButton()->icon(), "1x"));
    for (const auto& s : speeds) {
        host->Action(s.action)->trigger();
        EXPECT_FLOAT_EQ(Main().playbackSpeed, s.factor) << s.action;
        EXPECT_TRUE(shows(editor->SpeedButton()->icon(), s.stem)) << s.action;
    }
    EXPECT_EQ(editor->PlayTypeButton()->text(), "Frame Stepping");
    host->Action("action_PlayType_Real_Time")->trigger();
    EXPECT_TRUE(Main().realTimePlayback);
    EXPECT_TRUE(Main().playClockStarted);
    EXPECT_EQ(editor->PlayTypeButton()->text(), "Real Time");
    host->Action("action_PlayType_Frame_Stepping")->trigger();
    EXPECT_FALSE(Main().realTimePlayback);
    EXPECT_EQ(editor->PlayTypeButton()->text(), "Frame Stepping");

    QSignalSpy normal(host->Action("actionNormal_Simulation"), &QAction::triggered);
    QSignalSpy complete(host->Action("actionComplete_Simulation"), &QAction::triggered);
    editor->OnChangeSimulationProperty(QStringLiteral("Complete"));
    EXPECT_EQ(complete.count(), 1);
    EXPECT_EQ(editor->QualityBox()->currentText(), "Complete");
    editor->QualityBox()->setCurrentIndex(1); // the user's choice
    EXPECT_EQ(normal.count(), 1);
    editor->OnChangeSimulationProperty(QStringLiteral("complete"));
    EXPECT_EQ(editor->QualityBox()->currentIndex(), -1);
    editor->SetSimulationQuality(QStringLiteral("Complete"));
    EXPECT_EQ(editor->QualityBox()->currentIndex(), 0);
    EXPECT_EQ(normal.count(), 1);
    EXPECT_EQ(complete.count(), 1);
}

// In the animation mode the arrows step one frame, snapped, never before
// 0, and the window does not see them; in another mode the key reaches the
// window and the time stays.
TEST_F(Timeline, ArrowKeysStepAFrameOnlyInTheAnimationMode)
{
    AddRow(0.0f, 4.0f);
    Main().startTime = 0.0f;
    Main().endTime = 4.0f;
    gLibrary.workMode = 0;
    Main().currentTime = 1.0f;
    QTest::keyClick(editor, Qt::Key_Right);
    EXPECT_NEAR(Main().currentTime, 31.0f / 30.0f, 1e-6);
    EXPECT_EQ(host->keys, 0);
    Main().running = true;
    Main().currentTime = 0.0f;
    QTest::keyClick(editor, Qt::Key_Left);
    EXPECT_FLOAT_EQ(Main().currentTime, 0.0f);
    EXPECT_FALSE(Main().running); // playback stopped
    Main().currentTime = 1.01f;
    editor->OnMoveLastFrame();
    EXPECT_FLOAT_EQ(Main().currentTime, 4.0f);
    editor->OnMoveFirstFrame();
    EXPECT_FLOAT_EQ(Main().currentTime, 0.0f);

    gLibrary.workMode = 1;
    QTest::keyClick(editor, Qt::Key_Right);
    EXPECT_FLOAT_EQ(Main().currentTime, 0.0f);
    EXPECT_EQ(host->keys, 1);
}

// The ruler in frames at 30 a second: long ticks every 10 frames, short ones
// only from 2 pixels a frame, a number every 30 frames; the bars' colours by
// kind and enabled flag; the recording row on top.
TEST_F(Timeline, TheTrackPaintsTheRulerTheBarsAndTheRowsInOrder)
{
    const struct {
        int level;
        int frame;
        bool longTick, shortTick;
    } ticks[] = {
        {5, 10, true, false}, {5, 20, true, false}, {5, 1, false, false}, // 30 px/s: 1 px a frame
        {4, 10, true, false}, {4, 1, false, true},  {4, 7, false, true},  // 60 px/s
        {6, 10, true, false}, {6, 1, false, false},                       // 15 px/s
    };
    Main().currentTime = 0.0f;
    for (const auto& c : ticks) {
        Zoom(c.level);
        Track().leftEdgeTime = 0.0f;
        const QImage picture = Track().grab().toImage();
        const int x = int(std::lround(c.frame / 30.0f * editor->Scale()));
        EXPECT_EQ(Dark(picture.pixelColor(x, 14)), c.longTick) << c.level << " " << c.frame;
        EXPECT_EQ(Dark(picture.pixelColor(x, 16)), c.longTick || c.shortTick)
            << c.level << " " << c.frame;
    }
    // Numbers at 30 and 60 frames, none at 20 (30 px/s).
    Zoom(5);
    Track().leftEdgeTime = 0.0f;
    QImage picture = Track().grab().toImage();
    const auto writtenNear = [&](int x) {
        for (int y = 2; y <= 11; ++y)
            for (int dx = 0; dx <= 8; ++dx)
                if (Dark(picture.pixelColor(x - 1 + dx, y))) return true;
        return false;
    };
    EXPECT_TRUE(writtenNear(30));
    EXPECT_TRUE(writtenNear(60));
    EXPECT_FALSE(writtenNear(20));

    AddRow(1.0f, 3.0f, true);
    AddRow(1.0f, 3.0f, false);
    Animation* off = AddRow(1.0f, 3.0f, true);
    off->enabled = false;
    AddRow(0.5f, 2.0f, true, true); // being recorded
    picture = Track().grab().toImage();
    const auto barAt = [&](int y) { return picture.pixelColor(45, y + 10); };
    const QColor recorded = barAt(20), grey = barAt(40), avatar = barAt(60), red = barAt(80);
    EXPECT_GT(recorded.red(), recorded.blue() + 60);
    EXPECT_TRUE(VstTest::Near(grey, QColor(130, 130, 130)));
    EXPECT_GT(avatar.blue(), avatar.red() + 60);
    EXPECT_GT(red.red(), red.blue() + 60);
    // Outside the bars the row's own background.
    EXPECT_TRUE(VstTest::Near(picture.pixelColor(95, 90), QColor(55, 55, 55)));
    EXPECT_EQ(Track().RowTopOfInstance(0), 80);
    // Scrolled down a row: the recording row lies under the header band and
    // is not drawn; the others move up.
    editor->TrackPane()->VerticalBar()->setValue(1);
    EXPECT_EQ(Layer().rowOffset, 1);
    picture = Track().grab().toImage();
    EXPECT_TRUE(VstTest::Near(picture.pixelColor(45, 30), QColor(130, 130, 130)));
    EXPECT_GT(picture.pixelColor(45, 70).red(), picture.pixelColor(45, 70).blue() + 60);
}

// Hit tests in the pane's own pixels at 30 px/s: the nearer range end
// only, the band between them, the pointer at any height, the bar of a row.
TEST_F(Timeline, HitTestsFindTheNearerRangeEndThePointerAndTheBar)
{
    AddRow(0.0f, 4.0f);
    AddRow(2.5f, 3.5f);
    const struct {
        float start, end, current, left;
        int x, y;
        TimelineDragMode mode;
        int index;
    } cases[] = {
        {1.0f, 3.0f, 2.0f, 0.0f, 31, 15, TimelineDragMode::RangeStart, -1},
        {1.0f, 3.0f, 2.0f, 0.0f, 27, 13, TimelineDragMode::RangeStart, -1},
        {1.0f, 3.0f, 2.0f, 0.0f, 34, 15, TimelineDragMode::RangeBar, -1},
        {1.0f, 3.0f, 2.0f, 0.0f, 93, 18, TimelineDragMode::RangeEnd, -1},
        {1.0f, 3.0f, 2.0f, 0.0f, 94, 15, TimelineDragMode::None, -1},
        {1.0f, 3.0f, 2.0f, 0.0f, 60, 15, TimelineDragMode::RangeBar, -1},
        {1.0f, 3.0f, 2.0f, 0.0f, 62, 70, TimelineDragMode::Pointer, -1},
        {1.0f, 3.0f, 2.0f, 0.0f, 20, 30, TimelineDragMode::None, -1}, // before the bar
        {1.0f, 3.0f, 2.0f, 0.0f, 20, 50, TimelineDragMode::Row, 0},
        {1.0f, 3.0f, 2.0f, 0.0f, 80, 30, TimelineDragMode::Row, 1},
        {1.0f, 3.0f, 2.0f, 0.0f, 125, 50, TimelineDragMode::None, -1},
        // Ends 3 pixels apart: only the nearer is tried.
        {1.0f, 1.1f, 2.0f, 0.0f, 32, 15, TimelineDragMode::RangeEnd, -1},
        {1.0f, 1.1f, 2.0f, 0.0f, 31, 15, TimelineDragMode::RangeStart, -1},
        // Scrolled by a second: the start lies at 0.
        {1.0f, 3.0f, 2.0f, 1.0f, 1, 15, TimelineDragMode::RangeStart, -1},
    };
    for (const auto& c : cases) {
        Main().startTime = c.start;
        Main().endTime = c.end;
        Main().currentTime = c.current;
        Track().leftEdgeTime = c.left;
        int index = -2;
        const TimelineDragMode mode = Track().HitTest(float(c.x), float(c.y), index);
        EXPECT_EQ(mode, c.mode) << c.x << "," << c.y;
        EXPECT_EQ(index, c.index) << c.x << "," << c.y;
    }
}

// Plain, Ctrl, Shift (its anchor from the previous press) and right-button
// presses; the right release opens "Delete", which removes the selection.
TEST_F(Timeline, PressesSelectRowsByTheirRules)
{
    for (int i = 0; i < 5; ++i) AddRow(0.0f, 4.0f);
    Main().currentTime = 4.5f; // the pointer away from the bars
    const auto press = [&](int index, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                           Qt::MouseButton button = Qt::LeftButton) {
        Press(Track(), button, QPoint(50, RowY(index)), modifiers);
        Release(Track(), button, QPoint(50, RowY(index)));
    };
    press(2);
    press(4, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (std::vector<int>{2, 3, 4}));
    press(0, Qt::ShiftModifier); // the previous press on 4
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2}));
    press(4);
    press(2, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (std::vector<int>{2, 3, 4}));
    press(0, Qt::ShiftModifier); // the previous press on 2
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2, 3, 4}));
    press(3, Qt::ControlModifier);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2, 4}));
    press(3, Qt::ControlModifier);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2, 3, 4}));
    press(1); // a plain press on a selected row keeps them all
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2, 3, 4}));
    press(3, Qt::ControlModifier | Qt::ShiftModifier); // neither rule: plain
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2, 3, 4}));

    // A press away from the bars deselects everything.
    Press(Track(), Qt::LeftButton, QPoint(500, RowY(1)));
    Release(Track(), Qt::LeftButton, QPoint(500, RowY(1)));
    EXPECT_TRUE(Selected().empty());
    press(1);
    press(3, Qt::ControlModifier);
    press(3, Qt::NoModifier, Qt::RightButton); // selected: all kept
    EXPECT_EQ(Selected(), (std::vector<int>{1, 3}));
    QMenu* menu = editor->ContextMenu();
    QTRY_VERIFY(menu->isVisible());
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), "Delete");
    menu->hide();
    press(0, Qt::NoModifier, Qt::RightButton); // unselected: alone
    EXPECT_EQ(Selected(), (std::vector<int>{0}));
    menu->hide();
    press(4, Qt::ControlModifier);
    Animation* kept[] = {Main().instances[1].animation, Main().instances[2].animation,
                         Main().instances[3].animation};
    editor->DeleteAction()->trigger();
    ASSERT_EQ(Main().instances.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Main().instances[size_t(i)].animation, kept[i]);
}

// A press on an eye (any button) flips its row's enabled flag and greys the
// bar; the hover over it shows the pointing hand.
TEST_F(Timeline, TheEyeBoxTogglesTheAnimation)
{
    Animation* row = AddRow(0.0f, 4.0f, true);
    const int y = RowY(0);
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::MiddleButton}) {
        Press(Layer(), button, QPoint(10, y));
        Release(Layer(), button, QPoint(10, y));
    }
    EXPECT_TRUE(row->enabled);
    Press(Layer(), Qt::RightButton, QPoint(15, y));
    Release(Layer(), Qt::RightButton, QPoint(15, y));
    EXPECT_FALSE(row->enabled);
    editor->ContextMenu()->hide();
    EXPECT_TRUE(VstTest::Near(Track().grab().toImage().pixelColor(45, y), QColor(130, 130, 130)));
    Main().DeselectAll();
    Press(Layer(), Qt::LeftButton, QPoint(17, y)); // beside the eye: selects only
    EXPECT_FALSE(row->enabled);
    EXPECT_TRUE(row->IsSelected());
    Drag(Layer(), QPoint(6, y), Qt::NoButton);
    EXPECT_EQ(Layer().cursor().shape(), Qt::PointingHandCursor);
}

// Dragging a range end snaps to frames and stops 3 pixels before the other
// end; the fields follow. A click in the ruler deselects and jumps there
// and a drag after it does nothing more; the pointer drags the time, not
// before 0; the middle button pans, not before 0.
TEST_F(Timeline, DragsMoveTheRangeTheTimeAndTheView)
{
    Animation* row = AddRow(0.0f, 4.0f);
    row->Select();
    Press(Track(), Qt::LeftButton, QPoint(30, 15));
    EXPECT_EQ(Track().DragMode(), TimelineDragMode::RangeStart);
    Drag(Track(), QPoint(88, 15)); // 2.93 s: within 0.1 s of the end
    EXPECT_FLOAT_EQ(Main().startTime, 1.0f);
    Drag(Track(), QPoint(84, 15));
    EXPECT_FLOAT_EQ(Main().startTime, 2.8f);
    EXPECT_DOUBLE_EQ(editor->StartField()->value(), 84.0);
    Drag(Track(), QPoint(120, 15)); // past the end
    EXPECT_FLOAT_EQ(Main().startTime, 2.8f);
    Release(Track(), Qt::LeftButton, QPoint(120, 15));
    EXPECT_EQ(Track().DragMode(), TimelineDragMode::None);
    Press(Track(), Qt::LeftButton, QPoint(90, 16));
    Drag(Track(), QPoint(150, 16));
    EXPECT_FLOAT_EQ(Main().endTime, 5.0f);
    EXPECT_DOUBLE_EQ(editor->EndField()->value(), 150.0);
    Release(Track(), Qt::LeftButton, QPoint(150, 16));

    // The ruler, away from the range and the pointer.
    Main().currentTime = 0.0f;
    Press(Track(), Qt::LeftButton, QPoint(45, 8));
    EXPECT_FALSE(row->IsSelected());
    EXPECT_FLOAT_EQ(Main().currentTime, 1.5f);
    Drag(Track(), QPoint(70, 8));
    EXPECT_FLOAT_EQ(Main().currentTime, 1.5f);
    Release(Track(), Qt::LeftButton, QPoint(70, 8));

    Press(Track(), Qt::LeftButton, QPoint(45, 100));
    EXPECT_EQ(Track().DragMode(), TimelineDragMode::Pointer);
    Drag(Track(), QPoint(76, 100));
    EXPECT_NEAR(Main().currentTime, 76.0f / 30.0f, 1e-5);
    Drag(Track(), QPoint(-20, 100));
    EXPECT_FLOAT_EQ(Main().currentTime, 0.0f);
    Release(Track(), Qt::LeftButton, QPoint(-20, 100));

    Main().endTime = 60.0f; // a track wider than the pane
    Track().leftEdgeTime = 1.0f;
    Press(Track(), Qt::MiddleButton, QPoint(300, 100));
    Drag(Track(), QPoint(240, 100), Qt::MiddleButton);
    EXPECT_FLOAT_EQ(Track().leftEdgeTime, 3.0f);
    EXPECT_EQ(Track().HorizontalBar()->value(), 90);
    Drag(Track(), QPoint(400, 100), Qt::MiddleButton);
    EXPECT_FLOAT_EQ(Track().leftEdgeTime, 0.0f);
    Release(Track(), Qt::MiddleButton, QPoint(400, 100));
}

// While an animation is recorded no press changes anything.
TEST_F(Timeline, PressesWhileRecordingAreIgnored)
{
    Animation* row = AddRow(0.0f, 4.0f);
    Main().recording = true;
    Press(Track(), Qt::LeftButton, QPoint(50, RowY(0)));
    Press(Track(), Qt::LeftButton, QPoint(45, 8));
    Press(Track(), Qt::LeftButton, QPoint(30, 15));
    Drag(Track(), QPoint(50, 15));
    Press(Layer(), Qt::LeftButton, QPoint(10, RowY(0)));
    EXPECT_FALSE(row->IsSelected());
    EXPECT_TRUE(row->enabled);
    EXPECT_FLOAT_EQ(Main().currentTime, 2.0f);
    EXPECT_FLOAT_EQ(Main().startTime, 1.0f);
}

// The scroll ranges: the track's reaches the end of the play range, the
// layer's the longest name at 8 pixels a character.
TEST_F(Timeline, ScrollRangesFollowThePlayRangeAndTheNames)
{
    Main().endTime = 100.0f;
    editor->RefreshRange();
    const int w = Track().width();
    EXPECT_EQ(Track().HorizontalBar()->maximum(), int(3000 - w + 30.0f / 3 + 2));
    Main().endTime = 3.0f;
    editor->RefreshRange();
    EXPECT_EQ(Track().HorizontalBar()->maximum(), 0);
    AddRow(0.0f, 1.0f, false, false, "short");
    editor->RefreshRange();
    EXPECT_EQ(Layer().HorizontalBar()->maximum(), 0);
    const QString longName(60, QLatin1Char('n'));
    AddRow(0.0f, 1.0f, false, false, longName.toLatin1().constData());
    editor->RefreshRange();
    EXPECT_EQ(Layer().HorizontalBar()->maximum(), 480);
}
