// FramebufferObject: one GL framebuffer object, owned, the shadow map's
// target. Every attach leaves the framebuffer binding found before it.
// GUI thread, GL context current.
#pragma once

namespace Sartorine {

class FramebufferObject {
public:
    // Generates the name and makes it a framebuffer (bound once, the former
    // binding restored).
    FramebufferObject();
    FramebufferObject(const FramebufferObject&) = delete;
    FramebufferObject& operator=(const FramebufferObject&) = delete;
    virtual ~FramebufferObject();

    // The 1D, 3D (with zSlice) or 2D attach call by the texture target.
    virtual void AttachTexture(unsigned textureTarget, unsigned texture, unsigned attachment,
                               int mipLevel = 0, int zSlice = 0);
    // Texture i on colour attachment i when no attachment list is given; mip
    // level and slice 0 when their lists are not.
    virtual void AttachTextures(int count, const unsigned* targets, const unsigned* textures,
                                const unsigned* attachments = nullptr,
                                const int* mipLevels = nullptr, const int* zSlices = nullptr);
    virtual void AttachRenderBuffer(unsigned renderbuffer, unsigned attachment);
    virtual void AttachRenderBuffers(int count, const unsigned* renderbuffers,
                                     const unsigned* attachments = nullptr);

    void Bind() const;
    static void Unbind();
    unsigned Name() const { return name_; }

private:
    // Binds this framebuffer unless it is bound; gives back what to rebind.
    void GuardBegin();
    void GuardEnd();

    unsigned name_ = 0;
    int savedBinding_ = 0;
};

} // namespace Sartorine
