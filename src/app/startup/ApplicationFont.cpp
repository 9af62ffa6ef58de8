#include "app/startup/ApplicationFont.h"

#include "core/Failure.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>

namespace Sartorine {

QStringList ApplicationFontCandidates()
{
    return {QStringLiteral("Tahoma"), QString::fromUtf8("나눔고딕"), QString::fromUtf8("맑은 고딕"),
            QStringLiteral("Arial")};
}

bool IsFontInstalled(const QString& family)
{
    const QStringList families = QFontDatabase().families();
    if (families.contains(family, Qt::CaseSensitive)) return true;
    // The font database lists a family under one name (the Korean Gothic face
    // is "NanumGothic" outside a Korean locale) and knows its other names as
    // aliases: hasFamily resolves those, and a name that is not listed under
    // any case is such an alias.
    return !families.contains(family, Qt::CaseInsensitive) && QFontDatabase().hasFamily(family);
}

QString SelectApplicationFont()
{
    QString chosen;
    for (const QString& candidate : ApplicationFontCandidates()) {
        if (IsFontInstalled(candidate)) {
            chosen = candidate;
            break;
        }
    }
    QFont font = QApplication::font();
    if (chosen.isEmpty())
        ShowMessageBox(QCoreApplication::translate("InitializeApplication",
                                                   "Font does not exist on your System..!!"));
    else
        font.setFamily(chosen);
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setPixelSize(11);
    QApplication::setFont(font);
    return chosen;
}

} // namespace Sartorine
