// The garment file and the packed garment through the main frame: what the
// writer lays down, what a save and a load give back, how the history grows,
// and that a refused file leaves the open garment exactly as it was.
#include "avatar/Avatar.h"
#include "cloth/ClothController.h"
#include "core/FileContainer.h"
#include "core/RecordStream.h"
#include "core/Utility.h"
#include "graphics/MatShape.h"
#include "core/VersionInfo.h"
#include "editor/UnReFunction.h"
#include "files/GarmentFile.h"
#include "models/ObjLoader.h"
#include "scene/Joint.h"
#include "pattern/pieces/ClothFileInfo.h"
#include "pattern/pieces/CurvedPattern.h"
#include "pattern/seams/SegmentSet.h"
#include "scene/SceneGraph.h"
#include "sewing/Tack.h"
#include "graphics/Image.h"
#include "graphics/Material.h"
#include "graphics/Texture.h"
#include "support/DocumentFixture.h"
#include "support/FileSizeLimit.h"
#include "support/LoadedGarment.h"
#include "support/OldGarmentBytes.h"
#include "support/PatternMeshing.h"
#include "support/RecordFiles.h"
#include "support/SkinnedBody.h"
#include "support/TestSeams.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <set>

namespace VstTest {
namespace {

using Sartorine::ClothFileInfo;
using Sartorine::GarmentHistory;
using Sartorine::GarmentIdText;

QByteArray I32(int32_t v)
{
    QByteArray b;
    for (int i = 0; i < 4; ++i) b.append(char((uint32_t(v) >> (8 * i)) & 0xff));
    return b;
}

QByteArray SizedText(const QByteArray& s) { return I32(s.size()) + s; }

// Where two files first differ (-1 when they are equal), for the message.
int FirstDifference(const QByteArray& a, const QByteArray& b)
{
    const int n = std::min(a.size(), b.size());
    for (int i = 0; i < n; ++i)
        if (a[i] != b[i]) return i;
    return a.size() == b.size() ? -1 : n;
}

int32_t I32At(const QByteArray& b, int at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(b.at(at + i));
    return int32_t(v);
}

// A main window whose 2D view holds the document's editor and whose 3D view
// gives a small two-coloured picture.
class GarmentFrame : public RecordingFrame {
public:
    QPixmap* RenderThumbnail(const QSize& size) override
    {
        ++pictures;
        if (!picture) return nullptr;
        QImage image(20, 10, QImage::Format_RGB32);
        image.fill(QColor(200, 30, 30));
        for (int y = 0; y < 10; ++y)
            for (int x = 10; x < 20; ++x) image.setPixel(x, y, qRgb(30, 30, 200));
        return new QPixmap(QPixmap::fromImage(image).scaled(size, Qt::KeepAspectRatio));
    }
    bool picture = true;
    int pictures = 0;
};

// What a refusal must leave as it was.
struct OpenGarment {
    std::vector<Pattern*> patterns;
    std::vector<SeamLinePair*> pairs;
    size_t subLayers = 0;
    std::vector<Fabric*> fabrics, fabricList;
    std::vector<SewingStyleProperty*> styles;
    std::vector<std::pair<QString, int>> history;
    QString id;
    int32_t editorValue = 0;
    ClothController* cloth = nullptr;
    size_t clothPatterns = 0;
    size_t undo = 0;
    QString path;
    std::set<unsigned> elements;

    // The names of the parts that differ; empty when none does.
    std::string Differences(const OpenGarment& o) const
    {
        std::string d;
        const auto part = [&](bool same, const char* name) {
            if (!same) d += std::string(d.empty() ? "" : ", ") + name;
        };
        part(patterns == o.patterns, "patterns");
        part(pairs == o.pairs, "seam pairs");
        part(subLayers == o.subLayers, "sub-layers");
        part(fabrics == o.fabrics && fabricList == o.fabricList, "fabrics");
        part(styles == o.styles, "sewing styles");
        part(history == o.history, "history");
        part(id == o.id, "garment ID");
        part(editorValue == o.editorValue, "editor file value");
        part(cloth == o.cloth && clothPatterns == o.clothPatterns, "cloth controller");
        part(undo == o.undo, "undo stack");
        part(path == o.path, "garment path");
        if (elements != o.elements) {
            std::vector<unsigned> extra;
            std::set_symmetric_difference(elements.begin(), elements.end(), o.elements.begin(),
                                          o.elements.end(), std::back_inserter(extra));
            d += (d.empty() ? "" : ", ") + std::string("live elements");
            for (unsigned id : extra) {
                const auto it = ElementIdMap().find(id);
                d += " " + std::to_string(id) + ":" +
                     (it != ElementIdMap().end() && it->second ? std::to_string(it->second->kind) : "gone");
            }
        }
        return d;
    }
};

class GarmentFileTest : public DocumentWithFrame<GarmentFrame> {
protected:
    void SetUp() override
    {
        DocumentWithFrame::SetUp();
        frame.view2D = &view2D;
        frame.view3D = &view3D;
        view2D.editor = &editor;
        GarmentHistory().clear();
        GarmentIdText() = QStringLiteral("Default");
        Sartorine::ApplicationUserName().clear();
        folder = MakeScratchFolder();
        scene = std::make_unique<SceneGraph>();
    }
    void TearDown() override
    {
        for (Pattern* p : gLibrary.patterns)
            if (p) p->ClearSegments();
        sets.Clear(true);
        // The records', the controller's and the editor's references go
        // before the store deletes its items.
        editor.ClearUndoStack();
        if (gLibrary.currentClothController) gLibrary.RemoveClothController(gLibrary.currentClothController);
        scene.reset();
        // Lists that held a garment keep their counts (a new garment empties
        // the editor's lists without releasing them): what is left goes.
        for (Pattern* p : gLibrary.patterns)
            while (p && p->referenceCount > 0) p->MinusRefer();
        for (SeamLinePair* p : gLibrary.seamLinePairs)
            while (p && p->referenceCount > 0) p->MinusRefer();
        editor.ClothItems::Reset(false);
        GarmentHistory().clear();
        GarmentIdText() = QStringLiteral("Default");
        Sartorine::ApplicationUserName().clear();
        DocumentWithFrame::TearDown();
    }

    bool quadPieces = false; // new rectangles meshed quad-dominant

    // A meshed rectangle of the editor, flat at height 300.
    Pattern* Rectangle(Fabric* fabric, float x0, float w, float d)
    {
        auto* p = new Pattern(std::vector<Vector2>{{0, 0}, {w, 0}, {w, d}, {0, d}});
        p->SetFabric(fabric);
        p->particleDistance = 30.0f;
        p->quadMode = quadPieces;
        gLibrary.patterns.push_back(p);
        editor.patterns.AddPattern(p, &editor);
        PrepareForMeshing(*p, sets);
        p->BuildMesh(false, false);
        p->ResetVertexFlags(true);
        for (uint32_t v = 0; v < p->Mesh3D::vertexCount; ++v)
            p->vertices[v] = Vector3(x0 + p->positions[v].x, 300.0f, -p->positions[v].y);
        return p;
    }

    // Two patterns of two fabrics sewn along a side, a sub-layer between
    // them and a sewing style in use.
    void MakeGarment()
    {
        // Unlike the default fabric, which would stand in for an equal one.
        Fabric* cotton = NewFabric("Cotton");
        cotton->friction = 0.4f;
        Fabric* wool = NewFabric("Wool");
        wool->friction = 0.7f;
        Pattern* left = Rectangle(cotton, -130, 120, 160);
        Pattern* right = Rectangle(wool, 10, 100, 140);
        VstTest::SewSideToSide(editor, left, right);
        SubLayer layer;
        layer.first = left;
        layer.second = right;
        editor.subLayers.push_back(layer);
        // The store holds a reference on the first style of its library.
        ++AddStyle("Felled")->referenceCount;
        GarmentIdText() = QStringLiteral("coat-7");
        editor.editorFileValue = 3;
    }

    QString Save(const QString& name)
    {
        const QString path = folder + "/" + name;
        EXPECT_TRUE(frame.SaveGarmentFile(path));
        return path;
    }

    bool Load(const QString& path, bool merge = false)
    {
        return Sartorine::LoadGarmentFile(scene.get(), path, &editor, merge, &GarmentHistory(),
                                          &GarmentIdText(), false, true, false, false);
    }

    // An empty editor, as a new garment leaves it.
    void EmptyEditor() { editor.ClearAll(); }

    // The document cleared and set up again for the next case of a table,
    // with the store's first style, which it holds a reference on.
    void FreshDocument()
    {
        TearDown();
        // The fixture's editor outlives the case: it lets go of the patterns
        // the store deleted.
        editor.children.Clear(false);
        SetUp();
        ++AddStyle("Default")->referenceCount;
    }

    // What nobody references is the store's to collect, not a change.
    OpenGarment Now()
    {
        gLibrary.DeleteUnreferencedElements();
        OpenGarment g;
        g.patterns.assign(editor.patterns.begin(), editor.patterns.end());
        g.pairs.assign(editor.seamLinePairs.begin(), editor.seamLinePairs.end());
        g.subLayers = editor.subLayers.size();
        g.fabrics = gLibrary.fabricLibrary.elements;
        g.fabricList = gLibrary.fabricList.elements;
        g.styles = gLibrary.sewingStyleList.elements;
        for (const ClothFileInfo& r : GarmentHistory()) g.history.emplace_back(r.author, r.editCount);
        g.id = GarmentIdText();
        g.editorValue = editor.editorFileValue;
        g.cloth = gLibrary.currentClothController;
        g.clothPatterns = g.cloth ? g.cloth->patterns.size() : 0;
        g.undo = editor.undoStack.size();
        g.path = gLibrary.garmentFile.path;
        for (const auto& e : ElementIdMap()) g.elements.insert(e.first);
        return g;
    }

    RecordingView2D view2D;
    RecordingView3D view3D;
    // The 3D view's scene, whose root holds the loaded cloth controller.
    std::unique_ptr<SceneGraph> scene;
    SegmentSetList sets;
    QString folder;
    ScriptedMessages messages;
};

TEST_F(GarmentFileTest, WriterLaysDownTheTopFieldsAndNoSolverBlock)
{
    MakeGarment();
    const QByteArray bytes = ReadAll(Save("coat.pac"));
    ASSERT_GT(bytes.size(), 40);
    EXPECT_EQ(I32At(bytes, 0), 241);
    EXPECT_EQ(I32At(bytes, 4), 3) << "the editor's file value";
    EXPECT_EQ(bytes.mid(8, 10), SizedText("coat-7"));
    EXPECT_EQ(I32At(bytes, 18), 1) << "one history record";
    // After the body: no solver text or block, the size flag (no avatar),
    // then the empty sketch section with no current sketch.
    EXPECT_EQ(bytes.right(9), QByteArray(1, '\0') + I32(0) + I32(-1));
    EXPECT_FALSE(bytes.contains("DeforSartor"));
    EXPECT_EQ(editor.savedUndoIndex, editor.currentUndoIndex);
}

TEST_F(GarmentFileTest, HistoryCountsSavesOfOneAuthorInOneRecord)
{
    KeptVersionInfo kept;
    Sartorine::FillStartupVersionInfo(Sartorine::VersionInfo::Instance());
    MakeGarment();
    editor.AddUndo(new UnReFunction(&editor));
    editor.AddUndo(new UnReFunction(&editor));
    Save("a.pac");
    Save("a.pac");
    ASSERT_EQ(GarmentHistory().size(), 1u);
    EXPECT_EQ(GarmentHistory()[0].author, "test") << "an empty user name is stored as test";
    EXPECT_EQ(GarmentHistory()[0].editCount, 4) << "grows by the undo stack's size each save";
    EXPECT_EQ(GarmentHistory()[0].formatVersion, 241);
    EXPECT_EQ(GarmentHistory()[0].programVersion, "1.4.42.8440");

    // Another user's save starts a record of its own.
    Sartorine::ApplicationUserName() = QStringLiteral("mira");
    Save("a.pac");
    ASSERT_EQ(GarmentHistory().size(), 2u);
    EXPECT_EQ(GarmentHistory()[1].editCount, 2);
}

TEST_F(GarmentFileTest, AFailedWriteIsReportedAsAFailure)
{
    MakeGarment();
    if (!QFile::exists("/dev/full")) GTEST_SKIP() << "no full device";
    EXPECT_FALSE(frame.SaveGarmentFile("/dev/full"));
    EXPECT_FALSE(frame.SaveGarmentFile(folder + "/missing/coat.pac"));
    view2D.editor = nullptr;
    EXPECT_FALSE(frame.SaveGarmentFile(folder + "/coat.pac")) << "no editor, nothing to write";
}

TEST_F(GarmentFileTest, SavedLoadedAndSavedAgainGivesTheSameBytes)
{
    MakeGarment();
    const QByteArray first = ReadAll(Save("first.pac"));
    EmptyEditor();
    GarmentHistory().clear();
    GarmentIdText() = "other";
    ASSERT_TRUE(Load(folder + "/first.pac"));
    ASSERT_EQ(editor.patterns.size(), 2u);
    EXPECT_EQ(editor.seamLinePairs.size(), 1u);
    EXPECT_EQ(editor.subLayers.size(), 1u);
    EXPECT_EQ(GarmentIdText(), "coat-7");
    EXPECT_EQ(editor.editorFileValue, 3);
    EXPECT_EQ(editor.patterns[1]->GetFabric()->name, "Wool");
    EXPECT_FLOAT_EQ(editor.patterns[1]->GetFabric()->friction, 0.7f);
    const QByteArray second = ReadAll(Save("second.pac"));
    EXPECT_EQ(FirstDifference(second, first), -1) << second.size() << " against " << first.size();
}

TEST_F(GarmentFileTest, AQuadDominantGarmentReadsBackWithItsQuadList)
{
    quadPieces = true;
    MakeGarment();
    std::vector<std::vector<uint32_t>> quads, triangles;
    for (Pattern* p : editor.patterns) {
        ASSERT_GT(p->quadCount, 0u);
        quads.push_back(p->quads);
        triangles.push_back(p->triangles);
    }
    Save("quads.pac");
    EmptyEditor();
    ASSERT_TRUE(Load(folder + "/quads.pac"));
    ASSERT_EQ(editor.patterns.size(), quads.size());
    for (size_t k = 0; k < quads.size(); ++k) {
        const Pattern* p = editor.patterns[k];
        EXPECT_EQ(p->quadCount, quads[k].size() / 4);
        EXPECT_EQ(p->quads, quads[k]);
        EXPECT_EQ(p->triangles, triangles[k]);
        EXPECT_EQ(p->quadSides.size(), 2 * quads[k].size());
    }
}

TEST_F(GarmentFileTest, RefusedFilesLeaveTheOpenGarmentAsItWas)
{
    MakeGarment();
    const QString good = Save("good.pac");
    // The refused files are cut from another garment's, whose history and
    // ID differ from the open one's: a reader that took them early shows.
    Sartorine::ApplicationUserName() = QStringLiteral("mira");
    GarmentIdText() = QStringLiteral("shirt-2");
    const QByteArray bytes = ReadAll(Save("other.pac"));
    Sartorine::ApplicationUserName().clear();
    ASSERT_TRUE(Load(good));
    ASSERT_NE(gLibrary.currentClothController, nullptr);
    ASSERT_EQ(GarmentIdText(), "coat-7");
    ASSERT_EQ(GarmentHistory().size(), 1u);

    const QString corrupted = "Failed to load - corrupted File.";
    struct Case {
        QString what;
        QByteArray file;
        QString message; // empty: either corrupted message
    };
    std::vector<Case> cases = {
        {"higher version", I32(242) + bytes.mid(4),
         "Failed to load because this file was created in a higher version."},
        {"sa", "sa" + bytes.mid(2), "This feature is not available in the current version."},
        {"gzip garbage", QByteArray("\x1f\x8b", 2) + "garbage garbage", "Failed to load Pac file"},
        {"zip garbage", "PK" + QByteArray("garbage garbage"), "Failed to load ZPac file"},
        {"two bytes", "ab", corrupted},
        {"bad history record",
         I32(241) + I32(0) + SizedText("x") + I32(1) + SizedText("nonsense") + I32(5), corrupted},
        // A higher version is believed only of a header that reads as one.
        {"higher version, header cut", I32(242) + I32(0), corrupted},
        {"higher version, history past the file", I32(242) + I32(0) + SizedText("x") + I32(1 << 30),
         corrupted},
        {"a version no file has", I32(1 << 30) + bytes.mid(4), corrupted},
        {"text", "This is not a garment.\nNor is this line.\n", corrupted},
        {"history count past the file", I32(241) + I32(0) + SizedText("x") + I32(1 << 30),
         corrupted},
    };
    // Cut at many places through every section, the body and the tail.
    for (int cut = 4; cut < bytes.size(); cut += std::max(1, bytes.size() / 97))
        cases.push_back({QString("cut at %1").arg(cut), bytes.left(cut), QString()});
    for (int cut = bytes.size() - 9; cut < bytes.size(); ++cut)
        cases.push_back({QString("cut at %1").arg(cut), bytes.left(cut), QString()});

    const OpenGarment before = Now();
    for (const Case& c : cases) {
        const QString path = folder + "/refused.pac";
        WriteAll(path, c.file);
        const size_t shown = messages.Shown().size();
        EXPECT_FALSE(Load(path)) << c.what.toStdString();
        ASSERT_GT(messages.Shown().size(), shown) << c.what.toStdString();
        const QString text = messages.Shown().back().text;
        if (c.message.isEmpty())
            EXPECT_EQ(text, corrupted) << c.what.toStdString();
        else
            EXPECT_EQ(text, c.message) << c.what.toStdString();
        EXPECT_EQ(Now().Differences(before), "") << c.what.toStdString();
    }
}

// A piece made from a model keeps the model's shared-vertex triangles
// through a save and a load, though its 2D mesh has three vertices of its
// own per triangle; a damaged piece record is refused and the open garment
// stays as it was.
TEST_F(GarmentFileTest, ACurvedPatternFromAModelReadsBackEqual)
{
    const QString obj = folder + "/cap.obj";
    WriteAll(obj, "v 0 0 0\nv 100 0 0\nv 100 100 20\nv 0 100 20\nv 50 50 80\n"
                  "f 1 2 5\nf 2 3 5\nf 3 4 5\nf 4 1 5\n");
    Sartorine::ObjLoader loader(obj, 1.0f, true, false, 0, 1, 2, false, false, false, false);
    ASSERT_TRUE(loader.success);
    // Fabrics unlike the default one, which would stand in for an equal one.
    Fabric* cotton = NewFabric("Cotton");
    cotton->friction = 0.4f;
    Fabric* felt = NewFabric("Felt");
    felt->friction = 0.7f;
    Rectangle(cotton, -130, 120, 160);
    auto* curved = new Sartorine::CurvedPattern(loader);
    ASSERT_EQ(curved->HeldTriangleCount(), 4u);
    ASSERT_EQ(curved->HeldVertexCount(), 12u);
    ASSERT_EQ(curved->GetVertexCount(), 5u);
    curved->SetFabric(felt);
    curved->name = "Cap";
    curved->Mesh3D::flags = 7;
    curved->Mesh3D::firstIndices = {4, 0, 2};
    gLibrary.patterns.push_back(curved);
    editor.patterns.AddPattern(curved, &editor);

    const auto mesh = [](Pattern* p) {
        std::string s = std::to_string(p->GetVertexCount()) + " vertices, " +
                        std::to_string(p->GetTriangleCount()) + " triangles:";
        for (uint32_t i = 0; i < p->GetTriangleCount() * 3; ++i)
            s += " " + std::to_string(p->GetTriangleIndices()[i]);
        for (uint32_t i = 0; i < p->GetVertexCount(); ++i)
            s += QString(" (%1 %2 %3)").arg(p->vertices[i].x).arg(p->vertices[i].y).arg(p->vertices[i].z).toStdString();
        s += " |";
        for (const Vector2& q : p->positions) s += QString(" (%1 %2)").arg(q.x).arg(q.y).toStdString();
        s += " | flags " + std::to_string(p->Mesh3D::flags) + ", first";
        for (uint32_t i : p->Mesh3D::firstIndices) s += " " + std::to_string(i);
        return s;
    };
    const std::string made = mesh(curved);
    const QByteArray first = ReadAll(Save("cap.pac"));
    EmptyEditor();
    ASSERT_TRUE(Load(folder + "/cap.pac"));
    ASSERT_EQ(editor.patterns.size(), 2u);
    EXPECT_EQ(typeid(*editor.patterns[0]), typeid(Pattern));
    auto* read = dynamic_cast<Sartorine::CurvedPattern*>(editor.patterns[1]);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->name, "Cap");
    EXPECT_EQ(read->GetFabric()->name, "Felt");
    EXPECT_EQ(mesh(read), made);
    EXPECT_EQ(FirstDifference(ReadAll(Save("again.pac")), first), -1);

    // The piece record: own vertex count 5, 4 triangles, their corners.
    QByteArray head = I32(5) + I32(4);
    for (uint32_t i = 0; i < 12; ++i) head += I32(read->GetTriangleIndices()[i]);
    const int at = first.indexOf(head);
    ASSERT_GE(at, 0);
    ASSERT_EQ(first.indexOf(head, at + 1), -1);
    const auto patched = [&](int offset, const QByteArray& with) {
        QByteArray b = first;
        b.replace(at + offset, with.size(), with);
        return b;
    };
    const struct {
        const char* what;
        QByteArray file;
    } cases[] = {
        {"a corner past the vertices", patched(8, I32(5))},
        {"more vertices than the file holds", patched(0, I32(1 << 28))},
        {"more triangles than the file holds", patched(4, I32(1 << 28))},
        {"fewer triangles than the 2D mesh",
         QByteArray(first).replace(at + 4, 52, I32(3) + first.mid(at + 8, 36))},
        {"a first list past the file", patched(8 + 48 + 1, I32(1 << 28))},
    };
    const OpenGarment before = Now();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = folder + "/refused.pac";
        WriteAll(path, c.file);
        const size_t shown = messages.Shown().size();
        EXPECT_FALSE(Load(path));
        EXPECT_GT(messages.Shown().size(), shown);
        EXPECT_EQ(Now().Differences(before), "");
    }
}

TEST_F(GarmentFileTest, OldVersionsReadOnlyTheFieldsOfTheirVersion)
{
    // An empty garment of version v, with exactly the fields its gates
    // name; with `missing`, the field of that gate is left out.
    const auto body = [](int32_t v, int missingGate) {
        QByteArray b = I32(v);
        if (v > 62) b += I32(5);
        if (v > 60) b += SizedText("id");
        b += I32(0); // history
        const auto gated = [&](int gate, const QByteArray& field) {
            if (v >= gate && gate != missingGate) b += field;
        };
        gated(202, I32(0));
        gated(228, I32(0));
        if (v >= 91) b += I32(0) + I32(0); // size index and names
        b += I32(0);                        // patterns
        b += I32(0);                        // seam pairs
        gated(94, I32(0));
        gated(235, I32(0));
        gated(237, I32(0));
        gated(240, I32(0));
        return b;
    };
    const QString path = folder + "/old.pac";
    for (int gate : {94, 202, 228, 235, 237, 240}) {
        for (int v : {gate - 1, gate}) {
            WriteAll(path, body(v, 0));
            EXPECT_TRUE(Load(path)) << v;
            EXPECT_EQ(editor.editorFileValue, v > 62 ? 5 : 0);
        }
        WriteAll(path, body(gate, gate));
        EXPECT_FALSE(Load(path)) << "version " << gate << " without its field";
    }
    // A gzip text file of the 40s: the header line, the history line and the
    // text counts of an empty body; its inflated copy goes afterwards.
    {
        const QString gz = folder + "/old45.pac";
        gzFile out = gzopen(QFile::encodeName(gz).constData(), "wb");
        ASSERT_NE(out, nullptr);
        const std::string text = "Sartorine Pattern and Cloth File Format 45\nHistory 0\n"
                                 " PatternCount: 0\n SeamLinePairCount 0\nDeforSartor\n";
        gzwrite(out, text.data(), unsigned(text.size()));
        gzclose(out);
        GarmentHistory().push_back(ClothFileInfo());
        ASSERT_TRUE(Load(gz));
        EXPECT_TRUE(GarmentHistory().empty()) << "the file's empty history replaces the open one";
        EXPECT_TRUE(QDir(Sartorine::GetWorkFolder()).entryList({"*.tmp"}, QDir::Files).isEmpty());
        // Before 41 there is no history: one record of the first program.
        const QString old = folder + "/old40.pac";
        out = gzopen(QFile::encodeName(old).constData(), "wb");
        const std::string text40 = "Sartorine Pattern and Cloth File Format 40\n"
                                   " PatternCount: 0\n SeamLinePairCount 0\nDeforSartor\n";
        gzwrite(out, text40.data(), unsigned(text40.size()));
        gzclose(out);
        const size_t shown = messages.Shown().size();
        ASSERT_TRUE(Load(old));
        ASSERT_EQ(GarmentHistory().size(), 1u);
        EXPECT_EQ(GarmentHistory()[0].author, "TAV");
        EXPECT_EQ(GarmentHistory()[0].editCount, 1);
        bool warned = false;
        for (size_t i = shown; i < messages.Shown().size(); ++i)
            warned = warned ||
                     messages.Shown()[i].text.startsWith("This file was created in very initial version.");
        EXPECT_TRUE(warned);
    }

    WriteAll(path, body(60, 0));
    GarmentIdText() = "kept?";
    ASSERT_TRUE(Load(path));
    EXPECT_EQ(GarmentIdText(), "") << "no garment ID before 61";
    EXPECT_EQ(editor.editorFileValue, 0);
}

TEST_F(GarmentFileTest, ReplacingAndMergingLoads)
{
    MakeGarment();
    const QString path = Save("coat.pac");
    ASSERT_TRUE(Load(path));
    ClothController* cloth = gLibrary.currentClothController;
    ASSERT_NE(cloth, nullptr);
    EXPECT_EQ(editor.undoStack.size(), 0u) << "a replacing load records no step";
    EXPECT_FALSE(editor.syncFlag);
    EXPECT_EQ(editor.savedUndoIndex, editor.currentUndoIndex);
    EXPECT_EQ(gLibrary.garmentFile.path, path);
    EXPECT_EQ(cloth->patterns.size(), 2u);

    // The garment simulates once its data are rebuilt.
    cloth->BuildSimulationData({});
    ASSERT_GT(cloth->clothVertexCount, 0);
    DeforSartorProperties properties;
    cloth->StepN(DeforSartor::StepWithGravity, 3, properties.timeStep, &properties);
    bool fell = false;
    for (int32_t k = 0; k < cloth->clothVertexCount; ++k) fell = fell || cloth->positions[k].y < 299.9f;
    EXPECT_TRUE(fell);

    // Merging adds to the open garment and its controller as one step.
    editor.editorFileValue = 9;
    gLibrary.garmentFile.SetFilePath(folder + "/kept.pac");
    ASSERT_TRUE(Load(path, true));
    EXPECT_EQ(editor.patterns.size(), 4u);
    EXPECT_EQ(editor.seamLinePairs.size(), 2u);
    // The merge's step behind the marker of the sync that brought the
    // replaced garment (sync off) up to date first.
    EXPECT_EQ(editor.undoStack.size(), 2u);
    EXPECT_TRUE(editor.syncFlag);
    EXPECT_EQ(editor.editorFileValue, 9);
    EXPECT_EQ(gLibrary.garmentFile.path, folder + "/kept.pac");
    EXPECT_EQ(gLibrary.currentClothController, cloth);
    EXPECT_EQ(cloth->patterns.size(), 4u);
    for (Pattern* p : editor.patterns) EXPECT_EQ(p->clothController, cloth);
}

// One garment file loaded the three ways: replacing, merged into a garment
// that has no cloth yet, merged into one that has.
TEST_F(GarmentFileTest, ReplaceAgainstMerge)
{
    MakeGarment();
    const QString path = Save("coat.pac");
    editor.ClearAll();
    EXPECT_EQ(editor.editorFileValue, 0) << "a cleared editor holds a new garment";

    const struct {
        const char* what;
        bool merge, openCloth, syncBefore;
        // A merge into a garment out of step with 3D syncs it first, behind
        // its own marker.
        size_t undoSteps;
        bool sync;
        int32_t editorValue;
        bool pathRecorded;
    } cases[] = {
        {"replace", false, true, false, 0, false, 3, true},
        {"merge, no cloth", true, false, false, 2, true, 9, false},
        {"merge into the cloth in step", true, true, true, 1, true, 9, false},
        {"merge into the cloth out of step", true, true, false, 2, true, 9, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FreshDocument();
        ASSERT_TRUE(Load(path));
        if (!c.openCloth) gLibrary.RemoveClothController(gLibrary.currentClothController);
        editor.syncFlag = c.syncBefore;
        ClothController* clothBefore = gLibrary.currentClothController;
        const std::vector<Pattern*> before(editor.patterns.begin(), editor.patterns.end());
        editor.editorFileValue = 9;
        gLibrary.garmentFile.SetFilePath(folder + "/kept.pac");
        const size_t undoBefore = editor.undoStack.size();
        const size_t listedBefore = gLibrary.fabricList.size();
        ASSERT_TRUE(Load(path, c.merge));
        if (!c.merge) EXPECT_EQ(gLibrary.fabricList.size(), listedBefore) << "its fabrics listed once";

        EXPECT_EQ(editor.undoStack.size() - undoBefore, c.undoSteps);
        EXPECT_EQ(editor.syncFlag, c.sync);
        EXPECT_EQ(editor.editorFileValue, c.editorValue);
        EXPECT_EQ(gLibrary.garmentFile.path, c.pathRecorded ? path : folder + "/kept.pac");
        const size_t patterns = c.merge ? 4u : 2u;
        ASSERT_EQ(editor.patterns.size(), patterns);
        EXPECT_EQ(editor.seamLinePairs.size(), patterns / 2);
        for (Pattern* p : before)
            EXPECT_EQ(editor.patterns.Contains(p), c.merge) << "the open garment stays only in a merge";

        // The cloth holds the whole garment, drawn under the scene's root.
        ClothController* cloth = gLibrary.currentClothController;
        ASSERT_NE(cloth, nullptr);
        if (c.merge && c.openCloth) EXPECT_EQ(cloth, clothBefore);
        EXPECT_EQ(cloth->patterns.size(), patterns);
        EXPECT_EQ(cloth->seamLinePairs.size(), patterns / 2);
        ASSERT_NE(cloth->renderNode, nullptr);
        EXPECT_EQ(cloth->renderNode->parent, scene->root);
        std::set<MatMesh*> drawn;
        for (SceneObject* object : cloth->renderNode->sceneObjects)
            if (auto* shape = dynamic_cast<MatShape*>(object))
                for (int face = 0; face < 3; ++face) drawn.insert(shape->GetMatShape(face));
        for (Pattern* p : editor.patterns) {
            EXPECT_EQ(p->clothController, cloth);
            EXPECT_TRUE(p->GetMatShape(0) && drawn.count(p->GetMatShape(0))) << p->name.toStdString();
        }

        if (!c.merge) {
            // The snapshot is the loaded garment with its fabrics.
            EXPECT_EQ(editor.spareGarment.patterns.elements, editor.patterns.elements);
            EXPECT_EQ(editor.spareGarment.seamLinePairs.elements, editor.seamLinePairs.elements);
            EXPECT_EQ(editor.spareGarment.subLayers.size(), 1u);
            for (Pattern* p : editor.patterns)
                EXPECT_TRUE(editor.garmentFabrics.Contains(p->GetFabric())) << p->name.toStdString();
            EXPECT_EQ(editor.lastSyncUndoIndex, editor.currentUndoIndex);
            EXPECT_EQ(editor.savedUndoIndex, editor.currentUndoIndex);
        }
    }
}

// Files of 202 to 210 listed fabrics no pattern used: they go, the default
// one stays; a later file's unused fabric stays, and the replaced garment's
// unused fabric goes whatever the version. Files up to 206 kept the
// pressure per fabric.
TEST_F(GarmentFileTest, OldFilesLoseUnusedFabricsAndGiveTheirPressure)
{
    const auto listed = [](const char* name) {
        for (Fabric* f : gLibrary.fabricList)
            if (f && f->name == name) return true;
        return false;
    };
    const struct {
        unsigned version;
        bool cleaned;
        bool pressure;
    } cases[] = {{205, true, true}, {207, true, false}, {211, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        FreshDocument();
        NewFabric("Idle")->friction = 0.9f;
        const QString path = folder + "/old.pac";
        WriteAll(path, QByteArray::fromStdString(VstTest::OldGarmentFile(c.version)));
        ASSERT_TRUE(Load(path));
        ASSERT_EQ(editor.patterns.size(), 1u);
        ASSERT_NE(editor.patterns[0]->GetFabric(), nullptr);
        EXPECT_EQ(editor.patterns[0]->GetFabric()->name, "Used");
        EXPECT_TRUE(listed("Used"));
        EXPECT_TRUE(listed("BASIC_FABRIC")) << "the default fabric stays";
        EXPECT_EQ(listed("Unused"), !c.cleaned);
        EXPECT_FALSE(listed("Idle"));
        const float pressure = editor.patterns[0]->GetPressure();
        if (c.pressure)
            EXPECT_FLOAT_EQ(pressure, 0.25f);
        else
            EXPECT_NE(pressure, 0.25f);
    }
}

// A replacing open empties the garment it replaces after the file is read:
// what the file brought and nothing uses yet (a style no seam takes) is the
// new garment's, not the old one's to take along.
TEST_F(GarmentFileTest, AReplacingOpenKeepsAStyleOfTheFileNoSeamUses)
{
    MakeGarment();
    AddStyle("Spare"); // marked in use: written, though no seam takes it
    const QString path = Save("spare.pac");
    ASSERT_TRUE(Load(path));
    QStringList shown;
    for (SewingStyleProperty* s : gLibrary.sewingStyleList)
        if (s && s->GetFlagA()) shown << s->name;
    EXPECT_EQ(shown.count("Spare"), 1) << shown.join(", ").toStdString();
}

// Files up to 83 kept the vertex list of a seam line on an inner shape
// from the line's first vertex: it restarts at the vertex nearest the seam
// line's start and walks on in the seam's direction, across line ends.
TEST_F(GarmentFileTest, OldSeamLinesOnInnerShapesRestartAtTheirStart)
{
    auto* pattern = new Pattern(std::vector<Vector2>{{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    gLibrary.patterns.push_back(pattern);
    editor.patterns.AddPattern(pattern, &editor);
    auto inner = std::make_unique<Shape2D>(std::vector<Vector2>{{20, 20}, {60, 20}, {60, 60}, {20, 60}},
                                           nullptr, true, false, false);
    pattern->AddChild(inner.get());
    // The pattern's mesh vertices (in world space) round the inner square,
    // three a side.
    pattern->positions.clear();
    for (const Vector2& local : std::vector<Vector2>{
             {20, 20}, {40, 20}, {60, 20}, {60, 40}, {60, 60}, {40, 60}, {20, 60}, {20, 40}})
        pattern->positions.push_back(Sartorine::TransformPoint2D(inner->GetWorldMatrix(), local));
    ASSERT_EQ(inner->Lines.size(), 4u);
    const std::vector<std::vector<uint32_t>> sides = {{0, 1, 2}, {2, 3, 4}, {4, 5, 6}, {6, 7, 0}};
    for (size_t i = 0; i < 4; ++i) inner->Lines[i]->meshVertices = sides[i];

    const struct {
        Shape2D* first;
        float startT;
        bool forward;
        std::vector<uint32_t> expected;
    } cases[] = {
        {inner.get(), 0.55f, true, {1, 2, 3, 4}},  // on, across the corner
        {inner.get(), 0.45f, false, {1, 0, 7, 6}}, // back, across the first corner
        {pattern, 0.5f, true, {9, 9, 9, 9}},       // a pattern's own: left alone
    };
    std::vector<std::unique_ptr<SeamLinePair>> pairs;
    for (const auto& c : cases) {
        pairs.push_back(std::make_unique<SeamLinePair>());
        SeamLinePair& pair = *pairs.back();
        pair.firstLine.SetWithColor(c.first, Vector3(1, 0, 0), c.first->Lines[0], c.first->Lines[0],
                                    c.startT, c.forward ? 1.0f : 0.0f, c.forward);
        pair.secondLine.SetWithColor(pattern, Vector3(1, 0, 0), pattern->Lines[0], pattern->Lines[0],
                                     0.0f, 1.0f, true);
        pair.firstLine.MeshVertexIndices = {9, 9, 9, 9};
        editor.seamLinePairs.elements.push_back(&pair);
    }
    editor.seamLinePairs.binaryLoaded = 0;
    editor.UpgradeLegacySeamLinePairs();
    for (size_t i = 0; i < pairs.size(); ++i)
        EXPECT_EQ(pairs[i]->firstLine.MeshVertexIndices, cases[i].expected) << i;
    EXPECT_EQ(editor.seamLinePairs.binaryLoaded, 1);
    editor.seamLinePairs.elements.clear();
    inner->DetachFromParent();
}

// What a replacing load hands the editor is released when the editor is
// emptied for the next garment: nothing of it is left in the store then
// (it stayed referenced until the end, where the store's clear-out found
// every read pattern still held).
TEST_F(GarmentFileTest, AReplacedGarmentIsReleasedWhenTheEditorIsEmptied)
{
    MakeGarment();
    const QString path = Save("coat.pac");
    ASSERT_TRUE(Load(path));
    std::vector<int> read;
    for (Pattern* p : editor.patterns) read.push_back(p->id);
    ASSERT_EQ(read.size(), 2u);
    ASSERT_EQ(editor.seamLinePairs.size(), 1u);
    const SeamLinePair* pair = editor.seamLinePairs[0];
    gLibrary.RemoveClothController(gLibrary.currentClothController);
    editor.ClearAll();
    for (Pattern* p : gLibrary.patterns) EXPECT_EQ(std::count(read.begin(), read.end(), p->id), 0);
    EXPECT_EQ(std::count(gLibrary.seamLinePairs.begin(), gLibrary.seamLinePairs.end(), pair), 0);
}

// A packed garment carries what opens it elsewhere: the pictures of its
// fabrics (byte for byte, beside the garment file in the archive) and its
// tacks, which read back end for end onto the read patterns.
TEST_F(GarmentFileTest, APackedGarmentCarriesItsFabricPicturesAndTacks)
{
    EmptyWorkFolders clean;
    MakeGarment();
    editor.syncFlag = true;
    Pattern* left = editor.patterns[0];
    Pattern* right = editor.patterns[1];
    // The first fabric's colour texture read from a picture file.
    const QString picture = folder + "/weave.png";
    QImage weave(4, 4, QImage::Format_RGB32);
    weave.fill(Qt::blue);
    ASSERT_TRUE(weave.save(picture));
    auto* image = new Sartorine::Image;
    gLibrary.images.push_back(image);
    image->filePath = picture;
    image->width = image->height = 4;
    auto* texture = new Sartorine::Texture;
    gLibrary.textures.push_back(texture);
    texture->SetImage(image);
    left->GetFabric()->GetMaterial(0)->textures.push_back(texture);
    ++texture->referenceCount;
    // A tack of two lines between the panels.
    const auto at = [](Pattern* p, float x, float y, int triangle) {
        Sartorine::ParametricPoint point;
        point.pattern = p;
        point.position[0] = x;
        point.position[1] = y;
        point.triangle = triangle;
        point.weights[0] = 0.25f;
        point.weights[1] = 0.5f;
        point.weights[2] = 0.25f;
        return point;
    };
    auto* tack = new Sartorine::Tack(at(left, 110, 40, 1), at(right, 10, 40, 2));
    tack->firstEnds.push_back(at(left, 100, 120, 3));
    tack->secondEnds.push_back(at(right, 5, 110, 0));
    editor.bastings.push_back(tack);
    const auto ends = [](const Sartorine::Tack& t, const Sartorine::PatternList& patterns) {
        std::string text;
        for (const auto* list : {&t.firstEnds, &t.secondEnds})
            for (const Sartorine::ParametricPoint& e : *list) {
                const auto found = std::find(patterns.begin(), patterns.end(), e.pattern);
                text += std::to_string(found - patterns.begin()) + " " +
                        QString("%1 %2 ").arg(e.position[0]).arg(e.position[1]).toStdString() +
                        std::to_string(e.triangle) + " " +
                        QString("%1 %2 %3; ").arg(e.weights[0]).arg(e.weights[1]).arg(e.weights[2]).toStdString();
            }
        return text;
    };
    const std::string tackBefore = ends(*tack, editor.patterns);

    const QString zpac = folder + "/coat.zpac";
    ASSERT_TRUE(frame.SaveZpacFile(zpac, ReplaceFileExtension(zpac, "png")));
    Sartorine::FileContainer container(zpac);
    QByteArray payload;
    ASSERT_TRUE(container.ReadPayload(payload));
    const QString zip = folder + "/payload.zip";
    WriteAll(zip, payload);
    QStringList members;
    QString extracted;
    ASSERT_TRUE(Sartorine::ExtractZipEntries(zip, members, extracted, true));
    QStringList names;
    for (const QString& m : members) names << QFileInfo(m).fileName();
    names.sort();
    EXPECT_EQ(names, (QStringList{"coat.pac", "weave.png"}));
    for (const QString& m : members)
        if (m.endsWith("weave.png")) EXPECT_EQ(ReadAll(m), ReadAll(picture));
    Sartorine::DeleteFolderRecursively(extracted);

    EmptyEditor();
    ASSERT_TRUE(Load(zpac));
    ASSERT_EQ(editor.patterns.size(), 2u);
    ASSERT_EQ(editor.bastings.size(), 1u);
    auto* read = dynamic_cast<Sartorine::Tack*>(editor.bastings[0]);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(ends(*read, editor.patterns), tackBefore);
}

// The packed garment: the container with the view's picture around a zip
// of the garment file, the side picture, and the work folder left clean.
TEST_F(GarmentFileTest, PackedGarmentSavesWholeOrKeepsThePreviousFile)
{
    EmptyWorkFolders clean;
    MakeGarment();
    // Already in step with 3D: the save's sync step has nothing to do.
    editor.syncFlag = true;
    const QString zpac = folder + "/Coat.ZPAC";
    ASSERT_TRUE(frame.SaveZpacFile(zpac, ReplaceFileExtension(zpac, "png")));
    Sartorine::FileContainer container(zpac);
    ASSERT_TRUE(container.headerValid);
    EXPECT_EQ(container.GetKind(), Sartorine::FileKindZpac);
    QPixmap thumbnail;
    ASSERT_TRUE(container.ReadThumbnail(thumbnail));
    EXPECT_EQ(thumbnail.size(), QSize(300, 150)) << "fitted into 300 x 400, aspect kept";
    const QImage picture = thumbnail.toImage();
    EXPECT_LT(qAbs(qRed(picture.pixel(40, 75)) - 200), 8);
    EXPECT_LT(qAbs(qBlue(picture.pixel(260, 75)) - 200), 8);
    EXPECT_TRUE(QFile::exists(folder + "/Coat.png")) << "the suffix is compared without case";
    const QStringList left =
        QDir(Sartorine::GetWorkFolder()).entryList(QStringList{"*.pac", "*.pos", "*.zip"}, QDir::Files);
    EXPECT_TRUE(left.isEmpty()) << left.join(",").toStdString();

    // Read back: the same garment.
    const QByteArray plain = ReadAll(Save("plain.pac"));
    EmptyEditor();
    ASSERT_TRUE(Load(zpac));
    EXPECT_EQ(editor.patterns.size(), 2u);
    EXPECT_EQ(ReadAll(Save("again.pac")), plain);

    // Failures at each stage keep the previous packed file byte for byte.
    const QByteArray previous = ReadAll(zpac);
    // The work folder full before the garment file in it is whole: the
    // packed file is what failed, and nothing stays in the work folder.
    {
        VstTest::FileSizeLimit full(64);
        ASSERT_TRUE(full.Active());
        EXPECT_FALSE(frame.SaveZpacFile(zpac, QString()));
    }
    EXPECT_EQ(ReadAll(zpac), previous);
    EXPECT_EQ(messages.Shown().back().text, "Failed to save ZPac file\n");
    EXPECT_TRUE(QDir(Sartorine::GetWorkFolder()).entryList(QStringList{"*.pac", "*.pos", "*.zip"}, QDir::Files).isEmpty());
    frame.picture = false; // no thumbnail: the container cannot be saved
    EXPECT_FALSE(frame.SaveZpacFile(zpac, QString()));
    EXPECT_EQ(ReadAll(zpac), previous);
    // The save's own failure is the last word: no side picture is tried.
    EXPECT_EQ(messages.Shown().back().text, "Failed to save ZPac file\n");
    frame.picture = true;
    view2D.editor = nullptr; // nothing to write
    EXPECT_FALSE(frame.SaveZpacFile(zpac, QString()));
    EXPECT_EQ(ReadAll(zpac), previous);
}

// The packed garment carries the avatar's pose, written for the archive
// without taking the remembered pose file's place.
TEST_F(GarmentFileTest, APackedGarmentCarriesTheAvatarsPose)
{
    EmptyWorkFolders clean;
    MakeGarment();
    editor.syncFlag = true;
    VstTest::SkinnedBody body;
    body.LoadIntoAvatar();
    Matrix4 turned = body.joints[VstTest::SkinnedBody::Spine]->localMatrix;
    turned.m[0] = turned.m[5] = 0.8f;
    turned.m[1] = 0.6f;
    turned.m[4] = -0.6f;
    body.joints[VstTest::SkinnedBody::Spine]->SetLocalMatrix(turned);
    gLibrary.poseFile.SetFilePath("NULL");
    const QString zpac = folder + "/Posed.zpac";
    ASSERT_TRUE(frame.SaveZpacFile(zpac, ReplaceFileExtension(zpac, "png")));
    EXPECT_EQ(gLibrary.poseFile.path, "NULL");
    EXPECT_TRUE(QDir(Sartorine::GetWorkFolder()).entryList(QStringList{"*.pos"}, QDir::Files).isEmpty());

    Sartorine::FileContainer container(zpac);
    QByteArray payload;
    ASSERT_TRUE(container.ReadPayload(payload));
    const QString zip = folder + "/posed.zip";
    QFile out(zip);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(payload);
    out.close();
    QStringList entries;
    QString unpacked;
    ASSERT_TRUE(Sartorine::ExtractZipEntries(zip, entries, unpacked, true));
    QString pose;
    for (const QString& e : entries)
        if (e.endsWith(".pos")) pose = e;
    ASSERT_FALSE(pose.isEmpty()) << entries.join(",").toStdString();
    body.joints[VstTest::SkinnedBody::Spine]->SetLocalMatrix(Matrix4());
    bool ok = false;
    gLibrary.avatar.LoadPoseFile(pose, false, true, 0, false, &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(body.joints[VstTest::SkinnedBody::Spine]->localMatrix == turned);

    // Opened with its pose, without a question: the avatar takes it and the
    // unpacked pose file goes.
    body.joints[VstTest::SkinnedBody::Spine]->SetLocalMatrix(Matrix4());
    EmptyEditor();
    ASSERT_TRUE(Sartorine::LoadGarmentFile(scene.get(), zpac, &editor, false, &GarmentHistory(),
                                           &GarmentIdText(), true, true, false, false));
    EXPECT_TRUE(body.joints[VstTest::SkinnedBody::Spine]->localMatrix == turned);
    ASSERT_TRUE(gLibrary.poseFile.path.endsWith(".pos"));
    EXPECT_FALSE(QFile::exists(gLibrary.poseFile.path));
    // Without the pose asked for, the avatar keeps its own.
    body.joints[VstTest::SkinnedBody::Spine]->SetLocalMatrix(Matrix4());
    EmptyEditor();
    ASSERT_TRUE(Load(zpac));
    EXPECT_TRUE(body.joints[VstTest::SkinnedBody::Spine]->localMatrix == Matrix4());
}

// A garment packed over a body of other joint names, its pelvis far below,
// opened with its pose over this one: the garment comes, the avatar keeps
// its pose and stands where it stood, and the user is told why.
TEST_F(GarmentFileTest, APackedGarmentOfAnotherSkeletonLeavesTheAvatarStanding)
{
    EmptyWorkFolders clean;
    MakeGarment();
    editor.syncFlag = true;
    const QString zpac = folder + "/Other.zpac";
    {
        VstTest::SkinnedBody other;
        other.LoadIntoAvatar();
        const char* names[] = {"Hips", "Chest", "Head", "LeftUpLeg", "RightUpLeg"};
        for (int j = 0; j < VstTest::SkinnedBody::JointCount; ++j)
            other.joints[j]->name = QString::fromLatin1(names[j]);
        Joint* hips = other.joints[VstTest::SkinnedBody::Pelvis];
        hips->SetLocalMatrix(Matrix4::Translation(hips->localMatrix.GetTranslation() - Vector3(0, 900, 0)));
        ASSERT_TRUE(frame.SaveZpacFile(zpac, ReplaceFileExtension(zpac, "png")));
    }
    VstTest::SkinnedBody body;
    body.LoadIntoAvatar();
    Avatar& avatar = gLibrary.avatar;
    std::vector<Transformer3D*> nodes;
    avatar.root->CollectNodes(nodes);
    std::vector<Matrix4> before;
    for (Transformer3D* n : nodes) before.push_back(n->localMatrix);
    Vector3 low, high;
    ASSERT_TRUE(avatar.GetBoundingBox(low, high));
    const float lowest = low.y, height = high.y - low.y;

    EmptyEditor();
    const size_t shown = messages.Shown().size();
    ASSERT_TRUE(Sartorine::LoadGarmentFile(scene.get(), zpac, &editor, false, &GarmentHistory(),
                                           &GarmentIdText(), true, true, false, false));
    EXPECT_EQ(editor.patterns.size(), 2u) << "the garment itself comes";
    for (size_t i = 0; i < nodes.size(); ++i)
        EXPECT_TRUE(nodes[i]->localMatrix == before[i]) << nodes[i]->name.toStdString();
    ASSERT_TRUE(avatar.GetBoundingBox(low, high));
    EXPECT_NEAR(low.y, lowest, 1e-3f) << "the avatar's lowest point";
    EXPECT_NEAR(high.y - low.y, height, 1e-3f);
    ASSERT_EQ(messages.Shown().size(), shown + 1);
    EXPECT_TRUE(messages.Shown().back().text.contains("Hips")) << messages.Shown().back().text.toStdString();
}

TEST_F(GarmentFileTest, ArchivesWithoutAGarmentOrWithHostileNamesAreRefused)
{
    MakeGarment();
    const QString note = folder + "/note.txt";
    WriteAll(note, "not a garment");
    const QString zip = folder + "/nothing.zpac";
    ASSERT_TRUE(Sartorine::CreateZipArchive(zip, {note}));
    ASSERT_TRUE(Load(Save("open.pac")));
    const OpenGarment before = Now();
    EXPECT_FALSE(Load(zip));
    EXPECT_EQ(messages.Shown().back().text, "Failed to load ZPac file");
    EXPECT_EQ(Now().Differences(before), "");

    // An entry named to climb out of the unpacking folder.
    QByteArray hostile = ReadAll(zip);
    const int at = hostile.indexOf("note.txt");
    ASSERT_GE(at, 0);
    hostile.replace("note.txt", "../x.pac");
    WriteAll(zip, hostile);
    EXPECT_FALSE(Load(zip));
    EXPECT_EQ(messages.Shown().back().text, "Failed to load ZPac file");
    EXPECT_FALSE(QFile::exists(QDir(Sartorine::GetWorkFolder()).absoluteFilePath("../x.pac")));
    EXPECT_EQ(Now().Differences(before), "");
}

} // namespace
} // namespace VstTest
