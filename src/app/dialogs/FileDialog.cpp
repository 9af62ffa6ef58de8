#include "app/dialogs/FileDialog.h"

#include "core/Failure.h"
#include "core/Utility.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QStandardPaths>
#include <QTreeView>

namespace Sartorine {

namespace {
FileDialog::Presenter presenter;

// The first extension a name filter lists ("Garment File (*.zpac *.png)"
// gives "zpac"); none for "*" or "*.*".
QString FirstFilterSuffix(const QString& filter)
{
    const int open = filter.lastIndexOf(QLatin1Char('('));
    const int close = filter.lastIndexOf(QLatin1Char(')'));
    const QString patterns = open >= 0 && close > open ? filter.mid(open + 1, close - open - 1) : filter;
    for (const QString& pattern : patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!pattern.startsWith(QLatin1String("*."))) continue;
        const QString suffix = pattern.mid(2);
        if (!suffix.isEmpty() && !suffix.contains(QLatin1Char('*')) && !suffix.contains(QLatin1Char('?')))
            return suffix;
        break;
    }
    return QString();
}
} // namespace

QString UnrememberedDialogFolder()
{
    // A documents folder that is not there (a fresh account may have none)
    // would leave the dialog in the working folder: the home folder then.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    return folder.endsWith('/') ? folder : folder + '/';
}

bool CheckSavePath(const QString& path)
{
    if (CanOpenReadWrite(path)) return true;
    const QString folder = QFileInfo(path).absolutePath();
    ShowMessageBox(QFileInfo::exists(folder)
                       ? QCoreApplication::translate("FileDialog", "No write permission.")
                       : QCoreApplication::translate("FileDialog", "The folder %1 does not exist.")
                             .arg(folder));
    return false;
}

FileDialog::Presenter FileDialog::SetPresenter(Presenter p)
{
    Presenter previous = std::move(presenter);
    presenter = std::move(p);
    return previous;
}

QString FileDialog::Present(Request& request, QString* selectedFilter)
{
    if (selectedFilter) request.selectedFilter = *selectedFilter;
    // With no folder Qt's dialog would start wherever the program runs.
    if (request.folder.isEmpty()) request.folder = UnrememberedDialogFolder();
    const QString path = presenter ? presenter(request) : RunQtDialog(request);
    if (selectedFilter) *selectedFilter = request.selectedFilter;
    return path;
}

QString FileDialog::GetOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                                    const QString& filter, QString* selectedFilter)
{
    Request request{Mode::OpenFile, parent, caption, folder, filter, QString()};
    return Present(request, selectedFilter);
}

QString FileDialog::GetSaveFileName(QWidget* parent, const QString& caption, const QString& folder,
                                    const QString& filter, QString* selectedFilter)
{
    Request request{Mode::SaveFile, parent, caption, folder, filter, QString()};
    return Present(request, selectedFilter);
}

QString FileDialog::GetExistingDirectory(QWidget* parent, const QString& caption,
                                         const QString& folder)
{
    Request request{Mode::Folder, parent, caption, folder, QString(), QString()};
    return Present(request, nullptr);
}

void FileDialog::Prepare(QFileDialog& dialog, const Request& request)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    switch (request.mode) {
    case Mode::OpenFile: dialog.setFileMode(QFileDialog::ExistingFile); break;
    case Mode::SaveFile:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        break;
    case Mode::Folder:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    if (request.mode != Mode::Folder && !request.selectedFilter.isEmpty())
        dialog.selectNameFilter(request.selectedFilter);
    // A name typed without a suffix takes the chosen kind's, as a desktop's
    // own save dialog gives it: else the file is written under the bare name,
    // which the open dialog's filters never list. The overwrite question is
    // then asked of the name that is written.
    if (request.mode == Mode::SaveFile) {
        dialog.setDefaultSuffix(FirstFilterSuffix(dialog.selectedNameFilter()));
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog](const QString& filter) {
                             dialog.setDefaultSuffix(FirstFilterSuffix(filter));
                         });
    }
    // The detail view's columns after the name are as wide as what they
    // show: at their first widths the program's font cut the sizes and
    // dates ("825...tes"). The name takes the rest.
    if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = view->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
}

QString FileDialog::RunQtDialog(Request& request)
{
    QFileDialog dialog(request.parent, request.caption, request.folder,
                       request.mode == Mode::Folder ? QString() : request.filter);
    Prepare(dialog, request);
    if (dialog.exec() != QDialog::Accepted) return QString();
    if (request.mode != Mode::Folder) request.selectedFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().value(0);
}

} // namespace Sartorine
