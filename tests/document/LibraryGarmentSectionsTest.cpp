// The document's three sections of a garment file, one after another in the
// container's payload as the garment writer lays them out: each reader has to
// stop exactly where its section ends for the next one to read.
#include "support/DocumentFixture.h"

#include "support/SketchRecordFiles.h"
#include "core/FileContainer.h"
#include "pattern/shapes/Shape2D.h"
#include "sewing/SeamAllowanceProperty.h"
#include "sewing/SewingStyleProperty.h"
#include "support/TestSeams.h"
#include "scene/Camera.h"

#include <QImage>
#include <QPixmap>

#include <cstdio>
#include <memory>

namespace VstTest {
namespace {

constexpr unsigned kCurrent = 241;

class GarmentSections : public Document {
protected:
    SketchEditor* AddLayer(float tag) { return SketchTest::AddTaggedLayer(&camera, tag); }

    Camera camera;
};

TEST_F(GarmentSections, FabricsStylesAndSketchLayersReadBackInTurnFromTheContainer)
{
    Fabric* silk = NewFabric("Silk");
    silk->friction = 0.2f;
    AddPattern(silk);
    SewingStyleProperty* standard = AddStyle("Sewing Style");
    ++standard->referenceCount; // the pattern editor's default style
    AddStyle("Felled")->seamAllowance->seamType = 1;
    AddLayer(10);
    SketchEditor* current = AddLayer(11);
    AddLayer(12);
    gLibrary.SetCurrentSketchEditor(current);

    const QString path = MakeScratchFolder() + "/garment.zpac";
    {
        FileContainer out(path, StorageStream, FileKindZpac, "w");
        QImage picture(8, 6, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        out.thumbnail = std::make_unique<QPixmap>(QPixmap::fromImage(picture));
        FILE* file = nullptr;
        ASSERT_TRUE(out.GetPayloadFile(&file));
        const bool written = gLibrary.WriteFabrics(file) && gLibrary.WriteSewingStyles(file) &&
                             gLibrary.WriteSketchEditors(file);
        ASSERT_TRUE(out.FinishPayload(file));
        ASSERT_TRUE(written);
    }
    gLibrary.ClearSketchEditors();
    // Read as a fresh window reads it, where the written fabric is not
    // listed (a listed equal one would stand for it).
    silk->DeselectAndClearFlagA();
    const size_t fabrics = gLibrary.fabricLibrary.size();

    FileContainer in(path, StorageStream, FileKindZpac, "r");
    ASSERT_TRUE(in.headerValid);
    FILE* file = nullptr;
    ASSERT_TRUE(in.GetPayloadFile(&file));
    std::vector<Fabric*> readFabrics;
    int first = -1;
    ASSERT_TRUE(gLibrary.ReadFabrics(file, QString(), kCurrent, readFabrics, first, false));
    std::vector<SewingStyleProperty*> readStyles;
    ASSERT_TRUE(gLibrary.ReadSewingStyles(file, QString(), kCurrent, readStyles, false));
    ASSERT_TRUE(gLibrary.ReadSketchEditors(file, kCurrent, &camera, false));
    EXPECT_EQ(std::fgetc(file), EOF) << "the payload is read to its end";

    ASSERT_EQ(readFabrics.size(), 1u);
    EXPECT_EQ(readFabrics[0]->name, "Silk");
    EXPECT_EQ(readFabrics[0]->friction, 0.2f);
    EXPECT_EQ(first, static_cast<int>(fabrics));

    ASSERT_EQ(readStyles.size(), 1u);
    EXPECT_EQ(readStyles[0]->name, "Felled");
    EXPECT_EQ(readStyles[0]->seamAllowance->seamType, 1);
    EXPECT_EQ(gLibrary.extraEntries, (std::vector<SewingStyleProperty*>{standard, readStyles[0]}));

    ASSERT_EQ(gLibrary.sketchEditors.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(SketchTest::LayerTag(gLibrary.sketchEditors[i]), 10.0f + float(i));
    EXPECT_EQ(gLibrary.currentSketchEditor, gLibrary.sketchEditors[1]);
}

} // namespace
} // namespace VstTest
