// Simulation settings: the .smp line, its read-back with each clamp, and the
// quality presets.
#include "document/Library.h"
#include "core/GroundTriangle.h"
#include "scene/SimulationProperties.h"
#include "support/CommaLocale.h"
#include "support/TestSeams.h"

#include <QFile>
#include <QFileInfo>

#include <omp.h>

#include <cstdio>
#include <locale.h>

#include <gtest/gtest.h>

using namespace Sartorine;

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

const char DefaultLine[] =
    "Version: 5|^^|0.033333 1|^^|0.033333 500000.000000 1.000000 0.000000 500.000000 0.000000 "
    "300.000000 0.000000 -9800.000000 0.000000 50 1 0 0.000100 1 1 1 0 1 1 1 0 1 1 0.000000 "
    "0.001000\n";

} // namespace

TEST(SimulationProperties, DefaultFileIsOneLine)
{
    SimulationProperties p;
    EXPECT_EQ(p.name, "Simulation Property");
    EXPECT_EQ(p.presetName, "Normal");
    const QString path = VstTest::MakeScratchFolder() + "/Normal.smp";
    p.WriteSmpFile(path);
    EXPECT_EQ(ReadAll(path), QByteArray(DefaultLine));
}

TEST(SimulationProperties, FileKeepsDecimalPointsUnderACommaLocale)
{
    const locale_t comma = VstTest::CommaLocale();
    if (!comma) GTEST_SKIP() << "no locale with a decimal comma can be made here";
    const locale_t previous = uselocale(comma);
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    EXPECT_STREQ(probe, "1,5");

    SimulationProperties p;
    const QString path = VstTest::MakeScratchFolder() + "/Normal.smp";
    p.WriteSmpFile(path);
    EXPECT_EQ(ReadAll(path), QByteArray(DefaultLine));
    SimulationProperties q;
    EXPECT_TRUE(q.ReadSmpFile(VstTest::WriteScratchFile(
        "Comma.smp",
        "Version: 5|^^|0.05 3|^^|0.5 0 2.5 0 0 0 0 0 -9.5 0 9 2 1 0.25 0 0 0 0 0 0 0 0 0 0 "
        "7.5 0.125\n")));
    // The thread's own locale is back after the file operations.
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    EXPECT_STREQ(probe, "1,5");
    uselocale(previous);
    freelocale(comma);
    EXPECT_FLOAT_EQ(q.timeStep, 0.05f);
    EXPECT_EQ(q.subStepCount, 3u);
    EXPECT_FLOAT_EQ(q.solver.airDamping, 2.5f);
    EXPECT_FLOAT_EQ(q.solver.gravity.y, -9.5f);
    EXPECT_FLOAT_EQ(q.solver.cgResidual, 0.25f);
    EXPECT_FLOAT_EQ(q.solver.groundHeight, 7.5f);
    EXPECT_FLOAT_EQ(q.solver.avoidanceStiffness, 0.125f);
    PublishGround(true, 0.0f);
}

TEST(SimulationProperties, ReadBackAppliesEachClamp)
{
    struct Case {
        const char* name;
        QByteArray text;
        float timeStep;
        uint32_t subSteps;
        int cgIterations;
        int selfIterations;
    } cases[] = {
        {"Fast.smp", DefaultLine, 0.033333f, 1, 50, 1},
        {"Zero.smp",
         "Version: 5|^^|0.000000 0|^^|0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n",
         0.001f, 1, 1, 1},
        {"Big.smp",
         "Version: 5|^^|0.1 999|^^|0 0 0 0 0 0 0 0 0 0 9 7 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n", 0.1f,
         50, 9, 5},
        {"Old.smp", "Version: 4\n0.05 3\n0 0 0 0 0 0 0 0 0 0 9 2 1 0 0 0 0 0 0 0 0 0 0 0 0 0\n",
         0.05f, 3, 9, 2},
    };
    for (const Case& c : cases) {
        const QString path = VstTest::WriteScratchFile(c.name, c.text);
        SimulationProperties p;
        EXPECT_TRUE(p.ReadSmpFile(path)) << c.name;
        EXPECT_FLOAT_EQ(p.timeStep, c.timeStep) << c.name;
        EXPECT_EQ(p.subStepCount, c.subSteps) << c.name;
        EXPECT_EQ(p.solver.cgIterationCount, c.cgIterations) << c.name;
        EXPECT_EQ(p.solver.collisionPassCount, c.selfIterations) << c.name;
        EXPECT_EQ(p.presetName, QFileInfo(c.name).completeBaseName()) << c.name;
    }
}

TEST(SimulationProperties, WriteReadRoundTripKeepsEveryField)
{
    SimulationProperties a;
    a.timeStep = 0.02f;
    a.subStepCount = 4;
    a.solver.airDamping = 2.5f;
    a.solver.gravity = Vector3(0, -5000, 0);
    a.solver.cgFinishCondition = 1;
    a.solver.avatarCollisionVertexTriangle = true;
    a.solver.layerBasedCollision = false;
    a.solver.groundCollision = false;
    a.solver.groundHeight = 12.5f;
    a.solver.avoidanceStiffness = 0.25f;
    const QString path = VstTest::MakeScratchFolder() + "/x.smp";
    a.WriteSmpFile(path);
    SimulationProperties b;
    ASSERT_TRUE(b.ReadSmpFile(path));
    EXPECT_FLOAT_EQ(b.timeStep, 0.02f);
    EXPECT_EQ(b.subStepCount, 4u);
    EXPECT_FLOAT_EQ(b.solver.airDamping, 2.5f);
    EXPECT_FLOAT_EQ(b.solver.gravity.y, -5000.0f);
    EXPECT_EQ(b.solver.cgFinishCondition, 1);
    EXPECT_TRUE(b.solver.avatarCollisionVertexTriangle);
    EXPECT_FALSE(b.solver.layerBasedCollision);
    EXPECT_FALSE(b.solver.groundCollision);
    EXPECT_FLOAT_EQ(b.solver.groundHeight, 12.5f);
    EXPECT_FLOAT_EQ(b.solver.avoidanceStiffness, 0.25f);
    EXPECT_EQ(b.presetName, "x");
    PublishGround(true, 0.0f);
}

TEST(SimulationProperties, UnreadableOrNewerHeaderLeavesSettings)
{
    const QByteArray body = "0.5 7|^^|0 0 0 0 0 0 0 0 0 0 9 2 1 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
    // A NaN or an infinity in the tick length or any solver value.
    const QByteArray texts[] = {
        "Garbage " + body,
        "Version: 6|^^|" + body,
        "",
        "Version: 5|^^|nan 7|^^|0 0 0 0 0 0 0 0 0 0 9 2 1 0 0 0 0 0 0 0 0 0 0 0 0 0\n",
        "Version: 5|^^|0.5 7|^^|0 0 inf 0 0 0 0 0 0 0 9 2 1 0 0 0 0 0 0 0 0 0 0 0 0 0\n",
        "Version: 5|^^|0.5 7|^^|0 0 0 0 0 0 0 0 -inf 0 9 2 1 0 0 0 0 0 0 0 0 0 0 0 0 0\n",
        "Version: 5|^^|0.5 7|^^|0 0 0 0 0 0 0 0 0 0 9 2 1 nan 0 0 0 0 0 0 0 0 0 0 0 0\n",
        "Version: 5|^^|0.5 7|^^|0 0 0 0 0 0 0 0 0 0 9 2 1 0 0 0 0 0 0 0 0 0 0 0 nan 0\n"};
    for (const QByteArray& text : texts) {
        SCOPED_TRACE(text.toStdString());
        SimulationProperties p;
        EXPECT_FALSE(p.ReadSmpFile(VstTest::WriteScratchFile("Odd.smp", text)));
        EXPECT_FLOAT_EQ(p.timeStep, 0.03333333f);
        EXPECT_EQ(p.subStepCount, 1u);
        EXPECT_EQ(p.presetName, "Normal");
        const SimulationProperties fresh;
        EXPECT_FLOAT_EQ(p.solver.airDamping, fresh.solver.airDamping);
        EXPECT_EQ(p.solver.cgIterationCount, fresh.solver.cgIterationCount);
    }
    SimulationProperties p;
    EXPECT_FALSE(p.ReadSmpFile(VstTest::MakeScratchFolder() + "/missing.smp"));
    EXPECT_EQ(p.presetName, "Normal");
}

TEST(SimulationProperties, ShortNamesAndThreadCounts)
{
    struct Case {
        const char* file;
        const char* preset;
    } cases[] = {{"Best.smp", "Best"}, {".smp", ""}, {"abc", "abc"}};
    for (const Case& c : cases) {
        SimulationProperties p;
        p.ReadSmpFile(VstTest::WriteScratchFile(c.file, DefaultLine));
        EXPECT_EQ(p.presetName, c.preset) << c.file;
    }
    SimulationProperties p;
    p.SetThreadCount(0);
    EXPECT_EQ(p.GetCpuCount(), 1u);
    p.SetThreadCount(100000);
    EXPECT_EQ(p.GetCpuCount(), static_cast<unsigned>(omp_get_num_procs()));
    EXPECT_EQ(p.threadCount, omp_get_num_procs());
}

TEST(SimulationProperties, PageSettersKeepTheirRules)
{
    SimulationProperties p;
    struct Case {
        float timeStep;
        uint32_t subSteps;
        unsigned cg, self;
        float expectedStep;
        uint32_t expectedSubSteps;
        int expectedCg, expectedSelf;
    } cases[] = {{0.0f, 0, 0, 0, 0.001f, 1, 1, 1},
                 {0.02f, 50, 3, 5, 0.02f, 50, 3, 5},
                 {-1.0f, 51, 200, 6, 0.001f, 50, 200, 5}};
    for (const Case& c : cases) {
        p.SetTimeStep(c.timeStep);
        p.SetSubStepCount(c.subSteps);
        p.SetCgIterationCount(c.cg);
        p.SetSelfCollisionIterationCount(c.self);
        EXPECT_FLOAT_EQ(p.timeStep, c.expectedStep) << c.timeStep;
        EXPECT_EQ(p.subStepCount, c.expectedSubSteps) << c.subSteps;
        EXPECT_EQ(p.solver.cgIterationCount, c.expectedCg) << c.cg;
        EXPECT_EQ(p.solver.collisionPassCount, c.expectedSelf) << c.self;
    }
    p.solver.gravity = Vector3(1, 2, 3);
    p.SetGravity(-5000.0f);
    EXPECT_EQ(p.solver.gravity, Vector3(0, -5000, 0));
    EXPECT_FALSE(p.GetCgFinishCondition());
    p.SetCgFinishCondition(1);
    EXPECT_TRUE(p.GetCgFinishCondition());
    EXPECT_EQ(SimulationProperties::GetCgFinishConditionNames(),
              QStringList({"Iteration", "Residual"}));
}

TEST(SimulationProperties, ValuesComeBackWholeAndAnUnwritableFileIsReported)
{
    SimulationProperties p;
    p.presetName = "Mine";
    p.SetTimeStep(0.02f);
    p.SetSubStepCount(3);
    p.solver.gravity = Vector3(1, -5, 2);
    p.solver.groundHeight = 4.0f;
    const SimulationProperties::Values kept = p.GetValues();
    SimulationProperties other;
    other.SetValues(kept);
    EXPECT_EQ(other.presetName, "Mine");
    EXPECT_FLOAT_EQ(other.timeStep, 0.02f);
    EXPECT_EQ(other.subStepCount, 3u);
    EXPECT_EQ(other.solver.gravity, Vector3(1, -5, 2));
    // Putting the values back publishes the ground as the setters do.
    EXPECT_FLOAT_EQ(gLibrary.ground.height, 4.0f);
    PublishGround(true, 0.0f);

    EXPECT_FALSE(p.WriteSmpFile(VstTest::MakeScratchFolder() + "/no/folder/a.smp"));
    EXPECT_TRUE(p.WriteSmpFile(VstTest::MakeScratchFolder() + "/a.smp"));
}

TEST(SimulationProperties, GroundHeightMovesTheTriangle)
{
    SimulationProperties p;
    p.SetGroundHeight(10.0f);
    EXPECT_EQ(gLibrary.ground.GetVertexPosition(0), Vector3(0, 10, 0));
    EXPECT_EQ(gLibrary.ground.GetVertexPosition(1), Vector3(1, 10, 0));
    EXPECT_EQ(gLibrary.ground.GetVertexPosition(2), Vector3(0, 10, -1));
    EXPECT_FLOAT_EQ(gLibrary.ground.height, 10.0f);
    p.SetGroundCollision(false);
    EXPECT_FALSE(gLibrary.ground.enabled);
    PublishGround(true, 0.0f);
}

TEST(SimulationProperties, QualityPresetCopiesPageFieldsOnly)
{
    const SimulationProperties saved = gLibrary.simulationProperties;
    const std::vector<SimulationProperties> savedPresets = gLibrary.simulationPresets;
    SimulationProperties fast;
    fast.presetName = "Fast";
    fast.timeStep = 0.0f;
    fast.subStepCount = 80;
    fast.threadCount = 1;
    fast.solver.airDamping = 3.0f;
    fast.solver.lineValue2 = 7.0f;
    fast.solver.collisionPassCount = 9;
    fast.solver.groundHeight = 5.0f;
    fast.solver.wind.strength = 1.0f;
    gLibrary.simulationPresets = {SimulationProperties(), fast};
    EXPECT_EQ(gLibrary.FindPresetIndexByName("Fast"), 1);
    EXPECT_EQ(gLibrary.FindPresetIndexByName("fast"), -1);
    EXPECT_EQ(SimulationProperties::GetPresetNames(gLibrary.simulationPresets),
              QStringList({"Normal", "Fast"}));

    SimulationProperties& live = gLibrary.simulationProperties;
    live.threadCount = 2;
    gLibrary.ApplyQualityPreset(2);
    EXPECT_EQ(live.presetName, saved.presetName);
    gLibrary.ApplyQualityPreset(1);
    EXPECT_EQ(live.presetName, "Fast");
    EXPECT_FLOAT_EQ(live.timeStep, 0.001f);
    EXPECT_EQ(live.subStepCount, 50u);
    EXPECT_FLOAT_EQ(live.solver.airDamping, 3.0f);
    EXPECT_EQ(live.solver.collisionPassCount, 5);
    EXPECT_FLOAT_EQ(live.solver.lineValue2, 500000.0f);
    EXPECT_FLOAT_EQ(live.solver.wind.strength, 1000.0f);
    EXPECT_EQ(live.threadCount, 2);
    EXPECT_FLOAT_EQ(gLibrary.ground.height, 5.0f);

    // The page's preset row: the index by name, and indexes outside the
    // list leave the settings alone.
    EXPECT_EQ(live.GetPresetIndex(), 1);
    live.SetPresetIndex(-1);
    live.SetPresetIndex(7);
    EXPECT_EQ(live.presetName, "Fast");
    live.presetName = "Mine";
    EXPECT_EQ(live.GetPresetIndex(), -1);
    live.SetPresetIndex(0);
    EXPECT_EQ(live.presetName, "Normal");
    EXPECT_EQ(SimulationProperties::GetPresetNames(), QStringList({"Normal", "Fast"}));

    gLibrary.simulationProperties = saved;
    gLibrary.simulationPresets = savedPresets;
    PublishGround(true, 0.0f);
}
