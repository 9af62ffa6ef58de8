// glShader: one linked GLSL program of the 3D view, with the named-uniform
// operations the drawing code uses, plus the GL error report. Programs are
// owned by the shader manager of the 3D view. GUI thread, GL context current.
#pragma once

namespace cwc {

// True once GLSL support was detected.
extern bool GlslAvailable;
// GL_MAX_TEXTURE_UNITS, read by the render set-up right after GLEW starts.
extern int TextureUnitCount;

class glShader {
public:
    // What the 3D view built the program for.
    enum Kind { Main = 0, PartialPhysicalProperty = 1, Overlay = 2, Cartoon = 3 };

    glShader() = default;
    virtual ~glShader() = default;

    void Use();
    void Disable();
    // -1, with a console line, when the program has no such uniform.
    int GetUniformLocation(const char* name);
    // Sets nothing unless shading is available and the program enabled.
    void SetUniform1i(const char* name, int value);
    void SetUniform1f(const char* name, float value);
    // The float "positionOffset", when the program can take uniforms and
    // has it.
    void SetPositionOffset(float offset);
    bool CanSetUniforms() const { return GlslAvailable && enabled; }

    unsigned program = 0;
    bool linked = false;
    int id = 0;
    int kind = Main;
    // Switched by the 3D view; a program that is off takes no uniforms.
    bool enabled = true;
};

// Prints one line per pending GL error; true when there was one.
bool CheckGLError(const char* file, int line);

// Packs per-unit texture kinds (0..5) into one float handed to the shaders as
// the fog end; 9 means no texture unit.
void EncodeTextureUnitsInFog(glShader* program, int count, const int* kinds);

} // namespace cwc
