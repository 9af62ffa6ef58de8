// The fuzz executable's process set-up and its choice of target. Every
// fuzz/<Name>Fuzz.cpp is compiled under its own names and registers itself
// (fuzz/CMakeLists.txt); the executable runs the target it is started as:
// the name of the link it was started through (fuzz/<Name>Fuzz), or
// VST_FUZZ_TARGET when that is set.
#include "FuzzSupport.h"

#include <map>

namespace {

std::map<std::string, VstFuzz::RegisteredTarget>& Targets()
{
    static std::map<std::string, VstFuzz::RegisteredTarget> targets;
    return targets;
}

const VstFuzz::RegisteredTarget* gTarget = nullptr;

// The target this process runs, from its environment or its start name.
const VstFuzz::RegisteredTarget& ChooseTarget(const char* argv0)
{
    std::string name;
    if (const char* chosen = std::getenv("VST_FUZZ_TARGET"); chosen && *chosen) {
        name = chosen;
    } else {
        name = argv0 ? argv0 : "";
        const size_t slash = name.rfind('/');
        if (slash != std::string::npos) name.erase(0, slash + 1);
    }
    const auto found = Targets().find(name);
    if (found == Targets().end()) {
        std::fprintf(stderr, "fuzz: no target \"%s\"; start the executable through a link named "
                             "after its target (fuzz/<Name>Fuzz) or set VST_FUZZ_TARGET. Targets:\n",
                     name.c_str());
        for (const auto& entry : Targets()) std::fprintf(stderr, "  %s\n", entry.first.c_str());
        std::exit(2);
    }
    return found->second;
}

} // namespace

VstFuzz::Registration::Registration(const RegisteredTarget& target)
{
    if (!Targets().emplace(target.name, target).second) {
        std::fprintf(stderr, "fuzz: target %s registered twice\n", target.name);
        std::abort();
    }
}

// The fuzzer checks for leaks after every input; the offscreen platform's
// screen objects, freed in a cycle at exit, would otherwise be reported too.
// The dynamic-TLS hook is off as in the suites (it crashed the leak check).
extern "C" const char* __asan_default_options()
{
    return "leak_check_at_exit=0:intercept_tls_get_addr=0";
}
// Fonts, GL and D-Bus keep memory of their own for the whole process.
extern "C" const char* __lsan_default_options()
{
    return "suppressions=" VST_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    gTarget = &ChooseTarget((*argv)[0]);
    const char* seedFolder = nullptr;
    for (int i = 1; i + 1 < *argc; ++i)
        if (std::strcmp((*argv)[i], "--write-seeds") == 0) seedFolder = (*argv)[i + 1];

    // Everything the readers write stays in one private folder of the run.
    std::string pattern = (QDir::tempPath() + "/vst-fuzz-XXXXXX").toStdString();
    if (!mkdtemp(&pattern[0])) VstFuzz::Fail("mkdtemp");
    static const QString top = QString::fromStdString(pattern);
    std::atexit([] { QDir(top).removeRecursively(); });
    VstFuzz::Detail::RunFolder() = top + "/work";
    QDir().mkpath(VstFuzz::Detail::RunFolder());
    qputenv("TMPDIR", QFile::encodeName(QString::fromStdString(pattern)));
    qputenv("HOME", QFile::encodeName(QString::fromStdString(pattern) + "/home"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(QString::fromStdString(pattern) + "/config"));
    QDir().mkpath(top + "/runtime");
    QFile::setPermissions(top + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(top + "/runtime"));
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");

    static int appArgc = 1;
    static char appName[] = "fuzz";
    static char* appArgv[] = {appName, nullptr};
    // Never destroyed: the store, a static object, may still show a message
    // while it is torn down at exit.
    new QApplication(appArgc, appArgv);
    std::setlocale(LC_NUMERIC, "C");

    Sartorine::SetFatalErrorSleepMs(0);
    Sartorine::SetAssertHandler([](const char*, int) { ++VstFuzz::Detail::FailedChecks(); });
    Sartorine::DialogMessageBox::SetPresenter([](Sartorine::DialogMessageBox& box) {
        ++VstFuzz::Detail::Messages();
        VstFuzz::Detail::LastMessage() = box.GetText();
    });
    Sartorine::gLibrary.Initialize();
    // Cleared while Qt still runs: by the time the store's own destructor
    // runs at exit, Qt's statics may be gone, and a garment a target keeps
    // for the whole run still holds references that the clear-up reports.
    std::atexit([] { Sartorine::gLibrary.ClearAll(); });
    // Archive bombs are refused at far smaller sizes than the program's, so
    // one costs the fuzzer little time and disk.
    Sartorine::SetInflateLimits({uint64_t(64) << 20, 4096});
    // Pictures likewise: a header claiming a large picture is refused before
    // its pixels cost the fuzzer memory.
    Sartorine::SetPictureLimit(uint64_t(1) << 20);
    // And motions whose resampling would cost the sanitized fuzzer seconds.
    Sartorine::ArticulatedBodyAnimation::SetSamplingLimit(uint64_t(1) << 20);

    if (seedFolder) {
        VstFuzz::Detail::SeedFolder() = QString::fromLocal8Bit(seedFolder);
        gTarget->writeSeeds();
        std::exit(0);
    }
    if (gTarget->beforeFirstInput) gTarget->beforeFirstInput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return gTarget->testOneInput(data, size);
}
