// The recording the animated exports write: the garment animations of an
// animation controller's instances played over a range into one temporary
// animation. The cache writers themselves are MainFrameBase's
// (VertexCacheExport.cpp). GUI thread only.
#pragma once

#include <vector>

namespace Sartorine {

class AnimationInstance;
class DeformableBodyAnimation;
class MainFrameBase;

// The garment animations among the instances played from start to end
// (seconds, their own time) into a new animation the caller deletes; the
// garment gets back the shape it had before. Null when no instance animates
// the current garment.
DeformableBodyAnimation* BuildGarmentAnimationForRange(MainFrameBase& frame,
                                                       const std::vector<AnimationInstance>& instances,
                                                       float start, float end);

} // namespace Sartorine
