// The Maya cache, PC2 and MDD readers and their common frame: progress, the
// vertex-count check, the animation handed to the controller and the import
// values remembered.
#include "files/VertexCacheReaders.h"

#include "avatar/AnimationController.h"
#include "avatar/DeformableBodyAnimation.h"
#include "cloth/solver/InteractiveMesh.h"
#include "core/Failure.h"
#include "core/STFileInfo.h"
#include "core/STProgressManager.h"
#include "core/StoreHooks.h"
#include "core/Utility.h"
#include "core/Vector3.h"
#include "files/ProjectFileSession.h"
#include "scene/Camera.h"
#include "scene/SceneGraph.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QFile>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace Sartorine {

namespace {

// Frame() sizes its read as 12 bytes a point and walks the array as three 32-bit words a point, so
// padding inside Vector3 would shift every later coordinate.
static_assert(sizeof(Vector3) == 3 * sizeof(float), "frames are read straight into Vector3 arrays");

QString VertexCacheTr(const char* text) { return QCoreApplication::translate("VertexCache", text); }

// How file coordinates become scene coordinates: output component k takes file component axes[k],
// times scale, with its sign turned when negate[k] is set. MakeOptions keeps each axis within 0 to
// 2, which Frame() relies on when it indexes with them.
struct Options {
    float scale;
    int axes[3];
    bool negate[3];
};

// The frames read, owned until the animation took them.
struct Frames {
    // Each entry is an array from new[], released with delete[] in Clear(). A copy of this struct
    // would hold the same raw pointers and free them twice, so a CacheRead is passed on by
    // reference only.
    std::vector<Vector3*> frames;
    ~Frames() { Clear(); }
    void Clear()
    {
        for (Vector3* f : frames) delete[] f;
        frames.clear();
    }
};

// Reverses the four bytes: 0x01020304 becomes 0x04030201. Callers apply it to every big-endian
// field without asking for the host's byte order, so the readers count on a little-endian host.
uint32_t Swap(uint32_t v)
{
    return (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24);
}

// A binary cache file read in whole blocks.
class CacheFile {
public:
    explicit CacheFile(const QString& path) : file(path) { opened = file.open(QIODevice::ReadOnly); }
    bool opened = false;
    qint64 Left() const { return file.size() - file.pos(); }
    // A partial read counts as failure, so callers can chain reads with && and stop at the first
    // field the file does not hold whole. Zero bytes succeed without touching the file.
    bool Read(void* out, qint64 n) { return n == 0 || file.read(static_cast<char*>(out), n) == n; }
    // The length is compared with the bytes left before seeking, so a length field larger than the
    // file fails here instead of moving the position past the end.
    bool Skip(qint64 n) { return n >= 0 && n <= Left() && file.seek(file.pos() + n); }
    bool U32(uint32_t& v, bool bigEndian)
    {
        if (!Read(&v, 4)) return false;
        if (bigEndian) v = Swap(v);
        return true;
    }
    bool I32(int32_t& v, bool bigEndian)
    {
        uint32_t u = 0;
        if (!U32(u, bigEndian)) return false;
        // The bits are copied rather than converted, because the swap has to happen on the
        // unsigned word before it is read as a signed number. F32 does the same for floats.
        std::memcpy(&v, &u, 4);
        return true;
    }
    bool F32(float& v, bool bigEndian)
    {
        uint32_t u = 0;
        if (!U32(u, bigEndian)) return false;
        std::memcpy(&v, &u, 4);
        return true;
    }
    // One frame of count points in one read, mapped in place; null when the
    // file ends inside it.
    Vector3* Frame(uint32_t count, bool bigEndian, const Options& o, bool negateZAgain)
    {
        // Widened to 64 bits before multiplying, since a 32-bit product would wrap for large
        // counts. The comparison with the bytes left comes before the allocation, so a huge count
        // in a short file allocates nothing.
        const qint64 bytes = qint64(count) * 12;
        if (bytes > Left()) return nullptr;
        // Held by a smart pointer so that a failed read frees the array; release() at the end
        // passes it to the caller, who must delete[] it. A count of zero gives an empty array that
        // is not null, so it is not mistaken for a short file.
        std::unique_ptr<Vector3[]> frame(new Vector3[count]);
        if (!Read(frame.get(), bytes)) return nullptr;
        auto* words = reinterpret_cast<uint32_t*>(frame.get());
        if (bigEndian)
            for (qint64 i = 0; i < qint64(count) * 3; ++i) words[i] = Swap(words[i]);
        // Axis choice, sign and scale in one pass; negating the factor
        // instead of the product gives the same bits.
        float factor[3];
        for (int k = 0; k < 3; ++k) factor[k] = o.negate[k] ? -o.scale : o.scale;
        // Turns the Z sign once more on top of the caller's choice, so with negateZ set the two
        // cancel and Z keeps its sign. Only the MDD reader asks for this.
        if (negateZAgain) factor[2] = -factor[2];
        const int a0 = o.axes[0], a1 = o.axes[1], a2 = o.axes[2];
        for (uint32_t v = 0; v < count; ++v) {
            // All three components are copied out first, because the point is overwritten in place
            // and a later axis may need an earlier component. With axes 0, 2, 1, scale 10 and Z
            // negated, (1, 2, 3) becomes (10, 30, -20).
            const float s[3] = {frame[v].x, frame[v].y, frame[v].z};
            frame[v] = Vector3(s[a0] * factor[0], s[a1] * factor[1], s[a2] * factor[2]);
        }
        return frame.release();
    }

private:
    QFile file;
};

Options MakeOptions(float scale, int axisX, int axisY, int axisZ, bool negateX, bool negateY,
                    bool negateZ)
{
    Options o{scale, {axisX, axisY, axisZ}, {negateX, negateY, negateZ}};
    // An axis outside 0 to 2 falls back to its own position, so axisY = 7 becomes 1. Repeated axes
    // are let through: 0, 0, 2 puts the file's X into both X and Y.
    for (int k = 0; k < 3; ++k)
        if (o.axes[k] < 0 || o.axes[k] > 2) o.axes[k] = k;
    return o;
}

// What a reader hands to the common frame.
struct CacheRead {
    enum Outcome { Read, Unopenable, Refused };
    Outcome outcome = Unopenable;
    uint32_t vertexCount = 0;
    bool countsDiffer = false; // frames of differing vertex counts
    // Each reader sets this before it calls Finish(), choosing between a time for each frame
    // (BuildTimed) and a start with a constant step (BuildStepped). Finish() calls it without a
    // null check.
    std::unique_ptr<DeformableBodyAnimation> (*build)(CacheRead&, InteractiveMesh*,
                                                       const QString&) = nullptr;
    Frames frames;
    std::vector<float> times;
    float start = 0.0f, step = 0.0f;
};

std::unique_ptr<DeformableBodyAnimation> BuildTimed(CacheRead& r, InteractiveMesh* target,
                                                    const QString& name)
{
    // One count covers both arrays, so times must hold an entry for each frame; the Maya reader
    // pushes them in pairs and the MDD reader trims its times to the frames kept.
    return std::make_unique<DeformableBodyAnimation>(name, target, r.frames.frames, r.times,
                                                     uint32_t(r.frames.frames.size()),
                                                     r.vertexCount);
}

std::unique_ptr<DeformableBodyAnimation> BuildStepped(CacheRead& r, InteractiveMesh* target,
                                                      const QString& name)
{
    const uint32_t count = uint32_t(r.frames.frames.size());
    return std::make_unique<DeformableBodyAnimation>(name, target, r.frames.frames, r.start, count,
                                                     r.vertexCount, r.step);
}

// Steps 5 to 9 of every reader.
void Finish(SceneGraph& scene, const QString& path, InteractiveMesh* target, CacheRead& read,
            const Options& o, float frameRate, float timeScale, bool pointCache)
{
    ProjectFileSession* s = ProjectSession();
    // Readers do not report a bad header or a file without a whole frame themselves; they leave
    // the frame list empty and it ends here. Nothing is remembered in that case, and the progress
    // still goes to 100.
    if (read.outcome == CacheRead::Unopenable || read.frames.frames.empty()) {
        ShowMessageBox(VertexCacheTr("Failed to load file"));
        ShowStoreProgress(VertexCacheTr("Complete"), 100);
        return;
    }
    if (read.countsDiffer || target->GetVertexCount() != read.vertexCount) {
        ShowMessageBox(
            VertexCacheTr("Failed to load - different vertex count. Please check if the vertex "
                          "counts of Object and Vertex Cache are same."));
    } else if (s) {
        std::unique_ptr<DeformableBodyAnimation> animation =
            read.build(read, target, GetFileName(path));
        AnimationController& controller = s->Animations();
        // The rate is asked for while the animation is still owned here, and an estimate of zero
        // or less leaves the controller's rate as it was. The time is set only after the animation
        // was added, so that it is covered by AllAnimations.
        const int rate = animation->EstimateFrameRate();
        if (rate > 0) controller.framesPerSecond = unsigned(rate);
        controller.AddAnimation(animation.release(), 0.0f, true);
        controller.SetTime(AnimationController::AllAnimations, controller.startTime, 0.0);
        if (scene.camera) scene.camera->ResetToDefaultView(3000.0f);
        ShowStoreProgress(95);
    }
    if (s) {
        s->Record(ProjectRecord::AnimationFile).SetFilePath(path);
        s->SetPointCacheShapeName(QStringLiteral("PLZ"));
        // Animation() returns a copy, so the changes take effect only through SetAnimation()
        // below, and fields not set here keep their values. The axes stored are those MakeOptions
        // corrected, not the raw arguments.
        AnimationParameter p = s->Animation();
        p.scale = o.scale;
        for (int k = 0; k < 3; ++k) {
            p.axes[k] = o.axes[k];
            p.negate[k] = o.negate[k];
        }
        // Only the value belonging to this kind of import is replaced. The callers pass 0 for the
        // other one, which must not overwrite what an earlier import left.
        if (pointCache)
            p.pointCacheFrameRate = frameRate;
        else
            p.vertexCacheTimeScale = timeScale;
        s->SetAnimation(p);
    }
    read.frames.Clear();
    ShowStoreProgress(VertexCacheTr("Complete"), 100);
}

bool ToInt(const QString& text, long long& out)
{
    bool ok = false;
    out = text.toLongLong(&ok);
    // Unreadable text leaves zero in out as well as returning false, which the two-part time range
    // relies on when one of its bounds cannot be read.
    if (!ok) out = 0;
    return ok;
}

} // namespace

void ImportMayaCache(SceneGraph& scene, const QString& path, InteractiveMesh* target, float scale,
                     int axisX, int axisY, int axisZ, bool negateX, bool negateY, bool negateZ,
                     float timeScale)
{
    if (!target) return;
    const Options o = MakeOptions(scale, axisX, axisY, axisZ, negateX, negateY, negateZ);
    ShowStoreProgress(VertexCacheTr("Import Maya Cache"), 5);

    QFile description(ReplaceFileExtension(path, QStringLiteral("xml")));
    if (!description.open(QIODevice::ReadOnly | QIODevice::Text))
        ShowMessageBox(
            VertexCacheTr("XML file not found. Animation data could not be loaded properly."));
    QDomDocument document;
    // A description that could not be opened makes this false before any parsing, so the loop
    // below is skipped and the import ends at the invalid-data message.
    bool valid = description.isOpen() && document.setContent(&description);
    long long start = 0, end = 0, ticks = 0;
    bool hasTime = false, hasTicks = false, negative = false;
    const QDomElement root = document.documentElement();
    const QDomNodeList children = root.childNodes();
    for (int i = 0; valid && i < children.count(); ++i) {
        ShowStoreProgress(5 + 10 * i / children.count());
        const QDomElement e = children.at(i).toElement();
        if (e.isNull()) continue;
        if (e.tagName() == QLatin1String("time")) {
            hasTime = true;
            // The minus sign is both separator and sign, so the number of parts tells the cases
            // apart: "0-6000" gives two, "-500-1000" three with the first empty, and "-1000--250"
            // four with the first and third empty.
            const QStringList parts = e.attribute(QStringLiteral("Range")).split(QLatin1Char('-'));
            long long a = 0, b = 0;
            if (parts.size() == 2) {
                const bool okA = ToInt(parts[0], a), okB = ToInt(parts[1], b);
                // Rejected only when neither bound is a number; a single unreadable bound counts
                // as zero.
                if (!okA && !okB) valid = false;
                start = a;
                end = b;
            } else if (parts.size() == 3 && parts[0].isEmpty()) {
                if (!ToInt(parts[1], a) || !ToInt(parts[2], b)) valid = false;
                start = -a;
                end = b;
                negative = true;
            } else if (parts.size() == 4 && parts[0].isEmpty() && parts[2].isEmpty()) {
                // Both bounds are negative here, so the start must have the larger magnitude:
                // "-1000--250" runs from -1000 to -250, while "-250--1000" is refused.
                if (!ToInt(parts[1], a) || !ToInt(parts[3], b) || a <= b) valid = false;
                start = -a;
                end = -b;
                negative = true;
            } else {
                valid = false;
            }
        } else if (e.tagName() == QLatin1String("cacheTimePerFrame")) {
            hasTicks = true;
            if (!ToInt(e.attribute(QStringLiteral("TimePerFrame")), ticks)) valid = false;
        }
    }
    // Without a range or ticks per frame, or with ticks that give no whole
    // frame rate, nothing can be timed.
    if (!hasTime || !hasTicks || ticks <= 0 || ticks > 0xffffffffLL ||
        std::floor(6000.0f / float(ticks) + 0.5f) < 1.0f || start < -0xffffffffLL ||
        end > 0xffffffffLL)
        valid = false;
    if (valid && negative) {
        const int answer = ShowMessageBoxOfKind(
            VertexCacheTr(
                "Start or end time includes negative value.\nWe only provides non-negative value "
                "for those time values.\nSo if you want to shift the values to non-negatives, "
                "press YES button.\nIf not, press NO button and the import process will be "
                "aborted."),
            3);
        if (answer != 0) return;
        // The length is taken before start is cleared: -500 to 1000 becomes 0 to 1500. The blocks'
        // own times are shifted separately, by offset in the frame loop.
        end -= start;
        start = 0;
    }
    if (!valid) {
        ShowMessageBox(VertexCacheTr("XML File load failed! The input data is not valid."));
        return;
    }
    const uint32_t tpf = uint32_t(ticks);
    // Range values are in ticks, 6000 to the second. With 250 ticks per frame, a range of 0 to
    // 6000 gives frames 0 to 24, and 6000 / 250 = 24 frames per second makes each frame 1/24 s
    // long.
    const uint32_t startFrame = uint32_t(start) / tpf, endFrame = uint32_t(end) / tpf;
    const float secondsPerFrame = 1.0f / std::floor(6000.0f / float(tpf) + 0.5f);

    CacheRead read;
    read.build = &BuildTimed;
    CacheFile f(path);
    if (f.opened) {
        read.outcome = CacheRead::Read;
        // The header's tags stand where they are; its times give way to the
        // description's range.
        uint32_t u = 0, versionSize = 0;
        int32_t t = 0;
        char tag[4];
        // The reads run in file order and each moves the position, so none can be dropped or
        // reordered. A header cut short leaves the loop below without a pass and the frame list
        // empty.
        const bool header = f.Read(tag, 4) && f.U32(u, true) && f.Read(tag, 4) && f.Read(tag, 4) &&
                            f.U32(versionSize, true) && f.Skip(versionSize) && f.Read(tag, 4) &&
                            f.U32(u, true) && f.I32(t, true) && f.Read(tag, 4) && f.U32(u, true) &&
                            f.I32(t, true);
        if (startFrame == endFrame)
            ShowMessageBox(VertexCacheTr(
                "Failed to load cache data because it has the same start and end frame."));
        int32_t offset = 0;
        // The end frame is included, so frames 0 to 24 ask for 25 blocks. The counter is 64-bit
        // because a 32-bit one could never pass an end frame of 0xffffffff. Any break keeps the
        // frames already read, so a file cut short still gives its beginning.
        for (uint64_t i = startFrame; header && i <= endFrame; ++i) {
            int32_t time = 0;
            uint32_t nameSize = 0, count = 0;
            if (!f.Read(tag, 4) || std::memcmp(tag, "FOR4", 4) != 0) break;
            if (!(f.U32(u, true) && f.Read(tag, 4) && f.Read(tag, 4) && f.U32(u, true) &&
                  f.I32(time, true)))
                break;
            // A negative time in the first block becomes the shift for all blocks. With a first
            // time of -500 and 250 ticks per frame, the block at time 0 lands on frame 2, the
            // first one on frame 0.
            if (i == startFrame && time < 0) offset = -time;
            // Names are padded to a multiple of four bytes, so a name of 10 bytes takes 12. The
            // sum is made in 64 bits so that adding 3 to a very large size cannot wrap.
            if (!(f.Read(tag, 4) && f.U32(nameSize, true) && f.Skip((qint64(nameSize) + 3) / 4 * 4) &&
                  f.Read(tag, 4) && f.U32(u, true) && f.U32(count, true) && f.Read(tag, 4) &&
                  f.U32(u, true)))
                break;
            Vector3* frame = f.Frame(count, true, o, false);
            if (!frame) break;
            // Compared with the previous frame, as vertexCount follows the latest one. The flag
            // stays set once raised, so 100, 90, 100 is refused although the last count matches
            // the first.
            if (!read.frames.frames.empty() && count != read.vertexCount) read.countsDiffer = true;
            read.frames.frames.push_back(frame);
            read.vertexCount = count;
            read.times.push_back((float(time) + float(offset)) / float(tpf) * secondsPerFrame *
                                 timeScale);
            // Keeps the progress division away from zero when the range covers a single frame.
            const uint32_t span = endFrame > startFrame ? endFrame - startFrame : 1;
            ShowStoreProgress(int(15 + 75.0 * double(i - startFrame) / double(span)));
        }
    }
    Finish(scene, path, target, read, o, 0.0f, timeScale, false);
}

void ImportPointCache2(SceneGraph& scene, const QString& path, InteractiveMesh* target,
                       float scale, int axisX, int axisY, int axisZ, bool negateX, bool negateY,
                       bool negateZ, float frameRate)
{
    if (!target) return;
    const Options o = MakeOptions(scale, axisX, axisY, axisZ, negateX, negateY, negateZ);
    ShowStoreProgress(VertexCacheTr("Import Point Cache"), 5);
    CacheRead read;
    read.build = &BuildStepped;
    CacheFile f(path);
    if (f.opened) {
        read.outcome = CacheRead::Read;
        char signature[12];
        int32_t version = 0, points = 0, samples = 0;
        float startFrame = 0.0f, sampleRate = 0.0f;
        if (f.Read(signature, 12) && f.I32(version, false) && f.I32(points, false) &&
            f.F32(startFrame, false) && f.F32(sampleRate, false) && f.I32(samples, false) &&
            points > 0 && samples > 0 && std::isfinite(startFrame) && std::isfinite(sampleRate)) {
            read.vertexCount = uint32_t(points);
            // Only the samples the file holds whole are read.
            const qint64 whole = f.Left() / (qint64(points) * 12);
            // The smaller of the header's number and what the file can hold: 100 points take 1200
            // bytes a sample, so 3000 bytes left give 2 samples whatever the header says. This
            // also bounds the reserve below.
            const int32_t count = int32_t(std::min<qint64>(samples, whole));
            read.frames.frames.reserve(size_t(count));
            for (int32_t i = 0; i < count; ++i) {
                Vector3* frame = f.Frame(uint32_t(points), false, o, false);
                if (!frame) break;
                read.frames.frames.push_back(frame);
                ShowStoreProgress(int(5 + 85.0 * i / samples));
            }
            // A rate near zero or negative would make the divisions below useless, so 30 is used
            // instead. At 24 frames per second, a start frame of 12 and a sample rate of 1 give a
            // start of 0.5 s and a step of 1/24 s. Finish() still remembers the rate as it was
            // passed in.
            const float rate = frameRate < 1e-5f ? 30.0f : frameRate;
            read.step = sampleRate / rate;
            read.start = startFrame / rate;
            // Times past the float range cannot be played: no frame is usable.
            if (!std::isfinite(read.start + read.step * float(read.frames.frames.size())))
                read.frames.Clear();
        }
    }
    Finish(scene, path, target, read, o, frameRate, 0.0f, true);
}

void ImportMddCache(SceneGraph& scene, const QString& path, InteractiveMesh* target, float scale,
                    int axisX, int axisY, int axisZ, bool negateX, bool negateY, bool negateZ,
                    float timeScale, bool extraFirstFrame)
{
    if (!target) return;
    const Options o = MakeOptions(scale, axisX, axisY, axisZ, negateX, negateY, negateZ);
    ShowStoreProgress(VertexCacheTr("Import MDD Cache"), 5);
    CacheRead read;
    read.build = &BuildTimed;
    CacheFile f(path);
    if (f.opened) {
        read.outcome = CacheRead::Read;
        int32_t frames = 0, points = 0;
        if (f.I32(frames, true) && f.I32(points, true) && frames > 0 && points > 0 &&
            qint64(frames) * 4 <= f.Left()) {
            read.vertexCount = uint32_t(points);
            // The condition above made sure the file holds four bytes for each of these times, so
            // the header's frame count alone cannot cause a large allocation.
            std::vector<float> times(static_cast<size_t>(frames));
            bool timesRead = f.Read(times.data(), qint64(frames) * 4);
            for (int32_t i = 0; timesRead && i < frames; ++i) {
                uint32_t u;
                // The swap is done on an integer copy of the bits, since the bytes are not yet a
                // meaningful float. A time that is not finite after scaling stops the import: no
                // frame is read and Finish() reports the failure.
                std::memcpy(&u, &times[size_t(i)], 4);
                u = Swap(u);
                std::memcpy(&times[size_t(i)], &u, 4);
                times[size_t(i)] *= timeScale;
                if (!std::isfinite(times[size_t(i)])) timesRead = false;
            }
            ShowStoreProgress(40);
            // With the extra frame, the file holds one more frame than it has times. For 10 times,
            // 11 frames are read and the first is dropped below, leaving 10 frames that line up
            // with the times.
            const int32_t stored = frames + (extraFirstFrame ? 1 : 0);
            for (int32_t i = 0; timesRead && i < stored; ++i) {
                Vector3* frame = f.Frame(uint32_t(points), true, o, true);
                if (!frame) break;
                read.frames.frames.push_back(frame);
                ShowStoreProgress(int(40 + 50.0 * i / frames));
            }
            if (extraFirstFrame && !read.frames.frames.empty()) {
                delete[] read.frames.frames.front();
                read.frames.frames.erase(read.frames.frames.begin());
            }
            // A file that ends early has fewer frames than times, and the surplus times at the end
            // go. If 7 of 11 frames were read and the extra one dropped, the first 6 times stay.
            times.resize(read.frames.frames.size());
            read.times = std::move(times);
        }
    }
    Finish(scene, path, target, read, o, 0.0f, timeScale, false);
}

} // namespace Sartorine
