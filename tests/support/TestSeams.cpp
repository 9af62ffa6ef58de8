/*
 * Routes the program's failed checks, message boxes, opened addresses and quit requests into the
 * running test, through handlers that InstallDefaultSeams sets. Scoped recorder and script objects
 * put themselves behind file-level pointers and bring back the previous one when destroyed, so
 * they nest and must go in reverse order of creation. Without one, a failed check or an opened
 * address fails the test, while a dialog just closes. StateCheck compares process-wide state after
 * each test with the values it took when constructed, so InstallStateCheck has to run after
 * InstallDefaultSeams.
 */
#include "support/TestSeams.h"

#include "core/DialogMessageBox.h"
#include "core/Failure.h"
#include "core/Utility.h"
#include "document/Library.h"
#include "graphics/Material.h"
#include "graphics/Texture.h"
#include "pattern/pieces/Fabric.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace VstTest {

namespace {

// The innermost live object of each kind, not owned; null selects the default behaviour.
AssertRecorder* currentRecorder = nullptr;
ScriptedMessages* currentScript = nullptr;
OpenedUrls* currentUrls = nullptr;
// Nothing here resets the count between tests, so a test compares it before and after.
int quitRequests = 0;

void RecordQuitRequest() { ++quitRequests; }

// Takes every address the desktop would open; see OpenedUrls.
class UrlSink : public QObject {
    Q_OBJECT
public Q_SLOTS:
    // Qt calls this slot by its name, given as a string in InstallDefaultSeams; renaming it
    // compiles but breaks the link.
    void Open(const QUrl& url)
    {
        if (currentUrls) {
            currentUrls->urls.push_back(url);
            return;
        }
        ADD_FAILURE() << "the program asked to open " << url.toString().toStdString();
    }
};

// Qt hands over only schemes registered one by one; an address with another scheme would still
// reach the desktop.
const char* const kUrlSchemes[] = {"http", "https", "ftp", "file", "mailto"};

void RecordingAssertHandler(const char* file, int line)
{
    if (currentRecorder) {
        currentRecorder->Record(file, line);
        return;
    }
    ADD_FAILURE() << "internal check failed at " << file << ":" << line;
}

void DefaultPresenter(Sartorine::DialogMessageBox& box)
{
    // Unscripted dialogs close as if by the title bar: the kind's initial
    // result applies.
    box.close();
}

} // namespace

AssertRecorder::AssertRecorder() : previous_(currentRecorder) { currentRecorder = this; }
AssertRecorder::~AssertRecorder() { currentRecorder = previous_; }
AssertRecorder* AssertRecorder::Current() { return currentRecorder; }

void AssertRecorder::Record(const char* file, int line)
{
    // A std::string must not be built from a null pointer, so a null file is kept as an empty
    // name.
    failures_.push_back({file ? file : "", line});
    if (runDefaultPath) Sartorine::DefaultAssertFailure(file, line);
}

// Matches the end of the recorded path, so tests need not know the build's source root:
// "/src/core/Failure.cpp" (21 characters) against "core/Failure.cpp" (16) compares from position
// 5. The size test comes first because the unsigned subtraction would wrap for a shorter path. An
// empty fileEnd matches every file, leaving the line to decide.
bool AssertRecorder::Failed(const std::string& fileEnd, int line) const
{
    for (const FailedCheck& f : failures_) {
        const bool endMatches = f.file.size() >= fileEnd.size() &&
                                f.file.compare(f.file.size() - fileEnd.size(), fileEnd.size(),
                                               fileEnd) == 0;
        if (endMatches && f.line == line) return true;
    }
    return false;
}

ScriptedMessages::ScriptedMessages() : previous_(currentScript)
{
    currentScript = this;
    // The presenter holds a bare pointer to this object, so the destructor has to replace it.
    Sartorine::DialogMessageBox::SetPresenter([this](Sartorine::DialogMessageBox& b) { Present(b); });
}

ScriptedMessages::~ScriptedMessages()
{
    currentScript = previous_;
    if (previous_) {
        // Captured through a local: using previous_ inside the lambda would capture this, which is
        // about to be gone.
        ScriptedMessages* p = previous_;
        Sartorine::DialogMessageBox::SetPresenter(
            [p](Sartorine::DialogMessageBox& b) { p->Present(b); });
    } else {
        Sartorine::DialogMessageBox::SetPresenter(&DefaultPresenter);
    }
}

// Uses up one script entry per dialog; "A|B" clicks A, then B, in the same box. The entry is
// removed before the clicks, so a dialog opened by a click takes the next entry, and is then
// recorded ahead of the outer one. The result code is read last, after the clicks or the close
// have settled it.
void ScriptedMessages::Present(Sartorine::DialogMessageBox& box)
{
    ShownMessage shown;
    shown.text = box.GetText();
    shown.caption = box.GetCaption();
    shown.kind = box.GetKind();
    shown.buttons = box.GetButtonTexts();
    if (!script_.empty()) {
        const QStringList steps = script_.front().split('|');
        script_.pop_front();
        for (const QString& step : steps) {
            EXPECT_TRUE(box.ClickButton(step)) << "no button " << step.toStdString();
        }
    } else {
        box.close();
    }
    shown.result = box.GetResultCode();
    shown_.push_back(shown);
}

OpenedUrls::OpenedUrls() : previous_(currentUrls) { currentUrls = this; }
OpenedUrls::~OpenedUrls() { currentUrls = previous_; }
OpenedUrls* OpenedUrls::Current() { return currentUrls; }

int QuitRequestCount() { return quitRequests; }

ProgramFolder::ProgramFolder() : previous_(Sartorine::GetApplicationFolder()) {}

// The delegated constructor saves the old folder before the body changes it.
ProgramFolder::ProgramFolder(const QString& folder) : ProgramFolder()
{
    Sartorine::SetApplicationFolderForTests(folder);
}

ProgramFolder::~ProgramFolder() { Sartorine::SetApplicationFolderForTests(previous_); }

KeptVersionInfo::KeptVersionInfo() : saved_(Sartorine::VersionInfo::Instance()) {}
KeptVersionInfo::~KeptVersionInfo() { Sartorine::VersionInfo::Instance() = saved_; }

KeptSettings::KeptSettings(const QString& organization, const QString& store)
    : organization_(organization), store_(store)
{
    QSettings settings(organization_, store_);
    // allKeys also returns keys inside groups, as "group/key", so this flat list is enough to
    // restore nested settings.
    for (const QString& key : settings.allKeys()) values_.push_back({key, settings.value(key)});
}

KeptSettings::~KeptSettings()
{
    QSettings settings(organization_, store_);
    // Writing the saved values back alone would leave behind keys added in the meantime.
    settings.clear();
    for (const auto& kv : values_) settings.setValue(kv.first, kv.second);
}

namespace {
void RemoveWorkFolders()
{
    // The folders are made again on their next use.
    QDir(Sartorine::GetWorkFolder()).removeRecursively();
    QDir(Sartorine::GetAutosaveFolder()).removeRecursively();
}
} // namespace

EmptyWorkFolders::EmptyWorkFolders() { RemoveWorkFolders(); }
EmptyWorkFolders::~EmptyWorkFolders() { RemoveWorkFolders(); }

void InstallDefaultSeams(const QString& runFolder)
{
    Sartorine::SetAssertHandler(&RecordingAssertHandler);
    Sartorine::SetQuitRequestHandler(&RecordQuitRequest);
    Sartorine::SetFatalErrorSleepMs(0);
    Sartorine::DialogMessageBox::SetPresenter(&DefaultPresenter);
    // Static because QDesktopServices keeps the pointer without owning the object, and addresses
    // may be opened at any later time in the run.
    static UrlSink sink;
    for (const char* scheme : kUrlSchemes) QDesktopServices::setUrlHandler(scheme, &sink, "Open");
    const QString program = runFolder + "/program/";
    QDir().mkpath(program);
    Sartorine::SetApplicationFolderForTests(program);
}

namespace {

// The process-wide state every test must leave as it found it.
struct ProcessState {
    Sartorine::VersionInfo version = Sartorine::VersionInfo::Instance();
    QString programFolder = Sartorine::GetApplicationFolder();
    // Copied into a string, since a later setlocale call may overwrite the buffer it returned.
    std::string numericLocale = std::setlocale(LC_NUMERIC, nullptr);
    int sketchToolMode = Sartorine::gLibrary.sketchToolMode;
    int workMode = Sartorine::gLibrary.workMode;
    int displayUnit = Sartorine::gLibrary.displayUnit;
    int arrangementType = Sartorine::gLibrary.arrangementType;
    float arrangementPointRadius = Sartorine::gLibrary.arrangementPointRadius;
};

// Compares field by field; a field added to the record goes unnoticed until it is added here.
bool SameVersion(const Sartorine::VersionInfo& a, const Sartorine::VersionInfo& b)
{
    return a.productCode == b.productCode && a.major == b.major && a.minor == b.minor &&
           a.revision == b.revision && a.build == b.build && a.fullName == b.fullName;
}

class StateCheck : public ::testing::EmptyTestEventListener {
public:
    // Each difference is reported and then put back, so that one test's leftovers do not fail the
    // tests after it.
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        using namespace Sartorine;
        if (!SameVersion(VersionInfo::Instance(), start_.version)) {
            ADD_FAILURE() << "left the version record changed";
            VersionInfo::Instance() = start_.version;
        }
        if (GetApplicationFolder() != start_.programFolder) {
            ADD_FAILURE() << "left the program folder at "
                          << GetApplicationFolder().toStdString();
            SetApplicationFolderForTests(start_.programFolder);
        }
        // The setter returns the handler it replaced, so one call both checks and reinstates.
        if (SetAssertHandler(&RecordingAssertHandler) != &RecordingAssertHandler)
            ADD_FAILURE() << "left another check handler installed";
        if (SetQuitRequestHandler(&RecordQuitRequest) != &RecordQuitRequest)
            ADD_FAILURE() << "left another quit request handler installed";
        // Also catches destruction in the wrong order: with A made before B, destroying A first
        // sets the pointer to null, and destroying B then sets it to A, already gone. The
        // presenter is reset too, as it may still point to a script object.
        if (currentRecorder || currentScript || currentUrls) {
            ADD_FAILURE() << "left a recorder installed";
            currentRecorder = nullptr;
            currentScript = nullptr;
            currentUrls = nullptr;
            DialogMessageBox::SetPresenter(&DefaultPresenter);
        }
        if (start_.numericLocale != std::setlocale(LC_NUMERIC, nullptr)) {
            ADD_FAILURE() << "left the numeric locale at " << std::setlocale(LC_NUMERIC, nullptr);
            std::setlocale(LC_NUMERIC, start_.numericLocale.c_str());
        }
        if (gLibrary.mainFrame) {
            ADD_FAILURE() << "left a main window installed in the store";
            gLibrary.mainFrame = nullptr;
        }
        if (!gLibrary.DrawingEnabled) {
            ADD_FAILURE() << "left drawing off";
            gLibrary.DrawingEnabled = true;
        }
        CheckSetting("sketch tool mode", gLibrary.sketchToolMode, start_.sketchToolMode);
        CheckSetting("work mode", gLibrary.workMode, start_.workMode);
        CheckSetting("display unit", gLibrary.displayUnit, start_.displayUnit);
        CheckSetting("arrangement type", gLibrary.arrangementType, start_.arrangementType);
        CheckSetting("arrangement point radius", gLibrary.arrangementPointRadius,
                     start_.arrangementPointRadius);
    }

private:
    // Exact comparison suits the float as well, because the start value is a plain copy and not a
    // computed one.
    template <class T> static void CheckSetting(const char* name, T& value, T start)
    {
        if (value == start) return;
        ADD_FAILURE() << "left the store's " << name << " changed";
        value = start;
    }

    ProcessState start_;
};

} // namespace

// GoogleTest sends end events to listeners in reverse order, so failures added here come before
// the default printer reports the test. The listener list owns the object.
void InstallStateCheck()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new StateCheck);
}

QString LeakCheckOptions()
{
    // Made absolute from the executable's folder, so the option does not depend on the working
    // directory.
    const QString file = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(VST_LSAN_SUPPRESSIONS);
    return QStringLiteral("suppressions=%1:print_suppressions=0").arg(file);
}

QString MakeScratchFolder()
{
    static int counter = 0;
    // The first call gives scratch_1; anything already under that name is deleted, so the folder
    // starts empty.
    const QString path = QDir::tempPath() + "/scratch_" + QString::number(++counter);
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

QString WriteScratchFile(const QString& name, const QByteArray& bytes)
{
    const QString path = MakeScratchFolder() + "/" + name;
    QFile f(path);
    // EXPECT rather than ASSERT, which cannot be used in a function returning a value; after a
    // failed open the path is still returned.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    EXPECT_EQ(f.write(bytes), bytes.size());
    return path;
}

void GiveColourTexture(Sartorine::Fabric* fabric)
{
    auto* texture = new Sartorine::Texture;
    texture->Reset();
    // The store's list receives the texture as well as the fabric, and nothing is deleted here.
    // The fabric and its front must not be null.
    Sartorine::gLibrary.textures.push_back(texture);
    fabric->front->SetTextureOfType(texture, 0);
}

} // namespace VstTest

#include "TestSeams.moc"
