// The pattern elements of the interchange file as the garment's pieces write
// them: point numbering, Bézier control points, notch pairs, the instance
// and the empty fabric list, checked in the text and read back by the
// interchange reader.
#include "avatar/Avatar.h"
#include "core/XmlTextWriter.h"
#include "document/Library.h"
#include "exchange/PacxFile.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PatternList.h"
#include "pattern/pieces/PrintTexture.h"
#include "support/DocumentFixture.h"
#include "support/FileSizeLimit.h"
#include "support/TestSeams.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Sartorine;

namespace {

// The tests share one path: Piece builds a piece and files it in the lists, Written turns the
// fixture's list into text, and the checks search that text. The last test goes through the
// inherited editor instead, since PacxFile takes its pieces from there.
class PacxXmlWriter : public VstTest::Document {
protected:
    // The same pointer goes into the library and into the fixture's list, so list[k] is the piece
    // made by call k. The gid becomes the first half of the identity, which comes out as the GID
    // attribute.
    Pattern* Piece(const std::vector<Vector2>& points, const std::vector<int>& kinds, int gid, const char* name)
    {
        auto* p = new Pattern(points, kinds);
        p->identity.Set(QString(), gid, 0);
        p->name = name;
        gLibrary.patterns.push_back(p);
        list.push_back(p);
        return p;
    }

    // The list's elements inside a root, as the document frame holds them.
    QString Written()
    {
        // The declaration is put into the buffer by hand, and the writer appends its elements
        // behind it. With an indent of 4, an Instance two levels below the root starts after eight
        // spaces, which the checks on the text rely on.
        QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
        XmlTextWriter writer(&text);
        writer.setAutoFormatting(true);
        writer.setAutoFormattingIndent(4);
        writer.writeStartElement("Pacx");
        writer.writeAttribute("Version", "2");
        writer.writeAttribute("CurrentSize", "M");
        list.WritePatternsXml(writer);
        PatternList::WriteFabricListXml(writer);
        writer.writeEndElement();
        writer.writeEndDocument();
        return QString::fromUtf8(text);
    }

    PatternList list{false};
};

// Collects the numbers in text order without removing repeats. A line writes its start and its
// end, so a corner shared by two neighbouring lines shows up twice in a row.
QStringList Indices(const QString& text)
{
    QStringList out;
    const QRegularExpression index("<PointIndex Index=\"(\\d+)\"/>");
    for (auto m = index.globalMatch(text); m.hasNext();) out << m.next().captured(1);
    return out;
}

} // namespace

TEST_F(PacxXmlWriter, SquareAndBezierPiecesNumberTheirPoints)
{
    Pattern* square = Piece({{0, 0}, {100, 0}, {100, 50}, {0, 50}}, {0, 0, 0, 0}, 41, "Front");
    // Elements 6 and 7 of the matrix hold the translation and come out as X and Y of the instance.
    // The rest stays the identity, hence R0 to R3 of 1, 0, 0, 1.
    square->matrix.m[6] = 30;
    square->matrix.m[7] = -20;
    // A Bézier side between vertices 1 and 2 with two control points.
    Piece({{0, 0}, {100, 0}, {120, 20}, {120, 60}, {100, 80}, {0, 80}}, {0, 0, 3, 3, 0, 0}, 42, "Back");
    const QString text = Written();
    // Section 1 is the text between the first and the second opening tag, so it holds the first
    // piece alone. Its four lines run 0-1, 1-2, 2-3 and 3-0, the last one closing the outline.
    EXPECT_EQ(Indices(text.section("<Pattern>", 1, 1)), (QStringList{"0", "1", "1", "2", "2", "3", "3", "0"}));
    // Corners are numbered first and control points after them. Here (0,0), (100,0), (100,80) and
    // (0,80) get 0 to 3, while (120,20) and (120,60) get 4 and 5, so the curved side lists 1, 4,
    // 5, 2.
    EXPECT_EQ(Indices(text.section("<Pattern>", 2, 2)),
              (QStringList{"0", "1", "1", "4", "5", "2", "2", "3", "3", "0"}));
    EXPECT_TRUE(text.contains("\n        <Instance GID=\"41\" PatternName=\"Front\" R0=\"1\" R1=\"0\" R2=\"0\" "
                              "R3=\"1\" X=\"30\" Y=\"-20\">"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("<FabricList></FabricList>") || text.contains("<FabricList/>"));
    EXPECT_FALSE(text.contains("NotchPoint"));

    QTemporaryDir dir;
    const QString path = dir.filePath("written.pacx");
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text.toUtf8());
    // The reader opens the file by its path, so the text has to be flushed and the file closed
    // before Read.
    out.close();
    VstTest::ScriptedMessages messages;
    PacxFile file(nullptr, true);
    ASSERT_TRUE(file.Read(path, path));
    EXPECT_TRUE(messages.Shown().empty());
    ASSERT_EQ(file.GetPatterns().size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        const PacxPattern& read = *file.GetPatterns()[k];
        const Pattern& piece = *list[k];
        ASSERT_EQ(read.instances.size(), 1u);
        EXPECT_EQ(read.instances[0].identity.first, piece.identity.first);
        EXPECT_EQ(read.instances[0].patternName, piece.name);
        EXPECT_NEAR(read.instances[0].matrix[6], piece.matrix.m[6], 1e-3); // 6 digits
        EXPECT_NEAR(read.instances[0].matrix[7], piece.matrix.m[7], 1e-3);
        // A fatal check, because the loop below indexes the read lines with the piece's own line
        // count.
        ASSERT_EQ(read.boundary.lines.size(), piece.Lines.size()) << k;
        for (size_t i = 0; i < piece.Lines.size(); ++i) {
            EXPECT_EQ(read.boundary.lines[i].identity.second, piece.Lines[i]->identity.second);
            const Vector2 start = piece.Lines[i]->start->position;
            ASSERT_FALSE(read.boundary.lines[i].points.empty());
            EXPECT_NEAR(read.boundary.lines[i].points.front()->x, start.x, 1e-3) << k << " " << i;
            EXPECT_NEAR(read.boundary.lines[i].points.front()->y, start.y, 1e-3) << k << " " << i;
        }
    }
    EXPECT_EQ(file.GetPatterns()[1]->boundary.lines[1].curveType, 3);
    EXPECT_EQ(file.GetPatterns()[1]->boundary.lines[1].points.size(), 4u);
}

TEST_F(PacxXmlWriter, NotchesAreWrittenInWholePairs)
{
    Pattern* p = Piece({{0, 0}, {100, 0}, {100, 50}, {0, 50}}, {0, 0, 0, 0}, 7, "Cuff");
    // Consecutive points form the pairs (50,0)-(50,5) and (0,25)-(5,25.5). The fifth point has no
    // partner and must be left out; its 99 occurs in no other value of this piece, so a plain text
    // search is enough to show that.
    p->notchPoints = {{50, 0}, {50, 5}, {0, 25}, {5, 25.5f}, {99, 99}};
    const QString text = Written();
    // The space after the name keeps a longer element name with the same beginning from being
    // counted.
    EXPECT_EQ(text.count("<NotchPoint "), 2);
    EXPECT_TRUE(text.contains("<NotchPoint StartPointX=\"50\" StartPointY=\"0\" EndPointX=\"50\" EndPointY=\"5\"/>"));
    EXPECT_TRUE(text.contains("<NotchPoint StartPointX=\"0\" StartPointY=\"25\" EndPointX=\"5\" EndPointY=\"25.5\"/>"));
    EXPECT_FALSE(text.contains("99"));
}

TEST_F(PacxXmlWriter, PrintsWithoutAnImageWriteTheirOutlineOnly)
{
    Pattern* p = Piece({{0, 0}, {100, 0}, {100, 50}, {0, 50}}, {0, 0, 0, 0}, 7, "Cuff");
    // The print list of a piece may be absent, so it is created before the first print goes in.
    if (!p->printTextures) p->printTextures = std::make_unique<PrintTextureList>();
    auto* print = new PrintTexture(p, 20, 10, Vector2(50, 25));
    print->identity.Set(QString(), 12, 0);
    p->printTextures->push_back(print);
    const QString text = Written();
    // The first cut starts right behind the tag's name and the second ends at the closing tag, so
    // the result begins with the first attribute. Without a print it is empty, and the check below
    // stops the test with the whole text.
    const QString overlay = text.section("<OverlayTexture ", 1, 1).section("</OverlayTexture>", 0, 0);
    ASSERT_FALSE(overlay.isEmpty()) << text.toStdString();
    EXPECT_TRUE(overlay.startsWith("GID=\"12\" R0=\"1\" R1=\"0\" R2=\"0\" R3=\"1\" X=")) << overlay.toStdString();
    EXPECT_FALSE(overlay.contains("TranslationX"));
    EXPECT_EQ(overlay.count("<Point "), 4);
    EXPECT_EQ(Indices(overlay), (QStringList{"0", "1", "1", "2", "2", "3", "3", "0"}));
    // The print sits inside the instance, before its arrangement.
    EXPECT_LT(text.indexOf("<OverlayTexture "), text.indexOf("<Arrangement "));
    // A missing Arrangement would give -1 and pass here, but it fails the comparison above, where
    // the print is already known to be present.
    EXPECT_LT(text.indexOf("<Arrangement "), text.indexOf("</Instance>"));
}

namespace {

// A file that cannot be opened reads as an empty string, so a comparison with expected text fails
// instead of the helper.
QString FileText(const QString& path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString();
}

} // namespace

TEST_F(PacxXmlWriter, WholeFileFrameAvatarNameAndReplacedFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("garment.pacx");
    // The library is global and this test overwrites both values, so they are kept here and put
    // back in the last lines.
    const Body keptBody = gLibrary.avatar.currentBody;
    const QString keptAvatarPath = gLibrary.avatarFile.path;
    {
        // An empty garment without avatar measures: the frame alone.
        gLibrary.avatar.currentBody = Body();
        PacxFile file(&editor, false);
        ASSERT_TRUE(file.Write(path));
        EXPECT_EQ(FileText(path), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<Pacx Version=\"2\" CurrentSize=\"M\">\n"
                                  "    <FabricList/>\n"
                                  "    <FileInfo/>\n"
                                  "</Pacx>\n");
    }
    Body body;
    body.lengthValues.assign(Body::LengthCount, 500.0f);
    body.fatnessValues.assign(Body::FatnessCount, 100.0f);
    // The height is written as a tenth of the stored length: 1405 becomes 140.5.
    body.lengthValues[Body::ToNeck] = 1405.0f;
    gLibrary.avatar.currentBody = body;
    struct Row {
        const char* avatarFile;
        const char* name;
    };
    // The expected name is the file name without its version tail, as in woman_west_V0_2_7 giving
    // woman_west. The third row differs from the first in folder and in the capital letter and
    // falls back to custom, as does an empty path.
    for (const Row& row : {Row{"/models/Model/Avatar/AVT/woman_west_V0_2_7.avt", "woman_west"},
                           Row{"/models/kid_V0_1_1.avt", "kid"}, Row{"/elsewhere/Woman_west_V0_2_7.avt", "custom"},
                           Row{"", "custom"}}) {
        gLibrary.avatarFile.path = row.avatarFile;
        PacxFile file(&editor, false);
        ASSERT_TRUE(file.Write(path));
        const QString text = FileText(path);
        EXPECT_TRUE(text.contains(QString("    <Avatar AvatarName=\"%1\" Path=\"\" HeightToNeck=\"140.5\" ").arg(row.name)))
            << row.avatarFile << "\n" << text.toStdString();
        // Read back: a custom avatar without a path is no avatar.
        VstTest::ScriptedMessages messages;
        PacxFile read(nullptr, false);
        EXPECT_FALSE(read.Read(path, path)); // no pattern
        // The avatar can be asked for although Read returned false: it has been taken from the
        // file even when no pattern follows.
        EXPECT_EQ(read.GetAvatar().name, std::string(row.name) == "custom" ? QString() : QString(row.name));
    }

    // With pieces; a later write replaces the whole file.
    gLibrary.avatarFile.path = "/models/kid_V0_1_3.avt";
    // From here on the editor holds one piece, so the same Write that produced a file without
    // patterns now produces one that Read accepts.
    editor.patterns.push_back(Piece({{0, 0}, {100, 0}, {100, 50}, {0, 50}}, {0, 0, 0, 0}, 41, "Front"));
    {
        PacxFile file(&editor, false);
        ASSERT_TRUE(file.Write(path));
        VstTest::ScriptedMessages messages;
        PacxFile read(nullptr, false);
        ASSERT_TRUE(read.Read(path, path));
        EXPECT_EQ(read.GetPatterns().size(), 1u);
        EXPECT_FLOAT_EQ(read.GetAvatar().measures.at("HeightToNeck"), 140.5f);
    }
    // A target that cannot be written: false, and the file beside it stays.
    const QString before = FileText(path);
    {
        PacxFile file(&editor, false);
        // The target treats the existing garment file as a folder, so it cannot be opened for
        // writing.
        EXPECT_FALSE(file.Write(path + "/inside.pacx"));
        EXPECT_FALSE(PacxFile(nullptr, false).Write(dir.filePath("other.pacx")));
    }
    EXPECT_EQ(FileText(path), before);
    // The listing shows more than the unchanged text does: no temporary file is left behind, and
    // the write without an editor created no other.pacx.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"garment.pacx"});
    // A write the full disk stops once the file beside it is open: false,
    // and neither the cut file nor the one beside stays.
    {
        // Even the empty frame is longer than 64 bytes, so the write has to run into the limit.
        // The limit ends with this block, before the file is read again for comparison.
        VstTest::FileSizeLimit full(64);
        ASSERT_TRUE(full.Active());
        PacxFile file(&editor, false);
        EXPECT_FALSE(file.Write(path));
    }
    EXPECT_EQ(FileText(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"garment.pacx"});
    gLibrary.avatar.currentBody = keptBody;
    gLibrary.avatarFile.path = keptAvatarPath;
}
