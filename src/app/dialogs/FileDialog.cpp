#include "app/dialogs/FileDialog.h"

#include <QFileDialog>

namespace Sartorine {

namespace {
FileDialog::Presenter presenter;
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

QString FileDialog::RunQtDialog(Request& request)
{
    const QFileDialog::Options options = QFileDialog::DontUseNativeDialog;
    switch (request.mode) {
    case Mode::OpenFile:
        return QFileDialog::getOpenFileName(request.parent, request.caption, request.folder,
                                            request.filter, &request.selectedFilter, options);
    case Mode::SaveFile:
        return QFileDialog::getSaveFileName(request.parent, request.caption, request.folder,
                                            request.filter, &request.selectedFilter, options);
    case Mode::Folder:
        return QFileDialog::getExistingDirectory(request.parent, request.caption, request.folder,
                                                 options | QFileDialog::ShowDirsOnly);
    }
    return QString();
}

} // namespace Sartorine
