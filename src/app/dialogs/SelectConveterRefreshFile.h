// SelectConveterRefreshFile: "Update Pattern", which of several pattern
// files a refresh reads: one radio button per path, the first checked. OK
// keeps the checked path (GetSelectedFilePath), which stays empty otherwise.
// GUI thread only.
#pragma once

#include "app/widgets/STDialog.h"

#include <QString>
#include <QStringList>

class QButtonGroup;
class QPushButton;

namespace Sartorine {

class TitleBar;

class SelectConveterRefreshFile : public STDialog {
    Q_OBJECT
public:
    // paths holds at least one path.
    SelectConveterRefreshFile(QWidget* parent, const QStringList& paths);

    QString GetSelectedFilePath() const { return selectedPath; }

    QButtonGroup* buttonGroup = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
    TitleBar* titleBar = nullptr;

public Q_SLOTS:
    void OnSelectedFilePath();

private:
    QString selectedPath;
};

} // namespace Sartorine
