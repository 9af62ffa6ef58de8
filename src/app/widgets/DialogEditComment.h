// DialogEditComment: the rich-text editor of one sketch note. It opens over
// the note so that its field covers the note's text; formatting applies to
// the selection or to the word under the cursor and to what is typed next.
// OK writes the text into the note (the caller records the undo step).
// Lives for one exec() on the caller's stack; GUI thread only.
#pragma once

#include "app/widgets/STDialog.h"

#include <QTextCharFormat>

class QComboBox;
class QFontComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTextEdit;
class QVBoxLayout;

namespace Sartorine {

class TitleBar;

class DialogEditComment : public STDialog {
    Q_OBJECT
public:
    // target is the note's text browser, which OK fills.
    DialogEditComment(QWidget* parent, QTextEdit* target);

    void InitControls();
    void ShowFontControls(const QFont& font);
    void ShowColorOnButton(const QColor& colour);

    QGridLayout* gridLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QFontComboBox* comboFont = nullptr;
    QComboBox* comboSize = nullptr;
    QPushButton* pushButtonColor = nullptr;
    QLabel* extraLabel_2 = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QTextEdit* textEdit = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QPushButton* pushButtonBold = nullptr;
    QPushButton* pushButtonItalic = nullptr;
    QPushButton* pushButtonUnderline = nullptr;
    QPushButton* pushButtonStrikeout = nullptr;
    QHBoxLayout* hboxLayout = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

    QTextEdit* target = nullptr; // not owned
    TitleBar* titleBar = nullptr;

    // The colour question; a test answers it instead of the toolkit's
    // dialog. An invalid colour means cancelled.
    using ColorPresenter = std::function<QColor(const QColor& initial, QWidget* parent)>;
    static ColorPresenter SetColorPresenter(ColorPresenter presenter);

public Q_SLOTS:
    void OnCurrentCharFormatChanged(const QTextCharFormat& format);
    void OnTextFamily(const QString& family);
    void OnTextSize(const QString& text);
    void OnChangeColor();
    void OnTextBold();
    void OnTextItalic();
    void OnTextUnderline();
    void OnTextStrikeout();
    void OnApply();

private:
    void BuildForm();
    void PlaceOverCurrentNote();
    void MergeFormatOnWordOrSelection(const QTextCharFormat& format);
};

} // namespace Sartorine
