// The AMX reader: size and part selection, the placement pass, the mirror
// line of folded parts, the point clean-up, sewing, notches and buttons,
// texture paths, refused files and the cap on repeated messages.
#include "AmxText.h"
#include "support/CommaLocale.h"
#include "support/TestSeams.h"

#include "exchange/AmxFile.h"

#include <QBuffer>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <omp.h>

using namespace Sartorine;
using VstTest::AmxPt;
using VstTest::AmxText;

namespace {

// Each test gets a fresh scratch folder, message recorder and reader. Within one test they are
// shared: a second Read goes through the same reader, and the messages of the first stay in the
// recorder, so later counts must include them.
class AmxFileTest : public ::testing::Test {
protected:
    // Writes text as name in the scratch folder and opens it.
    bool Read(const std::string& text, const QString& name = QStringLiteral("garment.amx"))
    {
        // The name may hold a sub-folder, but QFile creates no directories, so a test that passes
        // one has to make it first.
        const QString path = dir.filePath(name);
        QFile f(path);
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and this helper
        // returns bool.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.data(), qint64(text.size()));
        // The close flushes the buffered bytes; without it the reader could meet a short or empty
        // file.
        f.close();
        return file.Open(path);
    }
    std::vector<QString> Texts() const
    {
        std::vector<QString> out;
        for (const auto& m : messages.Shown()) out.push_back(m.text);
        return out;
    }

    // Declared first and so destroyed last: the folder is removed only after the reader and the
    // recorder are gone.
    QTemporaryDir dir;
    VstTest::ScriptedMessages messages;
    AmxFile file;
};

// The points of an element as (x, y, kind).
std::vector<std::vector<float>> AmxPointsOf(const AmxElement& e)
{
    // The kind becomes a float beside the coordinates, so a whole element compares against one
    // nested literal. The kinds are small integers, which a float holds exactly.
    std::vector<std::vector<float>> out;
    for (const AmxPoint* p : e.points) out.push_back({p->x, p->y, float(p->kind)});
    return out;
}

TEST_F(AmxFileTest, RefusedFilesChangeNothingAndSayWhy)
{
    // An empty name and a missing file are refused silently; only a file that opens but does not
    // parse puts up a message.
    EXPECT_FALSE(file.Open(QString()));
    EXPECT_FALSE(file.Open(dir.filePath("missing.amx")));
    EXPECT_TRUE(messages.Shown().empty());

    // The parts element is never closed, so the end tag of amx does not match and the parse fails
    // on the first line.
    EXPECT_FALSE(Read("<amx><parts size=\"0\"></amx>"));
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].kind, 8);
    EXPECT_TRUE(messages.Shown()[0].text.startsWith("Error code : W14001 - Parse error at line 1"))
        << messages.Shown()[0].text.toStdString();
    EXPECT_TRUE(file.parts.empty());
    EXPECT_TRUE(file.seams.empty());
    EXPECT_TRUE(file.arrangementEntries.empty());

    AmxFile binary;
    QBuffer junk;
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end. The 12 bytes are the three odd ones, a space, seven letters and the literal's own
    // closing zero.
    junk.setData(QByteArray("\x00\xff\xfe garbage", 12));
    junk.open(QIODevice::ReadOnly);
    EXPECT_FALSE(binary.Parse(junk));
    // Parse closes the device it was handed even when it refuses the data, so a caller can't go on
    // reading from it.
    EXPECT_FALSE(junk.isOpen());
}

TEST_F(AmxFileTest, PartsOfTheChosenSizeOnTheMainLayerAreRead)
{
    struct AmxCase {
        const char* what;
        std::function<void(AmxText&)> write;
        std::vector<QString> names;
        std::vector<QString> shown;
    };
    // Each row writes a document, then names the parts that must survive in file order and the
    // exact messages. An empty message list means that none may appear.
    const std::vector<AmxCase> cases = {
        {"layer 1 and loopStat missing are skipped",
         [](AmxText& t) {
             // B is dropped for its layer. C is opened by hand with the right size and layer but
             // no loopStat, so that attribute alone is what keeps it out.
             t.Sized().Part("A").Close().Part("B", {{"layer", "1"}}).Close();
             t.Open("parts", {{"size", "0"}, {"layer", "0"}, {"name", "C"}}).Close();
         },
         {"A"},
         {}},
        {"the later of two size entries wins",
         [](AmxText& t) {
             // Both entries carry the pair 1, 2 that the view asks for and differ in the third
             // value, the size. The later entry replaces 3 by 4, so only the part of size 4 is
             // read.
             t.Sizes({{1, 2, 3}, {1, 2, 4}}).View(1, 2);
             t.Part("three", {{"size", "3"}}).Close().Part("four", {{"size", "4"}}).Close();
         },
         {"four"},
         {}},
        {"views before size: no size, only size -1 parts",
         [](AmxText& t) {
             // The order matters: the view is looked up when it is met, and no size table has been
             // read by then. The lookup fails with its message, the chosen size stays -1, and the
             // part of size 0 is passed over.
             t.View(0, 0).Sizes({{0, 0, 0}});
             t.Part("zero").Close().Part("any", {{"size", "-1"}}).Close();
         },
         {"any"},
         {"Size Load Failed"}},
        {"views without a view: no message, size -1",
         [](AmxText& t) {
             // With no view inside, no lookup takes place and nothing can fail, so there is no
             // message, yet the chosen size is still -1 although a size table exists.
             t.Sizes({{0, 0, 0}}).Open("views").Close();
             t.Part("zero").Close().Part("any", {{"size", "-1"}}).Close();
         },
         {"any"},
         {}},
    };
    for (const AmxCase& c : cases) {
        SCOPED_TRACE(c.what);
        AmxText t;
        c.write(t);
        AmxFile f;
        // A recorder of its own for each row, so the texts compared below start from nothing and
        // hold only what this document caused.
        VstTest::ScriptedMessages shown;
        QBuffer b;
        b.setData(QByteArray::fromStdString(t.str()));
        b.open(QIODevice::ReadOnly);
        ASSERT_TRUE(f.Parse(b));
        std::vector<QString> names;
        for (const auto& p : f.parts) names.push_back(p->name);
        EXPECT_EQ(names, c.names);
        std::vector<QString> texts;
        for (const auto& m : shown.Shown()) texts.push_back(m.text);
        EXPECT_EQ(texts, c.shown);
    }
}

TEST_F(AmxFileTest, ThePlacementPassMarksWhatVisibleEntriesName)
{
    AmxText t;
    // The first placement has gid 0 on purpose: it is the one that an entry with no normal
    // identity yet will match.
    t.Sized().Part("front");
    // The arguments are the two gids, then the axis start and end, then the mirrored flag; the
    // checks on the second placement below read 1, 2, 3, 4 back in that order.
    t.Pos(0, 0, 0, 0, 0, 10).Pos(11, 12, 1, 2, 3, 4, true).Pos(21, 22, 0, 0, 10, 0);
    t.Pos(31, 32, 0, 0, 10, 0);
    t.Close().Open("arrangement").Open("group");
    // Before any normalPos: the empty normal identity finds the gid-0 placement.
    t.Leaf("mirrorPos", {{"gid", "99"}, {"visible", "true"}, {"placement", "Back"}});
    t.Leaf("normalPos", {{"gid", "11"}, {"visible", "true"}, {"offset", "40"},
                         {"orientation", "90.5"}});
    // This entry names only its mirror gid. It reaches the second placement through the normal gid
    // 11 remembered from the normalPos before it.
    t.Leaf("mirrorPos", {{"gid", "12"}, {"visible", "true"}});
    // The value is compared by exact case, so "True" counts as not visible, just as the missing
    // attribute on the next entry does.
    t.Leaf("normalPos", {{"gid", "21"}, {"visible", "True"}});
    t.Leaf("normalPos", {{"gid", "31"}});
    t.Close().Close();
    ASSERT_TRUE(Read(t.str()));
    ASSERT_EQ(file.parts.size(), 1u);
    const auto& pl = file.parts[0]->placements;
    ASSERT_EQ(pl.size(), 4u);
    EXPECT_FALSE(pl[0]->normalPlaced);
    EXPECT_TRUE(pl[0]->mirrorPlaced);
    // The gid of the mirrorPos is written into the placement it matched, which had no mirror gid
    // of 99 in the part itself.
    EXPECT_EQ(pl[0]->mirrorIdentity.first, 99);
    EXPECT_TRUE(pl[1]->normalPlaced);
    EXPECT_TRUE(pl[1]->mirrorPlaced);
    EXPECT_TRUE(pl[1]->mirrored);
    EXPECT_EQ(pl[1]->axisStartX, 1);
    EXPECT_EQ(pl[1]->axisStartY, 2);
    EXPECT_EQ(pl[1]->axisEndX, 3);
    EXPECT_EQ(pl[1]->axisEndY, 4);
    // The text half of an identity is the path of the file read.
    EXPECT_EQ(pl[1]->identity.text, file.GetFilePath());
    EXPECT_FALSE(pl[2]->normalPlaced || pl[2]->mirrorPlaced) << "visible is only \"true\"";
    EXPECT_FALSE(pl[3]->normalPlaced || pl[3]->mirrorPlaced);

    // All five entries are kept, the two that are not visible included. Visibility decides only
    // whether a placement gets marked.
    ASSERT_EQ(file.arrangementEntries.size(), 5u);
    const AmxArrangementEntry& e = *file.arrangementEntries[1];
    EXPECT_EQ(e.offset, 40);
    EXPECT_FLOAT_EQ(e.orientation, 90.5f);
    EXPECT_EQ(file.arrangementEntries[0]->placement, "Back");
    EXPECT_EQ(file.arrangementEntries[0]->offset, 0) << "absent attributes read as 0";
    EXPECT_EQ(file.arrangementEntries[0]->orientation, 0);
    // Entry 2 is the mirrorPos of gid 12; it carries the normal gid 11 from the entry before it.
    EXPECT_EQ(file.arrangementEntries[2]->normalIdentity.first, 11);
    EXPECT_TRUE(file.arrangementEntries[2]->mirror);
}

TEST_F(AmxFileTest, TexturesAreJoinedBehindTheFolderAndKeptInsideIt)
{
    // Read writes into this folder but does not make it, so it has to exist beforehand.
    QDir(dir.path()).mkdir("pieces");
    // Opening for writing creates an empty file, and the temporary closes it at the end of the
    // statement. The reader needs the picture to exist, not to hold an image.
    QFile(dir.filePath("pieces/cloth.png")).open(QIODevice::WriteOnly);
    // This file really exists one level above the garment's folder. The empty path expected for it
    // therefore comes from leaving the folder and not from a missing file.
    QFile(dir.filePath("outside.png")).open(QIODevice::WriteOnly);
    AmxText t;
    t.Sized().Open("arrangement").Open("g");
    // A texture holds for the normalPos entries after it until the next texture, so gids 1 and 2
    // share this one.
    t.Leaf("texture", {{"path", "cloth.png"}}).Leaf("normalPos", {{"gid", "1"}});
    t.Leaf("normalPos", {{"gid", "2"}});
    t.Leaf("texture", {{"path", "missing.png"}}).Leaf("normalPos", {{"gid", "3"}});
    t.Leaf("texture", {{"path", "../outside.png"}}).Leaf("normalPos", {{"gid", "4"}});
    t.Leaf("texture", {{"path", "/cloth.png"}}).Leaf("normalPos", {{"gid", "5"}});
    t.Leaf("texture", {{"path", "unused.png"}});
    // A new group starts without a texture: gid 6 gets none, although unused.png was the last one
    // named in the group before.
    t.Close().Open("g").Leaf("normalPos", {{"gid", "6"}}).Close().Close();
    ASSERT_TRUE(Read(t.str(), "pieces/garment.amx"));
    const auto& e = file.arrangementEntries;
    ASSERT_EQ(e.size(), 6u);
    const QString cloth = QDir::cleanPath(dir.filePath("pieces/cloth.png"));
    ASSERT_TRUE(e[0]->texture && e[1]->texture);
    EXPECT_EQ(e[0]->texture, e[1]->texture);
    // Both entries point at one object, and its count of 2 stands for those two users.
    EXPECT_EQ(e[0]->texture->refCount, 2);
    EXPECT_EQ(e[0]->texture->path, cloth);
    // A picture that can't be found still gives a texture object, but with an empty path. That
    // differs from the null pointer of an entry that had no texture at all.
    ASSERT_TRUE(e[2]->texture);
    EXPECT_EQ(e[2]->texture->path, QString());
    ASSERT_TRUE(e[3]->texture);
    EXPECT_EQ(e[3]->texture->path, QString()) << "a name that leaves the folder";
    ASSERT_TRUE(e[4]->texture);
    EXPECT_EQ(e[4]->texture->path, cloth) << "an absolute name is joined all the same";
    EXPECT_EQ(e[5]->texture, nullptr);
}

// Folded parts with the axis from (0, 0) to (0, 100): three sides that stay
// off the axis ends, and the segments laid on the axis.
struct AmxMirrorCase {
    const char* what;
    std::vector<std::vector<AmxPt>> lines;
    std::vector<int> flaggedAt;           // indices of flagged elements after the merge
    size_t count;                         // seam-line elements after the merge
    std::vector<std::vector<float>> ends; // points of the flagged element(s)
    int identityOf;                       // gid of the first flagged element
};

TEST_F(AmxFileTest, TheMirrorAxisSegmentsBecomeOneMirrorLine)
{
    // The sides stop at x = 10 and so never share a point with the axis ends. Pieces a, b and c
    // run end to start along the axis: 0 to 30, 30 to 60 and 60 to 100.
    const std::vector<AmxPt> top{{10, 100, 1}, {50, 100, 1}}, right{{50, 100, 1}, {50, 0, 1}},
        bottom{{50, 0, 1}, {10, 0, 1}}, a{{0, 0, 1}, {0, 30, 1}}, b{{0, 30, 1}, {0, 60, 1}},
        c{{0, 60, 1}, {0, 100, 1}};
    // Starts on the axis between its ends and leaves it at once, which isn't enough to make it a
    // mirror segment.
    const std::vector<AmxPt> far{{0, 5, 1}, {10, 5, 1}};
    // SewLines numbers the elements from 10, so the element at index 3 has gid 13. In the row of
    // three pieces, a, b and c are indices 4 to 6 with gids 14 to 16: the merged line sits at
    // index 4 but carries gid 16, that of the last piece, and seven elements become five. The
    // filler element off the axis only shifts the indices. In the last two rows nothing merges, so
    // a alone is flagged and all six remain.
    const std::vector<AmxMirrorCase> cases = {
        {"no touching segment", {top, right, far}, {}, 3, {}, 0},
        {"one segment flagged in place", {top, right, bottom, {{0, 0, 1}, {0, 100, 1}}}, {3}, 4,
         {{0, 0, 0}, {0, 100, 0}}, 13},
        {"three collinear become one at the lowest index",
         {top, right, bottom, {{7, 7, 1}, {8, 8, 1}, {9, 9, 1}}, a, b, c}, {4}, 5,
         {{0, 0, 0}, {0, 100, 0}}, 16},
        {"a reversed segment does not join",
         {top, right, bottom, {{9, 9, 1}, {8, 8, 1}, {7, 9, 1}}, a, {{0, 60, 1}, {0, 30, 1}}},
         {4}, 6, {{0, 0, 0}, {0, 30, 0}}, 14},
        {"2e-5 away does not join",
         {top, right, bottom, {{9, 9, 1}, {8, 8, 1}, {7, 9, 1}}, a, {{0, 30.00002, 1}, {0, 60, 1}}},
         {4}, 6, {{0, 0, 0}, {0, 30, 0}}, 14},
    };
    for (const AmxMirrorCase& mc : cases) {
        SCOPED_TRACE(mc.what);
        AmxText t;
        // The axis comes from the part's own attributes and matches the (0, 0) to (0, 100) that
        // the rows are drawn around.
        t.Sized().Part("half", {{"isSetMirror", "true"}, {"mirrorX1", "0"}, {"mirrorY1", "0"},
                                {"mirrorX2", "0"}, {"mirrorY2", "100"}});
        t.SewLines(mc.lines, 10).Close();
        AmxFile f;
        QBuffer buffer;
        buffer.setData(QByteArray::fromStdString(t.str()));
        buffer.open(QIODevice::ReadOnly);
        ASSERT_TRUE(f.Parse(buffer));
        ASSERT_EQ(f.parts.size(), 1u);
        const auto& lines = f.parts[0]->seamLines;
        EXPECT_EQ(lines.size(), mc.count);
        // Collecting the indices checks the number of flagged elements and their positions in one
        // comparison.
        std::vector<int> flagged;
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i]->mirrorLine) flagged.push_back(int(i));
        EXPECT_EQ(flagged, mc.flaggedAt);
        // The first row flags nothing, so there is no element to look into.
        if (!flagged.empty()) {
            const AmxElement& m = *lines[size_t(flagged[0])];
            EXPECT_EQ(AmxPointsOf(m), mc.ends);
            EXPECT_EQ(m.identity.second, mc.identityOf);
            EXPECT_EQ(m.mirrorIdentity.second, mc.identityOf + 1000);
            EXPECT_EQ(m.role, AmxSeamLine);
        }
    }
}

TEST_F(AmxFileTest, TheCleanUpDropsJoinPointsAndMapsKinds)
{
    AmxText t;
    t.Sized().Part("p");
    // Type 0 points between the two ends are join points: of four points only (0, 0) and (3, 0)
    // remain.
    t.SewLines({{{0, 0, 1}, {1, 0, 0}, {2, 0, 0}, {3, 0, 1}}}, 1);
    // In this outline all six points stay and only their kinds change: 3 becomes 4, 5 and 6 become
    // 3, and 0, 7 and -2 become 0.
    t.Line({{0, 0, 0}, {1, 1, 3}, {2, 2, 5}, {3, 3, 6}, {4, 4, 7}, {5, 5, -2}});
    t.Open("internallines", {{"gid", "40"}}).Open("internalline", {{"gid", "41"}});
    // Two lines that continue each other at (2, 0) without returning to the start. In such an open
    // group the first line loses its middle point (1, 0), while the last keeps (3, 0).
    t.Line({{0, 0, 1}, {1, 0, 0}, {2, 0, 1}}).Line({{2, 0, 1}, {3, 0, 0}, {4, 0, 1}});
    t.Close().Close();
    t.Open("internallines", {{"gid", "50"}, {"isHole", "true"}}).Open("internalline");
    // The second line ends at (0, 0), where the first begins, and the group is read as closed.
    // Here the last line loses its middle point (0, 1) too, unlike in the open group.
    t.Line({{0, 0, 1}, {1, 0, 0}, {1, 1, 1}}).Line({{1, 1, 1}, {0, 1, 0}, {0, 0, 1}});
    t.Close().Close();
    t.Open("notch").Line({{5, 0, 0}, {5, 1, 3}}).Leaf("ellipse").Close();
    // Type 5 is mapped to 3 here, as in an outline, whereas the notch above keeps its raw types.
    // The second linkmark is empty and still takes a place in the list.
    t.Open("linkmark").Line({{1, 1, 0}, {2, 2, 5}}).Close().Open("linkmark").Close();
    t.Close();
    ASSERT_TRUE(Read(t.str()));
    ASSERT_EQ(file.parts.size(), 1u);
    const AmxPart& p = *file.parts[0];
    using Pts = std::vector<std::vector<float>>;
    EXPECT_EQ(AmxPointsOf(*p.seamLines[0]), (Pts{{0, 0, 0}, {3, 0, 0}}));
    EXPECT_EQ(AmxPointsOf(*p.outlines[0]),
              (Pts{{0, 0, 0}, {1, 1, 4}, {2, 2, 3}, {3, 3, 3}, {4, 4, 0}, {5, 5, 0}}));
    ASSERT_EQ(p.internalLines.size(), 2u);
    const AmxInternalLineGroup& open = *p.internalLines[0];
    EXPECT_FALSE(open.closed);
    // The group and its elements hold separate gids: 40 comes from the outer element and 41 from
    // the inner one.
    EXPECT_EQ(open.identity.first, 40);
    EXPECT_EQ(open.elements[0]->identity.second, 41);
    EXPECT_EQ(AmxPointsOf(*open.elements[0]), (Pts{{0, 0, 0}, {2, 0, 0}}));
    EXPECT_EQ(AmxPointsOf(*open.elements[1]), (Pts{{2, 0, 0}, {3, 0, 0}, {4, 0, 0}}));
    const AmxInternalLineGroup& closed = *p.internalLines[1];
    EXPECT_TRUE(closed.closed);
    EXPECT_TRUE(closed.hole);
    EXPECT_EQ(AmxPointsOf(*closed.elements[1]), (Pts{{1, 1, 0}, {0, 0, 0}}));
    ASSERT_EQ(p.notches.size(), 1u);
    EXPECT_EQ(AmxPointsOf(*p.notches[0]->lines[0]), (Pts{{5, 0, 0}, {5, 1, 3}})) << "file types kept";
    ASSERT_EQ(p.linkMarks.size(), 2u);
    EXPECT_EQ(AmxPointsOf(*p.linkMarks[0][0]), (Pts{{1, 1, 0}, {2, 2, 3}}));
    EXPECT_TRUE(p.linkMarks[1].empty());
}

TEST_F(AmxFileTest, InternalPointsButtonsAndSewing)
{
    AmxText t;
    t.Sized().Part("p");
    // An internal point becomes a group of its own with one short element, drawn from (10, 5) to
    // 0.6 left of it, and a fold angle of 180.
    t.Leaf("internalpnt", {{"gid", "60"}, {"x", "10"}, {"y", "5"}});
    t.Pos(1, 2, 0, 0, 0, 1);
    // The same kind of point after a pos: its element now has its own gid, 61, as mirror identity,
    // where the one before the pos got 0.
    t.Leaf("internalpnt", {{"gid", "61"}, {"x", "1"}, {"y", "1"}});
    // An empty group still counts as the third internal line group, and its gid 0 is what the
    // first sewing side refers to.
    t.Open("internallines", {{"gid", "0"}}).Close();
    t.Open("button").Open("unibutton").Line({{0, 0, 0}, {1, 0, 7}});
    t.Leaf("ellipse", {{"x", "3"}, {"y", "4"}, {"width", "10"}, {"height", "10"}}).Close();
    // A round ellipse of 10 by 10 gives radius 5. This one of 10 by 12 isn't round, so the radius
    // stays 0 although the ellipse is recorded.
    t.Open("unibutton").Leaf("ellipse", {{"width", "10"}, {"height", "12"}}).Close();
    // Neither a child with another name nor an empty button adds anything, which leaves the two
    // unibuttons.
    t.Leaf("other").Close().Open("button").Close();
    t.Close();
    t.Open("sewing").Open("seam", {{"gid", "70"}, {"foldAngle", "90"}});
    // The sides and their line references are taken whatever their elements are called: a, b and c
    // give three sides, and x and y two references.
    t.Open("a", {{"posId", "1"}, {"gid", "0"}, {"isReverse", "true"}});
    t.Leaf("x", {{"gid", "5"}, {"ratio", "0.25"}}).Leaf("y", {{"gid", "6"}, {"ratio", "1"}});
    t.Close().Leaf("b", {{"posId", "2"}, {"gid", "99"}}).Leaf("c").Close().Close();
    // A part of another size whose group would match gid 99.
    t.Part("other", {{"size", "5"}}).Open("internallines", {{"gid", "99"}}).Close().Close();
    ASSERT_TRUE(Read(t.str()));
    ASSERT_EQ(file.parts.size(), 1u);
    const AmxPart& p = *file.parts[0];
    ASSERT_EQ(p.internalLines.size(), 3u);
    const AmxElement& first = *p.internalLines[0]->elements[0];
    EXPECT_EQ(AmxPointsOf(first), (std::vector<std::vector<float>>{{10, 5, 0}, {9.4f, 5, 0}}));
    EXPECT_EQ(p.internalLines[0]->foldAngle, 180.0f);
    EXPECT_EQ(first.mirrorIdentity.second, 0) << "before any pos";
    EXPECT_EQ(p.internalLines[1]->elements[0]->mirrorIdentity.second, 61);
    ASSERT_EQ(p.buttons.size(), 2u);
    EXPECT_EQ(p.buttons[0]->radius, 5);
    EXPECT_TRUE(p.buttons[0]->hasEllipse);
    EXPECT_EQ(p.buttons[0]->centreX, 3);
    // Button lines keep the file's type 7, which an outline would turn into 0.
    EXPECT_EQ(p.buttons[0]->lines[0]->points[1]->kind, 7);
    EXPECT_EQ(p.buttons[1]->radius, 0);
    EXPECT_TRUE(p.buttons[1]->hasEllipse);

    ASSERT_EQ(file.seams.size(), 1u);
    const AmxSeam& s = *file.seams[0];
    EXPECT_EQ(s.identity.second, 70);
    EXPECT_EQ(s.foldAngle, 90);
    ASSERT_EQ(s.sides.size(), 3u);
    EXPECT_TRUE(s.sides[0]->reverse);
    EXPECT_TRUE(s.sides[0]->onInternalLine) << "gid 0 matches the read group of gid 0";
    EXPECT_EQ(s.sides[0]->placementIdentity.first, 1);
    ASSERT_EQ(s.sides[0]->lineRefs.size(), 2u);
    EXPECT_EQ(s.sides[0]->lineRefs[0]->identity.second, 5);
    EXPECT_FLOAT_EQ(s.sides[0]->lineRefs[0]->ratio, 0.25f);
    EXPECT_FALSE(s.sides[1]->onInternalLine) << "the other size's group was not read";
    EXPECT_TRUE(s.sides[2]->lineRefs.empty());
}

TEST_F(AmxFileTest, ManyBadChildrenShowTenMessagesAndOneSum)
{
    AmxText t;
    t.Sized().Part("p").Open("line");
    // The 14 comments and the one unknown element make 15 bad children: ten are shown one by one
    // and the other five go into the closing sum.
    for (int i = 0; i < 14; ++i) t.Raw("<!-- note -->");
    t.Leaf("pt", {{"x", "1"}, {"y", "2"}, {"type", "1"}}).Raw("<bogus/>").Close().Close();
    ASSERT_TRUE(Read(t.str()));
    const auto texts = Texts();
    ASSERT_EQ(texts.size(), 11u);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(texts[size_t(i)], "Invalid Element Type");
    EXPECT_EQ(texts[10], QString::fromUtf8("\u2026 and 5 more problems in this file."));
    // The good point among the bad children is still read.
    ASSERT_EQ(file.parts[0]->outlines[0]->points.size(), 1u);
}

// Parts of other sizes are passed over unread, so only a damaged part of
// the chosen size refuses the file; a "parts" text inside a comment or
// character data is not taken for an element.
TEST_F(AmxFileTest, OnlyThePartsOfTheChosenSizeAreTokenised)
{
    // Its line and pt are never closed, so reading it at all would refuse the file. It also holds
    // two line breaks, which the line numbers expected below depend on.
    const std::string other = "<parts size=\"7\" layer=\"0\" loopStat=\"1\">\n<line><pt x=\"1\">\n</parts>";
    AmxText kept;
    kept.Sized().Raw(other).Raw("<!-- <parts size=\"0\"> --><![CDATA[<parts>]]>");
    // The ">" inside the attribute value must not be taken for the end of the tag while the reader
    // looks for where a part stops.
    kept.Part("Kept", {{"note", "a > word"}}).Line({{1, 2, 1}, {3, 4, 1}}).Close();
    // A part closed in its own tag has no end tag to search for, and still counts as a part.
    kept.Raw("<parts size=\"0\" layer=\"0\" loopStat=\"1\" name=\"Empty\"/>");
    ASSERT_TRUE(Read(kept.str())) << (Texts().empty() ? "" : Texts()[0].toStdString());
    EXPECT_TRUE(Texts().empty());
    ASSERT_EQ(file.parts.size(), 2u);
    EXPECT_EQ(file.parts[0]->name, "Kept");
    EXPECT_EQ(file.parts[0]->outlines.size(), 1u);
    EXPECT_EQ(file.parts[1]->name, "Empty");

    // The error names the file's line, past the parts passed over.
    AmxText broken;
    broken.Sized().Raw("\n" + other + "\n");
    broken.Raw("<parts size=\"0\" layer=\"0\" loopStat=\"1\">\n<line><pt x=\"1\"></parts>");
    broken.Part("Late").Close();
    EXPECT_FALSE(Read(broken.str()));
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_TRUE(Texts()[0].startsWith("Error code : W14001 - Parse error at line 6")) << Texts()[0].toStdString();
    // The earlier read left two parts in this same reader; the refusal leaves none of them, nor
    // any from the new file.
    EXPECT_TRUE(file.parts.empty());
    AmxText late;
    late.Sized().Raw("\n" + other + "\n\n").Raw("<views>");
    EXPECT_FALSE(Read(late.str()));
    ASSERT_EQ(Texts().size(), 2u);
    EXPECT_TRUE(Texts()[1].startsWith("Error code : W14001 - Parse error at line 6")) << Texts()[1].toStdString();
}

// What the reader makes a tree of nests at most 32 levels deep, one more
// refuses the file as it is read (nesting inside a part once cost time by
// the square of its depth); a part of another size is passed over unread,
// however deep. An element of more than 100000 children is refused as it is
// read, in a part and outside the parts, skipped children counted too.
TEST_F(AmxFileTest, DeepAndCrowdedDocumentsAreRefusedBeforeTheyCost)
{
    auto nested = [](int levels) {
        std::string open, close;
        for (int i = 0; i < levels; ++i) open += "<x>", close += "</x>";
        return open + close;
    };
    // The size can be changed so that the same deep content can be put into a part that isn't
    // chosen.
    auto part = [](const std::string& inside, const char* size = "0") {
        AmxText t;
        t.Sized().Part("p", {{"size", size}}).Line({{0, 0, 1}, {10, 0, 1}}).Raw(inside).Close();
        return t.str();
    };
    auto points = [](size_t n) {
        std::string line = "<line>";
        for (size_t i = 0; i < n; ++i) line += "<pt/>";
        return line + "</line>";
    };
    auto repeated = [](const char* text, size_t n) {
        std::string out;
        for (size_t i = 0; i < n; ++i) out += text;
        return out;
    };
    // The same crowding outside the parts, to show that the limit isn't tied to reading a part.
    auto seams = [](size_t n) {
        AmxText t;
        t.Sized().Open("sewing");
        for (size_t i = 0; i < n; ++i) t.Raw("<s/>");
        return t.Close().str();
    };
    const QString deep = "Its elements nest more than 32 levels deep.";
    const QString many = "An element holds more than 100000 elements.";
    // The rows stand on both sides of a limit. The root and the part take two levels, so
    // nested(30) reaches 32 and is read, while nested(31) is refused. A notch takes a third level,
    // a line with its point four, and sewlines with sl and g five, which is why the nested counts
    // fall to 29, 28 and 27.
    const struct {
        const char* what;
        std::string text;
        QString refusal; // empty: read
    } rows[] = {
        {"32 levels in a part", part(nested(30)), {}},
        {"33 levels in a part", part(nested(31)), deep},
        {"a million levels in a part", part(nested(1000000)), deep},
        {"a million levels in a part of another size", part(nested(1000000), "3"), {}},
        {"33 levels in the sewing", [] {
             // The root and sewing are two levels, and 31 more reach 33.
             AmxText t;
             t.Sized().Open("sewing");
             for (int i = 0; i < 31; ++i) t.Open("s");
             return t.str();
         }(), deep},
        // The stream read of the chosen part counts through every kind of child.
        {"32 levels through a notch", part("<notch>" + nested(29) + "</notch>"), {}},
        {"33 levels through a notch", part("<notch>" + nested(30) + "</notch>"), deep},
        {"32 levels through a point", part("<line><pt>" + nested(28) + "</pt></line>"), {}},
        {"33 levels through a point", part("<line><pt>" + nested(29) + "</pt></line>"), deep},
        {"32 levels through a seam line", part("<sewlines><sl><g>" + nested(27) + "</g></sl></sewlines>"), {}},
        {"33 levels through a seam line", part("<sewlines><sl><g>" + nested(28) + "</g></sl></sewlines>"), deep},
        {"100000 points", part(points(100000)), {}},
        {"100001 points", part(points(100001)), many},
        {"100001 children of an unknown element", part("<unknown>" + repeated("<a/>", 100001) + "</unknown>"), many},
        {"100001 comments among a part's children", part(repeated("<!---->", 100001)), many},
        {"100001 seams", seams(100001), many},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The fixture's recorder collects over all rows, so each row counts from where the last
        // one stopped.
        const size_t shown = messages.Shown().size();
        AmxFile read;
        const QString path = dir.filePath("bounds.amx");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(row.text.data(), qint64(row.text.size()));
        f.close();
        // An accepted row is only required to open. Its unknown elements may well cause messages,
        // and these are not checked.
        if (row.refusal.isEmpty()) {
            EXPECT_TRUE(read.Open(path));
            continue;
        }
        EXPECT_FALSE(read.Open(path));
        ASSERT_EQ(messages.Shown().size(), shown + 1);
        const QString text = messages.Shown().back().text;
        // These documents have no line breaks, so the line is always 1; the column is left open
        // because it depends on the row.
        EXPECT_TRUE(text.startsWith("Error code : W14001 - Parse error at line 1, column ")) << text.toStdString();
        EXPECT_TRUE(text.endsWith(":\n" + row.refusal)) << text.toStdString();
        EXPECT_TRUE(read.parts.empty());
        EXPECT_TRUE(read.seams.empty());
    }
}

// The chosen size's parts are read from the stream: each gives what the
// document tree's step gives, strays and messages alike.
TEST_F(AmxFileTest, StreamedPartsReadAsTheirTree)
{
    // Holds each kind of child a part can have, plus strays of several kinds, an end tag hidden in
    // a comment and in character data, and numbers that don't parse. A difference between the two
    // ways of reading then has many places to show.
    const std::string part =
        "<parts size=\"0\" layer=\"0\" loopStat=\"1\" name=\"All\" isSetMirror=\"true\" mirrorX1=\"5\" "
        "mirrorY1=\"-1\" mirrorX2=\"5\" mirrorY2=\"20\">\n"
        " <pos gid=\"3\" mirrorGid=\"4\" x0=\"1\" y0=\"2\" x1=\"3\" y1=\"4.5\" isMirrored=\"true\"><extra/></pos>\n"
        " <line>\n  <startpt x=\"0\" y=\"0\" type=\"1\"/>stray<pt x=\"10\" y=\"0\" type=\"2\"><inner/></pt>"
        "<!-- c </parts> --><![CDATA[d</parts>]]><?pi x?><bogus/>\n  <pt x=\"10\" y=\"10\" type=\"1\"/><pt x=\"0,5\" y=\"nan\"/>\n </line>\n"
        " <internalpnt gid=\"61\" x=\"1\" y=\"1\"/>\n"
        " <sewlines><sl gid=\"7\" mirGid=\"8\"><g><pt x=\"5\" y=\"0\" type=\"1\"/><pt x=\"5\" y=\"10\" type=\"1\"/></g>"
        "<h><pt x=\"5\" y=\"10\" type=\"1\"/><pt x=\"5\" y=\"20\" type=\"3\"/></h></sl><sl gid=\"9\"/></sewlines>\n"
        " <notch><line><pt x=\"1\" y=\"0\" type=\"1\"/></line></notch>\n"
        " <linkmark><line><pt x=\"2\" y=\"3\" type=\"1\"/></line></linkmark>\n"
        " <button><unibutton><ellipse x=\"3\" y=\"4\" width=\"10\" height=\"10\"/></unibutton></button>\n"
        " <unknown><line><pt x=\"9\" y=\"9\"/></line></unknown>\n"
        "</parts>";
    AmxText t;
    t.Sized().Raw(part);
    ASSERT_TRUE(Read(t.str()));
    // The elements inside pos and pt, the unknown element and the white space between tags add
    // nothing to the five.
    const size_t streamedMessages = Texts().size();
    EXPECT_EQ(streamedMessages, 5u) << "text, character data, comment, instruction and element";
    QDomDocument tree;
    ASSERT_TRUE(tree.setContent(QByteArray::fromStdString(part)));
    // Appends to the same reader without clearing it, so part 0 is the streamed one and part 1 the
    // one read from the tree.
    file.ReadParts(tree.documentElement());
    ASSERT_EQ(file.parts.size(), 2u);
    EXPECT_EQ(Texts().size(), 2 * streamedMessages);

    // Flattens a list into rows, first the role, mirror flag and gids of an element and then its
    // points, so one comparison covers order, identity and geometry.
    const auto elements = [](const AmxElementList& list) {
        std::vector<std::vector<float>> out;
        for (const auto& e : list) {
            out.push_back({float(e->role), float(e->mirrorLine), float(e->identity.first), float(e->identity.second),
                           float(e->mirrorIdentity.second)});
            for (const auto& point : AmxPointsOf(*e)) out.push_back(point);
        }
        return out;
    };
    const AmxPart& streamed = *file.parts[0];
    const AmxPart& read = *file.parts[1];
    EXPECT_EQ(streamed.name, read.name);
    EXPECT_EQ(streamed.setMirror, read.setMirror);
    EXPECT_EQ(elements(streamed.outlines), elements(read.outlines));
    EXPECT_EQ(elements(streamed.seamLines), elements(read.seamLines));
    // Without this, two lists that were both empty would pass as equal.
    EXPECT_FALSE(streamed.seamLines.empty());
    ASSERT_EQ(streamed.placements.size(), 1u);
    ASSERT_EQ(read.placements.size(), 1u);
    const AmxPosition &a = *streamed.placements[0], &b = *read.placements[0];
    EXPECT_EQ(std::vector<float>({a.axisStartX, a.axisStartY, a.axisEndX, a.axisEndY, float(a.mirrored),
                                  float(a.identity.first), float(a.mirrorIdentity.first)}),
              std::vector<float>({b.axisStartX, b.axisStartY, b.axisEndX, b.axisEndY, float(b.mirrored),
                                  float(b.identity.first), float(b.mirrorIdentity.first)}));
    EXPECT_EQ(streamed.notches.size(), read.notches.size());
    EXPECT_EQ(streamed.buttons.size(), read.buttons.size());
    ASSERT_EQ(streamed.linkMarks.size(), read.linkMarks.size());
    for (size_t k = 0; k < read.linkMarks.size(); ++k)
        EXPECT_EQ(elements(streamed.linkMarks[k]), elements(read.linkMarks[k]));
    ASSERT_EQ(streamed.internalLines.size(), read.internalLines.size());
    for (size_t k = 0; k < read.internalLines.size(); ++k)
        EXPECT_EQ(elements(streamed.internalLines[k]->elements), elements(read.internalLines[k]->elements));
}

// The chosen parts are read side by side after the rest of the document:
// on any number of threads they keep the file's order, their problems count
// against the cap where they stand among the document's messages, and the
// first damaged part is what a refusal names, before a fault after it.
TEST_F(AmxFileTest, PartsReadSideBySideKeepTheDocumentsOrder)
{
    // No size table: the view fails, and the parts of size -1 are the chosen ones.
    AmxText t;
    // This view fails before the parts and the one further down after them, so their messages must
    // frame those of the parts, whenever the parts are really read.
    t.View(9, 9);
    for (int k = 0; k < 12; ++k) {
        // Part k gets k + 1 points, so a part that lands in the wrong place shows by its point
        // count as well as by its name.
        std::vector<AmxPt> points;
        for (int i = 0; i <= k; ++i) points.push_back({double(i), double(k), 0});
        t.Part("p" + std::to_string(k), {{"size", "-1"}}).Line(points).Raw("<line><bogus/></line>").Close();
    }
    t.View(9, 9);
    // The thread count outlives this test, so it is kept here and put back right after the read,
    // ahead of the ASSERT that could leave the function.
    const int team = omp_get_max_threads();
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        omp_set_num_threads(threads);
        AmxFile read;
        const size_t shown = messages.Shown().size();
        const QString path = dir.filePath("parts.amx");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(t.str().data(), qint64(t.str().size()));
        f.close();
        const bool opened = read.Open(path);
        omp_set_num_threads(team);
        ASSERT_TRUE(opened);
        // The cap counts each text for itself. Of the twelve "Invalid Element Type" messages ten
        // are shown and two go into the sum, while the second "Size Load Failed" still appears
        // after them.
        std::vector<QString> expected{"Size Load Failed"};
        expected.insert(expected.end(), 10, "Invalid Element Type");
        expected.push_back("Size Load Failed");
        expected.push_back(QString::fromUtf8("\u2026 and 2 more problems in this file."));
        std::vector<QString> texts;
        for (size_t i = shown; i < messages.Shown().size(); ++i) texts.push_back(messages.Shown()[i].text);
        EXPECT_EQ(texts, expected);
        ASSERT_EQ(read.parts.size(), 12u);
        for (size_t k = 0; k < 12; ++k) {
            EXPECT_EQ(read.parts[k]->name, QString("p%1").arg(k));
            // The line that holds only the unknown element still counts as an outline.
            ASSERT_EQ(read.parts[k]->outlines.size(), 2u);
            EXPECT_EQ(read.parts[k]->outlines[0]->points.size(), k + 1);
        }
    }

    AmxText broken;
    broken.Sized().Part("Whole").Close().Raw("\n<parts size=\"0\" layer=\"0\" loopStat=\"1\"><line></parts>");
    broken.Raw("\n\n<parts size=\"0\" layer=\"0\" loopStat=\"1\"><pos></parts>").Raw("<views>");
    EXPECT_FALSE(Read(broken.str()));
    ASSERT_FALSE(Texts().empty());
    EXPECT_TRUE(Texts().back().startsWith("Error code : W14001 - Parse error at line 2")) << Texts().back().toStdString();
    EXPECT_TRUE(file.parts.empty());
}

TEST_F(AmxFileTest, NumbersReadTheSameUnderACommaLocale)
{
    const locale_t comma = VstTest::CommaLocale();
    if (!comma) GTEST_SKIP() << "no comma locale";
    // uselocale changes the calling thread only and returns the locale to put back.
    const locale_t previous = uselocale(comma);
    AmxText t;
    t.Sized().Part("p").Line({{1.5, -2.25, 1}, {3e2, 0.125, 1}});
    // Text that isn't wholly a number reads as 0: "1,5" doesn't become 1 even where the comma is
    // the decimal sign. NaN, infinity and 1e40, which is too large for a float, give 0 as well.
    t.Line({{std::nan(""), 1, 1}}).Raw("<line><pt x=\"1,5\" y=\"abc\" type=\"2.5\"/>"
                                      "<pt x=\"1e40\" y=\"inf\"/></line>");
    t.Close();
    const bool read = Read(t.str());
    // Restored before the locale is freed, since freeing one in use is undefined, and before the
    // ASSERT, which could otherwise leave the comma locale set for later tests.
    uselocale(previous);
    freelocale(comma);
    ASSERT_TRUE(read);
    const AmxPart& p = *file.parts[0];
    using Pts = std::vector<std::vector<float>>;
    EXPECT_EQ(AmxPointsOf(*p.outlines[0]), (Pts{{1.5f, -2.25f, 0}, {300, 0.125f, 0}}));
    EXPECT_EQ(AmxPointsOf(*p.outlines[1]), (Pts{{0, 1, 0}}));
    EXPECT_EQ(AmxPointsOf(*p.outlines[2]), (Pts{{0, 0, 0}, {0, 0, 0}}));
}

} // namespace

// A placement's points: reflected about the vertical through the axis start
// when mirrored (a point on that line stays), and the axis angle.
TEST(AmxPlacementPoints, MirroredPlacementsReflectAboutTheAxisStart)
{
    AmxPosition placement;
    placement.axisStartX = 10;
    placement.axisStartY = 0;
    placement.axisEndX = 10;
    placement.axisEndY = 50;
    std::vector<Vector2> points = {{10, 5}, {30, 7}, {-4, 1}};
    // The axis runs straight up from (10, 0) to (10, 50), so the angle is a quarter turn; without
    // the mirrored flag the points stay as they are.
    EXPECT_NEAR(MirrorAmxPlacementPoints(nullptr, points, placement), 1.5707964f, 1e-6f);
    EXPECT_EQ(points, (std::vector<Vector2>{{10, 5}, {30, 7}, {-4, 1}}));
    placement.mirrored = true;
    placement.axisEndX = 60; // the axis direction does not change the line reflected about
    EXPECT_NEAR(MirrorAmxPlacementPoints(nullptr, points, placement), std::atan2(50.0f, 50.0f), 1e-6f);
    // Each x becomes 2 * 10 - x and y stays: 30 gives -10, -4 gives 24, and 10 lies on the line
    // and keeps its place.
    EXPECT_EQ(points, (std::vector<Vector2>{{10, 5}, {-10, 7}, {24, 1}}));
    std::vector<Vector2> none;
    // With no points the result is 0, although this axis would give an eighth of a turn.
    EXPECT_EQ(MirrorAmxPlacementPoints(nullptr, none, placement), 0.0f);
}
