// The real pattern window beside the real 3D widget whose context it shares,
// as the main window places them, with the form, a recording main frame, the
// pattern window's key bindings and a reader of the 2D widget's painted
// frames. A fixture derives from it, calls Open in its SetUp (before or
// after adding to the editor, then Show) and Close in its TearDown.
#pragma once

#include "core/DialogMessageBox.h"
#include "core/Matrix4.h"
#include "core/form/VestoriaClass.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/Pattern.h"
#include "support/AutoValueDialogs.h"
#include "support/PatternWindowBindings.h"
#include "support/RecordingFrame.h"
#include "support/SceneFrameReader.h"
#include "view/GraphicsView.h"
#include "view/QtView2D.h"
#include "view/View2DWidget.h"
#include "view/View3DWidget.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QMainWindow>
#include <QOpenGLContext>
#include <QTest>

#include <memory>

namespace VstTest {

class PatternWindowBeside3D {
public:
    static constexpr int kViewWidth = 320;
    static constexpr int kViewHeight = 240;

    // The two widgets side by side, not shown yet; message boxes go to the
    // presenter given.
    void Open(Sartorine::DialogMessageBox::Presenter presenter)
    {
        using namespace Sartorine;
        if (QOpenGLContext* current = QOpenGLContext::currentContext()) current->doneCurrent();
        gLibrary.Initialize();
        keys = std::make_unique<PatternWindowBindings>();
        keptPresenter = DialogMessageBox::SetPresenter(std::move(presenter));
        form.setupUi(&formOwner);
        auto* layout = new QHBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        view3D = new View3DWidget(QSurfaceFormat::defaultFormat(), &window, nullptr, &form, 0, 0);
        layout->addWidget(view3D->Host());
        view2D = new View2DWidget(QSurfaceFormat::defaultFormat(), &window, view3D, nullptr, &frame,
                                  &form);
        layout->addWidget(view2D->Host());
        window.resize(2 * kViewWidth, kViewHeight);
        scene = view2D->Scene();
        editor = scene->Editor();
        reader = new SceneFrameReader;
        scene->addItem(reader);
    }
    // Shown and painted once, then the origin in the middle at 2.375 mm per
    // pixel (an exact wheel round trip: 380 -> 500 -> 380).
    void Show()
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        Frame();
        editor->camera.localMatrix = Sartorine::Matrix4();
        editor->camera.halfWidth = 380.0f;
    }
    // The editor's patterns are let go of (their counts forced down: the
    // store deletes them), the widgets and the store emptied.
    void Close()
    {
        using namespace Sartorine;
        for (Pattern* p : editor->patterns) {
            p->DetachFromParent();
            while (p->referenceCount > 0) p->MinusRefer();
        }
        editor->patterns.Clear(false);
        // Each host view deletes its viewport, the widget.
        delete view2D->Host();
        delete view3D->Host();
        keys.reset();
        gLibrary.ClearAll();
        DialogMessageBox::SetPresenter(keptPresenter);
    }

    // The next painted frame, read back from the 2D widget.
    QImage Frame()
    {
        const int before = reader->reads;
        scene->RequestRedraw();
        EXPECT_TRUE(QTest::qWaitFor([&] { return reader->reads > before; }));
        return reader->frame;
    }
    // The widget pixel of a pattern point: the inverse of PixelToPattern.
    QPointF Pixel(const Sartorine::Vector2& p) const
    {
        const Sartorine::Camera& c = editor->camera;
        const Sartorine::Vector3 eye = Sartorine::InvertRigidMatrix4(c.localMatrix).GetTranslation();
        const float w = float(c.viewport[2]) / 2, h = float(c.viewport[3]) / 2;
        const float x = (p.x - eye.x) / c.halfWidth * w + w;
        const float y = (p.y - eye.y) / c.halfHeight * h + h;
        return {x, scene->PaintedHeight() - y};
    }

    std::unique_ptr<PatternWindowBindings> keys;
    Sartorine::DialogMessageBox::Presenter keptPresenter;
    QMainWindow formOwner;
    Ui::VestoriaClass form;
    RecordingFrame frame;
    AutoValueDialogs dialogs;
    QWidget window;
    Sartorine::View3DWidget* view3D = nullptr;
    Sartorine::View2DWidget* view2D = nullptr;
    Sartorine::QtView2D* scene = nullptr;
    Sartorine::PatternEditor* editor = nullptr;
    SceneFrameReader* reader = nullptr;
};

} // namespace VstTest
