// InstanceName: what makes one running program. One user's program on one
// display with one settings folder is one instance: a second start there
// hands its files over; on another display or with another settings folder
// it is a program of its own, with its own lock, socket and work folder. The
// name is short (a hash of the key) so that the socket's path stays within
// the platform's limit. GUI thread, at start-up.
#pragma once

#include <QString>

namespace Sartorine {

// The value of a "-display" or "--display" argument (the X display the
// toolkit opens), empty when there is none.
QString DisplayArgument(int argc, char** argv);

// The display the program shows its windows on, as one text: "x11:" and the
// X display without its screen number (":1" and ":1.0" are one display),
// "wayland:" and the Wayland display, or the platform's name for any other
// platform. displayArgument overrides the environment, as it does for the
// toolkit.
QString SessionDisplay(const QString& platform, const QString& displayArgument,
                       const QString& x11Display, const QString& waylandDisplay);

// The folder the settings store writes this user's settings to (what HOME and
// XDG_CONFIG_HOME choose), with links resolved as far as it exists.
QString SettingsFolder();

// appId, "-" and 16 hexadecimal digits of a hash of the user id, the display
// and the settings folder.
QString InstanceName(const QString& appId, const QString& display, const QString& settingsFolder);

} // namespace Sartorine
