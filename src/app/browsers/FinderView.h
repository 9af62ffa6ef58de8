// FinderView: the tiles of one library folder, three to a row: ".." first,
// then the sub-folders, then the files, leaving out the preview pictures
// beside packed garments and projects and the kinds nobody opens from here.
// Built whole in its constructor; the panel builds a new one for every
// folder it shows. FinderStatus: the strip below it with one file name.
// GUI thread only.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

class QGridLayout;
class QLabel;

namespace Sartorine {

class FinderIconProvider;
class FinderInterface;
class VestoriaInterface;

class FinderView : public QWidget {
public:
    FinderView(const QString& folderPath, FinderInterface* browser, VestoriaInterface* mainWindow,
               QWidget* parent);
    ~FinderView() override;

    // Appends the entries to show; false for a root or unreadable folder.
    static bool GetEntryList(const QString& folderPath, QStringList& entries);
    // Takes the preview pictures of packed garments and projects out of a
    // folder listing.
    static void RemovePreviewImages(QStringList& entries);
    void ClearIcons();

    // In grid order, filler tiles included.
    std::vector<FinderIconProvider*> m_iconProviders;

private:
    void InitUI(const QString& folderPath);
    void Populate(const QString& folderPath);

    QString folderPath;
    FinderInterface* browser = nullptr;
    VestoriaInterface* mainWindow = nullptr;
    QGridLayout* grid = nullptr;
};

class FinderStatus : public QWidget {
public:
    explicit FinderStatus(QWidget* parent);

    void SetFileName(const QString& name);
    const QString& GetFileName() const { return text; }
    QLabel* GetLabel() const { return label; }

private:
    QString text;
    QLabel* label = nullptr;
};

} // namespace Sartorine
