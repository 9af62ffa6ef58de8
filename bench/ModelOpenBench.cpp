// Each model reader beside assimp on the same file, as the window opens a
// body: our open (the size read ahead for the options, the read, the
// render shapes, the skins, the framing and the pattern window's outline,
// with the GL textures of its pictures; a picture the FBX file carries is
// uploaded at the first draw, which BM_FbxOpenWithOptions/1 adds) against
// assimp's import of the file
// without post-processing. The files: a skinned COLLADA body of 29,000
// triangles (40 joints, four influences a vertex, two small pictures), a
// small FBX body carrying a 1024 x 1024 picture, an OBJ body of 25,000
// vertices and an ASCII STL of 20,000 facets. Run under a display for the
// textures (xvfb-run); without one the pictures are not made. The FBX open
// is also timed as the window runs it, the options dialog between import
// and load, and the file-version notice it shows alone; and without the
// options, as the plain open runs it. The program's look
// (its style, font, style sheet and compiled-in pictures) is installed, so that a
// dialog costs what it does in the program. A BVH motion of 4,500 frames x
// 31 joints (named as the COLLADA body's joints) is read alone, opened onto
// the COLLADA body as the window's motion open runs it (the file read and
// checked, the transition question answered no, the motion it read loaded)
// and imported by assimp.
#include "AvatarBenchSession.h"
#include "BenchGLContext.h"
#include "BvhMotionText.h"
#include "app/startup/ApplicationFont.h"
#include "app/style/ApplicationStyleSheet.h"
#include "app/style/STStyle.h"
#include "core/DialogMessageBox.h"
#include "core/Failure.h"
#include "document/AvatarLoading.h"
#include "document/FbxLoader.h"
#include "graphics/Image.h"
#include "graphics/ResourceLibrary.h"
#include "models/BvhMotion.h"
#include "models/StlLoader.h"
#include "support/ColladaBuilder.h"
#include "support/FbxBody.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

using namespace Sartorine;

namespace {

QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString ColladaFile()
{
    static QString path;
    if (path.isEmpty()) {
        QImage picture(64, 64, QImage::Format_RGB32);
        picture.fill(Qt::darkYellow);
        picture.save(Folder().filePath("skinA.png"));
        picture.save(Folder().filePath("skinB.png"));
        path = Folder().filePath("body.dae");
        VstTest::WriteTextFile(path.toStdString(), VstTest::ColladaBody(146, 100, 40, 4, 0).Text());
    }
    return path;
}

QString FbxFile()
{
    static QString path;
    if (path.isEmpty()) {
        const int side = 1024;
        QImage picture(side, side, QImage::Format_RGB32);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                picture.setPixel(x, y, qRgb((x * 7 + y) & 255, (y * 3) & 255, ((x * y) >> 6) & 255));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        // assimp's ASCII writer spoils a picture whose size is a multiple of three.
        if (png.size() % 3 == 0) png.append('\0');
        VstTest::FbxBody body;
        body.n = 20;
        body.texture = "skin.png";
        body.embedded = png.toStdString();
        path = Folder().filePath("embedded.fbx");
        if (!body.Write(path, VstTest::kFbxFormat)) path.clear();
    }
    return path;
}

QString ObjFile()
{
    static QString path;
    if (path.isEmpty()) {
        const int side = 158;
        std::string text;
        char line[160];
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                std::snprintf(line, sizeof line, "v %.6f %.6f %.6f\n", x * 10.0,
                              20.0 * std::sin(x * 0.05) * std::cos(y * 0.07), y * 10.0);
                text += line;
            }
        for (int y = 0; y + 1 < side; ++y)
            for (int x = 0; x + 1 < side; ++x) {
                const int a = y * side + x + 1, b = a + 1, c = a + side, d = c + 1;
                std::snprintf(line, sizeof line, "f %d %d %d\nf %d %d %d\n", a, b, d, a, d, c);
                text += line;
            }
        path = Folder().filePath("body.obj");
        VstTest::WriteTextFile(path.toStdString(), text);
    }
    return path;
}

QString StlFile()
{
    static QString path;
    if (path.isEmpty()) {
        const int side = 101;
        std::string text = "solid body\n";
        char line[200];
        auto vertex = [&](int x, int y) {
            std::snprintf(line, sizeof line, "      vertex %e %e %e\n", x * 10.0,
                          20.0 * std::sin(x * 0.05) * std::cos(y * 0.07), y * 10.0);
            text += line;
        };
        for (int y = 0; y + 1 < side; ++y)
            for (int x = 0; x + 1 < side; ++x)
                for (int t = 0; t < 2; ++t) {
                    text += "  facet normal 0 1 0\n    outer loop\n";
                    vertex(x, y);
                    vertex(x + 1, y + t);
                    vertex(x + t, y + 1);
                    text += "    endloop\n  endfacet\n";
                }
        text += "endsolid body\n";
        path = Folder().filePath("body.stl");
        VstTest::WriteTextFile(path.toStdString(), text);
    }
    return path;
}

QString BvhFile()
{
    static QString path;
    if (path.isEmpty()) {
        const QByteArray& t = VstBench::BvhMotionText();
        path = Folder().filePath("motion.bvh");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(t) != t.size()) path.clear();
    }
    return path;
}

QString FileOf(int which)
{
    switch (which) {
    case 0: return ColladaFile();
    case 1: return FbxFile();
    case 2: return ObjFile();
    default: return StlFile();
    }
}

void Files(benchmark::internal::Benchmark* b)
{
    for (int i = 0; i < 4; ++i) b->Arg(i);
    b->Unit(benchmark::kMillisecond);
}

std::unique_ptr<VstBench::GLContext> gl;

void BM_OpenAsBody(benchmark::State& state)
{
    const QString path = FileOf(int(state.range(0)));
    VstBench::AvatarSession session;
    const bool fbx = state.range(0) == 1;
    for (auto _ : state) {
        bool loaded = false;
        if (fbx) {
            FBXLoader read(path);
            if (read.Import()) MeasureFbxScene(read);
            loaded = LoadFbxAvatar(*session.scene, path, 1.0f, false, &read);
        } else {
            ModelFileSize size = MeasureMeshFile(path);
            loaded = session.Load(path, size.stl.get());
        }
        if (!loaded) {
            state.SkipWithError("the body did not load");
            break;
        }
        state.PauseTiming();
        session.frame.RemoveAvatar();
        state.ResumeTiming();
    }
    state.SetLabel(gl && gl->valid ? "with GL textures" : "no GL: pictures not made");
}
BENCHMARK(BM_OpenAsBody)->Apply(Files);

// The FBX open as the window runs it: the import, the options dialog (a
// pause of 50 ms, not timed, in which the embedded picture is decoded) and
// the load after OK. With 1 the pictures are uploaded at the open's end, as
// the first frame uploads them (the open's cost before the upload waited
// for the first draw).
void BM_FbxOpenWithOptions(benchmark::State& state)
{
    const bool upload = state.range(0) == 1;
    const QString path = FbxFile();
    VstBench::AvatarSession session;
    for (auto _ : state) {
        FBXLoader read(path);
        if (read.Import()) MeasureFbxScene(read);
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        state.ResumeTiming();
        if (!LoadFbxAvatar(*session.scene, path, 1.0f, false, &read)) {
            state.SkipWithError("the body did not load");
            break;
        }
        if (upload)
            for (Image* image : Resources().images)
                if (image) image->UploadPending();
        state.PauseTiming();
        session.frame.RemoveAvatar();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FbxOpenWithOptions)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The FBX open with no options between import and load, its wall time
// waiting for the picture's decode: 1 as the plain open runs it (the
// picture decoded beside assimp's parse), 0 with the decode begun after the
// parse, as an import that asks its options begins it.
void BM_FbxOpenAtOnce(benchmark::State& state)
{
    const QString path = FbxFile();
    VstBench::AvatarSession session;
    for (auto _ : state) {
        bool loaded = false;
        if (state.range(0) == 1) {
            loaded = LoadFbxAvatar(*session.scene, path, 1.0f, false);
        } else {
            FBXLoader read(path);
            read.Import();
            loaded = LoadFbxAvatar(*session.scene, path, 1.0f, false, &read);
        }
        if (!loaded) {
            state.SkipWithError("the body did not load");
            break;
        }
        state.PauseTiming();
        session.frame.RemoveAvatar();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FbxOpenAtOnce)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The ASCII STL's read ahead alone, on one thread (1) and on as many as
// its size is worth (0).
void BM_StlRead(benchmark::State& state)
{
    const QString path = StlFile();
    for (auto _ : state) {
        const StlFileContent content = StlLoader::ReadFile(path, int(state.range(0)));
        if (!content.success) {
            state.SkipWithError("the STL was refused");
            break;
        }
        benchmark::DoNotOptimize(content.mesh.positions.data());
    }
}
BENCHMARK(BM_StlRead)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The file-version notice the FBX open shows (answered at once), alone.
void BM_FbxVersionNotice(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ShowMessageBoxOfKind(QStringLiteral("File Version SDK Version Warning"), 0));
}
BENCHMARK(BM_FbxVersionNotice)->Unit(benchmark::kMillisecond);

// The BVH motion's read alone.
void BM_BvhRead(benchmark::State& state)
{
    const QByteArray path = BvhFile().toLocal8Bit();
    for (auto _ : state) {
        BvhMotion motion(path);
        if (!motion.success) {
            state.SkipWithError("the motion was refused");
            break;
        }
        benchmark::DoNotOptimize(motion.values.data());
    }
}
BENCHMARK(BM_BvhRead)->Unit(benchmark::kMillisecond);

// The BVH motion opened onto the COLLADA body as the window's motion open
// runs it, the question answered no; each open replaces the last motion.
void BM_BvhOpenOnBody(benchmark::State& state)
{
    const QString path = BvhFile();
    VstBench::AvatarSession session;
    if (!session.Load(ColladaFile())) {
        state.SkipWithError("the body did not load");
        return;
    }
    Avatar& avatar = gLibrary.avatar;
    for (auto _ : state) {
        const std::unique_ptr<BvhMotion> read = avatar.ReadCheckedBvhFile(path);
        if (!read ||
            !avatar.LoadBvhFile(path, false, 1.0f, 0, 1, 2, false, false, false, read.get())) {
            state.SkipWithError("the motion did not load");
            break;
        }
    }
    gLibrary.avatarMotion.ClearMotions();
}
BENCHMARK(BM_BvhOpenOnBody)->Unit(benchmark::kMillisecond);

// assimp's own import of the file, its scene preprocessor only.
void TimeAssimpImport(benchmark::State& state, const QString& file)
{
    const std::string path = file.toStdString();
    for (auto _ : state) {
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile(path, 0);
        if (!scene) {
            state.SkipWithError(importer.GetErrorString());
            break;
        }
        benchmark::DoNotOptimize(scene);
    }
}

void BM_AssimpBvhImport(benchmark::State& state) { TimeAssimpImport(state, BvhFile()); }
BENCHMARK(BM_AssimpBvhImport)->Unit(benchmark::kMillisecond);

void BM_AssimpImport(benchmark::State& state) { TimeAssimpImport(state, FileOf(int(state.range(0)))); }
BENCHMARK(BM_AssimpImport)->Apply(Files);

} // namespace

// The open needs a widget application (the main frame's stand-in) and, for
// the textures, a GL context.
int main(int argc, char** argv)
{
    const bool display = !qEnvironmentVariableIsEmpty("DISPLAY");
    qputenv("QT_QPA_PLATFORM", display ? "xcb" : "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(new STStyle);
    SelectApplicationFont();
    app.setStyleSheet(BuildApplicationStyleSheet());
    // The FBX version notice and any other message answer themselves.
    DialogMessageBox::SetPresenter([](DialogMessageBox&) {});
    if (display) gl = std::make_unique<VstBench::GLContext>(64);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gl.reset();
    return 0;
}
