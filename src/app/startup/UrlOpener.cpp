#include "app/startup/UrlOpener.h"

#include <QDesktopServices>

namespace Sartorine {

namespace {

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
    std::unique_ptr<UrlOpener> previous = std::move(InstalledUrlOpener());
    InstalledUrlOpener() = opener ? std::move(opener) : std::make_unique<DesktopUrlOpener>();
    return previous;
}

} // namespace Sartorine
