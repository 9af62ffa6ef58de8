// VestoriaInterface: what the library browser asks of the main window: open a
// file, add a file of a kind to the document, and run a command by its word.
// Includes nothing; the main window implements it.
#pragma once

class QString;

namespace Sartorine {

class VestoriaInterface {
public:
    virtual ~VestoriaInterface() = default;

    virtual bool OpenFile(const QString& path) = 0;
    virtual void AddFileOfKind(const QString& path, int kind) = 0;
    virtual void RunNamedCommand(QString word, bool recordUndo) = 0;
};

} // namespace Sartorine
