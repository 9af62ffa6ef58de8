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
// 3 Wool_Melton, 4 Denim_Raw, 5 the basic fabric a new document gives its
// pieces), particle distance (mm), simulation quality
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
// OpenSleeve: the sleeve piece of the road test's pattern file (a 300 mm
// cuff, 380 mm across at 420 mm, a cap point at 600 mm) in the basic
// fabric, put on the default avatar's Left Sleeve point, wrapped round the
// upper arm and left open (no seam), ticked 10 s as the view ticks it, at
// particle distances of 14 to 28 mm, alone and beside the road test's three
// other pieces, which fall to the floor: stays, how many of those 20 cases
// end with the sleeve's median vertex within 110 mm of the arm's axis (the
// road test's bound; one that slid off lies 200 mm or more from it), and
// each case's median printed. The arm slopes at some 45 degrees: an open
// sleeve rests on it only where the body's shape or its contact's friction
// holds it. Argument: quality. DRAPE_SKIN_FRICTION=f and
// DRAPE_SKIN_KINETIC=f as for the top.
// SheetCrinkle: the step benchmark's sheet (1 m, N x N vertices) dropped
// onto the 300 mm sphere with the cotton preset's values and left for
// 3 s at 1/120 s steps, self-collision on: the crinkle figure, beside
// Blender's cloth on the same sheet (bench/compare_crinkle.py runs both).
// Argument: N. Its end_speed is the mean speed (mm/s) over the last 1/24 s;
// with DRAPE_SHEET_OBJ=path the sheet at the end is written there as OBJ
// (mm, y up); DRAPE_SHEET_SECONDS=s runs s seconds instead of 3.
// SheetCrinkleStep: the same sheet at other step lengths (arguments N and
// steps per second) over the same 3 s.
// With DRAPE_TRACE=N the top case prints a line for each of its first N
// ticks (the pre-stages' included) and stops there: the sleeves' shares, the
// widest seam gap (mm), the mean speed (mm/s), the vertices touching the
// skin (and of them those sticking to it), the crinkle figure, the solver
// step h (s), the iterations the last solve ran, and the cloth's crossings
// the intersection forces pulled apart in the last step with the largest
// multiple of their strength asked (at most 60), to see when and where the
// sewing goes wrong; with DRAPE_SEAMS set too, each seam's widest pair as
// well (TraceSeams).
// DRAPE_BUCKLING_RATIO=r and DRAPE_BUCKLING_STIFFNESS=s give every preset
// those buckling values (weft and warp; a ratio near 0 keeps both the
// triangles' buckling and the folds' softening from ever acting, a
// stiffness of 1 keeps only the folds' softening off), and
// DRAPE_SHEAR_SCALE=f multiplies its shear, to see which term moves a
// figure; DRAPE_OFF=a,b,... turns solver switches of the quality off:
// avatar (the cloth-skin contact tests), self (self-collision), proximity
// (the close pairs' repulsion and velocity filter), intersection (the
// intersection resolution forces). DRAPE_SUBSTEPS=n, DRAPE_CG=n and
// DRAPE_PASSES=n replace the quality's sub-step count, iteration count and
// self-collision pass count, to see which of its settings moves a figure;
// DRAPE_SKIN_FRICTION=f gives the body's skin that static and kinetic
// friction (the top case and the open sleeve), DRAPE_SKIN_KINETIC=f then
// that kinetic friction alone. DRAPE_STRETCH_SCALE=f and
// DRAPE_BENDING_SCALE=f multiply the preset's stretch (weft and warp) and
// bending (weft and warp), DRAPE_DAMPING_SCALE=f its internal damping, and
// DRAPE_THICKNESS=mm gives the disk's specimen that simulation thickness
// and DRAPE_DISK_OFFSET=mm the disk that skin offset (3). DiskDrapeSpread:
// the disk case at the Normal quality at 5, 7.5, 10, 12.5 and 15 mm (the
// distance in tenths of a millimetre), to see what makes a coefficient
// follow the mesh; DiskDrapeStarts: the same from three starts, their mean
// and range. For them and DiskDrape, DRAPE_DISK_EDGE=mm and
// DRAPE_DISK_RINGS=n give the disk's rim that rounding (5 mm) made of n
// rings (4), DRAPE_DISK_PLATE=mm makes the disk a plate that thick on a
// 30 mm stem (0: a pillar), DRAPE_DISK_SECONDS=s runs up to s seconds (15)
// and DRAPE_DISK_HOLD=s stops s seconds after rest (2), DRAPE_DISK_TURN=deg
// and DRAPE_DISK_TILT=deg lay the specimen turned by deg about the vertical
// or tilted about a level axis, DRAPE_DISK_SHIFT=x,y drafts its circle that
// share of the distance off the pattern's origin (the same test from other
// starts, to see the drape's own chaos), and DRAPE_ON=skinvertex tests the
// skin's vertices against the cloth's triangles too (off in every shipped
// quality). Their extra figures: flat_coefficient, the measure on the
// specimen all but flat after its first tick (about 1 when the measure is
// not biased by the mesh), softened, the share of hinges the fold
// softening weakens at the end, rim_gap, how close the cloth's triangles
// come to the rim between their vertices (mm, negative through the disk),
// and on_wall, the share of the specimen resting on the pillar's wall.
// With DRAPE_PICTURE=prefix in the environment the disk and top cases also
// write pictures of the cloth (shaded by its normals, the body in blue):
// prefix_top.png and prefix_front.png of the specimen at the end, and
// prefix_placed, prefix_sewn and prefix_end (front and side) of the top.
#include "../tests/cloth/solver/ClothDropScene.h"
#include "../tests/support/DiskDrape.h"
#include "../tests/support/GarmentRelease.h"
#include "../tests/support/NamedNode.h"
#include "../tests/support/SleevedTop.h"

#include "avatar/SkinController.h"
#include "core/DialogMessageBox.h"
#include "core/Failure.h"
#include "scene/SimulationProperties.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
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
    if (index == 5) return p;
    LoadPhysicalPropertyPreset(p, QStringLiteral(VST_PRESET_FOLDER "/%1.PSP").arg(QLatin1String(kPresets[index])));
    // One term changed to see what it does to a figure.
    bool given = false;
    const float ratio = qEnvironmentVariable("DRAPE_BUCKLING_RATIO").toFloat(&given);
    if (given) p.bucklingRatioWeft = p.bucklingRatioWarp = ratio;
    const float stiffness = qEnvironmentVariable("DRAPE_BUCKLING_STIFFNESS").toFloat(&given);
    if (given) p.bucklingStiffnessWeft = p.bucklingStiffnessWarp = stiffness;
    const float shear = qEnvironmentVariable("DRAPE_SHEAR_SCALE").toFloat(&given);
    if (given) p.shear *= shear;
    const float stretch = qEnvironmentVariable("DRAPE_STRETCH_SCALE").toFloat(&given);
    if (given) p.stretchWeft *= stretch, p.stretchWarp *= stretch;
    const float bending = qEnvironmentVariable("DRAPE_BENDING_SCALE").toFloat(&given);
    if (given) p.bendingWeft *= bending, p.bendingWarp *= bending;
    const float damping = qEnvironmentVariable("DRAPE_DAMPING_SCALE").toFloat(&given);
    if (given) p.internalDamping *= damping;
    return p;
}

// DRAPE_SKIN_FRICTION gives a collider that static and kinetic friction,
// DRAPE_SKIN_KINETIC then that kinetic friction alone.
void GiveSkinFriction(Mesh* collider)
{
    if (!collider) return;
    bool given = false;
    const float friction = qEnvironmentVariable("DRAPE_SKIN_FRICTION").toFloat(&given);
    if (given) collider->staticFriction = collider->kineticFriction = friction;
    const float kinetic = qEnvironmentVariable("DRAPE_SKIN_KINETIC").toFloat(&given);
    if (given) collider->kineticFriction = kinetic;
}

void LoadQuality(int64_t index)
{
    gLibrary.simulationProperties.ReadSmpFile(
        QStringLiteral(VST_SMP_FOLDER "/%1.smp").arg(QLatin1String(kQualities[index])));
    gLibrary.simulationProperties.ApplyProperties();
    // Solver switches turned off to see which one moves a figure.
    const QStringList off = qEnvironmentVariable("DRAPE_OFF").split(QLatin1Char(','));
    DeforSartorProperties& p = gLibrary.simulationProperties.solver;
    if (off.contains(QLatin1String("avatar"))) p.avatarCollisionTriangleVertex = p.avatarCollisionVertexTriangle = false;
    if (off.contains(QLatin1String("self"))) p.selfCollisionTriangleVertex = p.selfCollisionEdgeEdge = false;
    if (off.contains(QLatin1String("proximity"))) p.proximityVertexTriangle = p.proximityEdgeEdge = false;
    if (off.contains(QLatin1String("intersection"))) p.intersectionResolution = false;
    // One of the quality's own settings changed.
    bool given = false;
    const int subSteps = qEnvironmentVariable("DRAPE_SUBSTEPS").toInt(&given);
    if (given) gLibrary.simulationProperties.subStepCount = uint32_t(std::max(1, subSteps));
    const int iterations = qEnvironmentVariable("DRAPE_CG").toInt(&given);
    if (given) p.cgIterationCount = std::max(1, iterations);
    const int passes = qEnvironmentVariable("DRAPE_PASSES").toInt(&given);
    if (given) p.collisionPassCount = std::max(0, passes);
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

// The fold softening's test of a hinge on the normals the next step starts
// from: its bending measure against the rest angle (measure) beyond the
// solver's limit for the hinge.
bool FoldSoftened(const ClothController& g, uint32_t w, float& measure, float& limit)
{
    const BendingWing& wing = g.bendingWings[w];
    const Vector3 nA = g.faceNormals[size_t(wing.triangle0)];
    const Vector3 nB = wing.flipSecondNormal ? -g.faceNormals[size_t(wing.triangle1)] : g.faceNormals[size_t(wing.triangle1)];
    const float cosine = 1.0f - nA.Dot(nB);
    float sine = cosine < 0.0f ? 0.0f : std::sqrt(cosine / 2.0f);
    const Vector3 hinge = g.positions[size_t(wing.hinge1)] - g.positions[size_t(wing.hinge0)];
    if (nA.Cross(nB).Dot(hinge) < 0.0f) sine = -sine;
    measure = sine - wing.restAngle;
    limit = g.FoldSofteningLimit(w);
    return std::fabs(measure) > limit;
}

// With DRAPE_DISK_TRACE=t the disk case prints a line for each tick from
// simulated time t on: the mean speed, the vertices faster than 5 mm/s and,
// of those, the ones at the rim (within 15 mm of the disk's edge radially
// and of its top vertically), the vertices in skin contact (sliding +
// sticking), how many entered or left contact or changed their contact
// element that tick, and the fastest vertex: its index, radius and height
// over the top (mm), speed (mm/s), its motion that tick split radially and
// vertically (mm), its contact (- none, T skin triangle, V skin vertex; kind
// s sliding, k sticking; the element's index) and its contact normal's
// radial and vertical parts; soft=a/b gives the hinges whose fold softening
// switched on or off that tick (a) and those it weakens (b), each judged on
// the normals the next step starts from. Then the first six vertices that
// entered or left contact, and the first four hinges that switched: their
// index, hinge vertices and bending measure against its softening limit.
// DRAPE_DISK_VERTEX=v follows vertex v instead of the fastest one.
struct DiskTrace {
    double from = -1.0;
    long followed = -1;
    std::vector<int32_t> kinds;
    std::vector<uint64_t> elements;
    std::vector<uint8_t> softened;

    DiskTrace()
    {
        bool given = false;
        const double t = qEnvironmentVariable("DRAPE_DISK_TRACE").toDouble(&given);
        if (given) from = t;
        const long v = qEnvironmentVariable("DRAPE_DISK_VERTEX").toLong(&given);
        if (given) followed = v;
    }
    static uint64_t Element(const DeforSartorVertex& c)
    {
        return c.solid ? (uint64_t(c.onSolidTriangle) << 32 | c.solidTriangle) + 1 : 0;
    }
    void Print(const VstTest::DiskDrape& drape, const std::vector<Vector3>& before, double time,
               double tick)
    {
        const ClothController& g = *drape.garment;
        const size_t n = size_t(g.clothVertexCount);
        const bool first = kinds.size() != n;
        int fast = 0, rimFast = 0, sliding = 0, sticking = 0, entered = 0, left = 0, moved = 0;
        size_t fastest = 0;
        double top = -1.0, sum = 0.0;
        std::vector<size_t> changed;
        for (size_t i = 0; i < n; ++i) {
            const Vector3& p = g.positions[i];
            const double speed = before.size() == n ? double((p - before[i]).Length()) / tick : 0.0;
            sum += speed;
            const double r = std::hypot(double(p.x), double(p.z));
            if (speed > 5.0) {
                ++fast;
                rimFast += std::fabs(r - drape.disk) < 15.0 && p.y < drape.height + 15.0 &&
                           p.y > drape.height - 15.0;
            }
            if (speed > top) top = speed, fastest = i;
            const int32_t kind = g.constraintKinds[i];
            sliding += kind == DeforSartor::SlidingConstraint;
            sticking += kind == DeforSartor::StickingConstraint;
            const uint64_t element = Element(g.vertices[i]);
            if (!first) {
                entered += kinds[i] == 0 && kind != 0;
                left += kinds[i] != 0 && kind == 0;
                moved += kinds[i] != 0 && kind != 0 && elements[i] != element;
                if ((kinds[i] == 0) != (kind == 0) && changed.size() < 6) changed.push_back(i);
            }
        }
        // The hinges the fold softening weakens in the next step: its test
        // on the normals the step starts from.
        int soft = 0, switched = 0;
        struct Flip {
            size_t wing;
            float measure, limit;
        };
        std::vector<Flip> flipped;
        const bool firstFold = softened.size() != g.bendingWings.size();
        softened.resize(g.bendingWings.size());
        for (size_t w = 0; w < g.bendingWings.size(); ++w) {
            float measure = 0.0f, limit = 0.0f;
            const uint8_t now = FoldSoftened(g, uint32_t(w), measure, limit);
            soft += now;
            switched += !firstFold && softened[w] != now;
            if (!firstFold && softened[w] != now && flipped.size() < 4)
                flipped.push_back({w, measure, limit});
            softened[w] = now;
        }
        kinds.assign(g.constraintKinds.begin(), g.constraintKinds.begin() + long(n));
        elements.resize(n);
        for (size_t i = 0; i < n; ++i) elements[i] = Element(g.vertices[i]);
        if (time < from) return;
        const size_t v = followed >= 0 && size_t(followed) < n ? size_t(followed) : fastest;
        const Vector3& p = g.positions[v];
        const double r = std::hypot(double(p.x), double(p.z));
        const double ux = r > 0.0 ? p.x / r : 1.0, uz = r > 0.0 ? p.z / r : 0.0;
        const Vector3 d = before.size() == n ? p - before[v] : Vector3();
        const Vector3& m = g.constraintNormals[v];
        const DeforSartorVertex& c = g.vertices[v];
        const int32_t kind = g.constraintKinds[v];
        std::printf("disk t=%.3f mean=%.3f fast=%d rim=%d contact=%d+%d in=%d out=%d moved=%d soft=%d/%d | "
                    "v=%zu r=%.2f y=%+.2f speed=%.2f d=(%+.3f,%+.3f) %c%c%u n=(%+.3f,%+.3f)\n",
                    time, sum / double(std::max<size_t>(n, 1)), fast, rimFast, sliding, sticking,
                    entered, left, moved, switched, soft, v, r, double(p.y) - drape.height,
                    double(d.Length()) / tick, d.x * ux + d.z * uz, double(d.y),
                    !c.solid ? '-' : c.onSolidTriangle ? 'T' : 'V',
                    kind == DeforSartor::SlidingConstraint ? 's' : kind == DeforSartor::StickingConstraint ? 'k' : '.',
                    c.solid ? c.solidTriangle : 0u, m.x * ux + m.z * uz, double(m.y));
        if (!changed.empty()) {
            std::printf("  in or out:");
            for (size_t i : changed) std::printf(" %zu", i);
            std::printf("\n");
        }
        if (!flipped.empty()) {
            std::printf("  folds switched:");
            for (const Flip& f : flipped) {
                const BendingWing& wing = g.bendingWings[f.wing];
                std::printf(" %zu (hinge %d-%d, %+.4f against %.4f)", f.wing, wing.hinge0,
                            wing.hinge1, double(f.measure), double(f.limit));
            }
            std::printf("\n");
        }
    }
};

// The start DRAPE_DISK_TURN, DRAPE_DISK_TILT and DRAPE_DISK_SHIFT give.
VstTest::DiskStart StartFromEnvironment()
{
    VstTest::DiskStart start;
    start.turnDegrees = qEnvironmentVariable("DRAPE_DISK_TURN").toFloat();
    start.tiltDegrees = qEnvironmentVariable("DRAPE_DISK_TILT").toFloat();
    start.shiftX = qEnvironmentVariable("DRAPE_DISK_SHIFT").section(QLatin1Char(','), 0, 0).toFloat();
    start.shiftY = qEnvironmentVariable("DRAPE_DISK_SHIFT").section(QLatin1Char(','), 1, 1).toFloat();
    return start;
}

// One disk drape of the preset from the start, its figures written to
// counters; false (and the reason) when it could not run.
bool DrapeDisk(const PatternPhysicalProperty& preset, float distance, int64_t quality,
               const VstTest::DiskStart& start, benchmark::UserCounters& counters, const char*& failure)
{
    // The disk's rim: its rounding (mm) and the rings the rounding is made of.
    bool given = false;
    float edge = qEnvironmentVariable("DRAPE_DISK_EDGE").toFloat(&given);
    if (!given) edge = 5.0f;
    int rings = qEnvironmentVariable("DRAPE_DISK_RINGS").toInt(&given);
    if (!given) rings = 4;
    double seconds = qEnvironmentVariable("DRAPE_DISK_SECONDS").toDouble(&given);
    if (!given) seconds = 15.0;
    double hold = qEnvironmentVariable("DRAPE_DISK_HOLD").toDouble(&given);
    if (!given) hold = 2.0;
    const float plate = qEnvironmentVariable("DRAPE_DISK_PLATE").toFloat();
    // The quality is the store's: read once the document exists; every tick takes it.
    VstTest::DiskDrape drape(preset, 150.0f, 90.0f, distance, 500.0f, edge, rings, start, plate);
    LoadQuality(quality);
    // The skin's vertices tested against the cloth's triangles too, so a
    // coarse triangle cannot cut the rim's corner.
    if (qEnvironmentVariable("DRAPE_ON").split(QLatin1Char(',')).contains(QLatin1String("skinvertex")))
        gLibrary.simulationProperties.solver.avatarCollisionVertexTriangle = true;
    if (!drape.Ready()) {
        failure = "the specimen was not meshed";
        return false;
    }
    const float thickness = qEnvironmentVariable("DRAPE_THICKNESS").toFloat(&given);
    if (given) drape.pattern->SetSimulationThickness(thickness);
    const float offset = qEnvironmentVariable("DRAPE_DISK_OFFSET").toFloat(&given);
    if (given) drape.pillar.SetSkinOffset(offset);
    ClothController& g = *drape.garment;
    double flat = 0.0;
    const double tick = double(gLibrary.simulationProperties.timeStep);
    const int ticks = int(std::ceil(seconds / tick));
    RestClock clock;
    std::vector<Vector3> before;
    double time = 0.0;
    DiskTrace trace;
    for (int k = 0; k < ticks; ++k) {
        drape.Tick();
        if (!g.HasSimulationData()) break;
        // The measure on the specimen still all but flat after its
        // first tick: 1 on a mesh that covers the circle as it is.
        if (k == 0) flat = drape.Coefficient();
        const size_t n = size_t(g.clothVertexCount);
        if (trace.from >= 0.0) trace.Print(drape, before, time + tick, tick);
        if (before.size() == n) clock.Observe(time + tick, MeanSpeed(before, g.positions.data(), n, tick));
        before.assign(g.positions.begin(), g.positions.begin() + long(n));
        time += tick;
        // Rested for two seconds: the figures will not change.
        if (clock.restSince >= 0.0 && time - clock.restSince > hold) break;
    }
    const uint32_t triangles = uint32_t(g.clothTriangleCount);
    if (qEnvironmentVariableIsSet("DRAPE_PICTURE")) {
        const QString base = qEnvironmentVariable("DRAPE_PICTURE");
        WritePicture(g, triangles, base + "_top.png", 0, 2.4f, Vector3(0, drape.height, 0));
        WritePicture(g, triangles, base + "_front.png", 1, 2.4f, Vector3(0, drape.height, 0));
    }
    counters["drape_coefficient"] = drape.Coefficient();
    counters["nodes"] = drape.Nodes();
    counters["rest_s"] = clock.restSince;
    counters["end_speed"] = clock.LastSecond();
    counters["crinkle"] = VstTest::Crinkle(g, triangles);
    counters["vertices"] = double(g.clothVertexCount);
    counters["flat_coefficient"] = flat;
    // The share of hinges the fold softening weakens at the end.
    long softened = 0;
    float measure = 0.0f, limit = 0.0f;
    for (uint32_t w = 0; w < g.bendingWings.size(); ++w) softened += FoldSoftened(g, w, measure, limit);
    counters["softened"] = double(softened) / double(std::max<size_t>(1, g.bendingWings.size()));
    // How close the cloth's triangles come to the rounded rim between
    // their vertices: the least distance (mm) from the disk's surface
    // of the triangles' centroids and edge midpoints within 20 mm of
    // the rim (the vertices keep the skin offset and half thickness
    // off it; negative: through the disk).
    double rimGap = 1e30;
    auto gap = [&](const Vector3& q) {
        const double r = std::hypot(double(q.x), double(q.z)), y = double(q.y) - drape.height;
        if (std::fabs(r - drape.disk) > 20.0 || std::fabs(y) > 20.0) return;
        // Under a plate's upper half the measure below is not the disk's.
        if (plate > 0.0f && y < -0.5 * double(plate)) return;
        const double R = drape.disk, e = edge;
        const double d = r <= R - e ? y : y <= -e ? r - R : std::hypot(r - (R - e), y + e) - e;
        rimGap = std::min(rimGap, d);
    };
    for (uint32_t t = 0; t < triangles; ++t) {
        const uint32_t* c = &g.indices[3 * size_t(t)];
        const Vector3 &a = g.positions[c[0]], &b = g.positions[c[1]], &d = g.positions[c[2]];
        for (const Vector3& q : {(a + b + d) / 3.0f, (a + b) / 2.0f, (b + d) / 2.0f, (d + a) / 2.0f}) gap(q);
    }
    counters["rim_gap"] = rimGap < 1e29 ? rimGap : -1.0;
    // The share of the specimen's vertices resting on the pillar's wall
    // (in skin contact more than 10 mm below the top): a drape tester's
    // disk stands on a thin stem, so no fold of its specimen rests on a
    // wall below the rim.
    long onWall = 0;
    for (int v = 0; v < g.clothVertexCount; ++v)
        onWall += g.constraintKinds[size_t(v)] != 0 && g.positions[size_t(v)].y < drape.height - 10.0f;
    counters["on_wall"] = double(onWall) / double(std::max(1, g.clothVertexCount));
    return true;
}

void RunDiskDrape(benchmark::State& state, float distance, int64_t quality)
{
    const PatternPhysicalProperty preset = Preset(state.range(0));
    const VstTest::DiskStart start = StartFromEnvironment();
    for (auto _ : state) {
        const char* failure = nullptr;
        if (!DrapeDisk(preset, distance, quality, start, state.counters, failure)) {
            state.SkipWithError(failure);
            break;
        }
    }
}

void BM_DiskDrape(benchmark::State& state) { RunDiskDrape(state, float(state.range(1)), state.range(2)); }

// The same at spacings between the whole millimetres: the distance in
// tenths of a millimetre, the Normal quality.
void BM_DiskDrapeSpread(benchmark::State& state) { RunDiskDrape(state, float(state.range(1)) / 10.0f, 1); }

void DiskCases(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"preset", "distance", "quality"});
    for (int preset = 0; preset < 5; ++preset)
        for (int distance : {5, 10, 15}) b->Args({preset, distance, 1});
    for (int preset : {0, 2})
        for (int quality : {0, 2, 3}) b->Args({preset, 10, quality});
    // A jersey and a denim at the program's default particle distance.
    for (int preset : {1, 4}) b->Args({preset, 20, 1});
}

BENCHMARK(BM_DiskDrape)->Apply(DiskCases)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_DiskDrapeSpread)
    ->ArgNames({"preset", "tenth_mm"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {50, 75, 100, 125, 150}})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// The spread case from three starts at each spacing: as laid, its circle
// drafted 0.3 and 0.1 of the distance off the pattern's origin (other
// triangles over it), and tilted 1 degree about a level axis. A drape's folds
// settle by chance (one start gives six nodes, the next seven), so one
// start's coefficient is that chance's as much as the mesh's:
// drape_coefficient is the mean of the three, start_range their highest
// less their lowest, coefficient_0 to coefficient_2 each one's, rest_s the
// latest rest (-1 when one did not rest) and rim_gap the least.
void BM_DiskDrapeStarts(benchmark::State& state)
{
    const PatternPhysicalProperty preset = Preset(state.range(0));
    const float distance = float(state.range(1)) / 10.0f;
    VstTest::DiskStart starts[3];
    starts[1].shiftX = 0.3f, starts[1].shiftY = 0.1f;
    starts[2].tiltDegrees = 1.0f;
    for (auto _ : state) {
        double sum = 0.0, low = 1e30, high = -1e30, rest = 0.0, gap = 1e30;
        for (int k = 0; k < 3; ++k) {
            benchmark::UserCounters run;
            const char* failure = nullptr;
            if (!DrapeDisk(preset, distance, 1, starts[k], run, failure)) {
                state.SkipWithError(failure);
                return;
            }
            const double c = run["drape_coefficient"];
            sum += c, low = std::min(low, c), high = std::max(high, c);
            rest = rest < 0.0 || run["rest_s"] < 0.0 ? -1.0 : std::max(rest, double(run["rest_s"]));
            gap = std::min(gap, double(run["rim_gap"]));
            state.counters["coefficient_" + std::to_string(k)] = c;
        }
        state.counters["drape_coefficient"] = sum / 3.0;
        state.counters["start_range"] = high - low;
        state.counters["rest_s"] = rest;
        state.counters["rim_gap"] = gap;
    }
}

BENCHMARK(BM_DiskDrapeStarts)
    ->ArgNames({"preset", "tenth_mm"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {50, 75, 100, 125, 150}})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);


// The bending stiffness the specimen's own mesh gives: the flat specimen
// (as the disk case meshes it at the distance in tenths of a millimetre)
// bent to a cylinder of radius 100 mm about an axis at each of six angles
// to the weft, stretch, shear and buckling off. moment_<angle>: the moment
// about the cut through the centre of the bending forces on the vertices
// beyond it (a wing wholly on one side neither pushes nor turns) over the
// curvature, the bending value and the cut's width; energy_<angle>: the
// work the bending forces do as the curvature grows, over the curvature,
// the bending value and the specimen's area; moment the mean of the first.
// Both the same at every distance when the bending stiffness is the
// cloth's and not the hinges'. Beside them the particles' lumped masses
// over the specimen's (mass_share), the cloth vertices' contact half
// thickness (mm) and the fold softening's mean limit with a buckling ratio
// of 0 (fold_scale: the hinges' span over a 10 mm mesh's, in proportion to
// the distance).
void BM_MeshBend(benchmark::State& state)
{
    const float distance = float(state.range(0)) / 10.0f;
    for (auto _ : state) {
        VstTest::DiskDrape drape(Preset(2), 150.0f, 90.0f, distance);
        LoadQuality(1);
        if (!drape.Ready()) {
            state.SkipWithError("the specimen was not meshed");
            break;
        }
        drape.Tick();
        ClothController& g = *drape.garment;
        if (!g.HasSimulationData()) {
            state.SkipWithError("no simulation");
            break;
        }
        const size_t n = size_t(g.clothVertexCount);
        // Flat as laid out: the first tick has already moved it a little.
        std::vector<Vector3> flat(g.positions.begin(), g.positions.begin() + long(n));
        for (Vector3& p : flat) p.y = drape.height + 6.0f;
        std::vector<uint32_t> all(size_t(g.clothTriangleCount));
        for (uint32_t t = 0; t < all.size(); ++t) all[t] = t;
        const uint32_t count = uint32_t(all.size());
        g.SetStretchWeft(count, all.data(), 0.0f);
        g.SetStretchWarp(count, all.data(), 0.0f);
        g.SetShear(count, all.data(), 0.0f);
        g.SetBucklingRatioWeft(count, all.data(), 0.0f);
        g.SetBucklingRatioWarp(count, all.data(), 0.0f);
        constexpr float bending = 1000.0f, curvature = 0.01f;
        g.SetBendingWeft(count, all.data(), bending);
        g.SetBendingWarp(count, all.data(), bending);
        g.proximityVertexTriangle = g.proximityEdgeEdge = g.intersectionResolution = false;
        double sum = 0.0;
        for (int angle = 0; angle < 180; angle += 30) {
            const double a = angle * M_PI / 180.0;
            const Vector3 along(float(std::cos(a)), 0.0f, float(std::sin(a))), axis(-along.z, 0.0f, along.x);
            for (size_t i = 0; i < n; ++i) {
                const float u = flat[i].Dot(along);
                g.positions[i] = flat[i] + along * (std::sin(curvature * u) / curvature - u) +
                                 Vector3(0.0f, (1.0f - std::cos(curvature * u)) / curvature, 0.0f);
            }
            const Vector3 centre = flat[0] - along * flat[0].Dot(along);
            std::copy(g.positions.begin(), g.positions.begin() + long(n), g.previousPositions.begin());
            std::fill(g.velocities.begin(), g.velocities.end(), Vector3());
            std::fill(g.previousVelocities.begin(), g.previousVelocities.end(), Vector3());
            std::fill(g.previousDisplacements.begin(), g.previousDisplacements.end(), Vector3());
            g.ComputeNormals();
            g.InitializeSystem(false);
            g.AssembleSystem(false, true);
            const float h = g.timeStep;
            double moment = 0.0, work = 0.0;
            for (size_t i = 0; i < n; ++i) {
                const double u = flat[i].Dot(along), k = curvature, c = std::cos(k * u), sn = std::sin(k * u);
                // The motion of the vertex as the curvature grows.
                const Vector3 rate = along * float(u * c / k - sn / (k * k)) + Vector3(0.0f, float(u * sn / k - (1.0 - c) / (k * k)), 0.0f);
                work += double(g.rightHandSide[i].Dot(rate));
                if (u > 0.0) moment += double((g.positions[i] - centre).Cross(g.rightHandSide[i]).Dot(axis));
            }
            const double scale = double(0.4444444f * h * h) * double(curvature) * double(bending);
            moment /= scale * 300.0;
            state.counters["moment_" + std::to_string(angle)] = moment;
            state.counters["energy_" + std::to_string(angle)] = -work / (scale * M_PI * 150.0 * 150.0);
            sum += moment;
        }
        state.counters["moment"] = sum / 6.0;
        // The fold softening's limit with a buckling ratio of 0: the hinges'
        // mean span over a 10 mm mesh's.
        double limits = 0.0;
        for (uint32_t w = 0; w < g.bendingWings.size(); ++w) limits += double(g.FoldSofteningLimit(w));
        state.counters["fold_scale"] = limits / double(std::max<size_t>(1, g.bendingWings.size()));
        // The in-plane terms alike: the flat specimen stretched 1 % along
        // the weft (stretch weft alone on), then sheared 1 % (x by z and z
        // by x, shear alone on): the work their forces do as the strain
        // grows over the strain, the value and the specimen's area.
        auto inPlane = [&](bool shear) {
            const float strain = 0.01f, value = 1000.0f;
            g.SetBendingWeft(count, all.data(), 0.0f);
            g.SetBendingWarp(count, all.data(), 0.0f);
            g.SetStretchWeft(count, all.data(), shear ? 0.0f : value);
            g.SetShear(count, all.data(), shear ? value : 0.0f);
            std::vector<Vector3> rate(n);
            const Vector3 middle = flat[0] - Vector3(flat[0].x, 0.0f, flat[0].z);
            for (size_t i = 0; i < n; ++i) {
                const Vector3 d = flat[i] - middle;
                rate[i] = shear ? Vector3(d.z, 0.0f, d.x) : Vector3(d.x, 0.0f, 0.0f);
                g.positions[i] = flat[i] + rate[i] * strain;
            }
            std::copy(g.positions.begin(), g.positions.begin() + long(n), g.previousPositions.begin());
            g.ComputeNormals();
            g.InitializeSystem(false);
            g.AssembleSystem(false, true);
            double work = 0.0;
            for (size_t i = 0; i < n; ++i) work += double(g.rightHandSide[i].Dot(rate[i]));
            return -work / (double(0.4444444f * g.timeStep * g.timeStep) * strain * value * M_PI * 150.0 * 150.0);
        };
        state.counters["stretch_energy"] = inPlane(false);
        state.counters["shear_energy"] = inPlane(true);
        // The particles' lumped masses over the specimen's, and the contact
        // thickness the cloth's vertices take (mm).
        double mass = 0.0;
        for (size_t i = 0; i < n; ++i) mass += double(g.masses[i]);
        state.counters["mass_share"] = mass / (double(g.triangles[0].density) * M_PI * 150.0 * 150.0);
        state.counters["half_thickness"] = double(g.vertexRecords[0].halfThickness);
        state.counters["vertices"] = double(n);
    }
}

BENCHMARK(BM_MeshBend)->ArgName("tenth_mm")->Arg(50)->Arg(75)->Arg(100)->Arg(125)->Arg(150)->Unit(benchmark::kSecond)->Iterations(1);

// With DRAPE_SEAMS set beside DRAPE_TRACE, each traced tick also prints
// every unsewn seam's widest pair: the seam, the gap (mm), the two
// particles' contact kinds (0 free, 1 sliding, 4 sticking) and the
// distance of the pair's middle point and its ends' speeds along the gap.
void TraceSeams(const PatternEditor& editor, const ClothController& g)
{
    int s = 0;
    std::printf("  seams:");
    for (const SeamLinePair* pair : editor.seamLinePairs) {
        const Pattern* a = SeamLinePair::OwningPattern(pair->firstLine);
        const Pattern* b = SeamLinePair::OwningPattern(pair->secondLine);
        const std::vector<uint32_t>& va = pair->firstLine.MeshVertexIndices;
        const std::vector<uint32_t>& vb = pair->secondLine.MeshVertexIndices;
        float widest = -1.0f;
        size_t at = 0;
        for (size_t k = 0; k < std::min(va.size(), vb.size()); ++k) {
            const float d = (a->vertices[va[k]] - b->vertices[vb[k]]).Length();
            if (d > widest) widest = d, at = k;
        }
        int ia = -1, ib = -1;
        for (size_t i = 0; i < g.patterns.size(); ++i) {
            if (g.patterns[i] == a && at < va.size()) ia = g.patterns.GetParticleIndex(PatternList::MakeKey(int(i), int(va[at])));
            if (g.patterns[i] == b && at < vb.size()) ib = g.patterns.GetParticleIndex(PatternList::MakeKey(int(i), int(vb[at])));
        }
        std::printf(" %d:%.0f@%zu/%zu", s++, double(widest), at, va.size());
        if (ia >= 0 && ib >= 0 && ia < g.clothVertexCount && ib < g.clothVertexCount) {
            const Vector3 u = g.positions[size_t(ib)] - g.positions[size_t(ia)];
            const Vector3 n = u.Length() > 0 ? u / u.Length() : u;
            std::printf("[k%d,%d v%+.0f,%+.0f]", g.constraintKinds[size_t(ia)], g.constraintKinds[size_t(ib)],
                        double(g.velocities[size_t(ia)].Dot(n)), double(-g.velocities[size_t(ib)].Dot(n)));
        }
    }
    std::printf("\n");
}

// The widest gap (mm) between the paired vertices of each seam.
std::vector<float> SeamGaps(const PatternEditor& editor)
{
    std::vector<float> gaps;
    for (const SeamLinePair* pair : editor.seamLinePairs) {
        const Pattern* a = SeamLinePair::OwningPattern(pair->firstLine);
        const Pattern* b = SeamLinePair::OwningPattern(pair->secondLine);
        const std::vector<uint32_t>& va = pair->firstLine.MeshVertexIndices;
        const std::vector<uint32_t>& vb = pair->secondLine.MeshVertexIndices;
        float widest = 0.0f;
        if (a && b)
            for (size_t k = 0; k < std::min(va.size(), vb.size()); ++k)
                widest = std::max(widest, (a->vertices[va[k]] - b->vertices[vb[k]]).Length());
        gaps.push_back(widest);
    }
    return gaps;
}

// With DRAPE_UNSETTLED=N the top cases print, at the end, what holds the
// mean speed up: each piece's mean speed over the last tick, the share of
// the speed sum its fastest 5 % of vertices give, and the N fastest
// vertices with their piece, 2D place (mm), speed (mm/s), contact (kind 0
// free, 1 sliding, 4 sticking, 12 held; T on a skin triangle), whether a
// triangle round them is crossed by the cloth (x) and whether they are
// sewn (s: shared by two pieces' vertices).
void PrintUnsettled(const ClothController& g, const std::vector<Vector3>& previous, double tick, int listed)
{
    const size_t n = size_t(g.clothVertexCount);
    if (previous.size() != n || tick <= 0.0) return;
    std::vector<double> speed(n);
    for (size_t i = 0; i < n; ++i) speed[i] = double((g.positions[i] - previous[i]).Length()) / tick;
    // Each particle's first piece and 2D place; sewn when two keys share it.
    std::vector<int> piece(n, -1), keys(n, 0);
    std::vector<Vector2> flat(n);
    for (size_t i = 0; i < g.patterns.size(); ++i) {
        const Pattern* p = g.patterns[i];
        for (uint32_t v = 0; v < p->Mesh3D::vertexCount; ++v) {
            const int32_t particle = g.patterns.GetParticleIndex(PatternList::MakeKey(int(i), int(v)));
            if (particle < 0 || size_t(particle) >= n) continue;
            ++keys[size_t(particle)];
            if (piece[size_t(particle)] >= 0) continue;
            piece[size_t(particle)] = int(i);
            if (v < p->Mesh2D::vertexCount) flat[size_t(particle)] = p->positions[v];
        }
    }
    std::vector<uint8_t> crossed(n, 0);
    for (uint32_t t = 0; t < uint32_t(g.clothTriangleCount); ++t) {
        if (g.triangleRecords[t].intersections.empty()) continue;
        for (int c = 0; c < 3; ++c) crossed[g.indices[3 * size_t(t) + size_t(c)]] = 1;
        for (const TriangleEdgeIntersection& r : g.triangleRecords[t].intersections) {
            const uint32_t ends[2] = {g.edgeRecords[r.edge].vertex0, g.edgeRecords[r.edge].vertex1};
            for (uint32_t e : ends)
                if (e < n) crossed[e] = 1;
        }
    }
    for (size_t i = 0; i < g.patterns.size(); ++i) {
        std::vector<double> own;
        long crossing = 0;
        for (size_t v = 0; v < n; ++v)
            if (piece[v] == int(i)) own.push_back(speed[v]), crossing += crossed[v];
        if (own.empty()) continue;
        std::sort(own.begin(), own.end(), std::greater<double>());
        double sum = 0.0, top = 0.0;
        for (size_t k = 0; k < own.size(); ++k) sum += own[k], top += k < (own.size() + 19) / 20 ? own[k] : 0.0;
        std::printf("piece %zu: mean speed %.1f mm/s, fastest 5 %% %.0f %% of it, %ld vertices by crossed cloth\n", i,
                    sum / double(own.size()), sum > 0.0 ? 100.0 * top / sum : 0.0, crossing);
    }
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = i;
    const size_t count = std::min(n, size_t(listed));
    std::partial_sort(order.begin(), order.begin() + long(count), order.end(),
                      [&speed](size_t a, size_t b) { return speed[a] > speed[b]; });
    for (size_t k = 0; k < count; ++k) {
        const size_t v = order[k];
        const DeforSartorVertex& c = g.vertices[v];
        std::printf("  vertex %zu piece %d at (%.0f %.0f): %.0f mm/s, kind %d%s%s%s\n", v, piece[v],
                    double(flat[v].x), double(flat[v].y), speed[v], g.constraintKinds[v],
                    c.solid ? (c.onSolidTriangle ? " T" : " V") : "", crossed[v] ? " x" : "", keys[v] > 1 ? " s" : "");
    }
}

void PrintSolverValues(const ClothController& g);

// A top's drape as the view ticks it, its figures in the state's counters:
// share(k) is sleeve k's cap-to-cuff length over its flat length.
void DrapeTop(benchmark::State& state, ClothController& g, const PatternEditor& editor,
              const std::function<double(int)>& share)
{
    const SkinMesh* skin = gLibrary.avatar.mainSkinController;
    for (Mesh* collider : g.colliders) GiveSkinFriction(collider);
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
    std::vector<Vector3> previous;
    std::deque<std::pair<double, std::vector<Vector3>>> recent;
    int sewnSnapshot = 0;
    const int traced = qEnvironmentVariableIntValue("DRAPE_TRACE");
    for (int k = 0; k < ticks; ++k) {
        const bool drape = view.Running() || k == 0;
        view.Tick();
        if (k == 0) snapshot("_placed");
        if (k == 0 && g.HasSimulationData() && qEnvironmentVariableIsSet("DRAPE_VALUES")) PrintSolverValues(g);
        if (sewnSnapshot == 1) snapshot("_sewn");
        if (sewnSnapshot > 0) --sewnSnapshot;
        if (drape && !view.Running()) sewnSnapshot = 1;
        if (!g.HasSimulationData()) continue;
        const size_t n = size_t(g.clothVertexCount);
        // The pre-stages' ticks are 0.01 s of simulated time.
        const double dt = drape ? 0.01 : tick;
        least = std::min({least, share(0), share(1)});
        if (k < traced) {
            const std::vector<float> gaps = SeamGaps(editor);
            const float gap = gaps.empty() ? 0.0f : *std::max_element(gaps.begin(), gaps.end());
            const long touching =
                std::count_if(g.constraintKinds.begin(), g.constraintKinds.begin() + long(n), [](int32_t kind) { return kind != 0; });
            const long sticking =
                std::count_if(g.constraintKinds.begin(), g.constraintKinds.begin() + long(n), [](int32_t kind) { return kind == DeforSartor::StickingConstraint; });
            // The intersection forces of the last step: crossings pulled
            // apart and the largest multiple of their strength asked.
            long crossings = 0;
            float push = 0.0f;
            for (const IntersectionPath& path : g.intersectionPaths) {
                if (path.skip) continue;
                for (const auto& item : path.items) {
                    const TriangleEdgeIntersection& R = g.triangleRecords[item.first].intersections[item.second];
                    ++crossings;
                    push = std::max(push, std::min(float(g.triangleRecords[item.first].intersectionSteps - 1) * R.weight, 60.0f));
                }
            }
            std::printf("tick %d %s sleeves %.3f %.3f gap %.1f speed %.0f touching %ld sticking %ld crinkle %.3f"
                        " h %.5f iterations %d crossings %ld push %.1f\n", k,
                        drape ? "draping" : "simulating", share(0), share(1), gap,
                        before.size() == n ? MeanSpeed(before, g.positions.data(), n, dt) : 0.0, touching,
                        sticking, VstTest::Crinkle(g, uint32_t(g.clothTriangleCount)), double(g.timeStep),
                        g.lastIterationCount, crossings, double(push));
            if (qEnvironmentVariableIsSet("DRAPE_SEAMS")) TraceSeams(editor, g);
        } else if (traced > 0) {
            break;
        }
        if (before.size() == n && !view.Running())
            clock.Observe(time + dt, MeanSpeed(before, g.positions.data(), n, dt));
        previous.swap(before);
        before.assign(g.positions.begin(), g.positions.begin() + long(n));
        time += dt;
        // The last second's simulating ticks, for its drift.
        if (!drape) {
            recent.emplace_back(time, before);
            while (recent.size() > 1 && time - recent.front().first > 1.0 + 1e-6) recent.pop_front();
        }
        if (clock.restSince >= 0.0 && time - clock.restSince > 3.0) break;
    }
    // The mean distance moved over the last second, per second: well below
    // the mean speed when the vertices chatter in place.
    double drift = -1.0;
    if (recent.size() > 1 && recent.front().second.size() == size_t(g.clothVertexCount))
        drift = MeanSpeed(recent.front().second, g.positions.data(), recent.front().second.size(),
                          time - recent.front().first);
    if (const int listed = qEnvironmentVariableIntValue("DRAPE_UNSETTLED"))
        PrintUnsettled(g, previous, tick, listed);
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
    if (qEnvironmentVariableIsSet("DRAPE_VALUES") && g.HasSimulationData()) PrintSolverValues(g);
    state.counters["rest_s"] = clock.restSince;
    state.counters["sleeve_left"] = share(0);
    state.counters["sleeve_right"] = share(1);
    state.counters["sleeve_least"] = least;
    state.counters["inside"] = inside;
    state.counters["crinkle"] = VstTest::Crinkle(g, uint32_t(g.clothTriangleCount));
    state.counters["end_speed"] = clock.LastSecond();
    state.counters["end_drift"] = drift;
    state.counters["vertices"] = double(g.clothVertexCount);
}

void PrintGarment(const ClothController& g, const PatternEditor& editor);

// The folds of a piece's hem (line 0) at the end: its vertices in their
// order along the flat hem, each one's depth out from the body (z, the
// front faces +z; negated for a back). A fold is a crest standing 5 mm
// above the troughs on either side; its width the hem's flat length between
// those troughs. Also the hem's mean height.
struct HemFolds {
    int folds = 0;
    double widest = 0.0, height = 0.0;
    // Each fold's crest over the higher of its two troughs (mm).
    double deepest = 0.0, meanDepth = 0.0;
};

HemFolds MeasureHem(const Pattern& p, float facing)
{
    std::vector<uint32_t> hem = p.Lines[0]->meshVertices;
    std::sort(hem.begin(), hem.end(), [&](uint32_t a, uint32_t b) { return p.positions[a].x < p.positions[b].x; });
    HemFolds out;
    if (hem.size() < 3) return out;
    for (uint32_t v : hem) out.height += double(p.vertices[v].y) / double(hem.size());
    constexpr double prominence = 5.0;
    double low = double(facing * p.vertices[hem[0]].z), high = low;
    double lowAt = double(p.positions[hem[0]].x), troughAt = lowAt, troughLow = low;
    bool rising = true;
    for (size_t k = 1; k < hem.size(); ++k) {
        const double d = double(facing * p.vertices[hem[k]].z), at = double(p.positions[hem[k]].x);
        if (rising) {
            high = std::max(high, d);
            if (high - d >= prominence && high - low >= prominence) rising = false, low = d, lowAt = at;
        } else {
            if (d < low) low = d, lowAt = at;
            if (d - low >= prominence) {
                // A crest between the last trough and this one.
                ++out.folds;
                out.widest = std::max(out.widest, lowAt - troughAt);
                const double depth = high - std::max(low, troughLow);
                out.deepest = std::max(out.deepest, depth);
                out.meanDepth += depth;
                troughAt = lowAt, troughLow = low, rising = true, high = d;
            }
        }
    }
    if (out.folds) out.meanDepth /= out.folds;
    return out;
}

// With DRAPE_VALUES set the top case prints the values the solver holds,
// grouped by the triangles' bending weft (one group per fabric): the
// triangles' count, density, stretch, shear, bending and mean rest area, the
// vertices' mean mass, and the hinges' count, mean stiffness kb (bending
// times length factor, weft and warp blended), mean span h0 + h1 (mm), mean
// fold softening limit, mean tip weight |fw0| and mean |rest angle|, with
// the triangles buckled (a direction at or below its buckling ratio of its
// rest length) and the hinges softened as they stand; at the start and at
// the end.
void PrintSolverValues(const ClothController& g)
{
    struct Group {
        float bending = 0.0f;
        long triangles = 0, wings = 0;
        double area = 0.0, mass = 0.0, kb = 0.0, span = 0.0, limit = 0.0, tip = 0.0, rest = 0.0;
        long buckled = 0, softened = 0;
        const DeforSartorTriangle* sample = nullptr;
    };
    std::vector<Group> groups;
    auto group = [&](const DeforSartorTriangle& t) -> Group& {
        for (Group& q : groups)
            if (q.bending == t.bendingWeft) return q;
        groups.push_back(Group());
        groups.back().bending = t.bendingWeft, groups.back().sample = &t;
        return groups.back();
    };
    for (int t = 0; t < g.clothTriangleCount; ++t) {
        const DeforSartorTriangle& tri = g.triangles[size_t(t)];
        Group& q = group(tri);
        ++q.triangles, q.area += double(tri.restArea);
        for (int k = 0; k < 3; ++k) q.mass += double(g.masses[g.indices[3 * size_t(t) + size_t(k)]]) / 3.0;
        // Buckled: a direction at or below its buckling ratio of its rest length.
        const uint32_t* c = &g.indices[3 * size_t(t)];
        const Vector3 e1 = g.positions[c[1]] - g.positions[c[0]], e2 = g.positions[c[2]] - g.positions[c[0]];
        const float* fr = tri.materialFrame;
        const Vector3 u = e1 * fr[0] + e2 * fr[1], v = e1 * fr[2] + e2 * fr[3];
        const float mean = (tri.bucklingRatioWeft + tri.bucklingRatioWarp) / 2.0f;
        const float r = std::sqrt(tri.shrinkageWeft * tri.shrinkageWeft + tri.shrinkageWarp * tri.shrinkageWarp);
        if (tri.restArea >= 1e-6f &&
            (u.Length() <= tri.shrinkageWeft * tri.bucklingRatioWeft ||
             v.Length() <= tri.shrinkageWarp * tri.bucklingRatioWarp || (u + v).Length() <= r * mean ||
             (u - v).Length() <= r * mean))
            ++q.buckled;
    }
    for (uint32_t w = 0; w < g.bendingWings.size(); ++w) {
        const BendingWing& wing = g.bendingWings[w];
        const DeforSartorTriangle& T0 = g.triangles[size_t(wing.triangle0)];
        const DeforSartorTriangle& T1 = g.triangles[size_t(wing.triangle1)];
        const float Z = wing.weftBlend;
        Group& q = group(T0);
        ++q.wings;
        q.kb += double((Z * (T0.bendingWeft + T1.bendingWeft) + (1.0f - Z) * (T0.bendingWarp + T1.bendingWarp)) *
                       wing.lengthFactor * 0.5f);
        if (wing.spareWeight != 0.0f)
            q.span += double((wing.forceWeights[0] + wing.forceWeights[1]) / (2.0f * wing.spareWeight));
        q.limit += double(g.FoldSofteningLimit(w));
        q.tip += double(std::fabs(wing.forceWeights[0]));
        q.rest += double(std::fabs(wing.restAngle));
        float measure = 0.0f, limit = 0.0f;
        q.softened += FoldSoftened(g, w, measure, limit) ? 1 : 0;
    }
    for (const Group& q : groups) {
        const DeforSartorTriangle& t = *q.sample;
        const double n = double(std::max(1L, q.triangles)), m = double(std::max(1L, q.wings));
        std::printf("values: bending %g/%g density %g stretch %g/%g shear %g buckling %g/%g triangles %ld area %.1f "
                    "mass %.4f wings %ld kb %.0f span %.2f limit %.3f tip %.4f rest %.4f buckled %ld softened %ld\n",
                    double(t.bendingWeft), double(t.bendingWarp), double(t.density), double(t.stretchWeft),
                    double(t.stretchWarp), double(t.shear), double(t.bucklingRatioWeft),
                    double(t.bucklingStiffnessWeft), q.triangles, q.area / n, q.mass / n, q.wings, q.kb / m,
                    q.span / m, q.limit / m, q.tip / m, q.rest / m, q.buckled, q.softened);
    }
}

// The crinkle of one piece as it hangs: the share of its mesh's interior
// edges whose two triangles meet at more than 20 degrees.
double PieceCrinkle(const Pattern& p)
{
    const int32_t* t = p.GetTriangleIndices();
    const Vector3* v = p.Mesh3D::vertices.get();
    const uint32_t triangles = p.GetTriangleCount();
    if (!t || !v) return -1.0;
    std::map<std::pair<int32_t, int32_t>, std::vector<uint32_t>> edges;
    for (uint32_t i = 0; i < triangles; ++i)
        for (int k = 0; k < 3; ++k) {
            const int32_t a = t[3 * i + uint32_t(k)], b = t[3 * i + uint32_t(k + 1) % 3];
            edges[{std::min(a, b), std::max(a, b)}].push_back(i);
        }
    auto normal = [&](uint32_t i) {
        const Vector3 n = (v[t[3 * i + 1]] - v[t[3 * i]]).Cross(v[t[3 * i + 2]] - v[t[3 * i]]);
        const float L = n.Length();
        return L > 0.0f ? n / L : n;
    };
    const float limit = std::cos(20.0f * 3.14159265f / 180.0f);
    long interior = 0, sharp = 0;
    for (const auto& [edge, around] : edges) {
        if (around.size() != 2) continue;
        ++interior;
        sharp += normal(around[0]).Dot(normal(around[1])) < limit ? 1 : 0;
    }
    return interior ? double(sharp) / double(interior) : 0.0;
}

void RunSleevedTop(benchmark::State& state, int64_t frontPreset, int64_t restPreset, float distance,
                   int64_t quality, float hemWidth = VstTest::kBodyWidth)
{
    const PatternPhysicalProperty preset = Preset(restPreset);
    for (auto _ : state) {
        VstTest::SleevedTop top;
        top.hemWidth = hemWidth;
        top.capHalvesSwapped = qEnvironmentVariableIsSet("DRAPE_SWAP_CAPS");
        LoadQuality(quality);
        if (!top.Build(preset, distance)) {
            state.SkipWithError("the top was not built");
            break;
        }
        // The front in a fabric of its own, given as the fabric page gives it.
        if (frontPreset != restPreset) {
            auto* own = new Fabric(QStringLiteral("DrapeFront"));
            gLibrary.AddFabric(own, false);
            own->SetPhysicalProperty(Preset(frontPreset));
            top.front->SetFabric(own);
        }
        if (qEnvironmentVariableIsSet("DRAPE_DUMP")) PrintGarment(*top.garment, top.doc.editor);
        DrapeTop(state, *top.garment, top.doc.editor, [&top](int k) { return top.SleeveShare(k); });
        const HemFolds front = MeasureHem(*top.front, 1.0f), back = MeasureHem(*top.back, -1.0f);
        state.counters["front_folds"] = front.folds;
        state.counters["front_widest"] = front.widest;
        state.counters["front_hem_y"] = front.height;
        state.counters["back_folds"] = back.folds;
        state.counters["back_widest"] = back.widest;
        state.counters["back_hem_y"] = back.height;
        if (hemWidth != VstTest::kBodyWidth) {
            state.counters["front_deepest"] = front.deepest;
            state.counters["front_depth"] = front.meanDepth;
            state.counters["back_deepest"] = back.deepest;
            state.counters["back_depth"] = back.meanDepth;
            state.counters["front_crinkle"] = PieceCrinkle(*top.front);
            state.counters["back_crinkle"] = PieceCrinkle(*top.back);
        }
    }
}

void BM_SleevedTop(benchmark::State& state)
{
    RunSleevedTop(state, state.range(0), state.range(0), float(state.range(1)), state.range(2));
}

// The top with its front in one preset and the back and sleeves in another,
// as a user gives a front its own fabric: the fabric page's Denim front on
// a Jersey top. Arguments: the front's preset, the others', particle
// distance, quality.
void BM_MixedTop(benchmark::State& state)
{
    RunSleevedTop(state, state.range(0), state.range(1), float(state.range(2)), state.range(3));
}

BENCHMARK(BM_MixedTop)
    ->ArgNames({"front", "rest", "distance", "quality"})
    ->Args({4, 1, 20, 1})
    ->Args({1, 1, 20, 1})
    ->Args({4, 4, 20, 1})
    ->Args({4, 1, 10, 1})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// The top flared, its front and back widening from the 500 mm chest to a
// wider hem, the front in one preset and the rest in another: on a flared
// piece a stiffer fabric should hang in fewer, larger folds. Arguments: the
// front's preset, the others', the hem's width, particle distance, quality.
void BM_FlaredTop(benchmark::State& state)
{
    RunSleevedTop(state, state.range(0), state.range(1), float(state.range(3)), state.range(4),
                  float(state.range(2)));
}

BENCHMARK(BM_FlaredTop)
    ->ArgNames({"front", "rest", "hem", "distance", "quality"})
    ->Args({4, 1, 850, 20, 1})
    ->Args({1, 1, 850, 20, 1})
    ->Args({4, 4, 850, 20, 1})
    ->Args({4, 1, 850, 10, 1})
    ->Args({1, 1, 850, 10, 1})
    ->Args({4, 4, 850, 10, 1})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// A garment file opened as the window opens it (the default avatar first,
// then the file with its pose), its pieces on the sleeve points taken for
// the sleeves: the share of each is its top middle to its bottom middle in
// 3D over the same in 2D (a sleeve drafted cap up).
class OpenedTop {
public:
    ~OpenedTop()
    {
        VstTest::ReleaseGarment(doc.editor);
        gLibrary.avatar.Unload();
        gLibrary.ClearSceneProps();
        scene.reset();
    }

    bool Open(const QString& path)
    {
        if (!LoadAvatarFile(*scene, VstTest::MannequinFile(QStringLiteral("Model/Avatar/AVT/woman_west_V0_2_7.avt")),
                            false, true))
            return false;
        if (!LoadGarmentFile(scene.get(), path, &doc.editor, false, &GarmentHistory(), &GarmentIdText(), true,
                             true, false, false))
            return false;
        garment = gLibrary.currentClothController;
        if (!garment) return false;
        for (Pattern* p : garment->patterns) {
            const QString point = p ? p->GetArrangementChoice().name : QString();
            const int k = point.compare(QLatin1String("Left Sleeve"), Qt::CaseInsensitive) == 0    ? 0
                          : point.compare(QLatin1String("Right Sleeve"), Qt::CaseInsensitive) == 0 ? 1
                                                                                                   : -1;
            if (k < 0 || sleeves[k]) continue;
            sleeves[k] = p;
            Vector2 lo(1e30f, 1e30f), hi(-1e30f, -1e30f);
            for (uint32_t v = 0; v < p->Mesh2D::vertexCount; ++v) {
                lo = Vector2(std::min(lo.x, p->positions[v].x), std::min(lo.y, p->positions[v].y));
                hi = Vector2(std::max(hi.x, p->positions[v].x), std::max(hi.y, p->positions[v].y));
            }
            cap[k] = VstTest::NearestVertex(*p, Vector2(0.5f * (lo.x + hi.x), hi.y));
            cuff[k] = VstTest::NearestVertex(*p, Vector2(0.5f * (lo.x + hi.x), lo.y));
        }
        garment->SetSimulating(true);
        return true;
    }

    // The sides on sleeve k's cap of its two seams to other pieces
    // exchanged, for both sleeves; the seams built again and the garment
    // made anew from the editor.
    bool SwapCapHalves()
    {
        for (Pattern* sleeve : sleeves) {
            std::vector<SeamLine*> caps;
            for (SeamLinePair* pair : doc.editor.seamLinePairs) {
                const Pattern* a = SeamLinePair::OwningPattern(pair->firstLine);
                const Pattern* b = SeamLinePair::OwningPattern(pair->secondLine);
                if (a == sleeve && b != sleeve) caps.push_back(&pair->firstLine);
                if (b == sleeve && a != sleeve) caps.push_back(&pair->secondLine);
            }
            if (caps.size() != 2) return false;
            const SeamLine kept = *caps[0];
            *caps[0] = *caps[1];
            *caps[1] = kept;
        }
        if (!doc.Sync()) return false;
        const std::vector<Mesh*> colliders = garment->colliders;
        gLibrary.RemoveClothController(garment);
        garment = doc.MakeGarment(colliders);
        return garment != nullptr;
    }

    double SleeveShare(int k) const
    {
        const Pattern* s = sleeves[k];
        if (!s) return -1.0;
        const float flat = (s->positions[cap[k]] - s->positions[cuff[k]]).Length();
        return double((s->vertices[cap[k]] - s->vertices[cuff[k]]).Length() / flat);
    }

    std::unique_ptr<SceneGraph> scene = std::make_unique<SceneGraph>();
    VstTest::DraftedGarment doc;
    ClothController* garment = nullptr;
    Pattern* sleeves[2] = {};
    uint32_t cap[2] = {}, cuff[2] = {};
};

// What the opened garment is made of: each piece's outline, particle
// distance, fabric values and placement, each seam's two stretches (piece,
// lines, ends, direction, length, paired vertices) and how far apart their
// ends start in 3D, and the solver's settings.
void PrintGarment(const ClothController& g, const PatternEditor& editor)
{
    auto index = [&g](const Shape2D* shape) {
        for (size_t i = 0; i < g.patterns.size(); ++i)
            if (g.patterns[i] == shape) return int(i);
        return -1;
    };
    for (size_t i = 0; i < g.patterns.size(); ++i) {
        Pattern* p = g.patterns[i];
        const PatternPhysicalProperty f = p->GetFabric() ? *static_cast<const PatternPhysicalProperty*>(p->GetFabric())
                                                         : PatternPhysicalProperty();
        std::printf("piece %zu '%s' on '%s': distance %.1f, %u vertices 2D, %u 3D, fabric density %g stretch %g/%g"
                    " shear %g bending %g/%g buckling %g/%g stiffness %g/%g damping %g friction %g, thickness %g"
                    " layer %d shrinkage %g/%g\n  outline:",
                    i, qPrintable(p->name), qPrintable(p->GetArrangementChoice().name), double(p->particleDistance),
                    p->Mesh2D::vertexCount, p->Mesh3D::vertexCount, double(f.density), double(f.stretchWeft),
                    double(f.stretchWarp), double(f.shear), double(f.bendingWeft), double(f.bendingWarp),
                    double(f.bucklingRatioWeft), double(f.bucklingRatioWarp), double(f.bucklingStiffnessWeft),
                    double(f.bucklingStiffnessWarp), double(f.internalDamping), double(f.friction),
                    double(p->GetSimulationThickness()), p->GetLayer(), double(p->GetShrinkageWeft()),
                    double(p->GetShrinkageWarp()));
        for (const Line* line : p->Lines)
            if (line && line->start)
                std::printf(" (%.1f %.1f)", double(line->start->position.x), double(line->start->position.y));
        std::printf("\n");
    }
    int s = 0;
    for (const SeamLinePair* pair : editor.seamLinePairs) {
        std::printf("seam %d%s%s:", s++, pair->GetActivate() ? "" : " inactive", pair->IsFlipped() ? " flipped" : "");
        const SeamLine* lines[2] = {&pair->firstLine, &pair->secondLine};
        Vector3 ends[2][2];
        for (int k = 0; k < 2; ++k) {
            const SeamLine& l = *lines[k];
            const Pattern* p = SeamLinePair::OwningPattern(l);
            auto at = [p](const Line* line) {
                if (p)
                    for (size_t j = 0; j < p->Lines.size(); ++j)
                        if (p->Lines[j] == line) return int(j);
                return -1;
            };
            const int a = at(l.StartLine), b = at(l.EndLine);
            std::printf(" piece %d line %d at %.3f to line %d at %.3f %s, %.1f mm, %zu vertices;", index(p), a,
                        double(l.StartT), b, double(l.EndT), l.Forward ? "forward" : "backward",
                        double(l.GetLength()), l.MeshVertexIndices.size());
            if (p && !l.MeshVertexIndices.empty()) {
                ends[k][0] = p->vertices[l.MeshVertexIndices.front()];
                ends[k][1] = p->vertices[l.MeshVertexIndices.back()];
            }
        }
        std::printf(" ends apart %.0f and %.0f mm (crossed %.0f and %.0f)%s%s%s\n",
                    double((ends[0][0] - ends[1][0]).Length()), double((ends[0][1] - ends[1][1]).Length()),
                    double((ends[0][0] - ends[1][1]).Length()), double((ends[0][1] - ends[1][0]).Length()),
                    pair->sewn ? ", sewn" : "", pair->SidesRunOpposite() ? ", sides run opposite" : "",
                    pair->SidesTurnPieceOver(SeamLinePair::PieceFacing(*SeamLinePair::OwningPattern(pair->firstLine), g.PlacedMiddle()),
                                             SeamLinePair::PieceFacing(*SeamLinePair::OwningPattern(pair->secondLine), g.PlacedMiddle()))
                        ? ", turns a piece over" : "");
    }
    const SimulationProperties& q = gLibrary.simulationProperties;
    const DeforSartorProperties& d = q.solver;
    std::printf("settings: tick %g s, sub-steps %u, cg %d (finish %d, residual %g), passes %d, gravity %g, air %g,"
                " proximity %d%d intersection %d self %d%d avatar %d%d avoidance %g\n",
                double(q.timeStep), q.subStepCount, d.cgIterationCount, d.cgFinishCondition, double(d.cgResidual),
                d.collisionPassCount, double(d.gravity.y), double(d.airDamping), d.proximityVertexTriangle,
                d.proximityEdgeEdge, d.intersectionResolution, d.selfCollisionTriangleVertex, d.selfCollisionEdgeEdge,
                d.avatarCollisionTriangleVertex, d.avatarCollisionVertexTriangle, double(d.avoidanceStiffness));
    for (const Mesh* c : g.colliders) {
        const auto* skin = dynamic_cast<const SkinMesh*>(c);
        std::printf("collider: %u vertices, friction %g/%g, skin offset %g\n", c->vertexCount,
                    double(c->staticFriction), double(c->kineticFriction), skin ? double(skin->skinOffset) : -1.0);
    }
}

// OpenedTop: the garment file DRAPE_GARMENT opened as the window opens it
// and simulated as the view ticks it, with the top's figures (the sleeves
// are the pieces on the sleeve points); DRAPE_DUMP=1 prints what it is made
// of first.
void BM_OpenedTop(benchmark::State& state)
{
    const QString path = qEnvironmentVariable("DRAPE_GARMENT");
    for (auto _ : state) {
        if (path.isEmpty()) {
            state.SkipWithError("DRAPE_GARMENT names no garment file");
            break;
        }
        OpenedTop top;
        if (!top.Open(path)) {
            state.SkipWithError("the garment did not open");
            break;
        }
        // Each sleeve's two cap halves exchanged between the armholes, sewn
        // and made the garment again.
        if (qEnvironmentVariableIsSet("DRAPE_SWAP_CAPS") && !top.SwapCapHalves()) {
            state.SkipWithError("the cap halves were not exchanged");
            break;
        }
        // The pieces placed afresh, as a drafted garment is before its
        // first simulation; and every piece in one preset's values.
        if (qEnvironmentVariableIsSet("DRAPE_REPLACE"))
            for (Pattern* p : top.garment->patterns) p->ReapplyArrangement();
        bool given = false;
        const int fabric = qEnvironmentVariable("DRAPE_FABRIC").toInt(&given);
        if (given)
            for (Pattern* p : top.garment->patterns)
                if (p->GetFabric()) p->GetFabric()->SetPhysicalProperty(Preset(fabric));
        if (given || qEnvironmentVariableIsSet("DRAPE_REPLACE")) top.garment->ResetSimulationData();
        if (qEnvironmentVariableIsSet("DRAPE_DUMP")) PrintGarment(*top.garment, top.doc.editor);
        DrapeTop(state, *top.garment, top.doc.editor, [&top](int k) { return top.SleeveShare(k); });
    }
}

BENCHMARK(BM_OpenedTop)->Unit(benchmark::kSecond)->Iterations(1);

void TopCases(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"preset", "distance", "quality"});
    for (int preset : {1, 2, 4}) b->Args({preset, 10, 1});
    for (int quality : {0, 2, 3}) b->Args({2, 10, quality});
    b->Args({2, 20, 1});
    b->Args({2, 40, 1});
    // A new user's first top: the basic fabric at the default particle
    // distance, at each quality (the seams' pull and the push apart of
    // crossing cloth act per second, so a quality's sub-steps should leave
    // the drape as it is).
    for (int quality : {1, 0, 2, 3}) b->Args({5, 20, quality});
    // The same top in cotton at 20 mm and in the basic fabric at 10 mm, at
    // each other quality.
    for (int quality : {0, 2, 3}) b->Args({2, 20, quality});
    for (int quality : {1, 0, 2, 3}) b->Args({5, 10, quality});
}

BENCHMARK(BM_SleevedTop)->Apply(TopCases)->Unit(benchmark::kSecond)->Iterations(1);

// The road test's sleeve, open, on the Left Sleeve point; with the other
// pieces of its file, unplaced, beside it.
class OpenSleeve {
public:
    ~OpenSleeve()
    {
        if (gLibrary.currentClothController) gLibrary.RemoveClothController(gLibrary.currentClothController);
        gLibrary.avatar.Unload();
        gLibrary.ClearSceneProps();
        scene.reset();
    }

    bool Build(float distance, bool withOthers)
    {
        if (!LoadAvatarFile(*scene, VstTest::MannequinFile(QStringLiteral("Model/Avatar/AVT/woman_west_V0_2_7.avt")),
                            false, true))
            return false;
        if (withOthers) {
            doc.Add({{0, 0}, {260, 0}, {260, 560}, {180, 640}, {90, 650}, {0, 560}}, distance);
            doc.Add({{400, 0}, {670, 0}, {670, 430}, {630, 600}, {500, 660}, {400, 650}}, distance);
            doc.Add({{1300, 0}, {1700, 0}, {1700, 80}, {1300, 80}}, distance);
        }
        sleeve = doc.Add({{850, 0}, {1150, 0}, {1190, 420}, {1000, 600}, {810, 420}}, distance);
        if (!doc.Sync()) return false;
        for (int i = 0; i < gLibrary.arrangements.Count(); ++i)
            if (gLibrary.arrangements[size_t(i)]->name == QLatin1String("Left Sleeve")) sleeve->SelectArrangementPoint(i);
        sleeve->ApplyArrangement(false);
        if (!doc.Sync()) return false;
        std::vector<Mesh*> colliders;
        CollectColliders(nullptr, colliders);
        for (Mesh* collider : colliders) GiveSkinFriction(collider);
        garment = doc.MakeGarment(colliders);
        return garment != nullptr;
    }

    // The median distance (mm) of the sleeve's vertices from the left arm's
    // axis, shoulder to hand.
    float MedianOffArm() const
    {
        Transformer3D* joints[2] = {VstTest::FindNode(gLibrary.avatar.root, QStringLiteral("j_l_upperarm")),
                                    VstTest::FindNode(gLibrary.avatar.root, QStringLiteral("j_l_hand"))};
        if (!joints[0] || !joints[1]) return -1.0f;
        for (Transformer3D* j : joints) j->ComputeWorldFromRoot();
        const Vector3 shoulder = joints[0]->worldMatrix.TransformPoint(Vector3(0, 0, 0));
        Vector3 arm = joints[1]->worldMatrix.TransformPoint(Vector3(0, 0, 0)) - shoulder;
        arm = arm / arm.Length();
        std::vector<float> off;
        for (uint32_t v = 0; v < sleeve->Mesh3D::vertexCount; ++v) {
            const Vector3 d = sleeve->vertices[v] - shoulder;
            const float along = d.Dot(arm);
            off.push_back(std::sqrt(std::max(0.0f, d.LengthSquared() - along * along)));
        }
        if (off.empty()) return -1.0f;
        std::nth_element(off.begin(), off.begin() + off.size() / 2, off.end());
        return off[off.size() / 2];
    }

    std::unique_ptr<SceneGraph> scene = std::make_unique<SceneGraph>();
    VstTest::DraftedGarment doc;
    Pattern* sleeve = nullptr;
    ClothController* garment = nullptr;
};

void BM_OpenSleeve(benchmark::State& state)
{
    for (auto _ : state) {
        int stays = 0, cases = 0;
        for (bool withOthers : {false, true})
            for (float distance : {14.0f, 16.0f, 18.0f, 19.0f, 20.0f, 21.0f, 22.0f, 24.0f, 26.0f, 28.0f}) {
                OpenSleeve run;
                LoadQuality(state.range(0));
                if (!run.Build(distance, withOthers)) {
                    state.SkipWithError("the sleeve was not built");
                    return;
                }
                VstTest::ViewSteps view(*run.garment);
                const int ticks = int(std::ceil(10.0 / double(gLibrary.simulationProperties.timeStep)));
                for (int k = 0; k < ticks; ++k) view.Tick();
                const float median = run.MedianOffArm();
                std::printf("  open sleeve at %.0f mm%s: median %.1f mm off the arm\n", double(distance),
                            withOthers ? " beside the other pieces" : "", double(median));
                ++cases;
                stays += median >= 0.0f && median < 110.0f;
            }
        state.counters["stays"] = stays;
        state.counters["cases"] = cases;
    }
}

BENCHMARK(BM_OpenSleeve)->ArgName("quality")->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);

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

// The sheet's cloth as "v x y z" (mm) and "f a b c" (1-based) lines, for a
// figure computed by the same code as Blender's sheet.
bool WriteSheetObj(const DeforSartor& c, const QString& path)
{
    std::FILE* f = std::fopen(qPrintable(path), "w");
    if (!f) return false;
    for (int v = 0; v < c.clothVertexCount; ++v)
        std::fprintf(f, "v %.7g %.7g %.7g\n", double(c.positions[size_t(v)].x),
                     double(c.positions[size_t(v)].y), double(c.positions[size_t(v)].z));
    for (int t = 0; t < c.clothTriangleCount; ++t)
        std::fprintf(f, "f %u %u %u\n", c.indices[3 * size_t(t)] + 1, c.indices[3 * size_t(t) + 1] + 1,
                     c.indices[3 * size_t(t) + 2] + 1);
    return std::fclose(f) == 0;
}

void BM_SheetCrinkle(benchmark::State& state)
{
    const uint32_t n = uint32_t(state.range(0));
    constexpr int kFrameSteps = 5; // a frame of 24 a second
    bool given = false;
    const double seconds = qEnvironmentVariable("DRAPE_SHEET_SECONDS").toDouble(&given);
    const int steps = std::max(kFrameSteps, int(std::lround((given ? seconds : 3.0) * 120.0)));
    for (auto _ : state) {
        VstTest::ClothDropScene scene(n, 1.0f / 120.0f, true);
        DeforSartor& c = scene.cloth;
        ApplyPreset(c, Preset(2));
        std::vector<Vector3> before;
        for (int k = 0; k < steps; ++k) {
            if (k == steps - kFrameSteps) before.assign(c.positions.begin(), c.positions.begin() + c.clothVertexCount);
            c.Step(2);
        }
        state.counters["crinkle"] = VstTest::Crinkle(c, uint32_t(c.clothTriangleCount));
        state.counters["spacing_mm"] = VstTest::ClothDropScene::kSide / float(n - 1);
        state.counters["end_speed"] =
            MeanSpeed(before, c.positions.data(), before.size(), kFrameSteps / 120.0);
        if (qEnvironmentVariableIsSet("DRAPE_SHEET_OBJ") && !WriteSheetObj(c, qEnvironmentVariable("DRAPE_SHEET_OBJ")))
            state.SkipWithError("cannot write DRAPE_SHEET_OBJ");
    }
}

BENCHMARK(BM_SheetCrinkle)->ArgName("vertices_per_side")->Arg(101)->Arg(51)->Unit(benchmark::kSecond)->Iterations(1);

// The same sheet at other step lengths over the same 3 s: what the step
// alone does to the figure, without seams or a body's arms.
void BM_SheetCrinkleStep(benchmark::State& state)
{
    const uint32_t n = uint32_t(state.range(0));
    const int perSecond = int(state.range(1));
    for (auto _ : state) {
        VstTest::ClothDropScene scene(n, 1.0f / float(perSecond), true);
        ApplyPreset(scene.cloth, Preset(2));
        for (int k = 0; k < 3 * perSecond; ++k) scene.cloth.Step(2);
        state.counters["crinkle"] = VstTest::Crinkle(scene.cloth, uint32_t(scene.cloth.clothTriangleCount));
    }
}

BENCHMARK(BM_SheetCrinkleStep)
    ->ArgNames({"vertices_per_side", "steps_per_second"})
    ->ArgsProduct({{51}, {30, 60, 120, 240, 480}})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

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
    // A message (a body that fails to load) is printed, not waited on.
    Sartorine::DialogMessageBox::SetPresenter([](Sartorine::DialogMessageBox& box) {
        std::fprintf(stderr, "message: %s\n", qPrintable(box.GetText()));
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
