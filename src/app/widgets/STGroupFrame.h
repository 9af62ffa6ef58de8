// STGroupFrame: a section of a dialog with a bold title row whose arrow folds
// the section's inner frames away. The form owns the frame and its content;
// the title row's widgets are the frame's children. GUI thread only.
#pragma once

#include <QFrame>

class QLabel;

namespace Sartorine {

class STGroupFrame : public QFrame {
    Q_OBJECT
public:
    explicit STGroupFrame(QWidget* parent = nullptr);

    // Adds the title row above the content; only a frame with a box layout
    // gets one.
    void SetTitle(const QString& title);
    // Shows or hides the direct children that are frames but not labels.
    void ShowInnerFrames(bool show);
    bool IsOpen() const { return open; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool open = false;
};

} // namespace Sartorine
