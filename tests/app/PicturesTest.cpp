// The pictures of commands and controls: every picture the build renders is
// in the compiled-in resources at its listed size and drawn (a flat frame or
// a placeholder's frame and mark holds three colours at most; a background
// or a line at least two), the states of one control differ, the cursors
// are drawn at their hot spots and apart, and every picture the style sheet
// and the sources name is there.
#include "app/style/ApplicationStyleSheet.h"
#include "support/TestData.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <cstring>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

QImage Picture(const QString& name, const QString& prefix = QStringLiteral("/Vestoria"))
{
    return QImage(":" + prefix + "/Resources/" + name).convertToFormat(QImage::Format_ARGB32);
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
    bool background; // drawn in its own or the state's surface colours
    QString prefix;
    QPoint hotSpot; // a cursor's, else (-1, -1)
    QString label;  // the "@" text drawn in its corner, if any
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
        Listed p{words[0], QSize(size.value(0).toInt(), size.value(1).toInt()),
                 words.contains("raw") || words.contains("themed"), QStringLiteral("/Vestoria"),
                 QPoint(-1, -1)};
        for (const QString& w : words) {
            if (w.startsWith("prefix=")) p.prefix = w.mid(7);
            if (w.startsWith('@') && !words.contains("tab")) p.label = w.mid(1);
            if (w.startsWith("cursor=")) {
                const QStringList hot = w.section('@', 1).split(',');
                p.hotSpot = QPoint(hot.value(0).toInt(), hot.value(1).toInt());
            }
        }
        all.push_back(p);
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
        const QImage image = Picture(p.name, p.prefix);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), p.size);
        EXPECT_GE(DistinctColours(image), p.background ? 2 : 4);
        byName.insert(p.name, image);
    }
    // A control's states look different: its normal, pointed-at, on,
    // pressed and disabled pictures.
    const struct {
        const char* normal;
        std::vector<const char*> others;
    } families[] = {
        {"_none.png", {"_over.png", "_on.png", "_onover.png", "_disable.png", "_press.png",
                       "_deact.png"}},
        {"_Nor.png", {"_Sel.png", "_Over.png"}},
    };
    int pairs = 0;
    for (auto it = byName.cbegin(); it != byName.cend(); ++it) {
        for (const auto& family : families) {
            if (!it.key().endsWith(family.normal)) continue;
            const QString stem = it.key().left(it.key().size() - int(strlen(family.normal)));
            for (const char* state : family.others) {
                const auto other = byName.constFind(stem + state);
                if (other == byName.cend()) continue;
                EXPECT_NE(it.value(), other.value()) << it.key().toStdString() << " " << state;
                ++pairs;
            }
        }
    }
    EXPECT_GT(pairs, 180);
}

TEST(Pictures, CursorsAreDrawnAtTheirHotSpotsAndApart)
{
    std::vector<std::pair<QString, QImage>> cursors;
    for (const Listed& p : RenderedPictures()) {
        if (p.hotSpot.x() < 0) continue;
        SCOPED_TRACE(p.name.toStdString());
        const QImage image = Picture(p.name, p.prefix);
        ASSERT_FALSE(image.isNull());
        // The pointer's tip, or the cross's or the glyph's middle, lies on
        // the hot spot: something opaque within two pixels of it.
        int opaque = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const QPoint at = p.hotSpot + QPoint(dx, dy);
                if (image.rect().contains(at)) opaque += qAlpha(image.pixel(at)) > 200;
            }
        EXPECT_GT(opaque, 0);
        cursors.emplace_back(p.name, image);
    }
    ASSERT_GT(cursors.size(), 80u);
    // The pattern window's and the 3D window's cursor of one tool may look
    // alike; every other two differ.
    const auto tool = [](const QString& name) {
        const QString file = name.section('/', -1);
        return file.startsWith("2d_") || file.startsWith("3d_") ? file.mid(3) : file;
    };
    for (size_t i = 0; i < cursors.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (tool(cursors[i].first) != tool(cursors[j].first))
                EXPECT_NE(cursors[i].second, cursors[j].second)
                    << cursors[i].first.toStdString() << " " << cursors[j].first.toStdString();
}

// A label is drawn whole: none of its accent-coloured pixels reaches the
// picture's right edge, where a label too wide for its corner was cut
// ("zpac" read "zpa" on the library's tiles, "W1" lost its 1).
TEST(Pictures, EveryLabelIsDrawnInsideItsPicture)
{
    int labelled = 0;
    for (const Listed& p : RenderedPictures()) {
        if (p.label.isEmpty() || p.hotSpot.x() >= 0) continue;
        SCOPED_TRACE(p.name.toStdString());
        const QImage image = Picture(p.name, p.prefix);
        ASSERT_FALSE(image.isNull());
        ++labelled;
        const int x = image.width() - 1;
        int edge = 0;
        for (int y = 0; y < image.height(); ++y) {
            const QRgb c = image.pixel(x, y);
            edge += qAlpha(c) > 128 && qRed(c) - qBlue(c) > 60 && qRed(c) >= qGreen(c);
        }
        EXPECT_EQ(edge, 0) << "label " << p.label.toStdString();
    }
    EXPECT_GT(labelled, 100);
}

TEST(Pictures, EveryPictureTheSourcesNameIsThere)
{
    // Names written out whole in the program's sources; the ones put
    // together from a stem are checked where their widgets are built.
    const QRegularExpression named(
        QStringLiteral("\":/?((?:Vestoria|AvatarEditor/Avatar)/Resources/[A-Za-z0-9_/]+\\.png)\""));
    QSet<QString> names;
    QDirIterator files(VstTest::ResourcesDir() + "/../src", {"*.cpp", "*.h"}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (auto m = named.globalMatch(text); m.hasNext();) names.insert(m.next().captured(1));
    }
    ASSERT_GT(names.size(), 25);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QImage image(":/" + name);
        ASSERT_FALSE(image.isNull());
        EXPECT_GE(DistinctColours(image.convertToFormat(QImage::Format_ARGB32)), 2);
    }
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
