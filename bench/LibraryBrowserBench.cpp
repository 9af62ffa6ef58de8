// Listing and tiling a library folder of 300 entries: 100 camera pictures
// (JPEG, 4000 x 3000), 100 packed garments with their thumbnails and 100
// other files; and the same folder with every file damaged (cut pictures,
// containers whose thumbnail lies past their end, random bytes). The folder
// view builds all its tiles at once, as the panel does for every folder.
#include "app/browsers/FinderView.h"
#include "core/FileContainer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Sartorine;

namespace {

// Points at the QTemporaryDir on main's stack. The registered benchmarks read it only when they
// run, so main must set it before RunSpecifiedBenchmarks.
QTemporaryDir* gFolder = nullptr;

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Leaves payload.tmp behind in the folder. The caller removes it, or it would be listed as one
// more entry.
void WriteGarment(const QString& folder, const QString& path, const QImage& thumbnail)
{
    FileContainer c(path, StorageWholeFile, FileKindZpac, "w");
    c.thumbnail = std::make_unique<QPixmap>(QPixmap::fromImage(thumbnail));
    WriteBytes(folder + "/payload.tmp", QByteArray(20000, 'g'));
    c.TakePayloadFromFile(folder + "/payload.tmp");
    c.Save();
}

// Whole and damaged folders, written once.
void WriteFolders(const QString& whole, const QString& damaged)
{
    QDir().mkpath(whole);
    QDir().mkpath(damaged);
    QImage photo(4000, 3000, QImage::Format_RGB32);
    {
        // The painter lives in its own block so that it has finished with the picture before the
        // picture is saved.
        QPainter p(&photo);
        QLinearGradient g(0, 0, 4000, 3000);
        g.setColorAt(0, QColor(30, 90, 160));
        g.setColorAt(1, QColor(220, 180, 60));
        p.fillRect(photo.rect(), g);
        for (int i = 0; i < 200; ++i) p.drawEllipse(QPoint((i * 97) % 4000, (i * 61) % 3000), 80, 50);
    }
    photo.save(whole + "/photo.jpg", "JPG", 85);
    const QByteArray jpeg = ReadBytes(whole + "/photo.jpg");
    // One encoded picture is kept in memory and written out 100 times, so encoding happens once.
    // The master file goes, which leaves exactly 300 entries in the folder.
    QFile::remove(whole + "/photo.jpg");
    QImage thumbnail(300, 220, QImage::Format_RGB32);
    thumbnail.fill(QColor(120, 40, 90));
    WriteGarment(whole, whole + "/garment.zpac", thumbnail);
    const QByteArray garment = ReadBytes(whole + "/garment.zpac");
    QFile::remove(whole + "/garment.zpac");
    QFile::remove(whole + "/payload.tmp");
    for (int i = 0; i < 100; ++i) {
        // Padded to three digits: 7 becomes "007".
        const QString n = QString::number(i).rightJustified(3, '0');
        WriteBytes(whole + "/photo" + n + ".jpg", jpeg);
        WriteBytes(whole + "/garment" + n + ".zpac", garment);
        WriteBytes(whole + "/mesh" + n + ".obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
        // The first eighth of the bytes is kept, so the start of the picture is intact and its
        // data breaks off.
        WriteBytes(damaged + "/photo" + n + ".jpg", jpeg.left(jpeg.size() / 8));
        WriteBytes(damaged + "/garment" + n + ".zpac", garment.left(200));
        QByteArray noise(4096, '\0');
        // A fixed pattern, so every run reads the same bytes: for i = 1 and k = 2, 262 + 7 = 269,
        // masked to 13. The i * 7 term makes each file's bytes differ.
        for (int k = 0; k < noise.size(); ++k) noise[k] = char((k * 131 + i * 7) & 0xff);
        WriteBytes(damaged + "/mesh" + n + ".fab", noise);
    }
}

// Each timed pass covers building the view, clearing its icons and destroying it. The tile count
// is read before ClearIcons.
void TileFolder(benchmark::State& state, const QString& folder)
{
    size_t tiles = 0;
    for (auto _ : state) {
        FinderView view(folder, nullptr, nullptr, nullptr);
        tiles = view.m_iconProviders.size();
        view.ClearIcons();
        // No event loop runs between passes, so objects waiting for deferred deletion would pile
        // up without this call.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["tiles"] = double(tiles);
}

void TileWholeFolder(benchmark::State& state) { TileFolder(state, gFolder->path() + "/whole"); }
// The pass count is fixed at three instead of being chosen by the library from the time a pass
// takes.
BENCHMARK(TileWholeFolder)->Unit(benchmark::kMillisecond)->Iterations(3);

void TileDamagedFolder(benchmark::State& state) { TileFolder(state, gFolder->path() + "/damaged"); }
BENCHMARK(TileDamagedFolder)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Must be set before QApplication is constructed, which picks the platform then. A value
    // already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    gFolder = &folder;
    WriteFolders(folder.path() + "/whole", folder.path() + "/damaged");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
