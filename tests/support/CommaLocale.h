// CommaLocale: a numeric locale with a decimal comma, for the suites that
// check text records keep '.' whatever the user's locale: an installed
// German or French one, else one built into a scratch folder with localedef.
// Null when neither works (the caller skips).
#pragma once

#include "support/TestSeams.h"

#include <QFileInfo>
#include <QProcess>

#include <locale.h>

namespace VstTest {

inline locale_t CommaLocale()
{
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
        if (locale_t l = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(nullptr)))
            return l;
    const QString source = WriteScratchFile(
        "comma.src", "LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"\"\n"
                     "grouping -1\nEND LC_NUMERIC\n");
    const QString folder = QFileInfo(source).absolutePath();
    QProcess localedef;
    localedef.start("localedef",
                    {"-i", source, "-f", "ANSI_X3.4-1968", "-c", folder + "/comma"});
    localedef.waitForFinished(30000);
    const QByteArray previous = qgetenv("LOCPATH");
    qputenv("LOCPATH", folder.toLocal8Bit());
    locale_t l = newlocale(LC_NUMERIC_MASK, "comma", static_cast<locale_t>(nullptr));
    if (previous.isEmpty())
        qunsetenv("LOCPATH");
    else
        qputenv("LOCPATH", previous);
    return l;
}

// While alive, the calling thread uses the comma locale (when one exists).
class CommaLocaleScope {
public:
    CommaLocaleScope() : comma_(CommaLocale()), previous_(comma_ ? uselocale(comma_) : nullptr) {}
    ~CommaLocaleScope()
    {
        if (!comma_) return;
        uselocale(previous_);
        freelocale(comma_);
    }
    CommaLocaleScope(const CommaLocaleScope&) = delete;
    CommaLocaleScope& operator=(const CommaLocaleScope&) = delete;
    bool Active() const { return comma_ != nullptr; }

private:
    locale_t comma_;
    locale_t previous_;
};

} // namespace VstTest
