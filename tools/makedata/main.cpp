// makedata: writes the program's default avatar data into an application
// folder (the one the build puts the executable in): the mannequin body and
// its texture, the hair cap and the idle motion, below its Model/ folder;
// the hair and shoes the avatar editor's lists name, each made on a body of
// its family, every shoe with its map made by the map maker's own code; then
// through the program's own loaders and writers one avatar file per family
// over its own body (the mannequin grown to the family's proportions, with
// its volumes, points, hair and a sizing model of sample bodies), and the
// default button presets below Model/Cloth/Trim/. Only these files are
// written, the generated ones through a temporary name beside them, so an
// interrupted run leaves the previous file whole; any message the program
// shows fails the run. Archives and headers carry a fixed time: every run
// writes the same bytes.
//
//   makedata <application folder>
#include "AvatarFiles.h"
#include "DataFiles.h"
#include "Families.h"
#include "Mannequin.h"

#include "core/GLDefaults.h"
#include "core/Utility.h"
#include "core/WriteTime.h"
#include "models/ColladaText.h"
#include "sewing/ButtonPresetFile.h"
#include "support/ButtonPresets.h"
#include "support/GLTestContext.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

// Present when a leak checker is linked in.
extern "C" void __lsan_do_leak_check() __attribute__((weak));

namespace {

// Writes through "<path>.part" and renames it onto path.
bool Replace(const QString& path, const std::function<bool(const std::string&)>& write)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
    const QString part = path + QStringLiteral(".part");
    QFile::remove(part);
    if (!write(part.toLocal8Bit().toStdString())) {
        QFile::remove(part);
        return false;
    }
    QFile::remove(path);
    return QFile::rename(part, path);
}

bool ReplaceText(const QString& path, const std::string& text)
{
    return Replace(path, [&](const std::string& p) { return Sartorine::ColladaText::WriteTextFile(p, text); });
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: makedata <application folder>\n");
        return 2;
    }
    // The program's work folders and settings go into a folder of the
    // tool's own beside its executable, never the user's, and it is removed
    // afterwards.
    std::error_code failed;
    const std::filesystem::path own =
        std::filesystem::read_symlink("/proc/self/exe", failed).parent_path() / "makedata-work";
    std::filesystem::remove_all(own, failed);
    if (!std::filesystem::create_directories(own / "config", failed)) {
        std::fprintf(stderr, "makedata: no work folder %s\n", own.c_str());
        return 1;
    }
    qputenv("TMPDIR", own.c_str());
    qputenv("XDG_CONFIG_HOME", (own / "config").c_str());
    struct RemoveAtEnd {
        std::filesystem::path path;
        ~RemoveAtEnd()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } removeAtEnd{own};

    // No window is ever shown; GL only on a display (the build runs the tool
    // under Xvfb when it can).
    const bool display = qgetenv("QT_QPA_PLATFORM") == "xcb" && !qgetenv("DISPLAY").isEmpty();
    if (!display) qputenv("QT_QPA_PLATFORM", "offscreen");
    Sartorine::InstallGLDefaults();
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const QDir app(QString::fromLocal8Bit(argv[1]));
    if (!app.exists()) {
        std::fprintf(stderr, "makedata: no folder %s\n", argv[1]);
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    // Archives and file headers carry a time: a fixed one, so every run
    // writes the same bytes.
    Sartorine::SetFixedWriteTime(QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC));
    try {
        const Makedata::Mannequin m = Makedata::BuildMannequin();
        const QString body = app.filePath(QStringLiteral("Model/Avatar/Body/mannequin.dae"));
        const QString texture = app.filePath(QStringLiteral("Model/Avatar/Body/mannequin.png"));
        const QString hair = app.filePath(QStringLiteral("Model/Avatar/Hair/hair_cap.dae"));
        const QString motion = app.filePath(QStringLiteral("Model/Avatar/Motion/idle.bvh"));
        const bool ok = ReplaceText(body, Makedata::BodyDocument(m, "mannequin.png")) &&
                        Replace(texture, Makedata::WriteSkinTexture) &&
                        ReplaceText(hair, Makedata::HairDocument(m)) && ReplaceText(motion, Makedata::IdleMotion(m));
        // The default button styles the object browser offers, written by
        // the preset maker's writer from a small button model with its
        // material library, a thumbnail and a hole image; the parts' times
        // are fixed, so every run packs the same entries.
        auto preset = [&](const char* name, bool hole) {
            const QString parts = QString::fromStdString((own / "button").string());
            if (!QDir().mkpath(parts)) return false;
            const QDateTime fixed(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
            for (const auto& f : VstTest::DefaultButtonFiles(true)) {
                if (QFileInfo(QString::fromStdString(f.first)).suffix() == QLatin1String("bnd")) continue;
                QFile out(parts + "/" + QString::fromStdString(f.first));
                if (!out.open(QIODevice::WriteOnly) || out.write(f.second.data(), qint64(f.second.size())) !=
                                                            qint64(f.second.size()) ||
                    !out.setFileTime(fixed, QFileDevice::FileModificationTime))
                    return false;
            }
            const QString target = app.filePath(QLatin1String(name));
            if (!QDir().mkpath(QFileInfo(target).absolutePath())) return false;
            return Sartorine::WriteButtonPresetFile(
                       target, !hole, hole ? QStringLiteral("Basic Button Hole") : QStringLiteral("Basic Button"), 0,
                       1.0, parts + "/thumbnail.png", parts + "/button.obj",
                       hole ? parts + "/hole.png" : QStringLiteral("NULL")) == Sartorine::ButtonPresetOutcome::Written;
        };
        const bool presets = ok && preset("Model/Cloth/Trim/ButtonHead/BasicButtonHeadStyle.btn", false) &&
                             preset("Model/Cloth/Trim/ButtonHole/testButtonHole.bth", true);
        if (!ok || !presets) {
            std::fprintf(stderr, "makedata: could not write the files below %s\n", argv[1]);
            return 1;
        }
        // The families' hair and shoes, each made on its family's body, at
        // the places the avatar editor's lists name.
        std::vector<Makedata::Mannequin> bodies;
        for (int f = 0; f < 5; ++f) {
            const Makedata::Family& family = Makedata::kFamilies[f];
            bodies.push_back(f == Makedata::kWestWoman ? m : Makedata::Proportioned(m, family.height, family.girth));
        }
        auto right = [](QString left) { return left.replace(QStringLiteral("l.dae"), QStringLiteral("r.dae"), Qt::CaseInsensitive); };
        bool accessories = true;
        for (const Makedata::HairStyle& style : Makedata::kHairStyles)
            accessories = accessories && ReplaceText(app.filePath(QLatin1String(style.path)),
                                                     Makedata::HairStyleDocument(bodies[size_t(style.family)], style));
        for (const Makedata::ShoeStyle& style : Makedata::kShoeStyles) {
            const Makedata::Mannequin& on = bodies[size_t(style.family)];
            const QString left = app.filePath(QLatin1String(style.left));
            accessories = accessories && ReplaceText(left, Makedata::ShoeDocument(on, style, true)) &&
                          ReplaceText(right(left), Makedata::ShoeDocument(on, style, false));
        }
        if (!accessories) {
            std::fprintf(stderr, "makedata: could not write the hair and shoes below %s\n", argv[1]);
            return 1;
        }

        std::unique_ptr<VstTest::GLTestContext> gl;
        if (display) {
            gl = std::make_unique<VstTest::GLTestContext>(300, 400);
            if (!gl->IsValid()) {
                std::printf("makedata: %s\n", gl->Error().toLocal8Bit().constData());
                gl.reset();
            }
        }
        bool plainThumbnail = false;
        // One avatar file per family over its own body, which with its
        // sample bodies and side files lives only in the work folder (the
        // avatar file packs what it needs): the body named with the family
        // prefix the avatar editor reads back.
        for (int f = 0; f < 5; ++f) {
            const Makedata::Family& family = Makedata::kFamilies[f];
            const QString folder = QString::fromStdString((own / "avatar" / family.body).string()) + "/";
            const QString stem = QLatin1String(family.body);
            Makedata::AvatarFilePaths paths;
            paths.body = folder + stem + ".dae";
            paths.hair = app.filePath(QLatin1String(family.hair));
            paths.pan = folder + stem + ".pan";
            paths.arrangement = folder + stem + ".arr";
            paths.avatar = app.filePath(QStringLiteral("Model/Avatar/AVT/") + QLatin1String(family.avatar));
            if (f == Makedata::kWestWoman) {
                paths.project = app.filePath(QStringLiteral("Sartorine.ZPrj"));
                // The library's pose folder: the pose the avatars stand in
                // and the rest pose's level arms, saved on the start-up avatar.
                paths.poses = {{app.filePath(QStringLiteral("Model/Avatar/Pose/A_Pose.pos")), 45.0f},
                               {app.filePath(QStringLiteral("Model/Avatar/Pose/T_Pose.pos")), 0.0f}};
            }
            for (const Makedata::ShoeStyle& style : Makedata::kShoeStyles)
                if (style.family == f) {
                    const QString left = app.filePath(QLatin1String(style.left));
                    paths.shoeMaps << left << right(left);
                }
            paths.sizeFile = folder + stem + ".avs";
            Makedata::MeasureBody(bodies[size_t(f)], m, paths.current.lengths, paths.current.girths);
            bool written = QDir().mkpath(folder) && ReplaceText(paths.body, Makedata::BodyDocument(bodies[size_t(f)], "mannequin.png")) &&
                           QFile::copy(texture, folder + "mannequin.png");
            // Two heights by two girths about the family's own.
            const double heights[2] = {0.94, 1.06}, girths[2] = {0.88, 1.14};
            paths.samples.assign(2, std::vector<Makedata::SampleBody>(2));
            for (int r = 0; r < 2 && written; ++r)
                for (int c = 0; c < 2 && written; ++c) {
                    const Makedata::Mannequin sample =
                        Makedata::Proportioned(m, family.height * heights[r], family.girth * girths[c]);
                    Makedata::SampleBody& cell = paths.samples[size_t(r)][size_t(c)];
                    cell.path = folder + QStringLiteral("%1_%2%3.dae").arg(stem).arg(r).arg(c);
                    Makedata::MeasureBody(sample, m, cell.lengths, cell.girths);
                    written = ReplaceText(cell.path, Makedata::BodyDocument(sample, "mannequin.png"));
                }
            QDir().mkpath(QFileInfo(paths.avatar).absolutePath());
            QStringList errors;
            if (!written) errors << QStringLiteral("the bodies of %1 were not written").arg(stem);
            if (!errors.isEmpty() || !Makedata::WriteAvatarFiles(paths, errors, plainThumbnail, gl.get())) {
                for (const QString& e : errors) std::fprintf(stderr, "makedata: %s\n", e.toLocal8Bit().constData());
                return 1;
            }
            // The mannequin's own side files are the west woman's.
            if (f == Makedata::kWestWoman)
                for (const char* ext : {"pan", "arr"}) {
                    const QString target = app.filePath(QStringLiteral("Model/Avatar/Body/mannequin.") + QLatin1String(ext));
                    QFile::remove(target);
                    if (!QFile::copy(folder + stem + "." + QLatin1String(ext), target)) {
                        std::fprintf(stderr, "makedata: could not write %s\n", target.toLocal8Bit().constData());
                        return 1;
                    }
                }
        }
        gl.reset();
        // Leaks are looked for now, while the GL driver is still loaded: at
        // exit its allocations could not be told apart.
        if (__lsan_do_leak_check) __lsan_do_leak_check();
        if (plainThumbnail)
            std::printf("makedata: no GL here: the avatar file has no texture and a painted thumbnail\n");
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("makedata: %zu triangles, %zu joints, written in %.2f s\n", m.triangles.size() / 3,
                    m.joints.size(), seconds);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "makedata: %s\n", e.what());
        return 1;
    }
    return 0;
}

// Sanitizer defaults as the test executables have them: leaks are reported
// at exit, but not those of the outside libraries the suppression file names.
extern "C" {
// See the test suites' defaults: the dynamic-TLS hook crashed the leak check.
const char* __asan_default_options()
{
    return "detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0";
}
const char* __lsan_default_options() { return "suppressions=" VST_LSAN_SUPPRESSIONS ":print_suppressions=0"; }
const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
}
