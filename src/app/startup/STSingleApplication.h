// STSingleApplication: the program's application object, one per user,
// display and settings folder (InstanceName.h): its peer tells whether
// another instance runs there and carries a second start's messages, and
// the instance names the program's own work folder. Made first in main and
// never destroyed before the process ends. GUI thread only.
#pragma once

#include <QApplication>
#include <QString>

namespace Sartorine {

class SingleInstancePeer;

class STSingleApplication : public QApplication {
    Q_OBJECT
public:
    STSingleApplication(const QString& appId, int& argc, char** argv);
    ~STSingleApplication() override;

    SingleInstancePeer* Peer() const { return peer; }
    bool isRunning();
    bool sendMessage(const QString& message, int timeoutMs);

    bool event(QEvent* event) override;
    // What this instance is called: the id and the hash of its key.
    QString InstanceId() const { return instanceId; }

Q_SIGNALS:
    // A second start's message, queued; messages that arrive before anything
    // is connected wait for the first connection.
    void messageReceived(const QString& message);

protected:
    void connectNotify(const QMetaMethod& signal) override;

private Q_SLOTS:
    void executeAfterQuit();

private:
    STSingleApplication(const QString& appId, const QString& displayArgument, int& argc,
                        char** argv);

    QString instanceId;
    SingleInstancePeer* peer = nullptr;
    bool forwarding = false;
};

} // namespace Sartorine
