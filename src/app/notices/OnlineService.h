// OnlineService: the program's own seam to an online service that reports
// newer versions and short notices. The service fills OnlineServiceState
// once at start-up; the update notice and the title bar's notice list read
// it. The installed default answers nothing (no report, no notices): this
// build knows no service. Every address the state carries opens only
// through OpenServiceAddress. GUI thread only.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Sartorine {

// One notice as the service delivers it: fixed-size 8-bit texts, each
// meant to end in a zero byte but read within its field either way.
struct NoticeEntry {
    char identifier[20] = {};
    char title[200] = {};
    char date[20] = {};
    char link[200] = {};
};

struct OnlineServiceState {
    static constexpr int kNoticeSlots = 5;

    bool hasVersionReport = false;
    QString latestVersion;
    QString downloadAddress;
    QString message;
    int32_t noticeCount = 0; // as the service says; see ShownNoticeCount
    NoticeEntry notices[kNoticeSlots];
    QString noticePageAddress;

    // The rows there are: the count held to the five slots.
    int ShownNoticeCount() const;
};

// A notice field as Latin-1 text, up to its first zero byte or its end.
QString NoticeFieldText(const char* field, std::size_t capacity);

class OnlineService {
public:
    virtual ~OnlineService() = default;
    virtual void Fill(OnlineServiceState& state) = 0;
};

// The default: no service address, nothing to report.
class NoOnlineService : public OnlineService {
public:
    void Fill(OnlineServiceState&) override {}
};

OnlineService& CurrentOnlineService();
// Installs a service (null: the default again) and returns the one it
// replaces.
std::unique_ptr<OnlineService> InstallOnlineService(std::unique_ptr<OnlineService> service);

// Opens an address the service handed over, through the URL opener, only
// as https on the host of the configured service address (ReadServerUrl);
// anything else opens nothing and writes one log line. True when the
// opener reports it opened.
bool OpenServiceAddress(const QString& address);

} // namespace Sartorine
