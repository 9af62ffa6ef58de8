// The project text as the project loader reads it, as a member of a zip
// (first byte odd) or as an older plain project file (even), with the
// loaders replaced by a recording session: the grammar, the version gate and
// the link steps are what runs. A refused text hands nothing on.
#include "FuzzSupport.h"

#include "core/Utility.h"
#include "files/ProjectFile.h"
#include "scene/SceneGraph.h"
#include "support/RecordingProjectSession.h"

#include <set>

using namespace Sartorine;
using namespace VstFuzz;

namespace {

VstTest::RecordingProjectSession* gSession = nullptr;

VstTest::RecordingProjectSession& Recorder()
{
    if (!gSession) gSession = new VstTest::RecordingProjectSession;
    return *gSession;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    VstTest::RecordingProjectSession& session = Recorder();
    session.calls.clear();
    const bool zipped = (data[0] & 1) != 0;
    QString path = WriteInput(QStringLiteral("p.osw"), data + 1, size - 1);
    if (zipped) {
        const QString zip = Folder() + QStringLiteral("/p.ZPrj");
        if (!CreateZipArchive(zip, std::set<QString>{path})) Fail("cannot write the zip");
        QFile::remove(path);
        path = zip;
    }
    SceneGraph scene;
    bool fresh = true;
    const bool loaded =
        LoadProjectFile(scene, path, nullptr, nullptr, nullptr, false, false, false, fresh);
    if (!loaded) Require(session.calls.isEmpty(), "a refused project handed a member on");
    EndInput();
    return 0;
}

void VstFuzz::WriteSeeds()
{
    VstTest::RecordingProjectSession& session = Recorder();
    session.animationParameter.pointCacheFrameRate = 24.0f;
    struct Written {
        const char* name;
        const char* avatar;
        const char* garment;
        const char* animation;
        const char* props;
    } texts[] = {
        {"empty", "NULL", "NULL", "NULL", "NULL"},
        {"members", "/w/shirt.avt", "/w/shirt.zpac", "/w/shirt.anm", "chair.obj, table.stl"},
    };
    for (const Written& t : texts) {
        const QString path = Folder() + QStringLiteral("/seed.osw");
        WriteProjectText(path, t.avatar, t.garment, t.animation, t.props);
        const std::string bytes = FileBytes(path);
        Seed(std::string(t.name) + "-plain", std::string(1, '\0') + bytes);
        Seed(std::string(t.name) + "-zip", std::string(1, '\1') + bytes);
    }
    EndInput();
}
