// SceneWindow: the real 3D widget with its scene in a plain window, for the
// window suites under Xvfb: the scene without floor, background and grid in
// light preset 0, a reader of its painted frames, and QTest mouse events sent
// through the window as the platform delivers them (QTest keeps the held
// buttons for the moves). A fixture mixes it in and opens it in its SetUp.
#pragma once

#include "core/form/VestoriaClass.h"
#include "support/RecordingFrame.h"
#include "support/SceneFrameReader.h"
#include "view/GraphicsView.h"
#include "view/QtView3D.h"
#include "view/View3DWidget.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMainWindow>
#include <QSurfaceFormat>
#include <QTest>
#include <QVBoxLayout>

namespace VstTest {

class SceneWindow {
protected:
    // The widget on the frame, which takes the scene as its 3D view.
    void OpenSceneWindow(RecordingFrame& frame, int width, int height)
    {
        form.setupUi(&formOwner);
        window.resize(width, height);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        widget = new Sartorine::View3DWidget(QSurfaceFormat::defaultFormat(), &window, &frame, &form,
                                             0, 0);
        layout->addWidget(widget->Host());
        scene = widget->Scene();
        frame.view3D = scene;
        reader = new SceneFrameReader;
        scene->addItem(reader);
        scene->floorShown = false;
        scene->backgroundShown = false;
        scene->showGrid = false;
        scene->SetLightPreset(0);
    }
    bool ShowSceneWindow()
    {
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
    void CloseSceneWindow()
    {
        window.hide();
        delete widget->Host();
        widget = nullptr;
        scene = nullptr;
    }

    // The next painted frame.
    QImage Frame()
    {
        const int before = reader->reads;
        scene->RequestRedraw(false);
        EXPECT_TRUE(QTest::qWaitFor([&] { return reader->reads > before; }));
        return reader->frame;
    }
    QPoint InWindow(QPoint p) const { return widget->mapTo(&window, p); }
    void Press(Qt::MouseButton b, QPoint p)
    {
        QTest::mousePress(window.windowHandle(), b, Qt::NoModifier, InWindow(p));
    }
    void Move(QPoint p) { QTest::mouseMove(window.windowHandle(), InWindow(p)); }
    void Release(Qt::MouseButton b, QPoint p)
    {
        QTest::mouseRelease(window.windowHandle(), b, Qt::NoModifier, InWindow(p));
    }

    QMainWindow formOwner;
    Ui::VestoriaClass form;
    QWidget window;
    Sartorine::View3DWidget* widget = nullptr;
    Sartorine::QtView3D* scene = nullptr;
    SceneFrameReader* reader = nullptr;
};

} // namespace VstTest
