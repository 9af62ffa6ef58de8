// Files up to version 57 placed the pieces' and prints' textures against the
// world: reading the pattern list turns their grain angles by each shape's
// own rotation. The pictures need GL to be kept by the materials read.
#include <GL/glew.h>

#include "core/DialogMessageBox.h"
#include "document/Library.h"
#include "graphics/Texture.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/PrintTexture.h"
#include "support/DocumentFixture.h"
#include "support/GLTestContext.h"
#include "support/PatternRecordBytes.h"
#include "support/RecordFiles.h"
#include "support/TestSeams.h"

#include <QImage>

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

using namespace Sartorine;
using VstTest::Bytes;
using VstTest::Stream;

class LegacyTexturePlacement : public VstTest::Document {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
        gl.MakeCurrent();
        Document::SetUp();
        keptPresenter = DialogMessageBox::SetPresenter(
            [](DialogMessageBox& box) { box.ClickButton(QStringLiteral("NO")); });
        folder = VstTest::MakeScratchFolder();
        QImage image(8, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        picture = folder + "/weave.png";
        ASSERT_TRUE(image.save(picture, "PNG"));
    }
    void TearDown() override
    {
        DialogMessageBox::SetPresenter(keptPresenter);
        DropRead();
        Document::TearDown();
    }

    void DropRead() { VstTest::DeleteReadPieces(read); }

    // A front material record of version v, with the picture at the angle
    // or, for a NaN angle, without a texture.
    std::string MaterialRecord(unsigned v, float angle)
    {
        if (angle != angle) return VstTest::PatternRecordBytes::MaterialRecord(v);
        auto* source = new Fabric("Source");
        gLibrary.AddFabric(source, false);
        Texture* texture = gLibrary.AddTextureFromFile(picture, QString());
        EXPECT_NE(texture, nullptr);
        if (!texture) return std::string();
        source->front->SetDiffuseTexture(texture);
        source->front->FindTextureByType(0)->angle = angle;
        const std::string written =
            VstTest::Written([&](FILE* f) { return source->front->WriteBinary(f); });
        // Before 74 no base colour block; before 203 no tail.
        const size_t textures = written.size() - 188 - 20;
        return v >= 74 ? written.substr(0, written.size() - 20)
                       : written.substr(0, 164) + written.substr(188, textures);
    }

    // A print record of an old version: its outline turned by the angle,
    // its material, the texture size, and no mesh.
    std::string PrintRecord(unsigned v, float turn, float angle)
    {
        ShapeTest::ShapeRecord outline;
        outline.isHole = false;
        outline.wings.clear();
        outline.turnDegrees = turn;
        Bytes b;
        b.Text(outline.Binary(v)).Text(MaterialRecord(v, angle)).F32(100).F32(50).U32(0).U32(0).U32(0);
        return b.data;
    }

    bool Read(const std::string& bytes, unsigned version)
    {
        Stream in(bytes);
        const QByteArray path = (folder + "/garment.sgm").toLocal8Bit();
        return read.Read(in.File(), version, &editor, path.constData(), 0, 0, false, fabrics, 0);
    }

    VstTest::GLTestContext gl{16, 16};
    DialogMessageBox::Presenter keptPresenter;
    QString folder;
    QString picture;
    PatternList read;
    std::vector<Fabric*> fabrics;
};

bool Textured(FabricShape2D* shape)
{
    Fabric* fabric = shape->GetFabric();
    return fabric && fabric->front && fabric->front->FindTextureByType(0);
}

TEST_F(LegacyTexturePlacement, GrainAnglesTurnByTheirShapesUpToVersion57)
{
    const float none = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        unsigned version;
        float turn, angle;       // the piece's rotation, its texture's angle
        float printTurn, printAngle; // the print's own, under the piece
        float grain, printGrain; // expected
    } cases[] = {
        // angle - turn, whole turns taken off toward zero.
        {"a turned textured piece", 57, 50, 30, 20, 10, -20, -60},
        {"a turn past a half turn", 57, 120, -300, 0, 0, -60, -120},
        {"a turn read as its positive twin", 57, -100, 30, 0, 45, -230, -215},
        {"an untextured piece under a textured print", 57, 50, none, 20, 10, 0, -60},
        {"a textured piece under an untextured print", 57, 50, 30, 20, none, -20, 0},
        {"an unturned piece", 57, 0, 30, 0, 10, 30, 10},
        {"version 58 keeps the stored angles", 58, 50, 30, 20, 10, 30, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VstTest::PatternRecordBytes piece;
        piece.outlineTurn = c.turn;
        piece.material = MaterialRecord(c.version, c.angle);
        piece.prints = {PrintRecord(c.version, c.printTurn, c.printAngle)};
        Bytes b;
        b.U32(1).Text(piece.Binary(c.version));
        ASSERT_TRUE(Read(b.data, c.version));
        ASSERT_EQ(read.size(), 1u);
        Pattern* p = read[0];
        EXPECT_EQ(Textured(p), c.angle == c.angle);
        EXPECT_NEAR(p->grainAngle, c.grain, 1e-3f);
        ASSERT_TRUE(p->printTextures);
        ASSERT_EQ(p->printTextures->size(), 1u);
        PrintTexture* print = (*p->printTextures)[0];
        EXPECT_EQ(print->parent, p);
        EXPECT_EQ(Textured(print), c.printAngle == c.printAngle);
        EXPECT_NEAR(print->grainAngle, c.printGrain, 1e-3f);
        DropRead();
    }
}

} // namespace
