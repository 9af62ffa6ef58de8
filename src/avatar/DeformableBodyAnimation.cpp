/*
 * Keeps each animation's frames in a temporary file as packed positions, vertexCount to a frame,
 * while frameTimes holds their times in the same order. Constructors, RecordFrame and Load append
 * to that stream. ApplyFrame picks the pair of frames around a time and SetFrame blends it into
 * the target from two cached buffers. Save walks a time window twice, for times and then for
 * positions, and Load reads the block back and looks the target up again. vertexCount must be set
 * before a frame is appended or read, because it alone gives the frame size.
 */
#include "avatar/DeformableBodyAnimation.h"

#include "avatar/AnimatedGarment.h"
#include "avatar/AnimationWindow.h"
#include "avatar/SkinController.h"
#include "core/Failure.h"
#include "core/ParallelLoops.h"
#include "core/RecordStream.h"
#include "core/STProgressManager.h"
#include "core/StoreHooks.h"
#include "core/Utility.h"
#include "document/Library.h"

#include <QFile>
#include <QObject>

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <map>

namespace Sartorine {

namespace {

// Three 4-byte floats. Vector3 arrays go through fread and fwrite with this as the element size,
// so Vector3 must stay exactly three packed floats. The type is off_t so that offset products are
// computed in file-offset width.
constexpr off_t kBytesPerVertex = 12;

// A progress text whose percentage is shown only when it changes, so a loop
// over thousands of frames does not process events thousands of times.
class ProgressSteps {
public:
    explicit ProgressSteps(const QString& text) : text_(text) {}
    void Report(int percent)
    {
        // last_ starts at -1, so a first report of 0 percent is still shown.
        if (percent == last_) return;
        last_ = percent;
        if (STProgressManager* progress = StoreProgress())
            progress->SetProgressText(text_, percent);
    }

private:
    QString text_;
    int last_ = -1;
};

void ReportProgress(const char* text, int percent)
{
    if (STProgressManager* progress = StoreProgress())
        progress->SetProgressText(QString::fromLatin1(text), percent);
}

// Maps step k of count onto base to base + span, cut to a whole number: step 50 of 200 with span
// 40 and base 5 gives 15. count must not be 0; the loops that call this do not run when it is.
int Percent(size_t k, size_t count, float span, float base)
{
    return static_cast<int>(static_cast<float>(k) / static_cast<float>(count) * span + base);
}

// Returns false so that a failed read in Load can show the message and leave in one statement.
bool RefuseCorrupted()
{
    ShowMessageBox(QObject::tr("Failed to load - corrupted File."));
    return false;
}

// Leaves the stream positioned at its end, so whoever reads next must seek first, as ReadFrame
// does. A null stream or a failed seek counts as length 0, which callers treat as holding no
// frames.
off_t StreamLength(FILE* f)
{
    if (!f || fseeko(f, 0, SEEK_END) != 0) return 0;
    const off_t length = ftello(f);
    return length < 0 ? 0 : length;
}

} // namespace

DeformableBodyAnimation::DeformableBodyAnimation(const QString& animationName)
{
    name = animationName;
    // The serial is only read here, not advanced, so the temporary file's name is as distinct as
    // the number the library holds at this moment.
    OpenTempStream(static_cast<unsigned>(gLibrary.animationSerial));
}

DeformableBodyAnimation::DeformableBodyAnimation(const QString& animationName,
                                                 InteractiveMesh* garment)
{
    name = animationName;
    OpenTempStream(static_cast<unsigned>(gLibrary.animationSerial));
    target = garment;
    MarkTarget();
    if (AnimatedGarment* cloth = GetGarment()) {
        vertexCount = static_cast<int>(cloth->AnimatedMesh()->GetVertexCount());
    } else {
        vertexCount = 0;
        stAssert(false, "DeformableBodyAnimation.cpp", 114);
    }
    // The stream is still empty, so this only sizes both buffers with zeros; buffersValid stays
    // false until SetFrame has read a pair.
    PrepareFrameBuffers();
}

DeformableBodyAnimation::DeformableBodyAnimation(const QString& animationName,
                                                 InteractiveMesh* mesh,
                                                 const std::vector<Vector3>& targetPositions,
                                                 float duration)
{
    name = animationName;
    OpenTempStream(static_cast<unsigned>(gLibrary.animationSerial));
    sourceKind = MeshFrames;
    target = mesh;
    if (!target) {
        stAssert(false, "DeformableBodyAnimation.cpp", 148);
        return;
    }
    MarkTarget();
    // Set before the first AppendFrame, which takes the number of positions to write from
    // vertexCount and refuses when it is 0.
    vertexCount = static_cast<int>(target->GetVertexCount());
    const size_t n = static_cast<size_t>(vertexCount);
    // Frame 0 is copied first, so a mesh with fewer positions than it
    // reports is never read past its end; vertices the given list does not
    // reach keep their current position in frame 1.
    std::vector<Vector3> frame(n);
    std::copy_n(target->positions.begin(), std::min(n, target->positions.size()), frame.begin());
    AppendFrame(frame.data());
    frameTimes.push_back(0.0f);
    PrepareFrameBuffers();
    // bufferA serves as scratch space for frame 1: it starts as a copy of frame 0 and the given
    // positions are laid over it. With 100 vertices and 80 given positions, vertices 80 to 99 do
    // not move in the morph.
    bufferA = frame;
    std::copy_n(targetPositions.begin(), std::min(n, targetPositions.size()), bufferA.begin());
    AppendFrame(bufferA.data());
    // bufferA now holds frame 1 instead of frame 0, so the pair must not pass for loaded; the
    // first SetFrame reads both frames from the stream.
    buffersValid = false;
    frameTimes.push_back(duration);
    startTime = 0.0f;
    endTime = duration;
    morph = true;
}

DeformableBodyAnimation::DeformableBodyAnimation(const QString& animationName,
                                                 InteractiveMesh* mesh,
                                                 const std::vector<Vector3*>& frames,
                                                 const std::vector<float>& times,
                                                 uint32_t frameCount, uint32_t vertexCountPerFrame)
{
    name = animationName;
    OpenTempStream(static_cast<unsigned>(gLibrary.animationSerial));
    sourceKind = MeshFrames;
    target = mesh;
    if (!target) return;
    MarkTarget();
    vertexCount = static_cast<int>(vertexCountPerFrame);
    // The shortest of the three bounds the loop, and the first null frame ends it, so every stored
    // time has a frame passed to AppendFrame. Each array must hold at least vertexCountPerFrame
    // positions, since that many are read from it.
    const size_t count = std::min<size_t>({frameCount, frames.size(), times.size()});
    for (size_t i = 0; i < count; ++i) {
        if (!frames[i]) break;
        AppendFrame(frames[i]);
        frameTimes.push_back(times[i]);
    }
    PrepareFrameBuffers();
    if (!frameTimes.empty()) {
        startTime = frameTimes.front();
        endTime = frameTimes.back();
    }
}

DeformableBodyAnimation::DeformableBodyAnimation(const QString& animationName,
                                                 InteractiveMesh* mesh,
                                                 std::vector<Vector3*>& frames, float start,
                                                 uint32_t frameCount, uint32_t vertexCountPerFrame,
                                                 float step)
{
    name = animationName;
    OpenTempStream(static_cast<unsigned>(gLibrary.animationSerial));
    sourceKind = MeshFrames;
    target = mesh;
    const size_t count = std::min<size_t>(frameCount, frames.size());
    if (target) {
        MarkTarget();
        vertexCount = static_cast<int>(vertexCountPerFrame);
        float t = start;
        for (size_t i = 0; i < count && frames[i]; ++i) {
            AppendFrame(frames[i]);
            frameTimes.push_back(t);
            // Times are built by repeated addition: start 1 and step 0.5 give 1, 1.5, 2.
            t += step;
        }
    }
    // The arrays were handed over: they go whether or not they were used.
    for (size_t i = 0; i < count; ++i) {
        // Entries behind a null one are freed too, and so are all of them when there is no target.
        // The arrays must come from new[], and entries from frameCount on stay the caller's.
        delete[] frames[i];
        frames[i] = nullptr;
    }
    if (!target) return;
    PrepareFrameBuffers();
    if (!frameTimes.empty()) {
        startTime = frameTimes.front();
        endTime = frameTimes.back();
    }
}

DeformableBodyAnimation::~DeformableBodyAnimation() { CloseTempStream(); }

// ApplyFrame ignores a target whose flag is not 1, so an animation with a target but no mark stays
// without effect.
void DeformableBodyAnimation::MarkTarget()
{
    if (target) target->vertexAnimated = 1;
}

// Null both without a target and for a plain mesh; callers use the result to choose between the
// garment path and the plain position path.
AnimatedGarment* DeformableBodyAnimation::GetGarment() const
{
    return dynamic_cast<AnimatedGarment*>(target);
}

void DeformableBodyAnimation::OpenTempStream(unsigned number)
{
    // Must run before tempPath is replaced, because closing deletes the file that tempPath names.
    // If the open below fails, tempStream stays null and the methods that use the stream test for
    // that.
    CloseTempStream();
    tempPath = GetWorkFolder() + "tmp_" + QString::number(number) + ".anm";
    tempStream = std::fopen(tempPath.toLocal8Bit().constData(), "wb+");
}

void DeformableBodyAnimation::CloseTempStream()
{
    if (!tempStream) return;
    std::fclose(tempStream);
    tempStream = nullptr;
    QFile::remove(tempPath);
}

bool DeformableBodyAnimation::AppendFrame(const Vector3* positions)
{
    if (!tempStream || vertexCount <= 0) return false;
    const size_t n = static_cast<size_t>(vertexCount);
    // The seek does more than find the end: on a stream opened for update, C requires a
    // positioning call between a read and a following write.
    if (fseeko(tempStream, 0, SEEK_END) != 0) return false;
    return std::fwrite(positions, kBytesPerVertex, n, tempStream) == n;
}

// Frame k starts at k x vertexCount x 12 bytes: with 1000 vertices, frame 3 starts at byte 36000.
// A failed read can leave the vector partly overwritten, so the caller must no longer take it for
// the frame it held before.
bool DeformableBodyAnimation::ReadFrame(int k, std::vector<Vector3>& into)
{
    if (!tempStream || vertexCount <= 0 || k < 0) return false;
    const size_t n = static_cast<size_t>(vertexCount);
    into.resize(n);
    // Offsets are 64-bit: long recordings do not wrap.
    const off_t offset = static_cast<off_t>(k) * static_cast<off_t>(n) * kBytesPerVertex;
    if (fseeko(tempStream, offset, SEEK_SET) != 0) return false;
    return std::fread(into.data(), kBytesPerVertex, n, tempStream) == n;
}

void DeformableBodyAnimation::PrepareFrameBuffers()
{
    const size_t n = vertexCount > 0 ? static_cast<size_t>(vertexCount) : 0;
    bufferA.assign(n, Vector3());
    bufferB.assign(n, Vector3());
    const off_t length = StreamLength(tempStream);
    // A pair needs two whole frames, 24000 bytes for 1000 vertices; with less, the buffers stay
    // zeroed and are not marked valid.
    if (n == 0 || length < static_cast<off_t>(n) * 2 * kBytesPerVertex) return;
    if (!ReadFrame(0, bufferA) || !ReadFrame(1, bufferB)) return;
    aFirst = true;
    buffersValid = true;
    if (STProgressManager* progress = StoreProgress())
        progress->SetProgressText(QStringLiteral("Loading Deformable Animation"), 95);
}

void DeformableBodyAnimation::RecordFrame(float t)
{
    AnimatedGarment* cloth = GetGarment();
    // Only a time strictly past the end is recorded, which keeps frameTimes ascending for the
    // searches. The negated test also turns away a NaN time.
    if (!cloth || !(t > endTime)) return;
    endTime = t;
    frameTimes.push_back(t);
    // One vertexCount serves as the stride for the whole stream, so the cloth mesh must keep its
    // vertex count for as long as a recording runs.
    vertexCount = static_cast<int>(cloth->AnimatedMesh()->GetVertexCount());
    if (tempStream && fseeko(tempStream, 0, SEEK_END) == 0) cloth->WriteFrameVertices(tempStream);
    startTime = frameTimes.front();
    buffersValid = false;
}

// Several animations may compete for one target. A time inside the range ranks 3, past the end 2,
// before the start 1; the higher rank wins, then the smaller distance. At time 3, a recording over
// 0 to 2 ranks 2 and beats one over 5 to 6, which ranks 1. On a full tie the later call is let
// through. `applied` is set only on success, so a caller can gather it over many animations.
void DeformableBodyAnimation::ApplyFrame(float t, double stepLength, bool& applied)
{
    if (!enabled || !target || target->vertexAnimated != 1) return;
    AnimatedGarment* cloth = GetGarment();
    // A garment being simulated keeps its own positions. The size test also protects the front()
    // and back() calls below.
    if ((cloth && cloth->IsSimulating()) || frameTimes.size() < 2) return;

    int situation = 3;
    float distance = FLT_MAX;
    if (t < frameTimes.front()) {
        situation = 1;
        distance = std::fabs(t - frameTimes.front());
        // The time is held at the first frame, and below at the last, so the target shows the end
        // pose outside the range while distance keeps how far away the asked time was.
        t = frameTimes.front();
    } else if (t > frameTimes.back()) {
        situation = 2;
        distance = t - frameTimes.back();
        t = frameTimes.back();
    }
    if (situation < target->animationSituation ||
        (situation == target->animationSituation && distance > target->animationDistance))
        return;

    const size_t last = frameTimes.size() - 1;
    const size_t i = FindTimeSpan(frameTimes.size(), t, [this](size_t k) { return frameTimes[k]; });
    // A blend needs a frame after i, both for its positions and for the divisor below.
    if (i == last) return;
    // Frames at 1.0 and 1.5 with t = 1.2 give a blend factor of 0.4.
    SetFrame(static_cast<int>(i), (t - frameTimes[i]) / (frameTimes[i + 1] - frameTimes[i]));
    applied = true;
    target->SetAnimationFrame(stepLength, situation, distance);
}

// Reads from the stream only when the wanted pair is not the cached one, so repeated calls within
// one span cost just the blend.
void DeformableBodyAnimation::SetFrame(int i, float f)
{
    if (!target || vertexCount <= 0) return;
    if (!(buffersValid && loadedFrame == i)) {
        bool read;
        // Suppose the buffers hold frames 4 and 5 and pair 5 is wanted: frame 6 overwrites the
        // buffer that held 4, the flag flips, and frame 5 is used where it lies. Backward steps
        // and jumps read both frames.
        if (buffersValid && loadedFrame == i - 1) {
            // In-order playback reads one frame per new pair.
            read = ReadFrame(i + 1, aFirst ? bufferA : bufferB);
            aFirst = !aFirst;
        } else {
            read = ReadFrame(i, bufferA) && ReadFrame(i + 1, bufferB);
            aFirst = true;
        }
        // One buffer may already be overwritten here, so the pair is given up as a whole and the
        // next call reads both again.
        if (!read) {
            // A short stream leaves the mesh as it was.
            buffersValid = false;
            return;
        }
    }
    // From here p is frame i and q is frame i + 1, whichever buffer each lies in.
    const std::vector<Vector3>& p = aFirst ? bufferA : bufferB;
    const std::vector<Vector3>& q = aFirst ? bufferB : bufferA;
    const int64_t n = vertexCount;
    if (AnimatedGarment* cloth = GetGarment()) {
        cloth->ApplyAnimationFrame(framesInMeshOrder, static_cast<uint32_t>(n), p.data(),
                                   q.data(), f);
    } else {
        // The target may hold fewer positions than a frame does; the smaller count bounds both the
        // reads and the writes. Each pass of the loop writes only its own vertex, so the threads
        // need no lock.
        const int64_t count = std::min<int64_t>(n, static_cast<int64_t>(target->positions.size()));
        Vector3* out = target->positions.data();
        const Vector3* a = p.data();
        const Vector3* b = q.data();
#pragma omp parallel for schedule(static) num_threads(SimulationTeam()) if (count >= ParallelLightLoopCount)
        for (int64_t v = 0; v < count; ++v)
            out[v] = Vector3((b[v].x - a[v].x) * f + a[v].x, (b[v].y - a[v].y) * f + a[v].y,
                             (b[v].z - a[v].z) * f + a[v].z);
    }
    buffersValid = true;
    loadedFrame = i;
}

void DeformableBodyAnimation::ResetTarget()
{
    if (!target) return;
    // 0 lies below every rank ApplyFrame gives, so the next animation that competes gets through
    // whatever its distance.
    target->animationSituation = 0;
    target->animationDistance = FLT_MAX;
}

bool DeformableBodyAnimation::HasData(float) const
{
    return target && frameTimes.size() >= 2;
}

bool DeformableBodyAnimation::IsGarmentAnimation() const { return GetGarment() != nullptr; }

void DeformableBodyAnimation::ShiftTime(float seconds)
{
    // Subtracts: a shift of 2 moves a frame from 5 to 3. The stream needs no change, since it
    // holds positions without times.
    for (float& t : frameTimes) t -= seconds;
    if (frameTimes.size() >= 2) {
        startTime = frameTimes.front();
        endTime = frameTimes.back();
    }
}

bool DeformableBodyAnimation::NextFrameTime(float t, float& out) const
{
    // The small margin lets a caller pass the last result back in to step forward. When it is lost
    // to rounding at large times, upper_bound still returns only a strictly later time. `out` is
    // untouched when there is none.
    const float after = t + 1e-5f;
    auto it = std::upper_bound(frameTimes.begin(), frameTimes.end(), after);
    if (it == frameTimes.end()) return false;
    out = *it;
    return true;
}

// Each gap votes for its rate rounded to a whole number, so slightly uneven times still agree:
// gaps of 0.0333 and 0.0334 both count for 30.
int DeformableBodyAnimation::EstimateFrameRate() const
{
    if (frameTimes.empty() || morph) return 30;
    std::map<int, int> counts;
    for (size_t k = 0; k + 1 < frameTimes.size(); ++k) {
        const double gap = static_cast<double>(frameTimes[k + 1]) - frameTimes[k];
        // A gap of 0 yields infinity in this floating-point division and is skipped below, before
        // the cast to int could meet a value it cannot hold.
        const double rate = std::floor(1.0 / gap + 0.5);
        // Equal or unordered times (possible only in a damaged file) give no
        // rate.
        if (!(gap > 0.0) || rate > INT_MAX) continue;
        ++counts[static_cast<int>(rate)];
    }
    // 30 remains the answer when no gap gave a usable rate.
    int best = 30, bestCount = 0;
    // Ascending rates: the first with the highest count is the smallest.
    for (const auto& entry : counts)
        if (entry.second > bestCount) {
            best = entry.first;
            bestCount = entry.second;
        }
    return best;
}

// ---- The deformable block of the animation file ----

QString DeformableBodyAnimation::GetTargetName() const
{
    // The name is what Load searches by for a mesh cache; it is empty when the target is gone or
    // is a mesh that is not a skin controller.
    if (sourceKind == GarmentFrames) {
        const AnimatedGarment* cloth = GetGarment();
        return cloth ? cloth->RenderNodeName() : QString();
    }
    if (sourceKind == MeshFrames)
        if (const auto* skin = dynamic_cast<const SkinController*>(target))
            return gLibrary.avatar.GetSkinControllerShapeName(skin);
    return QString();
}

int32_t DeformableBodyAnimation::CountWindowFrames(float from, float to) const
{
    int32_t count = 0;
    // Uses the same walk over the window as WriteFrames, so the count written ahead of the data
    // matches the entries that follow. A change to one must be made to both.
    ForEachWindowEntry(
        frameTimes.size(), [this](size_t k) { return frameTimes[k]; }, from, to,
        [&count](size_t) { ++count; }, [&count](size_t, float) { ++count; });
    return count;
}

// The order of the writes is the layout Load expects for versions above 10; a field added or moved
// here needs a matching version branch there.
void DeformableBodyAnimation::Save(FILE* file, float from, float to)
{
    RecordWriter w(file);
    WriteStringToFile(file, name);
    w.WriteBool(morph);
    w.WriteI32(sourceKind);
    WriteStringToFile(file, GetTargetName());
    ReportProgress("Saving Deformable Animation", 5);
    w.WriteI32(CountWindowFrames(from, to));
    WriteFrames(file, from, to, 0);
    w.WriteI32(vertexCount);
    WriteFrames(file, from, to, 2);
    w.WriteBool(framesInMeshOrder);
    ReportProgress("Complete", 100);
}

void DeformableBodyAnimation::WriteFrames(FILE* file, float from, float to, int mode)
{
    const bool times = mode == 0;
    ProgressSteps progress(times ? QStringLiteral("Saving Time Data")
                                 : QStringLiteral("Saving Vertex Position"));
    const float base = times ? 5.0f : 45.0f;
    const size_t n = vertexCount > 0 ? static_cast<size_t>(vertexCount) : 0;
    RecordWriter w(file);

    // Two frames of the stream by index, and the blend: each frame is read
    // once however many window ends lie around it.
    std::vector<Vector3> held[2];
    // -1 marks an empty slot and can never equal a frame index.
    int heldIndex[2] = {-1, -1};
    std::vector<Vector3> blend(times ? 0 : n);
    auto frame = [&](int k) -> const std::vector<Vector3>& {
        for (int s = 0; s < 2; ++s)
            if (heldIndex[s] == k) return held[s];
        // The slot with the lower index is given up. The window is walked in ascending order, so
        // that frame is not needed again, and while a blend fetches frame k + 1 the reference to
        // frame k stays intact.
        const int s = heldIndex[0] <= heldIndex[1] ? 0 : 1;
        // A frame missing from the stream is written as zeros: the block
        // keeps the size its counts announce.
        if (!ReadFrame(k, held[s])) held[s].assign(n, Vector3());
        heldIndex[s] = k;
        return held[s];
    };
    auto writePositions = [&](const std::vector<Vector3>& positions) {
        if (n) std::fwrite(positions.data(), kBytesPerVertex, n, file);
    };
    auto writeEnd = [&](float x, int k) {
        if (times) {
            w.WriteFloat(x);
            return;
        }
        const float t0 = frameTimes[size_t(k)], t1 = frameTimes[size_t(k) + 1];
        // The window end lies strictly between the two times, so the divisor is above 0. The blend
        // below is the one SetFrame uses, so the saved end frame matches what playback shows at
        // that time.
        const float f = (x - t0) / (t1 - t0);
        const std::vector<Vector3>& p = frame(k);
        const std::vector<Vector3>& q = frame(k + 1);
        for (size_t v = 0; v < n; ++v)
            blend[v] = Vector3((q[v].x - p[v].x) * f + p[v].x, (q[v].y - p[v].y) * f + p[v].y,
                               (q[v].z - p[v].z) * f + p[v].z);
        writePositions(blend);
    };

    const size_t count = frameTimes.size();
    ForEachWindowEntry(
        count, [this](size_t k) { return frameTimes[k]; }, from, to,
        [&](size_t k) {
            if (times)
                w.WriteFloat(frameTimes[k]);
            else
                writePositions(frame(static_cast<int>(k)));
        },
        [&](size_t k, float x) { writeEnd(x, static_cast<int>(k)); },
        [&](size_t k) { progress.Report(std::min(100, Percent(k, count, 40.0f, base))); });
}

bool DeformableBodyAnimation::CopyFrameFromFile(FILE* file)
{
    // vertexCount must already be set and not negative. A frame of 10000 vertices is 120000 bytes
    // and passes in two blocks, 65536 and then 54464.
    size_t left = static_cast<size_t>(vertexCount) * static_cast<size_t>(kBytesPerVertex);
    if (!tempStream) {
        // Nowhere to keep the frame: step over it so the block stays in step.
        return left == 0 || fseeko(file, static_cast<off_t>(left), SEEK_CUR) == 0;
    }
    if (fseeko(tempStream, 0, SEEK_END) != 0) return false;
    // Whole floats per block (a vertex is three), each checked finite.
    alignas(float) char block[65536];
    static_assert(sizeof(block) % sizeof(float) == 0 && kBytesPerVertex % sizeof(float) == 0,
                  "blocks hold whole floats");
    while (left > 0) {
        const size_t want = std::min(left, sizeof(block));
        if (std::fread(block, 1, want, file) != want) return false;
        if (!AllFinite(reinterpret_cast<const float*>(block), want / sizeof(float))) return false;
        if (std::fwrite(block, 1, want, tempStream) != want) return false;
        left -= want;
    }
    return true;
}

bool DeformableBodyAnimation::Load(FILE* file, unsigned version,
                                   const std::map<QString, Transformer*>&)
{
    RecordReader r(file);
    if (version > 5 && !ReadStringFromFile(file, name)) return RefuseCorrupted();
    if (version > 10) {
        if (!r.ReadBool(morph)) return RefuseCorrupted();
    } else {
        // Versions up to 10 store no flag, so the name decides; up to version 5 no name is stored
        // either, and the one given at construction counts.
        morph = name == QLatin1String("Morph");
    }
    QString targetName;
    sourceKind = GarmentFrames; // version 1 holds garment recordings only
    if (version > 1) {
        int32_t kind = 0;
        if (!r.ReadI32(kind)) return RefuseCorrupted();
        sourceKind = kind;
        if (version >= 4 && !ReadStringFromFile(file, targetName)) return RefuseCorrupted();
    }
    uint32_t frames = 0;
    // The second argument is the least a frame takes up in the block: before version 5 a time and
    // a vertex count, 8 bytes; from then on a time, 4 bytes.
    if (!r.ReadCount(frames, version < 5 ? 8 : 4)) return RefuseCorrupted();

    // The block's frames replace whatever the stream held.
    frameTimes.clear();
    buffersValid = false;
    if (tempStream) {
        // ftruncate works beneath the stdio buffer, so pending writes are flushed first or they
        // could reach the file after the cut. It does not move the file position either, hence the
        // rewind.
        std::fflush(tempStream);
        if (ftruncate(fileno(tempStream), 0) != 0) return RefuseCorrupted();
        std::rewind(tempStream);
    }
    frameTimes.reserve(frames);
    // Older blocks interleave the data, with time, vertex count and positions for each frame; from
    // version 5 on, all times come first, then one vertex count, then all positions.
    if (version < 5) {
        ProgressSteps progress(QStringLiteral("Loading Deformable Animation"));
        for (uint32_t k = 0; k < frames; ++k) {
            float t = 0.0f;
            uint32_t n = 0;
            if (!r.ReadFloat(t) || !r.ReadCount(n, kBytesPerVertex)) return RefuseCorrupted();
            // Every frame of the stream has the first one's size.
            if (k == 0)
                vertexCount = static_cast<int>(n);
            else if (static_cast<int>(n) != vertexCount)
                return RefuseCorrupted();
            if (!CopyFrameFromFile(file)) return RefuseCorrupted();
            frameTimes.push_back(t);
            progress.Report(Percent(k, frames, 90.0f, 0.0f));
        }
    } else {
        ProgressSteps timeProgress(QStringLiteral("Loading Time Data"));
        for (uint32_t k = 0; k < frames; ++k) {
            float t = 0.0f;
            if (!r.ReadFloat(t)) return RefuseCorrupted();
            frameTimes.push_back(t);
            timeProgress.Report(Percent(k, frames, 40.0f, 0.0f));
        }
        int32_t n = 0;
        // The product is taken in 64 bits: 100000 frames of 50000 vertices make 5 billion
        // positions, more than 32 bits can count. It is checked before a frame is copied.
        if (!r.ReadI32(n) || n < 0 || !r.CanHold(uint64_t(frames) * uint64_t(n), kBytesPerVertex))
            return RefuseCorrupted();
        vertexCount = n;
        ProgressSteps positionProgress(QStringLiteral("Loading Vertex Position"));
        for (uint32_t k = 0; k < frames; ++k) {
            if (!CopyFrameFromFile(file)) return RefuseCorrupted();
            positionProgress.Report(Percent(k, frames, 50.0f, 40.0f));
        }
    }
    // Blocks up to version 9 carry no such flag and are taken to hold one position per
    // representative vertex, which decides the count compared below.
    framesInMeshOrder = false;
    if (version > 9 && !r.ReadBool(framesInMeshOrder)) return RefuseCorrupted();
    if (tempStream) std::fflush(tempStream);

    // A block without frames is accepted, with the time range and target left as they were.
    if (frameTimes.empty()) return true;
    startTime = frameTimes.front();
    endTime = frameTimes.back();
    // Cleared before the search, so a mesh that is not found, or a sourceKind that is neither of
    // the two, leaves no target; ApplyFrame and HasData then report nothing to play.
    target = nullptr;
    if (sourceKind == MeshFrames) {
        // The avatar shape of that name and size, if the avatar has one.
        target = gLibrary.avatar.FindSkinControllerByVertexCountAndName(vertexCount, targetName);
    } else if (AnimatedGarment* cloth = CurrentAnimatedGarment();
               sourceKind == GarmentFrames && cloth) {
        int64_t expected = 0;
        if (framesInMeshOrder) {
            expected = cloth->AnimatedMesh()->GetVertexCount();
        } else {
            expected = cloth->GetRepresentativeVertexCount();
            ReportProgress("Loading Deformable Animation", 92);
        }
        // A garment of another size fails the load, whereas a mesh cache without a matching shape
        // merely stays without a target.
        if (expected != vertexCount) {
            ShowMessageBox(QObject::tr("Failed to load an animation file due to the different "
                                       "number of vertices count in the garment."));
            return false;
        }
        target = cloth->AnimatedMesh();
    }
    if (target) {
        // Done last, since it needs the final vertexCount and the complete stream to load the
        // first pair.
        PrepareFrameBuffers();
        ReportProgress("Complete", 100);
    }
    return true;
}

} // namespace Sartorine
