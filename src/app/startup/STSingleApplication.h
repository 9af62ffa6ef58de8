// STSingleApplication: the program's application object, one per user: its
// peer tells whether another instance runs and carries a second start's
// messages. Made first in main and never destroyed before the process ends.
// GUI thread only.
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

Q_SIGNALS:
    // A second start's message, queued; messages that arrive before anything
    // is connected wait for the first connection.
    void messageReceived(const QString& message);

protected:
    void connectNotify(const QMetaMethod& signal) override;

private Q_SLOTS:
    void executeAfterQuit();

private:
    SingleInstancePeer* peer = nullptr;
    bool forwarding = false;
};

} // namespace Sartorine
