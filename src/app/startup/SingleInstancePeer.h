// SingleInstancePeer: one instance per user and id. A lock file in the
// private per-user folder decides who is first (a stale lock of a dead
// process is taken over); the first listens on a local socket in that folder,
// later starts send it text messages. Owned by the application object; GUI
// thread only.
//
// A message (PeerMessage.h) is answered with one byte when it was taken. A malformed or longer
// message, or one from another user, is dropped with a log line and its connection closed.
#pragma once

#include "app/startup/PeerMessage.h"

#include <QByteArray>
#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QWidget;

namespace Sartorine {

class SingleInstancePeer : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxMessageBytes = PeerMessage::MaxBytes;

    // folder: where the lock and the socket live; empty takes the private
    // per-user temporary folder.
    explicit SingleInstancePeer(const QString& id, QObject* parent = nullptr,
                                const QString& folder = QString());
    ~SingleInstancePeer() override;

    QString id() const { return appId; }
    // True while another instance holds the lock; when the other one has
    // gone, this one takes over and answers false.
    bool isRunning();
    // Sends to the first instance and waits for its answer; false on timeout,
    // when there is none, or when the text is too long.
    bool sendMessage(const QString& message, int timeoutMs);

    void setActivationWindow(QWidget* window, bool activateOnMessage = true);
    QWidget* activationWindow() const { return window; }
    void activateWindow();

    // The socket's full path (tests write raw bytes to it).
    QString serverName() const { return socketPath; }
    static QByteArray EncodeMessage(const QString& message);

Q_SIGNALS:
    // Held back until something is connected, then delivered in order.
    void messageReceived(const QString& message);

protected:
    void connectNotify(const QMetaMethod& signal) override;

private Q_SLOTS:
    void OnNewConnection();
    void DeliverHeld();

private:
    bool TryBecomeFirst();
    void OnReadable(QLocalSocket* socket);
    void Drop(QLocalSocket* socket, const char* reason);
    void Deliver(const QString& message);

    QString appId;
    QString lockPath;
    QString socketPath;
    std::unique_ptr<QLockFile> lock;
    QLocalServer* server = nullptr;
    QPointer<QWidget> window;
    bool activateOnMessage = false;
    QStringList held;
};

} // namespace Sartorine
