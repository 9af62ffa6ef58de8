// STEditor: a property page's text editor: the property name and a field
// that commits on Return, Enter or leaving it, restores on Escape, and
// selects its text on the first press. GUI thread.
#pragma once

#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace Sartorine {

class STEditor : public QWidget {
    Q_OBJECT
public:
    STEditor(const QString& label, QWidget* parent = nullptr);

    void SetReadOnly(bool readOnly);
    void SetTextSilently(const QString& text);

    QLabel* label = nullptr;
    QLineEdit* lineEdit = nullptr;
    QLabel* labelNone = nullptr;
    QLabel* labelEdit = nullptr;

Q_SIGNALS:
    void editingFinished();

public Q_SLOTS:
    virtual void OnEditingFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QVBoxLayout* baseLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QVBoxLayout* verticalNotifier = nullptr;
    QString textAtFocus;
};

} // namespace Sartorine
