/*
 * Shows a named text field that looks like plain text until it gets the focus, with a pencil
 * picture telling the two states apart. The child widgets send their events through eventFilter,
 * which swaps the pencils and styles, keeps the text for Escape and turns Enter into leaving the
 * field. QLineEdit then reports editingFinished, and OnEditingFinished passes it on as the
 * editor's own signal. The methods that change the field from code cut that connection first and
 * restore it at the end, so their changes are not taken for an edit by the user.
 */
#include "app/widgets/STEditor.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QVBoxLayout>

namespace Sartorine {

namespace {
// Makes one 19 by 19 picture label; the picture is scaled to fit. The parent owns it.
QLabel* Pencil(QWidget* parent, const char* name, const char* picture)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFixedSize(19, 19);
    label->setAutoFillBackground(true);
    label->setScaledContents(true);
    label->setPixmap(QPixmap(QLatin1String(picture)));
    return label;
}
} // namespace

STEditor::STEditor(const QString& text, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("STEditor"));
    resize(128, 47);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAutoFillBackground(true);
    baseLayout = new QVBoxLayout(this);
    baseLayout->setObjectName(QStringLiteral("baseLayout"));
    baseLayout->setSpacing(0);
    baseLayout->setContentsMargins(0, 0, 0, 0);
    horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(0, -1, 0, -1);
    label = new QLabel(this);
    label->setObjectName(QStringLiteral("label"));
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    label->setMinimumSize(15, 25);
    label->setMaximumHeight(25);
    lineEdit = new QLineEdit(this);
    lineEdit->setObjectName(QStringLiteral("lineEdit"));
    lineEdit->setFixedSize(83, 22);
    lineEdit->setFocusPolicy(Qt::StrongFocus);
    lineEdit->setFrame(true);
    verticalNotifier = new QVBoxLayout;
    verticalNotifier->setObjectName(QStringLiteral("VerticalNotifier"));
    verticalNotifier->setSpacing(0);
    verticalNotifier->setContentsMargins(-1, -1, 4, -1);
    labelNone = Pencil(this, "labelNone", ":/Vestoria/Resources/Property/property_icon_rename_none.png");
    // Both pencils sit in the same layout, and hiding one gives its place to the other, so they
    // have to be switched as a pair.
    labelEdit = Pencil(this, "labelEdit", ":/Vestoria/Resources/Property/property_icon_rename_on.png");
    verticalNotifier->addWidget(labelNone);
    verticalNotifier->addWidget(labelEdit);
    horizontalLayout->addWidget(label);
    horizontalLayout->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    horizontalLayout->addWidget(lineEdit);
    horizontalLayout->addLayout(verticalNotifier);
    baseLayout->addLayout(horizontalLayout);

    labelNone->show();
    labelEdit->hide();
    lineEdit->installEventFilter(this);
    // Only the resting pencil is watched, as a press on it starts editing. The other one is seen
    // only while the field is already being edited.
    labelNone->installEventFilter(this);
    lineEdit->setStyleSheet(QStringLiteral("QLineEdit {border-color: transparent;} QLineEdit[readOnly=\"true\"] {color: %1;}")
                                .arg(QStringLiteral("#464647")));
    connect(lineEdit, &QLineEdit::editingFinished, this, &STEditor::OnEditingFinished);
    label->setText(text);
}

void STEditor::OnEditingFinished()
{
    // A second editingFinished raised while the receivers run (a message
    // box taking the focus) is not passed on.
    disconnect(lineEdit, &QLineEdit::editingFinished, this, &STEditor::OnEditingFinished);
    Q_EMIT editingFinished();
    // Runs after the receivers have returned and uses the members, so a receiver must not delete
    // this editor from within the signal.
    connect(lineEdit, &QLineEdit::editingFinished, this, &STEditor::OnEditingFinished);
}

bool STEditor::eventFilter(QObject* watched, QEvent* event)
{
    // Comes before the switch so that a read-only field ignores the rest: no pencil change, no
    // editing style, and no focus from a press on the pencil.
    if (lineEdit->isReadOnly()) {
        // A read-only QLineEdit leaves typed text keys to the window's
        // shortcuts (a digit turns the 3D camera); the focused field keeps
        // them, as a writable one does.
        if (event->type() == QEvent::ShortcutOverride && watched == lineEdit) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Shift and the keypad flag still count as typing; Ctrl, Alt and Meta do not. Shift+1
            // is left with no modifier and its key lies below Key_Escape, where the printable keys
            // are, so the field keeps it. Ctrl+C keeps its Ctrl and F1 lies above Key_Escape, so
            // both go on as usual.
            const Qt::KeyboardModifiers typing = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
            if (typing == Qt::NoModifier && key->key() < Qt::Key_Escape) {
                // An accepted ShortcutOverride tells Qt to deliver the key to the focused widget
                // as a normal key press instead of running a shortcut.
                event->accept();
                return true;
            }
        }
        return false;
    }
    switch (event->type()) {
    case QEvent::FocusIn:
        labelNone->hide();
        labelEdit->show();
        // What Escape goes back to. It is taken again on each FocusIn, before the user can type.
        textAtFocus = lineEdit->text();
        lineEdit->setStyleSheet(QStringLiteral("QLineEdit{ background: %1;border-left-color: %2; border-top-color: "
                                               "%2; border-right-color: %3; border-bottom-color: %3;}")
                                    .arg(QStringLiteral("#1D1D1F"), QStringLiteral("#000000"),
                                         QStringLiteral("#1E1E1F")));
        // Passed on, because QLineEdit needs its own focus events to show the cursor and, on
        // FocusOut, to raise editingFinished.
        return false;
    case QEvent::FocusOut:
        labelNone->show();
        labelEdit->hide();
        lineEdit->setStyleSheet(QStringLiteral("QLineEdit{background-color: transparent; border-color: transparent;}"));
        return false;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            // Only puts the old text back. The focus stays in the field and the key press still
            // goes on to QLineEdit.
            lineEdit->setText(textAtFocus);
            return false;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Leaving the field commits it.
            focusNextChild();
            // Consumed so that QLineEdit does not handle Enter as well, which would raise
            // editingFinished on top of the one from losing the focus.
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonPress:
        if (watched == lineEdit) {
            // The first click selects the whole text and is consumed, since QLineEdit would
            // otherwise place its cursor and drop the selection. A click while text is selected
            // passes through, so a second click sets the cursor. In an empty field there is never
            // a selection, and each press ends here.
            if (!lineEdit->hasSelectedText()) {
                lineEdit->selectAll();
                return true;
            }
            return false;
        }
        if (watched == labelNone) {
            // Moving the focus sends a FocusIn through this same filter, so the pencils and the
            // style have already changed when the text is selected.
            lineEdit->setFocus(Qt::OtherFocusReason);
            lineEdit->selectAll();
        }
        return false;
    default: return false;
    }
}

void STEditor::SetReadOnly(bool readOnly)
{
    disconnect(lineEdit, &QLineEdit::editingFinished, this, &STEditor::OnEditingFinished);
    lineEdit->setReadOnly(readOnly);
    // Set after setReadOnly: Qt matches a selector such as [readOnly="true"] when the sheet is
    // applied, not when the property changes, so the other order could leave the old text colour.
    lineEdit->setStyleSheet(QStringLiteral("QLineEdit {background-color : transparent; border-color: transparent; "
                                           "color: %1;}QLineEdit[readOnly=\"true\"] {color: %2;}")
                                .arg(QStringLiteral("#F5F5F9"), QStringLiteral("#464647")));
    labelNone->show();
    labelEdit->hide();
    labelNone->setPixmap(QPixmap());
    label->setStyleSheet(QStringLiteral("color: %1;").arg(readOnly ? QStringLiteral("#464647") : QStringLiteral("#F5F5F9")));
    connect(lineEdit, &QLineEdit::editingFinished, this, &STEditor::OnEditingFinished);
}

// Replaces the text without the editor's editingFinished. QLineEdit still emits textChanged, so
// anything connected to that directly on lineEdit is told.
void STEditor::SetTextSilently(const QString& text)
{
    disconnect(lineEdit, &QLineEdit::editingFinished, this, &STEditor::OnEditingFinished);
    lineEdit->setText(text);
    // setText leaves the cursor at the end, which would scroll a text longer than the field to its
    // tail; position 0 shows its beginning.
    lineEdit->setCursorPosition(0);
    connect(lineEdit, &QLineEdit::editingFinished, this, &STEditor::OnEditingFinished);
}

} // namespace Sartorine
