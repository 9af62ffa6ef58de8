// A garment of the cloth suites under the 3D scene of the program, with a
// recording main frame and 2D view, in the cloth selection mode whose tool
// holds the picked element; the pattern commands' suites start here.
#pragma once

#include "cloth/ClothControllerFixture.h"

#include "document/Library.h"
#include "support/RecordingFrame.h"
#include "tools/AvatarToolFactory.h"
#include "view/QtView3D.h"

#include <gtest/gtest.h>

#include <memory>

namespace VstTest {

class PickingScene : public ClothGarment {
protected:
    // After the garment is current.
    void OpenScene()
    {
        frame.view2D = &view2D;
        scene = std::make_unique<Sartorine::QtView3D>(&frame, nullptr, nullptr, 0, 0);
        frame.view3D = scene.get();
        scene->SetToolFactory(&Sartorine::AvatarToolFactory::Instance());
        scene->SetActionMode(13);
    }
    void TearDown() override
    {
        scene.reset();
        frame.view2D = nullptr;
        frame.view3D = nullptr;
        Sartorine::gLibrary.currentClothController = nullptr;
        editor.ClearUndoStack();
        ClothGarment::TearDown();
    }
    // Null picks nothing.
    void Pick(Sartorine::Element* element)
    {
        ASSERT_TRUE(scene->GetToolFactory()->SetPickedId(scene->currentAction, element ? int(element->id) : 0));
    }

    RecordingFrame frame;
    RecordingView2D view2D;
    std::unique_ptr<Sartorine::QtView3D> scene;
};

} // namespace VstTest
