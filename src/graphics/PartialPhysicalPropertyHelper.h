// PartialPhysicalPropertyHelper: the buffer of the partial physical property
// pass: a colour texture and a depth texture, drawn through a multisampled
// framebuffer and resolved into them; the pattern meshes sample the colour
// texture as a normal map. Owns its GL objects; one exists at a time, owned
// by the scene. GUI thread, GL context current.
#pragma once

#include <QString>

namespace Sartorine {

class PartialPhysicalPropertyHelper {
public:
    PartialPhysicalPropertyHelper(int width, int height, int attachmentIndex, int samples,
                                  bool multisampled);
    PartialPhysicalPropertyHelper(const PartialPhysicalPropertyHelper&) = delete;
    PartialPhysicalPropertyHelper& operator=(const PartialPhysicalPropertyHelper&) = delete;
    virtual ~PartialPhysicalPropertyHelper();

    // Builds the textures and framebuffers; sets complete when each
    // framebuffer is.
    void Create();
    // Binds the framebuffer the pass draws into and selects its colour
    // attachment.
    void BindForDrawing() const;
    // Blits the multisampled colour into the colour texture (nothing without
    // multisampling).
    void Resolve() const;
    // The colour texture as a PNG, the same way up as on the screen.
    bool SaveToImage(const QString& path) const;

    unsigned colorTexture = 0;
    bool multisampled = false;
    unsigned depthTexture = 0;
    unsigned multisampleFramebuffer = 0;
    unsigned framebuffer = 0;
    unsigned colorRenderbuffer = 0;
    unsigned depthRenderbuffer = 0;
    int width = 0;
    int height = 0;
    unsigned colorAttachment = 0; // GL_COLOR_ATTACHMENT0_EXT + index
    int samples = 0;
    bool complete = false;
};

} // namespace Sartorine
