/*
 * Starts GLEW, builds GLSL programs from source files and hands them values through uniforms and
 * fog state. LoadFromFile drives a build: the stages read their source and compile, the program
 * collects them, attaches and links them, then looks up its table of uniforms so that setters by
 * slot need no driver query. Use has to come before the setters, because GL writes uniforms to the
 * program in use. The availability flags and the texture unit count are shared by the whole
 * process; they gate the GL calls and decide which units the shadow and normal maps get. The
 * packing functions at the end write per-unit texture kinds and sources as decimal digits of two
 * floats.
 */
#include <GL/glew.h>

#include "graphics/glShader.h"

#include <GL/glu.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace cwc {

bool GlslAvailable = false;
bool GlExtensionsInitialised = false;
// With the starting value of 1 both map units come out as -1, since 1 - 1 = 0 and 1 - 2 = -1 lie
// below the four material units.
int TextureUnitCount = 1;

namespace {

// Indexed by UniformSlot, so the order here must follow the enum exactly. A slot added to the enum
// without a name here would leave a null entry, which the strcmp in UniformSlotOf cannot take.
const char* const kUniformNames[UniformSlotCount] = {
    "bUseLight",        "bUseDoubleSidedLighting",
    "sTexture0",        "sTexture1",
    "sTexture2",        "sTexture3",
    "shadowMap",        "uShadowMapIndex",
    "uLightCount",      "uShadowLightIndex",
    "positionOffset",   "bUseNormal",
    "normalMapTexture", "viewport",
    "bUseBumpMap",      "blendMode",
    "currentAlpha",
};

constexpr int kMaterialUnits = MaterialSamplerUnits;
// Five digits below the start value 9: a sixth would carry into unit 4's.
constexpr int kPackedUnits = 5;

// Replaces an owned log by the driver's; the texts of the failures.
const char* ReadLog(char*& log, bool isProgram, unsigned handle, const char* missing)
{
    // Stays 0 if the query fails, which then counts as no log.
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(handle, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(handle, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the terminator, so a length of 1 is an empty text and nothing
    // is fetched for it.
    if (length > 1) {
        // A pointer returned by an earlier call becomes invalid here, so a log has to be printed
        // or copied before the next request.
        std::free(log);
        log = static_cast<char*>(std::malloc(size_t(length)));
        if (!log) return "[e03] Out of memory!";
        GLsizei written = 0;
        if (isProgram)
            glGetProgramInfoLog(handle, length, &written, log);
        else
            glGetShaderInfoLog(handle, length, &written, log);
    }
    return log ? log : missing;
}

} // namespace

const char* UniformName(int slot)
{
    // A slot out of range gives an empty string rather than null, so the result can be printed
    // directly.
    return slot >= 0 && slot < UniformSlotCount ? kUniformNames[slot] : "";
}

int UniformSlotOf(const char* name)
{
    if (!name) return -1;
    for (int i = 0; i < UniformSlotCount; ++i)
        if (std::strcmp(kUniformNames[i], name) == 0) return i;
    return -1;
}

bool CheckGLError(const char* file, int line)
{
    bool any = false;
    // GL can hold several error flags and returns one per call. Draining them all keeps an old
    // error from being reported at a later, unrelated check.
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

bool InitGlExtensions()
{
    if (GlExtensionsInitialised) return true;
    // Set before the work is done because CheckGlslSupport calls back into this function while the
    // flag is false; a failed start clears it again.
    GlExtensionsInitialised = true;
    // Makes GLEW load the entry points it finds even when the driver's extension string does not
    // list them.
    glewExperimental = GL_TRUE;
    const GLenum status = glewInit();
    if (status != GLEW_OK) {
        std::printf("Error:%s", reinterpret_cast<const char*>(glewGetErrorString(status)));
        GlExtensionsInitialised = false;
        return false;
    }
    const auto text = [](GLenum name) {
        // glGetString returns null on an error, for instance for a name the context does not
        // accept, and printf must not be given null for %s.
        const GLubyte* s = glGetString(name);
        return s ? reinterpret_cast<const char*>(s) : "";
    };
    std::printf("OpenGL Vendor: %s\n", text(GL_VENDOR));
    std::printf("OpenGL Renderer: %s\n", text(GL_RENDERER));
    std::printf("OpenGL Version: %s\n\n", text(GL_VERSION));
    std::printf("OpenGL Extensions:\n%s\n\n", text(GL_EXTENSIONS));
    CheckGlslSupport();
    return true;
}

bool CheckGlslSupport()
{
    // A positive result is kept; after a negative one the next call runs the detection and its
    // report again.
    if (GlslAvailable) return true;
    // Assumed true, then cleared by any missing extension below. Setting it before
    // InitGlExtensions also makes the nested call from there return at once, so the report is
    // printed a single time.
    GlslAvailable = true;
    if (!GlExtensionsInitialised) InitGlExtensions();
    // Tested from the highest version down, because a 2.0 driver also sets the flags of the lower
    // versions.
    if (GLEW_VERSION_2_0)
        std::printf("OpenGL 2.0 (or higher) is available!\n");
    else if (GLEW_VERSION_1_5)
        std::printf("OpenGL 1.5 core functions are available\n");
    else if (GLEW_VERSION_1_4)
        std::printf("OpenGL 1.4 core functions are available\n");
    else if (GLEW_VERSION_1_3)
        std::printf("OpenGL 1.3 core functions are available\n");
    else if (GLEW_VERSION_1_2)
        std::printf("OpenGL 1.2 core functions are available\n");
    if (!GLEW_ARB_fragment_shader) {
        std::printf("[WARNING] GL_ARB_fragment_shader extension is not available!\n");
        GlslAvailable = false;
    }
    if (!GLEW_ARB_vertex_shader) {
        std::printf("[WARNING] GL_ARB_vertex_shader extension is not available!\n");
        GlslAvailable = false;
    }
    if (!GLEW_ARB_shader_objects) {
        std::printf("[WARNING] GL_ARB_shader_objects extension is not available!\n");
        GlslAvailable = false;
    }
    std::printf(GlslAvailable ? "[OK] OpenGL Shading Language is available!\n\n"
                              : "[FAILED] OpenGL Shading Language is not available...\n\n");
    return GlslAvailable;
}

bool IsNonIntelRenderer(const char* vendor, const char* version, const char* renderer)
{
    const auto lower = [](const char* s) {
        // A null string is read as empty, so a driver that reports nothing counts as non-Intel.
        std::string out = s ? s : "";
        // tolower is undefined for negative values other than EOF, which a plain char above 127
        // can be; hence the cast.
        for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
        return out;
    };
    (void)lower(version);
    return lower(vendor).find("intel") == std::string::npos &&
           lower(renderer).find("intel") == std::string::npos;
}

bool IsNonIntelRenderer()
{
    const auto text = [](GLenum name) { return reinterpret_cast<const char*>(glGetString(name)); };
    return IsNonIntelRenderer(text(GL_VENDOR), text(GL_VERSION), text(GL_RENDERER));
}

// Stages -----------------------------------------------------------------------

glShaderObject::~glShaderObject()
{
    std::free(compilerLog);
    // A source assigned from outside with ownsSource left false stays with its owner. The GL
    // shader is not deleted here, since that is done by the program or by the manager's failure
    // path.
    if (ownsSource) std::free(source);
}

int glShaderObject::LoadSource(const char* path)
{
    // The old source goes first, so after a failed load the stage has none and Compile refuses it
    // instead of building the previous text.
    if (ownsSource) std::free(source);
    source = nullptr;
    ownsSource = false;
    // Opened under the user's locale (the name's encoding), read in the C one.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // The locale belongs to the whole process and setlocale may reuse the buffer it returned, so
    // the previous name was copied before this call.
    std::setlocale(LC_ALL, "");
    FILE* file = path ? std::fopen(path, "r") : nullptr;
    // Restored before the result is tested, so the failure returns leave the locale as it was too.
    std::setlocale(LC_ALL, previous.c_str());
    if (!file) return -1;
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    // Also catches ftell's -1 on error, so a file whose size cannot be told is reported as -2 as
    // well.
    if (size <= 0) {
        std::fclose(file);
        return -2;
    }
    char* buffer = static_cast<char*>(std::malloc(size_t(size) + 1));
    if (!buffer) {
        std::fclose(file);
        return -3;
    }
    const size_t read = std::fread(buffer, 1, size_t(size), file);
    std::fclose(file);
    // Text mode can deliver fewer characters than the file has bytes: 100 bytes with four two-byte
    // line ends may read as 96 characters. The terminator therefore goes at the count read, not at
    // the size.
    buffer[read] = '\0';
    source = buffer;
    ownsSource = true;
    return 0;
}

bool glShaderObject::Compile()
{
    // Cleared first, so a refused or failed attempt never leaves an earlier success standing.
    compiled = false;
    if (!GlslAvailable || !source || handle == 0) return false;
    // The defines go after the "#version" line, which must stay first.
    const GLint length = GLint(std::strlen(source));
    // Number of characters sent ahead of the defines. For a source starting with "#version 120"
    // and a line feed it is 13, so the pieces are those 13 characters, the defines, and the rest
    // from offset 13. Without defines or without a version line it stays 0 and the last piece is
    // the whole source.
    GLint head = 0;
    if (!defines.empty() && std::strncmp(source, "#version", 8) == 0) {
        const char* end = std::strchr(source, '\n');
        head = end ? GLint(end - source + 1) : length;
    }
    const GLchar* texts[3] = {source, defines.c_str(), source + head};
    // Explicit lengths let the first piece stop inside the source without a terminator, and a
    // length of 0 adds nothing.
    const GLint lengths[3] = {head, GLint(defines.size()), length - head};
    glShaderSource(handle, 3, texts, lengths);
    CWC_CHECK_GL_CALL();
    glCompileShader(handle);
    CWC_CHECK_GL_CALL();
    // Starts as 0 so that a query that fails counts as a failed compile.
    GLint status = 0;
    glGetShaderiv(handle, GL_COMPILE_STATUS, &status);
    CWC_CHECK_GL_CALL();
    compiled = status != 0;
    return compiled;
}

// The text belongs to the stage or is a literal: the caller must not free it, and the next call
// may replace it.
const char* glShaderObject::GetCompilerLog()
{
    if (!GlslAvailable) return "[e00] GLSL is not available!";
    if (handle == 0) return "[e01] Not a valid program object!";
    return ReadLog(compilerLog, false, handle, "[e06] Compiler log is not available!");
}

// Needs a current GL context. Without GLSL the handle stays 0, which makes Compile return false
// without touching GL.
aVertexShader::aVertexShader()
{
    stageKind = Vertex;
    InitGlExtensions();
    if (GlslAvailable) {
        handle = glCreateShader(GL_VERTEX_SHADER);
        CWC_CHECK_GL_CALL();
    }
}

aFragmentShader::aFragmentShader()
{
    stageKind = Fragment;
    InitGlExtensions();
    if (GlslAvailable) {
        handle = glCreateShader(GL_FRAGMENT_SHADER);
        CWC_CHECK_GL_CALL();
    }
}

// Programs ---------------------------------------------------------------------

glShader::glShader()
{
    // 0 is a valid uniform location, so "not found" has to be stored as -1.
    std::fill(std::begin(locations_), std::end(locations_), -1);
    // Programs linked by hand (tests) come without the detection.
    if (!GlslAvailable && !GlExtensionsInitialised) return;
    InitGlExtensions();
    if (GlslAvailable) {
        // The created name is kept apart from the public member, which can be set to another
        // program; the destructor deletes the one made here and no other.
        createdProgram_ = program = glCreateProgram();
        CWC_CHECK_GL_CALL();
    } else {
        std::printf("**ERROR: OpenGL Shading Language is NOT available!\n");
    }
}

glShader::~glShader()
{
    if (GlslAvailable) {
        for (glShaderObject* stage : stages) {
            if (!stage) continue;
            // GL only marks an attached shader for deletion, so detaching first lets the next call
            // free it at once.
            if (createdProgram_ != 0) glDetachShader(createdProgram_, stage->handle);
            if (stage->handle != 0) glDeleteShader(stage->handle);
            // Stages that are not owned outlive the program; the zero handle makes their Compile
            // refuse instead of using a deleted shader.
            stage->handle = 0;
        }
        if (createdProgram_ != 0) glDeleteProgram(createdProgram_);
    }
    // False until LoadFromFile has succeeded. Before that its failure path deletes the stages
    // itself, and deleting them here too would free them twice.
    if (ownsStages)
        for (glShaderObject* stage : stages) delete stage;
    std::free(linkerLog);
}

// Only records the stage; Link does the attaching. A stage that does not compile is reported and
// left out.
void glShader::AddShaderObject(glShaderObject* stage)
{
    if (!GlslAvailable || !stage) return;
    if (!stage->compiled) {
        std::printf(
            "**warning** please compile program before adding object! trying to compile now...\n");
        if (!stage->Compile()) {
            std::printf("...compile ERROR!\n");
            return;
        }
        std::printf("...ok!\n");
    }
    stages.push_back(stage);
}

bool glShader::Link()
{
    if (!GlslAvailable) return false;
    if (linked) {
        std::printf("**warning** Object is already linked, trying to link again\n");
        // Attaching a shader that is already attached is a GL error, so a second link detaches the
        // stages first.
        for (glShaderObject* stage : stages) {
            glDetachShader(program, stage->handle);
            CWC_CHECK_GL_CALL();
        }
    }
    for (glShaderObject* stage : stages) {
        glAttachShader(program, stage->handle);
        CWC_CHECK_GL_CALL();
    }
    glLinkProgram(program);
    CWC_CHECK_GL_CALL();
    GLint status = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    CWC_CHECK_GL_CALL();
    if (status == 0) {
        std::printf("**linker error**\n");
        return false;
    }
    linked = true;
    // Linking may assign new locations, so the table is read again after each successful link.
    CacheUniformLocations();
    return true;
}

bool glShader::RebuildFragment(const std::string& newDefines)
{
    if (!GlslAvailable || !linked || program == 0) return false;
    // The stages are still attached from Link, so compiling them again and relinking is enough. If
    // a compile fails the link is skipped and the program keeps its previous executable.
    const auto build = [&](const std::string& d) {
        bool compiled = true;
        for (glShaderObject* stage : stages) {
            if (!stage || stage->stageKind != glShaderObject::Fragment) continue;
            stage->defines = d;
            // Compile stands on the left of && so that the remaining fragment stages are still
            // compiled after one has failed.
            compiled = stage->Compile() && compiled;
        }
        if (!compiled) return false;
        glLinkProgram(program);
        GLint status = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &status);
        CWC_CHECK_GL_CALL();
        return status != 0;
    };
    std::string old;
    for (glShaderObject* stage : stages)
        if (stage && stage->stageKind == glShaderObject::Fragment) old = stage->defines;
    const bool built = build(newDefines);
    if (!built) {
        // Printed before the old defines are built again, because that link replaces the driver's
        // log.
        std::printf("**linker error** with \"%s\"\n%s\n", newDefines.c_str(), GetLinkerLog());
        build(old);
    }
    // Done after a failure as well, since going back to the old defines is also a new link that
    // may move the locations.
    CacheUniformLocations();
    return built;
}

const char* glShader::GetLinkerLog()
{
    if (!GlslAvailable) return "[e00] GLSL is not available!";
    if (program == 0) return "[e02] Not a valid object!";
    return ReadLog(linkerLog, true, program, "[e05] Linker log is not available!");
}

void glShader::CacheUniformLocations()
{
    locationsCached_ = true;
    for (int i = 0; i < UniformSlotCount; ++i) {
        locations_[i] = program != 0 ? glGetUniformLocation(program, kUniformNames[i]) : -1;
        // A declared uniform that the shader does not use is removed by the compiler, so its -1 is
        // expected and kept quiet. Only a name no stage declares is left for LocationOf to report,
        // and each new caching allows that report again.
        quiet_[i] = locations_[i] != -1 || DeclaresUniform(kUniformNames[i]);
    }
    CWC_CHECK_GL_CALL();
}

bool glShader::DeclaresUniform(const char* name) const
{
    const auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    const size_t length = std::strlen(name);
    for (const glShaderObject* stage : stages) {
        if (!stage || !stage->source) continue;
        const char* text = stage->source;
        // The name as a whole word on a line that declares a uniform.
        for (const char* at = std::strstr(text, name); at; at = std::strstr(at + 1, name)) {
            // Skips hits inside longer names: "sTexture1" is not accepted in "sTexture10". The
            // test against text avoids reading before the buffer, and at[length] is at worst the
            // terminator.
            if ((at > text && word(at[-1])) || word(at[length])) continue;
            const char* line = at;
            while (line > text && line[-1] != '\n') --line;
            // The search can run past this line to a later declaration, so the word counts only if
            // it stands before the name.
            const char* uniform = std::strstr(line, "uniform");
            if (uniform && uniform < at) return true;
        }
    }
    return false;
}

void glShader::Use()
{
    // An unlinked program is not made current; whichever program was in use then stays in use.
    if (GlslAvailable && program != 0 && linked) glUseProgram(program);
    CWC_CHECK_GL_CALL();
}

void glShader::Disable()
{
    if (GlslAvailable) glUseProgram(0);
    CWC_CHECK_GL_CALL();
}

int glShader::GetUniformLocation(const char* name)
{
    // Names in the table are answered from the kept locations and reported missing at most once
    // per caching. Other names ask the driver, and print when missing, on each call.
    const int slot = UniformSlotOf(name);
    if (slot >= 0) return LocationOf(slot);
    const int location = glGetUniformLocation(program, name);
    if (location == -1) std::printf("Error: can't find uniform variable \"%s\"\n", name);
    CWC_CHECK_GL_CALL();
    return location;
}

int glShader::LocationOf(int slot)
{
    if (slot < 0 || slot >= UniformSlotCount) return -1;
    // A program linked without Link has an empty table; this fills it on first need, which
    // requires its GL context to be current.
    if (!locationsCached_) CacheUniformLocations();
    if (locations_[slot] == -1 && !quiet_[slot]) {
        quiet_[slot] = true;
        std::printf("Error: can't find uniform variable \"%s\"\n", kUniformNames[slot]);
    }
    return locations_[slot];
}

// The location is this program's, but glUniform writes to the program in use, so Use must have
// been called on this same program.
void glShader::SetUniform1i(int slot, int value)
{
    if (!CanSetUniforms()) return;
    const int location = LocationOf(slot);
    if (location != -1) glUniform1i(location, value);
}

// Returns true when the value was passed to GL, so a caller can tell a missing uniform or a
// disabled program from a set one.
bool glShader::SetUniform1f(int slot, float value)
{
    if (!CanSetUniforms()) return false;
    const int location = LocationOf(slot);
    if (location == -1) return false;
    glUniform1f(location, value);
    return true;
}

void glShader::SetUniform1i(const char* name, int value)
{
    if (!CanSetUniforms() || !name) return;
    const int location = GetUniformLocation(name);
    if (location != -1) glUniform1i(location, value);
}

bool glShader::SetUniform1f(const char* name, float value)
{
    if (!CanSetUniforms() || !name) return false;
    const int location = GetUniformLocation(name);
    if (location == -1) return false;
    glUniform1f(location, value);
    return true;
}

void glShader::SetUniform2f(const char* name, float x, float y)
{
    if (!CanSetUniforms() || !name) return;
    const int location = GetUniformLocation(name);
    if (location != -1) glUniform2f(location, x, y);
}

void glShader::SetPositionOffset(float offset) { SetUniform1f(UniformPositionOffset, offset); }

void glShader::SetShadowMapUniforms(bool shadowsOn)
{
    const int unit = ShadowTextureUnit();
    if (shadowsOn && unit >= 0) {
        SetUniform1i(UniformShadowMap, unit);
        SetUniform1i(UniformShadowMapIndex, unit);
    } else {
        // Reached with shadows off and also when there are too few units for a shadow map. The
        // sampler uniform itself is left as it is.
        SetUniform1i(UniformShadowMapIndex, -1);
    }
}

// Manager ----------------------------------------------------------------------

glShaderManager::~glShaderManager()
{
    // Program destructors call GL, so the manager has to go while the context is still current.
    for (glShader* program : programs) delete program;
}

// Both sources are read first, then compiled, then linked, and the first failure ends the load. A
// null path skips that stage in every step.
glShader* glShaderManager::LoadFromFile(const char* vertexPath, const char* fragmentPath)
{
    InitGlExtensions();
    auto* program = new glShader;
    auto* vertex = new aVertexShader;
    auto* fragment = new aFragmentShader;
    const auto fail = [&]() -> glShader* {
        // The program detaches and deletes the stages' GL objects it holds;
        // those never added are deleted here.
        for (glShaderObject* stage :
             {static_cast<glShaderObject*>(vertex), static_cast<glShaderObject*>(fragment)}) {
            // Stages already in the program are left to its destructor; deleting their shaders
            // here too would delete them twice.
            if (GlslAvailable && stage->handle != 0 &&
                std::find(program->stages.begin(), program->stages.end(), stage) ==
                    program->stages.end())
                glDeleteShader(stage->handle);
        }
        // Goes before the stages because its destructor still reads and clears their handles.
        delete program;
        delete vertex;
        delete fragment;
        return nullptr;
    };
    if (vertexPath && vertex->LoadSource(vertexPath) != 0) {
        std::printf("error: can't load vertex shader!\n");
        return fail();
    }
    if (fragmentPath && fragment->LoadSource(fragmentPath) != 0) {
        std::printf("error: can't load fragment shader!\n");
        return fail();
    }
    const struct {
        const char* path;
        glShaderObject* stage;
        const char* error;
        const char* log;
    } steps[] = {
        {vertexPath, vertex, "***COMPILER ERROR (Vertex Shader):\n",
         "***GLSL Compiler Log (Vertex Shader):\n"},
        {fragmentPath, fragment, "***COMPILER ERROR (Fragment Shader):\n",
         "***GLSL Compiler Log (Fragment Shader):\n"},
    };
    for (const auto& step : steps) {
        if (!step.path) continue;
        if (!step.stage->Compile()) {
            std::printf("%s%s\n", step.error, step.stage->GetCompilerLog());
            return fail();
        }
        // Printed after a success as well, since drivers put warnings into the log.
        std::printf("%s%s\n", step.log, step.stage->GetCompilerLog());
    }
    if (vertexPath) program->AddShaderObject(vertex);
    if (fragmentPath) program->AddShaderObject(fragment);
    if (!program->Link()) {
        std::printf("**LINKER ERROR\n%s\n", program->GetLinkerLog());
        return fail();
    }
    std::printf("***GLSL Linker Log:\n%s\n", program->GetLinkerLog());
    // A stage that was not given is not the program's.
    for (glShaderObject* unused :
         {vertexPath ? nullptr : static_cast<glShaderObject*>(vertex),
          fragmentPath ? nullptr : static_cast<glShaderObject*>(fragment)}) {
        if (!unused) continue;
        // The program never received this stage, so its destructor would not free this shader.
        if (unused->handle != 0) glDeleteShader(unused->handle);
        delete unused;
    }
    // Ownership passes only after the last possible failure, because fail deletes both stages
    // itself.
    program->ownsStages = true;
    programs.push_back(program);
    return program;
}

glShader* glShaderManager::FindById(int id) const
{
    // The first match in load order wins, and a program whose id was never set answers to 0.
    for (glShader* program : programs)
        if (program && program->id == id) return program;
    return nullptr;
}

// Texture units ----------------------------------------------------------------

int ShadowTextureUnit()
{
    // The last unit. With 8 units the shadow map gets 7 and the normal map 6; with 5 the shadow
    // map gets 4 and the normal map, at 3, would hit a material unit and gets -1.
    const int unit = TextureUnitCount - 1;
    return unit >= kMaterialUnits ? unit : -1;
}

int NormalMapTextureUnit()
{
    const int unit = TextureUnitCount - 2;
    return unit >= kMaterialUnits ? unit : -1;
}

int ShadowSamplerUnit()
{
    const int unit = ShadowTextureUnit();
    // With only 4 units the shadow sampler is parked on 4 and the normal map sampler on 5.
    return unit >= 0 ? unit : kMaterialUnits;
}

int NormalMapSamplerUnit()
{
    const int unit = NormalMapTextureUnit();
    // With 5 units the shadow sampler holds 4, so the normal map sampler is parked on 5, beyond
    // the available ones.
    return unit >= 0 ? unit : ShadowSamplerUnit() + 1;
}

namespace {
// A high-water mark over all packings, which PackTextureKinds raises but does not lower.
int gPackedTextureUnits = 0;
}

// Kinds {0, 2} give 9 + 9 * 100000 + 7 * 10000 = 970009. Kinds 0 to 5 become digits 9 to 4, so a
// digit 0 means no kind. The largest result, 999999, is below 2^24, so a float holds it exactly.
float PackTextureKinds(int count, const int* kinds, const int* sources)
{
    float value = 9.0f;
    float place = 100000.0f;
    // A null list, a zero count or a negative one runs no loop and yields the plain 9.
    const int n = std::min({count, TextureUnitCount, kPackedUnits});
    for (int i = 0; i < n && kinds; ++i) {
        const int k = kinds[i];
        if (k >= 0 && k <= 5) {
            value += place * static_cast<float>(9 - k);
            // The unit is tested before sources is read, because that list covers the four
            // material units only.
            const bool shared = sources && i < kMaterialUnits && sources[i] >= 0;
            if (!shared && i >= gPackedTextureUnits)
                gPackedTextureUnits = std::min(i + 1, kMaterialUnits);
        }
        // Moves on for a skipped kind as well, so later units keep their digit: {7, 1} gives 9 + 8
        // * 10000 = 80009.
        place /= 10.0f;
    }
    return value;
}

float PackTextureSources(int count, const int* sources)
{
    float value = 0.0f;
    float place = 10000.0f;
    const int n = std::min({count, TextureUnitCount, kMaterialUnits});
    for (int i = 0; i < n && sources; ++i) {
        // Only a lower unit counts as a source; the unit itself or a higher one leaves the digit
        // 0. With four units, sources {-1, 0, -1, 1} give 1 * 1000 + 2 * 10 = 1020.
        if (sources[i] >= 0 && sources[i] < i) value += place * static_cast<float>(sources[i] + 1);
        place /= 10.0f;
    }
    return value;
}

int PackedTextureUnits() { return gPackedTextureUnits; }

void SetPackedTextureUnitsForTests(int units) { gPackedTextureUnits = units; }

// The values travel in GL's fog state, not in uniforms, so they need no location and are not tied
// to one program. Neither can be negative, which GL would reject as a fog density.
void EncodeTextureUnitsInFog(glShader*, int count, const int* kinds, const int* sources)
{
    glFogf(GL_FOG_END, PackTextureKinds(count, kinds, sources));
    glFogf(GL_FOG_DENSITY, PackTextureSources(count, sources));
}

} // namespace cwc
