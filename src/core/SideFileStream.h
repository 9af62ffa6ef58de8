// The payload of a file that is either in the common container or an older
// plain file of the same kind (inflated into a private work folder first
// when it is gzip).
#pragma once

#include "core/FileContainer.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <memory>

namespace Sartorine {

class SideFileStream {
public:
    enum Status { Opened, Unopenable, Damaged };

    SideFileStream(const QString& path, int32_t kind);
    ~SideFileStream();
    SideFileStream(const SideFileStream&) = delete;
    SideFileStream& operator=(const SideFileStream&) = delete;

    Status status = Unopenable;
    FILE* stream = nullptr;
    // The file is a container (of this kind or, when damaged, of any).
    bool inContainer = false;

private:
    std::unique_ptr<FileContainer> container;
    FILE* plainFile = nullptr;
    QString tempPath;
};

} // namespace Sartorine
