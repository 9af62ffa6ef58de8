#include "app/startup/STSingleApplication.h"

#include "app/startup/InstanceName.h"
#include "app/startup/ShutDown.h"
#include "app/startup/SingleInstancePeer.h"

#include "core/Utility.h"

#include <QMetaMethod>

namespace Sartorine {

// The display argument is read before the toolkit takes it out of argv.
STSingleApplication::STSingleApplication(const QString& appId, int& argc, char** argv)
    : STSingleApplication(appId, DisplayArgument(argc, argv), argc, argv)
{
}

STSingleApplication::STSingleApplication(const QString& appId, const QString& displayArgument,
                                         int& argc, char** argv)
    : QApplication(argc, argv)
{
    const QString display =
        SessionDisplay(platformName(), displayArgument, qEnvironmentVariable("DISPLAY"),
                       qEnvironmentVariable("WAYLAND_DISPLAY"));
    instanceId = InstanceName(appId, display, SettingsFolder());
    SetInstanceFolderName(instanceId);
    peer = new SingleInstancePeer(instanceId, this);
    connect(this, SIGNAL(aboutToQuit()), this, SLOT(executeAfterQuit()));
}

STSingleApplication::~STSingleApplication() = default;

bool STSingleApplication::isRunning() { return peer->isRunning(); }

bool STSingleApplication::sendMessage(const QString& message, int timeoutMs)
{
    return peer->sendMessage(message, timeoutMs);
}

bool STSingleApplication::event(QEvent* e) { return QApplication::event(e); }

void STSingleApplication::connectNotify(const QMetaMethod& signal)
{
    // The peer holds its messages until it has a receiver, so the forward is
    // made only once the window connects its handler here.
    if (forwarding || signal != QMetaMethod::fromSignal(&STSingleApplication::messageReceived))
        return;
    forwarding = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            connect(peer, &SingleInstancePeer::messageReceived, this,
                    &STSingleApplication::messageReceived, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void STSingleApplication::executeAfterQuit() { RunShutDown(); }

} // namespace Sartorine
