// The fabric list's drops of pictures, which become textures: with a
// current GL context, in the real main window (see BrowserListsFixture.h).
#include "BrowserListsFixture.h"

#include "graphics/Material.h"
#include "pattern/pieces/Fabric.h"
#include "support/GLTestContext.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Sartorine;

namespace {

class BrowserListsGL : public VstTest::ObjectBrowserListsTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
        gl.MakeCurrent();
        ObjectBrowserListsTest::SetUp();
    }

    VstTest::GLTestContext gl{16, 16};
};

TEST_F(BrowserListsGL, FabricDropsMakeOrTextureFabricsAndRefuseWhatIsNoLocalFile)
{
    Fabric* plain = NewFabric("Plain");
    Fabric* other = NewFabric("Other");
    ShowTab("tabFabric");
    Fabrics().Refresh();
    const int rows = Fabrics().RowCount();
    const QStringList pictures = {Picture("a.png"), Picture("b.png"), Picture("c.png")};
    gl.MakeCurrent();

    // Three pictures on the list: three fabrics, named apart, one step.
    size_t steps = Steps();
    Drop(&Fabrics(), *Files(pictures));
    ASSERT_EQ(Fabrics().RowCount(), rows + 3);
    EXPECT_EQ(Steps(), steps + 1);
    const std::vector<QString> names = FabricNames();
    EXPECT_NE(names[size_t(rows)], names[size_t(rows + 1)]);
    EXPECT_NE(names[size_t(rows + 1)], names[size_t(rows + 2)]);
    EXPECT_NE(names[size_t(rows)], names[size_t(rows + 2)]);
    for (int p = rows; p < rows + 3; ++p) {
        EXPECT_TRUE(Fabrics().FabricAt(p)->IsSelected());
        EXPECT_TRUE(Fabrics().FabricAt(p)->GetMaterial(0)->FindTextureByType(0));
    }
    window->OnEditUndo();
    EXPECT_EQ(Fabrics().RowCount(), rows);

    // HTML, text, a remote address or a missing file: nothing changes.
    steps = Steps();
    QMimeData html;
    html.setHtml(pictures.front());
    html.setText(pictures.front());
    QMimeData remote;
    remote.setUrls({QUrl("http://example.com/a.png"), QUrl::fromLocalFile(folder + "/missing.png")});
    for (const QMimeData* data : {static_cast<const QMimeData*>(&html), static_cast<const QMimeData*>(&remote)}) {
        Drop(&Fabrics(), *data);
        Drop(Fabrics().Row(0), *data);
    }
    EXPECT_EQ(Fabrics().RowCount(), rows);
    EXPECT_EQ(Steps(), steps);

    // A picture on an unselected row textures that fabric only.
    gLibrary.DeselectAll();
    plain->Select();
    Fabrics().Refresh();
    steps = Steps();
    Drop(Fabrics().Row(Fabrics().IndexOfFabric(other)), *Files({Picture("d.png", Qt::blue)}));
    EXPECT_TRUE(other->GetMaterial(0)->FindTextureByType(0));
    EXPECT_FALSE(plain->GetMaterial(0)->FindTextureByType(0));
    EXPECT_TRUE(other->IsSelected());
    EXPECT_FALSE(plain->IsSelected());
    EXPECT_EQ(Steps(), steps + 1);

    // A damaged fabric file says so and changes nothing.
    QFile damaged(QDir(folder).filePath("bad.zfab"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a fabric");
    damaged.close();
    VstTest::ScriptedMessages boxes;
    steps = Steps();
    Drop(&Fabrics(), *Files({damaged.fileName()}));
    Drop(Fabrics().Row(Fabrics().IndexOfFabric(plain)), *Files({damaged.fileName()}));
    EXPECT_EQ(Fabrics().RowCount(), rows);
    EXPECT_EQ(Steps(), steps);
    EXPECT_FALSE(boxes.Shown().empty());
}

} // namespace
