// The vertex-cache exports read back byte by byte: the Maya cache's ticks,
// channel and description, PC2's start frame and samples, MDD's times, third
// axis and extra first frame, the welded vertex count shared with the mesh
// beside the cache, the axis options; a cache that fails keeps the earlier
// file and takes its mesh files with it; and the recording the window's
// entire-region exports play.
#include "ObjExportFixture.h"

#include "avatar/AnimationController.h"
#include "avatar/DeformableBodyAnimation.h"
#include "core/Utility.h"
#include "document/VertexCacheExport.h"
#include "pattern/pieces/Pattern.h"
#include "support/VertexCacheFiles.h"
#include "support/VectorNear.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

using namespace Sartorine;

namespace {

// The two MDD kinds share one writer and one reader; they differ in the flag Export passes last
// and in the doubled first frame.
enum class Format { Maya, Pc2, MddMayaMax, MddLightWave };

// The Export declared here hides the base fixture's Export, so a plain call in these tests writes
// a cache and not just an OBJ.
class VertexCacheExport : public VstTest::ObjExportGarment {
protected:
    void SetUp() override
    {
        ObjExportGarment::SetUp();
        // The frame rate sits in the global library and the tests overwrite it; unless it is put
        // back in TearDown, later tests would run at the last rate set here.
        keptRate = gLibrary.clothAnimation.framesPerSecond;
    }
    void TearDown() override
    {
        gLibrary.clothAnimation.framesPerSecond = keptRate;
        ObjExportGarment::TearDown();
    }

    // Writes frames first to last, both included, so 1, 2 gives two frames. Null for axes or
    // invert means the axes stay in order and none is inverted. Returns what the exporter returns,
    // so refusals can be tested as well.
    bool Export(Format format, const QString& path, DeformableBodyAnimation* a, int first,
                int last, float scale = 1.0f, const int* axes = nullptr,
                const bool* invert = nullptr, bool zip = false)
    {
        static const int kAxes[3] = {0, 1, 2};
        static const bool kNone[3] = {false, false, false};
        const int* x = axes ? axes : kAxes;
        const bool* n = invert ? invert : kNone;
        switch (format) {
        case Format::Maya:
            return frame.ExportMayaCache(path, a, first, last, scale, 2, 0, false, x[0], x[1], x[2],
                                         n[0], n[1], n[2], false, zip);
        case Format::Pc2:
            return frame.ExportPointCache2(path, a, first, last, scale, 2, 0, false, x[0], x[1],
                                           x[2], n[0], n[1], n[2], false, zip);
        // Both MDD kinds land here, and the last argument is true just for the Maya and Max one.
        default:
            return frame.ExportMddCache(path, a, first, last, scale, 2, 0, false, x[0], x[1], x[2],
                                        n[0], n[1], n[2], false, zip,
                                        format == Format::MddMayaMax);
        }
    }
    // The MDD reader is not told which kind it reads, so a doubled first frame shows up as one
    // more entry in frames, and the caller has to allow for it.
    static VstTest::CacheFile Read(Format format, const QString& path)
    {
        return format == Format::Maya  ? VstTest::ReadMaya(path)
               : format == Format::Pc2 ? VstTest::ReadPc2(path)
                                       : VstTest::ReadMdd(path);
    }
    // Folders are listed too, so a directory left behind by an export is noticed as well as a
    // stray file. The result is sorted by name, and expected lists must be in that order.
    QStringList Listing(const QString& dir) const
    {
        return QDir(dir).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }

    unsigned keptRate = 30;
};

// With weld the right pattern's vertices 0 and 3 are sewn onto the left's 2
// and 5: ten vertices are written, garment vertices 0-5, 7, 8, 10, 11.
const std::vector<int> kWritten = {0, 1, 2, 3, 4, 5, 7, 8, 10, 11};

TEST_F(VertexCacheExport, EachFormatHoldsTheWrittenVerticesOfTheRangeBesideItsMesh)
{
    TwoSewnPatterns();
    struct Case {
        const char* name;
        Format format;
        unsigned rate;
        const char* file;
        int storedFrames; // positions in the file for frames 1 and 2
        std::vector<float> times; // ticks (Maya) or seconds (MDD)
    };
    // Maya counts 6000 ticks a second: at 30 frames a second a frame is 200 ticks, so frames 1 and
    // 2 lie at 200 and 400; at 24 it is 250, giving 250 and 500. The MDD rows leave times empty
    // because their seconds are worked out from the rate further down.
    const Case cases[] = {
        {"maya 30", Format::Maya, 30, "c.mc", 2, {200, 400}},
        {"maya 24", Format::Maya, 24, "c.mc", 2, {250, 500}},
        {"pc2", Format::Pc2, 30, "c.pc2", 2, {}},
        {"mdd maya and max", Format::MddMayaMax, 30, "c.mdd", 3, {}},
        {"mdd lightwave", Format::MddLightWave, 30, "c.mdd", 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gLibrary.clothAnimation.framesPerSecond = c.rate;
        const float f = float(c.rate);
        DeformableBodyAnimation recording("rec");
        // Three frames are recorded but the export below asks for 1 to 2, so a writer that ignored
        // the start of the range would give frame 0's heights and fail.
        FillFrames(recording, 7201, {0.0f, 1.0f / f, 2.0f / f});
        const QString dir = folder + "/" + c.name;
        ASSERT_TRUE(QDir().mkpath(dir));
        const QString path = dir + "/" + c.file;
        ASSERT_TRUE(Export(c.format, path, &recording, 1, 2));

        const VstTest::CacheFile cache = Read(c.format, path);
        ASSERT_TRUE(cache.ok);
        EXPECT_EQ(cache.vertexCount, 10);
        // The count stays 2 even for the Maya and Max MDD, where three blocks of positions are
        // stored.
        EXPECT_EQ(cache.frameCount, 2);
        ASSERT_EQ(cache.frames.size(), size_t(c.storedFrames));
        // The frames' positions, the MDD's third axis the other way; the
        // Maya and Max MDD starts with frame 1 twice.
        const bool mdd = c.format == Format::MddMayaMax || c.format == Format::MddLightWave;
        for (size_t k = 0; k < cache.frames.size(); ++k) {
            // For the Maya and Max MDD, k = 0, 1, 2 gives recorded frames 1, 1, 2; for the others
            // k = 0, 1 gives 1, 2. The cast to int comes before the subtraction because an
            // unsigned 0 - 1 would wrap round instead of being clamped to 0.
            const int recorded = 1 + std::max(0, int(k) - (c.format == Format::MddMayaMax ? 1 : 0));
            ASSERT_EQ(cache.frames[k].size(), 10u);
            for (size_t i = 0; i < kWritten.size(); ++i) {
                const Vector3 at = GarmentVertex(kWritten[i]);
                const float z = Height(recorded, kWritten[i]);
                VstTest::ExpectNear(cache.frames[k][i], Vector3(at.x, at.y, mdd ? -z : z), 1e-5f,
                                    "frame " + std::to_string(k) + " vertex " + std::to_string(i));
            }
        }
        if (c.format == Format::Maya) {
            EXPECT_EQ(cache.times, c.times);
            EXPECT_EQ(cache.startTick, int(c.times.front()));
            EXPECT_EQ(cache.endTick, int(c.times.back()));
            // The channel carries the left pattern's name although the cache holds the vertices of
            // both patterns.
            const std::string channel = leftShape->name.toStdString() + "Shape";
            EXPECT_EQ(cache.channel, channel);
            const std::string xml = ReadText(dir + "/c.xml");
            const std::string range = std::to_string(int(c.times[0])) + "-" +
                                      std::to_string(int(c.times[1]));
            // The ticks per frame are the gap between the two times, 400 - 200 = 200 or 500 - 250
            // = 250. The description must give the same number as frame length and as sampling
            // rate.
            const std::string tpf = std::to_string(int(c.times[1] - c.times[0]));
            EXPECT_NE(xml.find("<time Range=\"" + range + "\"/>"), std::string::npos) << xml;
            EXPECT_NE(xml.find("<cacheTimePerFrame TimePerFrame=\"" + tpf + "\"/>"),
                      std::string::npos);
            EXPECT_NE(xml.find("    <channel0 ChannelName=\"" + channel +
                               "\" ChannelType=\"FloatVectorArray\""),
                      std::string::npos);
            EXPECT_NE(xml.find("SamplingRate=\"" + tpf + "\" StartTime=\"" +
                               std::to_string(int(c.times[0])) + "\""),
                      std::string::npos);
        } else if (c.format == Format::Pc2) {
            EXPECT_EQ(cache.startFrame, 1.0f);
            EXPECT_EQ(cache.sampleRate, 1.0f);
        } else {
            // Two times are expected for both MDD kinds, so the repeated first frame adds no time
            // of its own. Exact comparison works because these are the same float divisions that
            // filled the recording.
            EXPECT_EQ(cache.times, (std::vector<float>{1.0f / f, 2.0f / f}));
        }
        // The mesh beside it matches the cache vertex for vertex.
        const std::string obj = ReadText(ReplaceFileExtension(path, "obj"));
        // Twelve garment vertices less the two sewn ones give ten, the same count as in the cache;
        // with any other number the cache could not drive this mesh.
        EXPECT_EQ(Lines(obj, "v").size(), 10u);
        EXPECT_EQ(Lines(obj, "mtllib"), std::vector<std::string>{"mtllib c.mtl"});
        EXPECT_TRUE(QFileInfo::exists(ReplaceFileExtension(path, "mtl")));
    }
}

TEST_F(VertexCacheExport, AxesInversionAndScaleApplyToEveryFrameAndZipTakesTheMesh)
{
    TwoSewnPatterns();
    DeformableBodyAnimation recording("rec");
    FillFrames(recording, 7202, {0.0f, 0.5f});
    const int axes[3] = {0, 2, 1};
    const bool invert[3] = {true, false, false};
    for (Format format : {Format::Pc2, Format::MddLightWave}) {
        const bool mdd = format != Format::Pc2;
        SCOPED_TRACE(mdd ? "mdd" : "pc2");
        const QString dir = folder + (mdd ? "/mdd" : "/pc2");
        ASSERT_TRUE(QDir().mkpath(dir));
        // The extension belongs to none of the formats: writer and reader are picked by the Format
        // value, not by the file name.
        const QString path = dir + "/c.cache";
        ASSERT_TRUE(Export(format, path, &recording, 0, 1, 0.5f, axes, invert, true));
        const VstTest::CacheFile cache = Read(format, path);
        ASSERT_TRUE(cache.ok);
        ASSERT_EQ(cache.frames.size(), 2u);
        const Vector3 at = GarmentVertex(11);
        const float z = Height(1, 11);
        // Entry 9 is garment vertex 11, the last in kWritten. Axes 0, 2, 1 turn (x, y, z) into (x,
        // z, y), the inversion negates x and the scale halves everything: (-0.5x, 0.5z, 0.5y). The
        // MDD's sign change acts on the third axis after the swap, so there it is y that turns
        // negative, not the height.
        VstTest::ExpectNear(cache.frames[1][9],
                            Vector3(-0.5f * at.x, 0.5f * z, (mdd ? -0.5f : 0.5f) * at.y), 1e-5f);
        // The mesh went into the archive.
        EXPECT_EQ(Listing(dir), (QStringList{"c.cache", "c.zip"}));
    }
}

TEST_F(VertexCacheExport, AFailedCacheKeepsTheEarlierFileAndLeavesNothingElse)
{
    TwoSewnPatterns();
    struct Case {
        const char* name;
        Format format;
        const char* file;
    };
    const Case formats[] = {{"maya", Format::Maya, "c.mc"},
                            {"pc2", Format::Pc2, "c.pc2"},
                            {"mdd", Format::MddMayaMax, "c.mdd"}};
    for (const Case& c : formats) {
        SCOPED_TRACE(c.name);
        const QString dir = folder + "/" + c.name;
        ASSERT_TRUE(QDir().mkpath(dir));
        const QString path = dir + "/" + c.file;
        // An earlier export: the cache and its mesh.
        const QStringList earlierFiles =
            QStringList{c.file, "c.mtl", "c.obj"};
        for (const QString& name : earlierFiles) {
            // The file closes at the end of each pass, so the text is on disk before any export
            // runs.
            QFile earlier(dir + "/" + name);
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            earlier.write("earlier");
        }
        QStringList listed = earlierFiles;
        // Sorted to match Listing: for PC2 the files were named c.pc2, c.mtl, c.obj but are listed
        // as c.mtl, c.obj, c.pc2.
        listed.sort();
        // Three frames said, two recorded: the writer fails half-way.
        DeformableBodyAnimation shortRecording("short");
        FillFrames(shortRecording, 7203, {0.0f, 0.1f, 0.2f}, 2);
        EXPECT_FALSE(Export(c.format, path, &shortRecording, 0, 2));
        for (const QString& name : earlierFiles)
            EXPECT_EQ(ReadText(dir + "/" + name), "earlier") << name.toStdString();
        // The listing also shows that no temporary file stays behind and, for Maya, that no c.xml
        // was left by the failed export.
        EXPECT_EQ(Listing(dir), listed);

        // No frame in the range, and a folder that is not there: nothing.
        DeformableBodyAnimation recording("rec");
        FillFrames(recording, 7204, {0.0f, 0.1f});
        // First 1 and last 0 make an empty range. These refusals use new names, so anything they
        // wrote would appear in the listing, and so would a "missing" folder if the export created
        // it.
        EXPECT_FALSE(Export(c.format, dir + "/empty.cache", &recording, 1, 0));
        EXPECT_FALSE(Export(c.format, dir + "/missing/c.cache", &recording, 0, 1));
        EXPECT_EQ(Listing(dir), listed);

        // A recording of another garment is an internal check.
        recording.vertexCount = 11;
        // The recorder has to exist before the export so that it catches the failed check. The
        // garment has 12 vertices and the recording now claims 11; exactly one failure is
        // expected, along with a false result.
        VstTest::AssertRecorder checks;
        EXPECT_FALSE(Export(c.format, dir + "/other.cache", &recording, 0, 1));
        EXPECT_EQ(checks.Failures().size(), 1u);
        EXPECT_EQ(Listing(dir), listed);

        // Written whole, the new mesh replaces the earlier one.
        recording.vertexCount = 12;
        // With the count back at 12 the same recording is accepted, so the refusal above came from
        // the count alone.
        ASSERT_TRUE(Export(c.format, path, &recording, 0, 1));
        EXPECT_EQ(Lines(ReadText(dir + "/c.obj"), "v").size(), 10u);
        EXPECT_NE(ReadText(path), "earlier");
        // Maya's description file was not among the earlier files, so the first successful export
        // adds it to the expected list.
        if (c.format == Format::Maya) listed << "c.xml";
        listed.sort();
        EXPECT_EQ(Listing(dir), listed);
    }
}

TEST_F(VertexCacheExport, TheRangeRecordingPlaysTheGarmentTracksAndGivesTheShapeBack)
{
    TwoSewnPatterns();
    cloth->vertexAnimated = 1;
    // Building the recording plays the tracks on the garment itself, so all twelve positions are
    // kept here to compare at the end.
    std::vector<Vector3> before;
    for (int g = 0; g < 12; ++g) before.push_back(GarmentVertex(g));

    auto track = std::make_unique<DeformableBodyAnimation>("track");
    // Only this track is aimed at the garment's mesh. The other one gets no target and stands
    // first in the list, so the builder has to pass over it to find the one that counts.
    track->target = cloth->AnimatedMesh();
    FillFrames(*track, 7205, {0.0f, 1.0f});
    auto other = std::make_unique<DeformableBodyAnimation>("other");
    // The instances hold plain pointers; the unique_ptrs above own the tracks and must outlive the
    // calls that use the list.
    std::vector<AnimationInstance> instances{{0.0f, other.get()}, {0.0f, track.get()}};
    gLibrary.clothAnimation.framesPerSecond = 4;
    // The builder hands back a plain pointer that the caller owns, hence the unique_ptr around it.
    std::unique_ptr<DeformableBodyAnimation> recorded(
        BuildGarmentAnimationForRange(frame, instances, 0.0f, 0.5f));
    ASSERT_NE(recorded, nullptr);
    // Four frames a second make steps of 0.25, and both ends of the range are recorded: 0, 0.25,
    // 0.5. These values are exact in binary, so the floats can be compared directly.
    EXPECT_EQ(recorded->frameTimes, (std::vector<float>{0.0f, 0.25f, 0.5f}));
    // Frame 2 lies half-way between the track's two frames.
    ASSERT_TRUE(Export(Format::Pc2, folder + "/r.pc2", recorded.get(), 0, 2));
    const VstTest::CacheFile cache = VstTest::ReadPc2(folder + "/r.pc2");
    ASSERT_TRUE(cache.ok);
    ASSERT_EQ(cache.frames.size(), 3u);
    // Frame 2 is at 0.5 s and the track's frames are at 0 and 1 s, so the height is the mean of
    // the two. Entry 9 is again vertex 11, and PC2 keeps the sign of the third axis.
    EXPECT_NEAR(cache.frames[2][9].z, 0.5f * (Height(0, 11) + Height(1, 11)), 1e-4f);
    for (int g = 0; g < 12; ++g)
        VstTest::ExpectNear(GarmentVertex(g), before[size_t(g)], 1e-6f, std::to_string(g));

    // Nothing that moves the garment: no recording.
    std::vector<AnimationInstance> none{{0.0f, other.get()}};
    // The result is null rather than an empty recording, so a caller has to test for it before
    // exporting.
    EXPECT_EQ(BuildGarmentAnimationForRange(frame, none, 0.0f, 0.5f), nullptr);
}

} // namespace
