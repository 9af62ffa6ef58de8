// ClothToolGarment: the garment of the cloth tool suites, built from the
// editor's patterns with its render shapes and made the current one; the
// tool mode, pin group counter and held keys and buttons are given back.
#pragma once

#include "cloth/ClothControllerFixture.h"
#include "core/ViewControlSettings.h"
#include "document/Library.h"
#include "sewing/Pin.h"

#include <gtest/gtest.h>

namespace VstTest {

class ClothToolGarment : public ClothGarment {
protected:
    void SetUp() override
    {
        using namespace Sartorine;
        ClothGarment::SetUp();
        savedTool = gLibrary.actionMode3D;
        savedCounter = PinGroupCounter;
        savedKeys = HeldKeyState;
        savedButtons = HeldButtonState;
    }
    void TearDown() override
    {
        using namespace Sartorine;
        HeldKeyState = savedKeys;
        HeldButtonState = savedButtons;
        PinGroupCounter = savedCounter;
        gLibrary.actionMode3D = savedTool;
        gLibrary.currentClothController = nullptr;
        if (cloth) {
            delete cloth->renderNode;
            cloth->renderNode = nullptr;
        }
        editor.ClearUndoStack();
        ClothGarment::TearDown();
    }
    // Call after the patterns are made.
    void BuildCurrentGarment()
    {
        NewController();
        cloth->displayMode = 1;
        Build();
        ASSERT_TRUE(cloth->HasSimulationData());
        cloth->RebuildRenderShapes(true);
        Sartorine::gLibrary.currentClothController = cloth.get();
    }

private:
    int savedTool = 0, savedCounter = 0, savedKeys = 0, savedButtons = 0;
};

} // namespace VstTest
