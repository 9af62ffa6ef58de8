#include "app/notices/OnlineService.h"

#include "core/UrlOpener.h"
#include "core/Failure.h"

#include <QDebug>
#include <QUrl>

#include <algorithm>
#include <cstring>

namespace Sartorine {

namespace {

std::unique_ptr<OnlineService>& InstalledOnlineService()
{
    static std::unique_ptr<OnlineService> service = std::make_unique<NoOnlineService>();
    return service;
}

} // namespace

int OnlineServiceState::ShownNoticeCount() const
{
    return std::clamp<int>(noticeCount, 0, kNoticeSlots);
}

QString NoticeFieldText(const char* field, std::size_t capacity)
{
    const void* end = std::memchr(field, 0, capacity);
    const std::size_t length = end ? std::size_t(static_cast<const char*>(end) - field) : capacity;
    return QString::fromLatin1(field, int(length));
}

OnlineService& CurrentOnlineService() { return *InstalledOnlineService(); }

std::unique_ptr<OnlineService> InstallOnlineService(std::unique_ptr<OnlineService> service)
{
    std::unique_ptr<OnlineService> previous = std::move(InstalledOnlineService());
    InstalledOnlineService() = service ? std::move(service) : std::make_unique<NoOnlineService>();
    return previous;
}

bool OpenServiceAddress(const QString& address)
{
    const QUrl service(ReadServerUrl().trimmed(), QUrl::StrictMode);
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const bool accepted = service.isValid() && !service.host().isEmpty() && url.isValid() &&
                          url.scheme() == QLatin1String("https") && !url.host().isEmpty() &&
                          url.host().compare(service.host(), Qt::CaseInsensitive) == 0;
    if (!accepted) {
        qWarning().noquote() << "Online service: an address not on the service's https host is not opened:"
                             << url.toDisplayString();
        return false;
    }
    return Opener().Open(url);
}

} // namespace Sartorine
