/*
 * Tries installed comma locales by name and, only when newlocale refuses them all, compiles a
 * minimal LC_NUMERIC source with localedef and loads the result from its scratch folder through
 * LOCPATH.
 */
#include "support/CommaLocale.h"

#include "support/TestSeams.h"

#include <QFileInfo>
#include <QProcess>

namespace VstTest {

locale_t CommaLocale()
{
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
        if (locale_t l = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(nullptr))) return l;
    const QString source =
        WriteScratchFile("comma.src", "LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"\"\n"
                                      "grouping -1\nEND LC_NUMERIC\n");
    const QString folder = QFileInfo(source).absolutePath();
    QProcess localedef;
    localedef.start("localedef", {"-i", source, "-f", "ANSI_X3.4-1968", "-c", folder + "/comma"});
    localedef.waitForFinished(30000);
    // LOCPATH belongs to the whole process, so the old value is put back right after the load; one
    // that was set but empty ends up unset.
    const QByteArray previous = qgetenv("LOCPATH");
    qputenv("LOCPATH", folder.toLocal8Bit());
    locale_t l = newlocale(LC_NUMERIC_MASK, "comma", static_cast<locale_t>(nullptr));
    if (previous.isEmpty())
        qunsetenv("LOCPATH");
    else
        qputenv("LOCPATH", previous);
    return l;
}

} // namespace VstTest
