// PACX files read into records: the document frame, sizes and rotation, the
// avatar block, the pattern and shape elements with their refusals, and the
// cap on messages from one damaged file.
#include "PacxText.h"

#include "exchange/PacxFile.h"
#include "exchange/PacxXmlTree.h"
#include "support/TestSeams.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <random>

using namespace Sartorine;
using namespace VstTest;

namespace {

// Keeps the texts alone, in the order the messages were shown; a caller that needs a message's
// kind has to look at Shown() itself.
std::vector<QString> Texts(const ScriptedMessages& messages)
{
    std::vector<QString> texts;
    for (const ShownMessage& m : messages.Shown()) texts.push_back(m.text);
    return texts;
}

// One file read by its own PacxFile, with the messages it showed.
struct ReadPacx {
    // The whole read happens in the constructor, so a test just looks at the members afterwards.
    // With keepEndPoints false, a line gives up its last point when another line starts there, so
    // point counts in a test depend on this flag.
    explicit ReadPacx(const std::string& text, bool keepEndPoints = false) : file(nullptr, keepEndPoints)
    {
        path = dir.filePath("garment.pacx");
        QFile out(path);
        // If the file can't be opened nothing is written here and nothing fails; the test notices
        // through the read that follows, which then finds no file.
        if (out.open(QIODevice::WriteOnly)) out.write(text.data(), static_cast<qint64>(text.size()));
        // Closing flushes the text to disk. Read opens the same path on its own, so it must not
        // run while bytes may still sit in this object's buffer.
        out.close();
        // Has to exist before Read is called, as it collects the messages shown during the read.
        // It ends with the constructor, which is why the texts are copied into a member.
        ScriptedMessages messages;
        // The path is passed twice: as the file to open and as the tag the records carry in
        // identity.text. Tests compare that text with the path member.
        accepted = file.Read(path, path);
        shown = Texts(messages);
    }

    // Throws out of the test when there is no such pattern, so callers first assert that the file
    // was accepted or that the pattern count is right.
    const PacxPattern& Pattern(size_t i = 0) const { return *file.GetPatterns().at(i); }

    // Declared before the file member so that it is destroyed after it: the temporary folder is
    // still there for as long as the reader lives.
    QTemporaryDir dir;
    QString path;
    PacxFile file;
    bool accepted = false;
    std::vector<QString> shown;
};

// Gives the coordinates in use at the moment, not the per-size positions. Two lines that hold the
// same point object and two that hold equal copies look alike here; sharing has to be checked by
// comparing pointers.
std::vector<std::pair<float, float>> LinePoints(const PacxLine& line)
{
    std::vector<std::pair<float, float>> points;
    for (const PacxPointRef& p : line.points) points.emplace_back(p->x, p->y);
    return points;
}

} // namespace

// Reads one square of side 100 twice. With shared ends removed a line is left with its start
// point; with them kept it has start and end, and neighbouring lines hold the very same point
// object.
TEST(PacxFile, SquareReadBackWithSharedEndsRemovedOrKept)
{
    const std::string text = PacxDocument(PacxSquarePattern(5, "Front"));
    for (bool keep : {false, true}) {
        ReadPacx r(text, keep);
        ASSERT_TRUE(r.accepted) << keep;
        EXPECT_TRUE(r.shown.empty());
        const PacxPattern& p = r.Pattern();
        ASSERT_EQ(p.instances.size(), 1u);
        EXPECT_EQ(p.instances[0].identity.first, 5);
        EXPECT_EQ(p.instances[0].identity.text, r.path);
        EXPECT_EQ(p.instances[0].patternName, "Front");
        EXPECT_TRUE(p.boundary.closed);
        ASSERT_EQ(p.boundary.lines.size(), 4u);
        const PacxXY square = PacxSquare(0, 0, 100);
        for (size_t i = 0; i < 4; ++i) {
            const PacxLine& line = p.boundary.lines[i];
            // A line carries its GID in identity.second and leaves first at 0, while an instance
            // carries its GID in first. The square's four lines are numbered 11 to 14.
            EXPECT_EQ(line.identity.second, static_cast<int>(11 + i));
            EXPECT_EQ(line.identity.first, 0);
            std::vector<std::pair<float, float>> expected = {
                {float(square[i].first), float(square[i].second)}};
            if (keep) expected.emplace_back(float(square[(i + 1) % 4].first), float(square[(i + 1) % 4].second));
            EXPECT_EQ(LinePoints(line), expected) << i;
        }
        EXPECT_EQ(r.file.GetSizeNames(), QStringList{"M"});
        EXPECT_EQ(r.file.GetCurrentSize(), 0);
        EXPECT_FLOAT_EQ(r.file.GetVersion(), 2.0f);
        // Shared points: the end of line 0 is the start of line 1.
        if (keep) {
            // Compares addresses, not coordinates. Since both lines refer to one point object, a
            // change to the corner is seen by both, and the outline can't come apart there.
            EXPECT_EQ(p.boundary.lines[0].points[1].get(), p.boundary.lines[1].points[0].get());
        }
    }
}

// One file per refusal: the messages in order and what was kept.
TEST(PacxFile, RefusalsShowTheirMessagesAndDropWhatTheyName)
{
    const std::string square = PacxSquareBody({{"M", PacxSquare(0, 0, 100)}});
    const std::string front = PacxInstanceXml(5, "Front");
    const std::string hole = PacxPointListXml("M", PacxSquare(10, 10, 20)) + PacxLineXml(31, 0, {0, 1}) +
                             PacxLineXml(32, 0, {1, 2}) + PacxLineXml(33, 0, {2, 3}) + PacxLineXml(34, 0, {3, 0});
    struct Row {
        const char* what;
        std::string pattern;
        std::vector<QString> messages;
        size_t internalShapes; // of the kept pattern; patterns dropped when SIZE_MAX
    };
    // The largest size_t can't be a real count of internal shapes, so it can share the field with
    // the true counts and mean that the pattern is not kept at all.
    const size_t dropped = SIZE_MAX;
    const std::vector<Row> rows = {
        {"line without GID",
         PacxPatternXml(front + PacxBoundaryXml(PacxPointListXml("M", PacxSquare(0, 0, 100)) +
                                          "<Line Type=\"0\"><PointIndex Index=\"0\"/><PointIndex Index=\"1\"/></Line>")),
         {"Unknown Attribute - GID, GID = 0, Element = Line"},
         dropped},
        {"line without Type",
         PacxPatternXml(front + PacxBoundaryXml(PacxPointListXml("M", PacxSquare(0, 0, 100)) +
                                          "<Line GID=\"8\"><PointIndex Index=\"0\"/></Line>")),
         {"Unknown Attribute - Type, GID = 8, Element = Line"},
         dropped},
        {"PointIndex without Index",
         PacxPatternXml(front + PacxBoundaryXml(PacxPointListXml("M", PacxSquare(0, 0, 100)) +
                                          "<Line GID=\"8\" Type=\"0\"><PointIndex/></Line>")),
         {},
         dropped},
        {"other child of the boundary", PacxPatternXml(front + PacxBoundaryXml(square + "<Foo/>")), {"Foo Unknown Type"}, 0},
        {"point number out of range",
         PacxPatternXml(front + PacxBoundaryXml(PacxPointListXml("M", PacxSquare(0, 0, 100)) + PacxLineXml(11, 0, {0, 1}) +
                                          PacxLineXml(12, 0, {1, 7}) + PacxLineXml(13, 0, {2, 3}) +
                                          PacxLineXml(14, 0, {3, 0}))),
         {"PacX Spec Violation - Line GID : 12"},
         dropped},
        // 4 is the first number past four points: a bound of > for >= reads past them.
        {"first point number past the points",
         PacxPatternXml(front + PacxBoundaryXml(PacxPointListXml("M", PacxSquare(0, 0, 100)) + PacxLineXml(11, 0, {0, 1}) +
                                          PacxLineXml(12, 0, {1, 2}) + PacxLineXml(13, 0, {2, 3}) +
                                          PacxLineXml(14, 0, {3, 4}))),
         {"PacX Spec Violation - Line GID : 14"},
         dropped},
        {"broken chain, once per instance",
         PacxPatternXml(front + PacxInstanceXml(6, "Back") +
                     PacxBoundaryXml(PacxPointListXml("M", PacxSquare(0, 0, 100)) + PacxLineXml(11, 0, {0, 1}) +
                                  PacxLineXml(12, 0, {1, 3}) + PacxLineXml(13, 0, {2, 3}) + PacxLineXml(14, 0, {3, 0}))),
         {"PacX Spec Violation - Pattern Name : Front", "PacX Spec Violation - Pattern Name : Back"},
         dropped},
        {"open boundary within the chain's tolerance",
         PacxPatternXml(front + PacxInstanceXml(6, "Back") +
                     PacxBoundaryXml(PacxPointListXml("M", {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0.05, 0}}) +
                                  PacxLineXml(11, 0, {0, 1}) + PacxLineXml(12, 0, {1, 2}) + PacxLineXml(13, 0, {2, 3}) +
                                  PacxLineXml(14, 0, {3, 4}))),
         {"BoundayShape is not closed - Pattern Name : Front , Pattern's instance GID List : 5, 6"},
         dropped},
        {"later point list shorter than the first",
         PacxPatternXml(front + PacxBoundaryXml(PacxSquareBody({{"S", PacxSquare(0, 0, 90)},
                                                          {"M", {{0, 0}, {100, 0}, {100, 100}}}}))),
         {"PacX Spec Violation - PointList Size : M"},
         dropped},
        {"internal point number out of range",
         PacxPatternXml(front + PacxBoundaryXml(square) +
                     PacxInternalXml(9, PacxPointListXml("M", PacxSquare(10, 10, 20)) + PacxLineXml(31, 0, {0, 9}))),
         {"PacX Spec Violation - Line GID : 31"},
         0},
        {"first internal point number past the points",
         PacxPatternXml(front + PacxBoundaryXml(square) +
                     PacxInternalXml(9, PacxPointListXml("M", PacxSquare(10, 10, 20)) + PacxLineXml(31, 0, {3, 4}))),
         {"PacX Spec Violation - Line GID : 31"},
         0},
        {"broken internal chain",
         PacxPatternXml(front + PacxBoundaryXml(square) +
                     PacxInternalXml(9, PacxPointListXml("M", PacxSquare(10, 10, 20)) + PacxLineXml(31, 0, {0, 1}) +
                                         PacxLineXml(32, 0, {2, 3}))),
         {"PacX Spec Violoation - InternalShape GID : 9Pattern Name : Front"},
         0},
        {"internal line without GID",
         PacxPatternXml(front + PacxBoundaryXml(square) +
                     PacxInternalXml(9, PacxPointListXml("M", PacxSquare(10, 10, 20)) + "<Line Type=\"0\"/>")),
         {"Unknown Attribute - GID, GID = 0, Element = Line"},
         0},
        {"internal shape without GID",
         PacxPatternXml(front + PacxBoundaryXml(square) + "<InternalShape Hole=\"true\"/>"),
         {"Unknown Attribute - GID, GID = 0, Element = InternalShape"},
         0},
        {"internal shape without Hole", PacxPatternXml(front + PacxBoundaryXml(square) + PacxInternalXml(9, hole, "")),
         {"Unknown Attribute - Hole, GID = 9, Element = InternalShape"},
         1},
        {"internal shape before the instance", PacxPatternXml(PacxInternalXml(9, hole) + front + PacxBoundaryXml(square)), {}, 0},
        {"open internal line kept", PacxPatternXml(front + PacxBoundaryXml(square) +
                                                PacxInternalXml(9, PacxPointListXml("M", PacxSquare(10, 10, 20)) +
                                                                    PacxLineXml(31, 0, {0, 1}) + PacxLineXml(32, 0, {1, 2}))),
         {},
         1},
        {"instance without GID",
         PacxPatternXml("<Instance PatternName=\"Front\"" + PacxMatrixAttributes(1, 0, 0, 1, 0, 0) + "/>" +
                     PacxBoundaryXml(square)),
         {"Unknown Attribute - GID, GID = 0, Element = Instance"},
         dropped},
        {"matrix attribute missing",
         PacxPatternXml("<Instance GID=\"5\" PatternName=\"Front\" R0=\"1\" R1=\"0\" R3=\"1\" X=\"3\" Y=\"4\"/>" +
                     PacxBoundaryXml(square)),
         {"Invalid transformation matrix attributes - GID = 5. It will be replaced with the default value. "
          "Pattern Name : Front"},
         0},
        {"notch without EndPointX",
         PacxPatternXml(front + PacxBoundaryXml(square) +
                     "<NotchPoint StartPointX=\"1\" StartPointY=\"2\" EndPointY=\"4\"/>"),
         {"Unknown Attribute - EndPointX, GID = 5, Element = NotchPoint"},
         0},
        {"link mark without LineGID", PacxPatternXml(front + PacxBoundaryXml(square) + "<LinkMark/>"),
         {"Unknown Attribute - LineGID, GID = 5, Element = LinkMark"},
         0},
        {"comment and unknown element", PacxPatternXml(front + "<!-- made elsewhere --><Sleeve/>" + PacxBoundaryXml(square)),
         {"Unknown Element - #comment", "Unknown Element - Sleeve"},
         0},
        {"text, CDATA and an instruction among the elements",
         PacxPatternXml(front + "loose <![CDATA[kept]]><?note here?>\n  " + PacxBoundaryXml(square)),
         {"Unknown Element - #text", "Unknown Element - #cdata-section", "Unknown Element - note"},
         0},
        {"no boundary", PacxPatternXml(front), {}, dropped},
    };
    for (const Row& row : rows) {
        ReadPacx r(PacxDocument(row.pattern));
        // Compares the full list, so a missing message, an extra one or a changed order fails the
        // row. Rows with an empty list check that the element is dropped or kept silently.
        EXPECT_EQ(r.shown, row.messages) << row.what;
        if (row.internalShapes == dropped) {
            // The row's pattern is the document's only one, so dropping it leaves nothing and the
            // read as a whole is refused. No summary about partly loaded patterns joins the
            // messages in that case.
            EXPECT_FALSE(r.accepted) << row.what;
            EXPECT_TRUE(r.file.GetPatterns().empty()) << row.what;
            continue;
        }
        ASSERT_TRUE(r.accepted) << row.what;
        ASSERT_EQ(r.file.GetPatterns().size(), 1u) << row.what;
        EXPECT_EQ(r.Pattern().internalShapes.size(), row.internalShapes) << row.what;
    }
}

// Fills the instance, arrangement, internal shape, notch and link mark fields with distinct
// values, so that a swapped or skipped attribute shows up. A second instance with an empty
// arrangement gives the defaults.
TEST(PacxFile, InstanceInternalShapeNotchAndLinkMarkFields)
{
    const std::string square = PacxSquareBody({{"M", PacxSquare(0, 0, 100)}});
    // The matrix starts with -1, which mirrors the shape. The instances' own matrices don't
    // mirror, so a mirrored flag on one of them can only come from here.
    const std::string internal = "<InternalShape GID=\"9\" Hole=\"true\"" + PacxMatrixAttributes(-1, 0, 0, 1, 7, 8) +
                                 ">" + PacxPointListXml("M", PacxSquare(10, 10, 20)) + PacxLineXml(31, 0, {0, 1}) +
                                 PacxLineXml(32, 0, {1, 2}) + PacxLineXml(33, 0, {2, 3}) + PacxLineXml(34, 0, {3, 0}) +
                                 "</InternalShape>";
    const std::string pattern = PacxPatternXml(
        "<LinkMark LineGID=\"12\"/>" +
        PacxInstanceXml(5, "Front", 30, 40,
                     "<OverlayTexture GID=\"3\"/><Arrangement Name=\"Chest\" Type=\"2\" UpDownReverse=\"true\" "
                     "LeftRightReverse=\"false\" PositionX=\"1.5\" PositionY=\"-2\" Orientation=\"200\" "
                     "Offset=\"60\" ForceToUpdate=\"true\"/>") +
        "<Instance GID=\"6\" PatternName=\"Back\"" + PacxMatrixAttributes(0, 1, -1, 0, 1, 2) +
        "><Arrangement/></Instance>" + PacxBoundaryXml(square) + internal +
        "<NotchPoint StartPointX=\"1\" StartPointY=\"2\" EndPointX=\"3\" EndPointY=\"4\"/>" +
        "<LinkMark LineGID=\"12\"/><LinkMark LineGID=\"99\"/>");
    // Two boundary lines share GID 12.
    const std::string twice = PacxPatternXml(
        PacxInstanceXml(7, "Cuff") +
        PacxBoundaryXml(PacxPointListXml("M", PacxSquare(0, 0, 10)) + PacxLineXml(12, 0, {0, 1}) + PacxLineXml(12, 0, {1, 2}) +
                     PacxLineXml(13, 0, {2, 3}) + PacxLineXml(14, 0, {3, 0})) +
        "<LinkMark LineGID=\"12\"/>");
    // Both patterns are read as one document, so it also shows that the link marks of one pattern
    // are matched against that pattern's lines: both use GID 12, with different results.
    ReadPacx r(PacxDocument(pattern + twice));
    ASSERT_TRUE(r.accepted);
    EXPECT_TRUE(r.shown.empty());
    ASSERT_EQ(r.file.GetPatterns().size(), 2u);
    const PacxPattern& p = r.Pattern();
    ASSERT_EQ(p.instances.size(), 2u);
    const PacxInstance& a = p.instances[0];
    // The 2D transform is stored as nine numbers with the translation at indexes 6 and 7 and a
    // closing 1. Without rotation the two scale entries are at 0 and 4.
    EXPECT_EQ(a.matrix, (PacxMatrix{1, 0, 0, 0, 1, 0, 30, 40, 1}));
    EXPECT_TRUE(a.mirrored); // by the internal shape, which names the first instance
    EXPECT_EQ(a.arrangement.name, "Chest");
    EXPECT_EQ(a.arrangement.type, 2);
    EXPECT_TRUE(a.arrangement.upDownReverse);
    EXPECT_FALSE(a.arrangement.leftRightReverse);
    // Positions are stored at ten times the value in the file: 1.5 becomes 15 and -2 becomes -20.
    EXPECT_FLOAT_EQ(a.arrangement.positionX, 15.0f);
    EXPECT_FLOAT_EQ(a.arrangement.positionY, -20.0f);
    // The stored orientation is the file's value less 180: 200 gives 20. The second instance has
    // no Orientation, which counts as 0 and gives the -180 expected below.
    EXPECT_FLOAT_EQ(a.arrangement.orientation, 20.0f);
    // The file's 60 is stored as 60 * 2 - 100 = 20. By the same rule a missing Offset counts as 0
    // and gives -100, as the second instance shows.
    EXPECT_FLOAT_EQ(a.arrangement.offset, 20.0f);
    EXPECT_TRUE(a.arrangement.forceToUpdate);
    const PacxInstance& b = p.instances[1];
    // Built from the arguments 0, 1, -1, 0, 1, 2. The second one lands at index 3 and the third at
    // index 1, so the rotation part is stored transposed against the order of the attributes.
    // Identity and mirror matrices would not reveal a mix-up of these two.
    EXPECT_EQ(b.matrix, (PacxMatrix{0, -1, 0, 1, 0, 0, 1, 2, 1}));
    // A quarter turn has determinant 0 * 0 - (-1 * 1) = 1, so it is no mirror image even though
    // one entry is negative.
    EXPECT_FALSE(b.mirrored);
    EXPECT_FLOAT_EQ(b.arrangement.orientation, -180.0f);
    EXPECT_FLOAT_EQ(b.arrangement.offset, -100.0f);
    EXPECT_FALSE(b.arrangement.forceToUpdate);
    ASSERT_EQ(p.internalShapes.size(), 1u);
    EXPECT_EQ(p.internalShapes[0].identity.first, 9);
    EXPECT_TRUE(p.internalShapes[0].hole);
    // Not an attribute of the element: it follows from the lines, whose last end, corner 0, is the
    // first line's start.
    EXPECT_TRUE(p.internalShapes[0].closed);
    EXPECT_EQ(p.internalShapes[0].matrix, (PacxMatrix{-1, 0, 0, 0, 1, 0, 7, 8, 1}));
    // One NotchPoint element gives two entries in a flat list, its start followed by its end. Code
    // that walks the list has to step by two.
    EXPECT_EQ(p.notchPoints, (std::vector<std::pair<float, float>>{{1, 2}, {3, 4}}));
    // The mark before the boundary finds no line, 99 matches none.
    ASSERT_EQ(p.linkMarks.size(), 1u);
    EXPECT_EQ(p.linkMarks[0].identity.second, 12);
    // A single mark in this pattern, but two boundary lines with GID 12: the mark yields one entry
    // for each line that matches instead of stopping at the first.
    EXPECT_EQ(r.Pattern(1).linkMarks.size(), 2u);
}

// The number of points decides whether a line's declared type can stand. Checks the indexed layout
// first, then the legacy one, where a change of type is reported and an impossible count drops the
// pattern.
TEST(PacxFile, IndexedBezierLinesAndLegacyLineTypes)
{
    // Type 0 with four numbers is a Bézier line; seven points whose first four
    // coincide lose three.
    {
        const std::string body = PacxPointListXml("M", {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {40, -10}, {60, -10}}) +
                                 PacxLineXml(11, 0, {0, 4, 5, 1}) + PacxLineXml(12, 0, {1, 2}) +
                                 PacxLineXml(13, 3, {2, 2, 2, 2, 3, 3, 3}) + PacxLineXml(14, 0, {3, 0});
        // End points are kept here, since otherwise the last point of a line would be missing and
        // the counts of four could not be checked.
        ReadPacx r(PacxDocument(PacxPatternXml(PacxInstanceXml(5, "Front") + PacxBoundaryXml(body))), true);
        ASSERT_TRUE(r.accepted);
        const PacxBoundaryShape& b = r.Pattern().boundary;
        // The file says type 0, and the record says 3 because the line has four numbers. Unlike
        // the legacy rows below, this layout makes the change without a message.
        EXPECT_EQ(b.lines[0].curveType, 3);
        EXPECT_EQ(LinePoints(b.lines[0]), (std::vector<std::pair<float, float>>{{0, 0}, {40, -10}, {60, -10}, {100, 0}}));
        // From 2, 2, 2, 2, 3, 3, 3 the three surplus copies at the front go, which leaves 2, 3, 3,
        // 3: again four points for one curve, starting and ending at the right corners.
        EXPECT_EQ(LinePoints(b.lines[2]), (std::vector<std::pair<float, float>>{{100, 100}, {0, 100}, {0, 100}, {0, 100}}));
    }
    struct Row {
        int type;
        PacxXY points;
        int becomes; // -1: the pattern is dropped
        QString message;
    };
    const QString changed = "Point element data is not consistent with the type of Line - GID = 12. Line type will be changed to";
    // Two points make type 1 or 7 a straight line (0), and three or four make type 0 or 4 a spline
    // (2). Three points fit type 1, so that row changes nothing and says nothing. Five points
    // under type 3 and a lone point under type 0 can't be mended, and the pattern goes.
    const std::vector<Row> rows = {
        {0, {{100, 0}, {120, 50}, {100, 100}}, 2, changed + "cubic spline curve Pattern Name : Front"},
        {1, {{100, 0}, {100, 100}}, 0, changed + "Straight Line Pattern Name : Front"},
        {1, {{100, 0}, {120, 50}, {100, 100}}, 1, QString()},
        {4, {{100, 0}, {110, 30}, {120, 60}, {100, 100}}, 2, changed + "cubic spline curve Pattern Name : Front"},
        {7, {{100, 0}, {100, 100}}, 0, changed + "Straight Line Pattern Name : Front"},
        {3, {{100, 0}, {110, 30}, {120, 60}, {110, 80}, {100, 100}}, -1,
         "Invalid Line Element Data - Line GID : 12. Pattern including the point will not be loaded. Pattern Name : Front"},
        {0, {{100, 0}}, -1,
         "Invalid Point element data - Line GID : 12. Pattern including the point will not be loaded. Pattern Name : Front"},
    };
    for (const Row& row : rows) {
        const std::string body = PacxLegacyLineXml(11, 0, {{0, 0}, {100, 0}}) + PacxLegacyLineXml(12, row.type, row.points) +
                                 PacxLegacyLineXml(13, 0, {{100, 100}, {0, 100}}) + PacxLegacyLineXml(14, 0, {{0, 100}, {0, 0}});
        // Version 1.5 goes with the layout that writes coordinates inside the lines. Keeping the
        // end points lets the point count below be compared with the row's own.
        ReadPacx r(PacxDocument(PacxPatternXml(PacxInstanceXml(5, "Front") + PacxBoundaryXml(body)), "1.5", "L"), true);
        EXPECT_EQ(r.shown, row.message.isEmpty() ? std::vector<QString>{} : std::vector<QString>{row.message})
            << row.type << " " << row.points.size();
        if (row.becomes < 0) {
            EXPECT_FALSE(r.accepted);
            continue;
        }
        ASSERT_TRUE(r.accepted);
        EXPECT_EQ(r.Pattern().boundary.lines[1].curveType, row.becomes);
        // The document names "L" as its current size, but coordinates written inside the lines
        // have no point lists, and so no size names.
        EXPECT_TRUE(r.file.GetSizeNames().isEmpty());
        EXPECT_EQ(r.Pattern().boundary.lines[1].points.size(), row.points.size());
    }
    // Legacy lines before the instance decide the same without a word.
    const std::string silent = PacxPatternXml(
        PacxBoundaryXml(PacxLegacyLineXml(11, 0, {{0, 0}, {50, 20}, {100, 0}}) + PacxLegacyLineXml(12, 0, {{100, 0}, {0, 0}})) +
        PacxInstanceXml(5, "Front"));
    // The change messages name the pattern, and that name comes from an instance. Here the
    // boundary is read before there is one, so the three-point line still turns into type 2, but
    // nothing is shown.
    ReadPacx quiet(PacxDocument(silent, "1"), false);
    ASSERT_TRUE(quiet.accepted);
    EXPECT_TRUE(quiet.shown.empty());
    EXPECT_EQ(quiet.Pattern().boundary.lines[0].curveType, 2);
    // The legacy lines repeat their shared ends; keep-end-points false drops them.
    EXPECT_EQ(quiet.Pattern().boundary.lines[0].points.size(), 2u);
    EXPECT_EQ(quiet.Pattern().boundary.lines[1].points.size(), 1u);
}

// Moves from files that can't be read at all, through text that isn't a whole XML document and a
// root without a version, to documents where some or all of the patterns are dropped.
TEST(PacxFile, DocumentRefusalsAndDroppedPatterns)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("none.pacx");
    {
        ScriptedMessages messages;
        PacxFile file(nullptr, false);
        // An empty path is refused without a message. The missing file after it shows one, which
        // is why the two calls together leave exactly one.
        EXPECT_FALSE(file.Read(QString(), QString()));
        EXPECT_FALSE(file.Read(missing, missing));
        ASSERT_EQ(messages.Shown().size(), 1u);
        // Checks the text up to the line break only; the reason that follows it comes from the
        // system and may differ between platforms.
        EXPECT_TRUE(messages.Shown()[0].text.startsWith("Error code : W14002 - Cannot read file " + missing + ":\n"));
        EXPECT_EQ(messages.Shown()[0].kind, 8);
    }
    // An empty file, bytes that aren't XML, and a root element that is never closed. The three
    // fail while parsing, with a message other than the one for a file that can't be opened.
    for (const std::string& text : {std::string(), std::string("PK\x03\x04 not xml"), std::string("<Pacx Version=\"2\">")}) {
        ReadPacx r(text);
        EXPECT_FALSE(r.accepted);
        ASSERT_EQ(r.shown.size(), 1u);
        EXPECT_TRUE(r.shown[0].startsWith("Error code : W14003 - Parse error at line ")) << r.shown[0].toStdString();
        // The third text does state version 2 before it breaks off. The reader still reports 0, so
        // a refused file leaves nothing half read behind.
        EXPECT_FLOAT_EQ(r.file.GetVersion(), 0.0f);
    }
    {
        ReadPacx r(PacxDocument(PacxSquarePattern(5, "Front"), ""));
        // Without a version the reader can't tell which layout to expect, and it refuses the
        // document although the pattern in it is well formed.
        EXPECT_FALSE(r.accepted);
        EXPECT_EQ(r.shown, std::vector<QString>{"Unknown Attribute - Version, GID = 0, Element = Pacx"});
        EXPECT_TRUE(r.file.GetPatterns().empty());
    }
    {
        ReadPacx r(PacxDocument(PacxSquarePattern(5, "Front"), "2", "M", "Garment"));
        EXPECT_TRUE(r.accepted);
        EXPECT_TRUE(r.shown.empty());
    }
    // An instance with no boundary is dropped without a message of its own, which leaves the
    // summary message as the only sign of the loss.
    const std::string bad = PacxPatternXml(PacxInstanceXml(6, "Bad"));
    {
        ReadPacx r(PacxDocument(PacxSquarePattern(5, "Front") + bad + PacxSquarePattern(7, "Back")));
        EXPECT_TRUE(r.accepted);
        EXPECT_EQ(r.file.GetPatterns().size(), 2u);
        // The summary appears when at least one pattern is kept and at least one is dropped. In
        // the next block both are dropped: the read is refused and the summary stays away.
        EXPECT_EQ(r.shown, std::vector<QString>{"Some patterns are not properly loaded."});
    }
    {
        ReadPacx r(PacxDocument(bad + bad));
        EXPECT_FALSE(r.accepted);
        EXPECT_TRUE(r.shown.empty());
    }
}

// The reader's tree has bounds of its own: at most 32 levels and 100000
// children per element are read, one more refuses the file as it is read
// (a file of 500000 levels once exhausted the stack); one point past the
// bound of a long shape costs no more than the read up to it.
TEST(PacxFile, DeepAndCrowdedDocumentsAreRefusedAsTheyAreRead)
{
    const std::string front = PacxInstanceXml(5, "Front");
    const std::string square = PacxSquareBody({{"M", PacxSquare(0, 0, 100)}});
    // Unknown elements nested inside the pattern (which is at depth 2).
    auto nested = [](int levels) {
        std::string open, close;
        for (int i = 0; i < levels; ++i) open += "<Extra>", close += "</Extra>";
        return open + close;
    };
    // A boundary whose point list holds `points` points, four of them used.
    auto crowded = [&](size_t points) {
        std::string list = "<PointList Size=\"M\">";
        for (const auto& p : PacxSquare(0, 0, 100))
            list += "<Point X=\"" + PacxNumber(p.first) + "\" Y=\"" + PacxNumber(p.second) + "\"/>";
        for (size_t i = 4; i < points; ++i) list += "<Point/>";
        list += "</PointList>";
        for (unsigned i = 0; i < 4; ++i) list += PacxLineXml(11 + i, 0, {i, (i + 1) % 4});
        return PacxPatternXml(front + PacxBoundaryXml(list));
    };
    const QString deep = "Its elements nest more than 32 levels deep.";
    const QString many = "An element holds more than 100000 elements.";
    // The bounds are tried on both sides: the last value that is read and the first that is
    // refused. The far larger values check that the reader stops at the bound instead of first
    // building the whole tree.
    const struct {
        const char* what;
        std::string body;
        QString refusal; // empty: read
    } rows[] = {
        {"32 levels", PacxPatternXml(front + PacxBoundaryXml(square) + nested(30)), {}},
        {"33 levels", PacxPatternXml(front + PacxBoundaryXml(square) + nested(31)), deep},
        {"500000 levels", nested(500000), deep},
        {"100000 points", crowded(100000), {}},
        {"100001 points", crowded(100001), many},
        {"300000 points", crowded(300000), many},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ReadPacx r(PacxDocument(row.body));
        if (row.refusal.isEmpty()) {
            EXPECT_TRUE(r.accepted);
            ASSERT_EQ(r.file.GetPatterns().size(), 1u);
            // Four lines show that the pattern was really read with its outline, and that the
            // surplus levels or points did not disturb it.
            EXPECT_EQ(r.Pattern().boundary.lines.size(), 4u);
            continue;
        }
        EXPECT_FALSE(r.accepted);
        EXPECT_TRUE(r.file.GetPatterns().empty());
        ASSERT_EQ(r.shown.size(), 1u);
        EXPECT_TRUE(r.shown[0].startsWith("Error code : W14003 - Parse error at line ")) << r.shown[0].toStdString();
        // The line and column stand between the checked beginning and this ending. They are left
        // open here, so the test doesn't depend on where exactly the parser gives up.
        EXPECT_TRUE(r.shown[0].endsWith(":\n" + row.refusal)) << r.shown[0].toStdString();
    }
}

// The first pattern has 14 unknown elements. Ten are shown by name, the other 14 - 10 = 4 are
// summed up in one line, and the second pattern, which is dropped, adds the summary: 10 + 1 + 1 =
// 12 messages.
TEST(PacxFile, OneDamagedFileShowsTenMessagesThenACount)
{
    std::string children = PacxInstanceXml(5, "Front") + PacxBoundaryXml(PacxSquareBody({{"M", PacxSquare(0, 0, 100)}}));
    for (int i = 0; i < 14; ++i) children += "<Extra" + std::to_string(i) + "/>";
    // The pattern without a boundary comes last, so its summary falls due after the limit has been
    // reached.
    ReadPacx r(PacxDocument(PacxPatternXml(children) + PacxPatternXml(PacxInstanceXml(6, "Bad"))));
    EXPECT_TRUE(r.accepted);
    ASSERT_EQ(r.shown.size(), 12u);
    EXPECT_EQ(r.shown[0], "Unknown Element - Extra0");
    EXPECT_EQ(r.shown[9], "Unknown Element - Extra9");
    // The three escaped bytes are the ellipsis character in UTF-8. The space after them is needed
    // to end the last escape, as a letter from a to f directly behind it would be read as part of
    // the number.
    EXPECT_EQ(r.shown[10], QString::fromUtf8("\xE2\x80\xA6 and 4 more problems in this file."));
    // The summary is shown even though the limit was passed, and it isn't included in the 4
    // counted above.
    EXPECT_EQ(r.shown[11], "Some patterns are not properly loaded.");
}

// The current size is looked up among the names of the point lists, and the points then take the
// coordinates belonging to that index. Covers a name that is found, one that isn't, and one that
// occurs twice.
TEST(PacxFile, SizesPickTheCurrentOneAndMoveThePoints)
{
    // Size number i gets a square that starts at x = 10 * i and has side 100 + 10 * i, so sizes
    // differ in both position and extent and a wrong index can't pass unnoticed.
    auto graded = [](const std::string& currentSize, const std::vector<std::string>& names) {
        std::vector<std::pair<std::string, PacxXY>> sizes;
        for (size_t i = 0; i < names.size(); ++i) sizes.emplace_back(names[i], PacxSquare(10.0 * i, 0, 100 + 10.0 * i));
        // A second piece with one size only: past its positions it stays put.
        return PacxDocument(PacxPatternXml(PacxInstanceXml(5, "Front") + PacxBoundaryXml(PacxSquareBody(sizes))) +
                                PacxPatternXml(PacxInstanceXml(6, "Back") +
                                            PacxBoundaryXml(PacxSquareBody({{"M", PacxSquare(500, 0, 50)}}))),
                            "2", currentSize);
    };
    struct Row {
        std::string current;
        std::vector<std::string> names;
        int index;
    };
    // "L" is the third name, index 2. "XL" isn't listed and falls back to index 0. With "M" twice
    // the result is 1, so the later of two equal names wins.
    for (const Row& row : {Row{"L", {"S", "M", "L"}, 2}, Row{"XL", {"S", "M", "L"}, 0}, Row{"M", {"M", "M"}, 1}}) {
        ReadPacx r(graded(row.current, row.names), true);
        ASSERT_TRUE(r.accepted) << row.current;
        QStringList names;
        for (const std::string& n : row.names) names << QString::fromStdString(n);
        EXPECT_EQ(r.file.GetSizeNames(), names);
        EXPECT_EQ(r.file.GetCurrentSize(), row.index);
        const PacxXY expected = PacxSquare(10.0 * row.index, 0, 100 + 10.0 * row.index);
        const PacxLine& line = r.Pattern().boundary.lines[1];
        ASSERT_EQ(line.points.size(), 2u);
        // A point keeps its coordinates for every size, not just the current one; x and y are the
        // pair chosen from them.
        EXPECT_EQ(line.points[0]->positions.size(), row.names.size());
        EXPECT_FLOAT_EQ(line.points[0]->x, float(expected[1].first));
        EXPECT_FLOAT_EQ(line.points[1]->y, float(expected[2].second));
        // The second piece has one position per point. At index 2 there is nothing to move to, so
        // its corner 1 stays at 500 + 50 = 550, the same as at index 0.
        EXPECT_FLOAT_EQ(r.Pattern(1).boundary.lines[1].points[0]->x, 550.0f);
    }
    // The legacy layout has no sizes whatever its CurrentSize says.
    ReadPacx legacy(PacxDocument(PacxPatternXml(PacxInstanceXml(5, "Front") +
                                             PacxBoundaryXml(PacxLegacyLineXml(1, 0, {{0, 0}, {9, 0}}) +
                                                          PacxLegacyLineXml(2, 0, {{9, 0}, {0, 0}}))),
                                 "1.5", "M"));
    ASSERT_TRUE(legacy.accepted);
    EXPECT_TRUE(legacy.file.GetSizeNames().isEmpty());
    // Index 0 goes together with an empty list of names here, so code that uses the current size
    // must check the list before it indexes it.
    EXPECT_EQ(legacy.file.GetCurrentSize(), 0);
}

// Turns two placed patterns, one of them mirrored, once in each direction. The placement point is
// the centre of the turn, so X and Y stay as they were and the rotation part changes.
TEST(PacxFile, QuarterTurnsAboutThePlacementPoint)
{
    const std::string mirrored = PacxPatternXml("<Instance GID=\"6\" PatternName=\"B\"" +
                                             PacxMatrixAttributes(-1, 0, 0, 1, 30, 40) + "/>" +
                                             PacxBoundaryXml(PacxSquareBody({{"M", PacxSquare(0, 0, 10)}})));
    const std::string text = PacxDocument(PacxPatternXml(PacxInstanceXml(5, "A", 10, 20) +
                                                      PacxBoundaryXml(PacxSquareBody({{"M", PacxSquare(0, 0, 10)}}))) +
                                          mirrored);
    // Looks at the six numbers that vary, given in the order R0, R1, R2, R3, X, Y; the table holds
    // the index of each in the nine-number matrix. The small tolerance allows for rounding in the
    // turn.
    auto near = [](const PacxMatrix& m, std::array<float, 6> r) {
        const int at[6] = {0, 3, 1, 4, 6, 7};
        for (int i = 0; i < 6; ++i)
            if (std::fabs(m[at[i]] - r[i]) > 1e-6f) return false;
        return true;
    };
    for (bool clockwise : {true, false}) {
        // The turn changes the records in place, so each direction starts from a new read; a
        // second turn on the same records would undo the first.
        ReadPacx r(text);
        ASSERT_TRUE(r.accepted);
        EXPECT_TRUE(r.Pattern(1).instances[0].mirrored);
        r.file.RotatePatterns(clockwise);
        // The sign of the turn. Clockwise, the first pattern's 1, 0, 0, 1 becomes 0, 1, -1, 0. The
        // mirrored one goes from -1, 0, 0, 1 to 0, -1, -1, 0: its determinant is -1 before and
        // after, so it remains mirrored.
        const float s = clockwise ? 1.0f : -1.0f;
        // R0, R1, R2, R3, X, Y
        EXPECT_TRUE(near(r.Pattern(0).instances[0].matrix, {0, s, -s, 0, 10, 20})) << clockwise;
        // Unmirrored first to R0 = 1, R3 = -1, then turned.
        EXPECT_TRUE(near(r.Pattern(1).instances[0].matrix, {0, -s, -s, 0, 30, 40})) << clockwise;
    }
}

// A known avatar name leads to a file below the program folder, "custom" takes the path given in
// the element, and the last Avatar element decides even if it is not usable.
TEST(PacxFile, AvatarBlockFromTheLastAvatarElement)
{
    QTemporaryDir program;
    // Makes the temporary folder the program folder. The slash at the end belongs to the value:
    // the path expected below continues directly with "/Model".
    ProgramFolder folder(program.path() + "/");
    const std::string square = PacxSquarePattern(5, "Front");
    {
        ReadPacx r(PacxDocument("<Avatar AvatarName=\"kid\" HeightToNeck=\"140.5\" FootWidth=\"9\"/>" + square));
        ASSERT_TRUE(r.accepted);
        EXPECT_EQ(r.file.GetAvatar().name, "kid");
        EXPECT_EQ(r.file.GetAvatar().path, program.path() + "/Model/Avatar/AVT/kid_V0_1_3.avt");
        // The table of measures has its full 25 entries although the element gives two. The others
        // are there with 0, such as ChestWidth, so a reader of the table can't tell a missing
        // measure from one given as 0.
        EXPECT_EQ(r.file.GetAvatar().measures.size(), 25u);
        EXPECT_FLOAT_EQ(r.file.GetAvatar().measures.at("HeightToNeck"), 140.5f);
        EXPECT_FLOAT_EQ(r.file.GetAvatar().measures.at("FootWidth"), 9.0f);
        EXPECT_FLOAT_EQ(r.file.GetAvatar().measures.at("ChestWidth"), 0.0f);
    }
    {
        ReadPacx r(PacxDocument("<Avatar AvatarName=\"custom\" Path=\"body.avt\"/>" + square));
        EXPECT_EQ(r.file.GetAvatar().name, "custom");
        // The path is stored as the file gives it, relative or not, with no program folder put in
        // front.
        EXPECT_EQ(r.file.GetAvatar().path, "body.avt");
    }
    // Three elements that give no avatar: "custom" with an empty path, a known name spelt with a
    // capital letter, which shows that names are compared by case, and an element without a name.
    for (const char* bad : {"<Avatar AvatarName=\"custom\" Path=\"\"/>", "<Avatar AvatarName=\"Woman_west\"/>",
                            "<Avatar/>"}) {
        // A usable avatar comes first on purpose. Name, path and measures must all be empty
        // afterwards: the later element clears the earlier one instead of leaving it in force.
        ReadPacx r(PacxDocument("<Avatar AvatarName=\"man_east\"/>" + std::string(bad) + square));
        EXPECT_TRUE(r.file.GetAvatar().name.isEmpty()) << bad;
        EXPECT_TRUE(r.file.GetAvatar().path.isEmpty()) << bad;
        EXPECT_TRUE(r.file.GetAvatar().measures.empty()) << bad;
    }
    // The avatar block is read even when no pattern is kept.
    ReadPacx none(PacxDocument("<Avatar AvatarName=\"man_west\" ArmLength=\"60\"/>"));
    // Refused because the document has no pattern, yet the avatar is filled in. A caller that
    // cares about the avatar must not take the result of the read for an answer about it.
    EXPECT_FALSE(none.accepted);
    EXPECT_EQ(none.file.GetAvatar().name, "man_west");
}

// The shared-end walk against a plain reading of it, on lines with repeated,
// single and missing points.
TEST(PacxFile, SharedEndPointsMatchTheWalk)
{
    // A fixed seed: mt19937 gives the same numbers on every platform, so a failing round can be
    // repeated.
    std::mt19937 random(7);
    auto walk = [](std::vector<PacxLine>& lines) {
        for (size_t i = 0; i < lines.size(); ++i) {
            PacxLine& line = lines[i];
            if (line.points.empty()) continue;
            // A copy of the end point, compared with the other lines' starts by exact coordinates.
            // Separate point objects at the same place therefore count as shared.
            const PacxPoint q = *line.points.back();
            for (size_t j = 0; j < lines.size(); ++j) {
                if (j == i) continue;
                // An empty line ends the search instead of being skipped: a matching start further
                // on is no longer found. The tested function has to do the same, so changing this
                // to a continue would make the two disagree.
                if (lines[j].points.empty()) break;
                if (lines[j].points.front()->x == q.x && lines[j].points.front()->y == q.y) {
                    line.points.pop_back();
                    break;
                }
            }
        }
    };
    for (int round = 0; round < 300; ++round) {
        PacxPattern a;
        const int count = 1 + static_cast<int>(random() % 7);
        for (int i = 0; i < count; ++i) {
            PacxLine line;
            // About one line in five has no points and the rest have one to three, so that empty
            // lines and lines that become empty during the walk turn up often.
            const int points = random() % 5 == 0 ? 0 : 1 + static_cast<int>(random() % 3);
            for (int k = 0; k < points; ++k) {
                auto p = std::make_shared<PacxPoint>();
                // Coordinates come from a grid of three by two values. With so few places to be,
                // ends and starts coincide often; on a wider range hardly any point would ever be
                // removed.
                p->x = static_cast<float>(random() % 3);
                p->y = static_cast<float>(random() % 2);
                line.points.push_back(p);
            }
            a.boundary.lines.push_back(line);
        }
        // Copies the lists, while the point objects stay shared with the pattern. That is enough,
        // as the walk takes entries out of a list and doesn't change a point.
        std::vector<PacxLine> expected = a.boundary.lines;
        walk(expected);
        PacxFile::RemoveSharedEndPoints(a);
        // Lines are emptied but not removed, so both sides keep the same number of lines and can
        // be compared index by index.
        ASSERT_EQ(a.boundary.lines.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(LinePoints(a.boundary.lines[i]), LinePoints(expected[i])) << round << " " << i;
    }
}

namespace {

// Everything a read gives, as text: the records, the sizes, the avatar and
// the messages shown.
std::string PacxReadResult(const PacxFile& file, bool accepted, const std::vector<QString>& shown)
{
    // The header line holds what belongs to the document. Results are compared as one string, so a
    // new field in the records has to be written out here too, or a difference in it goes unseen.
    std::string s = std::string(accepted ? "accepted" : "refused") + " version " + PacxNumber(file.GetVersion()) +
                    " size " + std::to_string(file.GetCurrentSize()) + " of " +
                    file.GetSizeNames().join(",").toStdString() + "\n";
    const auto identity = [](const ElementIdentity& id) {
        return id.text.toStdString() + ":" + std::to_string(id.first) + ":" + std::to_string(id.second);
    };
    const auto matrix = [](const PacxMatrix& m) {
        std::string t;
        for (float v : m) t += PacxNumber(v) + " ";
        return t;
    };
    // Writes the point numbers from the file beside the points they led to, and for a point both
    // the coordinates in use and those of all sizes. Two reads that agree on the current size but
    // differ in another still give different text.
    const auto lines = [&](const std::vector<PacxLine>& list) {
        std::string t;
        for (const PacxLine& line : list) {
            t += "  line " + identity(line.identity) + " type " + std::to_string(line.curveType) + " numbers";
            for (uint32_t k : line.pointNumbers) t += " " + std::to_string(k);
            t += " points";
            for (const PacxPointRef& p : line.points) {
                t += " (" + PacxNumber(p->x) + " " + PacxNumber(p->y) + ":";
                for (const auto& q : p->positions) t += " " + PacxNumber(q.first) + "," + PacxNumber(q.second);
                t += ")";
            }
            t += "\n";
        }
        return t;
    };
    // The size name and the length of each list are enough here, since the positions themselves
    // are written with the points of the lines.
    const auto lists = [](const std::vector<PacxPointList>& all) {
        std::string t = "  lists";
        for (const PacxPointList& list : all) t += " " + list.size.toStdString() + "/" + std::to_string(list.points.size());
        return t + "\n";
    };
    // Patterns are written in the order they are stored, so two reads that hold the same patterns
    // in a different order don't compare equal.
    for (const auto& record : file.GetPatterns()) {
        s += "pattern\n";
        for (const PacxInstance& i : record->instances) {
            const PacxArrangement& a = i.arrangement;
            s += " instance " + identity(i.identity) + " " + i.patternName.toStdString() + " " + matrix(i.matrix) +
                 (i.mirrored ? "mirrored" : "") + " arrangement " + a.name.toStdString() + " " +
                 std::to_string(a.type) + " " + std::to_string(a.upDownReverse) + std::to_string(a.leftRightReverse) +
                 " " + PacxNumber(a.positionX) + " " + PacxNumber(a.positionY) + " " + PacxNumber(a.orientation) +
                 " " + PacxNumber(a.offset) + " " + std::to_string(a.forceToUpdate) + std::to_string(a.given) + "\n";
        }
        s += " boundary " + std::to_string(record->boundary.closed) + "\n" + lines(record->boundary.lines) +
             lists(record->boundary.pointLists);
        for (const PacxInternalShape& shape : record->internalShapes)
            s += " internal " + identity(shape.identity) + " " + std::to_string(shape.hole) +
                 std::to_string(shape.closed) + " " + matrix(shape.matrix) + "\n" + lines(shape.lines) +
                 lists(shape.pointLists);
        for (const auto& n : record->notchPoints) s += " notch " + PacxNumber(n.first) + " " + PacxNumber(n.second) + "\n";
        for (const PacxLinkMark& m : record->linkMarks) s += " link " + identity(m.identity) + "\n";
    }
    const PacxAvatarInfo& avatar = file.GetAvatar();
    s += "avatar " + avatar.name.toStdString() + " " + avatar.path.toStdString();
    for (const auto& m : avatar.measures) s += " " + m.first.toStdString() + "=" + PacxNumber(m.second);
    s += "\n";
    // Messages come last and in the order shown, which makes that order part of the comparison.
    for (const QString& text : shown) s += "message " + text.toStdString() + "\n";
    return s;
}

// The document read as a tree by the tree's own step, for comparison.
std::string PacxTreeReadResult(const std::string& text, const QString& tag)
{
    QByteArray bytes = QByteArray::fromStdString(text);
    // The buffer works on the byte array without owning it, so the array must stay alive and
    // untouched until the tree has been read.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    PacxXmlNode root;
    QString error;
    int line = 0, column = 0;
    // On a fault the result is a single line of the form "parse error at 3:17 reason". The test of
    // damaged files takes it apart by position, so the wording and the separators have to stay in
    // step with it.
    if (!ReadPacxXmlTree(buffer, root, error, line, column))
        return "parse error at " + std::to_string(line) + ":" + std::to_string(column) + " " + error.toStdString();
    ScriptedMessages messages;
    // The same settings as the default of ReadPacx, with shared end points removed. With other
    // settings the two results would differ in their points.
    PacxFile file(nullptr, false);
    // The tag ends up in the identity of the records, which is part of the written result. It has
    // to be the path used by the read this is compared with.
    const bool accepted = file.ReadTree(root, tag);
    return PacxReadResult(file, accepted, Texts(messages));
}

// Nodes of every kind where the walk meets them: comments, character data,
// text and instructions among a pattern's children (each an unknown
// element), in a point list (a point) and in a line (which refuses it), an
// end tag of a pattern inside a comment and character data, a '>' in a
// value, an unknown element in a boundary, instances with and without an
// arrangement, a mirrored one, a hole, notches, a link mark, a pattern
// without an instance, the avatar and elements the reader passes over.
std::string PacxEveryKindDocument()
{
    std::vector<std::pair<std::string, PacxXY>> sizes;
    const char* names[] = {"S", "M", "L"};
    // Gives S at x = 0 with side 90, M at -5 with side 100 and L at -10 with side 110. The
    // document names L as current, so its points must move away from the first list's positions.
    for (int i = 0; i < 3; ++i) sizes.emplace_back(names[i], PacxSquare(-5.0 * i, 0, 90 + 10.0 * i));
    const std::string arrangement =
        "<Arrangement Name=\"Chest\" Type=\"1\" UpDownReverse=\"false\" LeftRightReverse=\"true\" "
        "PositionX=\"2.5\" PositionY=\"-1\" Orientation=\"180\" Offset=\"50\" ForceToUpdate=\"true\"/>";
    const std::string curved = PacxPointListXml("M", {{0, 0}, {40, -10}, {60, -10}, {100, 0}, {100, 100}, {0, 100}}) +
                               PacxLineXml(21, 3, {0, 1, 2, 3}) + PacxLineXml(22, 0, {3, 4}) +
                               "<!-- between lines -->" + PacxLineXml(23, 0, {4, 5}) + PacxLineXml(24, 0, {5, 0}) +
                               "<Curve/>";
    // The comment takes up number 0 and the real point number 1, so the line that uses 0 and 1 is
    // within range. If comments weren't counted, there would be one point and that line would be
    // refused.
    std::string pointListWithComment = "<PointList Size=\"M\"><!-- a point --><Point X=\"1\" Y=\"2\"/></PointList>";
    // Pattern tags also occur where no pattern of the document begins or ends: in a comment, in
    // character data, inside Extra and inside FabricList. Cutting the text at those tags by name
    // alone would split it in the wrong places.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- before the root -->\n<?editor opened?>\n"
           "<Pacx Version=\"2\" CurrentSize=\"L\">\n"
           "<Avatar AvatarName=\"woman_west\" HeightToNeck=\"140.5\" ChestWidth=\"88\"><Extra/></Avatar>\n" +
           PacxPatternXml(PacxInstanceXml(7, "Back>Left", 10, 20, arrangement) +
                          "<Instance GID=\"8\" PatternName=\"Back\"" + PacxMatrixAttributes(-1, 0, 0, 1, 400, 200) +
                          "/>" + PacxBoundaryXml(PacxSquareBody(sizes) + "<Bogus><Point/></Bogus>") +
                          PacxInternalXml(9, PacxSquareBody(sizes, 51)) +
                          "<!-- a comment </Pattern> -->text<![CDATA[</Pattern><Pattern>]]><?pi data?>" +
                          "<NotchPoint StartPointX=\"50\" StartPointY=\"0\" EndPointX=\"50\" EndPointY=\"5\"/>"
                          "<NotchPoint StartPointX=\"1\"/><LinkMark LineGID=\"12\"/><LinkMark/><Extra><Pattern/></Extra>") +
           PacxPatternXml(PacxInstanceXml(12, "Sleeve") + PacxBoundaryXml(curved) +
                          PacxInternalXml(13, PacxSquareBody({{"M", PacxSquare(10, 10, 20)}}, 61), "") +
                          PacxInternalXml(14, pointListWithComment + PacxLineXml(71, 0, {0, 1}))) +
           PacxPatternXml(PacxInstanceXml(15, "Cuff") +
                          PacxBoundaryXml(PacxPointListXml("M", PacxSquare(0, 0, 10)) +
                                          "<Line GID=\"81\" Type=\"0\"><PointIndex Index=\"0\"/><!-- c --></Line>")) +
           "<Pattern/>\n<FabricList><Pattern/></FabricList>\n" + PacxSquarePattern(16, "Collar", 300) +
           "<FileInfo/>\n</Pacx>\n<!-- after the root -->\n";
}

// The layout with coordinates inside the lines, version 1.5. Two patterns use the same outline and
// are kept; between them stands one whose single line has one point, so that a dropped pattern
// lies in the middle of the order.
std::string PacxLegacyDocument()
{
    // One line each of type 3 and type 1 between straight ones, chained from (0, 0) round to (0,
    // 0) again, with a comment and an unknown element mixed in.
    const std::string outline = PacxLegacyLineXml(11, 0, {{0, 0}, {100, 0}}) +
                                PacxLegacyLineXml(12, 3, {{100, 0}, {110, 30}, {110, 70}, {100, 100}}) +
                                PacxLegacyLineXml(13, 1, {{100, 100}, {50, 120}, {0, 100}}) + "<!-- c -->" +
                                PacxLegacyLineXml(14, 0, {{0, 100}, {0, 0}}) + "<Extra/>";
    return PacxDocument(PacxPatternXml(PacxInstanceXml(5, "Front") + PacxBoundaryXml(outline) +
                                       PacxInternalXml(9, PacxLegacyLineXml(21, 0, {{20, 20}, {40, 40}}), "false") +
                                       PacxInternalXml(10, PacxLegacyLineXml(22, 3, {{1, 1}, {2, 2}}) + "<Extra/>")) +
                            PacxPatternXml(PacxInstanceXml(6, "Back") +
                                           PacxBoundaryXml(PacxLegacyLineXml(31, 0, {{0, 0}}) + "<Extra/>")) +
                            PacxPatternXml(PacxInstanceXml(7, "Side") + PacxBoundaryXml(outline)),
                        "1.5");
}

// More messages than are shown, from several patterns in turn.
std::string PacxManyMessagesDocument()
{
    std::string body;
    // Four patterns with four unknown elements each give 16 messages, 10 to show and 6 to count.
    // No single pattern reaches the limit, so it has to be applied over the whole file and in
    // document order.
    for (int p = 0; p < 4; ++p) {
        std::string children = PacxInstanceXml(unsigned(p + 1), "Piece" + std::to_string(p)) +
                               PacxBoundaryXml(PacxSquareBody({{"M", PacxSquare(0, 0, 100)}}));
        // The name holds the pattern's number and then the element's: Extra23 is element 3 of
        // pattern 2. A message out of turn can be recognised by it.
        for (int i = 0; i < 4; ++i) children += "<Extra" + std::to_string(p) + std::to_string(i) + "/>";
        body += PacxPatternXml(children);
    }
    return PacxDocument(body);
}

} // namespace

// The reader walks the document from the stream, its patterns side by side
// when it has several, and gives what the tree's walk gives: records,
// sizes, avatar and messages, in order.
TEST(PacxFile, StreamedReadsGiveWhatTheTreeReadGives)
{
    // The flag marks documents that must show messages. Two reads that both stay silent would also
    // be equal, so those rows check that there was something to compare.
    const struct {
        const char* what;
        std::string text;
        bool messages;
    } rows[] = {
        {"every kind of node", PacxEveryKindDocument(), true},
        {"legacy lines", PacxLegacyDocument(), true},
        {"more messages than are shown", PacxManyMessagesDocument(), true},
        {"another encoding", [] {
             // In ISO-8859-1 the two bytes are accented letters, but as they stand here they
             // aren't valid UTF-8. A reader that handed on pieces of the file without the declared
             // encoding would fail on them or change the names.
             std::string text = PacxDocument(PacxSquarePattern(5, "Caf\xE9") + PacxSquarePattern(6, "Pr\xEAt"));
             return text.replace(text.find("UTF-8"), 5, "ISO-8859-1");
         }(), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Read whole where the document has a type: the patterns are not cut out.
        std::string typed = row.text;
        // The document type must stand between the XML declaration and the root element, so the
        // place of the root's tag is looked up first.
        const size_t root = typed.find("<Pacx");
        ASSERT_NE(root, std::string::npos);
        typed.insert(root, "<!DOCTYPE Pacx>\n");
        // Each document runs twice, without and with the document type, and is held against the
        // tree read of the same text. That covers both ways the reader takes through a file.
        for (const std::string& text : {row.text, typed}) {
            ReadPacx r(text);
            const std::string tree = PacxTreeReadResult(text, r.path);
            EXPECT_EQ(PacxReadResult(r.file, r.accepted, r.shown), tree);
            EXPECT_TRUE(r.accepted);
            // Equal results alone would also come from two refusals. Two patterns or more make
            // sure that the case with several patterns is the one tested.
            EXPECT_GE(r.file.GetPatterns().size(), 2u);
            if (row.messages) {
                EXPECT_GE(r.shown.size(), 3u);
            }
        }
    }
}

// A damaged file read in pieces is refused with what the whole read says:
// the parser's first fault, where it is, and nothing of the patterns read
// before it.
TEST(PacxFile, DamagedFilesSayWhatTheWholeReadSays)
{
    // Contains an unknown element, which shows a message when the pattern is kept. If anything of
    // this sound pattern got through before the fault, the count of one message below would expose
    // it.
    const std::string first = PacxPatternXml(PacxInstanceXml(5, "Front") +
                                             PacxBoundaryXml(PacxSquareBody({{"M", PacxSquare(0, 0, 100)}})) +
                                             "<Extra/>");
    const std::string square = PacxSquareBody({{"M", PacxSquare(0, 0, 100)}});
    const auto second = [&](const std::string& inside) {
        return PacxPatternXml(PacxInstanceXml(6, "Back") + PacxBoundaryXml(square) + inside);
    };
    std::string deep, crowded = "<Crowd>";
    // Wraps 31 levels around an empty text. Inside a pattern, itself at level 2, the innermost is
    // at level 2 + 31 = 33, one more than is read.
    for (int i = 0; i < 31; ++i) deep = "<Extra>" + deep + "</Extra>";
    // One child over the bound of 100000, in an element the reader has no use for: the bound holds
    // for unknown elements too.
    for (int i = 0; i < 100001; ++i) crowded += "<P/>";
    crowded += "</Crowd>";
    // In most rows the fault lies in the second pattern, with a sound one before it and often one
    // after it. A reader working on several patterns at once may come to it late, but must still
    // report the fault and its place in the whole file, not in the piece.
    const struct {
        const char* what;
        std::string text;
    } rows[] = {
        {"a tag left open in a pattern", PacxDocument(first + second("<Extra><Other></Extra>") + first)},
        {"tags crossing a pattern's end", PacxDocument(first + "<Pattern><Extra></Pattern></Extra>\n" + first)},
        {"33 levels in a pattern", PacxDocument(first + second(deep) + first)},
        {"an element of 100001 children in a pattern", PacxDocument(first + second(crowded) + first)},
        {"an undeclared prefix in a pattern", PacxDocument(first + second("<p:Extra/>") + first)},
        {"a second root", PacxDocument(first + first) + "<Pacx/>\n"},
        {"the file cut short", PacxDocument(first + first + first).substr(0, 600)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ReadPacx r(row.text);
        const std::string tree = PacxTreeReadResult(row.text, r.path);
        // Makes sure the text really is damaged, and that it starts as the positions used below
        // assume.
        ASSERT_EQ(tree.rfind("parse error at ", 0), 0u) << tree;
        EXPECT_FALSE(r.accepted);
        EXPECT_TRUE(r.file.GetPatterns().empty());
        // The root with its version stands before the fault and has been passed by then, yet the
        // version must be back at 0.
        EXPECT_FLOAT_EQ(r.file.GetVersion(), 0.0f);
        ASSERT_EQ(r.shown.size(), 1u);
        // "parse error at L:C text" against "... at line L, column C:\ntext".
        const QString expected = QString::fromStdString(tree);
        const int colon = expected.indexOf(':');
        const int space = expected.indexOf(' ', colon);
        // The three parts are filled in by a single call. With one call after another, a percent
        // sign and digit in an inserted text could be taken for the next place to fill.
        EXPECT_EQ(r.shown[0], QString("Error code : W14003 - Parse error at line %1, column %2:\n%3")
                                  .arg(expected.mid(15, colon - 15), expected.mid(colon + 1, space - colon - 1),
                                       expected.mid(space + 1)));
    }
}
