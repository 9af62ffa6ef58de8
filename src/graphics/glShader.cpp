#include <GL/glew.h>

#include "graphics/glShader.h"

#include <GL/glu.h>

#include <cstdio>

namespace cwc {

bool GlslAvailable = false;
int TextureUnitCount = 1;

void glShader::Use()
{
    if (GlslAvailable && program != 0 && linked) glUseProgram(program);
    CheckGLError(__FILE__, __LINE__);
}

void glShader::Disable()
{
    if (GlslAvailable) glUseProgram(0);
    CheckGLError(__FILE__, __LINE__);
}

int glShader::GetUniformLocation(const char* name)
{
    const int location = glGetUniformLocation(program, name);
    if (location == -1) std::printf("Error: can't find uniform variable \"%s\"\n", name);
    CheckGLError(__FILE__, __LINE__);
    return location;
}

void glShader::SetUniform1i(const char* name, int value)
{
    if (!CanSetUniforms()) return;
    const int location = GetUniformLocation(name);
    if (location != -1) glUniform1i(location, value);
}

void glShader::SetUniform1f(const char* name, float value)
{
    if (!CanSetUniforms()) return;
    const int location = GetUniformLocation(name);
    if (location != -1) glUniform1f(location, value);
}

void glShader::SetPositionOffset(float offset) { SetUniform1f("positionOffset", offset); }

bool CheckGLError(const char* file, int line)
{
    bool any = false;
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        any = true;
        const GLubyte* text = gluErrorString(error);
        if (text)
            std::printf("GL Error #%u(%s)  in File %s at line: %d\n", error,
                        reinterpret_cast<const char*>(text), file, line);
        else
            std::printf("GL Error #%u (no message available) in File %s at line: %d\n", error, file,
                        line);
    }
    return any;
}

void EncodeTextureUnitsInFog(glShader*, int count, const int* kinds)
{
    float value = 9.0f;
    float place = 100000.0f;
    for (int i = 0; i < count && i < TextureUnitCount; ++i) {
        const int k = kinds[i];
        if (k >= 0 && k <= 5) value += place * static_cast<float>(9 - k);
        place /= 10.0f;
    }
    glFogf(GL_FOG_END, value);
}

} // namespace cwc
