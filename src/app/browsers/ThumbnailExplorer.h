// ThumbnailExplorer: the library's file browser. For now only the widget with
// its root folder and the window it opens files through; the library's own
// code shows the folder. GUI thread only.
#pragma once

#include <QString>
#include <QWidget>

namespace Sartorine {

class VestoriaInterface;

class ThumbnailExplorer : public QWidget {
    Q_OBJECT
public:
    ThumbnailExplorer(const QString& rootPath, VestoriaInterface* window, QWidget* parent)
        : QWidget(parent),
          rootPath(rootPath),
          window(window)
    {
    }
    const QString& RootPath() const { return rootPath; }

private:
    QString rootPath;
    VestoriaInterface* window = nullptr;
};

} // namespace Sartorine
