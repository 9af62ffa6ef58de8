/*
 * Wraps one GL framebuffer object: creates its name, attaches textures and renderbuffers, binds it
 * and deletes it. Each attach runs between GuardBegin and GuardEnd, which bind the framebuffer and
 * put the former binding back. Both use the one field savedBinding_, so a pair must not be nested
 * in another.
 */
#include <GL/glew.h>

#include "graphics/FramebufferObject.h"

namespace Sartorine {

namespace {
int CurrentBinding()
{
    GLint bound = 0;
    // Asked from GL each time, so bindings made by other code are seen as well.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
    return bound;
}
} // namespace

FramebufferObject::FramebufferObject()
{
    glGenFramebuffersEXT(1, &name_);
    savedBinding_ = CurrentBinding();
    if (savedBinding_ != int(name_)) {
        // glGenFramebuffersEXT only reserves a name; the first bind creates the object.
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, name_);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, GLuint(savedBinding_));
    }
}

FramebufferObject::~FramebufferObject()
{
    if (name_ != 0) glDeleteFramebuffersEXT(1, &name_);
}

void FramebufferObject::GuardBegin()
{
    savedBinding_ = CurrentBinding();
    if (savedBinding_ != int(name_)) glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, name_);
}

void FramebufferObject::GuardEnd()
{
    // Tests the saved binding, as GuardBegin did, so nothing is rebound when this framebuffer was
    // bound already.
    if (savedBinding_ != int(name_))
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, GLuint(savedBinding_));
}

void FramebufferObject::AttachTexture(unsigned textureTarget, unsigned texture, unsigned attachment,
                                      int mipLevel, int zSlice)
{
    GuardBegin();
    // Any target other than 1D and 3D is passed on as it is, which also lets a single cube map
    // face through. The slice counts only for 3D.
    if (textureTarget == GL_TEXTURE_1D)
        glFramebufferTexture1DEXT(GL_FRAMEBUFFER_EXT, attachment, GL_TEXTURE_1D, texture, mipLevel);
    else if (textureTarget == GL_TEXTURE_3D)
        glFramebufferTexture3DEXT(GL_FRAMEBUFFER_EXT, attachment, GL_TEXTURE_3D, texture, mipLevel,
                                  zSlice);
    else
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, attachment, textureTarget, texture, mipLevel);
    GuardEnd();
}

void FramebufferObject::AttachTextures(int count, const unsigned* targets, const unsigned* textures,
                                       const unsigned* attachments, const int* mipLevels,
                                       const int* zSlices)
{
    // Each pass saves and restores the binding on its own; a count of 0 does nothing.
    for (int i = 0; i < count; ++i)
        AttachTexture(targets[i], textures[i],
                      attachments ? attachments[i] : unsigned(GL_COLOR_ATTACHMENT0_EXT + i),
                      mipLevels ? mipLevels[i] : 0, zSlices ? zSlices[i] : 0);
}

void FramebufferObject::AttachRenderBuffer(unsigned renderbuffer, unsigned attachment)
{
    GuardBegin();
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, attachment, GL_RENDERBUFFER_EXT, renderbuffer);
    GuardEnd();
}

void FramebufferObject::AttachRenderBuffers(int count, const unsigned* renderbuffers,
                                            const unsigned* attachments)
{
    for (int i = 0; i < count; ++i)
        AttachRenderBuffer(renderbuffers[i],
                           attachments ? attachments[i] : unsigned(GL_COLOR_ATTACHMENT0_EXT + i));
}

void FramebufferObject::Bind() const { glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, name_); }

// Goes to framebuffer 0, the default one, and not back to the binding before Bind.
void FramebufferObject::Unbind() { glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0); }

} // namespace Sartorine
