// Vestoria: the help links. Each page's address is a setting of the
// installation (store "preference", group "Help", one key per link: the
// host with its port, path and query, as "host:port/path?query"), never
// built-in text; it is always opened over HTTPS, whatever scheme the
// setting names. A link with no address set says so and opens nothing.
#include "app/mainwindow/Vestoria.h"

#include "core/UrlOpener.h"
#include "core/Failure.h"
#include "core/VersionInfo.h"

#include <QSettings>
#include <QUrl>

namespace Sartorine {

QUrl Vestoria::HelpLinkAddress(const QString& link)
{
    QSettings store(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("preference"));
    QString text = store.value(QStringLiteral("Help/") + link).toString().trimmed();
    if (text.isEmpty()) return QUrl();
    const int schemeEnd = text.indexOf(QLatin1String("://"));
    if (schemeEnd >= 0) text = text.mid(schemeEnd + 3);
    const QUrl given(QStringLiteral("https://") + text, QUrl::StrictMode);
    if (!given.isValid() || given.host().isEmpty() || !given.userInfo().isEmpty()) return QUrl();
    QUrl address;
    address.setScheme(QStringLiteral("https"));
    address.setHost(given.host());
    address.setPort(given.port());
    address.setPath(given.path().isEmpty() ? QStringLiteral("/") : given.path());
    address.setQuery(given.query());
    return address;
}

void Vestoria::OpenHelpLink(const char* link)
{
    const QUrl address = HelpLinkAddress(QLatin1String(link));
    if (!address.isValid()) {
        ShowMessageBox(tr("No address is set for this page."));
        return;
    }
    // A browser that does not start is the desktop's to report.
    Opener().Open(address);
}

void Vestoria::OnEnglishManual() { OpenHelpLink("EnglishManual"); }
void Vestoria::OnKoreanManual() { OpenHelpLink("KoreanManual"); }
void Vestoria::OnJapaneseManual() { OpenHelpLink("JapaneseManual"); }
void Vestoria::OnChineseManual() { OpenHelpLink("ChineseManual"); }
void Vestoria::OnEnglishTutorial() { OpenHelpLink("EnglishTutorial"); }
void Vestoria::OnKoreanTutorial() { OpenHelpLink("KoreanTutorial"); }
void Vestoria::OnPartnerManual() { OpenHelpLink("PartnerManual"); }
void Vestoria::OnClickedFAQButton() { OpenHelpLink("FAQ"); }
void Vestoria::OnClickedQAButton() { OpenHelpLink("QA"); }
void Vestoria::OnClickedWhatsNewButton() { OpenHelpLink("WhatsNew"); }
void Vestoria::OnClickCreate3DBodyModel() { OpenHelpLink("Create3DBodyModel"); }

} // namespace Sartorine
