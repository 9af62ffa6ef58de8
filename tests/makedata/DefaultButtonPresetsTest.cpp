// The default button presets the data tool writes beside the program: each
// reads as a style of its kind, with its model, tie points and thumbnail.
#include "document/Library.h"
#include "sewing/ButtonStyleBase.h"
#include "support/MannequinFiles.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

using namespace Sartorine;

namespace {

class DefaultButtonPresets : public ::testing::Test {
protected:
    void SetUp() override { gLibrary.Initialize(); }
    void TearDown() override { gLibrary.ClearAll(); }
    VstTest::ScriptedMessages messages;
};

TEST_F(DefaultButtonPresets, HeadAndHoleReadWhole)
{
    ButtonHeadStyle head(VstTest::MannequinFile(QStringLiteral("Model/Cloth/Trim/ButtonHead/BasicButtonHeadStyle.btn")));
    ASSERT_TRUE(head.IsRead());
    EXPECT_EQ(head.GetName(), "Basic Button");
    ASSERT_TRUE(head.thumbnail);
    EXPECT_EQ(head.thumbnail->size(), QSize(37, 37));
    EXPECT_GT(head.Mesh3D::triangleCount, 0u);
    EXPECT_NE(head.renderShape, nullptr);
    EXPECT_GT(head.heightOffset, 3.0f);
    for (const ButtonBindRecord& r : head.bindRecords) EXPECT_NEAR(r.w0 + r.w1 + r.w2, 1.0f, 1e-5f);

    ButtonHoleStyle hole(VstTest::MannequinFile(QStringLiteral("Model/Cloth/Trim/ButtonHole/testButtonHole.bth")));
    ASSERT_TRUE(hole.IsRead());
    EXPECT_TRUE(QFileInfo(hole.textureFile).isFile());
    EXPECT_TRUE(messages.Shown().empty());
}

} // namespace
