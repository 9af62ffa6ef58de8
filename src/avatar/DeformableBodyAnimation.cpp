#include "avatar/DeformableBodyAnimation.h"

#include "cloth/ClothController.h"
#include "core/Failure.h"
#include "core/STProgressManager.h"
#include "core/Utility.h"
#include "document/Library.h"

#include <QFile>

#include <sys/types.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <map>

namespace Sartorine {

namespace {

constexpr off_t kBytesPerVertex = 12;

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
    OpenTempStream(static_cast<unsigned>(gLibrary.animationSerial));
}

DeformableBodyAnimation::DeformableBodyAnimation(const QString& animationName,
                                                 InteractiveMesh* garment)
{
    name = animationName;
    OpenTempStream(static_cast<unsigned>(gLibrary.animationSerial));
    target = garment;
    MarkTarget();
    if (ClothController* cloth = GetGarment()) {
        vertexCount = static_cast<int>(cloth->GetVertexCount());
    } else {
        vertexCount = 0;
        stAssert(false, "DeformableBodyAnimation.cpp", 114);
    }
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
    bufferA = frame;
    std::copy_n(targetPositions.begin(), std::min(n, targetPositions.size()), bufferA.begin());
    AppendFrame(bufferA.data());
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
            t += step;
        }
    }
    // The arrays were handed over: they go whether or not they were used.
    for (size_t i = 0; i < count; ++i) {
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

void DeformableBodyAnimation::MarkTarget()
{
    if (target) target->vertexAnimated = 1;
}

ClothController* DeformableBodyAnimation::GetGarment() const
{
    return dynamic_cast<ClothController*>(target);
}

void DeformableBodyAnimation::OpenTempStream(unsigned number)
{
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
    if (fseeko(tempStream, 0, SEEK_END) != 0) return false;
    return std::fwrite(positions, kBytesPerVertex, n, tempStream) == n;
}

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
    if (n == 0 || length < static_cast<off_t>(n) * 2 * kBytesPerVertex) return;
    if (!ReadFrame(0, bufferA) || !ReadFrame(1, bufferB)) return;
    aFirst = true;
    buffersValid = true;
    if (gLibrary.progress)
        gLibrary.progress->SetProgressText(QStringLiteral("Loading Deformable Animation"), 95);
}

void DeformableBodyAnimation::RecordFrame(float t)
{
    ClothController* cloth = GetGarment();
    if (!cloth || !(t > endTime)) return;
    endTime = t;
    frameTimes.push_back(t);
    vertexCount = static_cast<int>(cloth->GetVertexCount());
    if (tempStream && fseeko(tempStream, 0, SEEK_END) == 0) {
        for (Pattern* pattern : cloth->patterns) {
            if (!pattern || pattern->Mesh3D::vertexCount == 0 || !pattern->vertices) continue;
            std::fwrite(pattern->vertices.get(), kBytesPerVertex, pattern->Mesh3D::vertexCount,
                        tempStream);
        }
    }
    startTime = frameTimes.front();
    buffersValid = false;
}

void DeformableBodyAnimation::ApplyFrame(float t, double stepLength, bool& applied)
{
    if (!enabled || !target || target->vertexAnimated != 1) return;
    ClothController* cloth = GetGarment();
    if ((cloth && cloth->running) || frameTimes.size() < 2) return;

    int situation = 3;
    float distance = FLT_MAX;
    if (t < frameTimes.front()) {
        situation = 1;
        distance = std::fabs(t - frameTimes.front());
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
    if (i == last) return;
    SetFrame(static_cast<int>(i), (t - frameTimes[i]) / (frameTimes[i + 1] - frameTimes[i]));
    applied = true;
    target->SetAnimationFrame(stepLength, situation, distance);
}

void DeformableBodyAnimation::SetFrame(int i, float f)
{
    if (!target || vertexCount <= 0) return;
    if (!(buffersValid && loadedFrame == i)) {
        bool read;
        if (buffersValid && loadedFrame == i - 1) {
            // In-order playback reads one frame per new pair.
            read = ReadFrame(i + 1, aFirst ? bufferA : bufferB);
            aFirst = !aFirst;
        } else {
            read = ReadFrame(i, bufferA) && ReadFrame(i + 1, bufferB);
            aFirst = true;
        }
        if (!read) {
            // A short stream leaves the mesh as it was.
            buffersValid = false;
            return;
        }
    }
    const std::vector<Vector3>& p = aFirst ? bufferA : bufferB;
    const std::vector<Vector3>& q = aFirst ? bufferB : bufferA;
    const int64_t n = vertexCount;
    if (ClothController* cloth = GetGarment()) {
        cloth->ApplyAnimationFrame(framesInMeshOrder, static_cast<uint32_t>(n), p.data(),
                                   q.data(), f);
    } else {
        const int64_t count = std::min<int64_t>(n, static_cast<int64_t>(target->positions.size()));
        Vector3* out = target->positions.data();
        const Vector3* a = p.data();
        const Vector3* b = q.data();
#pragma omp parallel for schedule(static) if (count >= 4096)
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
    for (float& t : frameTimes) t -= seconds;
    if (frameTimes.size() >= 2) {
        startTime = frameTimes.front();
        endTime = frameTimes.back();
    }
}

bool DeformableBodyAnimation::NextFrameTime(float t, float& out) const
{
    const float after = t + 1e-5f;
    auto it = std::upper_bound(frameTimes.begin(), frameTimes.end(), after);
    if (it == frameTimes.end()) return false;
    out = *it;
    return true;
}

int DeformableBodyAnimation::EstimateFrameRate() const
{
    if (frameTimes.empty() || morph) return 30;
    std::map<int, int> counts;
    for (size_t k = 0; k + 1 < frameTimes.size(); ++k) {
        const double gap = static_cast<double>(frameTimes[k + 1]) - frameTimes[k];
        const double rate = std::floor(1.0 / gap + 0.5);
        // Equal or unordered times (possible only in a damaged file) give no
        // rate.
        if (!(gap > 0.0) || rate > INT_MAX) continue;
        ++counts[static_cast<int>(rate)];
    }
    int best = 30, bestCount = 0;
    // Ascending rates: the first with the highest count is the smallest.
    for (const auto& entry : counts)
        if (entry.second > bestCount) {
            best = entry.first;
            bestCount = entry.second;
        }
    return best;
}

} // namespace Sartorine
