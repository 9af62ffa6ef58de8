// Program entry: GL defaults before the application object, the C numeric
// locale for text records and the widgets' numbers, the translations of the
// chosen language, then the start-up object and the event loop. The shut-down runs on aboutToQuit.
#include "app/startup/InitializeApplication.h"
#include "app/startup/SettingsStoreCheck.h"
#include "app/startup/STSingleApplication.h"
#include "app/startup/Translations.h"
#include "cloth/solver/SolverThreads.h"
#include "core/GLDefaults.h"
#include "core/SmallHelpers.h"
#include "core/TimeZone.h"
#include "core/Utility.h"
#include "core/VersionInfo.h"

#include <QTranslator>

#include <clocale>
#include <cstdio>

namespace {
// Kept until the process ends, reachable, so a leak check does not count it.
Sartorine::STSingleApplication* application = nullptr;
}

int main(int argc, char** argv)
{
    // The GL and shader loaders' console lines go out as they are printed:
    // into a pipe or a log file the C library would hold them back until the
    // program ends, where they read as work done at quit.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    Sartorine::SetSolverThreadWaitPolicy(argv);
    Sartorine::PinLocalTimeZone();
    Sartorine::InstallGLDefaults();

    application = new Sartorine::STSingleApplication(QStringLiteral("Vestoria"), argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    Sartorine::UseProgramNumberFormat();
    Sartorine::FillStartupVersionInfo(Sartorine::VersionInfo::Instance());
    // Before the first store is read, the language's among them.
    const QStringList setAside =
        Sartorine::SetAsideUnsafeSettingsStores(Sartorine::VersionInfo::Instance().GetOrganizationName());

    const int language = Sartorine::ReadLanguageSetting();
    const QString catalogues = Sartorine::GetApplicationFolder() + "Language";
    auto* first = new QTranslator;
    auto* second = new QTranslator;
    Sartorine::InstallTranslators(language, catalogues, *first, *second);

    auto* startup = new Sartorine::InitializeApplication(argc, argv, application);
    startup->SetSetAsideStores(setAside);
    const int code = application->exec();
    delete startup;
    delete second;
    delete first;
    return code;
}
