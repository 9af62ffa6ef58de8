/*
 * Sends web addresses to a replaceable opener, by default the desktop's, after OpenWebPage has
 * checked them.
 */
#include "core/UrlOpener.h"

#include <QDebug>
#include <QDesktopServices>

namespace Sartorine {

namespace {

// Made on first use. The slot is never left null after a call, which Opener relies on when it
// dereferences it.
std::unique_ptr<UrlOpener>& InstalledUrlOpener()
{
    static std::unique_ptr<UrlOpener> opener = std::make_unique<DesktopUrlOpener>();
    return opener;
}

} // namespace

bool DesktopUrlOpener::Open(const QUrl& url) { return QDesktopServices::openUrl(url); }

UrlOpener& Opener() { return *InstalledUrlOpener(); }

std::unique_ptr<UrlOpener> InstallUrlOpener(std::unique_ptr<UrlOpener> opener)
{
    // Taken out before the slot is refilled, so the caller receives the old opener and can put it
    // back later. Passing null installs the desktop opener.
    std::unique_ptr<UrlOpener> previous = std::move(InstalledUrlOpener());
    InstalledUrlOpener() = opener ? std::move(opener) : std::make_unique<DesktopUrlOpener>();
    return previous;
}

bool OpenWebPage(const QUrl& url)
{
    // Only http and https addresses with a host and no user name or password pass.
    const bool page = url.isValid() && !url.host().isEmpty() && url.userInfo().isEmpty() &&
                      (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
    if (!page) {
        qWarning().noquote() << "An address that is not a web page is not opened:" << url.toDisplayString();
        return false;
    }
    return Opener().Open(url);
}

} // namespace Sartorine
