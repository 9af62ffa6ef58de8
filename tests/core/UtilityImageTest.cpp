/*
 * Runs two picture helpers on real files: loading an image file into a pixmap and writing a
 * thumbnail beside a document path. The load tests first put their input on disk, then check
 * either the messages raised or the pixels read back. The thumbnail test hangs its own frame into
 * the shared gLibrary object, where the helper finds its picture source, and has to clear that
 * pointer before the frame goes out of scope.
 */
#include "core/Utility.h"

#include "support/RecordingFrame.h"
#include "support/TestData.h"
#include "document/Library.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QSize>

namespace VstTest {
namespace {

using namespace Sartorine;

QString SaveImage(const QImage& image, const QString& name, const char* format)
{
    const QString path = MakeScratchFolder() + "/" + name;
    EXPECT_TRUE(image.save(path, format));
    return path;
}

TEST(LoadImageToPixmap, UnreadableFilesGiveTheirMessageCodesAndKeepThePixmap)
{
    QImage valid(4, 4, QImage::Format_ARGB32);
    valid.fill(Qt::red);
    QFile full(SaveImage(valid, "whole.png", "PNG"));
    ASSERT_TRUE(full.open(QIODevice::ReadOnly));
    // Forty bytes cover the 8-byte PNG signature and the 25-byte header chunk, so the size is
    // still readable but no pixel data is complete.
    const QByteArray truncated = full.readAll().left(40);
    // 249 bytes whose header claims a picture of 150994951 x 5 pixels.
    QFile huge(DataFile("bmp-claims-huge-width.bmp"));
    ASSERT_TRUE(huge.open(QIODevice::ReadOnly));
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* code;
        // -1 means the kind is not compared; such a case checks that the message names the path
        // instead.
        int kind;
    } cases[] = {
        {"notes.png", "plain text, not a picture", "E12007", -1},
        {"cut.png", truncated, "E12004", 8},
        {"huge.bmp", huge.readAll(), "E12004", 8},
    };
    for (const Case& c : cases) {
        ScriptedMessages messages;
        const QString path = WriteScratchFile(c.name, c.bytes);
        // The 3 x 3 size matches none of the input pictures, so a failed load that replaced or
        // cleared the pixmap would show up as a changed size.
        QPixmap pixmap(3, 3);
        EXPECT_FALSE(LoadImageToPixmap(pixmap, path)) << c.name;
        EXPECT_EQ(pixmap.size(), QSize(3, 3));
        ASSERT_EQ(messages.Shown().size(), 1u) << c.name;
        const ShownMessage& shown = messages.Shown()[0];
        EXPECT_TRUE(shown.text.contains(c.code)) << shown.text.toStdString();
        if (c.kind == 8) {
            EXPECT_EQ(shown.kind, 8);
            // A picture that does not load is no crash.
            EXPECT_EQ(shown.buttons, QStringList({"OK"}));
        } else {
            EXPECT_TRUE(shown.text.contains(path));
        }
    }
}

TEST(LoadImageToPixmap, KeepsRowOrderAndAlpha)
{
    QImage indexed(2, 1, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
    indexed.setPixel(0, 0, 0);
    indexed.setPixel(1, 0, 1);
    QImage tall(1, 2, QImage::Format_ARGB32);
    // Red 10 at alpha 40 is stored as about 2 (10 * 40 / 255) and comes back near 13, which is why
    // the colour checks below allow a difference of 3.
    tall.setPixel(0, 0, qRgba(10, 20, 30, 40));
    tall.setPixel(0, 1, qRgba(200, 100, 50, 255));
    struct Case {
        QString path;
        QImage expected;
    } cases[] = {
        {SaveImage(indexed, "palette.bmp", "BMP"), indexed.convertToFormat(QImage::Format_ARGB32)},
        {SaveImage(tall, "alpha.png", "PNG"), tall},
    };
    for (const Case& c : cases) {
        QPixmap pixmap;
        ASSERT_TRUE(LoadImageToPixmap(pixmap, c.path)) << c.path.toStdString();
        const QImage got = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(got.size(), c.expected.size());
        for (int y = 0; y < got.height(); ++y)
            for (int x = 0; x < got.width(); ++x)
            {
                // The pixmap keeps premultiplied pixels: faint colours may
                // round by a few units, alpha never.
                const QRgb g = got.pixel(x, y), e = c.expected.pixel(x, y);
                EXPECT_EQ(qAlpha(g), qAlpha(e));
                EXPECT_NEAR(qRed(g), qRed(e), 3);
                EXPECT_NEAR(qGreen(g), qGreen(e), 3);
                EXPECT_NEAR(qBlue(g), qBlue(e), 3);
            }
    }
}

class GrabbingFrame : public RecordingFrame {
public:
    QPixmap* RenderThumbnail(const QSize& size) override
    {
        QPixmap frame(1600, 900);
        frame.fill(Qt::green);
        // The caller gets a heap pixmap to which this class keeps no pointer. Fitting 1600 x 900
        // into 300 x 300 gives width 300 and height 300 * 900 / 1600 = 168.75, cut to 168.
        return new QPixmap(frame.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
};

TEST(SaveThumbnailBesideFile, OnlyProjectsAndPackedGarmentsGetOne)
{
    GrabbingFrame frame;
    // The checks up to the reset below are EXPECTs, which carry on after a failure, so the global
    // cannot keep pointing at this local frame.
    gLibrary.mainFrame = &frame;
    const QString folder = MakeScratchFolder();
    EXPECT_TRUE(SaveThumbnailBesideFile(folder + "/a.ZPAC", 300, 300));
    const QImage written(folder + "/a.png");
    EXPECT_EQ(written.size(), QSize(300, 168));
    EXPECT_FALSE(SaveThumbnailBesideFile(folder + "/b.pac", 300, 300));
    EXPECT_FALSE(QFileInfo::exists(folder + "/b.png"));
    gLibrary.mainFrame = nullptr;
    // Without a main frame there is nothing to render, and the helper reports false.
    EXPECT_FALSE(SaveThumbnailBesideFile(folder + "/c.zprj", 300, 300));
}

} // namespace
} // namespace VstTest
