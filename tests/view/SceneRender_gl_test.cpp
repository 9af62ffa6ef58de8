// Frames of a small scene drawn by the 3D view on a real framebuffer, with
// the shipped GLSL programs and without them, judged by their pixels.
#include <GL/glew.h>

#include "core/Controller.h"
#include "core/Utility.h"
#include "document/Library.h"
#include "graphics/FramebufferObject.h"
#include "graphics/MatShape.h"
#include "graphics/Shape.h"
#include "graphics/PartialPhysicalPropertyHelper.h"
#include "graphics/Image.h"
#include "graphics/Texture.h"
#include "graphics/glShader.h"
#include "scene/Camera.h"
#include "scene/Light.h"
#include "scene/Transformer3D.h"
#include "scene/WindController.h"
#include "support/GLTestContext.h"
#include "support/RecordingFrame.h"
#include "support/TestData.h"
#include "view/QtView3D.h"
#include "view/View3D.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <vector>

using namespace Sartorine;

// Every call of the GL's state queries made while counting is on, through
// definitions that take the library's place in this executable.
namespace {
int gQueries = 0;
bool gCounting = false;
template <typename F> F Next(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
void Count()
{
    if (gCounting) ++gQueries;
}
} // namespace

extern "C" {
void glGetIntegerv(GLenum name, GLint* out)
{
    static const auto next = Next<void (*)(GLenum, GLint*)>("glGetIntegerv");
    Count();
    next(name, out);
}
void glGetFloatv(GLenum name, GLfloat* out)
{
    static const auto next = Next<void (*)(GLenum, GLfloat*)>("glGetFloatv");
    Count();
    next(name, out);
}
void glGetBooleanv(GLenum name, GLboolean* out)
{
    static const auto next = Next<void (*)(GLenum, GLboolean*)>("glGetBooleanv");
    Count();
    next(name, out);
}
GLboolean glIsEnabled(GLenum cap)
{
    static const auto next = Next<GLboolean (*)(GLenum)>("glIsEnabled");
    Count();
    return next(cap);
}
GLenum glGetError()
{
    static const auto next = Next<GLenum (*)()>("glGetError");
    Count();
    return next();
}
// The vendor and renderer a test pretends the driver has; null: the driver's.
const char* gVendor = nullptr;
const char* gRenderer = nullptr;
const GLubyte* glGetString(GLenum name)
{
    static const auto next = Next<const GLubyte* (*)(GLenum)>("glGetString");
    if (name == GL_VENDOR && gVendor) return reinterpret_cast<const GLubyte*>(gVendor);
    if (name == GL_RENDERER && gRenderer) return reinterpret_cast<const GLubyte*>(gRenderer);
    return next(name);
}
}

namespace {

PFNGLGETUNIFORMLOCATIONPROC gNextUniformLocation = nullptr;
GLint GLAPIENTRY CountedUniformLocation(GLuint program, const GLchar* name)
{
    Count();
    return gNextUniformLocation(program, name);
}

constexpr int kSize = 64;

class TestView : public View3D {
public:
    void RequestRedraw(bool) override {}
};

// An axis-aligned box about its node's origin, drawn in the opaque and the
// shadow pass with its own material; optionally textured on unit 0.
class Box : public SceneObject {
public:
    // The extras' call: the outline (cartoon) flag and whether a program is
    // in use.
    void DrawWithMatrix(bool outline, void*, bool programInUse) override
    {
        extrasOutline = outline;
        extrasWithProgram = programInUse;
    }
    void Draw(int pass, cwc::glShader* program) override
    {
        if (pass != 2 && pass != 3) return;
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
        const float none[4] = {0, 0, 0, 1};
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, none);
        glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, none);
        if (texture && pass == 2) {
            glActiveTexture(GLenum(GL_TEXTURE0 + textureUnit));
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, texture);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
            glActiveTexture(GL_TEXTURE0);
            // The units below it have no kind, as a material's empty slots.
            int unitKinds[4] = {-1, -1, -1, -1};
            unitKinds[textureUnit] = textureKind;
            if (program) cwc::EncodeTextureUnitsInFog(program, textureUnit + 1, unitKinds);
        }
        const float h = half;
        const struct {
            float n[3];
            float v[4][3];
        } faces[] = {
            {{0, 0, 1}, {{-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}}},
            {{0, 0, -1}, {{h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}}},
            {{1, 0, 0}, {{h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h}}},
            {{-1, 0, 0}, {{-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}}},
            {{0, 1, 0}, {{-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h}}},
            {{0, -1, 0}, {{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}}},
        };
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        glBegin(GL_QUADS);
        for (const auto& f : faces) {
            glNormal3fv(f.n);
            for (int i = 0; i < 4; ++i) {
                glMultiTexCoord2fv(GLenum(GL_TEXTURE0 + textureUnit), uv[i]);
                glVertex3fv(f.v[i]);
            }
        }
        glEnd();
        if (texture && pass == 2) {
            glActiveTexture(GLenum(GL_TEXTURE0 + textureUnit));
            glDisable(GL_TEXTURE_2D);
            glActiveTexture(GL_TEXTURE0);
            if (program) cwc::EncodeTextureUnitsInFog(program, 0, nullptr);
        }
    }

    float half = 200.0f;
    float ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    float diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    GLuint texture = 0;
    int textureUnit = 0; // 0..3, the unit and the kind the texture takes
    int textureKind = 0;
    bool extrasOutline = false;
    bool extrasWithProgram = false;
};

// A green square a little behind the box's front face, drawn after it with
// a depth offset, as a print over the cloth is.
class Print : public SceneObject {
public:
    void Draw(int pass, cwc::glShader* program) override
    {
        if (pass != 2) return;
        const float green[4] = {0.0f, 0.8f, 0.0f, 1.0f};
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, green);
        if (program) program->SetPositionOffset(offset);
        glBegin(GL_QUADS);
        glNormal3f(0, 0, 1);
        glVertex3f(-size, -size, z);
        glVertex3f(size, -size, z);
        glVertex3f(size, size, z);
        glVertex3f(-size, size, z);
        glEnd();
        if (program) program->SetPositionOffset(0.0f);
    }
    // As the cloth draws its markers: in their colour through the overlay
    // program, pulled in front.
    void DrawWithMatrix(bool, void*, bool) override
    {
        cwc::glShader* overlay = Drawing().overlayProgram;
        if (!marker || !overlay) return;
        overlay->Use();
        overlay->SetPositionOffset(1.0f);
        glColor4f(0.0f, 0.0f, 1.0f, 1.0f);
        glBegin(GL_QUADS);
        glVertex3f(-size, -size, z);
        glVertex3f(size, -size, z);
        glVertex3f(size, size, z);
        glVertex3f(-size, size, z);
        glEnd();
        overlay->SetPositionOffset(0.0f);
        overlay->Disable();
    }

    float size = 100.0f;
    float z = 0.0f;
    float offset = 0.0f;
    bool marker = false;
};

int Distance(const QColor& a, const QColor& b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                     std::abs(a.blue() - b.blue())});
}

// The largest colour distance between two pictures of one size.
int LargestPixelDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            largest = std::max(largest, Distance(a.pixelColor(x, y), b.pixelColor(x, y)));
    return largest;
}

Vector4 V(float x, float y, float z, float w) { return {x, y, z, w}; }

// A 2 x 2 picture of four strong colours, sampled nearest.
GLuint MakeFourColourTexture()
{
    const unsigned char texels[] = {255, 128, 0,   255, 40,  200, 90,  255,
                                    10,  20,  250, 255, 200, 200, 200, 255};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

class SceneRenderGL : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
        gl.MakeCurrent();
        savedGlsl = cwc::GlslAvailable;
        savedInit = cwc::GlExtensionsInitialised;
        savedUnits = cwc::TextureUnitCount;
        savedPackedUnits = cwc::PackedTextureUnits();
        gLibrary.Initialize();
        // The program folder: the shipped shaders where the view reads them
        // and a background picture, red on the left and blue on the right.
        ASSERT_TRUE(QDir(app.path()).mkpath("Source/Shader"));
        ASSERT_TRUE(QDir(app.path()).mkpath("Model/Environment"));
        const QDir shipped(VstTest::ResourcesDir() + "/Shader");
        const QStringList files = shipped.entryList(QDir::Files);
        ASSERT_EQ(files.size(), 7) << shipped.path().toStdString();
        for (const QString& f : files)
            ASSERT_TRUE(QFile::copy(shipped.filePath(f), app.filePath("Source/Shader/" + f)));
        QImage picture(8, 8, QImage::Format_RGB32);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                picture.setPixel(x, y, x < 4 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
        ASSERT_TRUE(picture.save(app.filePath("Model/Environment/img_3dwindow_bg_ZD4.png")));
        savedFolder = GetApplicationFolder();
        SetApplicationFolderForTests(app.path());
    }
    void TearDown() override
    {
        view.reset();
        SetApplicationFolderForTests(savedFolder);
        gLibrary.ClearAll();
        cwc::GlslAvailable = savedGlsl;
        cwc::GlExtensionsInitialised = savedInit;
        cwc::TextureUnitCount = savedUnits;
        cwc::SetPackedTextureUnitsForTests(savedPackedUnits);
        glUseProgram(0);
        gVendor = gRenderer = nullptr;
    }

    // A view of a box at the origin, seen from the front at 3000 mm, lit by
    // one directional light from the eye's side. The window's own scene
    // where its commands are tried. initFrame: the frame's size known to the
    // resources' creation (0: none, as in a bare view; -1: none, and the
    // shadow map made at the largest size, following the view from the
    // first frame on).
    void MakeView(bool useShader, bool viewShadow, bool windowScene = false, int initFrame = 0)
    {
        gl.BeginFrame();
        view.reset();
        if (windowScene)
            view = std::make_unique<QtView3D>(&frame, nullptr, nullptr, 0, 0);
        else
            view = std::make_unique<TestView>();
        view->frameWidth = view->frameHeight = std::max(initFrame, 0);
        view->shadowMapFollowsView = initFrame >= 0;
        view->InitRenderResources(useShader, viewShadow);
        view->shadowMapFollowsView = true;
        view->camera->SetEyePosition(Vector3(0.0f, 0.0f, 3000.0f));
        view->camera->SetOrientation(Vector3(0.0f, 1.0f, 0.0f), 0.0f);
        view->camera->UpdateWorldMatrix();
        node = new Transformer3D(QStringLiteral("box"));
        node->AddSceneObject(&box);
        view->root->AddChild(node);
        view->floorShown = false;
        view->backgroundShown = false;
    }
    Light* AddLight(const Vector4& position, float ambient, float diffuse, bool shadows)
    {
        auto* light = new Light(position, V(ambient, ambient, ambient, 1),
                                V(diffuse, diffuse, diffuse, 1), V(0, 0, 0, 1), false, shadows);
        view->AddLight(light);
        light->UpdateWorldMatrix();
        return light;
    }
    QImage Frame(bool stereo = false, int width = kSize, int height = kSize)
    {
        gl.BeginFrame();
        // The test frame's set-up changed what the view's frames start from.
        view->SetDefaultGLState();
        view->RenderScene(unsigned(width), unsigned(height), stereo);
        return gl.Grab();
    }
    // GL window coordinates, origin lower left.
    static QColor At(const QImage& image, int x, int y)
    {
        return image.pixelColor(x, image.height() - 1 - y);
    }
    int Uniform(cwc::glShader* program, const char* name)
    {
        GLint value = -99;
        glGetUniformiv(program->program, glGetUniformLocation(program->program, name), &value);
        return value;
    }

    VstTest::GLTestContext gl{kSize, kSize};
    QTemporaryDir app;
    VstTest::RecordingFrame frame;
    std::unique_ptr<View3D> view;
    Transformer3D* node = nullptr;
    Box box;
    QString savedFolder;
    bool savedGlsl = false;
    bool savedInit = false;
    int savedUnits = 1;
    int savedPackedUnits = 0;
};

} // namespace

TEST_F(SceneRenderGL, FourProgramsLinkFromTheProgramFolderWithEveryUniformTheCodeSets)
{
    MakeView(true, true);
    cwc::glShaderManager* manager = view->shaderManager;
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(Drawing().shaderManager, manager) << "published";
    EXPECT_EQ(manager->programs.size(), 4u);
    EXPECT_EQ(manager->FindById(cwc::glShader::Main), view->mainProgram);
    EXPECT_EQ(manager->FindById(cwc::glShader::Cartoon), view->cartoonProgram);
    EXPECT_EQ(manager->FindById(cwc::glShader::PartialPhysicalProperty),
              view->partialPropertyProgram);
    EXPECT_EQ(view->currentProgram, view->mainProgram);
    EXPECT_EQ(Drawing().overlayProgram, manager->FindById(cwc::glShader::Overlay)) << "published";

    using namespace cwc;
    // Prints draw with the current program and the seam bands of the
    // property pass with the property program: both set the offset.
    const std::vector<int> lit = {
        UniformUseLight,   UniformDoubleSided,      UniformTexture0,  UniformTexture1,
        UniformTexture2,   UniformTexture3,         UniformShadowMap, UniformShadowMapIndex,
        UniformLightCount, UniformShadowLightIndex, UniformUseNormal, UniformNormalMapTexture,
        UniformViewport,   UniformPositionOffset};
    const std::vector<int> property = {UniformTexture0,     UniformTexture1,
                                       UniformUseBumpMap,   UniformBlendMode,
                                       UniformCurrentAlpha, UniformPositionOffset};
    const struct {
        int id;
        const std::vector<int>& uniforms;
    } programs[] = {{glShader::Main, lit},
                    {glShader::Cartoon, lit},
                    {glShader::Overlay, lit},
                    {glShader::PartialPhysicalProperty, property}};
    for (const auto& p : programs) {
        glShader* program = manager->FindById(p.id);
        ASSERT_NE(program, nullptr) << p.id;
        for (int slot : p.uniforms)
            EXPECT_GE(program->LocationOf(slot), 0)
                << "program " << p.id << ": " << UniformName(slot);
    }

    // The shadow target: a framebuffer object whose limit is the largest
    // map, its map made at the size the view asks, and a depth texture that
    // compares.
    ASSERT_NE(view->shadowFramebuffer, nullptr);
    EXPECT_EQ(view->shadowMapLimit, 4096);
    EXPECT_EQ(view->shadowMapWidth,
              SceneGraph::ViewShadowSize(view->CentrePixelMillimetres(), 4096));
    EXPECT_EQ(view->shadowTextureUnit, cwc::TextureUnitCount - 1);
    glBindTexture(GL_TEXTURE_2D, view->shadowDepthTexture);
    GLint compare = 0, function = 0, width = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, &compare);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, &function);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(compare, GL_COMPARE_R_TO_TEXTURE);
    EXPECT_EQ(function, GL_LEQUAL);
    EXPECT_EQ(width, view->shadowMapWidth);

    // The cartoon and the overlay program are set up as the main one: all
    // validate.
    for (glShader* program :
         {view->mainProgram, view->cartoonProgram, manager->FindById(glShader::Overlay)}) {
        glValidateProgram(program->program);
        GLint valid = 0;
        glGetProgramiv(program->program, GL_VALIDATE_STATUS, &valid);
        EXPECT_TRUE(valid) << program->id;
        EXPECT_EQ(Uniform(program, "sTexture3"), 3) << program->id;
    }
}

TEST_F(SceneRenderGL, TheShippedProgramsLoadAndDrawWithoutAMissingUniformLine)
{
    // Every program has of the shared table only the names its own sources
    // use: the start-up printed the others, for each program.
    testing::internal::CaptureStdout();
    MakeView(true, true);
    // A shown light and a shown wind draw their gizmos in the property pass
    // too, whose program has no lighting switch.
    AddLight(V(1000.0f, 2000.0f, 3000.0f, 0.0f), 0.2f, 0.8f, true)->shown = true;
    WindController wind;
    wind.shown = true;
    node->AddSceneObject(&wind);
    view->floorShown = true;
    for (bool cartoon : {false, true}) {
        view->cartoon = cartoon;
        view->currentProgram = cartoon ? view->cartoonProgram : view->mainProgram;
        Frame();
    }
    const std::string out = testing::internal::GetCapturedStdout();
    node->RemoveSceneObject(&wind);
    EXPECT_NE(out.find("***GLSL Linker Log:"), std::string::npos);
    EXPECT_EQ(out.find("can't find uniform"), std::string::npos) << out;
}

TEST_F(SceneRenderGL, NoTwoSamplersShareAUnitWhateverTheUnitCount)
{
    MakeView(true, true);
    const char* const samplers[] = {"sTexture0", "sTexture1", "sTexture2",
                                    "sTexture3", "shadowMap", "normalMapTexture"};
    for (int units : {4, 5, 6, 8}) {
        cwc::TextureUnitCount = units;
        view->SetUpPrograms();
        for (cwc::glShader* program : {view->mainProgram, view->cartoonProgram,
                                       view->shaderManager->FindById(cwc::glShader::Overlay)}) {
            std::set<int> used;
            for (const char* name : samplers) used.insert(Uniform(program, name));
            EXPECT_EQ(used.size(), std::size(samplers))
                << units << " units, program " << program->id;
            const bool shadowed = program->id != cwc::glShader::Overlay && units >= 5;
            EXPECT_EQ(Uniform(program, "uShadowMapIndex"), shadowed ? units - 1 : -1)
                << units << " units, program " << program->id;
        }
    }
}

TEST_F(SceneRenderGL, TheMainProgramLightsAndTexturesAsTheFixedFunctionPipeline)
{
    // A lit face and a textured one, each once with and once without the
    // main program.
    GLuint texture = 0;
    const auto draw = [&](bool useShader, bool textured) {
        MakeView(useShader, false);
        AddLight(V(0.3f, 0.4f, 1.0f, 0.0f), 0.1f, 0.9f, false);
        if (textured && !texture) texture = MakeFourColourTexture();
        box.texture = textured ? texture : 0;
        box.half = 600.0f;
        const QImage image = Frame();
        EXPECT_EQ(view->currentProgram != nullptr, useShader);
        return image;
    };
    for (bool textured : {false, true}) {
        SCOPED_TRACE(textured ? "textured" : "lit");
        const QImage fixed = draw(false, textured);
        const QImage shaded = draw(true, textured);
        int worst = 0;
        for (int y = 16; y < 48; ++y)
            for (int x = 16; x < 48; ++x)
                worst = std::max(worst, Distance(At(fixed, x, y), At(shaded, x, y)));
        EXPECT_LE(worst, 3);
        // The face is lit, not the clear colour.
        EXPECT_GT(Distance(At(shaded, 20, 20), QColor(102, 102, 102)), 20);
    }
    glDeleteTextures(1, &texture);
}

TEST_F(SceneRenderGL, APrintWithADepthOffsetShowsOverTheSurfaceBehindIt)
{
    MakeView(true, false);
    AddLight(V(0.0f, 0.0f, 1.0f, 0.0f), 0.0f, 1.0f, false);
    box.diffuse[1] = box.diffuse[2] = 0.0f;
    Print print;
    print.z = box.half - 10.0f;
    node->AddSceneObject(&print);
    for (float offset : {0.0f, 1.0f}) {
        print.offset = offset;
        const QColor c = At(Frame(), 32, 32);
        if (offset == 0.0f)
            EXPECT_GT(c.red(), c.green() + 100) << "hidden by the face in front of it";
        else
            EXPECT_GT(c.green(), c.red() + 100) << "pulled in front";
    }
    GLfloat left = -1.0f;
    glGetUniformfv(view->mainProgram->program,
                   view->mainProgram->LocationOf(cwc::UniformPositionOffset), &left);
    EXPECT_EQ(left, 0.0f) << "reset after the print";

    // A marker of the node's extras through the published overlay program.
    ASSERT_NE(Drawing().overlayProgram, nullptr);
    print.offset = 0.0f;
    print.marker = true;
    const QColor marked = At(Frame(), 32, 32);
    EXPECT_LE(Distance(marked, QColor(0, 0, 255)), 3)
        << "its own colour, in front: " << marked.name().toStdString();
    node->RemoveSceneObject(&print);
}

TEST_F(SceneRenderGL, TheBackOfAFaceIsLitOnlyWithDoubleSidedLighting)
{
    MakeView(true, false);
    // The eye inside the box sees the back of its far face, lit from the
    // eye's side.
    AddLight(V(0.0f, 0.0f, 1.0f, 0.0f), 0.0f, 1.0f, false);
    view->camera->SetEyePosition(Vector3(0.0f, 0.0f, 100.0f));
    view->camera->UpdateWorldMatrix();
    box.half = 50.0f;
    int lit[2] = {0, 0};
    for (bool doubleSided : {false, true}) {
        view->doubleSidedLighting = doubleSided;
        // The back face of the near side fills the view from inside.
        node->SetLocalMatrix(Matrix4::Translation({0, 0, 60}));
        node->UpdateWorldMatrix();
        lit[doubleSided] = At(Frame(), 32, 32).red();
    }
    EXPECT_LT(lit[0], 30) << "one-sided: the back is dark";
    EXPECT_GT(lit[1], 150) << "two-sided: the back is lit with the reversed normal";
}

TEST_F(SceneRenderGL, TheFloorShowsTheBoxShadowAndNothingElse)
{
    // Off, into the framebuffer object, and through the copy of the window's
    // depth (the target of renderers without framebuffer objects).
    enum { Off, Framebuffer, Copy };
    for (int target : {Off, Framebuffer, Copy}) {
        SCOPED_TRACE(target);
        MakeView(true, target != Off);
        if (target == Copy) {
            ASSERT_NE(view->shadowFramebuffer, nullptr);
            delete view->shadowFramebuffer;
            view->shadowFramebuffer = nullptr;
        }
        AddLight(V(1500.0f, 3000.0f, 1500.0f, 0.0f), 0.3f, 0.7f, true);
        view->floorShown = true;
        view->floorHeight = 0.0f;
        node->SetLocalMatrix(Matrix4::Translation({0, 600, 0}));
        node->UpdateWorldMatrix();
        view->camera->SetTopView();
        const QImage image = Frame();
        // The shadow falls towards -x and -z (left and up on the screen).
        const QColor shadow = At(image, 22, 42);
        const QColor beside = At(image, 42, 22);
        EXPECT_LE(Distance(beside, QColor(102, 102, 102)), 3) << "the floor itself is invisible";
        if (target == Off)
            EXPECT_LE(std::abs(beside.red() - shadow.red()), 3);
        else
            EXPECT_GE(beside.red() - shadow.red(), 102 / 5) << "at least 20% darker in the shadow";
        EXPECT_EQ(view->shadowsActive, target != Off ? 1 : 0);
        if (target == Copy) {
            EXPECT_EQ(view->shadowMapWidth, 64) << "within the window";
            Frame(false, 40, 56);
            EXPECT_EQ(view->shadowMapWidth, 32) << "chosen again on a resize";
        }
    }
}

TEST_F(SceneRenderGL, AShadowMapSizedToTheViewShowsTheShadowOfTheLargestMap)
{
    MakeView(true, true);
    AddLight(V(1500.0f, 3000.0f, 1500.0f, 0.0f), 0.3f, 0.7f, true);
    view->floorShown = true;
    view->floorHeight = 0.0f;
    node->SetLocalMatrix(Matrix4::Translation({0, 600, 0}));
    node->UpdateWorldMatrix();
    view->camera->SetTopView();
    const int limit = view->shadowMapLimit;
    ASSERT_GT(limit, 256) << "a framebuffer map";
    // The whole floor in view, then zoomed in on the box's shadow: each with
    // the largest map and with the view's own, the one after the other so
    // that the map is sized again both ways.
    int sizes[2] = {0, 0};
    for (int zoomed = 0; zoomed < 2; ++zoomed) {
        SCOPED_TRACE(zoomed);
        view->camera->fieldOfView = zoomed ? 10.0f : 40.0f;
        view->shadowMapFollowsView = false;
        const QImage largest = Frame();
        EXPECT_EQ(view->shadowMapWidth, limit);
        view->shadowMapFollowsView = true;
        const QImage own = Frame();
        sizes[zoomed] = view->shadowMapWidth;
        EXPECT_LT(view->shadowMapWidth, limit);
        int darker = 0, differing = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                if (At(largest, 42, 22).red() - At(largest, x, y).red() >= 20) ++darker;
                if (Distance(At(largest, x, y), At(own, x, y)) > 8) ++differing;
            }
        EXPECT_GT(darker, 40) << "the shadow is in view";
        // A texel at most two thirds of a pixel moves a shadow's edge by
        // less than one pixel.
        EXPECT_LE(differing, kSize / 4);
    }
    EXPECT_GT(sizes[1], sizes[0]) << "finer when zoomed in";
}

// With the frame's size known, the first map is made at the size the view
// asks rather than the largest, the limit stays the largest the driver
// takes, and the first frame is the one of a map made at the largest.
TEST_F(SceneRenderGL, TheFirstShadowMapIsMadeForTheFrameAndKeepsTheLimit)
{
    QImage pictures[2];
    int madeAt[2] = {0, 0}, limits[2] = {0, 0};
    for (int sized = 0; sized < 2; ++sized) {
        SCOPED_TRACE(sized);
        MakeView(true, true, false, sized ? kSize : -1);
        madeAt[sized] = view->shadowMapWidth;
        limits[sized] = view->shadowMapLimit;
        AddLight(V(1500.0f, 3000.0f, 1500.0f, 0.0f), 0.3f, 0.7f, true);
        view->floorShown = true;
        view->floorHeight = 0.0f;
        node->SetLocalMatrix(Matrix4::Translation({0, 600, 0}));
        node->UpdateWorldMatrix();
        view->camera->SetTopView();
        pictures[sized] = Frame();
    }
    ASSERT_GT(limits[0], 256) << "a framebuffer map";
    EXPECT_EQ(madeAt[0], limits[0]);
    EXPECT_LT(madeAt[1], limits[1]);
    EXPECT_EQ(limits[1], limits[0]);
    EXPECT_TRUE(pictures[1] == pictures[0]) << "the same first frame";
    // Zoomed in, the map grows past the size it was made at.
    view->camera->fieldOfView = 10.0f;
    Frame();
    EXPECT_GT(view->shadowMapWidth, madeAt[1]);
}

TEST(ViewShadowSize, TheSmallestPowerOfTwoWithTexelsOfTwoThirdsOfAPixelWithinTheLimit)
{
    const struct {
        float pixel;
        int limit, size;
    } cases[] = {{2.3f, 4096, 2048}, {2.0f, 4096, 4096}, {0.5f, 4096, 4096}, {4.6f, 4096, 1024},
                 {100.0f, 4096, 64}, {1.0f, 1024, 1024}, {0.0f, 4096, 4096}, {5.0f, 64, 64}};
    for (const auto& c : cases)
        EXPECT_EQ(SceneGraph::ViewShadowSize(c.pixel, c.limit), c.size) << c.pixel << " " << c.limit;
}

TEST_F(SceneRenderGL, TheShadowMapIsKeptWhileTheSceneIsStillAndRedrawnOnceItMoves)
{
    MakeView(true, true);
    Light* light = AddLight(V(1500.0f, 3000.0f, 1500.0f, 0.0f), 0.3f, 0.7f, true);
    view->floorShown = true;
    view->floorHeight = 0.0f;
    view->camera->SetTopView();
    // A square render shape 600 mm over the floor, in place of the box.
    node->shown = false;
    const float h = 200.0f;
    const float corners[] = {-h, 600, -h, h, 600, -h, h, 600, h, -h, 600, h};
    const uint32_t triangles[] = {0, 2, 1, 0, 3, 2};
    auto shape = std::make_unique<Shape>();
    shape->InitFromArrays(4, corners, nullptr, nullptr, nullptr, nullptr, nullptr, {6}, {triangles});
    auto square = std::make_unique<MatShape>(false, false, shape.get());
    auto* squareNode = new Transformer3D(QStringLiteral("square"));
    squareNode->AddSceneObject(square.get());
    view->root->AddChild(squareNode);
    view->root->UpdateWorldMatrix();

    const QImage first = Frame();
    EXPECT_EQ(view->shadowMapDraws, 1);
    EXPECT_EQ(Frame(), first) << "the kept map gives the same picture";
    view->camera->SetEyePosition(view->camera->GetEyePosition() + Vector3(50.0f, 0.0f, 0.0f));
    view->camera->UpdateWorldMatrix();
    const QImage turned = Frame();
    EXPECT_EQ(view->shadowMapDraws, 1) << "a camera turn leaves the map";

    // Whatever moves what the map shows draws it again, once, and as a
    // fresh map would.
    const auto freshFrame = [&] {
        view->keptShadowValid = false;
        return Frame();
    };
    const struct {
        const char* what;
        std::function<void()> change;
    } moves[] = {
        {"node moved",
         [&] {
             squareNode->SetLocalMatrix(Matrix4::Translation({150, 0, 0}));
             view->root->UpdateWorldMatrix();
         }},
        {"positions rewritten",
         [&] {
             for (uint32_t v = 0; v < 4; ++v) shape->GetPositions()[3 * v + 1] = 400.0f;
             shape->NotePositionsChanged();
         }},
        {"hidden", [&] { square->shown = false; }},
        {"shown", [&] { square->shown = true; }},
        {"light moved",
         [&] {
             light->SetLocalMatrix(Matrix4::Translation({-1500, 3000, 1500}));
             view->root->UpdateWorldMatrix();
         }},
    };
    for (const auto& move : moves) {
        SCOPED_TRACE(move.what);
        const int draws = view->shadowMapDraws;
        const uint64_t keptKey = view->keptShadowKey;
        move.change();
        // The map of before, taken for this scene's: the old shadow shows.
        bool known = false;
        view->keptShadowKey = view->ShadowSceneKey(*light, known);
        EXPECT_TRUE(known);
        const QImage stale = Frame();
        EXPECT_EQ(view->shadowMapDraws, draws);
        view->keptShadowKey = keptKey;
        const QImage moved = Frame();
        EXPECT_EQ(view->shadowMapDraws, draws + 1) << "the change is seen";
        EXPECT_NE(stale, moved) << "the map matters here";
        EXPECT_EQ(Frame(), moved);
        EXPECT_EQ(view->shadowMapDraws, draws + 1) << "still again";
        EXPECT_EQ(freshFrame(), moved) << "as a fresh map";
    }

    // An object the key cannot describe draws the map every frame.
    node->shown = true;
    const int draws = view->shadowMapDraws;
    Frame();
    Frame();
    EXPECT_EQ(view->shadowMapDraws, draws + 2);
    view.reset();
}

TEST_F(SceneRenderGL, AMovingGarmentRedrawsOnlyItsPartOfTheShadowMapAsAWholeRedrawWould)
{
    // The depth the map holds, read back whole.
    const auto readMap = [&] {
        std::vector<float> depth(size_t(view->shadowMapWidth) * size_t(view->shadowMapHeight));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, view->shadowDepthTexture);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return depth;
    };
    const float h = 150.0f;
    const uint32_t triangles[] = {0, 2, 1, 0, 3, 2};
    // A still square (a prop) and the garment's square, which its
    // controller moves, above it.
    const float propCorners[] = {-h, 600, -h, h, 600, -h, h, 600, h, -h, 600, h};
    auto propShape = std::make_unique<Shape>();
    propShape->InitFromArrays(4, propCorners, nullptr, nullptr, nullptr, nullptr, nullptr, {6},
                              {triangles});
    auto prop = std::make_unique<MatShape>(false, false, propShape.get());
    Controller garment;
    garment.kind = KindClothController;
    auto clothShape = std::make_unique<Shape>();
    clothShape->InitFromArrays(4, propCorners, nullptr, nullptr, nullptr, nullptr, nullptr, {6},
                               {triangles});
    clothShape->controller = &garment;
    auto cloth = std::make_unique<MatShape>(false, false, clothShape.get());
    const auto placeCloth = [&](float x, float y, float z) {
        float* p = clothShape->GetPositions();
        const float at[4][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
        for (int v = 0; v < 4; ++v) {
            p[3 * v] = x + at[v][0];
            p[3 * v + 1] = y;
            p[3 * v + 2] = z + at[v][1];
        }
        clothShape->NotePositionsChanged();
    };

    // Into the framebuffer object, and through the copy of the window's depth.
    for (bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "copy" : "framebuffer");
        MakeView(true, true);
        if (copy) {
            delete view->shadowFramebuffer;
            view->shadowFramebuffer = nullptr;
        } else if (view->shadowFramebuffer) {
            // The framebuffer's map made smaller, its texture as it was set
            // up: the parts are drawn alike at any size, and a map read
            // back whole three times a move is costly at the largest.
            view->shadowMapWidth = view->shadowMapHeight = 512;
            glBindTexture(GL_TEXTURE_2D, view->shadowDepthTexture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, 512, 512, 0, GL_DEPTH_COMPONENT,
                         GL_FLOAT, nullptr);
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        AddLight(V(1500.0f, 3000.0f, 1500.0f, 0.0f), 0.3f, 0.7f, true);
        view->SetLightGizmosShown(false); // as the program starts
        view->floorShown = true;
        view->floorHeight = 0.0f;
        view->camera->SetTopView();
        node->shown = false;
        auto* propNode = new Transformer3D(QStringLiteral("prop"));
        propNode->AddSceneObject(prop.get());
        view->root->AddChild(propNode);
        auto* clothNode = new Transformer3D(QStringLiteral("cloth"));
        clothNode->AddSceneObject(cloth.get());
        view->root->AddChild(clothNode);
        view->root->UpdateWorldMatrix();
        cloth->shown = true;
        placeCloth(-300.0f, 900.0f, 0.0f);
        Frame();
        ASSERT_EQ(view->shadowMapPartDraws, 0) << "the first map is drawn whole";

        const struct {
            const char* what;
            std::function<void()> move;
        } moves[] = {
            {"a little aside", [&] { placeCloth(-200.0f, 900.0f, 50.0f); }},
            {"far from where it was", [&] { placeCloth(500.0f, 900.0f, 400.0f); }},
            {"over the prop", [&] { placeCloth(0.0f, 900.0f, 0.0f); }},
            {"out of the map", [&] { placeCloth(9000.0f, 900.0f, 0.0f); }},
            {"back into it", [&] { placeCloth(-100.0f, 1200.0f, -100.0f); }},
            {"hidden", [&] { cloth->shown = false; }},
            {"shown", [&] { cloth->shown = true; }},
        };
        std::vector<float> before = readMap();
        for (const auto& m : moves) {
            SCOPED_TRACE(m.what);
            const int draws = view->shadowMapDraws;
            const int parts = view->shadowMapPartDraws;
            m.move();
            const QImage moved = Frame();
            EXPECT_EQ(view->shadowMapDraws, draws + 1);
            EXPECT_EQ(view->shadowMapPartDraws, parts + 1) << "only the garment's part";
            const std::vector<float> part = readMap();
            view->keptShadowValid = false;
            const QImage whole = Frame();
            EXPECT_EQ(view->shadowMapPartDraws, parts + 1) << "a fresh map is drawn whole";
            const std::vector<float> fresh = readMap();
            ASSERT_EQ(part.size(), fresh.size());
            float largest = 0.0f;
            size_t changed = 0;
            for (size_t i = 0; i < part.size(); ++i) {
                largest = std::max(largest, std::abs(part[i] - fresh[i]));
                if (before[i] != fresh[i]) ++changed;
            }
            EXPECT_LE(largest, 1e-6f) << "the map as a whole redraw draws it";
            EXPECT_GT(changed, 0u) << "the move shows in the map";
            EXPECT_LE(LargestPixelDifference(moved, whole), 1) << "and the picture";
            before = fresh;
        }
        // The still part moved: the whole map again, and the garment's next
        // move over the prop's new depth.
        const int parts = view->shadowMapPartDraws;
        propNode->SetLocalMatrix(Matrix4::Translation({100, 0, 0}));
        view->root->UpdateWorldMatrix();
        Frame();
        EXPECT_EQ(view->shadowMapPartDraws, parts) << "the prop moved";
        placeCloth(-250.0f, 900.0f, 0.0f);
        view->shadowMapPartsAllowed = false;
        Frame();
        EXPECT_EQ(view->shadowMapPartDraws, parts) << "parts turned off";
        view->shadowMapPartsAllowed = true;
        placeCloth(-200.0f, 900.0f, 0.0f);
        const QImage moved = Frame();
        EXPECT_EQ(view->shadowMapPartDraws, parts + 1);
        const std::vector<float> part = readMap();
        view->keptShadowValid = false;
        const QImage whole = Frame();
        EXPECT_TRUE(part == readMap()) << "over the prop where it stands now";
        EXPECT_LE(LargestPixelDifference(moved, whole), 1);
        view.reset();
    }
}

TEST_F(SceneRenderGL, TheLitProgramIsBuiltAgainForEachLightCount)
{
    // Built to sample every texture unit, so that each sampler is there.
    cwc::SetPackedTextureUnitsForTests(4);
    MakeView(true, true);
    // The front face lit head-on: ambient 0.2 x the lights' ambient sum plus
    // diffuse 0.8 x their diffuse sum.
    const auto lit = [](float ambient, float diffuse) {
        const int v = int(std::lround((0.2 * ambient + 0.8 * diffuse) * 255));
        return QColor(v, v, v);
    };
    Light* first = AddLight(V(0.0f, 0.0f, 1.0f, 0.0f), 0.25f, 0.5f, false);
    EXPECT_LE(Distance(At(Frame(), 32, 32), lit(0.25f, 0.5f)), 3);
    EXPECT_EQ(view->litProgramLights, 1);
    Light* second = AddLight(V(0.0f, 0.0f, 1.0f, 0.0f), 0.1f, 0.2f, false);
    EXPECT_LE(Distance(At(Frame(), 32, 32), lit(0.35f, 0.7f)), 3) << "the second light shows";
    EXPECT_EQ(view->litProgramLights, 2);
    // Rebuilt programs take their samplers again.
    EXPECT_EQ(Uniform(view->mainProgram, "shadowMap"), cwc::ShadowSamplerUnit());
    EXPECT_EQ(Uniform(view->mainProgram, "sTexture3"), 3);
    second->enabled = false;
    EXPECT_LE(Distance(At(Frame(), 32, 32), lit(0.25f, 0.5f)), 3);
    EXPECT_EQ(view->litProgramLights, 1);
    first->enabled = false;
    EXPECT_LE(Distance(At(Frame(), 32, 32), QColor(0, 0, 0)), 3) << "no light, no ambient";
    EXPECT_EQ(view->litProgramLights, 0);
}

// The lit programs sample only the texture units a material has given a
// kind: a texture on a unit first used in a frame shows in that frame, as
// the programs that sample every unit draw it.
TEST_F(SceneRenderGL, ATextureOnAUnitNoMaterialUsedBeforeShowsInItsFirstFrame)
{
    const GLuint texture = MakeFourColourTexture();
    // The face textured on each unit, as its colour or its diffuse.
    const struct {
        int unit;
        int kind;
    } cases[] = {{0, 0}, {1, 2}, {2, 0}, {3, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "unit " << c.unit << ", kind " << c.kind);
        box.half = 600.0f;
        box.textureUnit = c.unit;
        box.textureKind = c.kind;
        // The programs that sample every unit.
        cwc::SetPackedTextureUnitsForTests(4);
        MakeView(true, false);
        AddLight(V(0.3f, 0.4f, 1.0f, 0.0f), 0.1f, 0.9f, false);
        box.texture = 0;
        const QImage plainBare = Frame();
        box.texture = texture;
        const QImage plainTextured = Frame();
        ASSERT_EQ(view->litProgramTextureUnits, 4);
        ASSERT_GT(LargestPixelDifference(plainBare, plainTextured), 40) << "the texture shows";

        // Built for no textured unit, then the texture comes.
        cwc::SetPackedTextureUnitsForTests(0);
        MakeView(true, false);
        AddLight(V(0.3f, 0.4f, 1.0f, 0.0f), 0.1f, 0.9f, false);
        box.texture = 0;
        EXPECT_LE(LargestPixelDifference(Frame(), plainBare), 1);
        EXPECT_EQ(view->litProgramTextureUnits, 0);
        box.texture = texture;
        EXPECT_LE(LargestPixelDifference(Frame(), plainTextured), 1) << "in its first frame";
        EXPECT_EQ(view->litProgramTextureUnits, c.unit + 1);
        // Gone again: the programs stay as they are.
        const int builds = view->litProgramBuilds;
        box.texture = 0;
        EXPECT_LE(LargestPixelDifference(Frame(), plainBare), 1);
        EXPECT_EQ(view->litProgramBuilds, builds);
    }
    box.texture = 0;
    box.textureUnit = box.textureKind = 0;
    view.reset();
    glDeleteTextures(1, &texture);
}

TEST_F(SceneRenderGL, ALightTurnedFromDirectionalToPointAndBackShadesAsItIsNow)
{
    // The programs leave out the kind of light no slot holds: a light that
    // changes kind must be shaded as its new kind at once.
    MakeView(true, false);
    Light* light = AddLight(V(600.0f, 0.0f, 300.0f, 1.0f), 0.0f, 1.0f, false);
    ASSERT_FALSE(light->directional);
    view->SetLightGizmosShown(false);
    // The front face's left and right ends on the middle row: a point light
    // beside the box falls on them at different angles, a directional one
    // (head-on here) on both alike.
    const auto ends = [&](const QImage& image) {
        int left = -1, right = -1;
        const QColor clear = At(image, 0, kSize / 2);
        for (int x = 0; x < kSize; ++x)
            if (Distance(At(image, x, kSize / 2), clear) > 3) {
                if (left < 0) left = x;
                right = x;
            }
        EXPECT_GT(right - left, 8) << "the face spans the middle row";
        return std::make_pair(At(image, left + 2, kSize / 2).red(),
                              At(image, right - 2, kSize / 2).red());
    };
    const struct {
        bool directional;
        bool endsDiffer;
    } kinds[] = {{false, true}, {true, false}, {false, true}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.directional ? "directional" : "point");
        light->directional = kind.directional;
        const auto [left, right] = ends(Frame());
        if (kind.endsDiffer)
            EXPECT_GT(std::abs(right - left), 6);
        else
            EXPECT_LE(std::abs(right - left), 1);
        // Head-on: the material's diffuse 0.8 at full strength.
        if (kind.directional) EXPECT_NEAR(left, 204, 3);
    }
}

TEST_F(SceneRenderGL, TheFloorIsDrawnOnlyWhereItCanShowAShadow)
{
    // The floor reaching far past the shadow map on every side, the caster
    // towards the map's side: the shadow and the floor as the whole floor
    // would show them. The box is drawn by code the shadow pass cannot
    // describe (the part under the whole map is drawn), the square is a
    // render shape (only the part under its shadow).
    const float h = 200.0f;
    const float corners[] = {-h, 0, -h, h, 0, -h, h, 0, h, -h, 0, h};
    const uint32_t triangles[] = {0, 2, 1, 0, 3, 2};
    auto shape = std::make_unique<Shape>();
    shape->InitFromArrays(4, corners, nullptr, nullptr, nullptr, nullptr, nullptr, {6}, {triangles});
    auto square = std::make_unique<MatShape>(false, false, shape.get());
    for (bool byShape : {false, true})
        for (bool shadows : {true, false}) {
            SCOPED_TRACE(byShape ? "render shape" : "box");
            SCOPED_TRACE(shadows);
            MakeView(true, shadows);
            view->camera->SetEyePosition(Vector3(0.0f, 2500.0f, 3000.0f));
            view->camera->SetOrientation(Vector3(1.0f, 0.0f, 0.0f), -0.6f);
            view->camera->UpdateWorldMatrix();
            Light* light = AddLight(V(1500.0f, 3000.0f, 1500.0f, 0.0f), 0.3f, 0.7f, true);
            view->SetLightGizmosShown(false); // as the program starts
            view->floorShown = true;
            view->floorHeight = 0.0f;
            node->SetLocalMatrix(Matrix4::Translation({900, 600, -900}));
            if (byShape) {
                box.MinusRefer();
                node->sceneObjects.Clear(false);
                node->AddSceneObject(square.get());
            }
            view->root->UpdateWorldMatrix();
            const QImage part = Frame();
            EXPECT_TRUE(view->DrawFloorUnderShadowMap(*light)) << "the part can be told here";
            EXPECT_EQ(view->shadowCastersBounded, byShape && shadows);
            view->floorClippedToShadowMap = false;
            const QImage whole = Frame();
            view->floorShown = false;
            const QImage none = Frame();
            int largest = 0, shadowed = 0;
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x) {
                    largest = std::max(largest, Distance(part.pixelColor(x, y), whole.pixelColor(x, y)));
                    if (Distance(whole.pixelColor(x, y), none.pixelColor(x, y)) > 10) ++shadowed;
                }
            EXPECT_LE(largest, 1);
            if (shadows)
                EXPECT_GT(shadowed, 20) << "the shadow on the floor";
            else
                EXPECT_EQ(shadowed, 0) << "no floor to see";
            view.reset();
        }
}

TEST_F(SceneRenderGL, TheShadowUniformNamesTheLightThePassLooksFrom)
{
    MakeView(true, true);
    AddLight(V(0.0f, 0.0f, 1.0f, 0.0f), 0.2f, 0.5f, false);
    Light* first = AddLight(V(1500.0f, 3000.0f, 1500.0f, 0.0f), 0.0f, 0.5f, true);
    AddLight(V(-1500.0f, 3000.0f, 1500.0f, 0.0f), 0.0f, 0.5f, true);
    EXPECT_EQ(view->FindShadowLight(), first);
    Frame();
    EXPECT_EQ(Uniform(view->mainProgram, "uShadowLightIndex"), 1) << "the first shadow caster";
    EXPECT_EQ(Uniform(view->mainProgram, "uLightCount"), 3);
}

TEST_F(SceneRenderGL, TheCartoonCommandDrawsWithTheBandedProgramAndBack)
{
    MakeView(true, false, true);
    auto* scene = static_cast<QtView3D*>(view.get());
    // The front face at 0.6 of full light: the cartoon program's three bands
    // give it 2/3.
    AddLight(V(0.0f, 0.8f, 0.6f, 0.0f), 0.0f, 1.0f, false);
    ASSERT_NE(view->cartoonProgram, nullptr);
    const int smooth = At(Frame(), 32, 32).red();
    EXPECT_FALSE(box.extrasOutline);
    EXPECT_TRUE(box.extrasWithProgram);

    scene->OnCartoonRendering();
    EXPECT_TRUE(view->cartoon);
    EXPECT_EQ(view->currentProgram, view->cartoonProgram);
    EXPECT_EQ(Drawing().currentShader, view->cartoonProgram) << "published";
    const int banded = At(Frame(), 32, 32).red();
    EXPECT_NEAR(banded - smooth, 0.8 * (2.0 / 3.0 - 0.6) * 255.0, 3.0)
        << "smooth " << smooth << ", banded " << banded;
    EXPECT_TRUE(box.extrasOutline) << "the extras draw their outlines";
    EXPECT_EQ(Uniform(view->cartoonProgram, "uLightCount"), 1) << "lit by the frame's lights";

    scene->OnCartoonRendering();
    EXPECT_EQ(view->currentProgram, view->mainProgram);
    EXPECT_EQ(Drawing().currentShader, view->mainProgram);
    EXPECT_LE(std::abs(At(Frame(), 32, 32).red() - smooth), 1);
    EXPECT_FALSE(box.extrasOutline);

    // Without a cartoon program the command leaves no program: the frame
    // is drawn by the fixed-function pipeline, lit as the main program lights.
    view->cartoonProgram = nullptr;
    scene->OnCartoonRendering();
    EXPECT_EQ(view->currentProgram, nullptr);
    EXPECT_EQ(Drawing().currentShader, nullptr);
    EXPECT_LE(std::abs(At(Frame(), 32, 32).red() - smooth), 3);
    EXPECT_FALSE(box.extrasWithProgram);
    EXPECT_TRUE(box.extrasOutline);
}

TEST_F(SceneRenderGL, AnIntelRendererGetsNeitherThePropertyProgramNorFramebufferShadows)
{
    gVendor = "Intel Open Source Technology Center";
    gRenderer = "Mesa DRI Intel(R) HD Graphics 620";
    ASSERT_FALSE(cwc::IsNonIntelRenderer());
    // What another scene left published: the buffer must not be offered.
    gLibrary.offscreenReady = true;
    MakeView(true, true);
    cwc::glShaderManager* manager = view->shaderManager;
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->programs.size(), 3u);
    EXPECT_EQ(manager->FindById(cwc::glShader::PartialPhysicalProperty), nullptr);
    EXPECT_EQ(view->partialPropertyProgram, nullptr);
    EXPECT_EQ(Drawing().partialPropertyProgram, nullptr);
    for (int id : {cwc::glShader::Main, cwc::glShader::Overlay, cwc::glShader::Cartoon})
        EXPECT_NE(manager->FindById(id), nullptr) << id;
    // The window system has no pbuffer here: the copy of the window's depth.
    EXPECT_EQ(view->shadowFramebuffer, nullptr);
    EXPECT_EQ(view->shadowPBuffer, nullptr);
    EXPECT_EQ(view->shadowsActive, 1);
    EXPECT_NE(view->shadowDepthTexture, 0u);

    AddLight(V(1500.0f, 3000.0f, 1500.0f, 0.0f), 0.3f, 0.7f, true);
    view->floorShown = true;
    view->floorHeight = 0.0f;
    node->SetLocalMatrix(Matrix4::Translation({0, 600, 0}));
    node->UpdateWorldMatrix();
    view->camera->SetTopView();
    const QImage image = Frame();
    EXPECT_EQ(view->partialPropertyBuffer, nullptr) << "no property pass";
    EXPECT_FALSE(Drawing().offscreenReady);
    EXPECT_EQ(view->shadowMapWidth, 64);
    // The box is drawn lit, and its shadow on the floor beside it.
    EXPECT_GT(Distance(At(image, 32, 32), QColor(102, 102, 102)), 20) << "the box";
    EXPECT_GE(At(image, 42, 22).red() - At(image, 22, 42).red(), 102 / 5) << "the shadow";
}

TEST_F(SceneRenderGL, StereoDrawsRedAndCyanEyesWithoutTheBackground)
{
    MakeView(true, false);
    AddLight(V(0.0f, 0.0f, 1.0f, 0.0f), 1.0f, 0.0f, false);
    box.ambient[0] = box.ambient[1] = box.ambient[2] = 1.0f;
    view->backgroundShown = true;
    view->camera->eyeSeparation = 200.0f;
    const QImage image = Frame(true);
    const QColor grey(102, 102, 102);
    for (QPoint corner : {QPoint(1, 1), QPoint(62, 1), QPoint(1, 62), QPoint(62, 62)})
        EXPECT_LE(Distance(At(image, corner.x(), corner.y()), grey), 3)
            << "clear colour, no background";
    EXPECT_EQ(At(image, 32, 32), QColor(Qt::white)) << "both eyes see the middle";
    // Along the middle row: red only on one side, cyan only on the other.
    int redOnly = 0, cyanOnly = 0, redSide = 0, cyanSide = 0;
    for (int x = 0; x < kSize; ++x) {
        const QColor c = At(image, x, 32);
        if (c.red() > 200 && c.green() < 120 && c.blue() < 120) ++redOnly, redSide += x;
        if (c.red() < 120 && c.green() > 200 && c.blue() > 200) ++cyanOnly, cyanSide += x;
    }
    ASSERT_GT(redOnly, 0);
    ASSERT_GT(cyanOnly, 0);
    EXPECT_NE(redSide / redOnly < 32, cyanSide / cyanOnly < 32) << "on opposite sides";
}

TEST_F(SceneRenderGL, WithoutShadersTheSceneDrawsFixedFunctionWithTheBackground)
{
    MakeView(false, true);
    AddLight(V(0.0f, 0.0f, 1.0f, 0.0f), 0.25f, 0.5f, false);
    view->backgroundShown = true;
    EXPECT_EQ(view->shaderManager, nullptr);
    EXPECT_EQ(view->currentProgram, nullptr);
    EXPECT_EQ(Drawing().currentShader, nullptr);
    EXPECT_EQ(view->shadowsActive, 0);
    const QImage image = Frame();
    EXPECT_EQ(view->partialPropertyBuffer, nullptr) << "no property pass";
    // Away from the picture's edges, where its repeat wraps.
    EXPECT_LE(Distance(At(image, 8, 32), QColor(255, 0, 0)), 3) << "background, left";
    EXPECT_LE(Distance(At(image, 56, 32), QColor(0, 0, 255)), 3) << "background, right";
    // The front face: ambient 0.2 x 0.25 + diffuse 0.8 x 0.5 facing the light.
    const int expected = int(std::lround((0.2 * 0.25 + 0.8 * 0.5) * 255));
    EXPECT_LE(Distance(At(image, 32, 32), QColor(expected, expected, expected)), 3);
}

TEST_F(SceneRenderGL, TheBackgroundPictureShowsTheClearColourOnlyThroughItsTransparentPart)
{
    // An opaque picture is drawn without blending: the same frame. One with
    // an alpha channel still lets the cleared frame through where it is clear.
    for (bool transparent : {false, true}) {
        SCOPED_TRACE(transparent);
        MakeView(true, false);
        view->backgroundShown = true;
        QImage picture(8, 8, transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                picture.setPixel(x, y, x >= 4 ? qRgba(0, 0, 255, 255)
                                              : transparent ? qRgba(255, 0, 0, 0) : qRgb(255, 0, 0));
        const QString path = app.filePath(transparent ? "clear.png" : "opaque.png");
        ASSERT_TRUE(picture.save(path));
        view->SetBackgroundImage(path);
        ASSERT_NE(view->backgroundTexture, nullptr);
        ASSERT_NE(view->backgroundTexture->image, nullptr);
        EXPECT_EQ(view->backgroundTexture->image->bitsPerPixel == 32, transparent);
        node->shown = false;
        const QImage image = Frame();
        const QColor cleared = QColor::fromRgbF(view->clearColor[0], view->clearColor[1],
                                                view->clearColor[2]);
        EXPECT_LE(Distance(At(image, 8, 32), transparent ? cleared : QColor(255, 0, 0)), 3);
        EXPECT_LE(Distance(At(image, 56, 32), QColor(0, 0, 255)), 3);
    }
}

TEST_F(SceneRenderGL, ThePropertyBufferIsRebuiltOnAResizeOnlyAndDumpsOnlyWhenAsked)
{
    MakeView(true, false);
    AddLight(V(0.0f, 0.0f, 1.0f, 0.0f), 0.25f, 0.5f, false);
    ASSERT_NE(view->partialPropertyProgram, nullptr);
    const QString workFolder = QDir::currentPath();
    Frame();
    ASSERT_NE(view->partialPropertyBuffer, nullptr);
    EXPECT_TRUE(view->partialPropertyBuffer->complete);
    EXPECT_TRUE(Drawing().offscreenReady);
    EXPECT_EQ(Drawing().offscreenTexture, view->partialPropertyBuffer->colorTexture);
    Frame();
    EXPECT_EQ(view->partialBufferBuilds, 1) << "same size";
    Frame(false, 32, 48);
    EXPECT_EQ(view->partialBufferBuilds, 2);
    EXPECT_EQ(view->partialPropertyBuffer->width, 32);
    EXPECT_EQ(view->partialPropertyBuffer->height, 48);
    Frame(false, 32, 48);
    EXPECT_EQ(view->partialBufferBuilds, 2);
    EXPECT_FALSE(QFile::exists(QDir(workFolder).filePath("test.png"))) << "no dump by default";

    // A debug folder gets the first frame's buffer.
    QTemporaryDir dumps;
    view->dumpFolder = dumps.path();
    Frame(false, 32, 48);
    EXPECT_TRUE(QFile::exists(dumps.filePath("test.png")));
    EXPECT_FALSE(view->dumpPending);

    // Without the program the buffer is no longer offered.
    view->partialPropertyProgram = nullptr;
    Frame(false, 32, 48);
    EXPECT_FALSE(view->partialPropertyBuffer->complete);
    EXPECT_FALSE(Drawing().offscreenReady);
}

TEST_F(SceneRenderGL, AFrameQueriesNoGLStatePerDrawCall)
{
    MakeView(true, true);
    AddLight(V(1500.0f, 3000.0f, 1500.0f, 0.0f), 0.3f, 0.7f, true);
    view->floorShown = true;
    view->backgroundShown = true;
    gNextUniformLocation = __glewGetUniformLocation;
    __glewGetUniformLocation = CountedUniformLocation;
    // Marked nodes and their boxes, one and then eight of them: the
    // queries of a frame must not grow with what it draws.
    std::vector<std::unique_ptr<Box>> boxes;
    int queries[2] = {0, 0};
    for (int round = 0; round < 2; ++round) {
        const int nodes = round == 0 ? 1 : 8;
        while (int(boxes.size()) < nodes) {
            boxes.push_back(std::make_unique<Box>());
            auto* marked = new Transformer3D(QStringLiteral("marked"));
            marked->showMarker = true;
            marked->AddSceneObject(boxes.back().get());
            view->root->AddChild(marked);
        }
        Frame();
        gQueries = 0;
        gCounting = true;
        Frame();
        gCounting = false;
        queries[round] = gQueries;
    }
    __glewGetUniformLocation = gNextUniformLocation;
    EXPECT_EQ(queries[1], queries[0]) << "per draw call";
    EXPECT_GT(queries[0], 0) << "the frame's own target and error checks are counted";
    EXPECT_LE(queries[0], 8) << "a few per frame and pass";
    view.reset();
}

TEST(CopyPathShadowSize, TheLargestPowerOfTwoWithinTheSmallerSideUpTo1024)
{
    const struct {
        int width, height, size;
    } cases[] = {{1280, 1024, 1024}, {2000, 3000, 1024}, {800, 600, 512},
                 {64, 100, 64},      {63, 63, 32},       {0, 10, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(SceneGraph::CopyPathShadowSize(c.width, c.height), c.size)
            << c.width << "x" << c.height;
}
