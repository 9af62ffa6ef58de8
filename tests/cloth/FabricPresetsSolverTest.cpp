// The shipped physical-property presets reach the solver as the fabric's
// values, term by term: chosen on the fabric (the property page's preset
// choice) before the garment is built and while it is, every solver
// triangle of a pattern cut from it holds the preset's value of each term
// with its own factor (1; a buckling ratio of 1 or more becomes 0.999), and
// the vertex masses are the triangles' density times a third of their area.
#include "support/DraftedGarment.h"
#include "support/TestData.h"
#include "support/TestSeams.h"

#include "pattern/pieces/PatternList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace Sartorine;

namespace {

struct Term {
    const char* name;
    std::function<float(const PatternPhysicalProperty&)> preset;
    std::function<float(const DeforSartorTriangle&)> solver;
};

float Ratio(float value) { return value >= 1.0f ? 0.999f : value; }

const std::vector<Term>& Terms()
{
    using P = const PatternPhysicalProperty&;
    using T = const DeforSartorTriangle&;
    static const std::vector<Term> terms = {
        {"density", [](P p) { return p.density; }, [](T t) { return t.density; }},
        {"stretch weft", [](P p) { return p.stretchWeft; }, [](T t) { return t.stretchWeft; }},
        {"stretch warp", [](P p) { return p.stretchWarp; }, [](T t) { return t.stretchWarp; }},
        {"shear", [](P p) { return p.shear; }, [](T t) { return t.shear; }},
        {"bending weft", [](P p) { return p.bendingWeft; }, [](T t) { return t.bendingWeft; }},
        {"bending warp", [](P p) { return p.bendingWarp; }, [](T t) { return t.bendingWarp; }},
        {"buckling ratio weft", [](P p) { return Ratio(p.bucklingRatioWeft); }, [](T t) { return t.bucklingRatioWeft; }},
        {"buckling ratio warp", [](P p) { return Ratio(p.bucklingRatioWarp); }, [](T t) { return t.bucklingRatioWarp; }},
        {"internal damping", [](P p) { return p.internalDamping; }, [](T t) { return t.internalDamping; }},
        {"friction", [](P p) { return p.friction; }, [](T t) { return t.friction; }},
        {"buckling stiffness weft", [](P p) { return p.bucklingStiffnessWeft; },
         [](T t) { return t.bucklingStiffnessWeft; }},
        {"buckling stiffness warp", [](P p) { return p.bucklingStiffnessWarp; },
         [](T t) { return t.bucklingStiffnessWarp; }},
    };
    return terms;
}

// Every term of every solver triangle of the pattern, and every vertex
// mass, against the preset.
void ExpectPresetInSolver(const ClothController& g, const PatternPhysicalProperty& preset)
{
    const PatternList::SolverTriangles* lists = g.patterns.GetSolverTriangles(0);
    ASSERT_TRUE(lists);
    ASSERT_FALSE(lists->listed.empty());
    for (const Term& term : Terms()) {
        SCOPED_TRACE(term.name);
        const float expected = term.preset(preset);
        EXPECT_GT(expected, 0.0f);
        for (uint32_t s : lists->listed) ASSERT_EQ(term.solver(g.triangles[s]), expected) << s;
    }
    std::vector<double> masses(size_t(g.vertexCount), 0.0);
    for (uint32_t t = 0; t < uint32_t(g.triangleCount); ++t)
        for (int k = 0; k < 3; ++k)
            masses[g.indices[3 * t + k]] += double(preset.density) * g.triangles[t].restArea / 3.0;
    for (uint32_t v = 0; v < uint32_t(g.clothVertexCount); ++v)
        ASSERT_NEAR(g.masses[v], masses[v], 1e-6 * masses[v]) << "mass of vertex " << v;
}

// The store's preset list, emptied again when the test ends.
struct ShippedPresets {
    explicit ShippedPresets(const QString& programFolder) : folder(programFolder)
    {
        gLibrary.physicalPropertyPresets.clear();
        gLibrary.LoadPhysicalPropertyPresets();
    }
    ~ShippedPresets() { gLibrary.physicalPropertyPresets.clear(); }
    VstTest::ProgramFolder folder;
};

TEST(FabricPresetsInSolver, EveryShippedPresetReachesEverySolverTriangleTermByTerm)
{
    VstTest::DraftedGarment doc;
    const ShippedPresets shipped(VstTest::ResourcesDir() + "/");
    const std::vector<PatternPhysicalProperty> presets = gLibrary.physicalPropertyPresets;
    const QStringList names = {"Cotton_Poplin", "Denim_Raw", "Jersey_Knit", "Silk_Charmeuse", "Wool_Melton"};
    ASSERT_EQ(int(presets.size()), names.size());
    for (size_t i = 0; i < presets.size(); ++i) EXPECT_EQ(presets[i].presetName, names[int(i)]);

    // Chosen before the build: the build's pushes carry it.
    doc.fabric->SetPhysicalPreset(0);
    doc.Add({{0, 0}, {120, 0}, {120, 80}, {0, 80}}, 20.0f);
    ASSERT_TRUE(doc.Sync());
    ClothController* g = doc.MakeGarment({});
    g->BuildSimulationData();
    ASSERT_TRUE(g->HasSimulationData());
    {
        SCOPED_TRACE("built with " + names[0].toStdString());
        ExpectPresetInSolver(*g, presets[0]);
    }
    // Chosen on the built garment, each preset in turn: pushed at once.
    for (size_t i = 0; i < presets.size(); ++i) {
        SCOPED_TRACE("chosen " + names[int(i)].toStdString());
        doc.fabric->SetPhysicalPreset(int(i));
        ExpectPresetInSolver(*g, presets[i]);
    }
}

} // namespace
