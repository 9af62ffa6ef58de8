// The measure file, in the container and in the older plain form, read onto
// an avatar whose main skin is a small closed tube: a refused file leaves
// the measure list, the remembered path and the document as they were; an
// accepted one holds finite weights and normals and points on that skin.
#include "FuzzSupport.h"

#include "avatar/Avatar.h"
#include "avatar/MeasureKinds.h"
#include "avatar/SkinController.h"

#include <cmath>

using namespace Sartorine;
using namespace VstFuzz;

namespace {

// Loads a measure file through Avatar::LoadMeasureFile onto the global avatar and checks both
// outcomes. Skin builds the tube once, and On and PointOn turn a triangle number into a surface
// point and a measure point on it. The avatar and the remembered file path are global, so Reset
// runs before the load and again after it, and the skin pointer is cleared last. WriteSeeds makes
// a tape, a circumference and a height measure, saves them through the same avatar for the
// container form and puts the plain forms together by hand.
constexpr int kAround = 8;
constexpr int kRings = 4;

// A tube round the Y axis, radius 100, rings 100 mm apart.
SkinController& Skin()
{
    // The initializer runs on the first call and the skin is not deleted, so later calls return
    // the same address.
    static SkinController* skin = [] {
        std::vector<Vector3> p;
        for (int r = 0; r < kRings; ++r)
            for (int i = 0; i < kAround; ++i) {
                const float a = 6.2831853f * float(i) / float(kAround);
                // The minus on z, with the corner order used below, turns the triangles outward by
                // the right-hand rule: at i = 0 the normal has a positive x and a negative z.
                p.emplace_back(100.0f * std::cos(a), 100.0f * float(r), -100.0f * std::sin(a));
            }
        std::vector<uint32_t> t;
        for (int r = 0; r + 1 < kRings; ++r)
            for (int i = 0; i < kAround; ++i) {
                // The modulo closes the ring: for r = 0 and i = 7, a is 7 and b is 0. Three bands
                // of eight quads, two triangles to a quad, make 48 triangles.
                const uint32_t a = uint32_t(r * kAround + i), b = uint32_t(r * kAround + (i + 1) % kAround);
                t.insert(t.end(), {a, b, b + kAround, a, b + kAround, a + kAround});
            }
        auto* s = new SkinController;
        s->Setup(uint32_t(p.size()), p.data(), uint32_t(t.size() / 3), t.data());
        return s;
    }();
    return *skin;
}

// Equal weights of one third put the point at the middle of the triangle. The number must be below
// the skin's 48, since it indexes the corner array directly.
SurfacePoint On(uint32_t triangle)
{
    SurfacePoint sp;
    SetSurfaceTriangle(sp, triangle);
    for (int k = 0; k < 3; ++k) {
        sp.hostCorners[k] = Skin().indices[3 * triangle + uint32_t(k)];
        sp.weights[k] = 1.0f / 3.0f;
    }
    return sp;
}

MeasurePoint PointOn(const SurfacePoint& sp)
{
    MeasurePoint p;
    MakeMeasurePoint(&Skin(), sp, p);
    p.surfacePoint = sp;
    return p;
}

void Reset()
{
    Avatar& a = gLibrary.avatar;
    // The same pointers sit in measures and loadedMeasures, with ownership flagged on the second,
    // so the first list is emptied before the loaded ones are released.
    a.measures.Clear(false);
    a.ReleaseLoadedMeasures();
    a.mainSkinController = &Skin();
    gLibrary.measureFile.SetFilePath(QStringLiteral("NULL"));
}

} // namespace

void VstFuzz::WriteSeeds()
{
    Reset();
    Avatar& a = gLibrary.avatar;
    const Mesh* mesh = &Skin();
    auto* tape = new TapeMeasure;
    // Two triangles make a quad, so 16 and 20 lie in the second band at i = 0 and i = 2.
    for (uint32_t t : {16u, 20u}) {
        tape->MeasureToPoint(mesh, PointOn(On(t)), On(t));
        tape->AddPoint(PointOn(On(t)), On(t));
    }
    auto* circum = new CircumMeasure;
    for (uint32_t t : {16u, 21u, 26u}) {
        // Counting from 0, this holds for the third triangle, 26, so the measuring step runs just
        // before the last point is set.
        if (circum->pointCount == 2) circum->MeasureToPoint(mesh, PointOn(On(t)), On(t));
        circum->SetPoint(PointOn(On(t)), On(t));
        ++circum->pointCount;
    }
    circum->CommitCurrentSegment();
    auto* height = new HeightMeasure;
    height->MeasureToPoint(mesh, PointOn(On(30)), On(30));
    height->SetPoint(PointOn(On(30)), On(30));
    for (Measure* m : std::initializer_list<Measure*>{tape, circum, height}) {
        a.measures.push_back(m);
        a.loadedMeasures.push_back(m);
    }
    a.loadedMeasures.ownsElements = true;
    const QString path = Folder() + "/seed.mea";
    if (a.SaveMeasureFile(path)) Seed("container", FileBytes(path));
    std::string records = Written([&](FILE* f) {
        bool ok = true;
        for (const Measure* m : a.measures) ok = ok && m->Write(f);
        return ok;
    });
    const int32_t three = 3, one = 1;
    const std::string count3(reinterpret_cast<const char*>(&three), 4);
    Seed("plain-2", "version:2|^^|" + count3 + records);
    // Version 1 has no segment blocks, so the kind number and the kind's part are written directly
    // instead of through Write.
    const std::string oldTape = Written([&](FILE* f) {
        const int32_t kind = kTapeMeasureKind;
        return std::fwrite(&kind, 4, 1, f) == 1 && tape->WriteKindPart(f);
    });
    Seed("plain-1", "version:1|^^|" + std::string(reinterpret_cast<const char*>(&one), 4) + oldTape);
    // A tape point whose weights put it far off its triangle (the plane cut
    // through it overflowed), one at the weights' bound, and a count of
    // measures past what the bytes hold.
    for (const auto& row : {std::make_pair("far-off", 1e30f), std::make_pair("weights-at-the-bound", 2.0f)}) {
        TapeMeasure far;
        far.CopyFrom(*tape);
        far.surfacePoints.front().weights[0] = row.second;
        // For 2.0 the weights are 2, -1 and 0, which add up to 1. For 1e30 the subtraction rounds
        // to -1e30, so the sum is 0 although the weights are finite.
        far.surfacePoints.front().weights[1] = 1.0f - row.second;
        far.surfacePoints.front().weights[2] = 0.0f;
        Seed(row.first, "version:3|^^|" + std::string(reinterpret_cast<const char*>(&one), 4) +
                            Written([&](FILE* f) { return far.Write(f); }));
    }
    // Announces 268435455 measures, while three records follow.
    const int32_t huge = 0x0fffffff;
    Seed("count-past-the-bytes", "version:3|^^|" + std::string(reinterpret_cast<const char*>(&huge), 4) + records);
    // Has to wait until the last seed is written, because tape is still read above and belongs to
    // the loaded measures. The skin pointer is cleared afterwards, as Reset sets it again.
    Reset();
    gLibrary.avatar.mainSkinController = nullptr;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reset();
    Avatar& a = gLibrary.avatar;
    // A measure is in place beforehand so that a refused load has something to lose. The later
    // check compares pointers, so a dropped, replaced or added element is noticed.
    auto* kept = new HeightMeasure;
    a.measures.push_back(kept);
    a.loadedMeasures.push_back(kept);
    a.loadedMeasures.ownsElements = true;
    const std::vector<Measure*> before = a.measures.elements;
    const QString path = WriteInput(QStringLiteral("input.mea"), data, size);
    const DocumentSnapshot document = TakeSnapshot();
    if (!a.LoadMeasureFile(path, false)) {
        Require(a.measures.elements == before, "a refused measure file changed the list");
        Require(gLibrary.measureFile.path == QStringLiteral("NULL"), "a refused file was remembered");
        RequireUnchanged(document);
    } else {
        for (const Measure* m : a.measures) {
            Require(m->FitsMesh(&Skin()), "a loaded measure lies off the skin");
            for (const auto& lists : m->segments)
                for (const MeasurePointList& list : lists)
                    for (const MeasurePoint& p : list.points) {
                        RequireFinite(p.surfacePoint.weights, 3, "a weight is not finite");
                        RequireFinite({p.normal.x, p.normal.y, p.normal.z}, "a normal is not finite");
                    }
        }
    }
    Reset();
    a.mainSkinController = nullptr;
    EndInput();
    return 0;
}
