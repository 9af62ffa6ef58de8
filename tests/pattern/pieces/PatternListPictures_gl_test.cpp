// The stitch pictures the packed garment may take from the pattern list:
// pictures only, never another file a garment names.
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PatternList.h"
#include "sewing/OuterLineStitchShape2D.h"
#include "support/GLDocument.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>

using namespace Sartorine;

namespace {

class PatternListPictures : public VstTest::GLDocument {};

TEST_F(PatternListPictures, StitchPicturesArePicturesOnly)
{
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QString thread = folder + "/thread.png", thin = folder + "/thread.thin.png";
    ASSERT_TRUE(picture.save(thread, "PNG"));
    ASSERT_TRUE(picture.save(thin, "PNG"));
    // A name a crafted garment could carry: a local file that is no picture.
    const QString secret = folder + "/secret.txt";
    QFile file(secret);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not for packing");
    file.close();

    auto p = std::make_unique<Pattern>();
    p->InitFromPointsStraight({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, nullptr, true, false, false);
    auto inner = std::make_unique<Shape2D>();
    p->innerShapes.push_back(inner.get());
    OuterLineStitchShape2D onPattern, onInner;
    onPattern.texturePath = thread;
    onInner.texturePath = secret;
    p->OuterLineStitches.push_back(&onPattern);
    inner->OuterLineStitches.push_back(&onInner);
    PatternList list;
    list.push_back(p.get());

    QStringList out;
    list.CollectStitchTexturePaths(out);
    EXPECT_EQ(out, (QStringList{thread, thin}));
    p->innerShapes.elements.clear();
    p->OuterLineStitches.elements.clear();
    inner->OuterLineStitches.elements.clear();
}

} // namespace
