// Drape figures a user's eye would check, run on the solver's own classes
// and printed (nothing is asserted):
// DiskDrape: the textile trade's drape test. A 300 mm circle of a shipped
// fabric preset, meshed by the pattern mesher at the given particle
// distance, is laid flat on a 180 mm disk (a skin collider: a round pillar)
// and ticked as the 3D view ticks it until it rests. drape_coefficient is
// the projected area beyond the disk over the specimen's area beyond it,
// nodes the number of folds round the rim (maxima of the rim's radius over
// the angle), rest_s the simulated time from which the mean speed stays
// below 1 mm/s (-1: not within the run), crinkle the share of interior
// mesh edges whose two triangles meet at more than 20 degrees at the end.
// Arguments: preset (0 Silk_Charmeuse, 1 Jersey_Knit, 2 Cotton_Poplin,
// 3 Wool_Melton, 4 Denim_Raw), particle distance (mm), simulation quality
// (0 Fast, 1 Normal, 2 Complete, 3 Best: the shipped .smp files).
// SleevedTop: a top of the user's own making on the default avatar (the
// generated west woman): front and back 500 x 650 mm with 220 mm armholes
// at the top of their sides, two sleeves tapering from a 440 mm cap to a
// 300 mm cuff over 550 mm, ten seams, placed on the Front, Back and sleeve
// arrangement points and run through the view's pre-stages and ticks:
// rest_s, each sleeve's cap-to-cuff length at the end over its flat length
// (sleeve_left, sleeve_right) and the least of those on the way
// (sleeve_least, a sleeve rolled into a ball falls far below 1), the share
// of cloth vertices inside the skin at the end (inside), crinkle, and the
// mean speed over the last second (end_speed, mm/s). Arguments: preset,
// particle distance, quality.
// SheetCrinkle: the step benchmark's sheet (1 m, N x N vertices) dropped
// onto the 300 mm sphere with the cotton preset's values and left for
// 3 s at 1/120 s steps, self-collision on: the crinkle figure, beside
// Blender's cloth on the same sheet (bench/compare_crinkle.py runs both).
// Argument: N.
// With DRAPE_PICTURE=prefix in the environment the disk and top cases also
// write pictures of the cloth (shaded by its normals, the body in blue):
// prefix_top.png and prefix_front.png of the specimen at the end, and
// prefix_placed, prefix_sewn and prefix_end (front and side) of the top.
#include "../tests/cloth/solver/ClothDropScene.h"
#include "../tests/support/MannequinFiles.h"
#include "../tests/support/RecordingFrame.h"
#include "../tests/support/TickingView.h"

#include "avatar/Arrangement.h"
#include "avatar/SkinController.h"
#include "cloth/ClothController.h"
#include "cloth/solver/SkinMesh.h"
#include "core/Failure.h"
#include "document/AvatarFile.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "files/GarmentFile.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PatternPhysicalProperty.h"
#include "scene/SceneGraph.h"
#include "scene/SimulationProperties.h"
#include "sewing/SeamLinePair.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

using namespace Sartorine;

const char* const kPresets[] = {"Silk_Charmeuse", "Jersey_Knit", "Cotton_Poplin", "Wool_Melton",
                                "Denim_Raw"};
const char* const kQualities[] = {"Fast", "Normal", "Complete", "Best"};
constexpr double kRestSpeed = 1.0; // mm/s

PatternPhysicalProperty Preset(int64_t index)
{
    PatternPhysicalProperty p;
    LoadPhysicalPropertyPreset(p, QStringLiteral(VST_PRESET_FOLDER "/%1.PSP").arg(QLatin1String(kPresets[index])));
    return p;
}

void LoadQuality(int64_t index)
{
    gLibrary.simulationProperties.ReadSmpFile(
        QStringLiteral(VST_SMP_FOLDER "/%1.smp").arg(QLatin1String(kQualities[index])));
    gLibrary.simulationProperties.ApplyProperties();
}

// The share of interior edges (two triangles) of the first triangles whose
// faces meet at more than 20 degrees.
double Crinkle(const DeforSartor& c, uint32_t triangleCount)
{
    auto normal = [&c](uint32_t t) {
        const uint32_t* k = &c.indices[3 * size_t(t)];
        const Vector3 n = (c.positions[k[1]] - c.positions[k[0]]).Cross(c.positions[k[2]] - c.positions[k[0]]);
        const float L = n.Length();
        return L > 0.0f ? n / L : n;
    };
    const float limit = std::cos(20.0f * float(M_PI) / 180.0f);
    long interior = 0, sharp = 0;
    for (uint32_t e = 0; e < c.edgeCount; ++e) {
        const std::vector<uint32_t>& t = c.edgeRecords[e].adjacentTriangles;
        if (t.size() != 2 || t[0] >= triangleCount || t[1] >= triangleCount) continue;
        ++interior;
        if (normal(t[0]).Dot(normal(t[1])) < limit) ++sharp;
    }
    return interior ? double(sharp) / double(interior) : 0.0;
}

// Mean distance moved per second between two position snapshots dt apart.
double MeanSpeed(const std::vector<Vector3>& before, const Vector3* now, size_t n, double dt)
{
    double moved = 0.0;
    for (size_t i = 0; i < n; ++i) moved += (now[i] - before[i]).Length();
    return n && dt > 0.0 ? moved / double(n) / dt : 0.0;
}

// The mean speeds of a run: the simulated time from which they stay below
// the rest speed, and their mean over the run's last second.
struct RestClock {
    double restSince = -1.0;
    std::vector<std::pair<double, double>> speeds; // (time, speed)
    void Observe(double time, double speed)
    {
        speeds.emplace_back(time, speed);
        if (speed >= kRestSpeed)
            restSince = -1.0;
        else if (restSince < 0.0)
            restSince = time;
    }
    double LastSecond() const
    {
        double sum = 0.0;
        int count = 0;
        for (auto it = speeds.rbegin(); it != speeds.rend() && speeds.back().first - it->first < 1.0; ++it)
            sum += it->second, ++count;
        return count ? sum / count : -1.0;
    }
};

// A document with an editor holding the given patterns; the garment is
// the store's current one.
struct Garment {
    Garment()
    {
        gLibrary.Initialize();
        frame.view3D = &view3D;
        gLibrary.mainFrame = &frame;
        gLibrary.root.AddChild(&editor);
        fabric = new Fabric(QStringLiteral("DrapeFabric"));
        gLibrary.AddFabric(fabric, false);
    }
    ~Garment()
    {
        if (gLibrary.currentClothController) gLibrary.RemoveClothController(gLibrary.currentClothController);
        editor.ClearUndoStack();
        for (SeamLinePair* p : editor.seamLinePairs) --p->referenceCount;
        editor.seamLinePairs.Clear(false);
        for (Pattern* p : editor.patterns) {
            p->DetachFromParent();
            --p->referenceCount;
        }
        editor.patterns.Clear(false);
        editor.DetachFromParent();
        gLibrary.mainFrame = nullptr;
        gLibrary.ClearAll();
    }
    Pattern* Add(const std::vector<Vector2>& outline, float distance)
    {
        auto* p = new Pattern(outline);
        p->SetFabric(fabric);
        p->particleDistance = distance;
        gLibrary.patterns.push_back(p);
        editor.patterns.push_back(p);
        editor.AddChild(p);
        ++p->referenceCount;
        p->UpdateAll();
        return p;
    }
    // Seams and meshes as the 2D-to-3D sync makes them.
    bool Sync()
    {
        return editor.ValidateAndBuildSeams();
    }
    void Sew(Pattern* a, int lineA, bool forwardA, Pattern* b, int lineB, bool forwardB)
    {
        auto* pair = new SeamLinePair;
        const Vector3 colour(1, 0, 0);
        Line* la = a->Lines[size_t(lineA)];
        Line* lb = b->Lines[size_t(lineB)];
        pair->firstLine.SetWithColor(a, colour, la, la, forwardA ? 0.0f : 1.0f, forwardA ? 1.0f : 0.0f, forwardA);
        pair->secondLine.SetWithColor(b, colour, lb, lb, forwardB ? 0.0f : 1.0f, forwardB ? 1.0f : 0.0f, forwardB);
        gLibrary.seamLinePairs.push_back(pair);
        editor.seamLinePairs.push_back(pair);
        ++pair->referenceCount;
    }
    ClothController* MakeGarment(const std::vector<Mesh*>& colliders)
    {
        auto* g = new ClothController(editor, colliders, &gLibrary.simulationProperties.solver, 0,
                                      gLibrary.clothDisplayState);
        gLibrary.AddController(g);
        g->RebuildRenderShapes(true);
        g->SetSimulating(true);
        return g;
    }

    VstTest::ThumbnailFrame frame;
    VstTest::RecordingView3D view3D;
    PatternEditor editor;
    Fabric* fabric = nullptr;
};

// The pillar the specimen lies on: radius r, its top at height top, 200 mm
// tall, triangles facing out.
void BuildPillar(SkinMesh& pillar, float r, float top)
{
    constexpr int segments = 96, rings = 6, wall = 8;
    std::vector<Vector3> p;
    std::vector<uint32_t> t;
    const float bottom = top - 200.0f;
    p.emplace_back(0.0f, top, 0.0f);
    auto ringPoint = [&](float radius, float y, int s) {
        const double a = 2.0 * M_PI * s / segments;
        return Vector3(float(radius * std::cos(a)), y, float(radius * std::sin(a)));
    };
    // Rings of the top face, then the wall's rings down, then the bottom.
    for (int k = 1; k <= rings; ++k)
        for (int s = 0; s < segments; ++s) p.push_back(ringPoint(r * float(k) / rings, top, s));
    for (int k = 1; k <= wall; ++k)
        for (int s = 0; s < segments; ++s) p.push_back(ringPoint(r, top - (top - bottom) * float(k) / wall, s));
    p.emplace_back(0.0f, bottom, 0.0f);
    const uint32_t last = uint32_t(p.size() - 1);
    auto at = [](int ring, int s) { return uint32_t(1 + (ring - 1) * segments + (s % segments)); };
    // Seen from above the top's rings run clockwise in x-z, so (b - a) x (c - a)
    // points up for (centre, s + 1, s).
    for (int s = 0; s < segments; ++s) t.insert(t.end(), {0u, at(1, s + 1), at(1, s)});
    for (int k = 1; k < rings + wall; ++k)
        for (int s = 0; s < segments; ++s) {
            const uint32_t a = at(k, s), b = at(k, s + 1), c = at(k + 1, s + 1), d = at(k + 1, s);
            t.insert(t.end(), {a, b, c, a, c, d});
        }
    for (int s = 0; s < segments; ++s) t.insert(t.end(), {at(rings + wall, s), at(rings + wall, s + 1), last});
    pillar.Initialize(uint32_t(p.size()), p.data(), uint32_t(t.size() / 3), t.data());
}

// Area covered by the triangles projected onto the horizontal plane, on a
// 0.5 mm raster of the square of half side h round the axis.
double ProjectedArea(const DeforSartor& c, uint32_t triangleCount, float h)
{
    constexpr float cell = 0.5f;
    const int n = int(std::ceil(2.0f * h / cell));
    std::vector<uint8_t> covered(size_t(n) * size_t(n), 0);
    for (uint32_t t = 0; t < triangleCount; ++t) {
        const uint32_t* k = &c.indices[3 * size_t(t)];
        float x[3], z[3];
        for (int j = 0; j < 3; ++j) x[j] = (c.positions[k[j]].x + h) / cell, z[j] = (c.positions[k[j]].z + h) / cell;
        const int x0 = std::max(0, int(std::floor(std::min({x[0], x[1], x[2]}))));
        const int x1 = std::min(n - 1, int(std::ceil(std::max({x[0], x[1], x[2]}))));
        const int z0 = std::max(0, int(std::floor(std::min({z[0], z[1], z[2]}))));
        const int z1 = std::min(n - 1, int(std::ceil(std::max({z[0], z[1], z[2]}))));
        const float d = (x[1] - x[0]) * (z[2] - z[0]) - (x[2] - x[0]) * (z[1] - z[0]);
        if (std::fabs(d) < 1e-9f) continue;
        for (int i = x0; i <= x1; ++i)
            for (int j = z0; j <= z1; ++j) {
                const float px = float(i) + 0.5f, pz = float(j) + 0.5f;
                const float u = ((x[1] - px) * (z[2] - pz) - (x[2] - px) * (z[1] - pz)) / d;
                const float v = ((x[2] - px) * (z[0] - pz) - (x[0] - px) * (z[2] - pz)) / d;
                if (u >= 0.0f && v >= 0.0f && u + v <= 1.0f) covered[size_t(i) * size_t(n) + size_t(j)] = 1;
            }
    }
    long count = 0;
    for (uint8_t b : covered) count += b;
    return double(count) * cell * cell;
}

// Folds round the rim: the rim vertices' largest radius in each of 360
// one-degree bins, smoothed over 15 degrees, and its maxima that stand at
// least 3 mm above the lowest point between them and the next maximum.
int CountNodes(const Pattern& p, const std::vector<uint32_t>& rim)
{
    constexpr int bins = 360;
    std::vector<double> r(bins, 0.0);
    for (uint32_t v : rim) {
        const Vector3& q = p.vertices[v];
        const double a = std::atan2(double(q.z), double(q.x));
        const int b = std::min(bins - 1, int((a + M_PI) / (2.0 * M_PI) * bins));
        r[size_t(b)] = std::max(r[size_t(b)], std::hypot(double(q.x), double(q.z)));
    }
    // Empty bins take the previous bin's radius.
    for (int k = 0; k < 2 * bins; ++k)
        if (r[size_t(k % bins)] == 0.0) r[size_t(k % bins)] = r[size_t((k + bins - 1) % bins)];
    std::vector<double> s(bins, 0.0);
    for (int k = 0; k < bins; ++k) {
        for (int j = -7; j <= 7; ++j) s[size_t(k)] += r[size_t((k + j + bins) % bins)];
        s[size_t(k)] /= 15.0;
    }
    // Walk from the global minimum; count rises of 3 mm followed by falls of 3 mm.
    const int start = int(std::min_element(s.begin(), s.end()) - s.begin());
    int nodes = 0;
    double low = s[size_t(start)], high = low;
    bool rising = true;
    for (int k = 1; k <= bins; ++k) {
        const double v = s[size_t((start + k) % bins)];
        if (rising) {
            high = std::max(high, v);
            if (high - v >= 3.0 && high - low >= 3.0) rising = false, low = v, ++nodes;
        } else {
            low = std::min(low, v);
            if (v - low >= 3.0) rising = true, high = v;
        }
    }
    return nodes;
}

// Diagnostic picture: the cloth's triangles shaded by their normal, seen
// along the given axis (0 from above, 1 from the front), written as PNG.
void WritePicture(const Mesh& cloth, uint32_t triangleCount, const QString& path, int view, float scale,
                  const Vector3& centre, const Mesh* body = nullptr)
{
    const int side = 800;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    std::vector<float> depth(size_t(side) * side, 1e30f);
    auto project = [&](const Vector3& p, float& u, float& v, float& d) {
        const Vector3 q = p - centre;
        if (view == 0) u = q.x, v = -q.z, d = -q.y;
        else if (view == 1) u = q.x, v = q.y, d = -q.z;
        else u = -q.z, v = q.y, d = -q.x;
        u = side / 2 + u * scale, v = side / 2 - v * scale;
    };
    const Vector3 light = Vector3(0.3f, 0.8f, 0.5f) / Vector3(0.3f, 0.8f, 0.5f).Length();
    for (int m = 0; m < 2; ++m) {
    const Mesh& c = m == 0 ? cloth : *body;
    if (m == 1 && !body) break;
    const uint32_t count = m == 0 ? triangleCount : body->triangleCount;
    for (uint32_t t = 0; t < count; ++t) {
        const uint32_t* k = &c.indices[3 * size_t(t)];
        Vector3 n = (c.positions[k[1]] - c.positions[k[0]]).Cross(c.positions[k[2]] - c.positions[k[0]]);
        if (n.Length() <= 0.0f) continue;
        n = n / n.Length();
        const int shade = int(40 + 200 * std::fabs(n.Dot(light)));
        float u[3], v[3], d[3];
        for (int j = 0; j < 3; ++j) project(c.positions[k[j]], u[j], v[j], d[j]);
        const int x0 = std::max(0, int(std::min({u[0], u[1], u[2]}))), x1 = std::min(side - 1, int(std::max({u[0], u[1], u[2]})) + 1);
        const int y0 = std::max(0, int(std::min({v[0], v[1], v[2]}))), y1 = std::min(side - 1, int(std::max({v[0], v[1], v[2]})) + 1);
        const float det = (u[1] - u[0]) * (v[2] - v[0]) - (u[2] - u[0]) * (v[1] - v[0]);
        if (std::fabs(det) < 1e-9f) continue;
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y) {
                const float a = ((u[1] - x) * (v[2] - y) - (u[2] - x) * (v[1] - y)) / det;
                const float b = ((u[2] - x) * (v[0] - y) - (u[0] - x) * (v[2] - y)) / det;
                if (a < 0 || b < 0 || a + b > 1) continue;
                const float z = a * d[0] + b * d[1] + (1 - a - b) * d[2];
                float& dz = depth[size_t(y) * side + x];
                if (z >= dz) continue;
                dz = z;
                image.setPixel(x, y, m == 0 ? qRgb(shade, shade, int(shade * 0.9)) : qRgb(shade / 2, shade / 2, shade));
            }
    }
    }
    image.save(path);
}

void BM_DiskDrape(benchmark::State& state)
{
    const PatternPhysicalProperty preset = Preset(state.range(0));
    const float distance = float(state.range(1));
    constexpr float specimen = 150.0f, disk = 90.0f, top = 500.0f;
    for (auto _ : state) {
        Garment doc;
        LoadQuality(state.range(2));
        doc.fabric->SetPhysicalProperty(preset);
        // The circle with sides about one particle distance long.
        std::vector<Vector2> circle;
        const int sides = std::max(24, int(std::lround(2.0 * M_PI * specimen / distance)));
        for (int k = 0; k < sides; ++k) {
            const double a = 2.0 * M_PI * k / sides;
            circle.emplace_back(float(specimen * std::cos(a)), float(specimen * std::sin(a)));
        }
        Pattern* p = doc.Add(circle, distance);
        if (!doc.Sync()) state.SkipWithError("not meshed");
        // Flat on the disk, centred, just clear of its surface; the 2D y axis
        // becomes -z, so the triangles face up.
        for (uint32_t v = 0; v < p->Mesh3D::vertexCount; ++v) {
            const Vector2 q = p->positions[v];
            p->vertices[v] = Vector3(q.x, top + 6.0f, -q.y);
        }
        std::vector<uint32_t> rim;
        for (Line* line : p->Lines)
            for (uint32_t v : line->meshVertices) rim.push_back(v);
        SkinMesh pillar;
        BuildPillar(pillar, disk, top);
        ClothController* g = doc.MakeGarment({&pillar});
        VstTest::ViewSteps view(*g);
        const double tick = double(gLibrary.simulationProperties.timeStep);
        const int ticks = int(std::ceil(15.0 / tick));
        RestClock clock;
        std::vector<Vector3> before;
        double time = 0.0;
        for (int k = 0; k < ticks; ++k) {
            view.Tick();
            if (!g->HasSimulationData()) break;
            const size_t n = size_t(g->clothVertexCount);
            if (before.size() == n) clock.Observe(time + tick, MeanSpeed(before, g->positions.data(), n, tick));
            before.assign(g->positions.begin(), g->positions.begin() + long(n));
            time += tick;
            // Rested for two seconds: the figures will not change.
            if (clock.restSince >= 0.0 && time - clock.restSince > 2.0) break;
        }
        const uint32_t triangles = uint32_t(g->clothTriangleCount);
        const double area = ProjectedArea(*g, triangles, specimen + 20.0f);
        const double diskArea = M_PI * disk * disk, specimenArea = M_PI * specimen * specimen;
        if (qEnvironmentVariableIsSet("DRAPE_PICTURE")) {
            const QString base = qEnvironmentVariable("DRAPE_PICTURE");
            WritePicture(*g, triangles, base + "_top.png", 0, 2.4f, Vector3(0, top, 0));
            WritePicture(*g, triangles, base + "_front.png", 1, 2.4f, Vector3(0, top, 0));
        }
        state.counters["drape_coefficient"] = (area - diskArea) / (specimenArea - diskArea);
        state.counters["nodes"] = CountNodes(*p, rim);
        state.counters["rest_s"] = clock.restSince;
        state.counters["end_speed"] = clock.LastSecond();
        state.counters["crinkle"] = Crinkle(*g, triangles);
        state.counters["vertices"] = double(g->clothVertexCount);
    }
}

void DiskCases(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"preset", "distance", "quality"});
    for (int preset = 0; preset < 5; ++preset)
        for (int distance : {5, 10, 15}) b->Args({preset, distance, 1});
    for (int preset : {0, 2})
        for (int quality : {0, 2, 3}) b->Args({preset, 10, quality});
}

BENCHMARK(BM_DiskDrape)->Apply(DiskCases)->Unit(benchmark::kSecond)->Iterations(1);


// The top's pieces. Front and back: lines 0 hem, 1 and 7 the sides below
// the armholes (1 up, 7 down), 2 and 6 the armholes (2 up, 6 down), 3 and 5
// the shoulders (3 inwards, 5 outwards), 4 the neckline. Sleeve: 0 cuff,
// 1 and 4 the underarm sides (1 cuff to cap, 4 cap to cuff), 2 and 3 the
// halves of the cap (2 from its corner to its middle, 3 from its middle to
// its other corner).
constexpr float kBodyWidth = 500.0f, kBodyLength = 650.0f, kArmhole = 220.0f, kShoulder = 150.0f;
constexpr float kCap = 2.0f * kArmhole, kCuff = 300.0f, kSleeveLength = 550.0f;

std::vector<Vector2> BodyPiece(float x0)
{
    const float w = kBodyWidth, h = kBodyLength, side = h - kArmhole;
    return {{x0, 0},      {x0 + w, 0},        {x0 + w, side},     {x0 + w, h},
            {x0 + w - kShoulder, h}, {x0 + kShoulder, h}, {x0, h}, {x0, side}};
}

std::vector<Vector2> SleevePiece(float x0)
{
    const float inset = 0.5f * (kCap - kCuff);
    return {{x0 + inset, 0}, {x0 + inset + kCuff, 0}, {x0 + kCap, kSleeveLength}, {x0 + 0.5f * kCap, kSleeveLength},
            {x0, kSleeveLength}};
}

Vector3 LineMiddle3D(const Pattern& p, int line)
{
    const std::vector<uint32_t>& v = p.Lines[size_t(line)]->meshVertices;
    Vector3 sum;
    for (uint32_t i : v) sum += p.vertices[i];
    return v.empty() ? sum : sum / float(v.size());
}

// The mesh vertex of the piece nearest to a 2D point.
uint32_t NearestVertex(const Pattern& p, const Vector2& q)
{
    uint32_t best = 0;
    float bestDistance = 1e30f;
    for (uint32_t v = 0; v < p.Mesh2D::vertexCount; ++v) {
        const float d = (p.positions[v] - q).Length();
        if (d < bestDistance) bestDistance = d, best = v;
    }
    return best;
}

struct SleevedTop {
    ~SleevedTop()
    {
        if (gLibrary.currentClothController) gLibrary.RemoveClothController(gLibrary.currentClothController);
        gLibrary.avatar.Unload();
        gLibrary.ClearSceneProps();
        scene.reset();
    }

    std::unique_ptr<SceneGraph> scene = std::make_unique<SceneGraph>();
    Garment doc;
    Pattern* front = nullptr;
    Pattern* back = nullptr;
    Pattern* sleeves[2] = {}; // on the body's left (+x) and right
    uint32_t capMiddle[2] = {}, cuffMiddle[2] = {};
    std::vector<Mesh*> colliders;
    ClothController* garment = nullptr;

    bool Build(const PatternPhysicalProperty& fabric, float distance)
    {
        if (!LoadAvatarFile(*scene, VstTest::MannequinFile(QStringLiteral("Model/Avatar/AVT/woman_west_V0_2_7.avt")),
                            false, true))
            return false;
        doc.fabric->SetPhysicalProperty(fabric);
        front = doc.Add(BodyPiece(0.0f), distance);
        back = doc.Add(BodyPiece(600.0f), distance);
        sleeves[0] = doc.Add(SleevePiece(1200.0f), distance);
        sleeves[1] = doc.Add(SleevePiece(1750.0f), distance);
        if (!doc.Sync()) return false;
        auto place = [](Pattern* p, const char* point) {
            for (int i = 0; i < gLibrary.arrangements.Count(); ++i)
                if (gLibrary.arrangements[size_t(i)]->name == QLatin1String(point)) p->SelectArrangementPoint(i);
        };
        place(front, "Front");
        place(back, "Back");
        place(sleeves[0], "Left Sleeve");
        place(sleeves[1], "Right Sleeve");
        for (Pattern* p : {front, back, sleeves[0], sleeves[1]}) p->ApplyArrangement(false);
        // Side and shoulder seams top to top: the front's right edge (2D) is
        // wrapped next to the back's left edge.
        doc.Sew(front, 1, true, back, 7, false);
        doc.Sew(front, 7, true, back, 1, false);
        doc.Sew(front, 3, true, back, 5, false);
        doc.Sew(front, 5, true, back, 3, false);
        // Each sleeve into the armhole on its side of the body: the cap half
        // nearer the front into the front's armhole, underarm to shoulder.
        const bool frontRightOnLeft = LineMiddle3D(*front, 2).x > 0.0f;
        for (int k = 0; k < 2; ++k) {
            Pattern* s = sleeves[k];
            const bool onLeft = k == 0;
            const int frontArmhole = onLeft == frontRightOnLeft ? 2 : 6;
            const int backArmhole = frontArmhole == 2 ? 6 : 2;
            // Front line 2 runs underarm to shoulder, line 6 shoulder to
            // underarm; cap half 2 runs corner (underarm) to middle, 3 middle
            // to corner.
            const bool half2Front = LineMiddle3D(*s, 2).z > LineMiddle3D(*s, 3).z;
            const int frontHalf = half2Front ? 2 : 3, backHalf = half2Front ? 3 : 2;
            auto runsUp = [](int line) { return line == 2; }; // underarm to shoulder
            doc.Sew(front, frontArmhole, true, s, frontHalf, runsUp(frontArmhole) == runsUp(frontHalf));
            doc.Sew(back, backArmhole, true, s, backHalf, runsUp(backArmhole) == runsUp(backHalf));
            doc.Sew(s, 1, true, s, 4, false);
            capMiddle[k] = NearestVertex(*s, Vector2(1200.0f + 550.0f * float(k) + 0.5f * kCap, kSleeveLength));
            cuffMiddle[k] = NearestVertex(*s, Vector2(1200.0f + 550.0f * float(k) + 0.5f * kCap, 0.0f));
        }
        if (!doc.Sync()) return false;
        CollectColliders(nullptr, colliders);
        garment = doc.MakeGarment(colliders);
        return garment != nullptr;
    }

    // The widest gap (mm) between the paired vertices of each seam.
    std::vector<float> SeamGaps() const
    {
        std::vector<float> gaps;
        for (const SeamLinePair* pair : doc.editor.seamLinePairs) {
            const Pattern* a = SeamLinePair::OwningPattern(pair->firstLine);
            const Pattern* b = SeamLinePair::OwningPattern(pair->secondLine);
            const std::vector<uint32_t>& va = pair->firstLine.MeshVertexIndices;
            const std::vector<uint32_t>& vb = pair->secondLine.MeshVertexIndices;
            float widest = 0.0f;
            for (size_t k = 0; k < std::min(va.size(), vb.size()); ++k)
                widest = std::max(widest, (a->vertices[va[k]] - b->vertices[vb[k]]).Length());
            gaps.push_back(widest);
        }
        return gaps;
    }

    // Cap to cuff of sleeve k in 3D over the same in 2D.
    double SleeveShare(int k) const
    {
        const Pattern& s = *sleeves[k];
        const float flat = (s.positions[capMiddle[k]] - s.positions[cuffMiddle[k]]).Length();
        return double((s.vertices[capMiddle[k]] - s.vertices[cuffMiddle[k]]).Length() / flat);
    }
};

void BM_SleevedTop(benchmark::State& state)
{
    const PatternPhysicalProperty preset = Preset(state.range(0));
    const float distance = float(state.range(1));
    for (auto _ : state) {
        SleevedTop top;
        LoadQuality(state.range(2));
        if (!top.Build(preset, distance)) {
            state.SkipWithError("the top was not built");
            break;
        }
        ClothController& g = *top.garment;
        const SkinMesh* skin = gLibrary.avatar.mainSkinController;
        auto snapshot = [&](const char* name) {
            if (!qEnvironmentVariableIsSet("DRAPE_PICTURE") || !g.HasSimulationData()) return;
            const QString base = qEnvironmentVariable("DRAPE_PICTURE") + QLatin1String(name);
            const uint32_t triangles = uint32_t(g.clothTriangleCount);
            WritePicture(g, triangles, base + "_front.png", 1, 0.7f, Vector3(0, 1150, 0), skin);
            WritePicture(g, triangles, base + "_side.png", 2, 0.7f, Vector3(0, 1150, 0), skin);
        };
        VstTest::ViewSteps view(g);
        const double tick = double(gLibrary.simulationProperties.timeStep);
        const int ticks = int(std::ceil(30.0 / tick));
        RestClock clock;
        std::vector<Vector3> before;
        double time = 0.0, least = 1e30;
        int sewnSnapshot = 0;
        for (int k = 0; k < ticks; ++k) {
            const bool drape = view.Running() || k == 0;
            view.Tick();
            if (k == 0) snapshot("_placed");
            if (sewnSnapshot == 1) snapshot("_sewn");
            if (sewnSnapshot > 0) --sewnSnapshot;
            if (drape && !view.Running()) sewnSnapshot = 1;
            if (!g.HasSimulationData()) continue;
            const size_t n = size_t(g.clothVertexCount);
            // The pre-stages' ticks are 0.01 s of simulated time.
            const double dt = drape ? 0.01 : tick;
            least = std::min({least, top.SleeveShare(0), top.SleeveShare(1)});
            if (before.size() == n && !view.Running())
                clock.Observe(time + dt, MeanSpeed(before, g.positions.data(), n, dt));
            before.assign(g.positions.begin(), g.positions.begin() + long(n));
            time += dt;
            if (clock.restSince >= 0.0 && time - clock.restSince > 3.0) break;
        }
        // Inside the skin as it stands.
        double inside = -1.0;
        if (skin) {
            const std::vector<Vector3> points(skin->positions.begin(), skin->positions.begin() + skin->vertexCount);
            const std::vector<uint32_t> triangles(skin->indices.begin(),
                                                  skin->indices.begin() + 3 * size_t(skin->triangleCount));
            const VstTest::MeshInterior interior(points, triangles);
            long in = 0;
            for (int v = 0; v < g.clothVertexCount; ++v) in += interior.Inside(g.positions[size_t(v)]) ? 1 : 0;
            inside = double(in) / double(std::max(1, g.clothVertexCount));
        }
        snapshot("_end");
        state.counters["rest_s"] = clock.restSince;
        state.counters["sleeve_left"] = top.SleeveShare(0);
        state.counters["sleeve_right"] = top.SleeveShare(1);
        state.counters["sleeve_least"] = least;
        state.counters["inside"] = inside;
        state.counters["crinkle"] = Crinkle(g, uint32_t(g.clothTriangleCount));
        state.counters["end_speed"] = clock.LastSecond();
        state.counters["vertices"] = double(g.clothVertexCount);
    }
}

void TopCases(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"preset", "distance", "quality"});
    for (int preset : {1, 2, 4}) b->Args({preset, 10, 1});
    for (int quality : {0, 2, 3}) b->Args({2, 10, quality});
    b->Args({2, 20, 1});
}

BENCHMARK(BM_SleevedTop)->Apply(TopCases)->Unit(benchmark::kSecond)->Iterations(1);

// The sheet's triangles all take the preset's values, as a fabric's push
// gives them to a pattern's triangles.
void ApplyPreset(DeforSartor& c, const PatternPhysicalProperty& f)
{
    std::vector<uint32_t> all(size_t(c.clothTriangleCount));
    for (uint32_t t = 0; t < all.size(); ++t) all[t] = t;
    const uint32_t n = uint32_t(all.size());
    const uint32_t* t = all.data();
    c.SetDensity(n, t, f.density);
    c.SetStretchWeft(n, t, f.stretchWeft);
    c.SetStretchWarp(n, t, f.stretchWarp);
    c.SetShear(n, t, f.shear);
    c.SetBendingWeft(n, t, f.bendingWeft);
    c.SetBendingWarp(n, t, f.bendingWarp);
    c.SetBucklingRatioWeft(n, t, f.bucklingRatioWeft);
    c.SetBucklingRatioWarp(n, t, f.bucklingRatioWarp);
    c.SetInternalDamping(n, t, f.internalDamping);
    c.SetFriction(n, t, f.friction);
    c.SetBucklingStiffnessWeft(n, t, f.bucklingStiffnessWeft);
    c.SetBucklingStiffnessWarp(n, t, f.bucklingStiffnessWarp);
}

void BM_SheetCrinkle(benchmark::State& state)
{
    const uint32_t n = uint32_t(state.range(0));
    for (auto _ : state) {
        VstTest::ClothDropScene scene(n, 1.0f / 120.0f, true);
        ApplyPreset(scene.cloth, Preset(2));
        for (int k = 0; k < 360; ++k) scene.cloth.Step(2);
        state.counters["crinkle"] = Crinkle(scene.cloth, uint32_t(scene.cloth.clothTriangleCount));
        state.counters["spacing_mm"] = VstTest::ClothDropScene::kSide / float(n - 1);
    }
}

BENCHMARK(BM_SheetCrinkle)->ArgName("vertices_per_side")->Arg(101)->Arg(51)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

// A failed internal check ends the run with its place instead of a dialog.
static void AbortOnFailedCheck(const char* file, int line)
{
    std::fprintf(stderr, "failed check %s:%d\n", file, line);
    std::abort();
}

int main(int argc, char** argv)
{
    SetAssertHandler(AbortOnFailedCheck);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
