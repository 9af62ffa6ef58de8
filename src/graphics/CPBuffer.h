// CPBuffer: a square offscreen depth target whose depth can be bound as the
// shadow texture, on window systems that offer pbuffers with depth textures.
// This platform offers none: Create fails and the scene takes the framebuffer
// or copy path. Owned by the scene. GUI thread.
#pragma once

namespace Sartorine {

class CPBuffer {
public:
    CPBuffer() = default;
    CPBuffer(const CPBuffer&) = delete;
    CPBuffer& operator=(const CPBuffer&) = delete;
    virtual ~CPBuffer() = default;

    // False here, and the buffer stays not created.
    bool Create(int width, int height);
    // Make the pbuffer's context current for one pass, and back.
    void MakeCurrent() {}
    void RestoreCurrent() {}
    // Bind or release its depth as the image of the bound texture.
    void BindDepthTexture() {}
    void ReleaseDepthTexture() {}

    bool created = false;
    int width = 0;
    int height = 0;
};

} // namespace Sartorine
