// A garment made in the session, simulated to rest, saved as a packed
// garment and as a project and opened again in a fresh window, behaves as
// the one that was saved: the same commands (simulate, delete a pattern or
// an outline line, Sync, Reset 3D Arrangement, a fabric change on the
// property page, each undone and redone, then File > New) give the same
// vertices, the same counts of what the garment holds and no internal check
// on the unsaved garment and on the reopened ones. The real window with its
// own pattern window and 3D view, on the start-up project's avatar.
#include "app/mainwindow/ConverterRunner.h"
#include "app/mainwindow/Vestoria.h"
#include "app/properties/FabricPropertyWidget.h"
#include "app/properties/PagePhysical.h"
#include "app/properties/PatternPropertyWidget.h"
#include "app/properties/STDoubleSpinbox.h"
#include "avatar/Arrangement.h"
#include "cloth/ClothController.h"
#include "core/Element.h"
#include "core/Utility.h"
#include "core/VersionInfo.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "files/GarmentFile.h"
#include "files/ProjectFile.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/pieces/ClothFileInfo.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "sewing/SeamLinePair.h"
#include "sewing/SewingStyleProperty.h"
#include "support/MannequinFiles.h"
#include "support/TestSeams.h"
#include "view/QtView3D.h"
#include "view/View3DWidget.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace Sartorine;

namespace {

class NoReopenConverter : public ConverterRunner {
public:
    bool IsAvailable() const override { return false; }
    bool Start(const QString&, const QString&) override { return false; }
};

constexpr float kReopenPanelWidth = 320.0f, kReopenPanelHeight = 400.0f; // mm
constexpr float kReopenParticleDistance = 40.0f;
// Vertices of the unsaved and of the reopened garment after the same steps.
constexpr float kReopenSameVertices = 0.5f; // mm
// A garment at rest moves less than this in its first second.
constexpr float kReopenAtRest = 5.0f; // mm

// One window on the start-up project, made and emptied with the store.
class ReopenSession {
public:
    ReopenSession()
    {
        gLibrary.Initialize();
        window = std::make_unique<Vestoria>(nullptr, nullptr, nullptr, QString());
        gLibrary.mainFrame = window.get();
        window->resize(1000, 700);
        window->show();
        exposed = QTest::qWaitForWindowExposed(window.get());
        QSettings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("Path"))
            .setValue(QStringLiteral("projectFilePath"), VstTest::MannequinFile(QStringLiteral("Sartorine.ZPrj")));
        // The pose question of a packed garment answers itself.
        window->automatedTest = true;
        window->OpenStartupProject();
    }
    ~ReopenSession()
    {
        if (Editor().currentUndoIndex >= 0 || !Editor().patterns.empty()) {
            VstTest::ScriptedMessages messages;
            messages.Answer(QStringLiteral("NO"));
            window->OnNewGarmentFile();
        }
        gLibrary.mainFrame = nullptr;
        window.reset();
        gLibrary.ClearAll();
        gLibrary.workMode = 1;
    }
    ReopenSession(const ReopenSession&) = delete;
    ReopenSession& operator=(const ReopenSession&) = delete;

    PatternEditor& Editor() const { return *gLibrary.GetPatternEditor(); }
    QtView3D& View() const { return *window->view3D->Scene(); }
    Pattern* Named(const QString& name) const
    {
        for (Pattern* p : Editor().patterns)
            if (p && p->name == name) return p;
        return nullptr;
    }
    // The 3D view's simulation for so many of its ticks, as Space starts
    // and stops it.
    void Simulate(int ticks)
    {
        View().SetSimulating(true, true);
        for (int k = 0; k < ticks; ++k) {
            float target = 0.0f;
            View().StepSimulation(&target);
        }
        View().SetSimulating(false, true);
    }
    void SelectOnly(Pattern* pattern)
    {
        gLibrary.DeselectAll();
        if (pattern) pattern->SelectAllPointsAndLines();
    }

    std::unique_ptr<Vestoria> window;
    bool exposed = false;
};

// What a command left: the editor's patterns' 3D vertices in editor order,
// and the counts of what the garment and the lists hold.
struct ReopenOutcome {
    std::vector<Vector3> vertices;
    std::vector<int> counts;
};

std::vector<std::string> ReopenCountNames()
{
    return {"patterns", "seam pairs", "cloth patterns", "cloth seam pairs", "cloth particles",
            "listed sewing styles", "freed sewing styles listed", "listed fabrics", "3D shapes"};
}

// A listed style the store's backing library no longer owns has been
// freed; the pointer alone tells, without reading what it points at.
bool ReopenOwnedStyle(const SewingStyleProperty* style)
{
    const auto* owner = gLibrary.sewingStyles;
    return owner && std::find(owner->begin(), owner->end(), style) != owner->end();
}

ReopenOutcome TakeReopenOutcome(ReopenSession& s)
{
    ReopenOutcome o;
    PatternEditor& editor = s.Editor();
    for (Pattern* p : editor.patterns)
        if (p && p->Mesh3D::vertices)
            o.vertices.insert(o.vertices.end(), p->Mesh3D::vertices.get(),
                              p->Mesh3D::vertices.get() + p->Mesh3D::vertexCount);
    ClothController* cloth = gLibrary.currentClothController;
    int freed = 0;
    for (SewingStyleProperty* style : gLibrary.sewingStyleList)
        if (style && !ReopenOwnedStyle(style)) ++freed;
    int shapes = 0;
    if (cloth && cloth->renderNode) shapes = int(cloth->renderNode->sceneObjects.size());
    o.counts = {int(editor.patterns.size()),
                int(editor.seamLinePairs.size()),
                cloth ? int(cloth->patterns.size()) : -1,
                cloth ? int(cloth->seamLinePairs.size()) : -1,
                cloth && cloth->HasSimulationData() ? int(cloth->clothVertexCount) : 0,
                int(gLibrary.sewingStyleList.size()),
                freed,
                int(gLibrary.fabricList.size()),
                shapes};
    return o;
}

float ReopenLargestShift(const std::vector<Vector3>& a, const std::vector<Vector3>& b)
{
    if (a.size() != b.size()) return 1e30f;
    float most = 0.0f;
    for (size_t i = 0; i < a.size(); ++i) most = std::max(most, (a[i] - b[i]).Length());
    return most;
}

// A command of the table and what it left after itself, after undoing every
// step it recorded and after redoing them; undone, the garment is back as
// it was within undoneWithin (a changed outline is meshed anew and its
// draped shape carried over twice).
struct ReopenRow {
    const char* name;
    std::function<void(ReopenSession&)> command;
    float undoneWithin = kReopenSameVertices;
};

struct ReopenRowOutcome {
    ReopenOutcome before, done, undone, redone;
    int steps = 0; // undo steps the command recorded
};

ReopenRowOutcome RunReopenRow(ReopenSession& s, const ReopenRow& row)
{
    ReopenRowOutcome r;
    PatternEditor& editor = s.Editor();
    const int before = editor.currentUndoIndex;
    r.before = TakeReopenOutcome(s);
    row.command(s);
    r.done = TakeReopenOutcome(s);
    // File > New takes the history with the garment.
    r.steps = std::max(editor.currentUndoIndex - before, 0);
    if (r.steps <= 0) return r;
    for (int k = 0; k < r.steps; ++k) s.window->OnEditUndo();
    r.undone = TakeReopenOutcome(s);
    for (int k = 0; k < r.steps; ++k) s.window->OnEditRedo();
    r.redone = TakeReopenOutcome(s);
    // Back to the garment as it was saved, for the next row.
    for (int k = 0; k < r.steps; ++k) s.window->OnEditUndo();
    return r;
}

void ExpectReopenSame(const ReopenOutcome& unsaved, const ReopenOutcome& reopened, const char* stage)
{
    SCOPED_TRACE(stage);
    EXPECT_LT(ReopenLargestShift(unsaved.vertices, reopened.vertices), kReopenSameVertices)
        << unsaved.vertices.size() << " and " << reopened.vertices.size() << " vertices";
    const std::vector<std::string> names = ReopenCountNames();
    for (size_t i = 0; i < names.size() && i < unsaved.counts.size() && i < reopened.counts.size(); ++i)
        EXPECT_EQ(unsaved.counts[i], reopened.counts[i]) << names[i];
}

Line* ReopenTopMiddleLine(Pattern* p)
{
    // The outline's fourth line: the middle of the three along the top.
    return p && p->Lines.size() == 6 ? p->Lines[3] : nullptr;
}

// The table, in the order it runs; File > New ends it.
std::vector<ReopenRow> ReopenCommands()
{
    return {
        {"simulate one second", [](ReopenSession& s) { s.Simulate(30); }},
        {"delete a pattern",
         [](ReopenSession& s) {
             s.SelectOnly(s.Named(QStringLiteral("Back")));
             s.window->GetView2D()->DeletePattern();
         }},
        {"sync off and on, then simulate",
         [](ReopenSession& s) {
             QAction* sync = s.window->action_SyncOption;
             sync->setChecked(false);
             s.View().OnSyncOption();
             sync->setChecked(true);
             s.View().OnSyncOption();
             s.Simulate(5);
         }},
        {"reset 3D arrangement, then simulate",
         [](ReopenSession& s) {
             s.View().OnRearrangeAllPatterns();
             s.Simulate(60);
         }},
        {"fabric stretch on the property page, then simulate",
         [](ReopenSession& s) {
             Fabric* fabric = s.Named(QStringLiteral("Front"))->GetFabric();
             gLibrary.DeselectAll();
             fabric->Select();
             s.window->ShowElementProperties(fabric);
             auto* page = dynamic_cast<FabricPropertyWidget*>(s.window->BuiltPropertyPage(3));
             ASSERT_TRUE(page && page->physicalPage);
             auto* row = page->physicalPage->SliderRow(QStringLiteral("Stretch-Weft"));
             ASSERT_TRUE(row);
             row->SetRealValueVisible(true);
             row->lineReal->selectAll();
             QTest::keyClicks(row->lineReal, QStringLiteral("40000"));
             QTest::keyClick(row->lineReal, Qt::Key_Return);
             gLibrary.DeselectAll();
             s.Simulate(10);
         }},
        {"delete an outline line",
         [](ReopenSession& s) {
             gLibrary.DeselectAll();
             if (Line* line = ReopenTopMiddleLine(s.Named(QStringLiteral("Front")))) line->selected = true;
             s.window->GetView2D()->DeletePattern();
         },
         5.0f},
        {"File > New",
         [](ReopenSession& s) {
             VstTest::ScriptedMessages messages;
             messages.Answer(QStringLiteral("NO"));
             s.window->OnNewGarmentFile();
         }},
    };
}

class ReopenedGarment : public ::testing::Test {
protected:
    void SetUp() override
    {
        FillStartupVersionInfo(VersionInfo::Instance());
        previousSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, VstTest::MakeScratchFolder());
        previousConverter = InstallConverter(std::make_unique<NoReopenConverter>());
        GarmentHistory().clear();
        folder = VstTest::MakeScratchFolder();
    }
    void TearDown() override
    {
        GarmentHistory().clear();
        InstallConverter(std::move(previousConverter));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previousSettings);
    }

    // A garment made in a session of its own, rested that many ticks, and
    // saved to packed.
    void SaveMadeGarment(const QString& packed, int restTicks)
    {
        ReopenSession s;
        ASSERT_TRUE(s.exposed);
        MakeGarment(s, restTicks);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(s.window->SaveZpacFile(packed, ReplaceFileExtension(packed, "png")));
    }

    // Front and back of a skirt in a fabric of their own, the back's side
    // seam in a sewing style of its own, synchronised, each piece on its
    // arrangement point at the hips, the back pinned at its waist, and
    // simulated until it rests.
    void MakeGarment(ReopenSession& s, int restTicks = 150)
    {
        PatternEditor& editor = s.Editor();
        auto* denim = new Fabric(QStringLiteral("Denim"));
        denim->friction = 0.4f;
        gLibrary.AddFabric(denim, false);
        PatternList list;
        for (int k = 0; k < 2; ++k) {
            const float x0 = float(k) * (kReopenPanelWidth + 130.0f), w = kReopenPanelWidth, h = kReopenPanelHeight;
            // The top in three lines, so that one can go.
            auto* p = new Pattern(std::vector<Vector2>{
                {x0, 0}, {x0 + w, 0}, {x0 + w, h}, {x0 + 2 * w / 3, h}, {x0 + w / 3, h}, {x0, h}});
            p->name = k == 0 ? QStringLiteral("Front") : QStringLiteral("Back");
            p->SetFabric(denim);
            p->particleDistance = kReopenParticleDistance;
            list.push_back(p);
        }
        editor.AddPatternsWithUndo(list);
        // Lines 1 and 5 are the sides; each front side to the back side it
        // faces, top to top.
        SeamLinePairList pairs;
        const size_t frontSide[2] = {5, 1}, backSide[2] = {1, 5};
        for (int k = 0; k < 2; ++k) {
            Line* a = list[0]->Lines[frontSide[k]];
            Line* b = list[1]->Lines[backSide[k]];
            SeamLine first, second;
            first.SetWithColor(list[0], Vector3(1, 0, 0), a, a, 0.0f, 1.0f, true);
            second.SetWithColor(list[1], Vector3(1, 0, 0), b, b, 1.0f, 0.0f, false);
            auto* pair = new SeamLinePair(first, second);
            pair->ApplySewingStyle();
            pairs.push_back(pair);
        }
        ASSERT_TRUE(editor.AddSeamLinePairsWithUndo(pairs));
        std::vector<SewingStyleProperty*> copies;
        gLibrary.sewingStyleList.DuplicateAt({0}, copies);
        ASSERT_EQ(copies.size(), 1u);
        ASSERT_TRUE(editor.AssignSewingStyleToSeamLinePairs(copies[0], pairs[1], false));

        ASSERT_TRUE(gLibrary.StartSync(true, false, false));
        ASSERT_TRUE(gLibrary.currentClothController);
        const QString points[2] = {QStringLiteral("Front Hip"), QStringLiteral("Back Hip")};
        for (int k = 0; k < 2; ++k) {
            gLibrary.DeselectAll();
            list[k]->Select();
            Arrangement* point = nullptr;
            for (Arrangement* a : gLibrary.arrangements)
                if (a && a->name == points[k]) point = a;
            ASSERT_TRUE(point) << points[k].toStdString();
            point->ApplyToSelectedPatterns();
        }
        gLibrary.DeselectAll();
        // The pin: the back's vertex at the middle of its top.
        Pattern* back = list[1];
        uint32_t top = 0;
        for (uint32_t v = 0; v < back->Mesh3D::vertexCount; ++v) {
            const Vector2 q = back->positions[v], t = back->positions[top];
            const float middle = kReopenPanelWidth * 1.5f + 130.0f;
            if (q.y > t.y + 1e-3f || (q.y > t.y - 1e-3f && std::fabs(q.x - middle) < std::fabs(t.x - middle)))
                top = v;
        }
        gLibrary.currentClothController->CreatePinsForSelection({{1, top}});
        if (restTicks == 0) return;
        s.Simulate(restTicks);
        for (const SeamLinePair* pair : editor.seamLinePairs) ASSERT_TRUE(pair->sewn);
    }

    QString folder;
    QString previousSettings;
    std::unique_ptr<ConverterRunner> previousConverter;
    VstTest::KeptVersionInfo keptVersion;
};

} // namespace

TEST_F(ReopenedGarment, RunsTheCommandsAsTheGarmentThatWasSaved)
{
    const QString packed = folder + "/Skirt.zpac", project = folder + "/Skirt.zprj";
    const std::vector<ReopenRow> rows = ReopenCommands();
    std::vector<ReopenRowOutcome> unsaved;
    {
        VstTest::AssertRecorder checks;
        ReopenSession s;
        ASSERT_TRUE(s.exposed);
        MakeGarment(s);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(s.window->SaveZpacFile(packed, ReplaceFileExtension(packed, "png")));
        ASSERT_TRUE(SaveProject(*s.window, project, folder));
        for (const ReopenRow& row : rows) {
            SCOPED_TRACE(row.name);
            unsaved.push_back(RunReopenRow(s, row));
            const ReopenRowOutcome& r = unsaved.back();
            if (r.steps > 0)
                EXPECT_LT(ReopenLargestShift(r.before.vertices, r.undone.vertices), row.undoneWithin)
                    << "undo gives the garment back";
        }
        EXPECT_TRUE(checks.Failures().empty())
            << checks.Failures().front().file << " " << checks.Failures().front().line;
    }
    for (const QString& file : {packed, project}) {
        SCOPED_TRACE(file.toStdString());
        VstTest::AssertRecorder checks;
        ReopenSession s;
        ASSERT_TRUE(s.window->OpenFilePath(file));
        ASSERT_EQ(s.Editor().patterns.size(), 2u);
        // Sync is the user's switch, which every open leaves off: on, as
        // it was when the garment was saved.
        s.window->action_SyncOption->setChecked(true);
        s.View().OnSyncOption();
        ASSERT_TRUE(s.Editor().syncFlag);
        const std::vector<Vector3> opened = TakeReopenOutcome(s).vertices;
        for (size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(rows[i].name);
            const ReopenRowOutcome r = RunReopenRow(s, rows[i]);
            EXPECT_EQ(r.steps, unsaved[i].steps);
            ExpectReopenSame(unsaved[i].done, r.done, "done");
            if (r.steps > 0 && unsaved[i].steps == r.steps) {
                ExpectReopenSame(unsaved[i].undone, r.undone, "undone");
                ExpectReopenSame(unsaved[i].redone, r.redone, "redone");
                EXPECT_LT(ReopenLargestShift(r.before.vertices, r.undone.vertices), rows[i].undoneWithin)
                    << "undo gives the garment back";
            }
            if (i == 0) EXPECT_LT(ReopenLargestShift(opened, r.done.vertices), kReopenAtRest) << "at rest it stays";
        }
        EXPECT_TRUE(checks.Failures().empty())
            << checks.Failures().front().file << " " << checks.Failures().front().line;
    }
}

// Opened with Sync off, the garment keeps a piece deleted in the pattern
// window in 3D until the next sync: the cloth still finds it by its render
// meshes and updates them, through the delete, its undo and redo, without an
// internal check. File > New then lets the sewing style the file brought go
// with the garment, and no list keeps it.
TEST_F(ReopenedGarment, ADeletedPieceStaysDrawnUntilTheSyncAndNewLeavesNoFreedStyleListed)
{
    const QString packed = folder + "/Skirt.zpac";
    SaveMadeGarment(packed, 5);
    if (HasFatalFailure()) return;
    VstTest::AssertRecorder checks;
    ReopenSession s;
    ASSERT_TRUE(s.window->OpenFilePath(packed));
    ASSERT_FALSE(s.Editor().syncFlag);
    ClothController* cloth = gLibrary.currentClothController;
    ASSERT_TRUE(cloth);
    ASSERT_EQ(s.Editor().seamLinePairs.size(), 2u);
    SewingStyleProperty* fileStyle = s.Editor().seamLinePairs[1]->firstLine.SewingStyle;
    ASSERT_TRUE(fileStyle);
    ASSERT_NE(fileStyle, gLibrary.DefaultSewingStyle());
    const unsigned fileStyleId = fileStyle->id;

    const auto drawnAndPicked = [&](const char* stage) {
        SCOPED_TRACE(stage);
        for (Pattern* p : cloth->patterns) EXPECT_EQ(cloth->FindPatternByMatMesh(p->GetMatShape(0)), p);
        cloth->UpdateRenderMeshes(cloth->patterns);
        s.View().RequestRedraw(true);
        QCoreApplication::processEvents();
    };
    s.SelectOnly(s.Named(QStringLiteral("Back")));
    s.window->GetView2D()->DeletePattern();
    EXPECT_EQ(s.Editor().patterns.size(), 1u);
    EXPECT_EQ(cloth->patterns.size(), 2u) << "3D waits for the sync";
    drawnAndPicked("deleted");
    s.window->OnEditUndo();
    drawnAndPicked("undone");
    s.window->OnEditRedo();
    drawnAndPicked("redone");
    s.window->action_SyncOption->setChecked(true);
    s.View().OnSyncOption();
    ASSERT_TRUE(gLibrary.currentClothController);
    EXPECT_EQ(gLibrary.currentClothController->patterns.size(), 1u);

    VstTest::ScriptedMessages messages;
    messages.Answer(QStringLiteral("NO"));
    s.window->OnNewGarmentFile();
    EXPECT_TRUE(s.Editor().patterns.empty());
    EXPECT_EQ(ElementIdMap().count(fileStyleId), 0u) << "the file's style goes with the garment";
    for (SewingStyleProperty* style : gLibrary.sewingStyleList) EXPECT_TRUE(ReopenOwnedStyle(style)) << "a freed style listed";
    EXPECT_EQ(std::count(gLibrary.extraEntries.begin(), gLibrary.extraEntries.end(), fileStyle), 0);
    EXPECT_TRUE(checks.Failures().empty())
        << checks.Failures().front().file << " " << checks.Failures().front().line;
}

// A garment saved before it was ever simulated, its seams not sewn yet,
// opened again drapes as the unsaved one: its first run goes through the
// draping stages and sews the same seams into the same cloth.
TEST_F(ReopenedGarment, AGarmentSavedBeforeItsFirstRunDrapesAsTheUnsavedOne)
{
    const QString packed = folder + "/Unsimulated.zpac";
    constexpr int kTicks = 60; // past the draping stages
    const auto drape = [](ReopenSession& s, bool& staged) {
        s.View().SetSimulating(true, true);
        for (int k = 0; k < kTicks; ++k) {
            float target = 0.0f;
            s.View().StepSimulation(&target);
            staged = staged || s.View().preStages.active;
        }
        s.View().SetSimulating(false, true);
        ClothController* cloth = gLibrary.currentClothController;
        return std::make_pair(TakeReopenOutcome(s), cloth ? int(cloth->clothVertexCount) : 0);
    };
    std::pair<ReopenOutcome, int> unsaved;
    bool unsavedStaged = false;
    {
        ReopenSession s;
        ASSERT_TRUE(s.exposed);
        MakeGarment(s, 0);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(s.window->SaveZpacFile(packed, ReplaceFileExtension(packed, "png")));
        for (const SeamLinePair* pair : s.Editor().seamLinePairs) ASSERT_FALSE(pair->sewn);
        unsaved = drape(s, unsavedStaged);
    }
    ASSERT_TRUE(unsavedStaged);
    VstTest::AssertRecorder checks;
    ReopenSession s;
    ASSERT_TRUE(s.window->OpenFilePath(packed));
    for (const SeamLinePair* pair : s.Editor().seamLinePairs) {
        EXPECT_FALSE(pair->sewn);
        EXPECT_TRUE(ClothController::IsPairSewable(pair)) << "the sides the file keeps";
    }
    bool staged = false;
    const std::pair<ReopenOutcome, int> reopened = drape(s, staged);
    EXPECT_TRUE(staged) << "the draping stages";
    for (const SeamLinePair* pair : s.Editor().seamLinePairs) EXPECT_TRUE(pair->sewn);
    EXPECT_EQ(reopened.second, unsaved.second) << "the same particles: the same seams joined";
    ExpectReopenSame(unsaved.first, reopened.first, "draped");
    EXPECT_TRUE(checks.Failures().empty())
        << checks.Failures().front().file << " " << checks.Failures().front().line;
}

// A value typed on the Front's pattern page, then a run started and stopped
// as Space does, with Sync as every open leaves it (off) and switched on:
// undoing the run's own steps gives the garment as it was after the edit,
// one undo more gives the value and the garment of before the edit, and
// redoing every step gives the edit and the run's garment again. The
// particle distance remeshes the cloth at the run's sync; the shrinkage is
// written into the running cloth by its setter.
TEST_F(ReopenedGarment, APageValueTypedBeforeARunIsUndoneAndRedoneAcrossIt)
{
    const QString packed = folder + "/Skirt.zpac";
    SaveMadeGarment(packed, 30);
    if (HasFatalFailure()) return;
    struct Case {
        const char* row;
        const char* typed;
        bool syncOn;
        bool remeshes;
        // With sync on the undone edit is synchronised: a remesh carries
        // the draped shape over, not exactly.
        float undoneWithin;
    };
    const Case cases[] = {
        {"Particle Distance (mm)", "20", false, true, kReopenSameVertices},
        {"Particle Distance (mm)", "20", true, true, 15.0f},
        {"Shrinkage Weft", "1.5", false, false, kReopenSameVertices},
        {"Shrinkage Weft", "1.5", true, false, kReopenSameVertices},
    };
    // A redone run leaves the cloth's particles to be built by the next
    // one: every count but theirs.
    const auto documentCounts = [](ReopenOutcome o) {
        o.counts.erase(o.counts.begin() + 4);
        return o.counts;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row) + (c.syncOn ? ", sync on" : ", sync off"));
        VstTest::AssertRecorder checks;
        ReopenSession s;
        ASSERT_TRUE(s.window->OpenFilePath(packed));
        if (c.syncOn) {
            s.window->action_SyncOption->setChecked(true);
            s.View().OnSyncOption();
            ASSERT_TRUE(s.Editor().syncFlag);
        }
        Pattern* front = s.Named(QStringLiteral("Front"));
        ASSERT_TRUE(front);
        gLibrary.DeselectAll();
        front->Select();
        s.window->ShowElementProperties(front);
        auto* page = dynamic_cast<PatternPropertyWidget*>(s.window->BuiltPropertyPage(1));
        ASSERT_TRUE(page);
        auto* row = page->findChild<STDoubleSpinboxT<Pattern, float>*>(QLatin1String(c.row));
        ASSERT_TRUE(row);
        const auto value = [&] { return (front->*(row->getter))(); };
        const float before = value();
        const ReopenOutcome unedited = TakeReopenOutcome(s);
        const int at = s.Editor().currentUndoIndex;

        QApplication::setActiveWindow(s.window.get());
        QDoubleSpinBox* box = row->doubleSpinBox;
        box->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(box->hasFocus());
        box->selectAll();
        QTest::keyClicks(box, QLatin1String(c.typed));
        QTest::keyClick(box, Qt::Key_Return);
        const float typed = value();
        ASSERT_NE(typed, before);
        ASSERT_EQ(s.Editor().currentUndoIndex, at + 1) << "one step for the edit";
        const ReopenOutcome edited = TakeReopenOutcome(s);

        s.View().SetSimulating(true, false);
        for (int k = 0; k < 20; ++k) {
            float target = 0.0f;
            s.View().StepSimulation(&target);
        }
        s.View().SetSimulating(false, false);
        const ReopenOutcome run = TakeReopenOutcome(s);
        if (c.remeshes) EXPECT_NE(run.vertices.size(), unedited.vertices.size()) << "the run's sync remeshed";
        const int runSteps = s.Editor().currentUndoIndex - (at + 1);
        ASSERT_GT(runSteps, 0);

        for (int k = 0; k < runSteps; ++k) s.window->OnEditUndo();
        EXPECT_EQ(value(), typed) << "the run's steps leave the edit";
        const ReopenOutcome unrun = TakeReopenOutcome(s);
        EXPECT_EQ(unrun.vertices.size(), edited.vertices.size());
        EXPECT_LT(ReopenLargestShift(unrun.vertices, edited.vertices), kReopenSameVertices)
            << "the garment as it was after the edit";
        s.window->OnEditUndo();
        EXPECT_EQ(s.Editor().currentUndoIndex, at);
        EXPECT_EQ(value(), before) << "the edit is undone";
        const ReopenOutcome undone = TakeReopenOutcome(s);
        EXPECT_EQ(documentCounts(undone), documentCounts(unedited));
        EXPECT_EQ(undone.vertices.size(), unedited.vertices.size());
        EXPECT_LT(ReopenLargestShift(undone.vertices, unedited.vertices), c.undoneWithin)
            << "the garment as it was before the edit";

        for (int k = 0; k <= runSteps; ++k) s.window->OnEditRedo();
        EXPECT_EQ(value(), typed) << "the edit is redone";
        const ReopenOutcome redone = TakeReopenOutcome(s);
        EXPECT_EQ(documentCounts(redone), documentCounts(run));
        EXPECT_EQ(redone.vertices.size(), run.vertices.size());
        EXPECT_LT(ReopenLargestShift(redone.vertices, run.vertices), kReopenSameVertices) << "the run's garment";
        EXPECT_TRUE(checks.Failures().empty())
            << checks.Failures().front().file << " " << checks.Failures().front().line;
    }
}
