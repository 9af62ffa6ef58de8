// ClickLabel: a label that reports every mouse press as clicked(), so a
// picture label can serve as a small toggle (the keep-proportions locks of
// the pattern dialogs, which change its picture themselves). The press goes
// no further. GUI thread only.
#pragma once

#include <QLabel>

namespace Sartorine {

class ClickLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickLabel(QWidget* parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace Sartorine
