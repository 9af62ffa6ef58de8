// The GLSL program layer of the 3D view: shader stages read from files and
// compiled, programs linked with their console logs, the manager that owns
// the programs and finds them by id, the named-uniform setters, GLSL
// detection and the GL error report. Diagnostics go to standard output only.
// GUI thread, GL context current.
#pragma once

#include <string>
#include <vector>

namespace cwc {

// True once CheckGlslSupport found the three shader extensions.
extern bool GlslAvailable;
// True once InitGlExtensions has run successfully.
extern bool GlExtensionsInitialised;
// GL_MAX_TEXTURE_UNITS, read by the render set-up right after GLEW starts.
extern int TextureUnitCount;
// The four material samplers of the lit programs take units 0 to 3.
constexpr int MaterialSamplerUnits = 4;
// The partial physical property program reads a material's bump map on
// unit 1, wherever the map stands in the material's list.
constexpr int PropertyBumpMapUnit = 1;

// Prints one line per pending GL error; true when there was one.
bool CheckGLError(const char* file, int line);

// glGetError can stall the pipeline: release builds check once per pass at
// the call sites, debug builds after every call.
#ifdef NDEBUG
#define CWC_CHECK_GL_CALL() ((void)0)
#else
#define CWC_CHECK_GL_CALL() ::cwc::CheckGLError(__FILE__, __LINE__)
#endif

// Initialises GLEW once per process and reports the driver; false (and
// another try next time) when GLEW cannot start.
bool InitGlExtensions();
// Detects and reports GLSL support once it is found; see GlslAvailable.
bool CheckGlslSupport();
// False when the GL vendor or renderer names an Intel part, whose drivers
// take neither the property program nor framebuffer shadow targets.
bool IsNonIntelRenderer();
bool IsNonIntelRenderer(const char* vendor, const char* version, const char* renderer);

// The uniforms the drawing code sets by name; each program looks them up
// once, after linking.
enum UniformSlot {
    UniformUseLight,
    UniformDoubleSided,
    UniformTexture0,
    UniformTexture1,
    UniformTexture2,
    UniformTexture3,
    UniformShadowMap,
    UniformShadowMapIndex,
    UniformLightCount,
    UniformShadowLightIndex,
    UniformPositionOffset,
    UniformUseNormal,
    UniformNormalMapTexture,
    UniformViewport,
    UniformUseBumpMap,
    UniformBlendMode,
    UniformCurrentAlpha,
    UniformSlotCount
};
// The name of a slot ("bUseLight", ...).
const char* UniformName(int slot);
// The slot of a name, -1 for a name outside the table.
int UniformSlotOf(const char* name);

// One shader stage. Owns its source and log; the program deletes the GL
// shader.
class glShaderObject {
public:
    enum StageKind { Vertex = 1, Fragment = 2 };

    glShaderObject() = default;
    glShaderObject(const glShaderObject&) = delete;
    glShaderObject& operator=(const glShaderObject&) = delete;
    virtual ~glShaderObject();

    // 0 read; -1 the file cannot be opened; -2 it is empty; -3 no memory.
    // Text mode: line ends are converted. The path is in the local 8-bit
    // encoding.
    int LoadSource(const char* path);
    bool Compile();
    const char* GetCompilerLog();

    int stageKind = Vertex;
    unsigned handle = 0;
    char* source = nullptr;
    // Lines compiled right after the source's "#version" line (before the
    // whole source without one): the "#define"s a program variant is built
    // with.
    std::string defines;
    bool ownsSource = false;
    char* compilerLog = nullptr;
    bool compiled = false;
};

class aVertexShader : public glShaderObject {
public:
    aVertexShader();
};

class aFragmentShader : public glShaderObject {
public:
    aFragmentShader();
};

// One program; its id names what the 3D view loaded it for.
class glShader {
public:
    enum Kind { Main = 0, PartialPhysicalProperty = 1, Overlay = 2, Cartoon = 3 };

    glShader();
    glShader(const glShader&) = delete;
    glShader& operator=(const glShader&) = delete;
    virtual ~glShader();

    void AddShaderObject(glShaderObject* stage);
    // Attaches the stages, links and looks the uniform table up.
    bool Link();
    // Compiles the fragment stages again with these defines and links the
    // same program object, keeping its name: uniforms start again from 0,
    // so the caller sets them up again. On a failure the defines it had are
    // compiled back and false is returned.
    bool RebuildFragment(const std::string& defines);
    const char* GetLinkerLog();

    void Use();
    void Disable();
    // -1, with a console line, when the program has no such uniform.
    int GetUniformLocation(const char* name);
    // The kept location of a table uniform (looked up on first need for a
    // program linked elsewhere); -1 when absent. The table serves every
    // program: an absent one is reported, once, only when it is asked of a
    // program whose sources do not declare it (a misnamed uniform or the
    // wrong program); one declared but unused is left out by the compiler.
    int LocationOf(int slot);
    // Set nothing unless shading is available and the program enabled.
    void SetUniform1i(const char* name, int value);
    bool SetUniform1f(const char* name, float value);
    void SetUniform2f(const char* name, float x, float y);
    void SetUniform1i(int slot, int value);
    bool SetUniform1f(int slot, float value);
    // The float "positionOffset", when the program can take uniforms and
    // has it.
    void SetPositionOffset(float offset);
    // On: "shadowMap" and "uShadowMapIndex" name the shadow unit; off:
    // "uShadowMapIndex" is -1.
    void SetShadowMapUniforms(bool shadowsOn);
    bool CanSetUniforms() const { return GlslAvailable && enabled; }
    // Reads the table's locations now.
    void CacheUniformLocations();
    // Whether a stage's source declares a uniform of that name.
    bool DeclaresUniform(const char* name) const;

    unsigned program = 0;
    char* linkerLog = nullptr;
    bool linked = false;
    std::vector<glShaderObject*> stages;
    bool ownsStages = false;
    int id = 0;
    int kind = Main;
    // Switched by the 3D view; a program that is off takes no uniforms.
    bool enabled = true;

private:
    unsigned createdProgram_ = 0;
    bool locationsCached_ = false;
    int locations_[UniformSlotCount] = {};
    // Absent and not to be reported (declared, or reported already).
    bool quiet_[UniformSlotCount] = {};
};

// The programs of the 3D view in load order, owned.
class glShaderManager {
public:
    glShaderManager() = default;
    glShaderManager(const glShaderManager&) = delete;
    glShaderManager& operator=(const glShaderManager&) = delete;
    virtual ~glShaderManager();

    // One program of two source files (either may be null); null, and
    // nothing added, on any failure.
    glShader* LoadFromFile(const char* vertexPath, const char* fragmentPath);
    glShader* FindById(int id) const;

    std::vector<glShader*> programs;
};

// The shadow map needs a unit of its own above the four material samplers,
// and the normal map one more below it: -1 when the units are too few.
int ShadowTextureUnit();
int NormalMapTextureUnit();
// The units the two samplers name whether their map is on or not: a sampler
// that is off is parked on a unit of its own (above the fixed-function ones
// when these are few), so that no two samplers of a program share a unit.
int ShadowSamplerUnit();
int NormalMapSamplerUnit();

// Packs per-unit texture kinds (0..5) into one float handed to the shaders as
// the fog end: unit i is the digit 10^(5-i), 9 - kind; at most five units.
// `sources`, when given, names for each of the material samplers' units
// (0..3) a lower unit that binds the same picture with the same coordinates
// and sampler state, or -1: the lit programs may give that unit's kind the
// lower unit's sample. Packed into the fog density, unit i as the digit
// 10^(4-i), the source unit plus 1; 0 for none.
void EncodeTextureUnitsInFog(glShader* program, int count, const int* kinds,
                             const int* sources = nullptr);
float PackTextureKinds(int count, const int* kinds, const int* sources = nullptr);
float PackTextureSources(int count, const int* sources);
// One more than the highest of the material samplers' units (0..3) any
// packing so far gave a kind without a source, never less: the lit programs
// need sample only those.
int PackedTextureUnits();
void SetPackedTextureUnitsForTests(int units);

} // namespace cwc
