/*
 * Checks how picture files are copied into a folder when a document's images are saved together,
 * and when an image counts as changed on disk. The tests write plain text under picture names,
 * since copying compares bytes and never decodes them. Each Image is filled by hand with a path
 * and a file time, the two fields that CopyImageFilesToFolder updates and IsFileModified reads.
 */
#include "graphics/Image.h"
#include "support/TestSeams.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>
#include <set>

using namespace Sartorine;

namespace {

// Makes the parent folders too. The file is closed on return, so the time ImageOf then reads is
// that of the finished file.
QString Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
    return path;
}

// The marker keeps a missing file apart from an empty one.
QByteArray Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// An image as the library leaves it after loading the file (no GL texture).
std::unique_ptr<Image> ImageOf(const QString& path)
{
    auto image = std::make_unique<Image>();
    image->filePath = QFileInfo(path).absoluteFilePath();
    image->fileTime = QFileInfo(path).lastModified();
    return image;
}

} // namespace

TEST(ImageFiles, CopiesReuseOnlyIdenticalFilesOfTheSameName)
{
    const QString root = VstTest::MakeScratchFolder();
    const QString target = root + "/saved";
    Write(target + "/a.png", "another picture");
    Write(target + "/b.png", "picture b");
    auto clashing = ImageOf(Write(root + "/src/a.png", "picture a"));
    auto identical = ImageOf(Write(root + "/src2/b.png", "picture b"));
    auto fresh = ImageOf(Write(root + "/src/c.png", "picture c"));
    // Never written: a missing source is passed over with its path unchanged, and the call still
    // succeeds.
    auto gone = ImageOf(root + "/src/gone.png");
    gone->filePath = root + "/src/gone.png";

    ASSERT_TRUE(CopyImageFilesToFolder(
        target, {clashing.get(), identical.get(), fresh.get(), gone.get()}));

    EXPECT_EQ(Read(target + "/a.png"), "another picture") << "an existing file is never overwritten";
    // The name is taken by other contents, so the copy gets the suffix _2 and the image points to
    // it.
    EXPECT_EQ(clashing->filePath, QFileInfo(target + "/a_2.png").absoluteFilePath());
    EXPECT_EQ(Read(clashing->filePath), "picture a");
    EXPECT_EQ(identical->filePath, QFileInfo(target + "/b.png").absoluteFilePath());
    EXPECT_FALSE(QFileInfo::exists(target + "/b_2.png"));
    EXPECT_EQ(fresh->filePath, QFileInfo(target + "/c.png").absoluteFilePath());
    EXPECT_EQ(Read(fresh->filePath), "picture c");
    // The time must move with the path, or the image would at once count as modified.
    EXPECT_EQ(fresh->fileTime, QFileInfo(fresh->filePath).lastModified());
    EXPECT_EQ(gone->filePath, root + "/src/gone.png");

    // Saved again into the same folder: every image already lies there.
    ASSERT_TRUE(CopyImageFilesToFolder(target, {clashing.get(), identical.get(), fresh.get()}));
    EXPECT_EQ(clashing->filePath, QFileInfo(target + "/a_2.png").absoluteFilePath());
    EXPECT_FALSE(QFileInfo::exists(target + "/a_3.png"));
}

TEST(ImageFiles, TwoPicturesOfOneNameGetTwoFiles)
{
    const QString root = VstTest::MakeScratchFolder();
    auto first = ImageOf(Write(root + "/one/a.png", "first"));
    auto second = ImageOf(Write(root + "/two/a.png", "second"));
    // The second picture meets the copy made of the first within the same call; the target folder
    // does not exist beforehand.
    ASSERT_TRUE(CopyImageFilesToFolder(root + "/saved", {first.get(), second.get()}));
    EXPECT_NE(first->filePath, second->filePath);
    EXPECT_EQ(Read(first->filePath), "first");
    EXPECT_EQ(Read(second->filePath), "second");
}

TEST(ImageFiles, AFolderThatCannotBeMadeChangesNoImage)
{
    const QString root = VstTest::MakeScratchFolder();
    // A plain file in the place of a parent folder makes creating the folder fail whatever the
    // user's rights.
    const QString blocker = Write(root + "/file", "not a folder");
    auto image = ImageOf(Write(root + "/a.png", "a"));
    const QString before = image->filePath;
    EXPECT_FALSE(CopyImageFilesToFolder(blocker + "/saved", {image.get()}));
    EXPECT_EQ(image->filePath, before);
}

TEST(ImageFiles, ModifiedMeansAnExistingFileWithAnotherTime)
{
    const QString path = Write(VstTest::MakeScratchFolder() + "/a.png", "a");
    auto image = ImageOf(path);
    EXPECT_FALSE(image->IsFileModified());

    QFile f(path);
    // Qt sets a file time only on an open file, and ReadWrite leaves the contents in place.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(image->fileTime.addSecs(5), QFileDevice::FileModificationTime));
    f.close();
    EXPECT_TRUE(image->IsFileModified());

    QFile::remove(path);
    EXPECT_FALSE(image->IsFileModified()) << "a missing file is not a change";

    image->filePath.clear();
    // An empty path is reported on stderr and, like a missing file, counts as not modified.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(image->IsFileModified());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Image Load:: error. m_FilePath is NULL-string\n");
}
