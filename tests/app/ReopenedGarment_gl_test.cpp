// A garment made in the session, saved as a packed garment and opened again
// in a fresh window: the real window with its own pattern window and 3D
// view, on the start-up project's avatar.
#include "app/mainwindow/ConverterRunner.h"
#include "app/mainwindow/Vestoria.h"
#include "app/properties/FabricPropertyWidget.h"
#include "app/properties/PagePhysical.h"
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

#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Sartorine;

namespace {

class NoReopenConverter : public ConverterRunner {
public:
    bool IsAvailable() const override { return false; }
    bool Start(const QString&, const QString&) override { return false; }
};

constexpr float kPanelWidth = 320.0f, kPanelHeight = 400.0f; // mm
constexpr float kParticleDistance = 40.0f;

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

// A listed style the store's backing library no longer owns has been
// freed; the pointer alone tells, without reading what it points at.
bool OwnedStyle(const SewingStyleProperty* style)
{
    const auto* owner = gLibrary.sewingStyles;
    return owner && std::find(owner->begin(), owner->end(), style) != owner->end();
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
            const float x0 = float(k) * (kPanelWidth + 130.0f), w = kPanelWidth, h = kPanelHeight;
            // The top in three lines, so that one can go.
            auto* p = new Pattern(std::vector<Vector2>{
                {x0, 0}, {x0 + w, 0}, {x0 + w, h}, {x0 + 2 * w / 3, h}, {x0 + w / 3, h}, {x0, h}});
            p->name = k == 0 ? QStringLiteral("Front") : QStringLiteral("Back");
            p->SetFabric(denim);
            p->particleDistance = kParticleDistance;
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
            const float middle = kPanelWidth * 1.5f + 130.0f;
            if (q.y > t.y + 1e-3f || (q.y > t.y - 1e-3f && std::fabs(q.x - middle) < std::fabs(t.x - middle)))
                top = v;
        }
        gLibrary.currentClothController->CreatePinsForSelection({{1, top}});
        s.Simulate(restTicks);
        for (const SeamLinePair* pair : editor.seamLinePairs) ASSERT_TRUE(pair->sewn);
    }

    QString folder;
    QString previousSettings;
    std::unique_ptr<ConverterRunner> previousConverter;
    VstTest::KeptVersionInfo keptVersion;
};

} // namespace

// Opened with Sync off, the garment keeps a piece deleted in the pattern
// window in 3D until the next sync: the cloth still finds it by its render
// meshes and updates them, through the delete, its undo and redo, without an
// internal check. File > New then lets the sewing style the file brought go
// with the garment, and no list keeps it.
TEST_F(ReopenedGarment, ADeletedPieceStaysDrawnUntilTheSyncAndNewLeavesNoFreedStyleListed)
{
    const QString packed = folder + "/Skirt.zpac";
    {
        ReopenSession s;
        ASSERT_TRUE(s.exposed);
        MakeGarment(s, 5);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(s.window->SaveZpacFile(packed, ReplaceFileExtension(packed, "png")));
    }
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
    for (SewingStyleProperty* style : gLibrary.sewingStyleList) EXPECT_TRUE(OwnedStyle(style)) << "a freed style listed";
    EXPECT_EQ(std::count(gLibrary.extraEntries.begin(), gLibrary.extraEntries.end(), fileStyle), 0);
    EXPECT_TRUE(checks.Failures().empty())
        << checks.Failures().front().file << " " << checks.Failures().front().line;
}
