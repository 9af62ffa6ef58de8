// Shared main of every test executable: a private temporary folder and
// settings folder for the run, the GL defaults and pinned time zone the
// program uses, the C numeric locale, and the recording test seams.
#include "core/GLDefaults.h"
#include "core/TimeZone.h"
#include "document/Library.h"
#include "support/ShardCosts.h"
#include "support/TestSeams.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

// Present when a leak checker is linked in.
extern "C" void __lsan_do_leak_check() __attribute__((weak));

namespace {
double Seconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
// With VST_TEST_TIMES set: every test's wall and CPU seconds on standard
// error, to find the tests that wait rather than work.
class TimesListener : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override
    {
        wall_ = Seconds(CLOCK_MONOTONIC);
        cpu_ = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    }
    void OnTestEnd(const ::testing::TestInfo& info) override
    {
        std::fprintf(stderr, "vst-time %.3f %.3f %s.%s\n", Seconds(CLOCK_MONOTONIC) - wall_,
                     Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu_, info.test_suite_name(), info.name());
    }

private:
    double wall_ = 0, cpu_ = 0;
};

// With VST_SHARD_BY_SUITE, CTest's shards (GTEST_TOTAL_SHARDS,
// GTEST_SHARD_INDEX) and no filter of the caller's: whole suites to a shard
// instead of GoogleTest's every N-th test, so that what a suite builds once
// (a shared main window) is built once per run and not once per shard. The
// suites (and the tests ShardCosts.h lists on their own) go dearest first,
// by that table's costs, to the shard that costs least so far, except the
// suites that start the program, which all go to the first; the same build
// gives the same split in every shard's process.
void ShardBySuite()
{
    const char* total = std::getenv("GTEST_TOTAL_SHARDS");
    const char* index = std::getenv("GTEST_SHARD_INDEX");
    if (!qEnvironmentVariableIsSet("VST_SHARD_BY_SUITE") || !total || !index ||
        ::testing::GTEST_FLAG(filter) != "*")
        return;
    const int shards = std::atoi(total);
    const int shard = std::atoi(index);
    if (shards < 2 || shard < 0 || shard >= shards) return;
    const auto listed = [](const std::string& name) -> double {
        for (const VstTest::ShardCost& c : VstTest::kShardCosts)
            if (name == c.name) return c.seconds;
        return -1.0;
    };
    const auto startsProgram = [](const std::string& suite) {
        for (const char* s : VstTest::kProgramSuites)
            if (suite == s) return true;
        return false;
    };
    // A unit: its cost, the filter patterns of its tests, and whether it
    // starts the program.
    struct Unit {
        double cost;
        std::string patterns;
        bool program;
    };
    std::vector<Unit> units;
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(i);
        const std::string name = suite.name();
        const bool program = startsProgram(name);
        std::string rest;
        int restTests = 0;
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const std::string test = name + "." + suite.GetTestInfo(t)->name();
            const double own = listed(test);
            if (own >= 0.0) {
                units.push_back({own, test, program});
            } else {
                rest += (rest.empty() ? "" : ":") + test;
                ++restTests;
            }
        }
        if (restTests == suite.total_test_count()) rest = name + ".*";
        if (restTests == 0) continue;
        const double cost = listed(name);
        units.push_back(
            {cost >= 0.0 ? cost : restTests * VstTest::kShardCostPerTest, rest, program});
    }
    std::stable_sort(units.begin(), units.end(), [](const Unit& a, const Unit& b) {
        return a.cost != b.cost ? a.cost > b.cost : a.patterns < b.patterns;
    });
    std::vector<double> load(size_t(shards), 0.0);
    std::string filter;
    // The suites that start the program all go to the first shard: spread
    // over the shards, two or three programs ran side by side, each waiting
    // (and polling) longer beside the others. The rest evens the shards
    // around them.
    for (const Unit& u : units)
        if (u.program) load[0] += u.cost;
    for (const Unit& u : units) {
        size_t to = 0;
        if (!u.program) {
            to = size_t(std::min_element(load.begin(), load.end()) - load.begin());
            load[to] += u.cost;
        }
        if (int(to) == shard) filter += (filter.empty() ? "" : ":") + u.patterns;
    }
    // A shard without a suite runs nothing.
    ::testing::GTEST_FLAG(filter) = filter.empty() ? "-*" : filter;
    unsetenv("GTEST_TOTAL_SHARDS");
    unsetenv("GTEST_SHARD_INDEX");
}

// A picture the program names but its resources lack only warns at run
// time (a style sheet's image, a button's state): here it fails the test
// that showed it.
QtMessageHandler gPreviousHandler = nullptr;
void FailOnMissingPicture(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("Could not create pixmap from :")))
        ADD_FAILURE() << "missing picture: " << message.toStdString();
    if (gPreviousHandler) gPreviousHandler(type, context, message);
}
} // namespace

int main(int argc, char** argv)
{
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0) listing = true;
    ::testing::InitGoogleTest(&argc, argv);
    if (listing) return RUN_ALL_TESTS();
    ShardBySuite();

    // Everything a test writes (work folders, reports, settings) stays in
    // one folder of its own that is removed afterwards.
    QTemporaryDir runFolder(QDir::tempPath() + "/vst-test-XXXXXX");
    qputenv("TMPDIR", runFolder.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (runFolder.path() + "/config").toLocal8Bit());
    qputenv("HOME", (runFolder.path() + "/home").toLocal8Bit());
    QDir().mkpath(runFolder.path() + "/home");

    Sartorine::InstallGLDefaults();
    Sartorine::PinLocalTimeZone();

    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    VstTest::InstallDefaultSeams(runFolder.path());
    VstTest::InstallStateCheck();
    gPreviousHandler = qInstallMessageHandler(FailOnMissingPicture);
    if (qEnvironmentVariableIsSet("VST_TEST_TIMES"))
        ::testing::UnitTest::GetInstance()->listeners().Append(new TimesListener);
    const int result = RUN_ALL_TESTS();
    // The store's elements may hold GUI objects: they go while the
    // application object is still there.
    Sartorine::gLibrary.ClearAll();
    // Leaks are looked for now, while every library is still loaded: at exit
    // the GL driver is gone and its allocations could not be told apart.
    if (__lsan_do_leak_check) __lsan_do_leak_check();
    return result;
}

// Sanitizer defaults, compiled in so they hold however a test is started.
// Leaks are reported at exit; the suppression file names only libraries
// outside the program that keep memory until the process ends.
extern "C" {

// The runtime's dynamic-TLS hook took a heap block that happened to sit at
// a page offset of an old glibc header for one: the leak checker's thread
// stop then crashed now and then ("Tracer caught signal 11").
const char* __asan_default_options()
{
    return "detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0";
}

const char* __lsan_default_options()
{
    return "suppressions=" VST_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
}
