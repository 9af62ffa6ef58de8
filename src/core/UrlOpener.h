// UrlOpener: the one way the program hands a web address to the desktop's
// browser. The installed opener asks the desktop until a test installs a
// recording fake. GUI thread only.
#pragma once

#include <QUrl>

#include <memory>

namespace Sartorine {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False when the desktop could not open it; callers may ignore it.
    virtual bool Open(const QUrl& url) = 0;
};

class DesktopUrlOpener : public UrlOpener {
public:
    bool Open(const QUrl& url) override;
};

UrlOpener& Opener();
// Installs an opener (null: the desktop one again) and returns the one it
// replaces.
std::unique_ptr<UrlOpener> InstallUrlOpener(std::unique_ptr<UrlOpener> opener);

// A page address built from a setting or an answer: only a web page (plain
// or secured web transfer, a host, no user part) goes to the opener; any
// other address is logged and not opened (false).
bool OpenWebPage(const QUrl& url);

} // namespace Sartorine
