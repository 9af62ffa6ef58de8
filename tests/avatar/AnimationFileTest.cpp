// The animation file: the controller's payload and the deformable block,
// written and read back whole and cut to the play range, the older payloads
// at each version gate, and the refusals that leave the controller as it was.
#include "avatar/AnimationController.h"
#include "avatar/ArticulatedBodyAnimation.h"
#include "avatar/SkinController.h"
#include "avatar/DeformableBodyAnimation.h"
#include "avatar/TransformerAnimation.h"
#include "cloth/ClothController.h"
#include "core/FileContainer.h"
#include "core/STProgressBar.h"
#include "core/STProgressManager.h"
#include "core/Utility.h"
#include "document/Library.h"
#include "graphics/MatShape.h"
#include "pattern/pieces/Pattern.h"
#include "scene/Joint.h"
#include "scene/Transformer3D.h"
#include "support/RecordFiles.h"
#include "support/RecordingFrame.h"
#include "support/SkinnedBody.h"
#include "support/TestSeams.h"
#include "support/TwoPatternGarment.h"
#include "support/InstalledProgress.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zlib.h>

#include <limits>
#include <memory>
#include <vector>

using namespace Sartorine;
using VstTest::Bytes;

namespace {

const char* const kCorrupted = "Failed to load - corrupted File.";
const char* const kVertexCount =
    "Failed to load an animation file due to the different number of vertices count in the "
    "garment.";

// The garment of two patterns (2 and 1 vertices) as the current garment;
// frame k of a recording puts every vertex at x = 10 t, y = its index.
class AnimationFile : public VstTest::TwoPatternGarment {
protected:
    AnimationFile()
    {
        previousCloth = gLibrary.currentClothController;
        previousFrame = gLibrary.mainFrame;
        gLibrary.currentClothController = &cloth;
        gLibrary.mainFrame = &frame;
    }
    ~AnimationFile() override
    {
        // The globals point into this fixture, so they get their earlier values back before its
        // members are destroyed. The path returns to "NULL" because saves and loads set it in the
        // shared library.
        gLibrary.currentClothController = previousCloth;
        gLibrary.mainFrame = previousFrame;
        gLibrary.animationFile.SetFilePath("NULL");
    }

    DeformableBodyAnimation* Recording(const std::vector<float>& times)
    {
        // Positions are written into the live garment and sampled from there, so the garment is
        // left standing at the last time. The index in y starts again at 0 in each pattern.
        auto* recording = new DeformableBodyAnimation("Cloth", &cloth);
        for (float t : times) {
            for (Pattern* p : cloth.patterns)
                for (uint32_t v = 0; v < p->Mesh3D::vertexCount; ++v)
                    p->vertices[v] = Vector3(10.0f * t, float(v), 0.0f);
            recording->RecordFrame(t);
        }
        return recording;
    }
    // x of the garment's first vertex with the loaded animation at t.
    float PlayedX(DeformableBodyAnimation* a, float t)
    {
        a->ResetTarget();
        // ApplyFrame has to turn this true. Without that check an animation that plays nothing
        // could pass on the positions an earlier recording left in the garment.
        bool applied = false;
        a->ApplyFrame(t, 0.0, applied);
        EXPECT_TRUE(applied);
        return cloth.patterns[0]->vertices[0].x;
    }
    // A motion of one node moving up by 50 from t0 to t1.
    static ArticulatedBodyAnimation* Motion(Transformer3D* node, float t0, float t1)
    {
        auto* motion = new ArticulatedBodyAnimation("Walk");
        auto* record = new TransformerAnimation;
        record->kind = 4;
        record->targetNode = node;
        record->keys = {KeyPose(t0, Matrix4::Translation({0, 900, 0})),
                        KeyPose(t1, Matrix4::Translation({0, 950, 0}))};
        motion->records.push_back(record);
        // The keys were added directly, so the range t0 to t1 has to be refreshed from them before
        // the motion is used.
        motion->UpdateTimeRange();
        return motion;
    }
    static DeformableBodyAnimation* Deformable(const AnimationController& c, size_t i)
    {
        // An index past the list throws from at(); an instance of another kind gives null.
        return dynamic_cast<DeformableBodyAnimation*>(c.instances.at(i).animation);
    }
    std::string Saved(AnimationController& c, bool whole)
    {
        // The payload alone, without container or thumbnail, so that it can be compared, cut short
        // and handed straight to ReadAnimation.
        return VstTest::Written([&](FILE* f) { return c.WriteAnimation(f, whole); });
    }
    QString Path(const QString& name) const { return folder.filePath(name); }

    ClothController* previousCloth = nullptr;
    MainFrameBase* previousFrame = nullptr;
    VstTest::ThumbnailFrame frame;
    QTemporaryDir folder;
    VstTest::ScriptedMessages messages;
    // Node names and their nodes, through which a loaded motion finds its targets. Empty unless a
    // test fills it.
    NodeNameMap nodes;
};

TEST_F(AnimationFile, WholeSaveReadsBackEveryInstanceAndThePlayState)
{
    AnimationController saved;
    saved.AddAnimation(Recording({0.0f, 0.5f, 1.0f}), 0.0f, true);
    // One third has no exact float, so the exact comparison of the frame times below shows that
    // they come back unrounded.
    saved.AddAnimation(Recording({0.0f, 1.0f / 3}), 4.0f, true);
    saved.startTime = 0.25f; // the second instance lies outside: whole keeps it
    saved.endTime = 1.0f;
    saved.currentTime = 0.75f;
    saved.framesPerSecond = 24;
    saved.loop = true;
    const QString path = Path("walk.anm");
    ASSERT_TRUE(OpenAnimationFileForWriting(saved, path, true));
    EXPECT_EQ(gLibrary.animationFile.path, path);
    FileContainer container(path, StorageStream, FileKindAnm, "r");
    EXPECT_TRUE(container.HasKindId());
    EXPECT_TRUE(container.HasThumbnail());

    // Cleared after the save, so that the path found after the load was put there by the load.
    gLibrary.animationFile.SetFilePath("NULL");
    AnimationController loaded;
    ASSERT_TRUE(loaded.LoadAnimationFile(path, nodes));
    EXPECT_EQ(gLibrary.animationFile.path, path);
    EXPECT_TRUE(messages.Shown().empty());
    ASSERT_EQ(loaded.instances.size(), 2u);
    EXPECT_EQ(loaded.startTime, 0.25f);
    EXPECT_EQ(loaded.endTime, 1.0f);
    EXPECT_EQ(loaded.currentTime, 0.75f);
    EXPECT_EQ(loaded.framesPerSecond, 24u);
    EXPECT_FALSE(loaded.loop); // written, never applied
    EXPECT_EQ(loaded.instances[1].startOffset, 4.0f);
    for (size_t i = 0; i < 2; ++i) {
        const DeformableBodyAnimation* a = Deformable(saved, i);
        DeformableBodyAnimation* b = Deformable(loaded, i);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->frameTimes, a->frameTimes);
        EXPECT_EQ(b->startTime, a->startTime);
        EXPECT_EQ(b->endTime, a->endTime);
        EXPECT_EQ(b->vertexCount, 3);
        EXPECT_EQ(b->name, "Cloth");
        EXPECT_TRUE(b->framesInMeshOrder);
        EXPECT_EQ(b->target, &cloth);
        // The loaded animation must have a temporary file of its own and not share that of the
        // saved one, which is still alive.
        EXPECT_NE(b->tempPath, a->tempPath);
    }
    // 0.75 lies halfway between the frames at 0.5 (x = 5) and 1 (x = 10). No frame holds 7.5, so
    // this also shows that playing blends the loaded frames.
    EXPECT_FLOAT_EQ(PlayedX(Deformable(loaded, 0), 0.75f), 7.5f);
    EXPECT_FLOAT_EQ(cloth.patterns[1]->vertices[0].y, 0.0f);
    EXPECT_FLOAT_EQ(cloth.patterns[0]->vertices[1].y, 1.0f);
    // Once its animations are removed the file is no longer the current one.
    loaded.RemoveGarmentAnimations();
    EXPECT_EQ(gLibrary.animationFile.path, "NULL");
}

TEST_F(AnimationFile, SavingAndLoadingEndOnTheirLastProgressTexts)
{
    AnimationController saved;
    saved.AddAnimation(Recording({0, 1}), 0.0f, true);
    VstTest::InstalledProgress installed;
    STProgressManager& progress = installed.manager;
    const std::string bytes = Saved(saved, true);
    ASSERT_NE(progress.GetProgressBar(), nullptr);
    // Taken before the load, which reports to the same manager and replaces the text. If loading
    // reported nothing, the text of the save would still stand there afterwards.
    const QString afterSave = progress.GetProgressBar()->label->text();
    VstTest::Stream in(bytes);
    AnimationController loaded;
    EXPECT_TRUE(loaded.ReadAnimation(in.File(), nodes));
    const QString afterLoad = progress.GetProgressBar()->label->text();
    EXPECT_EQ(afterSave, "Complete... 100%");
    EXPECT_EQ(afterLoad, "Loading Animation... 95%");
}

TEST_F(AnimationFile, PlayRangeSaveKeepsTheOverlappingInstancesCutToTheRange)
{
    struct Case {
        const char* name;
        // A range end between two frames gets a new blended frame: at 0.5 x is 5, at 2.5 it is 25.
        // Between 1.25 and 1.75 there is no recorded frame at all, so both frames read back are
        // blended ones.
        float start, end, offset;
        // With an offset of 1 the range 0.5 to 2.5 is -0.5 to 1.5 in the animation's time, so the
        // frames at 0 and 1 stay and one is added at 1.5.
        std::vector<float> times; // what reads back, in the animation's time
        // The margin works both ways. An end at 2.000005 adds no frame behind the one at 2, and a
        // start at 3.000005 still catches an animation whose last frame is at 3.
        std::vector<float> x;     // the first vertex at those times
    } cases[] = {
        {"blended ends", 0.5f, 2.5f, 0.0f, {0.5f, 1, 2, 2.5f}, {5, 10, 20, 25}},
        {"offset instance", 0.5f, 2.5f, 1.0f, {0, 1, 1.5f}, {0, 10, 15}},
        {"end within the margin of a frame", 0.0f, 2.000005f, 0.0f, {0, 1, 2}, {0, 10, 20}},
        {"inside one interval", 1.25f, 1.75f, 0.0f, {1.25f, 1.75f}, {12.5f, 17.5f}},
        {"touching within the margin", 3.000005f, 9.0f, 0.0f, {3}, {30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimationController saved;
        saved.AddAnimation(Recording({0, 1, 2, 3}), c.offset, false);
        saved.AddAnimation(Recording({0, 1}), 20.0f, false); // outside the range
        saved.startTime = c.start;
        saved.endTime = c.end;
        VstTest::Stream in(Saved(saved, false));
        AnimationController loaded;
        ASSERT_TRUE(loaded.ReadAnimation(in.File(), nodes));
        EXPECT_TRUE(in.AtEnd());
        ASSERT_EQ(loaded.instances.size(), 1u);
        // The cut changes the frame times and not the offset, so what is left plays at the same
        // controller time as before.
        EXPECT_EQ(loaded.instances[0].startOffset, c.offset);
        DeformableBodyAnimation* a = Deformable(loaded, 0);
        ASSERT_EQ(a->frameTimes.size(), c.times.size());
        for (size_t k = 0; k < c.times.size(); ++k) {
            EXPECT_FLOAT_EQ(a->frameTimes[k], c.times[k]) << k;
            // A single frame is checked by its time alone and is not played.
            if (c.times.size() >= 2) {
                EXPECT_FLOAT_EQ(PlayedX(a, a->frameTimes[k]), c.x[k]) << k;
            }
        }
    }
}

// A deformable block of 3 vertices written by hand in the form of a version.
std::string Block(int version, const std::string& name, const std::vector<float>& times,
                  bool meshOrder = false, int32_t vertices = 3, int32_t kind = 1)
{
    // The fields are appended in file order, so the order of these lines is the format. The name
    // comes with version 6, a further byte with 11, the source kind with 2 and the target's name
    // with 4.
    Bytes b;
    if (version > 5) b.Str(name);
    if (version > 10) b.U8(0);
    if (version > 1) b.I32(kind);
    if (version >= 4) b.Str("Render Transformer");
    b.I32(int32_t(times.size()));
    // The same layout as in Recording, x = 10 t, so PlayedX gives the same numbers for blocks
    // written by hand.
    auto positions = [&](float t) {
        for (int32_t v = 0; v < vertices; ++v) b.F32(10.0f * t).F32(float(v)).F32(0.0f);
    };
    // Before version 5 each frame brings its own time and vertex count; from 5 on there are all
    // times, one count, then all positions. Two frames of 3 vertices take 2 * (4 + 4 + 36) = 88
    // bytes in the old form and 8 + 4 + 72 = 84 in the new one.
    if (version < 5) {
        for (float t : times) {
            b.F32(t).I32(vertices);
            positions(t);
        }
    } else {
        for (float t : times) b.F32(t);
        b.I32(vertices);
        for (float t : times) positions(t);
    }
    // The mesh order is stored from version 10 on; for an older version the argument has no
    // effect.
    if (version > 9) b.U8(meshOrder ? 1 : 0);
    return b.data;
}

// The payload head of a version, then instance records of the given blocks
// (each started at its offset).
std::string HandPayload(int version, const std::vector<std::pair<float, std::string>>& blocks,
                        float start = 1.0f, float end = 2.0f, uint32_t fps = 25)
{
    Bytes b;
    b.I32(version);
    if (version >= 2) b.F32(start).F32(end).F32(1.5f);
    b.U8(1);
    if (version >= 6) b.U32(fps);
    // The count comes from the blocks given, so a payload with a false count has to be put
    // together by hand, as in the refusal cases.
    b.I32(int32_t(blocks.size()));
    for (const auto& block : blocks) {
        b.F32(block.first).I32(1);
        if (version >= 3) b.U8(0);
        b.data += block.second;
    }
    return b.data;
}

TEST_F(AnimationFile, OlderPayloadsReadAtEachVersionGate)
{
    for (int version : {1, 2, 3, 4, 5, 6, 8, 9, 10, 11}) {
        SCOPED_TRACE(version);
        // The same two instances for each version: one at offset 3 with frames 0 to 2, one at
        // offset 0 with frames 0.5 to 1. The arguments a version has no field for are dropped by
        // Block.
        const std::string bytes =
            HandPayload(version, {{3.0f, Block(version, "Morph", {0, 1, 2}, true)},
                                  {0.0f, Block(version, "Second", {0.5f, 1})}});
        VstTest::Stream in(bytes);
        AnimationController loaded;
        ASSERT_TRUE(loaded.ReadAnimation(in.File(), nodes));
        EXPECT_TRUE(in.AtEnd());
        EXPECT_TRUE(messages.Shown().empty());
        ASSERT_EQ(loaded.instances.size(), 2u);
        DeformableBodyAnimation* a = Deformable(loaded, 0);
        EXPECT_EQ(a->frameTimes, (std::vector<float>{0, 1, 2}));
        EXPECT_EQ(a->vertexCount, 3);
        EXPECT_EQ(a->target, &cloth);
        // True was passed for each version, but the older ones have nowhere to store it and read
        // back false.
        EXPECT_EQ(a->framesInMeshOrder, version >= 10);
        // The name "Morph" means a morph from version 6 to 10; later files
        // say so in their own byte.
        EXPECT_EQ(a->morph, version >= 6 && version <= 10);
        EXPECT_EQ(a->name, version >= 6 ? "Morph" : "");
        EXPECT_FLOAT_EQ(PlayedX(a, 1.5f), 15.0f);
        // The first instance covers 3 to 5 and the second 0.5 to 1, which together give 0.5 to 5.
        if (version == 1) {
            // No stored range: the instances widen it.
            EXPECT_EQ(loaded.startTime, 0.5f);
            EXPECT_EQ(loaded.endTime, 5.0f);
        } else {
            EXPECT_EQ(loaded.startTime, 1.0f);
            EXPECT_EQ(loaded.endTime, 2.0f);
            EXPECT_EQ(loaded.currentTime, 1.5f);
        }
        // Without a stored rate the controller is at 30.
        EXPECT_EQ(loaded.framesPerSecond, version >= 6 ? 25u : 30u);
    }
}

TEST_F(AnimationFile, RefusedPayloadsLeaveTheControllerAsItWas)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // A block whose second frame puts its first vertex at x = +infinity.
    std::string infinitePosition = Block(11, "Cloth", {0, 1}, true);
    // The first match is the x of the first vertex at t = 1, which is 10. The times and the other
    // numbers before it are small ones such as 0, 1 and 2.
    infinitePosition.replace(infinitePosition.find(Bytes().F32(10.0f).data), 4,
                             Bytes().F32(infinity).data);
    struct Case {
        const char* name;
        // The payload with its header cut keeps 10 bytes: the version, the start and half of the
        // end. It announces a higher version, but since the header is not whole the message is the
        // one for a corrupted file.
        std::string bytes;
        // Counts are refused when the file cannot hold what they promise: 1 << 28 vertices would
        // need 12 bytes each, about 3 GB a frame. In the old form the frames must also agree with
        // one another, so 1 vertex followed by 2 is corrupted although the bytes for both are
        // there.
        const char* message;
    } cases[] = {
        {"empty", "", kCorrupted},
        {"no version", "\x0b\x00", kCorrupted},
        {"higher version", HandPayload(12, {}),
         "Failed to load because this file was created in a "
         "higher version."},
        {"version zero", HandPayload(0, {}), kCorrupted},
        // Newer only with a header that reads as one.
        {"higher version, header cut", HandPayload(12, {}).substr(0, 10), kCorrupted},
        {"a version no file has", HandPayload(1 << 30, {}), kCorrupted},
        {"text", "This is not an animation.\n", kCorrupted},
        {"inflated instance count",
         Bytes().I32(11).F32(0).F32(1).F32(0).U8(0).U32(30).I32(1 << 30).data, kCorrupted},
        {"other vertex count", HandPayload(11, {{0.0f, Block(11, "Cloth", {0, 1}, true, 4)}}),
         kVertexCount},
        {"representative count differs",
         HandPayload(9, {{0.0f, Block(9, "Cloth", {0, 1}, false, 2)}}), kVertexCount},
        // A good instance first: the refusal of the second takes it away again.
        {"refusal after a loaded block",
         HandPayload(
             11, {{0.0f, Block(11, "A", {0, 1}, true)}, {0.0f, Block(11, "B", {0, 1}, true, 5)}}),
         kVertexCount},
        {"inflated frame count",
         HandPayload(11, {{0.0f, Bytes().Str("A").U8(0).I32(1).Str("").I32(1 << 30).data}}),
         kCorrupted},
        {"inflated vertex count",
         HandPayload(
             11, {{0.0f,
                   Bytes().Str("A").U8(0).I32(1).Str("").I32(2).F32(0).F32(1).I32(1 << 28).data}}),
         kCorrupted},
        {"uneven old frames",
         HandPayload(
             4,
             {{0.0f,
               Bytes().I32(1).Str("").I32(2).F32(0).I32(1).F32(0).F32(0).F32(0).F32(1).I32(2).data +
                   std::string(24, '\0')}}),
         kCorrupted},
        // A NaN or an infinity where a time or a position is required.
        {"play range not a number", HandPayload(11, {}, nan), kCorrupted},
        {"current time infinite",
         Bytes().I32(11).F32(0).F32(1).F32(infinity).U8(0).U32(30).I32(0).data, kCorrupted},
        {"instance start infinite",
         HandPayload(11, {{-infinity, Block(11, "Cloth", {0, 1}, true)}}), kCorrupted},
        {"frame time not a number", HandPayload(11, {{0.0f, Block(11, "Cloth", {0, nan}, true)}}),
         kCorrupted},
        {"old frame time not a number", HandPayload(4, {{0.0f, Block(4, "Cloth", {nan})}}),
         kCorrupted},
        {"position infinite", HandPayload(11, {{0.0f, infinitePosition}}), kCorrupted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimationController controller;
        controller.AddAnimation(Recording({0, 1}), 0.5f, true);
        controller.currentTime = 0.75f;
        controller.framesPerSecond = 12;
        // The saved payload serves as a picture of the controller: if it is the same after the
        // refusal, so are the instances, the frames and the play state it holds. The pointer kept
        // below also rules out a rebuilt copy.
        const std::string before = Saved(controller, true);
        Animation* kept = controller.instances[0].animation;
        // Messages pile up over the cases, so the check is for one more than before and not for a
        // fixed number.
        const size_t shown = messages.Shown().size();
        // Cleared after the recording was made, so a mark found later can only come from the load
        // that was refused.
        cloth.vertexAnimated = 0;
        VstTest::Stream in(c.bytes);
        EXPECT_FALSE(controller.ReadAnimation(in.File(), nodes));
        EXPECT_EQ(cloth.vertexAnimated, 0);
        ASSERT_EQ(messages.Shown().size(), shown + 1);
        EXPECT_EQ(messages.Shown().back().text, c.message);
        ASSERT_EQ(controller.instances.size(), 1u);
        EXPECT_EQ(controller.instances[0].animation, kept);
        EXPECT_EQ(Saved(controller, true), before);
    }
}

TEST_F(AnimationFile, EveryShortenedFileIsRefusedAndChangesNothing)
{
    Transformer3D hip;
    hip.name = "hip";
    // The motion's node has to be known by name, or its block would be left out and not loaded
    // before the cuts that come after it.
    nodes["hip"] = &hip;
    AnimationController saved;
    saved.AddAnimation(Recording({0, 0.5f, 1}), 0.0f, true);
    saved.AddAnimation(Motion(&hip, 0.0f, 1.0f), 1.0f, true);
    saved.AddAnimation(Recording({0, 1}), 2.0f, true);
    const std::string whole = Saved(saved, true);
    AnimationController controller;
    controller.AddAnimation(Recording({0, 1}), 7.0f, true);
    const std::string before = Saved(controller, true);
    // Runs over each proper beginning of the payload, from no bytes to all but the last. Cuts in
    // the third instance come after a recording and a motion have been read, so these must be
    // taken away again.
    for (size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        const size_t shown = messages.Shown().size();
        VstTest::Stream in(whole.substr(0, length));
        ASSERT_FALSE(controller.ReadAnimation(in.File(), nodes));
        ASSERT_EQ(messages.Shown().size(), shown + 1);
        EXPECT_EQ(messages.Shown().back().text, kCorrupted);
        ASSERT_EQ(controller.instances.size(), 1u);
        ASSERT_EQ(Saved(controller, true), before);
    }
}

TEST_F(AnimationFile, BlocksWithoutTheirMeshAreLeftOut)
{
    struct Case {
        const char* name;
        // Version 1 stores no source kind, and its block counts as a garment recording, so without
        // a garment it is left out like the newer one.
        int version;
        std::string block;
        bool withGarment;
    } cases[] = {
        {"garment recording without a garment", 11, Block(11, "Cloth", {0, 1}, true), false},
        {"version 1 recording without a garment", 1, Block(1, "", {0, 1}), false},
        {"no frames", 11, Block(11, "Cloth", {}, true), true},
        {"cache of an avatar shape that is not there", 11, Block(11, "Cache", {0, 1}, true, 3, 0),
         true},
        {"unknown source kind", 11, Block(11, "Cache", {0, 1}, true, 3, 7), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set on each pass, so a case without a garment does not affect the next one.
        gLibrary.currentClothController = c.withGarment ? &cloth : nullptr;
        VstTest::Stream in(HandPayload(
            c.version, {{0.0f, c.block}, {0.0f, Block(c.version, "Kept", {0, 1}, true)}}));
        AnimationController loaded;
        EXPECT_TRUE(loaded.ReadAnimation(in.File(), nodes));
        // A block that is left out must still be read to its end, or the one behind it would start
        // at the wrong byte. The load succeeds and shows no message.
        EXPECT_TRUE(in.AtEnd());
        EXPECT_TRUE(messages.Shown().empty());
        // The second block is dropped too when there is no garment to drive.
        EXPECT_EQ(loaded.instances.size(), c.withGarment ? 1u : 0u);
    }
}

std::string Gzipped(const std::string& bytes, const QString& path)
{
    gzFile gz = gzopen(QFile::encodeName(path).constData(), "wb");
    gzwrite(gz, bytes.data(), unsigned(bytes.size()));
    // Closing writes out what zlib still buffers, so the file is complete when it is read. The
    // returned bytes are the uncompressed ones.
    gzclose(gz);
    return bytes;
}

TEST_F(AnimationFile, OlderPlainAndGzipFilesReadAndLeaveNoCopyBehind)
{
    const std::string payload = HandPayload(6, {{0.0f, Block(6, "Cloth", {0, 1})}});
    const QString plain = VstTest::WriteFile(Path("plain.anm"), payload);
    const QString packed = Path("packed.anm");
    Gzipped(payload, packed);
    // Starts like a gzip file, so it is taken for one, and then fails to unpack.
    const QString broken = VstTest::WriteFile(Path("broken.anm"), "\x1f\x8b\x08 not deflated");
    const QString motion = Path("motion.mtn");
    {
        // The payload inside is the one that loads from the plain file, so the refusal can only
        // come from the container's kind. The block closes the container before the file is read.
        FileContainer other(motion, StorageStream, FileKindMtn, "w");
        FILE* f = nullptr;
        ASSERT_TRUE(other.GetPayloadFile(&f));
        std::fwrite(payload.data(), 1, payload.size(), f);
        ASSERT_TRUE(other.FinishPayload(f));
    }
    // Listed after the test files are made and before the first load. The same list after each
    // case shows that unpacking leaves nothing in the work folder, on failure as well as on
    // success.
    const QStringList workBefore =
        QDir(GetWorkFolder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    struct Case {
        QString path;
        bool loads;
        // A damaged file gives the corrupted message; for a container of another kind and for a
        // missing file the text is the path itself.
        QString message;
    } cases[] = {{plain, true, ""},
                 {packed, true, ""},
                 {broken, false, kCorrupted},
                 {motion, false, motion}, // a container of another kind
                 {Path("missing.anm"), false, Path("missing.anm")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        gLibrary.animationFile.SetFilePath("NULL");
        {
            // Destroyed at the end of this block and before the folder is listed again, so the
            // files of a loaded animation are not counted as left behind.
            AnimationController loaded;
            const size_t shown = messages.Shown().size();
            EXPECT_EQ(loaded.LoadAnimationFile(c.path, nodes), c.loads);
            EXPECT_EQ(loaded.instances.size(), c.loads ? 1u : 0u);
            EXPECT_EQ(gLibrary.animationFile.path, c.loads ? c.path : "NULL");
            if (c.message.isEmpty()) {
                EXPECT_EQ(messages.Shown().size(), shown);
            } else {
                ASSERT_EQ(messages.Shown().size(), shown + 1);
                EXPECT_EQ(messages.Shown().back().text, c.message);
            }
        }
        EXPECT_EQ(QDir(GetWorkFolder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                  workBefore);
    }
}

TEST_F(AnimationFile, AFileThatCannotBeWrittenIsNotLeftBehindAndKeepsThePreviousOne)
{
    AnimationController saved;
    saved.AddAnimation(Recording({0, 1}), 0.0f, true);
    gLibrary.animationFile.SetFilePath("NULL");
    const QString inMissingFolder = Path("none/walk.anm");
    EXPECT_FALSE(OpenAnimationFileForWriting(saved, inMissingFolder, true));
    EXPECT_FALSE(QFileInfo::exists(inMissingFolder));
    // Without a view to take the thumbnail from the header cannot be written.
    gLibrary.mainFrame = nullptr;
    const QString path = Path("walk.anm");
    // This folder exists, so here the save fails at the header, and the file must not be left
    // there half written.
    EXPECT_FALSE(OpenAnimationFileForWriting(saved, path, true));
    EXPECT_FALSE(QFileInfo::exists(path));
    // Over an earlier file the failed save leaves that file as it was.
    const QByteArray earlier("an earlier animation file");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(earlier);
    }
    // The same failure as before, now with a file in place. A save that opened the target first
    // would already have emptied it when the header fails.
    EXPECT_FALSE(OpenAnimationFileForWriting(saved, path, true));
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), earlier);
    // None of the three failed saves made its path the current one.
    EXPECT_EQ(gLibrary.animationFile.path, "NULL");
}

// The test body in the avatar beside the garment.
class AvatarAnimationFile : public AnimationFile {
protected:
    AvatarAnimationFile()
    {
        // The body has to be in the avatar first, since the name map is gathered from the avatar's
        // root.
        body.LoadIntoAvatar();
        Transformer::BuildNameMap(gLibrary.avatar.root, nodes);
    }
    // A cache of the body's skin: frame k moves every vertex up by 10 k.
    DeformableBodyAnimation* SkinCache(int frameCount)
    {
        const uint32_t n = body.skin->vertexCount;
        std::vector<Vector3*> frames;
        for (int k = 0; k < frameCount; ++k) {
            frames.push_back(new Vector3[n]);
            for (uint32_t v = 0; v < n; ++v)
                frames.back()[v] = body.restPositions[v] + Vector3(0, 10.0f * k, 0);
        }
        // Frames start at 0 and lie 1 apart, so frame k is at time k and a vertex has risen by 10
        // t at time t.
        return new DeformableBodyAnimation("Cache", body.skin, frames, 0.0f, uint32_t(frameCount),
                                           n, 1.0f);
    }

    VstTest::SkinnedBody body;
};

TEST_F(AvatarAnimationFile, MotionsAndSkinCachesComeBackOnTheAvatar)
{
    Transformer3D pelvisOfAnother;
    pelvisOfAnother.name = "not in this avatar";
    Transformer3D* pelvis = body.joints[VstTest::SkinnedBody::Pelvis];
    AnimationController saved;
    saved.AddAnimation(Motion(pelvis, 0.0f, 1.0f), 0.0f, true);
    saved.AddAnimation(Motion(&pelvisOfAnother, 0.0f, 1.0f), 0.0f, true);
    saved.AddAnimation(SkinCache(3), 0.5f, true);
    saved.AddAnimation(Recording({0, 1}), 0.0f, true);
    ASSERT_EQ(Deformable(saved, 2)->GetTargetName(), body.renderShape->name);
    for (bool whole : {true, false}) {
        SCOPED_TRACE(whole);
        // In the cut save the motion at offset 0 keeps 0.25 to 0.75. The skin cache at offset 0.5
        // sees that range as -0.25 to 0.25 in its own time, which leaves its frame at 0 and a
        // blended one at 0.25.
        saved.startTime = 0.25f;
        saved.endTime = 0.75f;
        VstTest::Stream in(Saved(saved, whole));
        AnimationController loaded;
        ASSERT_TRUE(loaded.ReadAnimation(in.File(), nodes));
        EXPECT_TRUE(in.AtEnd());
        EXPECT_TRUE(messages.Shown().empty());
        // The motion of another avatar's node is left out.
        ASSERT_EQ(loaded.instances.size(), 3u);
        auto* motion = dynamic_cast<ArticulatedBodyAnimation*>(loaded.instances[0].animation);
        ASSERT_NE(motion, nullptr);
        EXPECT_EQ(motion->name, "Walk");
        ASSERT_EQ(motion->records.size(), 1u);
        EXPECT_EQ(motion->records[0]->targetNode, pelvis);
        std::vector<float> times;
        for (const KeyPose& key : motion->records[0]->keys) times.push_back(key.time);
        const std::vector<float> keyTimes =
            whole ? std::vector<float>{0.0f, 1.0f} : std::vector<float>{0.25f, 0.75f};
        EXPECT_EQ(times, keyTimes);

        // One motion was left out, so the instances behind it move up: the cache saved at index 2
        // is now at 1 and the recording at 2.
        DeformableBodyAnimation* cache = Deformable(loaded, 1);
        ASSERT_NE(cache, nullptr);
        EXPECT_EQ(cache->target, static_cast<InteractiveMesh*>(body.skin));
        EXPECT_EQ(cache->sourceKind, DeformableBodyAnimation::MeshFrames);
        const std::vector<float> frameTimes =
            whole ? std::vector<float>{0, 1, 2} : std::vector<float>{0, 0.25f};
        EXPECT_EQ(cache->frameTimes, frameTimes);
        bool applied = false;
        cache->ResetTarget();
        // Both saves give the same height, 10 * 0.25 = 2.5: the whole one blends the frames at 0
        // and 1, the cut one has a frame at this very time.
        cache->ApplyFrame(0.25f, 0.0, applied);
        EXPECT_TRUE(applied);
        EXPECT_FLOAT_EQ(body.skin->positions[0].y, body.restPositions[0].y + 2.5f);
        EXPECT_EQ(Deformable(loaded, 2)->target, &cloth);
    }
}

TEST_F(AvatarAnimationFile, ARefusedFileLeavesTheSkinUnmarked)
{
    // A skin cache that reads whole, then a garment recording cut short.
    AnimationController saved;
    saved.AddAnimation(SkinCache(2), 0.0f, true);
    saved.AddAnimation(Recording({0, 1}), 0.0f, true);
    std::string bytes = Saved(saved, true);
    // The cut falls in the recording, so the skin cache before it has already been read when the
    // refusal comes.
    bytes.resize(bytes.size() - 4);
    // Making the animations above may have set these marks, so they are cleared to show that the
    // refused load leaves none.
    body.skin->vertexAnimated = 0;
    cloth.vertexAnimated = 0;
    VstTest::Stream in(bytes);
    AnimationController loaded;
    EXPECT_FALSE(loaded.ReadAnimation(in.File(), nodes));
    EXPECT_TRUE(loaded.instances.empty());
    EXPECT_EQ(body.skin->vertexAnimated, 0);
    EXPECT_EQ(cloth.vertexAnimated, 0);
}

TEST_F(AvatarAnimationFile, ASkinCacheOfAnotherSizeIsLeftOut)
{
    AnimationController saved;
    saved.AddAnimation(SkinCache(2), 0.0f, true);
    saved.AddAnimation(Recording({0, 1}), 0.0f, true);
    std::string bytes = Saved(saved, true);
    // The same block for a shape one vertex smaller: no skin of the avatar
    // fits it.
    const uint32_t n = body.skin->vertexCount;
    AnimationController smaller;
    // Just the number of vertices matters here, so the positions are not filled in.
    std::vector<Vector3*> frames = {new Vector3[n - 1], new Vector3[n - 1]};
    auto* cache = new DeformableBodyAnimation("Cache", body.skin, frames, 0.0f, 2, n - 1, 1.0f);
    smaller.AddAnimation(cache, 0.0f, true);
    smaller.AddAnimation(Recording({0, 1}), 0.0f, true);
    // The first payload fits the skin and gives both instances, the second loses its cache and
    // keeps the recording. A wrong count for the garment refuses the whole file; for a skin it
    // costs that block alone and shows no message.
    for (const std::string& payload : {bytes, Saved(smaller, true)}) {
        VstTest::Stream in(payload);
        AnimationController loaded;
        ASSERT_TRUE(loaded.ReadAnimation(in.File(), nodes));
        EXPECT_TRUE(messages.Shown().empty());
        EXPECT_EQ(loaded.instances.size(), payload == bytes ? 2u : 1u);
    }
}

} // namespace
