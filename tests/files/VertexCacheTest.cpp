// The vertex-cache readers: the Maya cache's range forms and ticks, PC2's
// frame rate and partial samples, MDD's extra first frame and Z sign, the
// axis mapping, the vertex-count refusal and counts the file cannot hold.
#include "avatar/AnimationController.h"
#include "avatar/DeformableBodyAnimation.h"
#include "cloth/solver/InteractiveMesh.h"
#include "core/STFileInfo.h"
#include "files/VertexCacheReaders.h"
#include "support/AvatarScene.h"

#include <QFile>

#include <cstring>

using namespace Sartorine;
using namespace VstTest;

namespace {

// Little- or big-endian bytes of 32-bit values.
class CacheBytes {
public:
    explicit CacheBytes(bool big) : big(big) {}
    // Takes exactly four bytes, whatever they are. A three-letter literal such as "0.1" therefore
    // contributes its terminating zero, and embedded zeros are kept because the length is given.
    CacheBytes& Tag(const char* t)
    {
        data.append(t, 4);
        return *this;
    }
    // Builds the bytes by shifting, so the result does not depend on the machine's own order.
    // U(40) gives 00 00 00 28 when big is set and 28 00 00 00 otherwise.
    CacheBytes& U(uint32_t v)
    {
        char b[4];
        for (int i = 0; i < 4; ++i) b[big ? 3 - i : i] = char((v >> (8 * i)) & 0xff);
        data.append(b, 4);
        return *this;
    }
    // Copies the bit pattern of the float unchanged into an integer, so that U can apply the byte
    // order to it as well.
    CacheBytes& F(float f)
    {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        return U(u);
    }
    // n vertices of frame k: vertex v at (k, v, 10 k + v).
    CacheBytes& Frame(int k, int n)
    {
        // Three floats per vertex make 12 bytes. Frame(1, 4) writes vertex 2 as (1, 2, 12), so a
        // swapped axis, vertex or frame shows up in the values.
        for (int v = 0; v < n; ++v) F(float(k)).F(float(v)).F(float(10 * k + v));
        return *this;
    }
    QByteArray data;
    bool big;
};

QByteArray MayaCache(const std::vector<int32_t>& times, int n)
{
    CacheBytes b(true);
    // The header length of 40 covers what follows it: 4 bytes for CACH and 12 each for VRSN, STIM
    // and ETIM. It has to be adapted if a header chunk is added.
    b.Tag("FOR4").U(40).Tag("CACH").Tag("VRSN").U(4).Tag("0.1"); // with its zero byte
    b.Tag("STIM").U(4).U(0).Tag("ETIM").U(4).U(0);
    for (size_t k = 0; k < times.size(); ++k) {
        // A negative tick keeps its bit pattern through the cast, so -500 is stored as a two's
        // complement value.
        b.Tag("FOR4").U(0).Tag("MYCH").Tag("TIME").U(4).U(uint32_t(times[k]));
        // The name "shape" has length 5 but fills 8 bytes, since chunk data is padded to a
        // multiple of four. The stated length stays 5.
        b.Tag("CHNM").U(5).Tag("shap").Tag("e\0\0\0").Tag("SIZE").U(4).U(uint32_t(n));
        // This length is in bytes while SIZE above counts vertices: 4 vertices give 48.
        b.Tag("FVCA").U(uint32_t(n * 12)).Frame(int(k), n);
    }
    return b.data;
}

class VertexCacheTest : public AvatarScene {
protected:
    void SetUp() override
    {
        AvatarScene::SetUp();
        std::vector<Vector3> positions(4);
        // Four vertices, the count that the accepted caches carry; a cache with another count is
        // refused.
        mesh.Setup(4, positions.data(), 0, nullptr);
        gLibrary.SetAnimationParameter(AnimationParameter());
    }
    void TearDown() override
    {
        // Animations are removed while the mesh they were imported for still exists, and before
        // the base class tears down the scene.
        Controller().ClearAnimations();
        gLibrary.SetAnimationParameter(AnimationParameter());
        // Importing a point cache sets this name in the global library, where it would be carried
        // into other tests.
        gLibrary.pointCacheShapeName = QStringLiteral("NULL");
        AvatarScene::TearDown();
    }
    AnimationController& Controller() { return gLibrary.MainAnimation(); }
    QString File(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Returns the first vertex-cache animation, or null if there is none. Tests that import
    // repeatedly must clear the controller first, or they would find the previous one.
    DeformableBodyAnimation* Cache()
    {
        for (const AnimationInstance& i : Controller().instances)
            if (auto* d = dynamic_cast<DeformableBodyAnimation*>(i.animation)) return d;
        return nullptr;
    }
    InteractiveMesh mesh;
};

TEST_F(VertexCacheTest, MayaRangesDecideTheFramesAndTheirTimes)
{
    // A range is start-end, and each number may have its own minus sign: "-500--250" runs from
    // -500 to -250, while "-250--500" ends before it starts and is refused.
    struct Case {
        const char* range;
        const char* ticks; // null: no cacheTimePerFrame element
        // Null where no question is expected; negative ranges ask first, and NO leaves no
        // animation.
        const char* answer;
        std::vector<int32_t> stored;
        // Seconds at 24 frames per second, one frame per 250 ticks, with a negative start moved to
        // 0: -500, -250, 0 and 250 become frames 0 to 3. Samples beyond the range are left out,
        // and missing ones are not made up, as the rows "0-250" and "0-750" show.
        std::vector<float> times; // empty: no animation
        QStringList shown;
    } cases[] = {
        {"0-250", "250", nullptr, {0, 250, 500}, {0.0f, 1.0f / 24}, {}},
        {"-500-250", "250", "YES", {-500, -250, 0, 250}, {0, 1.0f / 24, 2.0f / 24, 3.0f / 24},
         {"Start or end time includes negative value.*"}},
        {"-500-250", "250", "NO", {-500, -250, 0, 250}, {}, {"Start or end time includes negative value.*"}},
        {"-500--250", "250", "YES", {-500, -250}, {0, 1.0f / 24}, {"Start or end time includes negative value.*"}},
        {"-250--500", "250", nullptr, {0}, {}, {"XML File load failed! The input data is not valid."}},
        {"10", "250", nullptr, {0}, {}, {"XML File load failed! The input data is not valid."}},
        {"1-2-3", "250", nullptr, {0}, {}, {"XML File load failed! The input data is not valid."}},
        {"0-250", nullptr, nullptr, {0}, {}, {"XML File load failed! The input data is not valid."}},
        {"0-250", "0", nullptr, {0}, {}, {"XML File load failed! The input data is not valid."}},
        {"250-250", "250", nullptr, {250}, {1.0f / 24},
         {"Failed to load cache data because it has the same start and end frame."}},
        {"0-750", "250", nullptr, {0, 250}, {0.0f, 1.0f / 24}, {}},
    };
    for (const Case& c : cases) {
        Controller().ClearAnimations();
        QString xml = QStringLiteral("<Autodesk_Cache_File><time Range=\"%1\"/>").arg(c.range);
        if (c.ticks) xml += QStringLiteral("<cacheTimePerFrame TimePerFrame=\"%1\"/>").arg(c.ticks);
        xml += QStringLiteral("</Autodesk_Cache_File>");
        // The description has the same base name as the cache and lies beside it. The import
        // receives just the .mc path, so it has to find this file by itself.
        File(QStringLiteral("c.xml"), xml.toUtf8());
        const QString mc = File(QStringLiteral("c.mc"), MayaCache(c.stored, 4));
        if (c.answer) messages.Answer(c.answer);
        const size_t shown = messages.Shown().size();
        ImportMayaCache(*scene, mc, &mesh, 1, 0, 1, 2, false, false, false, 1);
        QStringList texts;
        for (size_t i = shown; i < messages.Shown().size(); ++i) texts << messages.Shown()[i].text;
        ASSERT_EQ(texts.size(), c.shown.size()) << c.range << ": " << texts.join('|').toStdString();
        for (int i = 0; i < texts.size(); ++i) {
            QString expected = c.shown[i];
            // A star marks a text of which just the beginning is compared.
            if (expected.endsWith('*'))
                EXPECT_TRUE(texts[i].startsWith(expected.chopped(1))) << c.range;
            else
                EXPECT_EQ(texts[i], expected) << c.range;
        }
        DeformableBodyAnimation* cache = Cache();
        // Checks both directions: an animation where times are listed and none where the list is
        // empty.
        ASSERT_EQ(cache != nullptr, !c.times.empty()) << c.range;
        if (!cache) continue;
        ASSERT_EQ(cache->frameTimes.size(), c.times.size()) << c.range;
        for (size_t i = 0; i < c.times.size(); ++i)
            EXPECT_NEAR(cache->frameTimes[i], c.times[i], 1e-6f) << c.range << " frame " << i;
        if (c.times.size() > 1) EXPECT_EQ(Controller().framesPerSecond, 24u) << c.range;
    }
}

TEST_F(VertexCacheTest, PointCachesTakeTheirWholeSamplesAndAFrameRateOfZeroIsThirty)
{
    CacheBytes b(false);
    // Twelve bytes, so the terminating zero of the eleven-letter signature is written too.
    b.data.append("POINTCACHE2", 12);
    // Announces 4 vertices, a start at frame 10, a step of 1 and 3 samples, but provides two whole
    // samples.
    b.U(1).U(4).F(10.0f).F(1.0f).U(3).Frame(0, 4).Frame(1, 4);
    // A third sample would need 48 bytes; with 20 it has to be dropped rather than read past the
    // end.
    b.data.append(QByteArray(20, '\0')); // the third sample ends early
    const QString pc2 = File(QStringLiteral("c.pc2"), b.data);
    ImportPointCache2(*scene, pc2, &mesh, 1, 0, 1, 2, false, false, false, 0.0f);
    DeformableBodyAnimation* cache = Cache();
    ASSERT_TRUE(cache);
    ASSERT_EQ(cache->frameTimes.size(), 2u);
    // The rate passed is 0 and 30 is used instead: start frame 10 gives 10 / 30 = 0.3333 seconds
    // and each further sample adds 1 / 30.
    EXPECT_NEAR(cache->frameTimes[0], 0.333333f, 1e-5f);
    EXPECT_NEAR(cache->frameTimes[1] - cache->frameTimes[0], 0.0333333f, 1e-5f);
    EXPECT_EQ(gLibrary.pointCacheShapeName, QStringLiteral("PLZ"));
    EXPECT_EQ(gLibrary.animationFile.fileName, QStringLiteral("c.pc2"));
    EXPECT_TRUE(Texts().empty());
}

TEST_F(VertexCacheTest, MddDropsItsExtraFirstFrameAndMapsTheAxes)
{
    CacheBytes b(true);
    // Three times are announced, yet four frames follow. The first is filled from k = 9, so its
    // values would stand out at once if it were not skipped.
    b.U(3).U(4).F(0.0f).F(0.5f).F(1.0f).Frame(9, 4).Frame(0, 4).Frame(1, 4).Frame(2, 4);
    const QString mdd = File(QStringLiteral("c.mdd"), b.data);
    // Stored (k, v, 10k + v) becomes (-(10k + v), v, k) times 2, Z negated once more.
    ImportMddCache(*scene, mdd, &mesh, 2, 2, 1, 0, true, false, false, 1.0f, true);
    DeformableBodyAnimation* cache = Cache();
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->frameTimes, (std::vector<float>{0.0f, 0.5f, 1.0f}));
    // Fills the two buffers that the checks below read; their sizes are asserted before they are
    // indexed.
    cache->PrepareFrameBuffers();
    ASSERT_EQ(cache->bufferA.size(), 4u);
    ASSERT_EQ(cache->bufferB.size(), 4u);
    for (int v = 0; v < 4; ++v) {
        // Either buffer may hold the earlier frame, and aFirst tells which one.
        const Vector3& first = cache->aFirst ? cache->bufferA[v] : cache->bufferB[v];
        const Vector3& second = cache->aFirst ? cache->bufferB[v] : cache->bufferA[v];
        EXPECT_EQ(first, Vector3(-2.0f * v, 2.0f * v, -0.0f)) << v;
        // Traced for vertex 1: stored (1, 1, 11), with axes 2 1 0 it becomes (11, 1, 1), the first
        // axis is negated and the scale of 2 gives (-22, 2, 2), then the last flag turns Z into
        // -2.
        EXPECT_EQ(second, Vector3(-2.0f * (10 + v), 2.0f * v, -2.0f)) << v;
    }
    // The import also leaves its scale, axes and signs in the library as the current animation
    // parameters.
    const AnimationParameter p = gLibrary.GetAnimationParameter();
    EXPECT_EQ(p.scale, 2.0f);
    EXPECT_EQ(p.axes[0], 2);
    EXPECT_TRUE(p.negate[0]);
}

TEST_F(VertexCacheTest, RefusedCachesAddNoAnimation)
{
    CacheBytes five(true);
    // Complete and readable, but with five vertices against the mesh's four, so it fails at the
    // comparison and not at reading.
    five.U(1).U(5).F(0.0f).Frame(0, 5);
    CacheBytes negative(true);
    // A frame count of -2 read as unsigned would be 4294967294, so the sign has to be noticed
    // before anything is allocated.
    negative.U(uint32_t(-2)).U(4);
    CacheBytes huge(false);
    huge.data.append("POINTCACHE2", 12);
    // Both counts are 2^30 and no data follows. One sample would take 12 * 2^30 bytes, which is
    // exactly 0 in 32-bit arithmetic, so a size check done in 32 bits would let it pass.
    huge.U(1).U(1u << 30).F(0).F(1).U(1u << 30);
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* message;
        // A cache refused for its vertex count has already stored its file name and parameters,
        // while one that could not be read stores neither.
        bool recorded;
    } cases[] = {
        {"c.mdd", five.data,
         "Failed to load - different vertex count. Please check if the vertex counts of Object "
         "and Vertex Cache are same.",
         true},
        {"n.mdd", negative.data, "Failed to load file", false},
        {"h.pc2", huge.data, "Failed to load file", false},
    };
    for (const Case& c : cases) {
        // Default values before each case, so that the scale of 3 passed to the MDD import can
        // only be found afterwards if that import stored it.
        gLibrary.SetAnimationParameter(AnimationParameter());
        gLibrary.animationFile.SetFilePath(QStringLiteral("NULL"));
        const size_t shown = messages.Shown().size();
        const QString path = File(QString::fromLatin1(c.name), c.bytes);
        if (QString(c.name).endsWith(".pc2"))
            ImportPointCache2(*scene, path, &mesh, 1, 0, 1, 2, false, false, false, 25.0f);
        else
            ImportMddCache(*scene, path, &mesh, 3, 0, 1, 2, false, false, false, 1.0f, false);
        ASSERT_EQ(messages.Shown().size(), shown + 1) << c.name;
        EXPECT_EQ(messages.Shown().back().text, QString::fromLatin1(c.message)) << c.name;
        EXPECT_FALSE(Cache()) << c.name;
        EXPECT_EQ(gLibrary.animationFile.fileName == QString::fromLatin1(c.name), c.recorded) << c.name;
        EXPECT_EQ(gLibrary.GetAnimationParameter().scale == 3.0f, c.recorded) << c.name;
    }
}

} // namespace
