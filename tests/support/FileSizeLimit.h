// While alive, no file this process writes may grow past a given size: a
// write that crosses it stops there and fails (EFBIG), as on a full disk.
// Unlike a read-only folder this holds for root too, and it fails a save
// only once its file is open and being written.
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace VstTest {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        previousSignal = std::signal(SIGXFSZ, SIG_IGN);
        active = getrlimit(RLIMIT_FSIZE, &previous) == 0;
        if (!active) return;
        rlimit lowered = previous;
        lowered.rlim_cur = bytes;
        active = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit()
    {
        if (active) setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousSignal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // False when the limit could not be set (the test cannot run then).
    bool Active() const { return active; }

private:
    rlimit previous{};
    bool active = false;
    void (*previousSignal)(int) = SIG_DFL;
};

} // namespace VstTest
