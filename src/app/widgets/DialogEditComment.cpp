/*
 * A small frameless editor for the rich text of the current sketch note. The constructor builds
 * the form, fills the controls, lays the window over the note's item and loads its text, and only
 * then connects the slots. From there control runs in a loop: a button or combo box builds a
 * one-property format and merges it into the text, and the text edit reports the format at the
 * cursor back to the controls. The note is not stored in the dialog but looked up from the
 * document store at each use. OK writes the HTML to the note and to the target text edit given at
 * construction.
 */
#include "app/widgets/DialogEditComment.h"

#include "app/widgets/DialogComment.h"
#include "core/TitleBar.h"
#include "core/frame/MainFrameBase.h"
#include "editor/Comment.h"
#include "editor/GarmentStore.h"
#include "editor/SketchEditor.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace Sartorine {

namespace {

// Function-local static, so it exists from the first call and does not depend on the start-up
// order of other statics. It begins empty, which makes OnChangeColor use the standard colour
// dialog.
DialogEditComment::ColorPresenter& EditCommentColorPresenter()
{
    static DialogEditComment::ColorPresenter presenter;
    return presenter;
}

// The name goes into all three picture paths, since arg() replaces every %1: "bold" gives
// spec_btn_text_bold_none.png at rest, spec_btn_text_bold_over.png under the pointer and
// spec_btn_text_bold_on.png while pressed. A picture must exist under each of these names for a
// new button.
QString EditCommentButtonStyle(const char* name)
{
    const QString n = QString::fromLatin1(name);
    return QStringLiteral("QPushButton {border-image: url(:Vestoria/Resources/Spec/spec_btn_text_%1_none.png) 0; "
                          "border-width: 0px; }QPushButton:hover {border-image: "
                          "url(:Vestoria/Resources/Spec/spec_btn_text_%1_over.png) 0}QPushButton:pressed "
                          "{border-image: url(:Vestoria/Resources/Spec/spec_btn_text_%1_on.png) 0}")
        .arg(n);
}

// Null when there is no store, no current sketch editor, an editor of another type, or no current
// note, so callers must check. The dynamic_cast also passes a null editor through as null.
Comment* EditCommentCurrentNote()
{
    GarmentStore* store = DocumentStore();
    auto* sketch = store ? dynamic_cast<SketchEditor*>(store->CurrentSketchEditor()) : nullptr;
    return sketch ? sketch->currentComment : nullptr;
}

// The font is reset to plain so that the button's own look does not take on a bold or italic font
// inherited from the application. Checkable matters: the slots read isChecked() to learn whether
// to set or remove the format.
QPushButton* EditCommentFormatButton(QWidget* parent, const char* name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(19, 19);
    button->setIconSize(QSize(19, 19));
    button->setCheckable(true);
    QFont plain = button->font();
    plain.setBold(false);
    plain.setWeight(50);
    plain.setItalic(false);
    plain.setUnderline(false);
    plain.setStrikeOut(false);
    button->setFont(plain);
    return button;
}

} // namespace

// Hands back the replaced presenter so that a caller can put it back later. Passing an empty one
// returns OnChangeColor to the standard colour dialog. The slot is left moved-from for one line
// only, before the new value goes in.
DialogEditComment::ColorPresenter DialogEditComment::SetColorPresenter(ColorPresenter presenter)
{
    ColorPresenter previous = std::move(EditCommentColorPresenter());
    EditCommentColorPresenter() = std::move(presenter);
    return previous;
}

// The given parent is not used: the dialog is a top-level window that no parent deletes. Order
// matters here. BuildForm comes first because everything after it uses its widgets, and the title
// bar takes the window title it sets.
DialogEditComment::DialogEditComment(QWidget*, QTextEdit* targetIn) : STDialog(nullptr)
{
    BuildForm();
    if (!layout()) new QGridLayout(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowModality(Qt::NonModal);
    titleBar = new TitleBar(this, windowTitle());
    layout()->setMenuBar(titleBar);
    // Must run before the note's text is loaded, because it clears the text edit.
    InitControls();
    target = targetIn;
    PlaceOverCurrentNote();
    // Without a target the editor stays empty, even when the note has text. The text passes
    // through ShowCommentText, so plain text is not read as markup.
    if (Comment* note = EditCommentCurrentNote(); target && note && !note->text.isEmpty())
        ShowCommentText(textEdit, note->text);

    titleBar->setFixedHeight(7);
    if (titleBar->rightSpacer) titleBar->rightSpacer->setFixedWidth(0);
    if (titleBar->captionLabel) titleBar->captionLabel->setText(QString());
    titleBar->hide();

    setStyleSheet(QStringLiteral("QDialog {border: none; background-color: white; color: black}"));
    textEdit->setStyleSheet(QStringLiteral("QTextEdit {background-color: transparent; color: black}"));
    pushButtonBold->setStyleSheet(EditCommentButtonStyle("bold"));
    pushButtonItalic->setStyleSheet(EditCommentButtonStyle("italic"));
    pushButtonUnderline->setStyleSheet(EditCommentButtonStyle("underline"));
    pushButtonStrikeout->setStyleSheet(EditCommentButtonStyle("strikethrough"));
    pushButtonColor->setStyleSheet(
        QStringLiteral("QPushButton {border-image: none; border-color: transparent; color: black}"));
    const QString plainButton = QStringLiteral(
        "QPushButton {border-image: none; border-width: 0px; background-color: white; color: black}");
    okButton->setStyleSheet(plainButton);
    cancelButton->setStyleSheet(plainButton);
    const QString box = QStringLiteral("QComboBox {background-color: white; color: black}");
    comboFont->setStyleSheet(box);
    comboSize->setStyleSheet(box);

    // BuildForm has already connected this click to accept, and Qt calls slots in the order of
    // connection, so OnApply runs after accept. It therefore must not rely on the dialog still
    // being visible.
    connect(okButton, &QPushButton::clicked, this, &DialogEditComment::OnApply);
    connect(pushButtonColor, &QPushButton::clicked, this, &DialogEditComment::OnChangeColor);
    // Connected after the text is loaded, so loading does not move the controls; later cursor
    // moves and format changes do.
    connect(textEdit, &QTextEdit::currentCharFormatChanged, this,
            &DialogEditComment::OnCurrentCharFormatChanged, Qt::UniqueConnection);
    // activated fires only on a user's choice, not on setCurrentIndex, so ShowFontControls can set
    // the combo boxes without changing the text. The overload has to be named because the signal
    // also exists with an int.
    connect(comboFont, QOverload<const QString&>::of(&QComboBox::activated), this,
            &DialogEditComment::OnTextFamily, Qt::UniqueConnection);
    connect(comboSize, QOverload<const QString&>::of(&QComboBox::activated), this,
            &DialogEditComment::OnTextSize, Qt::UniqueConnection);
    connect(pushButtonBold, &QPushButton::clicked, this, &DialogEditComment::OnTextBold,
            Qt::UniqueConnection);
    connect(pushButtonItalic, &QPushButton::clicked, this, &DialogEditComment::OnTextItalic,
            Qt::UniqueConnection);
    connect(pushButtonUnderline, &QPushButton::clicked, this, &DialogEditComment::OnTextUnderline,
            Qt::UniqueConnection);
    connect(pushButtonStrikeout, &QPushButton::clicked, this, &DialogEditComment::OnTextStrikeout,
            Qt::UniqueConnection);
    // Replaces the size that InitControls chose with the application font's. A font set in pixels
    // reports -1, which matches no entry and leaves nothing selected.
    comboSize->setCurrentIndex(
        comboSize->findText(QString::number(QApplication::font().pointSize()), Qt::MatchExactly |
                                                                                  Qt::MatchCaseSensitive));
}

// Creates widgets and layouts only; sizes in the list, colours and the note's text come later from
// the constructor.
void DialogEditComment::BuildForm()
{
    setObjectName(QStringLiteral("DialogEditComment"));
    resize(152, 141);
    setStyleSheet(QString());
    // Only this layout is given the dialog, as a widget holds one top-level layout. The others
    // start without a parent and get their owner when addLayout puts them into another.
    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(2);
    verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(1);

    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(1);
    comboFont = new QFontComboBox(this);
    comboFont->setObjectName(QStringLiteral("comboFont"));
    comboFont->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    comboFont->setMinimumSize(50, 20);
    comboFont->setMaximumSize(100, 20);
    comboFont->setSizeIncrement(34, 0);
    comboFont->setBaseSize(34, 0);
    // Where the family is missing, the toolkit's font matching picks one.
    QFont family(QString::fromUtf8("\xeb\xa7\x91\xec\x9d\x80 \xea\xb3\xa0\xeb\x94\x95"));
    family.setPointSize(7);
    comboFont->setCurrentFont(family);
    comboSize = new QComboBox(this);
    comboSize->setObjectName(QStringLiteral("comboSize"));
    comboSize->setEditable(true);
    comboSize->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    comboSize->setMinimumSize(40, 20);
    comboSize->setMaximumSize(80, 20);
    pushButtonColor = new QPushButton(this);
    pushButtonColor->setObjectName(QStringLiteral("pushButtonColor"));
    pushButtonColor->setFixedSize(30, 20);
    pushButtonColor->setAutoFillBackground(true);
    pushButtonColor->setIconSize(QSize(30, 30));
    pushButtonColor->setCheckable(false);
    // Push buttons in a dialog are auto-default unless told otherwise; this keeps Enter from
    // opening the colour choice through this button.
    pushButtonColor->setAutoDefault(false);
    pushButtonColor->setFlat(true);
    extraLabel_2 = new QLabel(this);
    extraLabel_2->setObjectName(QStringLiteral("extraLabel_2"));
    extraLabel_2->setEnabled(false);
    extraLabel_2->setFixedSize(22, 20);
    extraLabel_2->setLineWidth(0);
    horizontalLayout_2->addWidget(comboFont);
    horizontalLayout_2->addWidget(comboSize);
    horizontalLayout_2->addWidget(pushButtonColor);
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    horizontalLayout_2->addWidget(extraLabel_2);
    verticalLayout->addLayout(horizontalLayout_2);

    horizontalLayout_3 = new QHBoxLayout();
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    horizontalLayout_3->setSpacing(2);
    textEdit = new QTextEdit(this);
    textEdit->setObjectName(QStringLiteral("textEdit"));
    textEdit->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Expanding);
    textEdit->setMinimumWidth(50);
    textEdit->setLineWidth(0);
    // The text comes from a garment file: it loads nothing it names.
    textEdit->setDocument(new CommentTextDocument(textEdit));
    textEdit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard |
                                      Qt::LinksAccessibleByMouse | Qt::TextEditable);
    verticalLayout_2 = new QVBoxLayout();
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setSpacing(2);
    pushButtonBold = EditCommentFormatButton(this, "pushButtonBold");
    pushButtonItalic = EditCommentFormatButton(this, "pushButtonItalic");
    pushButtonUnderline = EditCommentFormatButton(this, "pushButtonUnderline");
    pushButtonStrikeout = EditCommentFormatButton(this, "pushButtonStrikeout");
    verticalLayout_2->addWidget(pushButtonBold);
    verticalLayout_2->addWidget(pushButtonItalic);
    verticalLayout_2->addWidget(pushButtonUnderline);
    verticalLayout_2->addWidget(pushButtonStrikeout);
    verticalLayout_2->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    horizontalLayout_3->addWidget(textEdit);
    horizontalLayout_3->addLayout(verticalLayout_2);
    verticalLayout->addLayout(horizontalLayout_3);

    hboxLayout = new QHBoxLayout();
    hboxLayout->setObjectName(QStringLiteral("hboxLayout"));
    hboxLayout->setSpacing(0);
    hboxLayout->setContentsMargins(0, 0, 0, 0);
    hboxLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    okButton = new QPushButton(this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    okButton->setMaximumWidth(55);
    cancelButton = new QPushButton(this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    cancelButton->setMaximumWidth(55);
    hboxLayout->addWidget(okButton);
    hboxLayout->addWidget(cancelButton);
    hboxLayout->addItem(new QSpacerItem(22, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    verticalLayout->addLayout(hboxLayout);

    horizontalLayout->addLayout(verticalLayout);
    gridLayout->addLayout(horizontalLayout, 0, 0);

    setWindowTitle(tr("Text Edit"));
    okButton->setText(tr("OK"));
    cancelButton->setText(tr("Cancel"));
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    comboSize->setCurrentIndex(-1);
}

// The size list must be filled before ShowFontControls, which can only select entries that are
// already there.
void DialogEditComment::InitControls()
{
    textEdit->clear();
    comboSize->clear();
    for (int size : QFontDatabase::standardSizes()) comboSize->addItem(QString::number(size));
    QPixmap black(pushButtonColor->width(), pushButtonColor->height());
    black.fill(Qt::black);
    pushButtonColor->setIcon(black);
    textEdit->setFocus();
    ShowFontControls(textEdit->font());
    ShowColorOnButton(textEdit->textColor());
}

// Does nothing without a current note or an item showing it, so the dialog then keeps the geometry
// from BuildForm.
void DialogEditComment::PlaceOverCurrentNote()
{
    Comment* note = EditCommentCurrentNote();
    CommentItem* item = CommentItemOf(note);
    if (!note || !item) return;
    int gx = 0, gy = 0;
    if (MainFrameBase* frame = MainFrame()) frame->GetView3DGlobalOrigin(gx, gy);
    // The item's position is in fractions; int() drops them toward zero.
    const QRect n(QPoint(int(item->pos().x()), int(item->pos().y())), item->widget->size());
    const QRect b = item->widget->textBrowser->geometry();
    const QRect d = geometry();
    const QRect e = textEdit->geometry();
    // QRect::right() is left + width - 1, and bottom() likewise, so the dialog is 22 wider than
    // the browser and 63 taller than the note. With the view at (100, 50), a note at (30, 40)
    // sized 180x150, a browser 160 wide at top 0, d.top() 0 and e.top() 21, the result is x 129, y
    // 91, width 182, height 213. Without a main frame the view origin counts as (0, 0).
    setGeometry(gx + n.left() - 1, gy + n.top() + d.top() + e.top() - b.top() - 20,
                b.right() - b.left() + 23, n.bottom() - n.top() + 64);
}

// Shows a format without applying it: setChecked and setCurrentIndex emit neither clicked nor
// activated, the signals the slots listen to. Changing those connections to toggled or
// currentIndexChanged would feed each display update back into the text.
void DialogEditComment::ShowFontControls(const QFont& font)
{
    const Qt::MatchFlags exact = Qt::MatchExactly | Qt::MatchCaseSensitive;
    // QFontInfo gives the family really in use, which may differ from the one requested when that
    // is not installed.
    comboFont->setCurrentIndex(comboFont->findText(QFontInfo(font).family(), exact));
    // Sizes are compared as text: 12.0 becomes "12" and is found, while 10.5 becomes "10.5" and
    // selects nothing unless the list holds it.
    comboSize->setCurrentIndex(comboSize->findText(QString::number(font.pointSizeF()), exact));
    pushButtonBold->setChecked(font.bold());
    pushButtonItalic->setChecked(font.italic());
    pushButtonUnderline->setChecked(font.underline());
    pushButtonStrikeout->setChecked(font.strikeOut());
}

void DialogEditComment::ShowColorOnButton(const QColor& colour)
{
    QPixmap filled(pushButtonColor->width(), pushButtonColor->height());
    filled.fill(colour);
    pushButtonColor->setIcon(filled);
}

// Merging changes only the properties set in the format, so making a word bold keeps its colour
// and size. That is why each slot passes a format with a single property.
void DialogEditComment::MergeFormatOnWordOrSelection(const QTextCharFormat& format)
{
    QTextCursor cursor = textEdit->textCursor();
    // textCursor() returns a copy, so selecting the word here formats it without showing a
    // selection to the user.
    if (!cursor.hasSelection()) cursor.select(QTextCursor::WordUnderCursor);
    cursor.mergeCharFormat(format);
    // Covers what is typed next, also where the cursor touches no word and the merge above has no
    // text to change.
    textEdit->mergeCurrentCharFormat(format);
}

void DialogEditComment::OnCurrentCharFormatChanged(const QTextCharFormat& format)
{
    ShowFontControls(format.font());
    ShowColorOnButton(format.foreground().color());
}

void DialogEditComment::OnTextFamily(const QString& family)
{
    QTextCharFormat format;
    format.setFontFamily(family);
    MergeFormatOnWordOrSelection(format);
}

// The size box is editable, so any text can arrive: "abc", "0" and "-3" are ignored. Writing the
// test as !(size > 0.0) turns away NaN too, which size <= 0.0 would let through.
void DialogEditComment::OnTextSize(const QString& text)
{
    bool ok = false;
    const double size = text.toDouble(&ok);
    if (!ok || !(size > 0.0)) return;
    QTextCharFormat format;
    format.setFontPointSize(size);
    MergeFormatOnWordOrSelection(format);
}

void DialogEditComment::OnChangeColor()
{
    const QColor initial = textEdit->textColor();
    const ColorPresenter& presenter = EditCommentColorPresenter();
    const QColor colour = presenter ? presenter(initial, this) : QColorDialog::getColor(initial, this);
    // An invalid colour means the choice was cancelled; text and button stay as they were.
    if (!colour.isValid()) return;
    QTextCharFormat format;
    format.setForeground(QBrush(colour));
    MergeFormatOnWordOrSelection(format);
    ShowColorOnButton(colour);
}

// The button has already toggled when clicked is emitted, so isChecked() is the new state. 75 and
// 50 are Qt 5's bold and normal weights.
void DialogEditComment::OnTextBold()
{
    QTextCharFormat format;
    format.setFontWeight(pushButtonBold->isChecked() ? 75 : 50);
    MergeFormatOnWordOrSelection(format);
}

void DialogEditComment::OnTextItalic()
{
    QTextCharFormat format;
    format.setFontItalic(pushButtonItalic->isChecked());
    MergeFormatOnWordOrSelection(format);
}

void DialogEditComment::OnTextUnderline()
{
    QTextCharFormat format;
    format.setFontUnderline(pushButtonUnderline->isChecked());
    MergeFormatOnWordOrSelection(format);
}

void DialogEditComment::OnTextStrikeout()
{
    QTextCharFormat format;
    format.setFontStrikeOut(pushButtonStrikeout->isChecked());
    MergeFormatOnWordOrSelection(format);
}

// The note keeps the HTML without the black font wrapper, so repeated edits do not nest one
// wrapper in another; only the target gets it, as the default for text with no colour of its own.
// toHtml() returns a full document even for an empty editor, so the note's text is not an empty
// string afterwards.
void DialogEditComment::OnApply()
{
    const QString html = textEdit->toHtml();
    if (Comment* note = EditCommentCurrentNote()) note->text = html;
    if (target)
        target->setHtml(QStringLiteral("<font color=\"black\">") + html + QStringLiteral("</font>"));
}

} // namespace Sartorine
