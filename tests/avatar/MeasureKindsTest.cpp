// The tape, circumference and height measures on cylinders whose girths are
// known, with and without a dent, and their records.
#include "avatar/MeasureKinds.h"
#include "core/Mesh.h"
#include "MeasureMeshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>

using namespace Sartorine;
using namespace MeasureMeshes;

namespace {

// Girth75 turns a column into a triangle number with this count, so it only fits meshes with 24
// columns. Side and the expected girths rest on it too: a side is 200 * sin(7.5°), about 26.1, and
// the full round about 626.5.
constexpr int kAround = 24;

// One side of the 24-gon of radius 100.
float Side() { return 2.0f * 100.0f * std::sin(kPi / kAround); }

// Column 6 pushed in to radius 60 on every ring.
std::unique_ptr<Mesh> DentedCylinder()
{
    // Columns 5 and 7 stay at radius 100, and the straight line between them passes at about 96.6,
    // so column 6 at 60 lies well under a taut tape.
    return Cylinder(kAround, 5, 0.0f, 50.0f, [](int i, int) { return i == 6 ? 60.0f : 100.0f; });
}

// A point at height 75 in the lower triangle of column i of the second ring,
// three quarters of the way to column i + 1; corners as the mesh has them.
SurfacePoint Girth75(const Mesh& mesh, int column)
{
    // Each column of a ring has two triangles, so the first ring takes 0 to 47 and column 3 of the
    // second ring starts at 2 * (24 + 3) = 54.
    const uint32_t t = uint32_t(2 * (kAround + column));
    // The weights sum to 1. Half the weight lies on the ring at 100 and half on the one at 50,
    // which gives the height 75.
    SurfacePoint sp = At(t, 0.25f, 0.25f, 0.5f);
    for (int k = 0; k < 3; ++k) sp.hostCorners[k] = mesh.indices[3 * t + uint32_t(k)];
    return sp;
}

// MakeMeasurePoint fills in position and normal but leaves surfacePoint alone, so it is set here;
// without it the point would keep its unset triangle.
MeasurePoint PointAt(const Mesh& mesh, const SurfacePoint& sp)
{
    MeasurePoint p;
    MakeMeasurePoint(&mesh, sp, p);
    p.surfacePoint = sp;
    return p;
}

// Places points as a user would: MeasureToPoint builds the span from the last point to the
// candidate, then AddPoint takes the candidate and commits that span. The order matters, since
// AddPoint does not measure. The first column has nothing to span from, so two columns leave one
// segment.
void TapeThrough(TapeMeasure& tape, const Mesh& mesh, std::initializer_list<int> columns)
{
    for (int column : columns) {
        const SurfacePoint sp = Girth75(mesh, column);
        const MeasurePoint p = PointAt(mesh, sp);
        tape.MeasureToPoint(&mesh, p, sp);
        tape.AddPoint(p, sp);
    }
    tape.UpdateLengths();
}

// SetPoint does not advance pointCount, so the helper does. The loop is measured while two points
// are set, with the third as the candidate that completes the plane; only then is the third stored
// and the loop moved from currentSegment into segments.
void CircumThrough(CircumMeasure& circum, const Mesh& mesh, int a, int b, int c)
{
    for (int column : {a, b}) {
        circum.SetPoint(PointAt(mesh, Girth75(mesh, column)), Girth75(mesh, column));
        ++circum.pointCount;
    }
    const SurfacePoint third = Girth75(mesh, c);
    circum.MeasureToPoint(&mesh, PointAt(mesh, third), third);
    circum.SetPoint(PointAt(mesh, third), third);
    ++circum.pointCount;
    circum.CommitCurrentSegment();
    circum.UpdateLengths();
}

// Returns the file positioned at the four-byte kind that opens the record. The caller reads the
// kind and closes the file.
FILE* Rewound(const Measure& m)
{
    FILE* f = std::tmpfile();
    EXPECT_TRUE(m.Write(f));
    std::rewind(f);
    return f;
}

// Compares exactly, without a tolerance, because a record must give back the very same weights and
// corners, not just a nearby place. The spare field is not compared.
bool SamePlace(const SurfacePoint& a, const SurfacePoint& b)
{
    return SurfaceTriangle(a) == SurfaceTriangle(b) && a.hostCorners[0] == b.hostCorners[0] &&
           a.hostCorners[1] == b.hostCorners[1] && a.hostCorners[2] == b.hostCorners[2] &&
           a.weights[0] == b.weights[0] && a.weights[1] == b.weights[1] &&
           a.weights[2] == b.weights[2];
}

} // namespace

TEST(MeasureKinds, NamesColoursAndKindTexts)
{
    TapeMeasure tape;
    CircumMeasure circum;
    HeightMeasure height;
    Measure bare;
    EXPECT_EQ(tape.name, QStringLiteral("TapeMeasure_%1").arg(tape.GetId()));
    EXPECT_EQ(circum.name, QStringLiteral("CircumferenceMeasure_%1").arg(circum.GetId()));
    EXPECT_EQ(height.name, QStringLiteral("HeightMeasure_%1").arg(height.GetId()));
    EXPECT_EQ(tape.GetKindText(), "Tape");
    EXPECT_EQ(circum.GetKindText(), "Circumference");
    EXPECT_EQ(height.GetKindText(), "Height");
    // The base class gives the same text as HeightMeasure, so the text alone does not tell the two
    // apart.
    EXPECT_EQ(bare.GetKindText(), "Height");
    EXPECT_EQ(tape.type, 0);
    // Type 1 is Surface, the list that holds a height's length; its Basic length stays 0.
    EXPECT_EQ(height.type, 1);
}

TEST(MeasureKinds, CircumferenceFollowsTheGirthAndItsHullSpansTheDent)
{
    auto round = RoundCylinder();
    CircumMeasure convex;
    CircumThrough(convex, *round, 0, 8, 16);
    ASSERT_EQ(convex.segments[Measure::Surface].size(), 1u);
    // The normal may point up or down depending on the order of the three points, so its square is
    // checked.
    EXPECT_NEAR(convex.planeNormal.y * convex.planeNormal.y, 1.0f, 1e-6f);
    EXPECT_NEAR(convex.length[Measure::Surface], kAround * Side(), 0.05f);
    // On a convex section the hull drops nothing that adds length, so both lengths agree.
    EXPECT_NEAR(convex.length[Measure::Basic], convex.length[Measure::Surface], 0.05f);

    auto dented = DentedCylinder();
    CircumMeasure across;
    CircumThrough(across, *dented, 0, 8, 16);
    // The tape leaves out column 6 and the two cut points beside it.
    const float hull = (kAround - 2) * Side() + 2.0f * 100.0f * std::sin(2.0f * kPi / kAround);
    // 22 sides of 26.105 plus one chord of 51.764 over the dent make about 626.08. That is only
    // 0.45 less than the undented round, so the tolerance of 0.05 still tells the two apart.
    EXPECT_NEAR(across.length[Measure::Basic], hull, 0.05f);
    // The surface path goes down to column 6 and up again, two stretches of about 44.8 instead of
    // the chord of 51.8, so it is about 38 longer.
    EXPECT_GT(across.length[Measure::Surface], across.length[Measure::Basic] + 10.0f);
    const auto& loop = across.segments[Measure::Surface][0].points;
    // The loop need not end exactly where it began: chaining joins ends up to 0.5 apart, so that
    // is the gap allowed here.
    EXPECT_LE((loop.front().position - loop.back().position).Length(), 0.5f);

    // Collinear points: no plane, the fallback normal.
    CircumMeasure line;
    MeasurePoint p;
    // The three points lie on one line along x, so the cross product of their differences is zero
    // and gives no direction for a plane.
    for (float x : {0.0f, 1.0f}) {
        p.position = Vector3(x, 75.0f, 0.0f);
        line.SetPoint(p, At(0, 1, 0, 0));
        ++line.pointCount;
    }
    p.position = Vector3(2.0f, 75.0f, 0.0f);
    line.MeasureToPoint(round.get(), p, At(0, 1, 0, 0));
    EXPECT_EQ(line.planeNormal, Vector3(1, 0, 0));

    // Back a step: while points remain it is taken, the last one not.
    CircumMeasure back;
    // With three points set, two steps back succeed and the third is refused. A tape differs: it
    // gives up its last point too.
    CircumThrough(back, *round, 0, 8, 16);
    EXPECT_TRUE(back.RemoveLastPoint());
    EXPECT_TRUE(back.RemoveLastPoint());
    EXPECT_FALSE(back.RemoveLastPoint());
    EXPECT_FALSE(back.RemoveLastPoint());
}

TEST(MeasureKinds, TapeTakesTheShorterSideAndSpansHollows)
{
    auto round = RoundCylinder();
    const SurfacePoint s0 = Girth75(*round, 0);
    const Vector3 l = PointAt(*round, s0).position;
    struct Case {
        const char* name;
        int to;
        float sides;
    } cases[] = {{"a third of the way round", 8, 8.0f},
                 {"two thirds: the other side", 16, 8.0f},
                 {"half way: equal sides", 12, 12.0f}};
    // Both points lie three quarters along their side, so the distance round is a whole number of
    // sides. To column 16 it is 16 sides one way and 24 - 16 = 8 the other, and the shorter must
    // win.
    for (const Case& c : cases) {
        TapeMeasure tape;
        TapeThrough(tape, *round, {0});
        const SurfacePoint sx = Girth75(*round, c.to);
        const Vector3 x = PointAt(*round, sx).position;
        tape.MeasureToPoint(round.get(), PointAt(*round, sx), sx);
        const auto& span = tape.currentSegment[Measure::Surface].points;
        ASSERT_FALSE(span.empty()) << c.name;
        // The length is read straight after MeasureToPoint with no UpdateLengths between, so
        // measuring a candidate must refresh the lengths itself.
        EXPECT_NEAR(tape.length[Measure::Surface], c.sides * Side(), 0.05f) << c.name;
        EXPECT_LE(tape.length[Measure::Basic], tape.length[Measure::Surface] + 1e-3f) << c.name;
        // The span runs between the two points, whichever way round.
        const bool forward = (span.front().position - l).Length() < 1e-4f;
        EXPECT_LT((span.front().position - (forward ? l : x)).Length(), 1e-4f) << c.name;
        EXPECT_LT((span.back().position - (forward ? x : l)).Length(), 1e-4f) << c.name;
    }

    // Across the dent: the tape stays taut, the surface path dips in.
    auto dented = DentedCylinder();
    TapeMeasure hollow;
    TapeThrough(hollow, *dented, {4, 8});
    ASSERT_EQ(hollow.segments[Measure::Surface].size(), 1u);
    const float chord = (PointAt(*dented, Girth75(*dented, 4)).position -
                         PointAt(*dented, Girth75(*dented, 8)).position)
                            .Length();
    EXPECT_GT(hollow.length[Measure::Surface], hollow.length[Measure::Basic] + 10.0f);
    // The taut length lies between the straight chord, about 99.4, and four undented sides, about
    // 104.4. The surface path through column 6 is about 142.
    EXPECT_GE(hollow.length[Measure::Basic], chord - 1e-3f);
    EXPECT_LT(hollow.length[Measure::Basic], 4.0f * Side() + 1e-3f);

    // The candidate on the last point: a span of length 0.
    TapeMeasure still;
    TapeThrough(still, *round, {0});
    still.MeasureToPoint(round.get(), PointAt(*round, s0), s0);
    EXPECT_EQ(still.length[Measure::Surface], 0.0f);

    // Taking points back.
    TapeMeasure two;
    TapeThrough(two, *round, {0, 4});
    EXPECT_TRUE(two.RemoveLastPoint());
    // Taking back a point also takes the segment that led to it, while the first point stays until
    // the next call.
    EXPECT_TRUE(two.segments[Measure::Surface].empty());
    EXPECT_TRUE(two.RemoveLastPoint());
    EXPECT_EQ(two.pointCount, 0);
    EXPECT_FALSE(two.RemoveLastPoint());
}

TEST(MeasureKinds, PathsFollowTheSkinAndRemeasureFromTheirSurfacePoints)
{
    auto mesh = DentedCylinder();
    TapeMeasure tape;
    TapeThrough(tape, *mesh, {2, 10});
    CircumMeasure circum;
    CircumThrough(circum, *mesh, 0, 8, 16);
    const float tapeLengths[2] = {tape.length[0], tape.length[1]};
    const float circumLengths[2] = {circum.length[0], circum.length[1]};

    // The skin grows by a tenth: positions scale, so do both paths.
    for (Vector3& p : mesh->positions) p = Vector3(p.x * 1.1f, p.y, p.z * 1.1f);
    // UpdatePointPositions and FollowMesh together must bring the placed points, the paths and the
    // lengths up to date; nothing else is called before the lengths are checked.
    for (Measure* m : std::initializer_list<Measure*>{&tape, &circum}) {
        m->UpdatePointPositions(mesh.get());
        m->FollowMesh(mesh.get());
    }
    for (int t = 0; t < 2; ++t) {
        EXPECT_NEAR(tape.length[t], 1.1f * tapeLengths[t], 0.05f) << t;
        EXPECT_NEAR(circum.length[t], 1.1f * circumLengths[t], 0.05f) << t;
    }
    // The expected place comes from a fresh, unscaled mesh. Girth75 reads only indices, so it does
    // not matter that it is given the scaled one.
    EXPECT_NEAR(tape.points[1].position.x, 1.1f * PointAt(*DentedCylinder(), Girth75(*mesh, 10)).position.x,
                1e-3f);

    // Rebuilt from the surface points alone, the paths come back the same.
    for (Measure* m : std::initializer_list<Measure*>{&tape, &circum}) {
        const float before[2] = {m->length[0], m->length[1]};
        // With the stored paths gone, Remeasure has only the surface points to work from and
        // cannot pass by keeping what was there.
        m->segments[0].clear();
        m->segments[1].clear();
        m->Remeasure(mesh.get());
        EXPECT_NEAR(m->length[0], before[0], 0.05f) << m->GetKindText().toStdString();
        EXPECT_NEAR(m->length[1], before[1], 0.05f) << m->GetKindText().toStdString();
    }
    EXPECT_EQ(tape.pointCount, 2);
    EXPECT_EQ(tape.segments[Measure::Surface].size(), 1u);
}

TEST(MeasureKinds, HeightMeasuresDownToItsLevelAndGrabsStrictlyInsideItsSquare)
{
    auto mesh = RoundCylinder();
    HeightMeasure height;
    const SurfacePoint sp = Girth75(*mesh, 0);
    const MeasurePoint p = PointAt(*mesh, sp);
    height.MeasureToPoint(mesh.get(), p, sp);
    height.SetPoint(p, sp);
    height.UpdateLengths();
    // The point is at height 75 and the level starts at 0, so the path down is 75 long.
    EXPECT_NEAR(height.length[Measure::Surface], 75.0f, 1e-4f);
    EXPECT_EQ(height.length[Measure::Basic], 0.0f);
    height.level = 75.0f;
    // Setting level changes no path by itself; RebuildPath applies it and refreshes the lengths.
    height.RebuildPath();
    EXPECT_NEAR(height.length[Measure::Surface], 0.0f, 1e-4f);
    height.level = 0.0f;

    const Vector3 at = height.point.position;
    struct Case {
        const char* name;
        Vector3 origin, direction;
        bool grabs;
    } cases[] = {
        {"straight down onto the square", at + Vector3(10, 100, 10), {0, -1, 0}, true},
        {"parallel to the level", at, {1, 1e-6f, 0}, false},
        {"pointing away", at + Vector3(0, 10, 0), {0, 1, 0}, false},
        {"exactly 100 mm off in x", at + Vector3(100, 100, 0), {0, -1, 0}, false},
        {"exactly 100 mm off in z", at + Vector3(0, 100, -100), {0, -1, 0}, false},
        {"just inside", at + Vector3(99.5f, 100, 99.5f), {0, -1, 0}, true},
    };
    for (const Case& c : cases) {
        // The flag starts at the opposite of the expected answer, so TestGrab has to write it on a
        // miss as well as on a hit.
        height.grabbed = !c.grabs;
        EXPECT_EQ(height.TestGrab(c.origin, c.direction), c.grabs) << c.name;
        EXPECT_EQ(height.grabbed, c.grabs) << c.name;
    }
}

TEST(MeasureKinds, RecordsRoundTripEveryKind)
{
    auto mesh = DentedCylinder();
    TapeMeasure tape;
    TapeThrough(tape, *mesh, {2, 10, 14});
    // A tape starts as type 0, so type 1 shows that the type is really read back and not left at
    // its default.
    tape.SetType(1);
    CircumMeasure circum;
    CircumThrough(circum, *mesh, 0, 8, 16);
    HeightMeasure height;
    const SurfacePoint sp = Girth75(*mesh, 3);
    height.MeasureToPoint(mesh.get(), PointAt(*mesh, sp), sp);
    height.SetPoint(PointAt(*mesh, sp), sp);
    height.level = 20.0f;
    height.RebuildPath();
    // A letter outside ASCII checks that the encoding of the name survives the trip.
    height.name = QStringLiteral("Höhe");

    const Measure* written[] = {&tape, &circum, &height};
    for (const Measure* original : written) {
        FILE* f = Rewound(*original);
        int32_t kind = 0;
        // Read starts behind the kind, because the kind must be known first to choose the class
        // that reads the rest.
        ASSERT_EQ(std::fread(&kind, 4, 1, f), 1u);
        EXPECT_EQ(kind, original->Kind());
        std::unique_ptr<Measure> read;
        if (kind == kTapeMeasureKind) read = std::make_unique<TapeMeasure>();
        if (kind == kCircumMeasureKind) read = std::make_unique<CircumMeasure>();
        if (kind == kHeightMeasureKind) read = std::make_unique<HeightMeasure>();
        ASSERT_TRUE(read);
        ASSERT_TRUE(read->Read(f, 3));
        EXPECT_EQ(std::fgetc(f), EOF) << "the record was read whole";
        std::fclose(f);
        EXPECT_EQ(read->name, original->name);
        EXPECT_EQ(read->type, original->type);
        for (int t = 0; t < 2; ++t) {
            ASSERT_EQ(read->segments[t].size(), original->segments[t].size());
            for (size_t i = 0; i < read->segments[t].size(); ++i) {
                const auto& a = read->segments[t][i].points;
                const auto& b = original->segments[t][i].points;
                ASSERT_EQ(a.size(), b.size());
                for (size_t k = 0; k < a.size(); ++k) {
                    EXPECT_TRUE(SamePlace(a[k].surfacePoint, b[k].surfacePoint));
                    EXPECT_EQ(a[k].normal, b[k].normal);
                    EXPECT_EQ(a[k].position, Vector3()); // until evaluated on a mesh
                }
            }
        }
        if (kind != kHeightMeasureKind) { // a height is only ever remeasured
            // A loaded path has surface points but no positions, so its lengths mean nothing until
            // the mesh has been applied.
            read->UpdatePointPositions(mesh.get());
            read->FollowMesh(mesh.get());
            for (int t = 0; t < 2; ++t) EXPECT_NEAR(read->length[t], original->length[t], 0.05f);
        }
        read->segments[0].clear();
        read->segments[1].clear();
        read->Remeasure(mesh.get());
        for (int t = 0; t < 2; ++t) EXPECT_NEAR(read->length[t], original->length[t], 0.05f);
    }
    // An old record without segment blocks is rebuilt from its points.
    FILE* old = std::tmpfile();
    // The kind part holds neither the kind nor the segment blocks, so it can stand in for an older
    // record and be passed to Read from its start.
    ASSERT_TRUE(circum.WriteKindPart(old));
    std::rewind(old);
    CircumMeasure first;
    ASSERT_TRUE(first.Read(old, 1));
    // Version 1 stops before the plane normal: its 12 bytes are left.
    const long at = std::ftell(old);
    std::fseek(old, 0, SEEK_END);
    EXPECT_EQ(std::ftell(old) - at, 12);
    std::fclose(old);
    EXPECT_TRUE(first.segments[1].empty());
    // The version 1 read left out the plane normal, so the length can only match if the plane is
    // worked out again from the three points.
    first.Remeasure(mesh.get());
    EXPECT_NEAR(first.length[1], circum.length[1], 0.05f);
}

TEST(MeasureKinds, DamagedRecordsAndForeignPointsChangeNothing)
{
    auto mesh = RoundCylinder();
    TapeMeasure tape;
    TapeThrough(tape, *mesh, {0, 5});
    CircumMeasure circum;
    CircumThrough(circum, *mesh, 0, 8, 16);
    HeightMeasure height;
    height.SetPoint(PointAt(*mesh, Girth75(*mesh, 1)), Girth75(*mesh, 1));
    height.RebuildPath();

    for (Measure* original : std::initializer_list<Measure*>{&tape, &circum, &height}) {
        FILE* f = Rewound(*original);
        std::fseek(f, 0, SEEK_END);
        const long size = std::ftell(f);
        std::rewind(f);
        std::vector<unsigned char> bytes(static_cast<size_t>(size));
        ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), f), bytes.size());
        std::fclose(f);
        // Every cut short of the whole record is refused and leaves the
        // measure as it was.
        for (size_t cut = 4; cut < bytes.size(); cut += 3) {
            // The part leaves out the four bytes of the kind, as Read expects, so the first cut
            // gives an empty file. Steps of 3 let the cuts fall at each offset within a four-byte
            // field.
            FILE* part = std::tmpfile();
            std::fwrite(bytes.data() + 4, 1, cut - 4, part);
            std::rewind(part);
            std::unique_ptr<Measure> target;
            if (original->Kind() == kTapeMeasureKind) target = std::make_unique<TapeMeasure>();
            if (original->Kind() == kCircumMeasureKind) target = std::make_unique<CircumMeasure>();
            if (original->Kind() == kHeightMeasureKind) target = std::make_unique<HeightMeasure>();
            // Default names carry the measure's own id, so the name is noted per target. A cut
            // late in the record comes after the name, which must still not be taken over.
            const QString name = target->name;
            EXPECT_FALSE(target->Read(part, 3)) << cut;
            std::fclose(part);
            EXPECT_EQ(target->name, name) << cut;
            EXPECT_TRUE(target->segments[0].empty() && target->segments[1].empty()) << cut;
        }
    }

    // A tape point count far beyond the file.
    FILE* huge = std::tmpfile();
    TapeMeasure named;
    ASSERT_TRUE(named.WriteKindPart(huge));
    // The part of an empty tape ends with its point count, so overwriting the last four bytes
    // claims 268,435,456 points with no data behind them.
    std::fseek(huge, -4, SEEK_END);
    const int32_t many = 1 << 28;
    std::fwrite(&many, 4, 1, huge);
    std::rewind(huge);
    TapeMeasure target;
    EXPECT_FALSE(target.Read(huge, 3));
    EXPECT_TRUE(target.surfacePoints.empty());
    std::fclose(huge);

    // Surface points the mesh does not hold: remeasuring and measuring
    // leave the measures as they are instead of reading past the mesh.
    auto small = Cylinder(6, 2, 0.0f, 10.0f, [](int, int) { return 10.0f; });
    for (Measure* m : std::initializer_list<Measure*>{&tape, &circum, &height}) {
        // The small mesh has one band of six columns, 12 triangles, while the measures refer to
        // triangle 48 and up.
        EXPECT_FALSE(m->FitsMesh(small.get()));
        const float before = m->length[1];
        m->segments[0].clear();
        m->segments[1].clear();
        m->Remeasure(small.get());
        EXPECT_TRUE(m->segments[1].empty());
        // The length stays even though the segments were cleared, which shows that Remeasure
        // returned before touching anything.
        EXPECT_EQ(m->length[1], before);
    }
    SurfacePoint foreign = Girth75(*mesh, 3);
    // The triangle, 54, does exist in this mesh; only a stored corner is out of range, so checking
    // the triangle number alone would not catch it.
    foreign.hostCorners[1] = 1u << 30;
    TapeMeasure one;
    TapeThrough(one, *mesh, {0});
    one.MeasureToPoint(mesh.get(), PointAt(*mesh, foreign), foreign); // no read past the normals
}
