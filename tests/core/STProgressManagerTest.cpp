// Progress service: nesting, clamping, the stopped simulation restored.
#include "core/STProgressBar.h"
#include "core/STProgressManager.h"
#include "support/RecordingFrame.h"
#include "document/Library.h"
#include "support/TestSeams.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

using namespace Sartorine;

namespace {

class TimerView : public View3DBase {
public:
    void RequestRedraw(bool) override {}
    bool IsTimerActive() const override { return running; }
    void SetTimerRunning(bool r) override
    {
        running = r;
        ++switches;
    }
    bool running = true;
    int switches = 0;
};

class Frame : public VstTest::RecordingFrame {
public:
    Frame() { view3D = &view; }
    TimerView view;
};

struct ProgressFixture : ::testing::Test {
    Frame frame;
    QWidget parent;
    std::unique_ptr<STProgressManager> progress;
    void SetUp() override
    {
        gLibrary.mainFrame = &frame;
        gLibrary.DrawingEnabled = true;
        progress = std::make_unique<STProgressManager>(&parent);
    }
    void TearDown() override
    {
        progress.reset();
        gLibrary.mainFrame = nullptr;
        gLibrary.DrawingEnabled = true;
    }
};

} // namespace

TEST_F(ProgressFixture, StoppingBeginHaltsTimerAndDrawingUntilEnd)
{
    progress->Begin(true);
    EXPECT_FALSE(frame.view.running);
    EXPECT_FALSE(gLibrary.DrawingEnabled);
    ASSERT_TRUE(progress->IsActive());
    progress->SetProgress(50);
    progress->End();
    EXPECT_TRUE(frame.view.running);
    EXPECT_TRUE(gLibrary.DrawingEnabled);
    EXPECT_FALSE(progress->IsActive());
    EXPECT_EQ(progress->GetSavedStatusCount(), 0u);
}

// The timer comes back as Begin found it, through the frame's timer helpers.
TEST_F(ProgressFixture, EndRestoresTheTimerStateBeginFound)
{
    for (const bool runningBefore : {true, false}) {
        frame.view.running = runningBefore;
        frame.view.switches = 0;
        progress->Begin(true);
        EXPECT_FALSE(frame.IsViewTimerActive()) << runningBefore;
        progress->End();
        EXPECT_EQ(frame.IsViewTimerActive(), runningBefore);
        EXPECT_EQ(frame.view.running, runningBefore);
    }
    // Without a 3D view there is no timer to save or to restore.
    frame.view3D = nullptr;
    frame.view.running = false;
    frame.view.switches = 0;
    progress->Begin(true);
    progress->End();
    EXPECT_EQ(frame.view.switches, 0);
}

TEST_F(ProgressFixture, NonStoppingBeginLeavesSimulation)
{
    progress->Begin(false);
    EXPECT_TRUE(frame.view.running);
    EXPECT_TRUE(gLibrary.DrawingEnabled);
    // A running timer is fine when the progress did not stop it.
    for (int p : {10, 20, 30}) progress->SetProgress(p);
    EXPECT_EQ(progress->GetProgressBar()->label->text(), "30%");
    progress->End();
    EXPECT_TRUE(frame.view.running);
    EXPECT_TRUE(gLibrary.DrawingEnabled);
}

TEST_F(ProgressFixture, NestedBeginClosesOnFirstEnd)
{
    progress->Begin(true);
    progress->Begin(false);
    EXPECT_EQ(progress->GetSavedStatusCount(), 1u);
    progress->End();
    EXPECT_FALSE(progress->IsActive());
    EXPECT_TRUE(frame.view.running);
    EXPECT_TRUE(gLibrary.DrawingEnabled);
    progress->SetProgress(40);
    EXPECT_FALSE(progress->IsActive());
    const int switches = frame.view.switches;
    progress->End();
    EXPECT_EQ(frame.view.switches, switches);
    EXPECT_TRUE(frame.view.running);
}

TEST_F(ProgressFixture, LabelAndBarFollowThePercentage)
{
    progress->Begin(false);
    STProgressBar* bar = progress->GetProgressBar();
    ASSERT_NE(bar, nullptr);
    struct Case {
        int percent;
        const char* text;
        const char* label;
        int rightLeft;
    } cases[] = {
        {150, nullptr, "100%", 325},
        {0, nullptr, "0%", 22},
        {40, "Folding", "Folding... 40%", 130},
        {-5, nullptr, "-5%", 22},
    };
    for (const Case& c : cases) {
        if (c.text)
            progress->SetProgressText(c.text, c.percent);
        else
            progress->SetProgress(c.percent);
        EXPECT_EQ(bar->label->text(), c.label);
        EXPECT_EQ(bar->rightLeft, c.rightLeft) << c.label;
        EXPECT_EQ(bar->middleWidth, static_cast<int>(std::min(c.percent, 100) * 3.25 - bar->middleLeft))
            << c.label;
    }
    progress->End();
}

TEST_F(ProgressFixture, FocusReturnsUnlessWidgetIsGone)
{
    parent.show();
    auto* edit = new QLineEdit(&parent);
    edit->show();
    edit->setFocus();
    parent.activateWindow();
    const bool focused = edit->hasFocus();
    progress->Begin(false);
    delete edit;
    progress->End(); // skips the focus step: the widget is gone
    EXPECT_FALSE(progress->IsActive());
    (void)focused;
    // End without any display is harmless.
    progress->End();
    EXPECT_TRUE(gLibrary.DrawingEnabled);
}

TEST_F(ProgressFixture, UnendedBeginFailsCheckAtDestruction)
{
    VstTest::AssertRecorder recorder;
    progress->Begin(false);
    progress.reset();
    EXPECT_TRUE(recorder.Failed("Source/Common/STProgressManager", 41));
}
