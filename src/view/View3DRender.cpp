// The 3D view's render resources, created once, and the frame of the scene
// in mono or red/cyan stereo.
#include <GL/glew.h>

#include "view/View3D.h"

#include "core/Failure.h"
#include "core/Utility.h"
#include "graphics/CPBuffer.h"
#include "graphics/FramebufferObject.h"
#include "graphics/glShader.h"
#include "scene/Camera.h"
#include "scene/DrawContext.h"
#include "scene/Transformer3D.h"

#include <GL/glu.h>

#include <QCoreApplication>
#include <QFile>

namespace Sartorine {

namespace {

constexpr int kLargestShadowMap = 4096;
constexpr int kSmallestShadowMap = 64;
constexpr int kPBufferSizes[] = {4096, 2048, 1024, 512};

std::string ShaderPath(const char* file)
{
    return QFile::encodeName(GetApplicationFolder() + "Source/Shader/" + file).toStdString();
}

// The largest square depth texture up to kLargestShadowMap the driver
// says it takes, asked of the proxy target (nothing is allocated); 0 when
// it takes none of them.
int LargestProxyShadowMap()
{
    for (int size = kLargestShadowMap; size >= kSmallestShadowMap; size /= 2) {
        glTexImage2D(GL_PROXY_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, size, size, 0,
                     GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
        GLint width = 0;
        glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        if (width == size) return size;
    }
    return 0;
}

// A depth texture of the shadow map's size that compares against R.
GLuint CreateShadowDepthTexture(int width, int height, GLint filter)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, width, height, 0, GL_DEPTH_COMPONENT,
                 GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_R_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    if (GLEW_ARB_shadow_ambient)
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FAIL_VALUE_ARB, 0.5f);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

} // namespace

void View3D::LoadPrograms()
{
    litProgramLights = -1;
    shaderManager = new cwc::glShaderManager;
    const auto load = [&](const char* vertex, const char* fragment) {
        return shaderManager->LoadFromFile(ShaderPath(vertex).c_str(),
                                           ShaderPath(fragment).c_str());
    };
    cartoonProgram = load("STVertexShader.h", "STFragmentShaderForCartoon.h");
    mainProgram = load("STVertexShader.h", "STFragmentShader.h");
    if (cwc::glShader* overlay = load("OverLayVertexShader.h", "OverLayFragmentShader.h")) {
        overlay->id = cwc::glShader::Overlay;
        overlay->kind = cwc::glShader::Overlay;
    }
    if (cwc::IsNonIntelRenderer())
        partialPropertyProgram = load("PartialPhysicalPropertyVertexShader.h",
                                      "PartialPhysicalPropertyFragmentShader.h");
    const struct {
        cwc::glShader* program;
        int id;
    } ids[] = {{cartoonProgram, cwc::glShader::Cartoon},
               {mainProgram, cwc::glShader::Main},
               {partialPropertyProgram, cwc::glShader::PartialPhysicalProperty}};
    for (const auto& p : ids)
        if (p.program) p.program->id = p.program->kind = p.id;
    currentProgram = mainProgram;
    cwc::CheckGLError(__FILE__, __LINE__);
}

void View3D::ChooseShadowTarget()
{
    const int unit = cwc::ShadowTextureUnit();
    if (unit < 0) {
        shadowsActive = 0;
        return;
    }
    shadowTextureUnit = unit;
    bool sizeLoopFailed = false;
    if (GLEW_EXT_framebuffer_object && cwc::IsNonIntelRenderer()) {
        // The first map is made at the size the view asks (the largest, 64
        // MB, would only be resized by the first frame) and the framebuffer
        // is tested on it; the limit is the largest the proxy takes.
        const int proxyLimit = LargestProxyShadowMap();
        const int limit = proxyLimit > 0 ? proxyLimit : kLargestShadowMap;
        const int first =
            shadowMapFollowsView ? ViewShadowSize(CentrePixelMillimetres(), limit) : limit;
        for (int size = first; size >= kSmallestShadowMap && !shadowFramebuffer; size /= 2) {
            shadowMapWidth = shadowMapHeight = size;
            shadowDepthTexture = CreateShadowDepthTexture(size, size, GL_NEAREST);
            auto* target = new FramebufferObject;
            target->Bind();
            glDrawBuffer(GL_NONE);
            glReadBuffer(GL_NONE);
            target->AttachTexture(GL_TEXTURE_2D, shadowDepthTexture, GL_DEPTH_ATTACHMENT_EXT, 0);
            const bool complete =
                glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT;
            glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, GLuint(frameTarget));
            if (complete) {
                shadowFramebuffer = target;
                shadowMapLimit = size == first ? limit : size;
            } else {
                glDeleteTextures(1, &shadowDepthTexture);
                shadowDepthTexture = 0;
                delete target;
            }
        }
        sizeLoopFailed = !shadowFramebuffer;
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    if (shadowFramebuffer) return;
    auto* pbuffer = new CPBuffer;
    for (int size : kPBufferSizes) {
        if (pbuffer->Create(size, size)) {
            shadowMapWidth = pbuffer->width;
            shadowMapHeight = pbuffer->height;
            break;
        }
    }
    if (pbuffer->created) {
        shadowPBuffer = pbuffer;
    } else {
        delete pbuffer;
        // The copy path: its map must fit in the window, chosen again each
        // frame from the viewport.
        shadowMapWidth = shadowMapHeight = sizeLoopFailed ? kSmallestShadowMap : 1024;
        if (camera)
            shadowMapWidth = shadowMapHeight =
                CopyPathShadowSize(camera->viewport[2], camera->viewport[3]);
    }
    shadowDepthTexture = CreateShadowDepthTexture(shadowMapWidth, shadowMapHeight, GL_LINEAR);
}

void View3D::EnsureShadowTarget()
{
    if (!viewShadow || shadowsActive != 0 || shadowTargetTried || !currentProgram) return;
    shadowTargetTried = true;
    shadowsActive = 1;
    ChooseShadowTarget();
}

void View3D::SetUpPrograms()
{
    const auto setSamplers = &SceneGraph::SetProgramSamplers;
    // The cartoon program takes the main one's set-up, so that either can be
    // the current one.
    for (cwc::glShader* program : {mainProgram, cartoonProgram}) {
        if (!program) continue;
        program->Use();
        SetUpProgramUniforms(program);
        setSamplers(program);
        program->Disable();
    }
    // The cloth's lines and markers keep their own colours, unshadowed.
    if (cwc::glShader* overlay =
            shaderManager ? shaderManager->FindById(cwc::glShader::Overlay) : nullptr) {
        overlay->Use();
        setSamplers(overlay);
        overlay->SetUniform1i(cwc::UniformUseLight, 0);
        overlay->SetUniform1i(cwc::UniformShadowMapIndex, -1);
        overlay->Disable();
    }
    if (partialPropertyProgram) {
        partialPropertyProgram->Use();
        partialPropertyProgram->SetUniform1i(cwc::UniformTexture0, 0);
        partialPropertyProgram->SetUniform1i(cwc::UniformTexture1, 1);
        partialPropertyProgram->Disable();
    }
}

void View3D::InitRenderResources(bool useShader, bool viewShadowOption)
{
    viewShadow = viewShadowOption;
    shadowsActive = useShader && viewShadowOption ? 1 : 0;
    glewExperimental = GL_TRUE;
    glewInit();
    while (glGetError() != GL_NO_ERROR) {
    }
    cwc::InitGlExtensions();
    GLint units = 1;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    cwc::TextureUnitCount = units;
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    sampleCount = samples;
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
    frameTarget = bound;

    SetDefaultGLState();
    SetBackgroundImage(GetApplicationFolder() + "Model/Environment/img_3dwindow_bg_ZD4.png");

    if (useShader) LoadPrograms();
    DrawContext* drawing = InstalledDrawing();
    if (drawing) {
        drawing->shaderManager = shaderManager;
        drawing->currentShader = currentProgram;
        drawing->partialPropertyProgram = partialPropertyProgram;
        drawing->overlayProgram = nullptr;
        drawing->shadersReady = currentProgram != nullptr;
        drawing->sampleCount = sampleCount;
    }

    if (currentProgram && GLEW_ARB_vertex_program) {
        glEnable(GL_VERTEX_PROGRAM_TWO_SIDE);
        glFogf(GL_FOG_START, 0.0f);
        SetUpPrograms();
        // The cloth draws its lines through the overlay program once it is
        // set up; without it they take the polygon offset.
        if (drawing) drawing->overlayProgram = shaderManager->FindById(cwc::glShader::Overlay);
    } else {
        shadowsActive = 0;
    }

    shadowTargetTried = shadowsActive != 0;
    if (shadowsActive) ChooseShadowTarget();
    if (shadowsActive == 0) {
        // No shadow unit: the programs leave the shadow map alone.
        for (cwc::glShader* program : {mainProgram, cartoonProgram}) {
            if (!program) continue;
            program->Use();
            program->SetShadowMapUniforms(false);
            program->Disable();
        }
    }

    if (drawing && drawing->sphereList == 0) {
        const GLuint list = glGenLists(1);
        if (list == 0) {
            ShowMessageBox(QCoreApplication::translate("View3D", "Failed to Create GLCallList."));
        } else {
            GLUquadric* quadric = drawing->quadric ? drawing->quadric : gluNewQuadric();
            glNewList(list, GL_COMPILE);
            gluSphere(quadric, 1.0, 10, 10);
            glEndList();
            gluQuadricNormals(quadric, GLU_SMOOTH);
            if (quadric != drawing->quadric) gluDeleteQuadric(quadric);
            drawing->sphereList = list;
        }
    }
    cwc::CheckGLError(__FILE__, __LINE__);
}

void View3D::RenderScene(unsigned width, unsigned height, bool stereo)
{
    // The target the widget draws into; the offscreen passes bind it again.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
    frameTarget = bound;
    frameWidth = int(width);
    frameHeight = int(height);
    if (capturing && GLEW_VERSION_2_0) glBlendEquationSeparate(GL_FUNC_ADD, GL_MAX);
    const bool hasChildren = root && !root->children.empty();
    if (hasChildren && ShadowsDrawn()) RenderShadowMap();
    if (!hasChildren || !camera) return;
    const auto drawFrame = [&] {
        if (stereo) {
            if (frameTarget == 0) glDrawBuffer(GL_BACK);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            RenderMainPass(float(width), float(height), true, true);
            glClear(GL_DEPTH_BUFFER_BIT);
            RenderMainPass(float(width), float(height), true, false);
            return;
        }
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        camera->SetViewport(0, 0, int(width), int(height));
        camera->ApplyProjection(true);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        DrawBackground();
        RenderMainPass(float(width), float(height), false, false);
    };
    drawFrame();
    // A material textured on a unit the lit programs leave out was drawn
    // without that texture: the frame is drawn again with programs built
    // for it, before anything shows it.
    if (LitProgramsMissTextureUnits()) drawFrame();
}

} // namespace Sartorine
