// The pictures of commands and controls: every picture the build renders is
// in the compiled-in resources at its listed size and drawn (a flat frame or
// a placeholder's frame and mark holds three colours at most), the states of
// one control differ, and every picture the style sheet names is there.
#include "app/style/ApplicationStyleSheet.h"
#include "support/TestData.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

QImage Picture(const QString& name)
{
    return QImage(":/Vestoria/Resources/" + name).convertToFormat(QImage::Format_ARGB32);
}

int DistinctColours(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
    return colours.size();
}

struct Listed {
    QString name;
    QSize size;
    bool background; // drawn in its own colours, may be one colour
};

std::vector<Listed> RenderedPictures()
{
    std::vector<Listed> all;
    QFile list(VstTest::ResourcesDir() + "/pictures/pictures.txt");
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) return all;
    for (const QString& line : QString::fromUtf8(list.readAll()).split('\n')) {
        const QStringList words = line.split(' ', Qt::SkipEmptyParts);
        if (words.size() < 3 || words[0].startsWith('#')) continue;
        const QStringList size = words[1].split('x');
        all.push_back({words[0], QSize(size.value(0).toInt(), size.value(1).toInt()),
                       words.contains("raw")});
    }
    return all;
}

} // namespace

TEST(Pictures, EveryRenderedPictureIsThereAtItsSizeAndDrawn)
{
    const std::vector<Listed> all = RenderedPictures();
    ASSERT_GT(all.size(), 400u);
    QHash<QString, QImage> byName;
    for (const Listed& p : all) {
        SCOPED_TRACE(p.name.toStdString());
        const QImage image = Picture(p.name);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), p.size);
        if (!p.background) EXPECT_GE(DistinctColours(image), 4);
        byName.insert(p.name, image);
    }
    // A control's states look different: its normal, pointed-at, on and
    // disabled pictures.
    int pairs = 0;
    for (auto it = byName.cbegin(); it != byName.cend(); ++it) {
        if (!it.key().endsWith("_none.png")) continue;
        const QString stem = it.key().left(it.key().size() - int(sizeof("_none.png")) + 1);
        for (const char* state : {"_over.png", "_on.png", "_onover.png", "_disable.png"}) {
            const auto other = byName.constFind(stem + state);
            if (other == byName.cend()) continue;
            EXPECT_NE(it.value(), other.value()) << it.key().toStdString() << " " << state;
            ++pairs;
        }
    }
    EXPECT_GT(pairs, 150);
}

TEST(Pictures, TheStyleSheetsPicturesAreThereAndItsControlsAreDrawn)
{
    const QString sheet = Sartorine::BuildApplicationStyleSheet();
    const QRegularExpression url(QStringLiteral("url\\(:/?Vestoria/Resources/([^)]+)\\)"));
    QSet<QString> names;
    for (auto m = url.globalMatch(sheet); m.hasNext();) names.insert(m.next().captured(1));
    ASSERT_GT(names.size(), 40);
    for (const QString& name : names) EXPECT_FALSE(Picture(name).isNull()) << name.toStdString();

    // Check boxes, radio buttons and the scroll bars' arrows: drawn, and
    // their on, off and disabled pictures apart.
    const char* groups[][4] = {
        {"Common/btn_checkbox_on.png", "Common/btn_checkbox_off.png",
         "Common/btn_checkbox_on_deactivate.png", "Common/btn_checkbox_off_deactivate.png"},
        {"Common/btn_radio_on.png", "Common/btn_radio_off.png", "Common/btn_radio_deact_on.png",
         "Common/btn_radio_deact_off.png"},
        {"Common/scroll_img_up_none.png", "Common/scroll_img_down_none.png",
         "Common/scroll_img_left_none.png", "Common/scroll_img_right_none.png"},
    };
    for (const auto& group : groups) {
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(group[i]);
            EXPECT_TRUE(names.contains(group[i]));
            const QImage image = Picture(group[i]);
            EXPECT_GE(DistinctColours(image), 4);
            for (int j = 0; j < i; ++j) EXPECT_NE(image, Picture(group[j])) << group[j];
        }
    }
}
