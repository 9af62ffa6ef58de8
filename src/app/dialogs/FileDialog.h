// FileDialog: the one way the window asks the user for a file or a folder.
// Every request goes through one installable presenter: with none installed
// Qt's own (non-native) QFileDialog runs modally, so a run under Xvfb looks
// and behaves as on a desktop; a test presenter answers instead, so no test
// blocks on a modal dialog. GUI thread only.
#pragma once

#include <QString>

#include <functional>

class QFileDialog;
class QWidget;

namespace Sartorine {

// Where a dialog starts while nothing is remembered: the user's documents
// folder (with a slash), never the program's own folder.
QString UnrememberedDialogFolder();
// Whether a chosen save path can be written; when not, the user is told why
// (the folder is missing, or there is no permission) and false returned.
bool CheckSavePath(const QString& path);

class FileDialog {
public:
    enum class Mode { OpenFile, SaveFile, Folder };

    // One request. The presenter returns the chosen path (empty when the user
    // cancelled) and may set selectedFilter to the filter the user chose.
    // A folder request has no filter.
    struct Request {
        Mode mode = Mode::OpenFile;
        QWidget* parent = nullptr;
        QString caption;
        QString folder;         // start folder, or a file path to preselect;
                                // an empty one is UnrememberedDialogFolder()
        QString filter;         // ";;"-separated filter list
        QString selectedFilter; // in: preselected filter; out: the chosen one
    };

    using Presenter = std::function<QString(Request&)>;
    // Installs a presenter (an empty one restores Qt's dialog) and returns the
    // previous one.
    static Presenter SetPresenter(Presenter presenter);

    // selectedFilter may be null; when given it is both the preselection and
    // the filter the user chose.
    static QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                                   const QString& filter, QString* selectedFilter = nullptr);
    static QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& folder,
                                   const QString& filter, QString* selectedFilter = nullptr);
    static QString GetExistingDirectory(QWidget* parent, const QString& caption,
                                        const QString& folder);

    // What runs when no presenter is installed: Qt's own dialog.
    static QString RunQtDialog(Request& request);
    // Sets a Qt dialog up for the request as RunQtDialog shows it.
    static void Prepare(QFileDialog& dialog, const Request& request);

private:
    static QString Present(Request& request, QString* selectedFilter);
};

} // namespace Sartorine
