// The program layer without a GL context: packing of the texture kinds,
// reading shader sources, the manager's failures without GLSL, the texture
// units the samplers take and the renderer test.
#include "graphics/glShader.h"

#include "support/TestData.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Puts the process-wide GLSL state back after each test.
class GlslState : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These are globals that the tests overwrite, so a value left behind would change the
        // outcome of tests run later in the same process.
        savedGlsl = cwc::GlslAvailable;
        savedInit = cwc::GlExtensionsInitialised;
        savedUnits = cwc::TextureUnitCount;
    }
    void TearDown() override
    {
        cwc::GlslAvailable = savedGlsl;
        cwc::GlExtensionsInitialised = savedInit;
        cwc::TextureUnitCount = savedUnits;
    }
    // Creates a file in the test's temporary directory and returns its path. The file closes as
    // the function returns, so its bytes are written out before a caller reads it. Empty bytes
    // still create a file, which is how the tests tell an empty source from a missing one.
    QString Write(const char* name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QTemporaryDir dir;
    bool savedGlsl = false;
    bool savedInit = false;
    int savedUnits = 1;
};

using PackedKinds = GlslState;

// Unit 0 takes the hundred thousands digit, unit 1 the next one down, and so on to unit 4 on the
// tens; the ones digit is a constant 9. Kinds {0, 2} give 9 - 0 = 9 and 9 - 2 = 7, hence 970009. A
// kind outside the known range leaves its digit 0. Six digits fit a float exactly, so the results
// can be compared with EXPECT_EQ.
TEST_F(PackedKinds, EachUnitIsOneDigitOfNineMinusItsKind)
{
    cwc::TextureUnitCount = 8;
    struct Case {
        const char* what;
        std::vector<int> kinds;
        float expected;
    } cases[] = {
        {"none", {}, 9.0f},
        {"colour then diffuse", {0, 2}, 970009.0f},
        {"unknown kind", {7}, 9.0f},
        {"kind 5 on unit 0", {5}, 400009.0f},
        {"negative kind leaves its digit 0", {-1, 0}, 90009.0f},
        {"five units", {0, 1, 2, 3, 4}, 987659.0f},
        // A sixth entry would land on the ones digit and carry into unit 4's.
        {"six units pack the first five", {0, 1, 2, 3, 4, 0}, 987659.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cwc::PackTextureKinds(int(c.kinds.size()), c.kinds.data()), c.expected) << c.what;

    const int two[] = {0, 2};
    // With one unit the second kind is dropped, so its digit stays 0 where eight units gave 7.
    cwc::TextureUnitCount = 1;
    EXPECT_EQ(cwc::PackTextureKinds(2, two), 900009.0f) << "only the units the driver has";
}

TEST_F(GlslState, TheShadowAndNormalMapsNeverShareAUnitWithTheMaterialSamplers)
{
    // The shadow map takes the last unit and the normal map the one before it, as long as that
    // unit is 4 or higher; otherwise the answer is -1. With 5 units the shadow map gets unit 4 and
    // the normal map would fall on 3, so it gets none.
    struct Case {
        int units;
        int shadow;
        int normal;
    } cases[] = {{1, -1, -1}, {4, -1, -1}, {5, 4, -1}, {6, 5, 4}, {8, 7, 6}};
    for (const Case& c : cases) {
        cwc::TextureUnitCount = c.units;
        EXPECT_EQ(cwc::ShadowTextureUnit(), c.shadow) << c.units << " units";
        EXPECT_EQ(cwc::NormalMapTextureUnit(), c.normal) << c.units << " units";
    }
}

TEST_F(GlslState, LoadSourceReadsTheWholeFileOrSaysWhyNot)
{
    const QByteArray text = "void main()\n{\n}\n";
    const QString good = Write("good.glsl", text);
    const QString empty = Write("empty.glsl", QByteArray());

    // One stage is used for all the loads, so the failing ones also show that a source from an
    // earlier load does not survive.
    cwc::glShaderObject stage;
    EXPECT_EQ(stage.LoadSource(QFile::encodeName(good).constData()), 0);
    ASSERT_NE(stage.source, nullptr);
    // The file holds no terminating zero, so this comparison also needs LoadSource to have added
    // one.
    EXPECT_STREQ(stage.source, text.constData());
    EXPECT_TRUE(stage.ownsSource);

    EXPECT_EQ(stage.LoadSource(QFile::encodeName(dir.filePath("missing.glsl")).constData()), -1);
    EXPECT_EQ(stage.source, nullptr) << "the former source is gone";
    // An empty file has its own code, -2, while a missing file and a null name both give -1.
    EXPECT_EQ(stage.LoadSource(QFile::encodeName(empty).constData()), -2);
    EXPECT_EQ(stage.source, nullptr);
    EXPECT_EQ(stage.LoadSource(nullptr), -1);
}

TEST_F(GlslState, WithoutGlslEveryLoadFailsWithItsMessageAndAddsNothing)
{
    // The detection ran and found no GLSL: no GL call is made.
    cwc::GlExtensionsInitialised = true;
    cwc::GlslAvailable = false;
    const QString good = Write("good.glsl", "void main() {}\n");
    const QString empty = Write("empty.glsl", QByteArray());
    const QString missing = dir.filePath("missing.glsl");
    // Returns a std::string so that the table owns the names and their c_str() stays valid through
    // the loop.
    const auto path = [](const QString& p) { return QFile::encodeName(p).toStdString(); };

    struct Case {
        const char* what;
        std::string vertex;
        std::string fragment;
        const char* printed;
    } cases[] = {
        {"missing vertex", path(missing), path(good), "error: can't load vertex shader!\n"},
        {"empty vertex", path(empty), path(good), "error: can't load vertex shader!\n"},
        {"empty fragment", path(good), path(empty), "error: can't load fragment shader!\n"},
        {"both good", path(good), path(good),
         "***COMPILER ERROR (Vertex Shader):\n[e00] GLSL is not available!\n"},
        {"fragment only", std::string(), path(good),
         "***COMPILER ERROR (Fragment Shader):\n[e00] GLSL is not available!\n"},
    };
    cwc::glShaderManager manager;
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        // An empty vertex name in the table means no vertex stage, which LoadFromFile takes as a
        // null pointer.
        cwc::glShader* program =
            manager.LoadFromFile(c.vertex.empty() ? nullptr : c.vertex.c_str(), c.fragment.c_str());
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(program, nullptr) << c.what;
        // The output is searched rather than compared whole, because the general message about
        // GLSL is printed as well as the one for the case.
        EXPECT_NE(out.find(c.printed), std::string::npos) << c.what << ": " << out;
        EXPECT_NE(out.find("**ERROR: OpenGL Shading Language is NOT available!\n"),
                  std::string::npos)
            << c.what;
    }
    EXPECT_TRUE(manager.programs.empty());
    EXPECT_EQ(manager.FindById(0), nullptr);

    // The setters and the error report are harmless without GLSL.
    cwc::glShader program;
    program.SetUniform1i("bUseLight", 1);
    EXPECT_FALSE(program.SetUniform1f("positionOffset", 1.0f));
    program.SetShadowMapUniforms(true);
    program.Use();
    program.Disable();
    EXPECT_STREQ(program.GetLinkerLog(), "[e00] GLSL is not available!");
    EXPECT_FALSE(program.Link());
}

TEST_F(GlslState, FindByIdGivesTheFirstProgramOfTheId)
{
    // The programs below are created without a GL context, so GLSL is marked as looked for and
    // absent first.
    cwc::GlExtensionsInitialised = true;
    cwc::GlslAvailable = false;
    cwc::glShaderManager manager;
    // Id 0 occurs at indices 1 and 3, so the lookup must return index 1; id 1 is in no program and
    // gives null.
    for (int id : {3, 0, 2, 0}) {
        manager.programs.push_back(new cwc::glShader);
        manager.programs.back()->id = id;
    }
    EXPECT_EQ(manager.FindById(0), manager.programs[1]);
    EXPECT_EQ(manager.FindById(2), manager.programs[2]);
    EXPECT_EQ(manager.FindById(1), nullptr);
}

TEST(IsNonIntelRenderer, AnyCaseOfIntelInTheVendorOrRendererCounts)
{
    // The version string does not count, as the "intel-free" case shows, and three null strings
    // count as not Intel.
    struct Case {
        const char* vendor;
        const char* version;
        const char* renderer;
        bool nonIntel;
    } cases[] = {
        {"Mesa", "4.5 (Compatibility Profile) Mesa 22.3.6", "llvmpipe (LLVM 15.0.6, 256 bits)",
         true},
        {"Intel Open Source Technology Center", "3.0", "Mesa DRI", false},
        {"Mesa", "4.6", "Mesa INTEL(R) UHD Graphics 620", false},
        {"NVIDIA Corporation", "4.6 intel-free", "GeForce", true},
        {nullptr, nullptr, nullptr, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cwc::IsNonIntelRenderer(c.vendor, c.version, c.renderer), c.nonIntel)
            << (c.renderer ? c.renderer : "null");
}

} // namespace
