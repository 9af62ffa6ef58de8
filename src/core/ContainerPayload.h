// ContainerPayload: the text a container file holds, ready to be read by
// path. A file that cannot be opened read-write is read through a copy; a
// container's payload is written out to a fresh temporary file; a file that
// is no container of the kind is read itself. What was made on the way is
// deleted with the object, whatever the reader did.
#pragma once

#include <QString>

#include <cstdint>

namespace Sartorine {

class ContainerPayload {
public:
    ContainerPayload(const QString& path, int32_t containerKind);
    ~ContainerPayload();
    ContainerPayload(const ContainerPayload&) = delete;
    ContainerPayload& operator=(const ContainerPayload&) = delete;

    // False for a container whose payload could not be read or written out.
    bool Ready() const { return ready; }
    // The payload of a container rather than the file itself.
    bool Unpacked() const { return unpacked; }
    const QString& Path() const { return textPath; }

private:
    QString copyPath;  // the readable copy, when one was made
    QString textPath;
    bool ready = false;
    bool unpacked = false;
};

} // namespace Sartorine
