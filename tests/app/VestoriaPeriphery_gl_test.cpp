// The main window's periphery commands on the real 3D widget under Xvfb:
// the texture refresh brings a fabric's changed picture into its GL
// texture, icon and fabric-list thumbnail and keeps the old picture when the
// changed file no longer loads; the background colour shows in the grab, and
// a cancelled dialog in sketch mode keeps the user's colour.
#include "SaveFixture.h"
#include "app/browsers/FabricListWidget.h"
#include "app/dialogs/ColorDialog.h"
#include "app/mainwindow/Vestoria.h"
#include "graphics/Image.h"
#include "graphics/Texture.h"
#include "pattern/pieces/Fabric.h"
#include "support/PixelNear.h"
#include "view/QtView3D.h"
#include "view/View3DWidget.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QOpenGLContext>
#include <QPixmap>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Sartorine;
using VstTest::Distance;

namespace {

class PeripheryGLWindow : public Vestoria {
public:
    using Vestoria::Vestoria;
    View2DBase* GetView2D() override { return &recording2D; }
    VstTest::RecordingView2D recording2D;
};

QString WritePeripheryImage(const QString& path, QColor colour)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

// Moves the file's time on, so that it reads as saved again.
void TouchLater(const QString& path, int seconds)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QFileInfo(path).lastModified().addSecs(seconds),
                              QFileDevice::FileModificationTime));
}

class PeripheryGL : public VstTest::SaveDocument<PeripheryGLWindow> {
protected:
    void SetUp() override
    {
        if (QOpenGLContext* current = QOpenGLContext::currentContext()) current->doneCurrent();
        SaveDocument::SetUp();
        window->resize(900, 600);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        scene = window->view3D->Scene();
        ASSERT_TRUE(scene && scene->camera);
        QTRY_VERIFY(scene->paintedFrames > 0);
        scene->backgroundShown = false;
    }

    // The GL texture's first pixel, read back through a PNG.
    QRgb TexturePixel(const Image& image)
    {
        window->view3D->makeCurrent();
        const QString png = folder + "/readback.png";
        QFile::remove(png);
        EXPECT_TRUE(image.SaveGlTextureAsPng(png));
        window->view3D->doneCurrent();
        return QImage(png).pixel(0, 0);
    }

    QtView3D* scene = nullptr;
    VstTest::ScriptedMessages boxes;
};

} // namespace

TEST_F(PeripheryGL, ARefreshShowsAChangedPictureAndKeepsTheOldOneWhenTheFileNoLongerLoads)
{
    Fabric* fabric = NewFabric("Printed");
    ASSERT_TRUE(fabric->front);
    ASSERT_EQ(fabric->back, nullptr) << "the back shows the front's material";
    const QString path = WritePeripheryImage(folder + "/print.png", Qt::red);
    int face = 0;
    window->view3D->makeCurrent();
    ASSERT_TRUE(gLibrary.ApplyImageToFabrics(path, {fabric}, &face));
    window->view3D->doneCurrent();
    window->RebuildFabricList();
    Texture* texture = fabric->front->FindTextureByType(0);
    ASSERT_TRUE(texture && texture->image && texture->Thumbnail());
    Image* image = texture->image;
    EXPECT_EQ(image->filePath.toStdString(), QFileInfo(path).absoluteFilePath().toStdString());
    const int row = window->GetFabricIndex(fabric);
    ASSERT_GE(row, 0);
    const auto rowPicture = [&]() -> QRgb {
        const QPixmap* shown = window->fabricList->Row(row)->Picture()->pixmap();
        return shown && !shown->isNull() ? shown->toImage().pixel(2, 2) : 0;
    };
    const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
    EXPECT_LE(Distance(TexturePixel(*image), red), 3);
    EXPECT_LE(Distance(rowPicture(), red), 60);

    // Nothing changed on disk: only the redraws.
    int redraws = window->recording2D.requests;
    window->OnRefreshTextures();
    EXPECT_EQ(window->recording2D.requests, redraws + 1);
    EXPECT_EQ(texture->image, image);

    // Saved again in blue: the texture, its icon, the fabric's thumbnail and
    // its row show it, and the views are drawn again.
    WritePeripheryImage(path, Qt::blue);
    TouchLater(path, 10);
    redraws = window->recording2D.requests;
    window->OnRefreshTextures();
    EXPECT_EQ(window->recording2D.requests, redraws + 2);
    EXPECT_EQ(texture->image, image) << "reloaded in place";
    EXPECT_LE(Distance(TexturePixel(*image), blue), 3);
    ASSERT_TRUE(texture->Thumbnail());
    EXPECT_EQ(texture->Thumbnail()->size(), QSize(75, 37));
    EXPECT_LE(Distance(texture->Thumbnail()->toImage().pixel(3, 3), blue), 3);
    EXPECT_LE(Distance(fabric->thumbnail.pixel(3, 3), blue), 60);
    EXPECT_LE(Distance(rowPicture(), blue), 60);

    // Overwritten with what is no picture: the blue picture stays shown.
    const int name = image->textureName;
    const QDateTime time = image->fileTime;
    {
        QFile broken(path);
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("half a picture");
    }
    TouchLater(path, 20);
    window->OnRefreshTextures();
    EXPECT_EQ(image->textureName, name);
    EXPECT_EQ(image->fileTime, time) << "tried again at the next refresh";
    EXPECT_EQ(image->width, 8);
    EXPECT_LE(Distance(TexturePixel(*image), blue), 3);
    EXPECT_LE(Distance(rowPicture(), blue), 60);
}

TEST_F(PeripheryGL, TheChosenBackgroundShowsAndACancelInSketchModeKeepsTheUsersColour)
{
    const float grey[4] = {0.4f, 0.4f, 0.4f, 1.0f};
    std::copy(grey, grey + 4, scene->clearColor);
    std::copy(grey, grey + 4, scene->secondColor);
    QColor answer(10, 200, 30, 255);
    std::vector<QColor> asked;
    struct Restore {
        ColorDialog::Presenter previous;
        ~Restore() { ColorDialog::SetPresenter(std::move(previous)); }
    } restore{
        ColorDialog::SetPresenter([&](const QColor& initial, QWidget* parent, const QString& title,
                                      QColorDialog::ColorDialogOptions options) {
            EXPECT_EQ(parent, window.get());
            EXPECT_EQ(title, "Select Color");
            EXPECT_TRUE(options.testFlag(QColorDialog::ShowAlphaChannel));
            asked.push_back(initial);
            return answer;
        })};
    window->OnChangeBackgroundColor();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], QColor(102, 102, 102, 255));
    EXPECT_FLOAT_EQ(scene->clearColor[1], 200.0f / 255.0f);
    EXPECT_FLOAT_EQ(scene->secondColor[1], 200.0f / 255.0f);
    const QRgb green = qRgb(10, 200, 30);
    QImage grab = window->GrabView3D(false);
    ASSERT_FALSE(grab.isNull());
    EXPECT_LE(Distance(grab.pixel(4, 4), green), 3);

    // Sketch mode draws on white; a cancelled dialog there changes nothing,
    // and leaving it brings the user's colour back.
    const int mode = gLibrary.workMode;
    window->OnChangeToSimulationMode(false);
    window->OnChangeToSketchMode(false);
    ASSERT_EQ(gLibrary.workMode, 2);
    EXPECT_FLOAT_EQ(scene->clearColor[0], 1.0f);
    answer = QColor();
    window->OnChangeBackgroundColor();
    EXPECT_FLOAT_EQ(scene->clearColor[0], 1.0f);
    EXPECT_FLOAT_EQ(scene->secondColor[1], 200.0f / 255.0f);
    window->OnChangeToSimulationMode(false);
    ASSERT_EQ(gLibrary.workMode, 1);
    EXPECT_FLOAT_EQ(scene->clearColor[1], 200.0f / 255.0f);
    grab = window->GrabView3D(false);
    EXPECT_LE(Distance(grab.pixel(4, 4), green), 3);
    gLibrary.workMode = mode;
}
