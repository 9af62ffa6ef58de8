// StitchProperty: the GL state a stitch mesh is drawn in.
#include <GL/glew.h>

#include "sewing/StitchProperty.h"

#include "graphics/Texture.h"

namespace Sartorine {

// Both early returns come before glPushAttrib, so a caller may pop only when enable was true and
// front was set.
void StitchProperty::BeginMaterialDrawing(bool enable)
{
    if (!enable || !front) return;
    glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT | GL_POLYGON_BIT | GL_ENABLE_BIT |
                 GL_TEXTURE_BIT);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glLightfv(GL_LIGHT0, GL_AMBIENT, white);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_SPECULAR, white);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    const Material& m = *front;
    if (m.IsTransparent())
        glBlendFunc(static_cast<GLenum>(m.blendSource), static_cast<GLenum>(m.blendDestination));
    // glMaterialfv reads four floats from each address, so r must be the first of four contiguous
    // components.
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, &m.ambient.r);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, &m.diffuse.r);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, &m.specular.r);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, &m.emission.r);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, m.shininess);
    const size_t count = m.textures.size();
    for (size_t i = 0; i < count; ++i) {
        const Texture* t = m.textures[i];
        // Pictures A, B, A in three slots, none of them a bump texture, leave unit 0 off and units
        // 1 and 2 on.
        bool shown = t && t->type != TextureTypeBump;
        // A picture a later texture shows again is drawn once, by that one.
        for (size_t k = i + 1; shown && k < count; ++k)
            if (m.textures[k] && m.textures[k]->image && m.textures[k]->image == t->image) shown = false;
        if (t) t->Bind(static_cast<int>(i), nullptr);
        // Selected after Bind, so the switch below acts on unit i whichever unit Bind left active;
        // an empty slot has its unit switched off.
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + i));
        if (shown) glEnable(GL_TEXTURE_2D);
        else glDisable(GL_TEXTURE_2D);
    }
    // Unit 0 is active again for the texture calls that follow.
    glActiveTexture(GL_TEXTURE0);
}

} // namespace Sartorine
