// The avatar editor's widget tree. Rows and texts come from tables so the
// tree and its translation walk the same list.
#include "app/avatareditor/DialogAvatarEditorForm.h"

#include "app/widgets/STFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

using Form = Ui_DialogAvatarEditor;

// The slider is "horizontalSlider" and the spin box "doubleSpinBox" followed
// by the measure's name.
struct MeasureRow {
    // Object name given to the row's horizontal layout; no form member keeps the layout itself.
    const char* layout;
    const char* label;
    // English source text. It goes through Tr on every retranslateUi, so the label is created
    // empty and is filled only then.
    const char* text;
    // Suffix for the two object names, not a text for the user. "ToNeck" gives
    // "horizontalSliderToNeck" and "doubleSpinBoxToNeck", the same as the form members the row
    // points to; keep suffix and members in step when adding a row.
    const char* measure;
    QSlider* Form::*slider; // null: the empty label `filler` stands in its place
    const char* filler;
    // Pointer to the form member that receives the new spin box. FillBlock writes through it, so a
    // row wired to the wrong member would leave the right one unset.
    QDoubleSpinBox* Form::*spin;
    const char* lineAfter; // null for a block's last row
};

// Table order is the order on screen, top to bottom. Four rows carry three separator names,
// because a line stands only between rows.
const MeasureRow kHeightRows[] = {
    {"horizontalLayout_13", "label_Height_ToNeck", "To Neck", "ToNeck",
     &Form::horizontalSliderToNeck, nullptr, &Form::doubleSpinBoxToNeck, "line_15"},
    {"horizontalLayout_14", "label_Height_ToWaist", "To Waist", "ToWaist",
     &Form::horizontalSliderToWaist, nullptr, &Form::doubleSpinBoxToWaist, "line_13"},
    {"horizontalLayout_15", "label_Height_ToHip", "To Hip", "ToHip", &Form::horizontalSliderToHip,
     nullptr, &Form::doubleSpinBoxToHip, "line_16"},
    {"horizontalLayout_16", "label_Height_ToKnee", "To Knee", "ToKnee",
     &Form::horizontalSliderToKnee, nullptr, &Form::doubleSpinBoxToKnee, nullptr},
};

// Head and Back have no slider and so become display-only rows. The measure here is "HeadLength",
// not "Head", since the width block already uses "Head" and findChild needs distinct object names.
const MeasureRow kLengthRows[] = {
    {"horizontalLayout_17", "label_Length_Head", "Head", "HeadLength", nullptr, "label_67",
     &Form::doubleSpinBoxHeadLength, "line_31"},
    {"horizontalLayout_18", "label_Length_Neck", "Neck", "NeckLength",
     &Form::horizontalSliderNeckLength, nullptr, &Form::doubleSpinBoxNeckLength, "line_30"},
    {"horizontalLayout_19", "label_Length_Back", "Back", "BackLength", nullptr, "label_68",
     &Form::doubleSpinBoxBackLength, "line_29"},
    {"horizontalLayout_20", "label_Length_Shoulder", "Shoulder", "ShoulderWidth",
     &Form::horizontalSliderShoulderWidth, nullptr, &Form::doubleSpinBoxShoulderWidth, "line_28"},
    {"horizontalLayout_21", "label_Length_Arm", "Arm", "ArmLength",
     &Form::horizontalSliderArmLength, nullptr, &Form::doubleSpinBoxArmLength, "line_27"},
    {"horizontalLayout_22", "label_Length_UpperArm", "Upper Arm", "UpperArmLength",
     &Form::horizontalSliderUpperArmLength, nullptr, &Form::doubleSpinBoxUpperArmLength, nullptr},
};

// Seventeen rows, each with a slider. The labels repeat texts of the length block such as "Head"
// and "Neck", which is harmless because lookups go by the object name, label_Width_Head against
// label_Length_Head.
const MeasureRow kWidthRows[] = {
    {"horizontalLayout_23", "label_Width_Head", "Head", "Head", &Form::horizontalSliderHead,
     nullptr, &Form::doubleSpinBoxHead, "line_2"},
    {"horizontalLayout_24", "label_Width_Neck", "Neck", "Neck", &Form::horizontalSliderNeck,
     nullptr, &Form::doubleSpinBoxNeck, "line_3"},
    {"horizontalLayout_25", "label_Width_UpperChest", "Upper Chest", "UpperChest",
     &Form::horizontalSliderUpperChest, nullptr, &Form::doubleSpinBoxUpperChest, "line_5"},
    {"horizontalLayout_26", "label_Width_UpperBack", "Upper Back", "UpperBack",
     &Form::horizontalSliderUpperBack, nullptr, &Form::doubleSpinBoxUpperBack, "line_7"},
    {"horizontalLayout_27", "label_Width_Chest", "Chest", "Chest", &Form::horizontalSliderChest,
     nullptr, &Form::doubleSpinBoxChest, "line_6"},
    {"horizontalLayout_28", "label_Width_Waist", "Waist", "Waist", &Form::horizontalSliderWaist,
     nullptr, &Form::doubleSpinBoxWaist, "line_8"},
    {"horizontalLayout_29", "label_Width_Hip", "Hip", "Hip", &Form::horizontalSliderHip, nullptr,
     &Form::doubleSpinBoxHip, "line_9"},
    {"horizontalLayout_30", "label_Width_Bicep", "Bicep", "Bicep", &Form::horizontalSliderBicep,
     nullptr, &Form::doubleSpinBoxBicep, "line_10"},
    {"horizontalLayout_31", "label_Width_Elbow", "Elbow", "Elbow", &Form::horizontalSliderElbow,
     nullptr, &Form::doubleSpinBoxElbow, "line_11"},
    {"horizontalLayout_32", "label_Width_Forearm", "Forearm", "Forearm",
     &Form::horizontalSliderForearm, nullptr, &Form::doubleSpinBoxForearm, "line_26"},
    {"horizontalLayout_33", "label_Width_Wrist", "Wrist", "Wrist", &Form::horizontalSliderWrist,
     nullptr, &Form::doubleSpinBoxWrist, "line_22"},
    {"horizontalLayout_34", "label_Width_Hand", "Hand", "Hand", &Form::horizontalSliderHand,
     nullptr, &Form::doubleSpinBoxHand, "line_25"},
    {"horizontalLayout_35", "label_Width_Thigh", "Thigh", "Thigh", &Form::horizontalSliderThigh,
     nullptr, &Form::doubleSpinBoxThigh, "line_24"},
    {"horizontalLayout_36", "label_Width_Knee", "Knee", "Knee", &Form::horizontalSliderKnee,
     nullptr, &Form::doubleSpinBoxKnee, "line_23"},
    {"horizontalLayout_37", "label_Width_Calf", "Calf", "Calf", &Form::horizontalSliderCalf,
     nullptr, &Form::doubleSpinBoxCalf, "line_12"},
    {"horizontalLayout_38", "label_Width_Ankle", "Ankle", "Ankle", &Form::horizontalSliderAnkle,
     nullptr, &Form::doubleSpinBoxAnkle, "line_14"},
    {"horizontalLayout_39", "label_Width_Foot", "Foot", "Foot", &Form::horizontalSliderFoot,
     nullptr, &Form::doubleSpinBoxFoot, nullptr},
};

// The texts retranslateUi sets, by object name, in the order of creation.
const std::pair<const char*, const char*> kTexts[] = {
    {"label_5", "AVATAR"},
    {"label_33", "HAIR"},
    {"label_35", "SHOES"},
    {"label_48", "BODY TYPED"},
    {"label_70", "Unit  "},
    {"label_BodySpace_Width", "Width"},
    {"label_BodySpace_Height", "Height"},
    {"label_50", "HEIGHT"},
    {"label_56", "LENGTH"},
    {"label_61", "WIDTH"},
    {"label_74", "Avatar Size File"},
    {"avatarSizeOpenButton", "OPEN"},
    {"avatarSizeSaveButton", "SAVE"},
    {"openButton", "OPEN"},
    {"saveButton", "SAVE"},
    {"closeButton", "OK"},
    {"DialogOpenCheckBox", "Don't show again"},
    {"DefaultSettingCheckBox", "Do you want to keep the current setting at start-up?"},
};

// Looks the text up in the "DialogAvatarEditor" translation context and yields the English source
// itself when no translation is loaded. Changing the context string or a source text detaches the
// existing translations.
QString Tr(const char* text) { return QCoreApplication::translate("DialogAvatarEditor", text); }

// Bold 9 point font of the section titles. The family name is Hangul, so it needs fromUtf8 and a
// source file kept in UTF-8; QLatin1String, used for the object names, would garble it.
QFont TitleFont()
{
    QFont font(QString::fromUtf8("굴림"), 9);
    font.setBold(true);
    font.setWeight(75);
    return font;
}

// Plain 10 point partner of TitleFont, used for the unit label and the size file label.
QFont FieldFont() { return QFont(QString::fromUtf8("굴림"), 10); }

// Equal minimum and maximum pin the size, so no layout can stretch or squeeze the widget, whatever
// its size policy says.
void Fix(QWidget* w, int width, int height)
{
    w->setMinimumSize(width, height);
    w->setMaximumSize(width, height);
}

// Builds icon, title and stretch as one row. The layout comes back without a parent, so the caller
// must add it to another layout; the two labels already belong to `parent`. The title text is set
// later by retranslateUi, which finds the label by the name passed here.
QHBoxLayout* Header(QWidget* parent, const char* layout, const char* icon, const char* title,
                    int titleWidth, int spacing = -1)
{
    auto* row = new QHBoxLayout;
    row->setObjectName(QLatin1String(layout));
    // The default of -1 leaves the style's own spacing in force, as the style page's headers do;
    // the size page passes 6.
    if (spacing >= 0) row->setSpacing(spacing);
    auto* iconLabel = new QLabel(parent);
    iconLabel->setObjectName(QLatin1String(icon));
    iconLabel->setPixmap(
        QPixmap(QStringLiteral(":/Vestoria/Resources/Popup/pop_icon_titlename.png")));
    row->addWidget(iconLabel);
    auto* titleLabel = new QLabel(parent);
    titleLabel->setObjectName(QLatin1String(title));
    titleLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    Fix(titleLabel, titleWidth, 13);
    titleLabel->setFont(TitleFont());
    titleLabel->setLineWidth(0);
    titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    row->addWidget(titleLabel);
    // Takes up all spare width, so whatever a caller appends afterwards, such as a section button
    // or the unit box, ends up at the right edge.
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    return row;
}

// With a Fixed policy the button takes its size hint, held between 15 x 10 and 20 x 12. The caller
// appends it to a Header row.
QPushButton* SectionButton(QWidget* parent, const char* name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setMinimumSize(15, 10);
    button->setMaximumSize(20, 12);
    button->setIconSize(QSize(15, 10));
    return button;
}

// Makes an empty box with a grid free of gaps and margins. The grid is handed out through
// `layout`, a reference to the form member, so that a list can be put into it later; the box owns
// the grid.
QWidget* ListContainer(QWidget* parent, const char* name, const char* layoutName,
                       QGridLayout*& layout)
{
    auto* box = new QWidget(parent);
    box->setObjectName(QLatin1String(name));
    box->setMinimumSize(0, 0);
    layout = new QGridLayout(box);
    layout->setObjectName(QLatin1String(layoutName));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    return box;
}

// Returns the area and hands out its inner widget through `contents`. Callers put their layout on
// `contents`, not on the area.
QScrollArea* ScrollArea(QWidget* parent, const char* name, const char* contentsName,
                        QWidget*& contents, const QRect& geometry)
{
    auto* area = new QScrollArea(parent);
    area->setObjectName(QLatin1String(name));
    area->setLineWidth(0);
    area->setWidgetResizable(true);
    area->setAlignment(Qt::AlignCenter);
    contents = new QWidget;
    contents->setObjectName(QLatin1String(contentsName));
    // Only a starting size: with widgetResizable on, the area resizes the contents to its viewport
    // as soon as it is laid out.
    contents->setGeometry(geometry);
    // The contents were made without a parent; this call gives them to the scroll area, which
    // deletes them with itself.
    area->setWidget(contents);
    return area;
}

// At least 73 wide and free to grow sideways, while the Fixed vertical policy keeps the height to
// the size hint, never under `height`. The maximum 16777215 is Qt's value for no limit. The
// caption comes from retranslateUi by object name.
QPushButton* TextButton(QWidget* parent, const char* name, const char* icon, int height)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(QIcon(QString::fromLatin1(icon)));
    button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    button->setMinimumSize(73, height);
    button->setMaximumSize(16777215, 16777215);
    return button;
}

// Sunken separator, horizontal or vertical by `shape`. The callers hand the result straight to a
// layout and keep no pointer, so the object name is the only later handle on it.
QFrame* Line(QWidget* parent, const char* name, QFrame::Shape shape)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Sunken);
    line->setMinimumSize(0, 0);
    line->setMaximumSize(16777215, 16777215);
    return line;
}

// One measurement block: the rows stacked in a grid of its scroll area's
// contents.
template <size_t N>
void FillBlock(Form& form, QWidget* contents, const char* gridName, const char* stackName,
               int column, const MeasureRow (&rows)[N])
{
    // Constructing the grid with `contents` installs it as that widget's layout. A widget holds
    // one layout only, so each contents widget may pass through here once.
    auto* grid = new QGridLayout(contents);
    grid->setObjectName(QLatin1String(gridName));
    grid->setContentsMargins(5, 5, 5, 5);
    auto* stack = new QVBoxLayout;
    stack->setObjectName(QLatin1String(stackName));
    stack->setSpacing(5);
    for (const MeasureRow& r : rows) {
        auto* row = new QHBoxLayout;
        row->setObjectName(QLatin1String(r.layout));
        row->setSpacing(6);
        auto* name = new QLabel(contents);
        name->setObjectName(QLatin1String(r.label));
        name->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // The label is pinned at 70 and the spin box at 65, so the part between them has the same
        // width in each row and the columns line up without a shared grid.
        Fix(name, 70, 20);
        name->setLineWidth(0);
        row->addWidget(name);
        // Made before the slider although it is placed after it. The branch without a slider needs
        // it to exist, and since the default tab order follows creation, Tab reaches the spin box
        // before its slider.
        auto* spin = new QDoubleSpinBox(contents);
        if (r.slider) {
            auto* slider = new QSlider(Qt::Horizontal, contents);
            slider->setObjectName(QStringLiteral("horizontalSlider") + QLatin1String(r.measure));
            slider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
            slider->setMinimumSize(0, 15);
            // Stores the slider in the form member the row names; for the "ToNeck" row this sets
            // form.horizontalSliderToNeck.
            form.*r.slider = slider;
            row->addWidget(slider);
        } else {
            // The filler takes the slider's size policy and minimum height, so the spin box stays
            // in the same column as in the rows that have a slider.
            auto* filler = new QLabel(contents);
            filler->setObjectName(QLatin1String(r.filler));
            filler->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
            filler->setMinimumSize(0, 15);
            row->addWidget(filler);
            spin->setEnabled(false);
            // Read-only is set besides disabled, so that enabling the box later still leaves its
            // value closed to typing and stepping; the buttons are dropped because they could do
            // nothing.
            spin->setReadOnly(true);
            spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
        }
        spin->setObjectName(QStringLiteral("doubleSpinBox") + QLatin1String(r.measure));
        spin->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        Fix(spin, 65, 20);
        // Tracking is off for every box but the head length, so valueChanged comes once when
        // typing ends, not for each digit: entering 45 reports 45 and never 4. The head length
        // keeps Qt's default, which makes no difference to typing because that box is read-only.
        spin->setKeyboardTracking(r.spin == &Form::doubleSpinBoxHeadLength);
        // No range is set here, so the box starts with Qt's 0 to 99.99 and two decimals. A larger
        // value set before the range is widened would be clamped to 99.99.
        form.*r.spin = spin;
        row->addWidget(spin);
        stack->addLayout(row);
        // A null name marks the last row, which keeps a stray line from appearing under the block.
        if (r.lineAfter) stack->addWidget(Line(contents, r.lineAfter, QFrame::HLine));
    }
    // The stack is the grid's single cell. The length block asks for column 1 and leaves column 0
    // empty; the other two use column 0.
    grid->addLayout(stack, 0, column);
}

// Finds each label by name anywhere below the dialog and passes over a name that isn't there. The
// rows must already hang under the dialog, which for the size page is true only after addTab.
template <size_t N> void TranslateRows(QDialog* dialog, const MeasureRow (&rows)[N])
{
    for (const MeasureRow& r : rows)
        if (auto* label = dialog->findChild<QLabel*>(QLatin1String(r.label)))
            label->setText(Tr(r.text));
}

} // namespace

// Creates the whole tree once for a dialog that has no layout yet. Parents own the widgets, and
// the form members only point at them, so they dangle once the dialog is deleted. Pages are
// assembled first, then added to the tab widget, then framed; texts and start selections come last
// because they need the finished tree.
void Ui_DialogAvatarEditor::setupUi(QDialog* dialog)
{
    // A name the caller has already given the dialog is kept.
    if (dialog->objectName().isEmpty()) dialog->setObjectName(QStringLiteral("DialogAvatarEditor"));
    dialog->setWindowModality(Qt::NonModal);
    dialog->resize(528, 621);
    dialog->setMinimumSize(528, 621);
    dialog->setSizeGripEnabled(true);
    dialog->setModal(false);

    // The dialog's own layout. It receives, top to bottom, the framed tabs, the button row, the
    // first check box with its gap, and the second check box.
    verticalLayout_5 = new QVBoxLayout(dialog);
    verticalLayout_5->setObjectName(QStringLiteral("verticalLayout_5"));
    verticalLayout_5->setSpacing(0);
    verticalLayout_5->setContentsMargins(4, 10, 4, 10);
    // Stays without a parent until the frames exist near the end, where it is added to the inner
    // frame's layout.
    auto* tabs = new QVBoxLayout;
    tabs->setObjectName(QStringLiteral("verticalLayout_7"));
    tabs->setSpacing(0);
    avatarEditor = new QTabWidget(dialog);
    avatarEditor->setObjectName(QStringLiteral("avatarEditor"));
    avatarEditor->setAutoFillBackground(false);
    avatarEditor->setTabShape(QTabWidget::Rounded);
    avatarEditor->setElideMode(Qt::ElideNone);
    avatarEditor->setDocumentMode(true);
    avatarEditor->setTabsClosable(false);
    avatarEditor->setMovable(false);

    // Page 0: the three list sections. Made in this order so the list
    // buttons tab hair, shoes, avatar.
    avatarStyle = new QWidget;
    avatarStyle->setObjectName(QStringLiteral("avatarStyle"));
    auto* styleGrid = new QGridLayout(avatarStyle);
    styleGrid->setObjectName(QStringLiteral("gridLayout"));
    styleGrid->setSpacing(0);
    styleGrid->setContentsMargins(20, 20, 20, 10);
    scrollArea_100 = ScrollArea(avatarStyle, "scrollArea_100", "scrollAreaWidgetContents_100",
                                scrollAreaWidgetContents_100, QRect(0, 0, 476, 466));
    QWidget* lists = scrollAreaWidgetContents_100;
    auto* listGrid = new QGridLayout(lists);
    listGrid->setObjectName(QStringLiteral("gridLayout_3"));
    listGrid->setContentsMargins(0, 0, 0, 0);
    shoes = ListContainer(lists, "shoes", "shoesListGridLayout", shoesListGridLayout);
    hair = ListContainer(lists, "hair", "hairListGridLayout", hairListGridLayout);
    QHBoxLayout* hairHeader = Header(lists, "horizontalLayout_3", "label_2", "label_33", 57);
    hairListButton = SectionButton(lists, "hairListButton");
    hairHeader->addWidget(hairListButton);
    avatar = ListContainer(lists, "avatar", "avatarListGridLayout", avatarListGridLayout);
    QHBoxLayout* shoesHeader = Header(lists, "horizontalLayout_5", "label_3", "label_35", 57);
    shoesListButton = SectionButton(lists, "shoesListButton");
    shoesHeader->addWidget(shoesListButton);
    // Placed in the last grid row, where it soaks up spare height, so the sections stay packed at
    // the top when lists are hidden or short.
    auto* bottom = new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding);
    QHBoxLayout* avatarHeader = Header(lists, "horizontalLayout_2", "label", "label_5", 65);
    avatarListButton = SectionButton(lists, "avatarListButton");
    avatarHeader->addWidget(avatarListButton);
    // The grid positions decide what is seen, apart from the creation order: headers go to rows 0,
    // 2 and 4 with their containers right below in 1, 3 and 5, giving avatar, hair, shoes from the
    // top.
    listGrid->addLayout(avatarHeader, 0, 0);
    listGrid->addWidget(avatar, 1, 0);
    listGrid->addLayout(hairHeader, 2, 0);
    listGrid->addWidget(hair, 3, 0);
    listGrid->addLayout(shoesHeader, 4, 0);
    listGrid->addWidget(shoes, 5, 0);
    listGrid->addItem(bottom, 6, 0);
    styleGrid->addWidget(scrollArea_100, 0, 0);
    avatarEditor->addTab(avatarStyle, QString());

    // Page 1: body type, unit, height and fatness, the measurements and the
    // size file row.
    avatarSize = new QWidget;
    avatarSize->setObjectName(QStringLiteral("avatarSize"));
    auto* sizePage = new QVBoxLayout(avatarSize);
    sizePage->setObjectName(QStringLiteral("verticalLayout_3"));
    sizePage->setSpacing(10);
    sizePage->setContentsMargins(20, 20, 20, 10);
    auto* bodyColumn = new QVBoxLayout;
    bodyColumn->setObjectName(QStringLiteral("verticalLayout"));
    bodyColumn->setSpacing(10);
    QHBoxLayout* bodyHeader =
        Header(avatarSize, "horizontalLayout_6", "label_4", "label_48", 150, 6);
    auto* unitLabel = new QLabel(avatarSize);
    unitLabel->setObjectName(QStringLiteral("label_70"));
    unitLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    Fix(unitLabel, 50, 20);
    unitLabel->setFont(FieldFont());
    unitLabel->setLayoutDirection(Qt::LeftToRight);
    unitLabel->setLineWidth(0);
    unitLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Added after the header's stretch, so the label and the unit box sit together at the right
    // edge.
    bodyHeader->addWidget(unitLabel);
    unitComboBox = new QComboBox(avatarSize);
    unitComboBox->setObjectName(QStringLiteral("unitComboBox"));
    unitComboBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    Fix(unitComboBox, 95, 20);
    bodyHeader->addWidget(unitComboBox);
    bodyColumn->addLayout(bodyHeader);

    bodySpaceScrollArea =
        ScrollArea(avatarSize, "bodySpaceScrollArea", "scrollAreaWidgetContents_5",
                   scrollAreaWidgetContents_5, QRect(0, 0, 472, 161));
    // The strip grows in width from 470 but stays exactly 158 high, leaving any extra height of
    // the page to the measurement blocks.
    bodySpaceScrollArea->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    bodySpaceScrollArea->setMinimumSize(470, 158);
    bodySpaceScrollArea->setMaximumSize(16777215, 158);
    bodySpaceScrollArea->setAutoFillBackground(false);
    QWidget* body = scrollAreaWidgetContents_5;
    auto* bodyGrid = new QGridLayout(body);
    bodyGrid->setObjectName(QStringLiteral("gridLayout_9"));
    bodyGrid->setSpacing(0);
    bodyGrid->setContentsMargins(20, 10, 20, 10);
    auto* bodyRows = new QVBoxLayout;
    bodyRows->setObjectName(QStringLiteral("verticalLayout_2"));
    bodyRows->setSpacing(12);
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_43"));
    buttons->setSpacing(20);
    // Listed in the order of the dialog's BODYTYPE values, with the picture number one higher:
    // SlimShort is 0 and uses "01SmallThin", HeavyTall is 3 and uses "04TallHeavy". The pictures
    // say small and thin where the code says short and slim.
    const struct {
        QPushButton* Form::*member;
        const char* name;
        const char* stem;
    } bodyTypes[] = {{&Form::slimShortPushButton, "slimShortPushButton", "01SmallThin"},
                     {&Form::heavyShortPushButton, "heavyShortPushButton", "02SmallHeavy"},
                     {&Form::slimTallPushButton, "slimTallPushButton", "03TallThin"},
                     {&Form::heavyTallPushButton, "heavyTallPushButton", "04TallHeavy"}};
    for (const auto& b : bodyTypes) {
        auto* button = new QPushButton(body);
        button->setObjectName(QLatin1String(b.name));
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        Fix(button, 92, 101);
        // For the first entry the first file becomes
        // ":/Vestoria/Resources/Popup/pop_btn_img_avtsize_01SmallThin_Nor.png"; the three suffixes
        // share this stem, so a renamed resource must change for all of them.
        const QString stem = QStringLiteral(":/Vestoria/Resources/Popup/pop_btn_img_avtsize_") +
                             QLatin1String(b.stem);
        // One icon holds the three pictures and the button's state picks among them; the On
        // picture belongs to the checked state. The empty QSize lets each file keep its own size,
        // and a mode with no file, such as Disabled, is derived by QIcon.
        QIcon icon;
        icon.addFile(stem + QStringLiteral("_Nor.png"), QSize(), QIcon::Normal, QIcon::Off);
        icon.addFile(stem + QStringLiteral("_Sel.png"), QSize(), QIcon::Normal, QIcon::On);
        icon.addFile(stem + QStringLiteral("_Over.png"), QSize(), QIcon::Active, QIcon::Off);
        button->setIcon(icon);
        button->setIconSize(QSize(90, 101));
        this->*b.member = button;
        buttons->addWidget(button);
    }
    bodyRows->addLayout(buttons);
    auto* pair = new QHBoxLayout;
    pair->setObjectName(QStringLiteral("horizontalLayout_46"));
    pair->setSpacing(20);
    // Builds one label, slider and spin box group and stores the two controls through references
    // bound to form members. These names are passed in full because they do not follow the
    // "horizontalSlider" plus measure pattern of FillBlock. Keyboard tracking stays on unless the
    // caller turns it off.
    const auto addPair = [&](const char* layout, const char* label, const char* slider,
                             const char* spin, QSlider*& sliderOut, QDoubleSpinBox*& spinOut) {
        auto* row = new QHBoxLayout;
        row->setObjectName(QLatin1String(layout));
        auto* name = new QLabel(body);
        name->setObjectName(QLatin1String(label));
        name->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        Fix(name, 40, 20);
        name->setLineWidth(0);
        row->addWidget(name);
        sliderOut = new QSlider(Qt::Horizontal, body);
        sliderOut->setObjectName(QLatin1String(slider));
        row->addWidget(sliderOut);
        spinOut = new QDoubleSpinBox(body);
        spinOut->setObjectName(QLatin1String(spin));
        spinOut->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        Fix(spinOut, 65, 20);
        row->addWidget(spinOut);
        pair->addLayout(row);
    };
    // The control is called fatness in the code, while its label reads "Width".
    addPair("horizontalLayout_44", "label_BodySpace_Width", "sliderFatness", "doubleSpinBoxFatness",
            sliderFatness, doubleSpinBoxFatness);
    sliderFatness->setFocusPolicy(Qt::StrongFocus);
    // The spin box also takes focus from the mouse wheel; the slider, with StrongFocus, takes it
    // only from Tab or a click.
    doubleSpinBoxFatness->setFocusPolicy(Qt::WheelFocus);
    pair->addWidget(Line(body, "line_32", QFrame::VLine));
    addPair("horizontalLayout_45", "label_BodySpace_Height", "sliderHeight", "doubleSpinBoxHeight",
            sliderHeight, doubleSpinBoxHeight);
    // Reports a typed height once it is complete: entering 68 gives 68 and not 6 first. The
    // fatness box beside it is left with tracking on.
    doubleSpinBoxHeight->setKeyboardTracking(false);
    // A height of 170 would be cut to 99 here, so the range has to be raised before a centimetre
    // value of that size is set.
    doubleSpinBoxHeight->setMaximum(99.0);
    bodyRows->addLayout(pair);
    bodyGrid->addLayout(bodyRows, 1, 0);
    bodyColumn->addWidget(bodySpaceScrollArea);
    sizePage->addLayout(bodyColumn);

    auto* blocks = new QHBoxLayout;
    blocks->setObjectName(QStringLiteral("horizontalLayout_41"));
    blocks->setSpacing(10);
    auto* left = new QVBoxLayout;
    left->setObjectName(QStringLiteral("verticalLayout_12"));
    left->setSpacing(10);
    left->addLayout(Header(avatarSize, "horizontalLayout_11", "label_6", "label_50", 55, 6));
    heightScrollArea = ScrollArea(avatarSize, "heightScrollArea", "scrollAreaWidgetContents",
                                  scrollAreaWidgetContents, QRect(0, 0, 212, 139));
    // Called only after ScrollArea has filled in the contents pointer, which FillBlock uses as the
    // parent of the rows. Passing *this lets the table's member pointers land in this form.
    FillBlock(*this, scrollAreaWidgetContents, "gridLayout_6", "verticalLayout_10", 0, kHeightRows);
    left->addWidget(heightScrollArea);
    left->addLayout(Header(avatarSize, "horizontalLayout_12", "label_8", "label_56", 65, 6));
    lengthScrollArea = ScrollArea(avatarSize, "lengthScrollArea", "scrollAreaWidgetContents_2",
                                  scrollAreaWidgetContents_2, QRect(0, 0, 212, 209));
    FillBlock(*this, scrollAreaWidgetContents_2, "gridLayout_5", "verticalLayout_11", 1,
              kLengthRows);
    left->addWidget(lengthScrollArea);
    auto* right = new QVBoxLayout;
    right->setObjectName(QStringLiteral("verticalLayout_14"));
    right->setSpacing(10);
    right->addLayout(Header(avatarSize, "horizontalLayout_40", "label_7", "label_61", 50, 6));
    widthScrollArea = ScrollArea(avatarSize, "widthScrollArea", "scrollAreaWidgetContents_4",
                                 scrollAreaWidgetContents_4, QRect(0, 0, 212, 594));
    FillBlock(*this, scrollAreaWidgetContents_4, "gridLayout_8", "verticalLayout_13", 0,
              kWidthRows);
    // FillBlock returns nothing, so its grid is fetched back from the contents widget. Only the
    // width block gets its horizontal spacing set to 0.
    if (auto* grid = qobject_cast<QGridLayout*>(scrollAreaWidgetContents_4->layout()))
        grid->setHorizontalSpacing(0);
    right->addWidget(widthScrollArea);
    blocks->addLayout(left);
    blocks->addLayout(right);
    sizePage->addLayout(blocks);
    sizePage->addWidget(Line(avatarSize, "line", QFrame::HLine));
    auto* fileRow = new QHBoxLayout;
    fileRow->setObjectName(QStringLiteral("horizontalLayout"));
    fileRow->setSpacing(1);
    auto* fileLabel = new QLabel(avatarSize);
    fileLabel->setObjectName(QStringLiteral("label_74"));
    fileLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    Fix(fileLabel, 120, 20);
    fileLabel->setFont(FieldFont());
    fileLabel->setLayoutDirection(Qt::LeftToRight);
    fileLabel->setLineWidth(0);
    fileLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    fileRow->addWidget(fileLabel);
    // Pushes the two file buttons to the right, away from their label.
    fileRow->addItem(new QSpacerItem(48, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    avatarSizeOpenButton =
        TextButton(avatarSize, "avatarSizeOpenButton",
                   ":/Vestoria/Resources/Popup/pop_txtbtn2_icon_open_none.png", 21);
    avatarSizeSaveButton =
        TextButton(avatarSize, "avatarSizeSaveButton",
                   ":/Vestoria/Resources/Popup/pop_txtbtn2_icon_add_none.png", 21);
    fileRow->addWidget(avatarSizeOpenButton);
    fileRow->addWidget(avatarSizeSaveButton);
    sizePage->addLayout(fileRow);
    avatarEditor->addTab(avatarSize, QString());
    tabs->addWidget(avatarEditor);
    auto* outerFrame = new Sartorine::STOutterFrame(dialog);
    outerFrame->setFrameShape(QFrame::StyledPanel);
    outerFrame->setFrameShadow(QFrame::Raised);
    auto* outerBox = new QVBoxLayout(outerFrame);
    outerBox->setContentsMargins(0, 0, 0, 0);
    auto* subFrame = new Sartorine::STSubFrame(outerFrame);
    outerBox->addWidget(subFrame);
    auto* subBox = new QVBoxLayout(subFrame);
    subBox->setContentsMargins(0, 0, 0, 0);
    // Adding the layout to the inner frame's box also moves the tab widget from the dialog to that
    // frame, so from here on its parent chain is inner frame, outer frame, dialog.
    subBox->addLayout(tabs);
    verticalLayout_5->addWidget(outerFrame);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->setObjectName(QStringLiteral("horizontalLayout_9"));
    buttonRow->setSpacing(1);
    buttonRow->setSizeConstraint(QLayout::SetFixedSize);
    // This stretch and its twin after the last button share the spare width and so keep the three
    // buttons centred.
    buttonRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    openButton = TextButton(dialog, "openButton",
                            ":/Vestoria/Resources/Popup/pop_txtbtn1_icon_open_none.png", 29);
    openButton->setAutoDefault(true);
    openButton->setDefault(false);
    saveButton = TextButton(dialog, "saveButton",
                            ":/Vestoria/Resources/Popup/pop_txtbtn1_icon_save_none.png", 29);
    closeButton = TextButton(dialog, "closeButton",
                             ":/Vestoria/Resources/Popup/pop_txtbtn1_icon_ok_none.png", 29);
    buttonRow->addWidget(openButton);
    buttonRow->addWidget(saveButton);
    buttonRow->addWidget(closeButton);
    buttonRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout_5->addLayout(buttonRow);

    auto* checkBlock = new QVBoxLayout;
    checkBlock->setObjectName(QStringLiteral("verticalLayout_4"));
    checkBlock->setSpacing(0);
    int l = 0, t = 0, r = 0, b = 0;
    // Reads the margins in force and writes them back with only the right one changed to 6, since
    // QLayout sets all four sides together.
    checkBlock->getContentsMargins(&l, &t, &r, &b);
    checkBlock->setContentsMargins(l, t, 6, b);
    auto* checkRow = new QHBoxLayout;
    checkRow->setObjectName(QStringLiteral("horizontalLayout_4"));
    checkRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    DialogOpenCheckBox = new QCheckBox(dialog);
    DialogOpenCheckBox->setObjectName(QStringLiteral("DialogOpenCheckBox"));
    DialogOpenCheckBox->setLayoutDirection(Qt::LeftToRight);
    checkRow->addWidget(DialogOpenCheckBox);
    checkRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    checkBlock->addLayout(checkRow);
    // An empty label used as a spacer 10 pixels high; it has no entry in kTexts and so never gets
    // a text.
    auto* gap = new QLabel(dialog);
    gap->setObjectName(QStringLiteral("label_9"));
    gap->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    gap->setMinimumSize(0, 10);
    gap->setMaximumSize(16777215, 10);
    checkBlock->addWidget(gap);
    verticalLayout_5->addLayout(checkBlock);
    DefaultSettingCheckBox = new QCheckBox(dialog);
    DefaultSettingCheckBox->setObjectName(QStringLiteral("DefaultSettingCheckBox"));
    // Starts greyed out and cannot be ticked by the user until other code enables it.
    DefaultSettingCheckBox->setEnabled(false);
    // Right-to-left direction puts the tick box to the right of its text and the whole control at
    // the right side of the dialog.
    DefaultSettingCheckBox->setLayoutDirection(Qt::RightToLeft);
    verticalLayout_5->addWidget(DefaultSettingCheckBox);

    // Must run after all parenting, because it finds the widgets by name below the dialog, and
    // before the unit is chosen, because it empties and refills the unit box.
    retranslateUi(dialog);
    // Opens on the size page. Both tabs have to exist by now, as an index without a page is
    // ignored.
    avatarEditor->setCurrentIndex(1);
    // Index 2 is Centimeter in the list Feet, Inch, Centimeter, Millimeter. The dialog's `unit`
    // field also counts metres as 0, so it is one higher than this index: 2 here matches its
    // default of 3.
    unitComboBox->setCurrentIndex(2);
}

// Sets every text of the form and can be run again after a language change. It also rebuilds the
// unit box, which falls back to its first entry, Feet, so a caller running it later has to select
// the unit again; setupUi does so itself.
void Ui_DialogAvatarEditor::retranslateUi(QDialog* dialog)
{
    dialog->setWindowTitle(Tr("Avatar Editor"));
    for (const auto& entry : kTexts) {
        // A name that isn't found gives null, both casts then give null too, and the entry is
        // passed over without a message. A misspelt name in kTexts therefore shows only as a
        // missing text.
        QWidget* w = dialog->findChild<QWidget*>(QLatin1String(entry.first));
        if (auto* label = qobject_cast<QLabel*>(w)) label->setText(Tr(entry.second));
        // QAbstractButton covers push buttons and check boxes alike, so one table serves both.
        if (auto* button = qobject_cast<QAbstractButton*>(w)) button->setText(Tr(entry.second));
    }
    TranslateRows(dialog, kHeightRows);
    TranslateRows(dialog, kLengthRows);
    TranslateRows(dialog, kWidthRows);
    unitComboBox->clear();
    // The order is a contract with code that reads the index: inserting or moving a unit shifts
    // the meaning of all indices after it, including the start value 2 in setupUi.
    unitComboBox->insertItems(0, {Tr("Feet"), Tr("Inch"), Tr("Centimeter"), Tr("Millimeter")});
    // Asks for the page's position instead of assuming 0 and 1. If a page has been taken out of
    // the tab widget, indexOf gives -1 and setTabText does nothing.
    avatarEditor->setTabText(avatarEditor->indexOf(avatarStyle), Tr("AVATAR STYLE"));
    avatarEditor->setTabText(avatarEditor->indexOf(avatarSize), Tr("AVATAR SIZE"));
}
