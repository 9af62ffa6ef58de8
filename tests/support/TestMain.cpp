// Shared main of every test executable: a private temporary folder and
// settings folder for the run, the GL defaults the program uses, the C
// numeric locale, and the recording test seams.
#include "core/GLDefaults.h"
#include "support/TestSeams.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0) listing = true;
    ::testing::InitGoogleTest(&argc, argv);
    if (listing) return RUN_ALL_TESTS();

    // Everything a test writes (work folders, reports, settings) stays in
    // one folder of its own that is removed afterwards.
    QTemporaryDir runFolder(QDir::tempPath() + "/vst-test-XXXXXX");
    qputenv("TMPDIR", runFolder.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (runFolder.path() + "/config").toLocal8Bit());
    qputenv("HOME", (runFolder.path() + "/home").toLocal8Bit());
    QDir().mkpath(runFolder.path() + "/home");

    Sartorine::InstallGLDefaults();

    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    VstTest::InstallDefaultSeams();
    return RUN_ALL_TESTS();
}

// Sanitizer defaults, compiled in so they hold however a test is started.
// Leak checking is off: the sanitizer runtimes' own allocations show up as
// unattributable indirect leaks at exit now and then, which would make every
// suite flaky; the address and undefined-behaviour checks stay on.
extern "C" {

const char* __asan_default_options() { return "detect_leaks=0:abort_on_error=0"; }

const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
}
