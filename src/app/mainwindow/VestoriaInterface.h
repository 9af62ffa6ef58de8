// VestoriaInterface: what the library browser asks of the main window: open a
// file, add a file of a kind to the document, and run a command by its word.
// Includes nothing; the main window implements it.
#pragma once

class QString;

namespace Sartorine {

class VestoriaInterface {
public:
    virtual ~VestoriaInterface() = default;

    // As an open by path, with no existence test; update is handed on.
    virtual void OpenFile(const QString& path, bool update) = 0;
    // Adds the file to what is loaded, without the open-by-path guard.
    virtual void AddFileOfKind(int kind, const QString& path, bool update) = 0;
    virtual void RunNamedCommand(QString word, bool recordUndo) = 0;
};

} // namespace Sartorine
