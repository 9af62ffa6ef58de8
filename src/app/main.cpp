// Program entry: GL defaults before the application object, the C numeric
// locale for text records, the version record before any settings store.
#include "core/GLDefaults.h"
#include "core/VersionInfo.h"
#include "document/Library.h"

#include <QApplication>
#include <QMainWindow>

#include <clocale>

int main(int argc, char** argv)
{
    Sartorine::InstallGLDefaults();

    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");

    Sartorine::VersionInfo& version = Sartorine::VersionInfo::Instance();
    Sartorine::FillStartupVersionInfo(version);
    QCoreApplication::setOrganizationName(version.GetOrganizationName());
    QCoreApplication::setApplicationName(QStringLiteral("Vestoria"));

    QMainWindow window;
    window.setWindowTitle(version.GetOrganizationName() + " - " + version.GetVersionText());
    window.resize(1280, 800);
    window.show();
    const int code = app.exec();
    // The store's elements may hold GUI objects: they go before the
    // application object.
    Sartorine::gLibrary.ClearAll();
    return code;
}
