// The textures an AMX file's arrangement names: loaded into GL once per
// entry, only for patterns the import made, and never from outside the
// file's folder.
#include "../exchange/AmxText.h"

#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "graphics/Texture.h"
#include "support/DocumentFixture.h"
#include "support/GLTestContext.h"
#include "support/LoadedGarment.h"
#include "support/TestSeams.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Sartorine;
using namespace VstTest;

namespace {

// The GL context is made current before the base fixture is set up, and the loaded garment is
// released before the base is torn down, while that context still exists. The context is also the
// first member declared, so it is destroyed after the others.
class AmxImportTextures : public Document {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
        gl.MakeCurrent();
        Document::SetUp();
    }
    void TearDown() override
    {
        ReleaseLoadedGarment(editor, sets);
        Document::TearDown();
    }

    GLTestContext gl{8, 8};
    ScriptedMessages messages;
    QTemporaryDir dir;
    SegmentSetList sets;
};

TEST_F(AmxImportTextures, LoadOnceForPatternsThatWereMade)
{
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    for (const char* name : {"sub/front.png", "sub/ghost.png", "outside.png"})
        ASSERT_TRUE(picture.save(dir.filePath(name)));
    // All three pictures exist on disk, so one that stays unloaded was refused by its entry and
    // not for want of a file. Names resolve against the folder of garment.amx: "front.png" is
    // sub/front.png, and "../outside.png" is a real picture one level up.
    AmxText t;
    t.Sized();
    t.Part("Front").Pos(1, 2, 0, 0, 1, 0).SewLines(AmxText::ChainRect(0, 0, 10, 10), 5).Close();
    t.Open("arrangement");
    t.Group("front", "front.png", {{"normalPos", 1, "", 50, true}, {"mirrorPos", 2, "", 50, true}});
    t.Group("ghost", "ghost.png", {{"normalPos", 77, "", 50, true}});
    t.Group("out", "../outside.png", {{"normalPos", 1, "", 50, true}});
    t.Close();
    const std::string text = t.str();
    const QString path = dir.filePath("sub/garment.amx");
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text.data(), qint64(text.size()));
    out.close();

    // The library may already hold textures, so the check is on growth.
    const size_t textures = gLibrary.textures.size();
    ASSERT_TRUE(editor.ReadGarmentBody(nullptr, 241, false, path, 100.0f, 5.0f, false, 2, false,
                                       false, path));
    ASSERT_EQ(editor.patterns.size(), 2u);
    // The two front entries share one texture. Position 77 belongs to no pattern and the outside
    // path is refused, so neither adds another.
    ASSERT_EQ(gLibrary.textures.size(), textures + 1);
    Texture* loaded = gLibrary.textures.elements.back();
    EXPECT_TRUE(loaded->GetFilePath().endsWith("front.png")) << loaded->GetFilePath().toStdString();
    gLibrary.textures.Remove(loaded); // the store's list deletes what it gives up
}

} // namespace
