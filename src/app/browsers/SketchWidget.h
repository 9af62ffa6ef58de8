// SketchWidget: the comment list's contents. For now only the widget; the
// sketch list's own code fills it. GUI thread only.
#pragma once

#include <QWidget>

namespace Sartorine {

class SketchWidget : public QWidget {
    Q_OBJECT
public:
    explicit SketchWidget(QWidget* mainWindow) : QWidget(mainWindow) {}
};

} // namespace Sartorine
