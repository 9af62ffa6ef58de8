// The measure file on a small skinned avatar: round trips of every kind, the
// older plain form, the refusals that change nothing, and the undo step of
// an opened file.
#include "avatar/Avatar.h"
#include "avatar/MeasureKinds.h"
#include "avatar/SkinController.h"
#include "core/FileContainer.h"
#include "support/DocumentFixture.h"
#include "support/RecordFiles.h"
#include "support/SkinnedBody.h"
#include "scene/Joint.h"
#include "support/TestSeams.h"
#include "undo/UnReChangeMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <cstdio>
#include <memory>

using namespace Sartorine;

namespace {

const QString kMeasureCorrupted = "Failed to load - corrupted File.";
const QString kMeasureNewer = "Failed to load because this file was created in a higher version.";
// Kind id, header version and size, then a header block of 76 + 19 bytes.
constexpr int kMeasurePayloadOffset = 24 + 76 + 19;

// The four bytes are in the machine's own order, and QByteArray copies them, so taking the address
// of the parameter is fine.
QByteArray MeasureI32(int32_t v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); }

// Runs a writer that wants a FILE* against a temporary binary file and hands back what it wrote,
// so that records can be spliced into files built by hand. The size is taken from the file
// position, so the writer has to finish at the end of its output.
QByteArray MeasureBytes(const std::function<bool(FILE*)>& write)
{
    FILE* f = std::tmpfile();
    EXPECT_TRUE(write(f));
    const long size = std::ftell(f);
    std::rewind(f);
    QByteArray bytes(static_cast<int>(size), '\0');
    EXPECT_EQ(std::fread(bytes.data(), 1, size_t(size), f), size_t(size));
    std::fclose(f);
    return bytes;
}

// Puts a skinned body into the global avatar, so that measures have a mesh to lie on, and offers
// helpers that place measures, snapshot the document and compare what was read with what was
// written.
class MeasureFile : public VstTest::Document {
protected:
    void SetUp() override
    {
        Document::SetUp();
        body = std::make_unique<VstTest::SkinnedBody>();
        body->LoadIntoAvatar();
        folder = VstTest::MakeScratchFolder();
        gLibrary.measureFile.SetFilePath("NULL");
    }
    void TearDown() override
    {
        // The order matters. Clearing the history while the measures are still listed passes them
        // to the avatar's loadedMeasures, the list is then emptied without deleting, and the
        // release lets go of what the avatar holds. The body goes last, after the measures that
        // lie on its skin.
        editor.ClearUndoStack();
        gLibrary.avatar.measures.Clear(false);
        gLibrary.avatar.ReleaseLoadedMeasures();
        body.reset();
        Document::TearDown();
    }

    const Mesh& Skin() const { return *gLibrary.avatar.MeasureMesh(); }

    // The triangle whose centre lies nearest to the point on the tube at the
    // angle and height, with its corners and equal weights.
    SurfacePoint Near(float degrees, float y) const
    {
        const Mesh& m = Skin();
        const float a = degrees * 3.14159265f / 180.0f;
        // The angle runs from the x axis towards z on a circle of radius 150. Near(60, 800) aims
        // at about (75, 800, 129.9).
        const Vector3 target(150.0f * std::cos(a), y, 150.0f * std::sin(a));
        uint32_t best = 0;
        float bestDistance = 1e30f;
        for (uint32_t t = 0; t < m.triangleCount; ++t) {
            const uint32_t* v = &m.indices[3 * t];
            const Vector3 c = (m.positions[v[0]] + m.positions[v[1]] + m.positions[v[2]]) / 3.0f;
            const float d = (c - target).Length();
            // The strict comparison keeps the lowest triangle index when two centres are equally
            // near, so the choice is repeatable.
            if (d < bestDistance) bestDistance = d, best = t;
        }
        SurfacePoint sp;
        SetSurfaceTriangle(sp, best);
        for (int k = 0; k < 3; ++k) {
            sp.hostCorners[k] = m.indices[3 * best + uint32_t(k)];
            sp.weights[k] = 1.0f / 3.0f;
        }
        return sp;
    }
    MeasurePoint PointOf(const SurfacePoint& sp) const
    {
        MeasurePoint p;
        MakeMeasurePoint(&Skin(), sp, p);
        // Stores the triangle, corners and weights in the point too, so that points on a path can
        // later be compared by place and not only by position.
        p.surfacePoint = sp;
        return p;
    }

    // The same triangle, a point off its centre: weights of their own, so
    // that a reader that drops or mixes them reads another place back.
    static SurfacePoint OffCentre(SurfacePoint sp)
    {
        // The weights still add up to 1, which keeps the point inside the triangle, and no two are
        // equal, so a swapped pair shows.
        sp.weights[0] = 0.2f;
        sp.weights[1] = 0.3f;
        sp.weights[2] = 0.5f;
        return sp;
    }

    // One measure of each kind in the avatar's list, as the tool makes them,
    // every field the file carries away from its default: the types, the
    // height's level, the weights.
    void AddOneOfEach()
    {
        Avatar& avatar = gLibrary.avatar;
        TapeMeasure tape;
        for (float degrees : {0.0f, 60.0f, 100.0f}) {
            const SurfacePoint sp = OffCentre(Near(degrees, 800.0f));
            // The path to the new point is measured before the point is added, as the tool does
            // while the cursor moves. Three points therefore leave two segments on each path.
            tape.MeasureToPoint(&Skin(), PointOf(sp), sp);
            tape.AddPoint(PointOf(sp), sp);
        }
        tape.SetType(1);
        tape.UpdateLengths();
        // From 0 to 100 degrees at radius 150 the arc is about 262 long, so the bound only rules
        // out a missing or broken path.
        ASSERT_GT(tape.length[1], 100.0f);
        ASSERT_NE(avatar.AddMeasureCopy(kTapeMeasureKind, tape), nullptr);

        CircumMeasure circum;
        for (float degrees : {0.0f, 120.0f}) {
            const SurfacePoint sp = OffCentre(Near(degrees, 1000.0f));
            circum.SetPoint(PointOf(sp), sp);
            // The count is raised by hand after each placed point. The third point is measured
            // while the count is still 2, then placed and counted, and only then is the segment
            // committed.
            ++circum.pointCount;
        }
        const SurfacePoint third = OffCentre(Near(240.0f, 1000.0f));
        circum.MeasureToPoint(&Skin(), PointOf(third), third);
        circum.SetPoint(PointOf(third), third);
        ++circum.pointCount;
        circum.CommitCurrentSegment();
        circum.SetType(1);
        circum.UpdateLengths();
        // A full turn at radius 150 is about 942. The faceted skin gives a little less, still well
        // above the bound.
        ASSERT_GT(circum.length[1], 800.0f);
        ASSERT_NE(avatar.AddMeasureCopy(kCircumMeasureKind, circum), nullptr);

        HeightMeasure height;
        // The level is set before measuring because the length runs from it: a point near 1200
        // over a level of 250 gives roughly 950.
        height.level = 250.0f;
        const SurfacePoint top = OffCentre(Near(30.0f, 1200.0f));
        height.MeasureToPoint(&Skin(), PointOf(top), top);
        height.SetPoint(PointOf(top), top);
        height.UpdateLengths();
        ASSERT_NE(avatar.AddMeasureCopy(kHeightMeasureKind, height), nullptr);
        // Adding a measure selects it, so the selection is dropped to give each test a known
        // start.
        gLibrary.DeselectAll();
    }

    // Holds the list as pointers, so replacing a measure with an equal copy also counts as a
    // change. The number of undo steps and the remembered file path complete what a refused file
    // must leave alone.
    struct Kept {
        std::vector<Measure*> measures;
        size_t steps = 0;
        QString path;
    };
    Kept State() const
    {
        return {gLibrary.avatar.measures.elements, editor.undoStack.size(),
                gLibrary.measureFile.path};
    }
    void ExpectUnchanged(const Kept& k, const char* what) const
    {
        EXPECT_EQ(gLibrary.avatar.measures.elements, k.measures) << what;
        EXPECT_EQ(editor.undoStack.size(), k.steps) << what;
        EXPECT_EQ(gLibrary.measureFile.path, k.path) << what;
    }

    // The weights are compared exactly, without a tolerance, because a stored place is meant to
    // come back as written and not be computed again.
    static void ExpectSamePlace(const SurfacePoint& in, const SurfacePoint& out, const std::string& what)
    {
        EXPECT_EQ(SurfaceTriangle(in), SurfaceTriangle(out)) << what;
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(in.hostCorners[k], out.hostCorners[k]) << what << " corner " << k;
            EXPECT_EQ(in.weights[k], out.weights[k]) << what << " weight " << k;
        }
    }
    // The placed points and the fields of each kind: what a reader that
    // dropped one of them would give back wrong.
    static void ExpectSameKindFields(const Measure& in, const Measure& out)
    {
        // The casts below follow the kind of the first measure alone, so both arguments must be of
        // the same kind. Callers compare the kinds first.
        const std::string kind = std::to_string(in.Kind());
        if (in.Kind() == kTapeMeasureKind) {
            const auto& a = static_cast<const TapeMeasure&>(in).surfacePoints;
            const auto& b = static_cast<const TapeMeasure&>(out).surfacePoints;
            // Stops this helper before the loop could index past the shorter list.
            ASSERT_EQ(a.size(), b.size());
            for (size_t k = 0; k < a.size(); ++k) ExpectSamePlace(a[k], b[k], "tape point " + std::to_string(k));
        } else if (in.Kind() == kCircumMeasureKind) {
            const auto& a = static_cast<const CircumMeasure&>(in);
            const auto& b = static_cast<const CircumMeasure&>(out);
            for (size_t k = 0; k < 3; ++k)
                ExpectSamePlace(a.surfacePoints[k], b.surfacePoints[k], "circumference point " + std::to_string(k));
            EXPECT_EQ(a.planeNormal, b.planeNormal);
        } else {
            const auto& a = static_cast<const HeightMeasure&>(in);
            const auto& b = static_cast<const HeightMeasure&>(out);
            ExpectSamePlace(a.surfacePoint, b.surfacePoint, "height point");
            EXPECT_EQ(a.level, b.level);
        }
    }

    std::unique_ptr<VstTest::SkinnedBody> body;
    QString folder;
};

} // namespace

TEST_F(MeasureFile, EveryKindRoundTripsAndTheOpenIsOneUndoStep)
{
    AddOneOfEach();
    Avatar& avatar = gLibrary.avatar;
    const std::vector<Measure*> before = avatar.measures.elements;
    // Selects the circumference so that undoing the open has a selection to bring back.
    before[1]->Select();
    const QString path = folder + "/body.mea";
    ASSERT_TRUE(avatar.SaveMeasureFile(path));
    EXPECT_EQ(gLibrary.measureFile.path, path);
    EXPECT_EQ(VstTest::ReadAll(path).mid(0, 16), QByteArray(" MEA        TAV "));

    const size_t steps = editor.undoStack.size();
    VstTest::ScriptedMessages messages;
    ASSERT_TRUE(avatar.LoadMeasureFile(path, true));
    EXPECT_TRUE(messages.Shown().empty());
    // A copy of the pointers, not a reference, since the list itself changes with each undo, redo
    // and load below.
    const std::vector<Measure*> loaded = avatar.measures.elements;
    ASSERT_EQ(loaded.size(), 3u);
    ASSERT_EQ(editor.undoStack.size(), steps + 1);
    auto* record = dynamic_cast<UnReChangeMeasure*>(editor.undoStack.back());
    ASSERT_NE(record, nullptr);
    // The new measures belong to the step that brought them in, which also keeps the former list
    // for its undo. That is why the pointers in both vectors stay usable through the undo and redo
    // below.
    EXPECT_EQ(record->ownedItems, loaded);
    EXPECT_EQ(before[1]->type, 1) << "the fixture's circumference shows its surface path";
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(loaded[i], before[i]);
        EXPECT_EQ(loaded[i]->Kind(), before[i]->Kind());
        EXPECT_EQ(loaded[i]->name, before[i]->name);
        EXPECT_EQ(loaded[i]->type, before[i]->type);
        // Lengths get a tolerance because the paths are measured again on the skin after reading,
        // while the kind's own fields are compared exactly.
        for (int t = 0; t < 2; ++t) EXPECT_NEAR(loaded[i]->length[t], before[i]->length[t], 0.05f) << " type " << t;
        ExpectSameKindFields(*loaded[i], *before[i]);
    }
    const auto* tapeIn = static_cast<const TapeMeasure*>(loaded[0]);
    const auto* tapeOut = static_cast<const TapeMeasure*>(before[0]);
    ASSERT_EQ(tapeIn->surfacePoints.size(), 3u);
    for (size_t k = 0; k < 3; ++k)
        EXPECT_EQ(SurfaceTriangle(tapeIn->surfacePoints[k]), SurfaceTriangle(tapeOut->surfacePoints[k]));
    EXPECT_EQ(tapeIn->points.size(), 3u) << "remeasured on the skin";

    record->Undo(&editor);
    EXPECT_EQ(avatar.measures.elements, before);
    EXPECT_TRUE(before[1]->IsSelected()) << "the selection before";
    record->Redo(&editor);
    EXPECT_EQ(avatar.measures.elements, loaded);

    // Without a skin to fit them to, the paths stay as read: every stored
    // point of both paths comes back, with its triangle, corners, weights
    // and normal.
    {
        SkinController* skinController = avatar.mainSkinController;
        // The controller is taken away only for the load and put back at once, before anything
        // else needs the skin.
        avatar.mainSkinController = nullptr;
        ASSERT_TRUE(avatar.LoadMeasureFile(path, false));
        avatar.mainSkinController = skinController;
        ASSERT_EQ(avatar.measures.size(), 3u);
        // Counts the points that were really compared. Empty paths on both sides would pass the
        // size checks and skip the inner loop, so the total is checked at the end.
        size_t compared = 0;
        for (size_t i = 0; i < 3; ++i)
            for (int t = 0; t < 2; ++t) {
                SCOPED_TRACE(std::to_string(i) + " path " + std::to_string(t));
                const std::vector<MeasurePointList>& in = avatar.measures[i]->segments[t];
                const std::vector<MeasurePointList>& out = before[i]->segments[t];
                ASSERT_EQ(in.size(), out.size());
                for (size_t l = 0; l < in.size(); ++l) {
                    ASSERT_EQ(in[l].points.size(), out[l].points.size());
                    for (size_t k = 0; k < in[l].points.size(); ++k, ++compared) {
                        ExpectSamePlace(in[l].points[k].surfacePoint, out[l].points[k].surfacePoint,
                                        "point " + std::to_string(k));
                        EXPECT_EQ(in[l].points[k].normal, out[l].points[k].normal);
                    }
                }
            }
        EXPECT_GT(compared, 20u);
        // This load made no undo step, so the earlier list is put back by hand. The measures just
        // read stay in the avatar's loadedMeasures until TearDown releases them.
        avatar.measures.elements = loaded;
    }

    // The skin moves: the paths follow it.
    Mesh& skin = *gLibrary.avatar.mainSkinController;
    // Scaling x and z by 1.2 and leaving y alone stretches a level girth by the same factor: about
    // 942 becomes about 1131.
    for (Vector3& p : skin.positions) p = Vector3(p.x * 1.2f, p.y, p.z * 1.2f);
    const float girth = loaded[1]->length[1];
    avatar.RecomputeMeasures();
    EXPECT_NEAR(loaded[1]->length[1], 1.2f * girth, 0.5f);
}

TEST_F(MeasureFile, AnEmptyListAndTheOlderPlainFormsLoad)
{
    AddOneOfEach();
    Avatar& avatar = gLibrary.avatar;
    const std::vector<Measure*> three = avatar.measures.elements;

    // Count 0 empties the list, undoably.
    const QString emptyPath = folder + "/empty.mea";
    {
        const ElementVector<Measure*> keep = avatar.measures;
        // Empties the list directly, with neither a deletion nor an undo step, just long enough to
        // save a file without measures.
        avatar.measures.elements.clear();
        ASSERT_TRUE(avatar.SaveMeasureFile(emptyPath));
        avatar.measures.elements = keep.elements;
    }
    // Compares everything from the payload to the end of the file: version 3, then a count of 0,
    // and not one byte more.
    EXPECT_EQ(VstTest::ReadAll(emptyPath).mid(kMeasurePayloadOffset), MeasureI32(3) + MeasureI32(0));
    ASSERT_TRUE(avatar.LoadMeasureFile(emptyPath, true));
    EXPECT_TRUE(avatar.measures.empty());
    editor.undoStack.back()->Undo(&editor);
    EXPECT_EQ(avatar.measures.elements, three);

    // The text header of version 2 before the same payload.
    QByteArray records;
    // Uses the same Write for each record as a saved list does, so only the header in front of the
    // payload differs from the current form.
    for (const Measure* m : three) records += MeasureBytes([&](FILE* f) { return m->Write(f); });
    const QString plain = folder + "/plain.mea";
    VstTest::WriteAll(plain, "version:2|^^|" + MeasureI32(3) + records);
    ASSERT_TRUE(avatar.LoadMeasureFile(plain, false));
    ASSERT_EQ(avatar.measures.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(avatar.measures[i]->length[1], three[i]->length[1], 0.05f) << i;
    EXPECT_TRUE(avatar.loadedMeasures.Contains(avatar.measures[0])) << "owned without undo";

    // Version 1 holds no paths: the tape is rebuilt from its points.
    const QByteArray oldTape = MeasureI32(kTapeMeasureKind) + MeasureBytes([&](FILE* f) {
                                   return three[0]->WriteKindPart(f);
                               });
    const QString old = folder + "/old.mea";
    VstTest::WriteAll(old, "version:1|^^|" + MeasureI32(1) + oldTape);
    ASSERT_TRUE(avatar.LoadMeasureFile(old, false));
    ASSERT_EQ(avatar.measures.size(), 1u);
    // Three placed points make two segments, so this shows that the path was rebuilt and not left
    // empty.
    EXPECT_EQ(avatar.measures[0]->segments[1].size(), 2u);
    EXPECT_NEAR(avatar.measures[0]->length[1], three[0]->length[1], 0.05f);
}

TEST_F(MeasureFile, DamagedForeignAndNewerFilesChangeNothing)
{
    AddOneOfEach();
    Avatar& avatar = gLibrary.avatar;
    // Selected up front so that each refusal can be seen to keep the selection as well as the
    // list.
    avatar.measures[0]->Select();
    const QString good = folder + "/good.mea";
    ASSERT_TRUE(avatar.SaveMeasureFile(good));
    const QByteArray bytes = VstTest::ReadAll(good);
    // The payload starts with four bytes of version and four of count, which puts the kind id of
    // the first record at 119 + 8 = 127.
    const int firstRecord = kMeasurePayloadOffset + 8;

    // A tape placed on triangle 1e6 of a skin that has a few hundred.
    TapeMeasure far;
    SurfacePoint off;
    SetSurfaceTriangle(off, 1000000u);
    far.surfacePoints = {off};
    far.pointCount = 1;
    const QByteArray farRecord = MeasureBytes([&](FILE* f) { return far.Write(f); });

    // A tape whose point, or a point of whose path, has weights that put it
    // far off its triangle (the plane cuts through such a point overflow);
    // weights of -1 and 2 are the bound, and read.
    auto tapeWith = [&](float weight, bool onPath) {
        TapeMeasure tape;
        tape.CopyFrom(static_cast<const TapeMeasure&>(*avatar.measures[0]));
        tape.name = "far";
        SurfacePoint& sp = onPath ? tape.segments[Measure::Surface].front().points.front().surfacePoint
                                  : tape.surfacePoints.front();
        // The weights still add up to 1, so only their range can be the reason for a refusal. A
        // weight of 2 pairs with -1 and sits exactly on both bounds; 2.001 pairs with -1.001 and
        // is past both.
        sp.weights[0] = weight;
        sp.weights[1] = 1.0f - weight;
        sp.weights[2] = 0.0f;
        return "version:3|^^|" + MeasureI32(1) + MeasureBytes([&](FILE* f) { return tape.Write(f); });
    };
    for (float bound : {-1.0f, 2.0f})
        for (bool onPath : {false, true}) {
            const QString path = folder + "/bound.mea";
            VstTest::WriteAll(path, tapeWith(bound, onPath));
            VstTest::ScriptedMessages messages;
            EXPECT_TRUE(avatar.LoadMeasureFile(path, true)) << bound << " " << onPath;
            EXPECT_TRUE(messages.Shown().empty());
            // Brings the original list and its selection back, so that the next tapeWith copies
            // the original tape and the cases below start from it.
            editor.Undo();
        }

    QByteArray withVersion4 = bytes;
    // Four bytes replace four, so nothing behind them moves and the version is the only difference
    // from a good file.
    withVersion4.replace(kMeasurePayloadOffset, 4, MeasureI32(4));
    QByteArray kind7 = bytes;
    kind7.replace(firstRecord, 4, MeasureI32(7));
    QByteArray countPastEnd = bytes;
    // This claims 268435455 records, far more than the file has bytes for, so the reader has to
    // find the count impossible or run out of data.
    countPastEnd.replace(kMeasurePayloadOffset + 4, 4, MeasureI32(0x0fffffff));
    struct Case {
        const char* name;
        QByteArray file;
        QString message;
    } cases[] = {
        {"version 4", withVersion4, kMeasureNewer},
        {"text form of version 4", "version:4|^^|" + MeasureI32(0), kMeasureNewer},
        {"a record of kind 7", kind7, kMeasureCorrupted},
        {"a count past the end", countPastEnd, kMeasureCorrupted},
        {"a triangle past the skin", "version:3|^^|" + MeasureI32(1) + farRecord, kMeasureCorrupted},
        {"a point far off its triangle", tapeWith(1e30f, false), kMeasureCorrupted},
        {"a point just past the bound", tapeWith(2.001f, false), kMeasureCorrupted},
        {"a path point far off its triangle", tapeWith(-1e30f, true), kMeasureCorrupted},
        {"cut inside a record", bytes.left(bytes.size() - 20), kMeasureCorrupted},
        {"no header", "garbage", kMeasureCorrupted},
    };
    for (const Case& c : cases) {
        const QString path = folder + "/bad.mea";
        VstTest::WriteAll(path, c.file);
        // Taken anew for each case, so a change is reported under the name of the file that caused
        // it.
        const Kept kept = State();
        // A fresh recorder for each case, so the count of exactly one message covers this load
        // alone.
        VstTest::ScriptedMessages messages;
        EXPECT_FALSE(avatar.LoadMeasureFile(path, true)) << c.name;
        ASSERT_EQ(messages.Shown().size(), 1u) << c.name;
        EXPECT_EQ(messages.Shown()[0].text, c.message) << c.name;
        ExpectUnchanged(kept, c.name);
        EXPECT_TRUE(avatar.measures[0]->IsSelected()) << c.name;
    }
    // A file that cannot be opened is refused without any message, unlike one that opens but holds
    // bad content.
    VstTest::ScriptedMessages messages;
    const Kept kept = State();
    EXPECT_FALSE(avatar.LoadMeasureFile(folder + "/missing.mea", true));
    EXPECT_TRUE(messages.Shown().empty());
    ExpectUnchanged(kept, "a missing file");
}

TEST_F(MeasureFile, TheMeasuresFollowTheSkinWhenTheBodyMoves)
{
    // Through both ways the skin moves: a re-skin of changed skins and a
    // simulation tick.
    const std::pair<const char*, std::function<void()>> routes[] = {
        {"re-skin", [] { gLibrary.ReskinChangedSkins(); }},
        {"tick", [] {
             bool ended = false;
             gLibrary.StepControllers(1, 1.0f / 30.0f, ended);
         }},
    };
    for (const auto& route : routes) {
        Avatar& avatar = gLibrary.avatar;
        // The second route appends to the measures of the first, so the new ones start at 0 and
        // then at 3. AddOneOfEach adds tape, circumference and height in that order, which fixes
        // the casts below.
        const size_t first = avatar.measures.size();
        AddOneOfEach();
        ASSERT_EQ(avatar.measures.size(), first + 3);
        auto* tape = static_cast<TapeMeasure*>(avatar.measures[first]);
        auto* height = static_cast<HeightMeasure*>(avatar.measures[first + 2]);
        ASSERT_FALSE(tape->points.empty());
        // Both starting positions are copied by value, since the measures update their points in
        // place when the skin moves.
        const float tapeStart = tape->points[0].position.y;
        const Vector3 before = height->point.position;

        // The whole body 100 mm up.
        Joint* pelvis = body->joints[VstTest::SkinnedBody::Pelvis];
        // Moving the pelvis moves the joints below it and so the skin. Nothing here asks for the
        // measures to be computed again: the route itself has to do that.
        pelvis->SetLocalMatrix(Matrix4::Translation({0, 100, 0}).Multiply(pelvis->localMatrix));
        route.second();
        EXPECT_NEAR(height->point.position.y, before.y + 100.0f, 0.5f) << route.first;
        ASSERT_FALSE(tape->points.empty()) << route.first;
        EXPECT_NEAR(tape->points[0].position.y, tapeStart + 100.0f, 0.5f) << route.first;

        // Moves the body back and re-skins it whichever route ran. Otherwise the second route
        // would place its measures on a body that already stands 100 higher.
        pelvis->SetLocalMatrix(Matrix4::Translation({0, -100, 0}).Multiply(pelvis->localMatrix));
        gLibrary.ReskinChangedSkins();
    }
}
