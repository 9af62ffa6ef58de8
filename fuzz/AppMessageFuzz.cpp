// A second start's message as the running window handles it, on a recording
// window: locked (no secret), it may only open an existing file or show a
// notice; unlocked, it may also run the walk, but nothing it asks for is
// written outside the output folder, and no message starts a program or
// closes the window unless it says "-e".
#include "FuzzSupport.h"

#include "app/startup/AppMessageRunner.h"
#include "app/startup/AutomationAccess.h"
#include "app/startup/ProgramLauncher.h"

#include <QStandardPaths>

#include <memory>

using namespace Sartorine;
using namespace VstFuzz;

namespace {

const char kSecret[] = "fuzz-secret-0123456789abcdef";

// Counts over the whole process and is never reset, so a run compares the count before and after
// its message.
int& Starts()
{
    static int starts = 0;
    return starts;
}

// Stands in for the real launcher: it starts nothing but counts the request and reports success,
// so the caller goes on as after a real start. The Finished callback is not called.
class CountingLauncher : public ProgramLauncher {
public:
    bool StartDetached(const QString&, const QStringList&) override
    {
        ++Starts();
        return true;
    }
    bool StartWatched(const QString&, const QStringList&, QObject*, Finished) override
    {
        ++Starts();
        return true;
    }
};

// Most requests end in one of three private checks: Automation wants an unlocked message, Input
// also an existing regular file, and Output also a path inside the output folder. A failed check
// ends up in Require at the moment of the call.
class Host : public AppMessageHost {
public:
    // With nothing modal there is no reason to hold a message back, which the check on Waiting
    // after Receive relies on.
    bool IsModalWorkOpen() override { return false; }
    void Log(const QString&) override {}
    void ShowNotice(const QString&) override {}
    void EndProgress() override {}
    // Open to locked messages too, so it checks the path alone and not the secret.
    bool OpenFilePath(const QString& path) override
    {
        Require(IsExistingRegularFile(path), "opened a path that is no file");
        return true;
    }
    // Just noted here, since whether closing was allowed depends on the message, which the host
    // does not see.
    void CloseThroughCloseHandling() override { closed = true; }
    void NewGarment() override { Automation(); }
    void StartUiTest(const QString&, const QString&) override { Automation(); }
    bool LoadGarment(const QString& path) override { return Input(path); }
    void ImportAmx(const QString& path) override { Input(path); }
    void ImportPacx(const QString& path) override { Input(path); }
    void RefreshFromGarmentFile(const QString& path) override { Input(path); }
    void RefreshSceneTree() override {}
    int PatternCount() override { return 1; }
    bool SaveGarmentAs(const QString& path) override { return Output(path); }
    bool SavePacx(const QString& path) override { return Output(path); }
    void LoadAvatar(const QString& path) override { Input(path); }
    void LoadMorph(const QString& path, int) override { Input(path); }
    bool CanSizeAvatar() override { return true; }
    // Takes 0, 2 or 8 measurements, and sizing to the neck needs all 8.
    void SizeAvatar(const std::vector<float>& mm, bool toNeck, float) override
    {
        Automation();
        Require(mm.empty() || mm.size() == 2 || mm.size() == 8, "sized with a wrong count");
        Require(!toNeck || mm.size() == 8, "sized to the neck without eight measurements");
    }
    void StopAnimation() override { Automation(); }
    void HideAvatar() override { Automation(); }
    void TakeSnapshot(const SnapshotRequest& r) override { Output(r.path); }
    void RequestSnapshot(const SnapshotRequest& r) override { Output(r.path); }
    void SetAutomatedTest(bool) override {}
    void PlaceFrameForTest() override {}
    bool WriteInstallTestImages(const QString& folder) override
    {
        Require(Inside(folder), "test images outside the output folder");
        return false;
    }
    TestOpen OpenForTest(const QString&) override { return TestOpen::NotOpened; }

    bool unlocked = false;
    bool closed = false;

private:
    void Automation() { Require(unlocked, "automation ran without the secret"); }
    bool Input(const QString& path)
    {
        Automation();
        Require(IsExistingRegularFile(path), "loaded a path that is no file");
        return true;
    }
    bool Output(const QString& path)
    {
        Automation();
        Require(Inside(path), "wrote outside the output folder");
        return true;
    }
    // Accepts the folder spelled as given or with its links resolved. For a folder /out,
    // "/out/a.png" passes, while "/outer/a.png" fails on the added slash, and so does "/out"
    // itself. "/out/b/../a.png" fails as well: any ".." part is refused, even where the cleaned
    // path stays inside.
    static bool Inside(const QString& path)
    {
        const QString folder = AutomationOutputFolder();
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        const QString clean = QDir::cleanPath(path);
        return (clean.startsWith(canonical + "/") || clean.startsWith(folder + "/")) &&
               !path.split('/').contains(QStringLiteral(".."));
    }
};

void Prepare()
{
    static bool done = false;
    if (done) return;
    done = true;
    // The folder must exist before Inside is used: canonicalFilePath returns an empty string for a
    // missing one, and the prefix would shrink to "/", which every absolute path starts with.
    QDir().mkpath(AutomationOutputFolder());
    // The same text is put into unlocked messages below, so the two match.
    qputenv(AutomationSecretVariable, kSecret);
    InstallLauncher(std::make_unique<CountingLauncher>());
}

} // namespace

// The first byte chooses a locked (even) or unlocked (odd) message.
static std::string Locked(const std::string& body) { return std::string(1, '\0') + body; }
// Seeds hold just the flag byte and the body; the program path, the secret and the closing "^" are
// added when the input runs, so the fuzzer need not find the secret by mutation.
static std::string Unlocked(const std::string& body) { return std::string(1, '\1') + body; }

void VstFuzz::WriteSeeds()
{
    Seed("open", Locked("/etc/hostname"));
    Seed("switch", Locked("-e"));
    Seed("walk", Unlocked("-Load_Avatar^/etc/hostname^-Save_Image_Size^300 400^"
                          "-Save_Image^shot.png^-Load_Avatar_Size^17050850^-Hide_Avatar"));
    // Tries to leave the output folder both ways, by a relative ".." and by an absolute path, then
    // asks to close.
    Seed("escape", Unlocked("-s^../x.zpac^-Save_Image^/tmp/x.png^-e"));
    Seed("test", Locked("-Open_test^-crashed^/bin/sh"));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An empty input has no flag byte to read.
    if (size < 1) return 0;
    Prepare();
    Host host;
    // One flag steers both the message and the host's checks. Where automation is not built in,
    // odd inputs run as locked ones too and get no secret.
    host.unlocked = AutomationBuilt() && (data[0] & 1);
    const QString body = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), int(size - 1));
    // Bytes 1, '-', 'e' become the program path, the secret and "-e", each followed by "^"; with a
    // first byte of 0 the secret is left out.
    const QString message = QStringLiteral("/usr/bin/vestoria^") +
                            (host.unlocked ? QString::fromLatin1(kSecret) + "^" : QString()) +
                            body + "^";
    const int startsBefore = Starts();
    {
        // The runner holds a pointer to the host, so it lives in an inner scope; the checks below
        // then also cover whatever happens while it is destroyed.
        AppMessageRunner runner(&host);
        runner.Receive(message, MessageOrigin::SecondStart);
        Require(runner.Waiting() == 0, "a message was left waiting with nothing modal");
    }
    Require(Starts() == startsBefore, "a message started a program that is not allowed");
    // Looks for "-e" anywhere in the body, not as a whole argument, so a longer word that contains
    // it also permits closing, though just in an unlocked message.
    Require(!host.closed || (host.unlocked && body.contains(QStringLiteral("-e"))),
            "a message closed the window");
    return 0;
}
