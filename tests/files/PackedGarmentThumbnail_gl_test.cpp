// The pictures of a packed garment from a real GL view: a view drawing two
// coloured halves is saved with the garment; the container's thumbnail is
// that picture fitted into 300 x 400, the side picture shows it at the
// view's size.
#include <GL/glew.h>

#include "core/FileContainer.h"
#include "core/Utility.h"
#include "support/DocumentFixture.h"
#include "support/TestSeams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QPixmap>
#include <QTest>

#include <gtest/gtest.h>

namespace VstTest {
namespace {

// Red on the left half, blue on the right.
class TwoHalves : public QOpenGLWidget {
protected:
    void paintGL() override
    {
        QOpenGLFunctions* gl = context()->functions();
        const int w = int(width() * devicePixelRatioF()), h = int(height() * devicePixelRatioF());
        gl->glEnable(GL_SCISSOR_TEST);
        gl->glScissor(0, 0, w / 2, h);
        gl->glClearColor(0.8f, 0.1f, 0.1f, 1.0f);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        gl->glScissor(w / 2, 0, w - w / 2, h);
        gl->glClearColor(0.1f, 0.1f, 0.8f, 1.0f);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        gl->glDisable(GL_SCISSOR_TEST);
    }
};

class GLView : public RecordingView3D {
public:
    void* GetWidget() override { return widget; }
    QOpenGLWidget* widget = nullptr;
};

// The main window's grab of its 3D view, fitted into the size asked for.
class GrabbingFrame : public RecordingFrame {
public:
    QPixmap* RenderThumbnail(const QSize& size) override
    {
        if (!widget) return nullptr;
        const QImage frame = widget->grabFramebuffer();
        return new QPixmap(QPixmap::fromImage(
            frame.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
    QOpenGLWidget* widget = nullptr;
};

using PackedGarmentPictures = DocumentWithFrame<GrabbingFrame>;

bool Near(QRgb pixel, int r, int g, int b)
{
    const int tolerance = 12;
    return qAbs(qRed(pixel) - r) <= tolerance && qAbs(qGreen(pixel) - g) <= tolerance &&
           qAbs(qBlue(pixel) - b) <= tolerance;
}

TEST_F(PackedGarmentPictures, ThumbnailAndSidePictureShowTheView)
{
    EmptyWorkFolders clean;
    ScriptedMessages messages;
    TwoHalves widget;
    widget.resize(200, 100);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    GLView view3D;
    view3D.widget = &widget;
    RecordingView2D view2D;
    view2D.editor = &editor;
    frame.view3D = &view3D;
    frame.view2D = &view2D;
    frame.widget = &widget;
    editor.syncFlag = true; // nothing to bring to 3D first

    const QString path = MakeScratchFolder() + "/Dress.zpac";
    ASSERT_TRUE(frame.SaveZpacFile(path, ReplaceFileExtension(path, "png")));
    EXPECT_TRUE(messages.Shown().empty());

    Sartorine::FileContainer container(path);
    QPixmap thumbnail;
    ASSERT_TRUE(container.ReadThumbnail(thumbnail));
    EXPECT_EQ(thumbnail.size(), QSize(300, 150)) << "2:1 fitted into 300 x 400";
    const QImage small = thumbnail.toImage();
    EXPECT_TRUE(Near(small.pixel(60, 75), 204, 25, 25));
    EXPECT_TRUE(Near(small.pixel(240, 75), 25, 25, 204));

    const QImage side(ReplaceFileExtension(path, "png"));
    ASSERT_FALSE(side.isNull());
    EXPECT_EQ(side.size(), QSize(200, 100)) << "at the view's size";
    EXPECT_TRUE(Near(side.pixel(side.width() / 4, side.height() / 2), 204, 25, 25));
    EXPECT_TRUE(Near(side.pixel(3 * side.width() / 4, side.height() / 2), 25, 25, 204));

    // A target that cannot be written (a folder of that name) fails the
    // save and leaves no side picture.
    const QString blocked = MakeScratchFolder() + "/Blocked.zpac";
    ASSERT_TRUE(QDir().mkpath(blocked));
    EXPECT_FALSE(frame.SaveZpacFile(blocked, ReplaceFileExtension(blocked, "png")));
    EXPECT_FALSE(QFileInfo::exists(ReplaceFileExtension(blocked, "png")));
    frame.view3D = nullptr;
    frame.view2D = nullptr;
}

} // namespace
} // namespace VstTest
