// Face materials of fabrics reset or made separate, through their undo
// records: undo, redo and undo again each leave the fabric exactly as before
// or after the change, and a record keeps its fabric from being purged.
#include "support/DocumentFixture.h"
#include "sewing/FaceMaterial.h"
#include "undo/UnReAddFabric.h"
#include "undo/UnReFaceMaterialRecords.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace VstTest {
namespace {

// Each test starts with one fabric and changes it directly, then hands the record the state from
// before; the record is built after the change and is never asked to make it.
class FaceMaterialRecords : public DocumentWithFrame<> {
protected:
    void SetUp() override
    {
        DocumentWithFrame::SetUp();
        fabric = NewFabric("Cotton");
    }
    Fabric* fabric = nullptr;
};

TEST_F(FaceMaterialRecords, ResetOfFrontAndBackComesBackWithItsParameters)
{
    // The front gets 50 and the back 77, so a record that mixed up the two faces would fail the
    // checks.
    fabric->front->shininess = 50.0f;
    fabric->SetSeparateFace(true, 1);
    ASSERT_NE(fabric->back, nullptr);
    fabric->back->shininess = 77.0f;
    fabric->back->diffuse.a = 0.25f;
    // Copied by value before the reset, because the back is null once the face is shared again.
    // The order matches the record's lists: saved[0] is face 0 of the fabric, saved[1] is face 1.
    std::vector<Material> saved{Material(*fabric->front), Material(*fabric->back)};
    // The reset: the front takes the default's parameters, the back is shared.
    fabric->front->CopyFrom(Material());
    fabric->SetSeparateFace(false, 1);
    const float resetShininess = fabric->front->shininess;
    UnReResetMaterial record(&editor, {fabric, fabric}, {0, 1}, saved, {}, {});

    auto expectBefore = [&] {
        EXPECT_EQ(fabric->front->shininess, 50.0f);
        EXPECT_TRUE(fabric->separateBack);
        // A failed ASSERT returns from this lambda only, which is enough to keep the next two
        // lines from dereferencing null.
        ASSERT_NE(fabric->back, nullptr);
        EXPECT_EQ(fabric->back->shininess, 77.0f);
        EXPECT_EQ(fabric->back->diffuse.a, 0.25f);
    };
    auto expectAfter = [&] {
        EXPECT_EQ(fabric->front->shininess, resetShininess);
        EXPECT_FALSE(fabric->separateBack);
        EXPECT_EQ(fabric->back, nullptr);
    };
    record.Undo(&editor);
    expectBefore();
    record.Redo(&editor);
    expectAfter();
    record.Undo(&editor);
    expectBefore();
}

TEST_F(FaceMaterialRecords, SeparateFaceRedoGivesBackTheMaterialItMade)
{
    // Taken before the face is made separate, so it holds the null back that undo must restore.
    std::vector<FaceMaterial*> stored{fabric->back};
    FaceMaterial* made = fabric->SetSeparateFace(true, 1);
    ASSERT_NE(made, nullptr);
    const uint32_t face = 1;
    {
        UnReSetFaceMaterial record(&editor, {fabric}, stored, {made}, &face);
        record.Undo(&editor);
        EXPECT_FALSE(fabric->separateBack);
        EXPECT_EQ(fabric->back, nullptr);
        EXPECT_TRUE(IsAlive(int(made->id))) << "the record keeps it";
        record.Redo(&editor);
        EXPECT_TRUE(fabric->separateBack);
        EXPECT_EQ(fabric->back, made);
        record.Undo(&editor);
        EXPECT_EQ(fabric->back, nullptr);
        // The record goes out of scope with the change applied, so its destructor must give up its
        // own hold and leave the fabric's material alone.
        record.Redo(&editor);
    }
    EXPECT_EQ(fabric->back, made);
    EXPECT_EQ(made->referenceCount, 1u) << "the face's own reference alone";
}

TEST_F(FaceMaterialRecords, AFabricARecordStillHoldsIsNotPurged)
{
    // Kept as a number, since the fabric may no longer be readable after the last purge.
    const int id = int(fabric->id);
    const uint32_t face = 1;
    FaceMaterial* made = fabric->SetSeparateFace(true, 1);
    // Held by pointer so that the test can destroy it between the two purges.
    auto record = std::make_unique<UnReSetFaceMaterial>(&editor, std::vector<Fabric*>{fabric},
                                                        std::vector<FaceMaterial*>{nullptr},
                                                        std::vector<FaceMaterial*>{made}, &face);
    gLibrary.fabricList.Remove(fabric);
    PurgeUnreferencedFabrics();
    ASSERT_TRUE(IsAlive(id));
    record->Undo(&editor);
    EXPECT_FALSE(fabric->separateBack);
    record.reset();
    PurgeUnreferencedFabrics();
    EXPECT_FALSE(IsAlive(id)) << "released with the record";
}

} // namespace
} // namespace VstTest
