// The general and avatar pages in the shared main window: a fresh settings
// store, the document initialised, the window shown; the typing, slider and
// undo helpers their suites share. Header only.
#pragma once

#include "SharedWindow.h"
#include "app/mainwindow/ConverterRunner.h"
#include "app/mainwindow/Vestoria.h"
#include "core/VersionInfo.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "editor/UnReFunction.h"
#include "support/DocumentFixture.h"
#include "support/TestSeams.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QMouseEvent>
#include <QSettings>
#include <QSlider>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace VstTest {

// Drives the pages with key and mouse events instead of setting values, so edits pass through the
// widgets' own handling before a suite checks the undo steps. That needs an exposed, active
// window, which SetUp waits for after initialising the document. What SetUp replaces or saves is
// put back in TearDown, once the garment is released. Steps and TopLevel both read the editor's
// current undo index, so they follow undo and redo.
class AbsentConverterForGeneralPages : public Sartorine::ConverterRunner {
public:
    bool IsAvailable() const override { return false; }
    bool Start(const QString&, const QString&) override { return false; }
};

class GeneralPagesWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        using namespace Sartorine;
        FillStartupVersionInfo(VersionInfo::Instance());
        previousSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, MakeScratchFolder());
        previousConverter = InstallConverter(std::make_unique<AbsentConverterForGeneralPages>());
        gLibrary.Initialize();
        // Taken after Initialize, so it is the fresh document's unit that TearDown restores when a
        // case has switched it.
        keptUnit = gLibrary.drawing.displayUnit;
        window = &SharedWindow::Get(SharedWindow::Editor::Window, SharedWindow::Show::Shown);
        editor = gLibrary.GetPatternEditor();
        // A fatal failure here skips the case but still runs TearDown, which therefore tests
        // editor before releasing the garment.
        ASSERT_NE(editor, nullptr);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    void TearDown() override
    {
        using namespace Sartorine;
        gLibrary.drawing.displayUnit = keptUnit;
        gLibrary.DeselectAll();
        if (editor) ReleaseGarment(*editor);
        SharedWindow::Done();
        gLibrary.ClearAll();
        InstallConverter(std::move(previousConverter));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previousSettings);
    }
    static void TearDownTestSuite() { SharedWindow::Release(); }

    void Focus(QWidget* widget)
    {
        widget->setFocus(Qt::OtherFocusReason);
        // A widget has focus only once its window is active, which may take some turns of the
        // event loop, so it is polled.
        QTRY_VERIFY(widget->hasFocus());
    }
    // Works for any box with selectAll, such as a line edit or a spin box. Selecting first makes
    // the keys replace the old text, and Return commits the entry.
    template <class Box> void Type(Box* box, const char* text)
    {
        Focus(box);
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // The style option is filled by hand because QSlider's own initStyleOption is protected.
    static QPoint Handle(QSlider* slider)
    {
        QStyleOptionSlider option;
        option.initFrom(slider);
        option.orientation = slider->orientation();
        option.minimum = slider->minimum();
        option.maximum = slider->maximum();
        option.sliderPosition = slider->sliderPosition();
        option.sliderValue = slider->value();
        return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
    }
    // Presses the handle, moves it by dx pixels in steps and lets go.
    static void Drag(QSlider* slider, int dx)
    {
        const QPoint from = Handle(slider);
        QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, from);
        // Confirms that the press hit the handle; a press on the groove would not start a drag.
        QTRY_VERIFY(slider->isSliderDown());
        // Integer division rounds the steps between, but the last is exact: dx = 10 moves to 2, 5,
        // 7 and 10.
        for (int step = 1; step <= 4; ++step) {
            QMouseEvent move(QEvent::MouseMove, from + QPoint(dx * step / 4, 0), Qt::LeftButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(slider, &move);
        }
        QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, from + QPoint(dx, 0));
    }
    // The steps applied (a step recorded after an undo replaces those undone).
    size_t Steps() const { return size_t(editor->currentUndoIndex + 1); }
    int TopLevel() const
    {
        // An index of -1 means no step is applied, and there is no entry to read. Index 0 is the
        // first step, for which Steps gives 1.
        return editor->currentUndoIndex < 0 ? -1 : editor->undoStack[size_t(editor->currentUndoIndex)]->GetUpdateLevel();
    }

    KeptVersionInfo keptVersion;
    QString previousSettings;
    std::unique_ptr<Sartorine::ConverterRunner> previousConverter;
    Sartorine::Vestoria* window = nullptr;
    Sartorine::PatternEditor* editor = nullptr;
    int keptUnit = 4;
};

} // namespace VstTest
