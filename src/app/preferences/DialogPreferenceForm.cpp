/*
 * Builds the widget tree of the settings dialog in code and gives it its visible text. setupUi
 * creates the widgets and layouts, keeps the pointers in members and calls retranslateUi near its
 * end, when each widget that function touches exists. The left-hand list and the stacked widget
 * are matched by position alone: list row n stands for the nth page added, so rows, page titles
 * and addWidget calls must stay in one order. Small helpers in the unnamed namespace create the
 * parts that recur, such as section headers, frames and combo boxes. Stored settings are neither
 * read nor written here; the values set are just starting states.
 */
#include "app/preferences/DialogPreferenceForm.h"

#include "app/preferences/DialogGraphicOption.h"
#include "app/widgets/STFrame.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Hands the same pointer back, so an object can be created, named and assigned in one expression.
// The object name is more than a label: connectSlotsByName at the end of setupUi and name
// selectors in style sheets find widgets by it, so renaming one can silently detach a slot or a
// style.
template <class T>
T* Named(T* object, const char* name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}

// The width is a size hint, not a minimum: with the Expanding policy the spacer takes spare width
// and also gives way when the row gets tight. A spacer item is no QObject, so it has no name or
// parent; the layout it is added to owns it.
QSpacerItem* HorizontalSpacer(int width, int height = 20)
{
    return new QSpacerItem(width, height, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

// The vertical counterpart, placed last on a page so that it soaks up spare height and the
// sections above keep together at the top instead of spreading out.
QSpacerItem* VerticalSpacer(int width = 20, int height = 40)
{
    return new QSpacerItem(width, height, QSizePolicy::Minimum, QSizePolicy::Expanding);
}

QFont HeaderFont(bool defaultSize)
{
    QFont font;
    // With defaultSize set, the title keeps the application font's own size; otherwise it is fixed
    // at 9 points whatever that font uses.
    if (!defaultSize) font.setPointSize(9);
    font.setBold(true);
    // In Qt 5 a weight of 75 is QFont::Bold, so this agrees with the setBold call before it.
    font.setWeight(75);
    return font;
}

// A section header: bullet, title in the header font, spacer.
QHBoxLayout* Header(QWidget* parent, const char* layout, QLabel*& bullet, const char* bulletName,
                    QLabel*& title, const char* titleName, QSpacerItem*& spacer,
                    bool fixedTitle = false, bool defaultSize = false)
{
    // The row has no parent yet, so the caller must add it to a page layout, which then takes it
    // over. The labels belong to the given parent from the start. Bullet, title and spacer go back
    // through the reference parameters, because retranslateUi sets the label texts and one caller
    // resizes the spacer.
    auto* row = Named(new QHBoxLayout, layout);
    bullet = Named(new QLabel(parent), bulletName);
    bullet->setPixmap(QPixmap(QStringLiteral(":/Vestoria/Resources/Popup/pop_icon_titlename.png")));
    row->addWidget(bullet);
    title = Named(new QLabel(parent), titleName);
    // A fixed title stays at the size its text needs, which leaves the rest of the row to the
    // spacer and to whatever the caller appends.
    if (fixedTitle) title->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    title->setFont(HeaderFont(defaultSize));
    row->addWidget(title);
    // The spacer closes the row, so a widget added by the caller afterwards ends up at the right
    // edge, as the preset combo box on the view control page does.
    spacer = HorizontalSpacer(40);
    row->addItem(spacer);
    return row;
}

// Works for any class that derives from QFrame and can be built from a parent widget. The caller
// gets its own frame type back, so the result fits the typed member without a cast. The frame is
// given no object name here.
template <class Frame>
Frame* SectionBox(QWidget* parent)
{
    auto* box = new Frame(parent);
    box->setFrameShape(QFrame::StyledPanel);
    box->setFrameShadow(QFrame::Raised);
    return box;
}

// The row may not belong to a widget yet, as with horizontalLayout_63 while it is being filled,
// and such a layout cannot give its widgets a parent. That is why the box receives its parent
// explicitly before it is added.
QComboBox* ComboInRow(QWidget* parent, QBoxLayout* row, const char* name)
{
    auto* box = Named(new QComboBox(parent), name);
    row->addWidget(box);
    return box;
}

// Emptying the box first lets retranslateUi run again without doubling the entries. It also drops
// the user's choice: once items enter an empty box, index 0 becomes current. A stored choice
// therefore has to be set after the texts, not before.
void Fill(QComboBox* box, const QStringList& items)
{
    box->clear();
    box->addItems(items);
}

} // namespace

// Meant to run once for a dialog, since it installs the dialog's top-level layout and overwrites
// the member pointers. The widgets end up as descendants of the dialog, which deletes them, so the
// members are plain references and must not be deleted separately.
void Ui::DialogPreference::setupUi(QDialog* dialog)
{
    using Sartorine::STOutterFrame;
    using Sartorine::STSubFrame;
    // A name the caller has already given the dialog is kept.
    if (dialog->objectName().isEmpty()) dialog->setObjectName(QStringLiteral("DialogPreference"));
    dialog->resize(639, 675);
    dialog->setStyleSheet(QString());
    dialog->setSizeGripEnabled(true);
    // Passing the dialog to the constructor installs this grid as its top-level layout. It uses
    // two cells: row 0 for the large frame with list and pages, row 1 for the buttons.
    gridLayout_5 = Named(new QGridLayout(dialog), "gridLayout_5");
    gridLayout_5->setHorizontalSpacing(0);
    gridLayout_5->setVerticalSpacing(10);
    gridLayout_5->setContentsMargins(4, 4, 4, 10);
    frame_Outter = SectionBox<STOutterFrame>(dialog);
    horizontalLayout_8 = Named(new QHBoxLayout(frame_Outter), "horizontalLayout_8");
    horizontalLayout_8->setContentsMargins(20, 20, 20, 20);
    SelectListWidget = Named(new QListWidget(frame_Outter), "SelectListWidget");
    // 16777215 is Qt's upper limit for a widget dimension, so the height stays unrestricted and
    // just the width is capped, at 181 pixels.
    SelectListWidget->setMaximumSize(181, 16777215);
    SelectListWidget->setStyleSheet(QString());
    // Each item adds itself to the list, which owns it. The rows stay blank until retranslateUi
    // fetches them by index and writes to them without a null check, so this count must cover the
    // page titles listed there.
    for (int i = 0; i < 4; ++i) new QListWidgetItem(SelectListWidget);
    horizontalLayout_8->addWidget(SelectListWidget);
    // The stack numbers its pages in the order of the addWidget calls below, from 0 for the
    // shortcuts to 3 for the others. Inserting a page in the middle shifts the later numbers,
    // including the 2 used for the page shown at the start.
    PreferenceStackedWidget = Named(new QStackedWidget(frame_Outter), "PreferenceStackedWidget");
    PreferenceStackedWidget->setStyleSheet(QString());

    // Page 0: the shortcut tree.
    shortcutAndMenuPage = Named(new QWidget(), "shortcutAndMenuPage");
    gridLayout_2 = Named(new QGridLayout(shortcutAndMenuPage), "gridLayout_2");
    gridLayout_2->setSpacing(0);
    gridLayout_2->setContentsMargins(0, 0, 0, 0);
    Shortcut = Named(new QTreeWidget(shortcutAndMenuPage), "Shortcut");
    // Column 0 holds the command, 1 its key and 2 its check box. The shortcut code of
    // DialogPreference addresses columns 1 and 2 by number, so the order cannot change here alone.
    Shortcut->setColumnCount(3);
    // Cells never open a text editor. A key gets into column 1 through the dialog's event filter,
    // which turns the key press into text while a row is current.
    Shortcut->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Shortcut->setProperty("showDropIndicator", QVariant(false));
    Shortcut->setDragEnabled(false);
    Shortcut->setSelectionBehavior(QAbstractItemView::SelectRows);
    Shortcut->setTextElideMode(Qt::ElideRight);
    Shortcut->setRootIsDecorated(true);
    Shortcut->setUniformRowHeights(false);
    Shortcut->setAnimated(true);
    Shortcut->setAllColumnsShowFocus(false);
    Shortcut->setWordWrap(false);
    Shortcut->setExpandsOnDoubleClick(false);
    // When a column being dragged wider has squeezed its neighbour to the minimum, the columns
    // after that give up width in turn.
    Shortcut->header()->setCascadingSectionResizes(true);
    Shortcut->header()->setDefaultSectionSize(200);
    gridLayout_2->addWidget(Shortcut, 0, 0);
    // This inner grid receives no items, and with zero spacing it takes no visible room below the
    // tree.
    gridLayout = Named(new QGridLayout(), "gridLayout");
    gridLayout->setSpacing(0);
    gridLayout_2->addLayout(gridLayout, 1, 0);
    // The page was created without a parent; the stack adopts it here and owns it from now on. The
    // other three pages are handled the same way.
    PreferenceStackedWidget->addWidget(shortcutAndMenuPage);

    // Page 1: graphic options.
    GraphicOptionPage = Named(new QWidget(), "GraphicOptionPage");
    gridLayout_4 = Named(new QGridLayout(GraphicOptionPage), "gridLayout_4");
    horizontalLayout = Named(new QHBoxLayout, "horizontalLayout");
    // Both check boxes start checked, which is merely the state before anything else sets them.
    ViewShadow = Named(new QCheckBox(GraphicOptionPage), "ViewShadow");
    ViewShadow->setCheckable(true);
    ViewShadow->setChecked(true);
    horizontalLayout->addWidget(ViewShadow);
    UseShader = Named(new QCheckBox(GraphicOptionPage), "UseShader");
    UseShader->setChecked(true);
    horizontalLayout->addWidget(UseShader);
    gridLayout_4->addLayout(horizontalLayout, 0, 0);
    horizontalLayout_13 = Header(GraphicOptionPage, "horizontalLayout_13", label_13, "label_13",
                                 label_14, "label_14", horizontalSpacer_13);
    gridLayout_4->addLayout(horizontalLayout_13, 1, 0);
    line = Named(new QFrame(GraphicOptionPage), "line");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    gridLayout_4->addWidget(line, 2, 0);
    frame_Antialiasing_Inner = SectionBox<STSubFrame>(GraphicOptionPage);
    horizontalLayout_3 = Named(new QHBoxLayout(frame_Antialiasing_Inner), "horizontalLayout_3");
    // The buttons are created elsewhere and returned through these six member addresses.
    // retranslateUi writes a text to each of them, so all six have to be set by then. Their order
    // here runs from Off through 2, 4, 8 and 16 to 32.
    Sartorine::MakeAntialiasingButtons(frame_Antialiasing_Inner, horizontalLayout_3,
                                       {&OffButton, &XTwoButton, &XFourButton, &XEightButton,
                                        &XSixTeenButton, &XThirtyTwoButton});
    gridLayout_4->addWidget(frame_Antialiasing_Inner, 3, 0);
    horizontalLayout_2 = Named(new QHBoxLayout, "horizontalLayout_2");
    // Put in front of the label, the spacer pushes the restart notice to the right edge.
    horizontalSpacer = HorizontalSpacer(40);
    horizontalLayout_2->addItem(horizontalSpacer);
    label = Named(new QLabel(GraphicOptionPage), "label");
    horizontalLayout_2->addWidget(label);
    gridLayout_4->addLayout(horizontalLayout_2, 4, 0);
    // Row 5 is the one grid row that wants to grow, so it takes the leftover height of the page.
    verticalSpacer = VerticalSpacer();
    gridLayout_4->addItem(verticalSpacer, 5, 0);
    PreferenceStackedWidget->addWidget(GraphicOptionPage);

    // Page 2: view controls.
    ViewControlPage = Named(new QWidget(), "ViewControlPage");
    verticalLayout_2 = Named(new QVBoxLayout(ViewControlPage), "verticalLayout_2");
    horizontalLayout_11 = Header(ViewControlPage, "horizontalLayout_11", label_19, "label_19",
                                 label_9, "label_9", horizontalSpacer_11, true);
    // Header made this spacer 40 wide; a hint of 18 leaves more of the row to the combo box that
    // follows. The change comes before the row joins the page layout, so no finished layout has to
    // be invalidated for it.
    horizontalSpacer_11->changeSize(18, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    AVPresetComboBox = Named(new QComboBox(ViewControlPage), "AVPresetComboBox");
    // The width limit is far beyond a normal window, so in practice this only keeps the box from
    // growing taller than 20 pixels.
    AVPresetComboBox->setMaximumSize(166666, 20);
    horizontalLayout_11->addWidget(AVPresetComboBox);
    verticalLayout_2->addLayout(horizontalLayout_11);
    frame_Pan_Inner = SectionBox<STSubFrame>(ViewControlPage);
    gridLayout_6 = Named(new QGridLayout(frame_Pan_Inner), "gridLayout_6");
    // Unlike ComboInRow this does not place the box, because a grid cell needs a row and a column
    // that only the caller knows. The fourth page uses it again for the arrangement type.
    auto combo = [](QWidget* parent, const char* name) { return Named(new QComboBox(parent), name); };
    AVPanning_key1 = combo(frame_Pan_Inner, "AVPanning_key1");
    gridLayout_6->addWidget(AVPanning_key1, 0, 0);
    AVPanning_key2 = combo(frame_Pan_Inner, "AVPanning_key2");
    // Column 1 is left empty: the boxes sit in columns 0, 2 and 3, and a column without items
    // takes no width of its own.
    gridLayout_6->addWidget(AVPanning_key2, 0, 2);
    AVPanning_mouse = combo(frame_Pan_Inner, "AVPanning_mouse");
    gridLayout_6->addWidget(AVPanning_mouse, 0, 3);
    label_25 = Named(new QLabel(frame_Pan_Inner), "label_25");
    gridLayout_6->addWidget(label_25, 1, 0);
    AxisMovementKey = combo(frame_Pan_Inner, "AxisMovementKey");
    gridLayout_6->addWidget(AxisMovementKey, 2, 0);
    verticalLayout_2->addWidget(frame_Pan_Inner);

    horizontalLayout_19 = Header(ViewControlPage, "horizontalLayout_19", label_20, "label_20",
                                 label_8, "label_8", horizontalSpacer_19, true);
    verticalLayout_2->addLayout(horizontalLayout_19);
    frame_Zoom_Inner = SectionBox<STSubFrame>(ViewControlPage);
    verticalLayout_3 = Named(new QVBoxLayout(frame_Zoom_Inner), "verticalLayout_3");
    // The zoom section needs three lines, so its frame has a vertical layout with nested rows:
    // modifier keys and mouse button, then the increment, then the direction.
    horizontalLayout_63 = Named(new QHBoxLayout, "horizontalLayout_63");
    AVZoom_key1 = ComboInRow(frame_Zoom_Inner, horizontalLayout_63, "AVZoom_key1");
    AVZoom_key2 = ComboInRow(frame_Zoom_Inner, horizontalLayout_63, "AVZoom_key2");
    AVZoom_mouse = ComboInRow(frame_Zoom_Inner, horizontalLayout_63, "AVZoom_mouse");
    verticalLayout_3->addLayout(horizontalLayout_63);
    horizontalLayout_61 = Named(new QHBoxLayout, "horizontalLayout_61");
    ZoomIncrementLable_4 = Named(new QLabel(frame_Zoom_Inner), "ZoomIncrementLable_4");
    horizontalLayout_61->addWidget(ZoomIncrementLable_4);
    // No range is set, so Qt's defaults hold: 0.0 to 99.99 with two decimals. A larger value is
    // cut to the limit, for example 150 to 99.99.
    ZoomIncrement = Named(new QDoubleSpinBox(frame_Zoom_Inner), "ZoomIncrement");
    ZoomIncrement->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    ZoomIncrement->setValue(1.0);
    horizontalLayout_61->addWidget(ZoomIncrement);
    verticalLayout_3->addLayout(horizontalLayout_61);
    horizontalLayout_62 = Named(new QHBoxLayout, "horizontalLayout_62");
    ZoomDirectionLable_4 = Named(new QLabel(frame_Zoom_Inner), "ZoomDirectionLable_4");
    horizontalLayout_62->addWidget(ZoomDirectionLable_4);
    ZoomDirection = ComboInRow(frame_Zoom_Inner, horizontalLayout_62, "ZoomDirection");
    verticalLayout_3->addLayout(horizontalLayout_62);
    verticalLayout_2->addWidget(frame_Zoom_Inner);

    horizontalLayout_20 = Header(ViewControlPage, "horizontalLayout_20", label_21, "label_21",
                                 label_7, "label_7", horizontalSpacer_20, true);
    verticalLayout_2->addLayout(horizontalLayout_20);
    frame_Rotate_Inner = SectionBox<STSubFrame>(ViewControlPage);
    horizontalLayout_7 = Named(new QHBoxLayout(frame_Rotate_Inner), "horizontalLayout_7");
    AVRotation_key1 = ComboInRow(frame_Rotate_Inner, horizontalLayout_7, "AVRotation_key1");
    AVRotation_key2 = ComboInRow(frame_Rotate_Inner, horizontalLayout_7, "AVRotation_key2");
    AVRotation_mouse = ComboInRow(frame_Rotate_Inner, horizontalLayout_7, "AVRotation_mouse");
    verticalLayout_2->addWidget(frame_Rotate_Inner);

    horizontalLayout_21 = Header(ViewControlPage, "horizontalLayout_21", label_22, "label_22",
                                 label_6, "label_6", horizontalSpacer_21, true);
    verticalLayout_2->addLayout(horizontalLayout_21);
    frame_PopupRotate_Inner = SectionBox<STSubFrame>(ViewControlPage);
    horizontalLayout_9 = Named(new QHBoxLayout(frame_PopupRotate_Inner), "horizontalLayout_9");
    AVPopupMenu_key1 = ComboInRow(frame_PopupRotate_Inner, horizontalLayout_9, "AVPopupMenu_key1");
    AVPopupMenu_key2 = ComboInRow(frame_PopupRotate_Inner, horizontalLayout_9, "AVPopupMenu_key2");
    AVPopupMenu_mouse = ComboInRow(frame_PopupRotate_Inner, horizontalLayout_9, "AVPopupMenu_mouse");
    verticalLayout_2->addWidget(frame_PopupRotate_Inner);
    // Takes the height left under the four sections, so that they do not drift apart when the
    // dialog grows.
    verticalSpacer_2 = VerticalSpacer();
    verticalLayout_2->addItem(verticalSpacer_2);
    PreferenceStackedWidget->addWidget(ViewControlPage);

    // Page 3: the others.
    Etcpage = Named(new QWidget(), "Etcpage");
    verticalLayout = Named(new QVBoxLayout(Etcpage), "verticalLayout");
    horizontalLayout_15 = Header(Etcpage, "horizontalLayout_15", label_15, "label_15", label_12,
                                 "label_12", horizontalSpacer_15);
    verticalLayout->addLayout(horizontalLayout_15);
    frame_Arrangement_Inner = SectionBox<STSubFrame>(Etcpage);
    gridLayout_3 = Named(new QGridLayout(frame_Arrangement_Inner), "gridLayout_3");
    label_2 = Named(new QLabel(frame_Arrangement_Inner), "label_2");
    gridLayout_3->addWidget(label_2, 0, 0);
    ArrangeTypeComboBox = combo(frame_Arrangement_Inner, "ArrangeTypeComboBox");
    gridLayout_3->addWidget(ArrangeTypeComboBox, 0, 1);
    label_3 = Named(new QLabel(frame_Arrangement_Inner), "label_3");
    gridLayout_3->addWidget(label_3, 1, 0);
    // One decimal is set before the lower limit, since limits are rounded to the decimals in
    // force. The initial 0.0 lies below the minimum, so the box starts at 1.0. The upper limit
    // remains Qt's default.
    spinBoxArrangementPointRadius =
        Named(new QDoubleSpinBox(frame_Arrangement_Inner), "spinBoxArrangementPointRadius");
    spinBoxArrangementPointRadius->setDecimals(1);
    spinBoxArrangementPointRadius->setMinimum(1.0);
    gridLayout_3->addWidget(spinBoxArrangementPointRadius, 1, 1);
    verticalLayout->addWidget(frame_Arrangement_Inner);

    horizontalLayout_16 = Header(Etcpage, "horizontalLayout_16", label_16, "label_16", label_11,
                                 "label_11", horizontalSpacer_16);
    verticalLayout->addLayout(horizontalLayout_16);
    frame_Pattern_Inner = SectionBox<STSubFrame>(Etcpage);
    horizontalLayout_5 = Named(new QHBoxLayout(frame_Pattern_Inner), "horizontalLayout_5");
    label_4 = Named(new QLabel(frame_Pattern_Inner), "label_4");
    horizontalLayout_5->addWidget(label_4);
    // The explicit maximum is needed because the default one would stop below 100. Values outside
    // are clamped: 800 becomes 700.0, and the initial 0.0 becomes 3.0.
    spinBoxParticleDistance = Named(new QDoubleSpinBox(frame_Pattern_Inner), "spinBoxParticleDistance");
    spinBoxParticleDistance->setDecimals(1);
    spinBoxParticleDistance->setMinimum(3.0);
    spinBoxParticleDistance->setMaximum(700.0);
    horizontalLayout_5->addWidget(spinBoxParticleDistance);
    verticalLayout->addWidget(frame_Pattern_Inner);

    // The two trailing flags mean a title that may stretch and a header font in the application's
    // default size, unlike the 9 points used for the other sections.
    horizontalLayout_10 = Header(Etcpage, "horizontalLayout_10", label_27, "label_27", label_26,
                                 "label_26", horizontalSpacer_10, false, true);
    // setContentsMargins replaces all four margins at once, so the present ones are read first and
    // passed back. Only the top one becomes 0, which moves this header closer to the section
    // above.
    int left = 0, top = 0, right = 0, bottom = 0;
    horizontalLayout_10->getContentsMargins(&left, &top, &right, &bottom);
    horizontalLayout_10->setContentsMargins(left, 0, right, bottom);
    verticalLayout->addLayout(horizontalLayout_10);
    frame = SectionBox<STSubFrame>(Etcpage);
    horizontalLayout_12 = Named(new QHBoxLayout(frame), "horizontalLayout_12");
    // Radio buttons exclude each other among siblings of one parent. This frame therefore forms
    // its own pair, independent of the unit buttons further down; moving buttons into a shared
    // parent would merge the two choices.
    radioButton_triangle = Named(new QRadioButton(frame), "radioButton_triangle");
    horizontalLayout_12->addWidget(radioButton_triangle);
    radioButton_quadrangle = Named(new QRadioButton(frame), "radioButton_quadrangle");
    horizontalLayout_12->addWidget(radioButton_quadrangle);
    verticalLayout->addWidget(frame);

    horizontalLayout_17 = Header(Etcpage, "horizontalLayout_17", label_17, "label_17", label_10,
                                 "label_10", horizontalSpacer_17);
    label_10->setFrameShape(QFrame::NoFrame);
    verticalLayout->addLayout(horizontalLayout_17);
    frame_ProjectPath_Inner = SectionBox<STSubFrame>(Etcpage);
    horizontalLayout_6 = Named(new QHBoxLayout(frame_ProjectPath_Inner), "horizontalLayout_6");
    ProjectFilePath = Named(new QLineEdit(frame_ProjectPath_Inner), "ProjectFilePath");
    ProjectFilePath->setFocusPolicy(Qt::StrongFocus);
    horizontalLayout_6->addWidget(ProjectFilePath);
    ProjectFileOpen = Named(new QPushButton(frame_ProjectPath_Inner), "ProjectFileOpen");
    ProjectFileOpen->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Equal minimum and maximum sizes pin the button to 19 by 19, the same as its icon, so the
    // picture fills it. Its text is set empty in retranslateUi.
    ProjectFileOpen->setMinimumSize(19, 19);
    ProjectFileOpen->setMaximumSize(19, 19);
    ProjectFileOpen->setFocusPolicy(Qt::StrongFocus);
    ProjectFileOpen->setIcon(
        QIcon(QStringLiteral(":/Vestoria/Resources/Property/property_btn_open_none.png")));
    ProjectFileOpen->setIconSize(QSize(19, 19));
    // Push buttons in a QDialog are auto-default unless told otherwise and can then be clicked by
    // Enter. With this off, pressing Enter in the path field next to it does not press this
    // button.
    ProjectFileOpen->setAutoDefault(false);
    horizontalLayout_6->addWidget(ProjectFileOpen);
    verticalLayout->addWidget(frame_ProjectPath_Inner);

    horizontalLayout_18 = Header(Etcpage, "horizontalLayout_18", label_18, "label_18", label_5,
                                 "label_5", horizontalSpacer_18);
    verticalLayout->addLayout(horizontalLayout_18);
    frame_Unit_Inner_2 = SectionBox<STSubFrame>(Etcpage);
    frame_Unit_Inner_2->setFocusPolicy(Qt::StrongFocus);
    horizontalLayout_14 = Named(new QHBoxLayout(frame_Unit_Inner_2), "horizontalLayout_14");
    // inch, centimeter and millimeter share this frame as parent, so at most one is checked. None
    // is checked here; until one is set from outside, the section shows no choice.
    inchRadioButton = Named(new QRadioButton(frame_Unit_Inner_2), "inchRadioButton");
    horizontalLayout_14->addWidget(inchRadioButton);
    centimeterRadioButton = Named(new QRadioButton(frame_Unit_Inner_2), "centimeterRadioButton");
    horizontalLayout_14->addWidget(centimeterRadioButton);
    milimeterRadioButton = Named(new QRadioButton(frame_Unit_Inner_2), "milimeterRadioButton");
    horizontalLayout_14->addWidget(milimeterRadioButton);
    verticalLayout->addWidget(frame_Unit_Inner_2);

    horizontalLayout_22 = Header(Etcpage, "horizontalLayout_22", label_23, "label_23", label_24,
                                 "label_24", horizontalSpacer_22);
    verticalLayout->addLayout(horizontalLayout_22);
    frame_Property_Inner = SectionBox<STSubFrame>(Etcpage);
    frame_Property_Inner->setFocusPolicy(Qt::StrongFocus);
    verticalLayout_4 = Named(new QVBoxLayout(frame_Property_Inner), "verticalLayout_4");
    checkBoxKeepTheLatestStitchProperties =
        Named(new QCheckBox(frame_Property_Inner), "checkBoxKeepTheLatestStitchProperties");
    verticalLayout_4->addWidget(checkBoxKeepTheLatestStitchProperties);
    verticalLayout->addWidget(frame_Property_Inner);

    view_point_layout = Header(Etcpage, "view_point_layout", view_point_front, "view_point_front",
                               view_point, "view_point", horizontalSpacer_vp);
    verticalLayout->addLayout(view_point_layout);
    frame_view_point = SectionBox<STSubFrame>(Etcpage);
    verticalLayout_5 = Named(new QVBoxLayout(frame_view_point), "verticalLayout_5");
    gridViewPoint = Named(new QGridLayout, "gridViewPoint");
    cameraAxisYpos_label = Named(new QLabel(frame_view_point), "cameraAxisYpos_label");
    gridViewPoint->addWidget(cameraAxisYpos_label, 0, 0);
    // The negative minimum has to be set, as a spin box starts at 0 by default and would refuse
    // positions below it. One arrow click moves by 10.0, so 0.0 goes to 10.0, while typed values
    // may still use tenths.
    cameraAxisYpos = Named(new QDoubleSpinBox(frame_view_point), "cameraAxisYpos");
    cameraAxisYpos->setDecimals(1);
    cameraAxisYpos->setMinimum(-1000.0);
    cameraAxisYpos->setMaximum(1000.0);
    cameraAxisYpos->setSingleStep(10.0);
    gridViewPoint->addWidget(cameraAxisYpos, 0, 1);
    cameraAxisXangle_label_2 = Named(new QLabel(frame_view_point), "cameraAxisXangle_label_2");
    gridViewPoint->addWidget(cameraAxisXangle_label_2, 1, 0);
    // Allows a full turn in either direction with the default step of 1.0. Wrapping is not
    // switched on, so stepping up at 360.0 stays at 360.0 instead of jumping to the other end.
    cameraAxisXangle = Named(new QDoubleSpinBox(frame_view_point), "cameraAxisXangle");
    cameraAxisXangle->setDecimals(1);
    cameraAxisXangle->setMinimum(-360.0);
    cameraAxisXangle->setMaximum(360.0);
    gridViewPoint->addWidget(cameraAxisXangle, 1, 1);
    verticalLayout_5->addLayout(gridViewPoint);
    verticalLayout->addWidget(frame_view_point);
    // Has a larger size hint than the other spacers, which also counts towards the preferred
    // height of this page, and takes the rest of the space below the sections.
    verticalSpacer_3 = VerticalSpacer(209, 248);
    verticalLayout->addItem(verticalSpacer_3);
    PreferenceStackedWidget->addWidget(Etcpage);

    // Added after the list, so the list stands on the left and the pages on the right.
    horizontalLayout_8->addWidget(PreferenceStackedWidget);
    gridLayout_5->addWidget(frame_Outter, 0, 0);

    horizontalLayout_4 = Named(new QHBoxLayout, "horizontalLayout_4");
    horizontalLayout_4->setSpacing(1);
    // Leads the bottom row, which keeps both buttons together at the right.
    horizontalSpacer_4 = HorizontalSpacer(228, 26);
    horizontalLayout_4->addItem(horizontalSpacer_4);
    initBtn = Named(new QPushButton(dialog), "initBtn");
    initBtn->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    initBtn->setMinimumSize(73, 29);
    initBtn->setCheckable(true);
    initBtn->setFlat(false);
    horizontalLayout_4->addWidget(initBtn);
    closeButton = Named(new QPushButton(dialog), "closeButton");
    closeButton->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    closeButton->setMinimumSize(73, 29);
    closeButton->setIcon(
        QIcon(QStringLiteral(":/Vestoria/Resources/Popup/pop_txtbtn1_icon_cancel_none.png")));
    horizontalLayout_4->addWidget(closeButton);
    gridLayout_5->addLayout(horizontalLayout_4, 1, 0);

    // Has to follow the creation of all widgets, because their pointers are used unchecked.
    // Running it before connectSlotsByName also means that filling the combo boxes does not
    // trigger slots connected by name.
    retranslateUi(dialog);
    // No row is current at first while the stack shows page 2, the view controls. Because the row
    // starts at -1, picking any row, even row 0, counts as a change and emits currentRowChanged.
    SelectListWidget->setCurrentRow(-1);
    PreferenceStackedWidget->setCurrentIndex(2);
    // Looks through the dialog's named children for slots of the form on_closeButton_clicked, so
    // it belongs after the last object has been created and named.
    QMetaObject::connectSlotsByName(dialog);
}

// Can be called again after a language change, since it overwrites texts rather than adding to
// them. The combo boxes are refilled, however, and fall back to their first entry, so their
// choices must be restored afterwards.
void Ui::DialogPreference::retranslateUi(QDialog* dialog)
{
    // The literals are lookup keys in the DialogPreference context. If a literal is changed
    // without its translation entry, the source text is shown instead.
    auto tr = [](const char* text) { return QCoreApplication::translate("DialogPreference", text); };
    dialog->setWindowTitle(tr("User Settings"));
    // With sorting on, a new text could move its item at once, and the next index would then hit a
    // different row. Sorting is therefore off during the loop and put back to its former state
    // after it.
    const bool sorting = SelectListWidget->isSortingEnabled();
    SelectListWidget->setSortingEnabled(false);
    const char* const pages[] = {"Shortcuts", "Graphic Options", "View Controls", "Others"};
    for (int row = 0; row < 4; ++row) SelectListWidget->item(row)->setText(tr(pages[row]));
    SelectListWidget->setSortingEnabled(sorting);
    QTreeWidgetItem* header = Shortcut->headerItem();
    header->setText(0, tr("Action"));
    header->setText(1, tr("Shortcut Key"));
    header->setText(2, tr("Check"));

    ViewShadow->setText(tr("Show Shadow"));
    UseShader->setText(tr("Use Shader"));
    label_14->setText(tr("ANTIALIASING"));
    OffButton->setText(tr("Off"));
    XTwoButton->setText(tr("X2"));
    XFourButton->setText(tr("X4"));
    XEightButton->setText(tr("X8"));
    XSixTeenButton->setText(tr("X16"));
    XThirtyTwoButton->setText(tr("X32"));
    label->setText(tr("* You need to restart the program for the changes to take effect."));

    label_9->setText(tr("PAN"));
    // The positions run from 0 for User Preset to 4 for Style Cad Preset. Code that goes by the
    // index rather than the text depends on this order.
    Fill(AVPresetComboBox, {tr("User Preset"), tr("Default Preset"), tr("Maya Preset"),
                            tr("3ds Max Preset"), tr("Style Cad Preset")});
    // All nine key boxes share this list, so an index means the same in each: 0 None, 1 Ctrl, 2
    // Alt, 3 Shift.
    const QStringList keys = {tr("None"), tr("Ctrl"), tr("Alt"), tr("Shift")};
    const QStringList buttons = {tr("Left Mouse Button + Alt"), tr("Right Mouse Button"),
                                 tr("Middle Mouse Button")};
    for (QComboBox* box : {AVPanning_key1, AVPanning_key2, AxisMovementKey, AVZoom_key1,
                           AVZoom_key2, AVRotation_key1, AVRotation_key2, AVPopupMenu_key1,
                           AVPopupMenu_key2})
        Fill(box, keys);
    for (QComboBox* box : {AVPanning_mouse, AVRotation_mouse, AVPopupMenu_mouse}) Fill(box, buttons);
    // Zoom alone offers a fourth choice. It is appended at index 3, so indexes 0 to 2 agree with
    // the other mouse boxes.
    Fill(AVZoom_mouse, buttons + QStringList{tr("Left and Right Mouse Button")});
    label_25->setText(tr("Axis Movement Key"));
    label_8->setText(tr("ZOOM"));
    ZoomIncrementLable_4->setText(tr("Increment"));
    ZoomDirectionLable_4->setText(tr("Direction"));
    Fill(ZoomDirection, {tr("Forward"), tr("Backward")});
    label_7->setText(tr("ROTATE (3D Garment Window Only)"));
    label_6->setText(tr("POP-UP ROTATE (3D Garment Window Only)"));

    label_12->setText(tr("Arrangement"));
    label_2->setText(tr("Default Arrangement Shape Type"));
    Fill(ArrangeTypeComboBox, {tr("Flat"), tr("Curved")});
    label_3->setText(tr("Default Arrangement Point Size"));
    label_11->setText(tr("Pattern"));
    label_4->setText(tr("Default Particle Distance"));
    label_26->setText(tr("Mesh"));
    radioButton_triangle->setText(tr("Triangle"));
    radioButton_quadrangle->setText(tr("Quad"));
    label_10->setText(tr("Start Project Path"));
    ProjectFileOpen->setText(QString());
    label_5->setText(tr("Unit"));
    inchRadioButton->setText(tr("inch"));
    centimeterRadioButton->setText(tr("centimeter"));
    milimeterRadioButton->setText(tr("millimeter"));
    label_24->setText(tr("Property"));
    checkBoxKeepTheLatestStitchProperties->setText(tr("Keep the latest stitch properties"));
    view_point->setText(tr("View Point"));
    cameraAxisYpos_label->setText(tr("Default AxisY Position"));
    cameraAxisXangle_label_2->setText(tr("Default AxisX Angle"));
    // These labels carry just the bullet picture, one for each Header call in setupUi, and have no
    // text of their own.
    for (QLabel* bullet : {label_13, label_19, label_20, label_21, label_22, label_15, label_16,
                           label_27, label_17, label_18, label_23, view_point_front})
        bullet->setText(QString());

    initBtn->setText(tr("Restore the Default Shorcut Keys"));
    closeButton->setText(tr("CLOSE"));
}
