// The picking tool's pick centre as the 3D view recomputes it after every
// simulation step: the mean of the picked element's selected 3D items, or of
// the first selected element's when nothing is picked, gathered in lists the
// tool keeps (no allocation once they are sized) and never mixed with an
// earlier step's selection.
#include "cloth/ClothControllerFixture.h"
#include "support/AllocationCount.h"

#include "core/Matrix4.h"
#include "document/Library.h"
#include "scene/Transformer3D.h"
#include "tools/AvatarWindowPickingAction.h"

#include <gtest/gtest.h>

using namespace Sartorine;

namespace {

class PickCenter : public VstTest::ClothGarment {
protected:
    void SetUp() override
    {
        ClothGarment::SetUp();
        savedTool = gLibrary.actionMode3D;
        gLibrary.actionMode3D = 0;
        left = Grid(2, 2, 10.0f, Vector2(0, 0));
        right = Grid(2, 2, 10.0f, Vector2(100, 0));
        Build();
        ASSERT_TRUE(cloth->HasSimulationData());
        for (Pattern* p : {left, right})
            for (uint32_t v = 0; v < p->Mesh3D::vertexCount; ++v) p->vertices[v].z = p == left ? 50.0f : -30.0f;
        gLibrary.currentClothController = cloth.get();
        cloth->pickedPattern = cloth->pickedTriangle = -1;
    }
    void TearDown() override
    {
        gLibrary.DeselectAll();
        gLibrary.currentClothController = nullptr;
        gLibrary.actionMode3D = savedTool;
        ClothGarment::TearDown();
    }

    int savedTool = 0;
    Pattern* left = nullptr;
    Pattern* right = nullptr;
};

void ExpectAt(const Vector3& got, const Vector3& want)
{
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.z, want.z, 1e-3f);
}

TEST_F(PickCenter, StepsReuseTheToolsListsAndFollowTheSelection)
{
    AvatarWindowPickingAction tool(nullptr, nullptr);
    Transformer3D node("Picked");
    node.SetLocalMatrix(Matrix4::Translation(Vector3(5, 6, 7)));
    node.UpdateWorldMatrix();
    ASSERT_EQ(FindElementById(unsigned(node.id)), &node);

    struct Case {
        const char* label;
        bool pickPattern; // else nothing picked and the node selected
        bool rightSelected;
    };
    for (const Case& c : {Case{"the first selected element", false, false},
                          Case{"a picked pattern and one other selected", true, true},
                          Case{"a picked pattern alone", true, false}}) {
        SCOPED_TRACE(c.label);
        gLibrary.DeselectAll();
        if (c.rightSelected) right->Select();
        if (c.pickPattern) tool.SetPickedId(int(left->id));
        else {
            tool.SetPickedId(0);
            node.Select();
        }
        tool.UpdatePickCenter(nullptr);
        const Vector3 want = !c.pickPattern   ? node.GetPosition()
                             : c.rightSelected ? (left->GetPosition() + right->GetPosition()) * 0.5f
                                               : left->GetPosition();
        ExpectAt(tool.pickCenter, want);
        // The steps after the first allocate nothing.
        const long allocations = VstTest::CountAllocations([&] {
            for (int step = 0; step < 3; ++step) tool.UpdatePickCenter(nullptr);
        });
        if (VstTest::kCountsAllocations) EXPECT_EQ(allocations, 0);
        ExpectAt(tool.pickCenter, want);
    }
}

} // namespace
