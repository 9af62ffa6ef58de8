#include "app/startup/AppMessageRunner.h"

#include "app/startup/AutomationAccess.h"
#include "app/startup/CommandLineGate.h"
#include "app/startup/PeerMessage.h"
#include "app/startup/ProgramLauncher.h"
#include "core/LengthUnit.h"
#include "core/VersionInfo.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Sartorine {

namespace {

// A morph or a sizing of more frames than this would run for hours.
constexpr float kMaxFrameCount = 100000.0f;

bool Is(const QString& text, const char* word) { return text == QLatin1String(word); }

bool EndsWithNoCase(const QString& path, const char* tail)
{
    return path.right(4).compare(QLatin1String(tail), Qt::CaseInsensitive) == 0;
}

// Two whole numbers separated by one blank; false with fewer. A part that is
// no number counts as 0.
bool ReadPair(const QString& value, int& first, int& second)
{
    const QStringList parts = value.split(QLatin1Char(' '));
    if (parts.size() < 2) return false;
    first = parts[0].toInt();
    second = parts[1].toInt();
    return true;
}

} // namespace

QStringList CutSizeCodes(const QString& value)
{
    QStringList codes;
    for (int i = 0; i < value.size(); i += 4) codes << value.mid(i, 4);
    return codes;
}

std::vector<float> SizeCodeNumbers(const QStringList& codes)
{
    std::vector<float> numbers;
    const int n = codes.size();
    if (n != 2 && n != 8 && n != 25) return numbers;
    for (const QString& code : codes)
        numbers.push_back((code.left(3) + QLatin1Char('.') + code.right(1)).toFloat());
    return numbers;
}

QString GarmentNameOf(const QString& garmentPath)
{
    if (!IsExistingRegularFile(garmentPath)) return QString();
    QString name = QFileInfo(garmentPath).fileName();
    if (name.endsWith(QLatin1String(".zpac")))
        name.remove(QLatin1String(".zpac"));
    else if (name.endsWith(QLatin1String(".pac")))
        name.remove(QLatin1String(".pac"));
    return name;
}

AppMessageRunner::AppMessageRunner(AppMessageHost* h, QObject* parent)
    : QObject(parent),
      host(h),
      retry(new QTimer(this))
{
    retry->setSingleShot(true);
    retry->setInterval(RetryMs);
    connect(retry, &QTimer::timeout, this, &AppMessageRunner::Drain);
}

void AppMessageRunner::Receive(const QString& message, MessageOrigin origin)
{
    // A peer that keeps sending while a dialog is open must not fill memory.
    if (static_cast<int>(waiting.size()) >= MaxWaiting) {
        Log(QStringLiteral("%1 messages wait already: one more dropped").arg(MaxWaiting));
        return;
    }
    waiting.push_back({message, origin});
    Drain();
}

void AppMessageRunner::Drain()
{
    // A message that comes in while one runs (inside its dialog's loop) or
    // while modal work is open must not pull the document away from it.
    if (running) {
        retry->start();
        return;
    }
    running = true;
    while (!waiting.empty() && !host->IsModalWorkOpen()) {
        const Pending next = waiting.front();
        waiting.pop_front();
        Run(next.message, next.origin);
        ++runCount;
        Q_EMIT MessageRun();
    }
    running = false;
    if (!waiting.empty()) retry->start();
}

void AppMessageRunner::Log(const QString& line)
{
    if (logLines.size() >= MaxLogLines) logLines.removeFirst();
    logLines << line;
    host->Log(line);
}

void AppMessageRunner::Run(const QString& message, MessageOrigin origin)
{
    if (message.size() > PeerMessage::MaxBytes) {
        Log(QStringLiteral("message of %1 characters ignored").arg(message.size()));
        return;
    }
    const QStringList full = SplitArgumentList(message);
    const QStringList trimmed = TrimmedArgumentList(full);
    if (trimmed.size() < 2 || trimmed[1].isEmpty()) {
        Log(QStringLiteral("message without arguments ignored"));
        return;
    }
    if (RunTestCommand(trimmed, origin)) return;

    const QString& first = trimmed[1];
    if (IsGraphicSwitchList(trimmed, 1)) {
        // The window took them from its own command line when it was built.
        if (origin == MessageOrigin::SecondStart)
            Log(QStringLiteral("graphic switches of a second start ignored"));
        return;
    }
    QString why;
    const QString secret = ReadAutomationSecret(&why);
    if (UnlocksAutomation(first, secret)) {
        host->EndProgress();
        Walk(trimmed);
        return;
    }
    if (trimmed.size() > 2)
        Log(QStringLiteral("automation is locked: %1 more element(s) ignored%2")
                .arg(trimmed.size() - 2)
                .arg(why.isEmpty() ? QString() : QStringLiteral(" (") + why + QLatin1Char(')')));
    if (IsExistingRegularFile(first)) {
        host->EndProgress();
        host->OpenFilePath(QFileInfo(first).absoluteFilePath());
        return;
    }
    if (first.startsWith(QLatin1Char('-'))) {
        Log(QStringLiteral("unknown switch %1 ignored").arg(first));
        return;
    }
    host->ShowNotice(QStringLiteral("Cannot open %1: no such file.").arg(first));
}

QString AppMessageRunner::ResultsFolder(const char* kind) const
{
    return ResultsFolder(kind, VersionInfo::Instance().GetVersionText());
}

QString AppMessageRunner::ResultsFolder(const char* kind, const QString& version) const
{
    return AutomationOutputFolder() +
           QStringLiteral("/Auto-test/Test-Release/Results/%1/v%2/Linux_%3_x64")
               .arg(QLatin1String(kind), version, VersionInfo::Instance().GetOrganizationName());
}

bool AppMessageRunner::RunTestCommand(const QStringList& t, MessageOrigin origin)
{
    const int n = t.size();
    const bool testWord = Is(t[1], "-Open_test") || Is(t[1], "-Test");
    if (!testWord) return false;
    if (!AutomationBuilt()) {
        Log(QStringLiteral("test command %1 ignored: not in this build").arg(t[1]));
        return true;
    }
#if defined(VST_AUTOMATION) && VST_AUTOMATION
    const bool own = origin == MessageOrigin::OwnCommandLine;
    if (n == 3 && Is(t[1], "-Open_test") && Is(t[2], "-toolexit")) {
        if (!own) {
            Log(QStringLiteral("-toolexit from a second start ignored"));
            return true;
        }
        host->SetAutomatedTest(false);
        host->CloseThroughCloseHandling();
        return true;
    }
    if (n == 4 && Is(t[1], "-Open_test") && Is(t[2], "-crashed")) {
        const QString program = AllowedProgram(t[3]);
        if (program.isEmpty()) {
            Log(QStringLiteral("-crashed names no allowed program: %1").arg(t[3]));
            return true;
        }
        host->PlaceFrameForTest();
        host->SetAutomatedTest(true);
        Launcher().StartDetached(program, {QStringLiteral("-restart")});
        return true;
    }
    if (n > 4 && Is(t[1], "-Test")) {
        if (Is(t[2], "-Install") && n == 5) {
            const QString folder = ResultsFolder("Install-Test");
            QDir().mkpath(folder);
            if (host->WriteInstallTestImages(folder)) {
                if (own)
                    host->CloseThroughCloseHandling();
                else
                    Log(QStringLiteral("-Install from a second start leaves the program running"));
                return true;
            }
        } else if (Is(t[2], "-Open") && n == 6 && IsExistingRegularFile(t[5])) {
            const QString program = AllowedProgram(t[5]);
            if (program.isEmpty()) {
                Log(QStringLiteral("-Open names no allowed program: %1").arg(t[5]));
                return true;
            }
            host->SetAutomatedTest(true);
            const QString folder = ResultsFolder("Open-Test");
            host->PlaceFrameForTest();
            Launcher().StartDetached(program, {VersionInfo::Instance().GetOrganizationName(),
                                               folder, QStringLiteral("-started")});
            return true;
        } else if (Is(t[2], "-UI") && n >= 7) {
            // The version names one folder of the results tree, no more.
            const QString& version = t[5];
            if (version.isEmpty() || version.contains(QLatin1Char('/')) ||
                version.contains(QLatin1Char('\\')) || version.startsWith(QLatin1Char('.'))) {
                Log(QStringLiteral("-Test -UI: the version %1 is not a folder name").arg(version));
                return true;
            }
            host->StartUiTest(ResultsFolder("UI-Test", version) + QLatin1Char('/'), t[6]);
            return true;
        }
    }
    if (n == 5 && Is(t[1], "-Open_test") && (Is(t[2], "-log") || Is(t[2], "-nolog"))) {
        const QString tool = AllowedProgram(t[3]);
        if (tool.isEmpty()) {
            Log(QStringLiteral("test open names no allowed program: %1").arg(t[3]));
            return true;
        }
        const AppMessageHost::TestOpen result = host->OpenForTest(t[4]);
        if (result == AppMessageHost::TestOpen::ProjectNotOpened) return true;
        Launcher().StartDetached(tool, {t[4], result == AppMessageHost::TestOpen::Opened
                                                  ? QStringLiteral("O")
                                                  : QStringLiteral("X")});
        return true;
    }
    Log(QStringLiteral("test command %1 %2 ignored").arg(t[1], n > 2 ? t[2] : QString()));
    return true;
#else
    (void)n, (void)origin;
    return true;
#endif
}

void AppMessageRunner::Walk(const QStringList& t)
{
#if defined(VST_AUTOMATION) && VST_AUTOMATION
    AutomationValues v;
    const int n = t.size();
    int valueOf = -1; // the index of the element that is a switch's value
    for (int k = 2; k < n; ++k) {
        const QString& e = t[k];
        const bool hasValue = k + 1 < n && !t[k + 1].isEmpty();
        const QString value = hasValue ? t[k + 1] : QString();
        const bool isValue = k == valueOf;
        auto needValue = [&]() {
            if (hasValue) {
                valueOf = k + 1;
                return true;
            }
            Log(QStringLiteral("%1 without a value ignored").arg(e));
            return false;
        };
        auto input = [&](QString& into) {
            if (!needValue()) return false;
            if (!IsExistingRegularFile(value)) {
                Log(QStringLiteral("%1 %2 ignored: no such file").arg(e, value));
                return false;
            }
            into = QFileInfo(value).absoluteFilePath();
            return true;
        };
        auto output = [&](QString& into) {
            if (!needValue()) return false;
            QString why;
            into = ConfineOutputPath(value, &why);
            if (into.isEmpty()) Log(QStringLiteral("%1 refused: %2").arg(e, why));
            return !into.isEmpty();
        };
        QString path;
        if (Is(e, "-o")) {
            if (!input(path)) continue;
            host->NewGarment();
            if (EndsWithNoCase(path, ".amx")) {
                host->ImportAmx(path);
            } else if (EndsWithNoCase(path, "zpac")) {
                host->LoadGarment(path);
                host->RefreshSceneTree();
            } else {
                v.garmentPath = path;
                if (EndsWithNoCase(path, "pacx")) host->ImportPacx(path);
                host->RefreshSceneTree();
            }
        } else if (Is(e, "-r")) {
            if (input(path)) host->RefreshFromGarmentFile(path);
        } else if (Is(e, "-p")) {
            if (!input(path)) continue;
            host->LoadGarment(path);
            host->RefreshSceneTree();
        } else if (Is(e, "-s")) {
            if (!output(path) || host->PatternCount() < 1) continue;
            if (EndsWithNoCase(path, "pacx"))
                host->SavePacx(path);
            else
                host->SaveGarmentAs(path);
        } else if (Is(e, "-clear")) {
            host->NewGarment();
            host->RefreshSceneTree();
        } else if (Is(e, "-e")) {
            host->EndProgress();
            host->CloseThroughCloseHandling();
        } else if (Is(e, "-Load_Avatar")) {
            input(v.avatarPath);
        } else if (Is(e, "-Load_Cloth")) {
            input(v.garmentPath);
        } else if (Is(e, "-Save_Image")) {
            output(v.snapshot.path);
        } else if (Is(e, "-Save_Image_Size") || Is(e, "-Set_Camera")) {
            if (!needValue()) continue;
            int a = 0, b = 0;
            if (!ReadPair(value, a, b)) {
                Log(QStringLiteral("%1 needs two numbers: %2 ignored").arg(e, value));
                continue;
            }
            if (Is(e, "-Set_Camera")) {
                v.snapshot.distanceOffset = a;
                v.snapshot.heightOffset = b;
            } else {
                v.snapshot.width = a;
                v.snapshot.height = b;
            }
        } else if (Is(e, "-Save_Image_Angle")) {
            if (needValue()) v.snapshot.angle = value.toFloat();
        } else if (Is(e, "-Save_Images_In_8Directions")) {
            v.snapshot.eightDirections = true;
        } else if (Is(e, "-Morph_Avatar")) {
            input(v.morphPath);
        } else if (Is(e, "-Morph_Frame_Count")) {
            if (!needValue()) continue;
            // Cast to a whole count later: only finite counts are taken.
            const float frames = value.toFloat();
            if (std::isfinite(frames))
                v.frameCount = std::min(std::max(frames, 0.0f), kMaxFrameCount);
            else
                Log(QStringLiteral("%1 needs a number: %2 ignored").arg(e, value));
        } else if (Is(e, "-Load_Avatar_Size") || Is(e, "-Load_Avatar_Size_Height_To_Neck")) {
            if (!needValue()) continue;
            const bool toNeck = Is(e, "-Load_Avatar_Size_Height_To_Neck");
            const QStringList codes = CutSizeCodes(value);
            // The neck sizing reads eight measurements.
            if (toNeck && codes.size() < 8) {
                Log(QStringLiteral("%1 needs 8 codes: %2 ignored").arg(e, value));
                continue;
            }
            v.sizeCodes = codes;
            v.heightToNeck = v.heightToNeck || toNeck;
        } else if (Is(e, "-Load_Pose")) {
            input(v.posePath);
        } else if (Is(e, "-Hide_Avatar")) {
            v.hideAvatar = true;
        } else if (Is(e, "-Load_Textile_Coordination")) {
            needValue();
        } else if (!isValue) {
            Log(QStringLiteral("unknown switch %1 ignored").arg(e));
        }
    }
    Apply(v);
#else
    (void)t;
    Log(QStringLiteral("automation is not in this build"));
#endif
}

void AppMessageRunner::Apply(const AutomationValues& v)
{
    if (!v.avatarPath.isEmpty()) {
        host->LoadAvatar(v.avatarPath);
        host->RefreshSceneTree();
    }
    SnapshotRequest snapshot = v.snapshot;
    snapshot.garmentName = GarmentNameOf(v.garmentPath);
    if (!v.garmentPath.isEmpty() && !QFileInfo(v.garmentPath).fileName().isEmpty()) {
        host->LoadGarment(v.garmentPath);
        host->RefreshSceneTree();
    }
    bool pending = false;
    if (!v.morphPath.isEmpty()) {
        host->LoadMorph(v.morphPath, static_cast<int>(v.frameCount));
        pending = true;
    }
    std::vector<float> numbers = SizeCodeNumbers(v.sizeCodes);
    bool sizing = false;
    if (!numbers.empty() && host->CanSizeAvatar()) {
        if (numbers.size() == 25) {
            numbers.clear();
        } else {
            ConvertLengthsCmToMm(numbers);
        }
        host->SizeAvatar(numbers, v.heightToNeck, v.frameCount);
        sizing = pending = true;
    } else if (!v.sizeCodes.isEmpty()) {
        Log(QStringLiteral("%1 size codes applied nothing").arg(v.sizeCodes.size()));
    }
    if (!v.posePath.isEmpty()) {
        if (sizing) host->StopAnimation();
        pending = true;
    }
    if (v.hideAvatar) host->HideAvatar();
    if (snapshot.path.isEmpty()) return;
    if (pending)
        host->RequestSnapshot(snapshot);
    else
        host->TakeSnapshot(snapshot);
}

} // namespace Sartorine
