// The program layer's uniform table on a real context: a table uniform a
// program does not have is reported when the drawing code asks it of that
// program, once, and only when the program's sources do not declare it.
#include <GL/glew.h>

#include "graphics/glShader.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <string>

namespace {

// "blendMode" is declared but unused (the compiler drops it); "currentAlpha"
// is only named in a comment, and "uShadowMapIndexX" only looks like the
// table's "uShadowMapIndex".
const char* const kVertex = R"(#version 120
void main() { gl_Position = ftransform(); })";
const char* const kFragment = R"(#version 120
uniform int bUseLight;
uniform int blendMode;
uniform int uShadowMapIndexX;
// currentAlpha is not a uniform here
void main() { gl_FragColor = vec4(float(bUseLight + uShadowMapIndexX), 0.0, 0.0, 1.0); })";

int Count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(ShaderUniformsGL, OnlyAnUndeclaredUniformTheCodeSetsIsReportedAndThatOnce)
{
    VstTest::GLTestContext gl{8, 8};
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    gl.MakeCurrent();
    const bool savedGlsl = cwc::GlslAvailable;
    cwc::InitGlExtensions();
    ASSERT_TRUE(cwc::GlslAvailable);

    QTemporaryDir dir;
    const auto write = [&](const char* name, const char* text) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return QFile::encodeName(f.fileName()).toStdString();
    };
    const std::string vertex = write("v.glsl", kVertex);
    const std::string fragment = write("f.glsl", kFragment);

    cwc::glShaderManager manager;
    testing::internal::CaptureStdout();
    cwc::glShader* program = manager.LoadFromFile(vertex.c_str(), fragment.c_str());
    const std::string loaded = testing::internal::GetCapturedStdout();
    ASSERT_NE(program, nullptr) << loaded;
    // The table holds every program's names: none is reported at the link.
    EXPECT_EQ(Count(loaded, "can't find uniform"), 0) << loaded;

    program->Use();
    testing::internal::CaptureStdout();
    program->SetUniform1i(cwc::UniformUseLight, 1);
    program->SetUniform1i(cwc::UniformBlendMode, 2);
    program->SetUniform1i("blendMode", 2);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(program->SetUniform1f(cwc::UniformCurrentAlpha, 0.5f));
    EXPECT_FALSE(program->SetUniform1f("currentAlpha", 0.5f));
    program->SetUniform1i(cwc::UniformShadowMapIndex, -1);
    const std::string set = testing::internal::GetCapturedStdout();
    program->Disable();

    EXPECT_EQ(Count(set, "Error: can't find uniform variable \"currentAlpha\"\n"), 1) << set;
    EXPECT_EQ(Count(set, "Error: can't find uniform variable \"uShadowMapIndex\"\n"), 1) << set;
    EXPECT_EQ(Count(set, "can't find uniform"), 2) << set;
    GLint light = -1;
    glGetUniformiv(program->program, glGetUniformLocation(program->program, "bUseLight"), &light);
    EXPECT_EQ(light, 1);
    cwc::GlslAvailable = savedGlsl;
}

} // namespace
