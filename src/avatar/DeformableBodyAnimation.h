// DeformableBodyAnimation: the vertex positions of one mesh frame by frame (a
// recorded garment, a point cache or a two-frame morph). All frames live in a
// temporary file in the work folder that exists as long as the animation; two
// frames at a time are held in memory and blended into the target. Owned by
// the animation controller that holds its instance; the target mesh is not
// owned. GUI thread; the blend into a plain mesh is an OpenMP loop.
#pragma once

#include "avatar/Animation.h"
#include "core/Vector3.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace Sartorine {

class AnimatedGarment;
class InteractiveMesh;

class DeformableBodyAnimation : public Animation {
public:
    // Source kinds.
    enum { MeshFrames = 0, GarmentFrames = 1 };

    // No target and no frames: filled by the animation file reader.
    explicit DeformableBodyAnimation(const QString& animationName);
    // Records the garment whose cloth mesh is the target.
    DeformableBodyAnimation(const QString& animationName, InteractiveMesh* garment);
    // Morph from the target's current positions at 0 to the given ones at
    // the duration.
    DeformableBodyAnimation(const QString& animationName, InteractiveMesh* mesh,
                            const std::vector<Vector3>& targetPositions, float duration);
    // Point cache: frame i at times[i]; the frames stay the caller's.
    DeformableBodyAnimation(const QString& animationName, InteractiveMesh* mesh,
                            const std::vector<Vector3*>& frames, const std::vector<float>& times,
                            uint32_t frameCount, uint32_t vertexCountPerFrame);
    // Point cache: frame i at start + i steps; takes the frame arrays over
    // (deleted, entries set to null).
    DeformableBodyAnimation(const QString& animationName, InteractiveMesh* mesh,
                            std::vector<Vector3*>& frames, float start, uint32_t frameCount,
                            uint32_t vertexCountPerFrame, float step);
    ~DeformableBodyAnimation() override;
    DeformableBodyAnimation(const DeformableBodyAnimation&) = delete;
    DeformableBodyAnimation& operator=(const DeformableBodyAnimation&) = delete;

    // Appends one frame of the garment's pattern positions past the end time.
    void RecordFrame(float t) override;
    void ApplyFrame(float t, double stepLength, bool& applied) override;
    // The target competes again from scratch in the next pass.
    void ResetTarget() override;
    // A target and two frames; the time is not looked at.
    bool HasData(float t) const override;
    bool IsGarmentAnimation() const override;
    bool IsAvatarAnimation() const override { return !IsGarmentAnimation(); }
    void ShiftTime(float seconds) override;

    // ---- The deformable block of the animation file ----
    // Name, morph flag, source kind, target name, then the frames inside
    // [from, to] with a blended frame at each end that falls between two.
    void Save(FILE* file, float from, float to) override;
    // Mode 0 the times of the window's frames, any other mode their
    // positions, streamed frame by frame from the temporary file.
    void WriteFrames(FILE* file, float from, float to, int mode);
    // False on a damaged block ("Failed to load - corrupted File.") and when
    // the garment's vertex count differs from the block's (its own message);
    // a block whose target is not found loads without one.
    bool Load(FILE* file, unsigned version, const std::map<QString, Transformer*>& nodes) override;
    // The render node of the garment, or the avatar shape of a cache.
    QString GetTargetName() const;

    // "tmp_" + number + ".anm" in the work folder, opened "wb+"; an earlier
    // stream is closed and its file deleted.
    void OpenTempStream(unsigned number);
    // Sizes both buffers and loads frames 0 and 1 when the stream holds two.
    void PrepareFrameBuffers();
    // The target shows frame i blended towards frame i + 1 by f.
    void SetFrame(int i, float f);
    // The first frame time above t + 1e-5.
    bool NextFrameTime(float t, float& out) const;
    // The most frequent rounded rate between consecutive frames (the smaller
    // on a tie); 30 for a morph or fewer than two frames.
    int EstimateFrameRate() const;
    // The garment whose cloth mesh is the target, or null.
    AnimatedGarment* GetGarment() const;

    int sourceKind = GarmentFrames;
    InteractiveMesh* target = nullptr;
    std::vector<float> frameTimes; // ascending, the animation's own time
    std::vector<Vector3> bufferA;
    std::vector<Vector3> bufferB;
    int vertexCount = 0;
    int loadedFrame = 0; // the buffers hold frames (loadedFrame, loadedFrame + 1)
    QString tempPath;
    FILE* tempStream = nullptr;
    bool aFirst = false; // A holds the loaded frame, B the next one
    bool buffersValid = false;
    bool morph = false;
    // Garment frames: every pattern's vertices in pattern order (else one
    // position per representative vertex).
    bool framesInMeshOrder = true;

    // The target knows a vertex animation drives it; the file reader marks
    // only once the whole file is read.
    void MarkTarget();

private:
    bool ReadFrame(int k, std::vector<Vector3>& into);
    // Frames of the window [from, to]: those inside and one per end that
    // falls strictly between two.
    int32_t CountWindowFrames(float from, float to) const;
    // Copies a frame of vertexCount positions from the file to the end of
    // the temporary stream (skipped past when there is no stream).
    bool CopyFrameFromFile(FILE* file);
    bool AppendFrame(const Vector3* positions);
    void CloseTempStream();
};

} // namespace Sartorine
