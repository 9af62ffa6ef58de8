// GarmentSceneWindow: the hand-meshed garment of the cloth suites, built with
// its render shapes, in the real 3D window under Xvfb with the program's
// tools, in tool mode 0 and simulation mode, on the default navigation
// bindings (zoom direction 0). A fixture makes its patterns, then opens the
// window; the store's state is put back after the test.
#pragma once

#include "cloth/ClothControllerFixture.h"

#include "document/Library.h"
#include "scene/Transformer3D.h"
#include "support/NavigationBindings.h"
#include "support/RecordingFrame.h"
#include "support/SceneWindow.h"
#include "tools/AvatarToolFactory.h"

#include <gtest/gtest.h>

#include <QOpenGLContext>

#include <memory>

namespace VstTest {

class GarmentSceneWindow : public ClothGarment, protected SceneWindow {
protected:
    void SetUp() override
    {
        // A context another suite left current would take the widget's frames.
        if (QOpenGLContext* current = QOpenGLContext::currentContext()) current->doneCurrent();
        ClothGarment::SetUp();
        bindings = std::make_unique<NavigationBindings>(0);
        savedFrame = Sartorine::gLibrary.mainFrame;
        savedMode = Sartorine::gLibrary.actionMode3D;
        savedWork = Sartorine::gLibrary.workMode;
        Sartorine::gLibrary.actionMode3D = 0;
        Sartorine::gLibrary.workMode = 1;
    }
    // The editor's patterns made into the current garment, shown textured
    // in a window of that size.
    void OpenGarmentWindow(int width, int height)
    {
        using Sartorine::gLibrary;
        NewController();
        cloth->displayMode = 1;
        cloth->rememberedDisplayMode = 1;
        Build();
        ASSERT_TRUE(cloth->HasSimulationData());
        cloth->RebuildRenderShapes(true);
        cloth->running = false;
        gLibrary.currentClothController = cloth.get();

        OpenSceneWindow(frame, width, height);
        gLibrary.mainFrame = &frame;
        scene->root->AddChild(cloth->renderNode);
        scene->root->UpdateWorldMatrix();
        scene->SetToolFactory(&Sartorine::AvatarToolFactory::Instance());
        ASSERT_TRUE(ShowSceneWindow());
        ASSERT_EQ(widget->width(), width);
        ASSERT_EQ(widget->height(), height);
    }
    void TearDown() override
    {
        using Sartorine::gLibrary;
        if (cloth && cloth->renderNode) cloth->renderNode->DetachFromParent();
        if (widget) CloseSceneWindow();
        gLibrary.mainFrame = savedFrame;
        gLibrary.currentClothController = nullptr;
        if (cloth) {
            delete cloth->renderNode;
            cloth->renderNode = nullptr;
        }
        editor.ClearUndoStack();
        bindings->Restore();
        gLibrary.actionMode3D = savedMode;
        gLibrary.workMode = savedWork;
        ClothGarment::TearDown();
    }

    RecordingFrame frame;
    std::unique_ptr<NavigationBindings> bindings;
    Sartorine::MainFrameBase* savedFrame = nullptr;
    int savedMode = 0, savedWork = 1;
};

} // namespace VstTest
