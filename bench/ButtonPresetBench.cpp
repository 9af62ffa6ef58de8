// Button presets and the OBJ export's list: writing a preset of a button
// model of 50,000 triangles with two textures, reading it back as a style,
// and filling the export dialog's list for 200 patterns with 400 prints and
// 400 stitch bands.
#include "app/dialogs/DialogImportOBJ.h"
#include "cloth/ClothController.h"
#include "core/Utility.h"
#include "document/Library.h"
#include "graphics/ClothShape.h"
#include "graphics/MatShape.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PrintTexture.h"
#include "pattern/seams/ThickParametricLine.h"
#include "pattern/seams/ThickRegion.h"
#include "scene/Transformer3D.h"
#include "sewing/ButtonPresetFile.h"
#include "sewing/ButtonStyleBase.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Sartorine;

namespace {

// The folder is made on the first call and shared by the model, its images and both presets. As a
// function-local static it outlives main's application object, and QTemporaryDir removes it with
// its contents at exit.
QTemporaryDir& PresetBenchFolder()
{
    static QTemporaryDir folder;
    return folder;
}

// A domed grid of 50,000 triangles with texture coordinates, its library
// naming two 512 x 512 maps.
QString PresetBenchModel()
{
    const QString obj = PresetBenchFolder().filePath(QStringLiteral("button.obj"));
    // The model file itself marks the set as written, so the first caller pays for it and later
    // calls return the path at once. Both preset benchmarks call this outside their timed loops.
    if (QFile::exists(obj)) return obj;
    // The count comes to 158 x 158 x 2 = 49,928 triangles over 159 x 159 = 25,281 vertices.
    const int side = 159; // 158 x 158 cells, two triangles each
    std::string text = "mtllib button.mtl\ng button\nusemtl Horn\n";
    char line[160];
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double u = double(x) / (side - 1), v = double(y) / (side - 1);
            // Each grid point writes one v and one vt, so a single index serves both in the faces
            // below. The dome spans -6 to 6 in x and z and rises from about 1.005 at the corners
            // to 2 in the middle.
            std::snprintf(line, sizeof line, "v %.5f %.5f %.5f\nvt %.5f %.5f\n", (u - 0.5) * 12.0,
                          1.0 + std::cos((u - 0.5) * 3.0) * std::cos((v - 0.5) * 3.0), (v - 0.5) * 12.0, u, v);
            text += line;
        }
    for (int y = 0; y + 1 < side; ++y)
        for (int x = 0; x + 1 < side; ++x) {
            // OBJ indices start at 1, hence the + 1. The first cell has a = 1, b = 2, c = 160, d =
            // 161 and gives the triangles 1 160 2 and 2 160 161. Both loops stop one short of side
            // because c and d lie in the next row.
            const int a = y * side + x + 1, b = a + 1, c = a + side, d = c + 1;
            std::snprintf(line, sizeof line, "f %d/%d %d/%d %d/%d\nf %d/%d %d/%d %d/%d\n", a, a, c, c, b, b, b, b,
                          c, c, d, d);
            text += line;
        }
    // Neither file is closed by hand: the QFile destructors flush and close them on return, before
    // a caller can open the model.
    QFile out(obj);
    out.open(QIODevice::WriteOnly);
    out.write(text.data(), qint64(text.size()));
    QFile mtl(PresetBenchFolder().filePath(QStringLiteral("button.mtl")));
    mtl.open(QIODevice::WriteOnly);
    mtl.write("newmtl Horn\nKd 0.8 0.7 0.5\nmap_Kd horn.png\nmap_Ka horn_ambient.png\n");
    for (const char* name : {"horn.png", "horn_ambient.png"}) {
        QImage image(512, 512, QImage::Format_RGB32);
        for (int y = 0; y < 512; ++y)
            for (int x = 0; x < 512; ++x) image.setPixel(x, y, qRgb(x / 2, y / 2, (x ^ y) & 255));
        image.save(PresetBenchFolder().filePath(QLatin1String(name)));
    }
    return obj;
}

void BM_WriteButtonPreset(benchmark::State& state)
{
    const QString obj = PresetBenchModel();
    const QString target = PresetBenchFolder().filePath(QStringLiteral("Horn.bth"));
    for (auto _ : state)
        if (WriteButtonPresetFile(target, false, "Horn", 0, 1.0, "NULL", obj, "NULL") != ButtonPresetOutcome::Written)
            state.SkipWithError("not written");
    // The size is read after the loop, once the preset exists, so the rate is in bytes of the
    // finished container and not of the model that went in.
    state.SetBytesProcessed(state.iterations() * QFileInfo(target).size());
}
BENCHMARK(BM_WriteButtonPreset)->Unit(benchmark::kMillisecond);

// The whole read: container, extraction, description and the model.
void BM_ReadButtonPreset(benchmark::State& state)
{
    // This benchmark writes a preset of its own, so it also works when a filter leaves the writing
    // benchmark out.
    const QString target = PresetBenchFolder().filePath(QStringLiteral("Read.bth"));
    WriteButtonPresetFile(target, false, "Horn", 0, 1.0, "NULL", PresetBenchModel(), "NULL");
    for (auto _ : state) {
        // The style is built and destroyed within the iteration, so its teardown is timed too.
        ButtonStyleBase style(target, false);
        if (!style.IsRead()) state.SkipWithError("not read");
        benchmark::DoNotOptimize(style.Mesh3D::triangleCount);
    }
}
BENCHMARK(BM_ReadButtonPreset)->Unit(benchmark::kMillisecond);

// 200 patterns, each with two prints and two stitch bands of its own shape.
void BM_FillExportList(benchmark::State& state)
{
    // Gives an owner a one-triangle shape and a MatShape over it, both entered in the library.
    // Callers keep only the id of the returned MatShape, which links the owner to it.
    auto render = [](Mesh2D* owner) {
        const float corners[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        const uint32_t triangle[3] = {0, 1, 2};
        auto* shape =
            new ClothShape(3, corners, nullptr, nullptr, nullptr, nullptr, nullptr, {3}, {}, {triangle}, owner);
        gLibrary.shapes.push_back(shape);
        auto* made = new MatShape(true, false, shape);
        gLibrary.matShapes.push_back(made);
        return made;
    };
    // These vectors own the objects, while the garment and the patterns list them by plain
    // pointer. Locals are destroyed in reverse order: the garment first, then lines, prints and
    // patterns.
    std::vector<std::unique_ptr<Pattern>> patterns;
    std::vector<std::unique_ptr<PrintTexture>> prints;
    std::vector<std::unique_ptr<ThickParametricLine>> lines;
    ClothController cloth;
    for (int p = 0; p < 200; ++p) {
        patterns.push_back(std::make_unique<Pattern>());
        Pattern& pattern = *patterns.back();
        // Names run against the order of insertion: the first pattern is Pattern199 and the last
        // Pattern0.
        pattern.name = QStringLiteral("Pattern%1").arg(199 - p);
        pattern.renderShapeId = int(render(&pattern)->id);
        pattern.printTextures = std::make_unique<PrintTextureList>(false);
        for (int k = 0; k < 2; ++k) {
            prints.push_back(std::make_unique<PrintTexture>());
            // The number is unique over all patterns: p = 3 gives Print6 and Print7, and the
            // stitch lines below count the same way.
            prints.back()->name = QStringLiteral("Print%1").arg(p * 2 + k);
            prints.back()->renderShapeId = int(render(prints.back().get())->id);
            pattern.printTextures->push_back(prints.back().get());
            lines.push_back(std::make_unique<ThickParametricLine>());
            lines.back()->name = QStringLiteral("Stitch%1").arg(p * 2 + k);
            // The cast gives the null pointer a type, which settles the constructor overload.
            auto* band = new ThickRegion(lines.back().get(), static_cast<PuckeringProperty*>(nullptr), false);
            band->SourceKind = ThickRegion::StitchLine;
            band->LinkedElementId = render(band)->id;
            lines.back()->CurrentRegions.push_back(band);
            pattern.ThickLines.push_back(lines.back().get());
        }
        cloth.patterns.push_back(&pattern);
    }
    // The dialog is not handed the garment, which is instead made the library's current one for
    // the loop. It is a local, so the pointer must be cleared before this function returns.
    gLibrary.currentClothController = &cloth;
    Transformer3D root;
    for (auto _ : state) {
        // The dialog is constructed and destroyed in each iteration without being shown.
        DialogImportOBJ dialog(nullptr, DialogImportOBJ::ExportSelectedObj, &root);
        benchmark::DoNotOptimize(dialog.listedObjects.size());
    }
    gLibrary.currentClothController = nullptr;
    // The lists are emptied while everything they point to is still alive. The patterns outlive
    // the lines and prints, so entries left in place would dangle by the time the patterns are
    // destroyed.
    cloth.patterns.elements.clear();
    for (auto& pattern : patterns) {
        pattern->ThickLines.elements.clear();
        pattern->printTextures.reset();
    }
}
BENCHMARK(BM_FillExportList)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform while the application is constructed, so the variable has to be set
    // first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    gLibrary.Initialize();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The library is cleared while the application still exists, since app is destroyed only when
    // main returns.
    gLibrary.ClearAll();
    return 0;
}
