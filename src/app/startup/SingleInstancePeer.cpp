/*
 * Lets one process per id hold a lock file and listen on a local socket, while others hand it a
 * text. The constructor tries for the lock, and isRunning tries again, so a waiting instance can
 * take over once the first has gone. A sender writes one frame and waits for a one-byte answer;
 * the receiver peeks until the frame decodes, answers, hangs up and only then delivers. Messages
 * that arrive before messageReceived has a receiver wait in held and go out from the event loop.
 */
#include "app/startup/SingleInstancePeer.h"

#include "app/startup/PeerMessage.h"

#include "core/Utility.h"

#include <QDebug>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMetaMethod>
#include <QTimer>
#include <QWidget>

#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace Sartorine {

namespace {

const char kAnswer = 1;
const int kRetryMs = 50;

// Another user's process may reach a socket whose folder it cannot list (a
// descriptor handed on); only our own user's messages count.
bool IsSameUser(QLocalSocket* socket)
{
#ifdef SO_PEERCRED
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    // A failed query counts as another user, so the message is refused.
    if (getsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED,
                   &credentials, &size) != 0)
        return false;
    return credentials.uid == getuid();
#else
    (void)socket;
    return true;
#endif
}

QString FileNameOf(const QString& id)
{
    // An id such as "a/b" becomes "a_b", which keeps it a single file name inside the folder.
    QString name = id;
    name.replace('/', '_');
    return name;
}

} // namespace

SingleInstancePeer::SingleInstancePeer(const QString& id, QObject* parent, const QString& folder)
    : QObject(parent),
      appId(id)
{
    const QString base = folder.isEmpty() ? GetPrivateTempFolder() : folder;
    lockPath = base + "/" + FileNameOf(id) + ".lock";
    socketPath = base + "/" + FileNameOf(id) + ".peer";
    TryBecomeFirst();
}

SingleInstancePeer::~SingleInstancePeer()
{
    if (server) server->close();
}

// The lock alone decides who is first: a set server means it is already ours, and a failed listen
// only warns.
bool SingleInstancePeer::TryBecomeFirst()
{
    if (server) return true;
    if (!lock) {
        lock = std::make_unique<QLockFile>(lockPath);
        // A live first instance keeps its lock however old it is; only a dead
        // process's lock is stale.
        lock->setStaleLockTime(0);
    }
    if (!lock->tryLock(0)) return false;

    // The lock is ours, so a socket file left behind is a dead instance's.
    QLocalServer::removeServer(socketPath);
    server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server, &QLocalServer::newConnection, this, &SingleInstancePeer::OnNewConnection);
    if (!server->listen(socketPath))
        qWarning() << "Single instance: cannot listen on" << socketPath << server->errorString();
    return true;
}

// Asking can change the state: if the lock is free, this call takes it and starts listening.
bool SingleInstancePeer::isRunning() { return !TryBecomeFirst(); }

QByteArray SingleInstancePeer::EncodeMessage(const QString& message)
{
    return PeerMessage::Encode(message);
}

bool SingleInstancePeer::sendMessage(const QString& message, int timeoutMs)
{
    const QByteArray frame = EncodeMessage(message);
    if (frame.size() - PeerMessage::HeaderBytes > MaxMessageBytes) {
        qWarning() << "Single instance: message too long to send";
        return false;
    }

    // A local event loop rather than blocking waits: the receiver may live in
    // this very thread, and the first instance may still be starting to
    // listen, so a refused connection is tried again until the deadline.
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    QEventLoop loop;
    QTimer retry;
    retry.setSingleShot(true);
    bool answered = false;
    // The loop is the context of these connections, so they end with it, before the earlier
    // declared socket is destroyed.
    connect(&socket, &QLocalSocket::connected, &loop, [&] { socket.write(frame); });
    connect(&socket, &QLocalSocket::readyRead, &loop, [&] {
        if (socket.read(1) == QByteArray(1, kAnswer)) answered = true;
        loop.quit();
    });
    connect(&socket, &QLocalSocket::errorOccurred, &loop, [&](QLocalSocket::LocalSocketError e) {
        const bool notYetListening =
            e == QLocalSocket::ServerNotFoundError || e == QLocalSocket::ConnectionRefusedError;
        if (notYetListening && !deadline.hasExpired())
            retry.start(kRetryMs);
        else
            loop.quit();
    });
    connect(&retry, &QTimer::timeout, &loop, [&] {
        // The failed attempt is reset first, since a socket must be unconnected before it can
        // connect again.
        socket.abort();
        socket.connectToServer(socketPath);
    });
    QTimer::singleShot(std::max<qint64>(0, deadline.remainingTime()), &loop, &QEventLoop::quit);
    socket.connectToServer(socketPath);
    // User input stays queued during this nested loop, while sockets and timers run on, so a
    // receiver in this thread can answer.
    if (!answered) loop.exec(QEventLoop::ExcludeUserInputEvents);
    socket.abort();
    return answered;
}

void SingleInstancePeer::OnNewConnection()
{
    while (QLocalSocket* socket = server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!IsSameUser(socket)) {
            Drop(socket, "message of another user");
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadable(socket); });
        // Bytes that came before readyRead was connected may raise no further signal, so they are
        // looked at now.
        OnReadable(socket);
    }
}

// Peeking leaves an incomplete frame in the buffer, so each call decodes from its first byte
// again.
void SingleInstancePeer::OnReadable(QLocalSocket* socket)
{
    if (socket->property("done").toBool()) return;
    // At most one message and its header are kept; the rest is never read.
    const QByteArray bytes = socket->peek(PeerMessage::HeaderBytes + PeerMessage::MaxBytes + 1);
    QString message;
    switch (PeerMessage::Decode(bytes, &message)) {
    case PeerMessage::Decoded::Incomplete: return;
    case PeerMessage::Decoded::TooLong: Drop(socket, "message longer than 64 KiB"); return;
    case PeerMessage::Decoded::Malformed: Drop(socket, "malformed message"); return;
    case PeerMessage::Decoded::Complete: break;
    }
    socket->readAll();
    socket->setProperty("done", true);
    // Answered before delivery, so slow receivers don't hold up the sender: true from sendMessage
    // means received, not acted on.
    socket->write(QByteArray(1, kAnswer));
    socket->flush();
    socket->disconnectFromServer();
    Deliver(message);
    if (activateOnMessage) activateWindow();
}

void SingleInstancePeer::Drop(QLocalSocket* socket, const char* reason)
{
    qWarning() << "Single instance: dropped a" << reason;
    socket->setProperty("done", true);
    socket->abort();
    socket->deleteLater();
}

// If A is held and B arrives after a receiver connects but before DeliverHeld runs, B joins the
// queue and they leave as A, B.
void SingleInstancePeer::Deliver(const QString& message)
{
    // Held messages go first, so a message never overtakes one before it.
    if (held.isEmpty() &&
        isSignalConnected(QMetaMethod::fromSignal(&SingleInstancePeer::messageReceived)))
        Q_EMIT messageReceived(message);
    else
        held << message;
}

void SingleInstancePeer::connectNotify(const QMetaMethod& signal)
{
    // Queued, so the held messages are emitted after the connect call has returned.
    if (signal == QMetaMethod::fromSignal(&SingleInstancePeer::messageReceived) && !held.isEmpty())
        QMetaObject::invokeMethod(this, "DeliverHeld", Qt::QueuedConnection);
}

void SingleInstancePeer::DeliverHeld()
{
    // The receiver may have disconnected since the call was queued; the messages then stay held.
    if (!isSignalConnected(QMetaMethod::fromSignal(&SingleInstancePeer::messageReceived))) return;
    const QStringList messages = held;
    // Emptied before emitting, so a message that arrives while a slot runs isn't wiped with the
    // old ones.
    held.clear();
    for (const QString& m : messages) Q_EMIT messageReceived(m);
}

void SingleInstancePeer::setActivationWindow(QWidget* w, bool activate)
{
    window = w;
    activateOnMessage = activate;
}

void SingleInstancePeer::activateWindow()
{
    if (!window) return;
    // Clears just the minimised bit, so a maximised window comes back maximised.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
}

} // namespace Sartorine
