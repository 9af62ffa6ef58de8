// AppMessageRunner: runs the start's own argument string and every message of
// a second start on the main window (through AppMessageHost): it opens a
// file, and in builds with automation runs the test commands and, unlocked
// by the per-user secret, the automation walk. Nothing a peer sends starts a
// program outside the allow-list, writes outside the automation output
// folder or quits the program. Messages that arrive while modal work is open
// wait, in order, until none is. Owned by the main window (Qt parent); the
// host outlives it. GUI thread only.
#pragma once

#include "app/startup/AppMessageHost.h"

#include <QObject>
#include <QStringList>

#include <deque>
#include <vector>

class QTimer;

namespace Sartorine {

enum class MessageOrigin { OwnCommandLine, SecondStart };

// The values the automation walk collects, at their start values.
struct AutomationValues {
    QString avatarPath;
    QString garmentPath;
    SnapshotRequest snapshot;
    QString morphPath;
    float frameCount = 30.0f;
    QStringList sizeCodes;
    bool heightToNeck = false;
    QString posePath;
    bool hideAvatar = false;
};

// The value cut into pieces of four characters, a shorter last piece kept.
QStringList CutSizeCodes(const QString& value);
// Only for 2, 8 or 25 codes: each its first three characters, a point and its
// last character as a number ("1705" 170.5); else none.
std::vector<float> SizeCodeNumbers(const QStringList& codes);
// The snapshot's garment name: the file name of an existing garment without
// ".zpac" (or else ".pac") when it ends so; empty otherwise.
QString GarmentNameOf(const QString& garmentPath);

class AppMessageRunner : public QObject {
    Q_OBJECT
public:
    AppMessageRunner(AppMessageHost* host, QObject* parent = nullptr);

    void Receive(const QString& message, MessageOrigin origin);
    int Waiting() const { return static_cast<int>(waiting.size()); }
    // How many messages have been run to their end.
    int RunCount() const { return runCount; }
    // The lines this runner logged, oldest first (the last MaxLogLines).
    const QStringList& LogLines() const { return logLines; }

    static constexpr int RetryMs = 50;
    static constexpr int MaxWaiting = 100;
    static constexpr int MaxLogLines = 1000;

Q_SIGNALS:
    void MessageRun();

private:
    void Drain();
    void Run(const QString& message, MessageOrigin origin);
    bool RunTestCommand(const QStringList& trimmed, MessageOrigin origin);
    void Walk(const QStringList& trimmed);
    void Apply(const AutomationValues& values);
    QString ResultsFolder(const char* kind) const;
    QString ResultsFolder(const char* kind, const QString& version) const;
    void Log(const QString& line);

    struct Pending {
        QString message;
        MessageOrigin origin;
    };
    AppMessageHost* host;
    std::deque<Pending> waiting;
    bool running = false;
    int runCount = 0;
    QTimer* retry = nullptr;
    QStringList logLines;
};

} // namespace Sartorine
