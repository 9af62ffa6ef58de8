// PacxImportPort: what the PACX import asks of the window: the size of a
// graded file with its quarter turn, and the avatar a file names loaded in
// place of the current one. The main window installs it; a test installs a
// scripted one. Without a size chooser the file's current size is taken
// unturned; without an avatar loader no avatar is loaded. GUI thread only.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace Sartorine {

struct PacxSizeChoice {
    bool accepted = false;
    QString size;
    bool rotate = false;
    bool clockwise = false;
};

struct PacxImportPort {
    std::function<PacxSizeChoice(const QStringList& sizeNames)> chooseSize;
    std::function<bool(const QString& avatarPath)> loadAvatar;
};

// Installs the port; the previous one is returned.
PacxImportPort SetPacxImportPort(PacxImportPort port);
const PacxImportPort& GetPacxImportPort();

} // namespace Sartorine
