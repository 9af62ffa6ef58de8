// The application style sheet: 22 pieces, each a text whose numbered
// placeholders take the sheet's colours, gradients and fonts in order.
#include "app/style/ApplicationStyleSheet.h"

#include <initializer_list>

namespace Sartorine {

namespace {

// Colours.
const char* const kPanel = "#1D1D1F";
const char* const kBlack = "#000000";
const char* const kSunken = "#0C0C0D";
const char* const kSecondary = "#2C2C2E";
const char* const kDialog = "#202021";
const char* const kBright = "#F5F5F9";
const char* const kNormal = "#969699";
const char* const kButtonText = "#707073";
const char* const kDisabled = "#464647";
const char* const kDisabledItem = "#424245";
const char* const kReadOnly = "#47474A";
const char* const kLightBorder = "#1E1E1F";
const char* const kAccent = "#FFC44C";

// Gradients, top to bottom.
const char* const kTabFace = "qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #49494C, stop:1 #2C2C2E)";
const char* const kTabSide = "qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #565659, stop:1 #2C2C2E)";
const char* const kTabTop = "qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #000000, stop:0.49 #000000, "
                            "stop:0.50 #565659, stop:1 #565659)";
const char* const kSubTabFace = "qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #101012, stop:1 #1D1D1F)";
const char* const kSubTabTop = "qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #000000, stop:0.49 #000000, "
                               "stop:0.50 #070708, stop:1 #070708)";

// Fonts.
const char* const kSmall = "11px";
const char* const kSmallBold = "bold 11px";
const char* const kMenu = "13px";
const char* const kTitle = "bold 14px";

QString Fill(const char* piece, std::initializer_list<const char*> values)
{
    QString text = QString::fromLatin1(piece);
    for (const char* value : values) text = text.arg(QLatin1String(value));
    return text;
}

QString Piece1()
{
    return Fill("QMainWindow {background: %1;}"
                "QMainWindow#dummyWin1, QMainWindow#dummyWin2 {border-left: 1px solid %2; "
                "border-top: 1px solid %2; border-right: 1px solid %2; border-bottom: none;}"
                "QMainWindow::separator, QMainWindow::separator:horizontal, "
                "QMainWindow::separator:vertical {background: transparent;}"
                "QSplitter::handle {background: %1;}",
                {kPanel, kBlack});
}

QString Piece2()
{
    return Fill("QFrame#frame_Outter QGroupBox#groupBox {background: %1; border: 1px solid %2; "
                "border-bottom-color: %3; border-right-color: %3;}",
                {kPanel, kBlack, kSunken});
}

QString Piece3()
{
    return Fill(
        "QTabBar::tab {font: %1; color: %2; height: 20px; background: transparent; "
        "padding: 1px 10px 1px 10px; border-style: solid; border-color: transparent; "
        "border-top-width: 2px; border-left-width: 2px; border-bottom-width: 1px; "
        "border-right-width: 1px;}"
        "QTabBar::tab:selected, QTabBar::tab:hover {color: %3; background: %4; "
        "border-top: 2px solid %5; border-bottom: 1px solid transparent; "
        "border-left: 2px solid %6; border-right: 1px solid %7;}"
        "QTabBar QToolButton::right-arrow {border-image: "
        "url(:Vestoria/Resources/Property/obj_tab_arrow_left_none.png) 1; border-width: 1px;}"
        "QTabBar QToolButton::right-arrow:hover {border-image: "
        "url(:Vestoria/Resources/Property/obj_tab_arrow_left_over.png) 1;}"
        "QTabBar QToolButton::left-arrow {border-image: "
        "url(:Vestoria/Resources/Property/obj_tab_arrow_right_none.png) 1; border-width: 1px;}"
        "QTabBar QToolButton::left-arrow:hover {border-image: "
        "url(:Vestoria/Resources/Property/obj_tab_arrow_right_over.png) 1;}"
        "QTabBar::tear {image: none;}"
        "QTabWidget#tabWidgetSelection QTabBar::tab, QTabWidget#tabWidget_2 QTabBar::tab, "
        "QTabWidget#avatarEditor QTabBar::tab {height: 15px; background: %8; "
        "border-top: 2px solid %9; border-bottom: 1px solid %10; border-left: 1px solid %10; "
        "border-right: none;}"
        "QTabWidget#tabWidgetSelection QTabBar::tab:selected, "
        "QTabWidget#tabWidget_2 QTabBar::tab:selected, QTabWidget#avatarEditor QTabBar::tab:selected, "
        "QTabWidget#tabWidgetSelection QTabBar::tab:hover, QTabWidget#tabWidget_2 QTabBar::tab:hover, "
        "QTabWidget#avatarEditor QTabBar::tab:hover {background: %4; border-top: 2px solid %5; "
        "border-bottom: 1px solid %7; border-left: 1px solid %6; border-right: none;}"
        "QTabWidget#tabWidget {background: %11; border: none;}"
        "QTabWidget#tabWidget_2 {background: %7; border: none;}"
        "QWidget#tab_3, QWidget#tab_4 {background: %11; border-top: none; border-right: none; "
        "border-left: 1px solid %10; border-bottom: 1px solid %12;}"
        "QWidget#tab, QWidget#tab_2 {background: %7; border: none;}"
        "QFrame#ObjectFrame {background: %7; border-left: 1px solid %10; "
        "border-right: 1px solid %10; border-bottom: 1px solid %10; border-top: none;}"
        "QTabWidget#tabWidgetSelection {background: transparent; border: none;}"
        "QWidget#tabScene, QWidget#tabFabric, QWidget#tabButtonHeadStyle, "
        "QWidget#tabButtonHoleStyle, QWidget#tabArrangementPoint, QWidget#tabArrangementBV, "
        "QWidget#tabMeasure {background: transparent; border: none;}"
        "QWidget#avatarStyle, QWidget#avatarSize {background: %7; border: none;}",
        {kSmall, kNormal, kBright, kTabFace, kTabTop, kTabSide, kSecondary, kSubTabFace, kSubTabTop,
         kBlack, kPanel, kSunken});
}

QString Piece4()
{
    return Fill("QDialog {background: %1; border: 1px solid %2;}"
                "QDialogButtonBox {dialogbuttonbox-buttons-have-icons: 0;}"
                "QDialogButtonBox QWidget {icon-size: 16px;}",
                {kDialog, kBlack});
}

QString Piece5()
{
    return Fill("QMenuBar {background: transparent; spacing: 0px; font: %1; color: %2;}"
                "QMenuBar::item {background: transparent; padding-left: 6px; padding-right: 20px; "
                "padding-top: 7px;}"
                "QMenuBar::item:selected {color: %3; background: transparent;}"
                "QMenu {background: %4; font: %1; color: %2;}"
                "QMenu::item {padding: 2px 25px 2px 20px; height: 25px;}"
                "QMenu::item:selected {background: black; color: %3;}"
                "QMenu::item:disabled {background: %4; color: %5;}"
                "QMenu::separator {height: 2px; background-image: "
                "url(:Vestoria/Resources/Common/img_line.png); background-repeat: repeat-x; "
                "border: none; margin-left: 10px; margin-right: 5px;}"
                "QMenu::indicator {width: 20px; height: 20px;}",
                {kMenu, kBright, kAccent, kPanel, kDisabledItem});
}

QString Piece6()
{
    return Fill("QPushButton {border-image: url(:Vestoria/Resources/Popup/pop_txtbtn1_bg_none.png) 5; "
                "border-width: 5px; font: %1; color: %2;}"
                "QPushButton:hover {border-image: "
                "url(:Vestoria/Resources/Popup/pop_txtbtn1_bg_over.png) 5;}"
                "QPushButton:pressed {border-image: "
                "url(:Vestoria/Resources/Popup/pop_txtbtn1_bg_press.png) 5;}"
                "QFrame#frame_Outter QPushButton {border-image: "
                "url(:Vestoria/Resources/Popup/pop_txtbtn2_bg_none.png) 5;}"
                "QFrame#frame_Outter QPushButton:hover {border-image: "
                "url(:Vestoria/Resources/Popup/pop_txtbtn2_bg_over.png) 5;}"
                "QFrame#frame_Outter QPushButton:pressed {border-image: "
                "url(:Vestoria/Resources/Popup/pop_txtbtn2_bg_press.png) 5;}",
                {kSmallBold, kButtonText});
}

QString Piece7()
{
    return QStringLiteral("QToolButton {border: none;}"
                          "QToolButton[popupMode=\"0\"]::menu-indicator, "
                          "QToolButton[popupMode=\"2\"]::menu-indicator {image: none;}");
}

QString Piece8()
{
    return Fill("QLabel {font: %1; color: %2;}"
                "QLabel:disabled {color: %3;}"
                "QFrame QLabel {background: transparent; color: %2; border: none;}"
                "QFrame#frame_Outter QLabel {background: transparent; color: %4; border: none;}",
                {kSmall, kNormal, kDisabled, kBright});
}

QString Piece9()
{
    return Fill("QLineEdit {background: %1; font: %2; color: %3; border: 1px solid; "
                "border-left-color: %4; border-top-color: %4; border-right-color: %5; "
                "border-bottom-color: %5;}"
                "QLineEdit[readOnly=\"true\"] {background: %6; border: none; color: %7;}",
                {kPanel, kSmall, kBright, kBlack, kLightBorder, kReadOnly, kDisabled});
}

QString Piece10()
{
    return Fill("QComboBox {background: %1; font: %2; color: %3; min-height: 17px; "
                "border: 1px solid; border-left-color: %4; border-top-color: %4; "
                "border-right-color: %5; border-bottom-color: %5; selection-background-color: %6;}"
                "QComboBox::down-arrow {image: url(:Vestoria/Resources/Common/btn_dropbox_none.png);}"
                "QComboBox::down-arrow:hover {image: "
                "url(:Vestoria/Resources/Common/btn_dropbox_over.png);}"
                "QComboBox::drop-down {subcontrol-origin: padding; subcontrol-position: top right; "
                "width: 15px; border-left: 1px solid darkgray; padding-top: 1px;}",
                {kPanel, kSmall, kBright, kBlack, kLightBorder, kAccent});
}

QString Piece11()
{
    return Fill("QRadioButton {spacing: 5px;}"
                "QRadioButton::indicator:unchecked {image: "
                "url(:Vestoria/Resources/Common/btn_radio_off.png);}"
                "QRadioButton::indicator:checked {image: "
                "url(:Vestoria/Resources/Common/btn_radio_on.png);}"
                "QRadioButton:disabled {color: %1;}"
                "QRadioButton::indicator:unchecked:disabled {image: "
                "url(:Vestoria/Resources/Common/btn_radio_deact_off.png);}"
                "QRadioButton::indicator:checked:disabled {image: "
                "url(:Vestoria/Resources/Common/btn_radio_deact_on.png);}",
                {kDisabled});
}

QString Piece12()
{
    return Fill(
        "QSpinBox, QDoubleSpinBox {background: %1; font: %2; color: %3; border: 1px solid; "
        "border-left-color: %4; border-top-color: %4; border-right-color: %5; "
        "border-bottom-color: %5; min-height: 20px;}"
        "QSpinBox:disabled, QDoubleSpinBox:disabled {background: %1; color: %6;}"
        "QSpinBox::up-button, QDoubleSpinBox::up-button {subcontrol-origin: border; "
        "subcontrol-position: top right; width: 11px; border-image: "
        "url(:Vestoria/Resources/Common/btn_spin_plus_bg_none.png) 1; border-width: 1px;}"
        "QSpinBox::up-button:pressed, QDoubleSpinBox::up-button:pressed {border-image: "
        "url(:Vestoria/Resources/Common/btn_spin_plus_bg_on.png) 1;}"
        "QSpinBox::up-button:disabled, QDoubleSpinBox::up-button:disabled {border-image: "
        "url(:Vestoria/Resources/Common/btn_spin_plus_bg_disable.png) 1;}"
        "QSpinBox::up-arrow, QDoubleSpinBox::up-arrow {width: 7px; height: 7px; image: "
        "url(:Vestoria/Resources/Common/btn_spin_plus_none.png);}"
        "QSpinBox::up-arrow:hover, QDoubleSpinBox::up-arrow:hover {image: "
        "url(:Vestoria/Resources/Common/btn_spin_plus_over.png);}"
        "QSpinBox::up-arrow:disabled, QDoubleSpinBox::up-arrow:disabled {image: "
        "url(:Vestoria/Resources/Common/btn_spin_plus_none.png);}"
        "QSpinBox::down-button, QDoubleSpinBox::down-button {subcontrol-origin: border; "
        "subcontrol-position: bottom right; width: 11px; border-image: "
        "url(:Vestoria/Resources/Common/btn_spin_minus_bg_none.png) 1; border-width: 1px;}"
        "QSpinBox::down-button:pressed, QDoubleSpinBox::down-button:pressed {border-image: "
        "url(:Vestoria/Resources/Common/btn_spin_minus_bg_on.png) 1;}"
        "QSpinBox::down-button:disabled, QDoubleSpinBox::down-button:disabled {border-image: "
        "url(:Vestoria/Resources/Common/btn_spin_minus_bg_disable.png) 1;}"
        "QSpinBox::down-arrow, QDoubleSpinBox::down-arrow {width: 7px; height: 7px; image: "
        "url(:Vestoria/Resources/Common/btn_spin_minus_none.png);}"
        "QSpinBox::down-arrow:hover, QDoubleSpinBox::down-arrow:hover {image: "
        "url(:Vestoria/Resources/Common/btn_spin_minus_over.png);}"
        "QSpinBox::down-arrow:disabled, QDoubleSpinBox::down-arrow:disabled {image: "
        "url(:Vestoria/Resources/Common/btn_spin_minus_none.png);}",
        {kPanel, kSmall, kBright, kBlack, kLightBorder, kDisabled});
}

QString Piece13()
{
    return QStringLiteral("QSizeGrip {background: transparent;}");
}

QString Piece14()
{
    return QStringLiteral(
        "QScrollBar:horizontal {border-image: "
        "url(:Vestoria/Resources/Common/scroll_img_bg_horizontal_back.png) 1; "
        "border: 1px solid transparent; height: 12px; margin: -3px 12px -3px 12px;}"
        "QScrollBar:vertical {border-image: "
        "url(:Vestoria/Resources/Common/scroll_img_bg_vertical_back.png) 1; "
        "border: 1px solid transparent; width: 12px; margin: 12px -3px 12px -3px;}"
        "QScrollBar::handle:horizontal {border-image: "
        "url(:Vestoria/Resources/Common/scroll_img_bg_horizontal_none.png) 2; "
        "border: 2px inset transparent; min-width: 10px; image: "
        "url(:Vestoria/Resources/Common/scroll_img_handle_horizontal_none.png);}"
        "QScrollBar::handle:horizontal:hover {border-image: "
        "url(:Vestoria/Resources/Common/scroll_img_bg_horizontal_over.png) 2; image: "
        "url(:Vestoria/Resources/Common/scroll_img_handle_horizontal_over.png);}"
        "QScrollBar::handle:vertical {border-image: "
        "url(:Vestoria/Resources/Common/scroll_img_bg_vertical_none.png) 2; "
        "border: 2px inset transparent; min-height: 10px; image: "
        "url(:Vestoria/Resources/Common/scroll_img_handle_none.png);}"
        "QScrollBar::handle:vertical:hover {border-image: "
        "url(:Vestoria/Resources/Common/scroll_img_bg_vertical_over.png) 2; image: "
        "url(:Vestoria/Resources/Common/scroll_img_handle_over.png);}"
        "QScrollBar::add-line:horizontal {border-image: "
        "url(:Vestoria/Resources/Common/scroll_img_bg_horizontal_none.png) 2; "
        "border: 2px inset transparent; width: 10px; height: 10px; subcontrol-position: right; "
        "subcontrol-origin: margin;}"
        "QScrollBar::sub-line:horizontal {border-image: "
        "url(:Vestoria/Resources/Common/scroll_img_bg_horizontal_none.png) 2; "
        "border: 2px inset transparent; width: 10px; height: 10px; subcontrol-position: left; "
        "subcontrol-origin: margin;}"
        "QScrollBar::add-line:vertical {border-image: "
        "url(:Vestoria/Resources/Common/scroll_img_bg_vertical_none.png) 2; "
        "border: 2px inset transparent; width: 10px; height: 10px; subcontrol-position: bottom; "
        "subcontrol-origin: margin;}"
        "QScrollBar::sub-line:vertical {border-image: "
        "url(:Vestoria/Resources/Common/scroll_img_bg_vertical_none.png) 2; "
        "border: 2px inset transparent; width: 10px; height: 10px; subcontrol-position: top; "
        "subcontrol-origin: margin;}"
        "QScrollBar::add-line:horizontal:hover, QScrollBar::sub-line:horizontal:hover {border-image: "
        "url(:Vestoria/Resources/Common/scroll_img_bg_horizontal_over.png) 2;}"
        "QScrollBar::add-line:vertical:hover, QScrollBar::sub-line:vertical:hover {border-image: "
        "url(:Vestoria/Resources/Common/scroll_img_bg_vertical_over.png) 2;}"
        "QScrollBar::left-arrow:horizontal {image: url(:Vestoria/Resources/Common/scroll_img_left_none.png);}"
        "QScrollBar::left-arrow:horizontal:hover {image: "
        "url(:Vestoria/Resources/Common/scroll_img_left_over.png);}"
        "QScrollBar::up-arrow:vertical {image: url(:Vestoria/Resources/Common/scroll_img_up_none.png);}"
        "QScrollBar::up-arrow:vertical:hover {image: url(:Vestoria/Resources/Common/scroll_img_up_over.png);}"
        "QScrollBar::right-arrow:horizontal {image: "
        "url(:Vestoria/Resources/Common/scroll_img_right_none.png);}"
        "QScrollBar::right-arrow:horizontal:hover {image: "
        "url(:Vestoria/Resources/Common/scroll_img_right_over.png);}"
        "QScrollBar::down-arrow:vertical {image: url(:Vestoria/Resources/Common/scroll_img_down_none.png);}"
        "QScrollBar::down-arrow:vertical:hover {image: "
        "url(:Vestoria/Resources/Common/scroll_img_down_over.png);}"
        "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal, "
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical {background: none;}");
}

QString Piece15()
{
    return QStringLiteral(
        "QSlider::groove:horizontal {height: 4px; background: transparent;}"
        "QSlider::handle:horizontal {margin: -5px 0; image: "
        "url(:Vestoria/Resources/Common/img_control_horizontal_point.png);}"
        "QSlider::add-page:horizontal {border-image: "
        "url(:Vestoria/Resources/Common/img_control_horizontal_bar_bg.png) 1; border-width: 1px;}"
        "QSlider::sub-page:horizontal {border-image: "
        "url(:Vestoria/Resources/Common/img_control_horizontal_bar.png) 1; border-width: 1px;}"
        "QSlider::groove:vertical {width: 4px; background: transparent;}"
        "QSlider::handle:vertical {margin: 0 -5px; image: "
        "url(:Vestoria/Resources/Common/img_control_vertical_point.png);}"
        "QSlider::add-page:vertical {border-image: "
        "url(:Vestoria/Resources/Common/img_control_vertical_bar_bg.png) 1; border-width: 1px;}"
        "QSlider::sub-page:vertical {border-image: "
        "url(:Vestoria/Resources/Common/img_control_vertical_bar.png) 1; border-width: 1px;}");
}

QString Piece16()
{
    return Fill("QCheckBox::indicator:checked {image: url(:Vestoria/Resources/Common/btn_checkbox_on.png);}"
                "QCheckBox::indicator:unchecked {image: "
                "url(:Vestoria/Resources/Common/btn_checkbox_off.png);}"
                "QCheckBox::indicator:checked:disabled {image: "
                "url(:Vestoria/Resources/Common/btn_checkbox_on_deactivate.png);}"
                "QCheckBox::indicator:unchecked:disabled {image: "
                "url(:Vestoria/Resources/Common/btn_checkbox_off_deactivate.png);}"
                "QCheckBox:disabled {color: %1;}",
                {kDisabled});
}

QString Piece17()
{
    return Fill(
        "QTreeView {background: %1; border: none; font: %2; color: %3;}"
        "QTreeView::branch {background: transparent;}"
        "QTreeView::branch:has-siblings:!adjoins-item {border-image: "
        "url(:Vestoria/Resources/Property/obj_img_tree_line.png) 0; padding-right: 1px;}"
        "QTreeView::branch:has-siblings:adjoins-item {border-image: "
        "url(:Vestoria/Resources/Property/obj_img_tree_more.png) 0; padding-left: 5px;}"
        "QTreeView::branch:!has-children:!has-siblings:adjoins-item {border-image: "
        "url(:Vestoria/Resources/Property/obj_img_tree_end.png) 0; padding-left: 5px;}"
        "QTreeView::branch:has-children:has-siblings:closed {border-image: none; image: "
        "url(:Vestoria/Resources/Property/obj_img_tree_close2.png); padding-left: 0px;}"
        "QTreeView::branch:closed:has-children:!has-siblings {border-image: none; image: "
        "url(:Vestoria/Resources/Property/obj_img_tree_close.png);}"
        "QTreeView::branch:open:has-children:!has-siblings {border-image: none; image: "
        "url(:Vestoria/Resources/Property/obj_img_tree_open.png);}"
        "QTreeView::branch:open:has-children:has-siblings {border-image: none; image: "
        "url(:Vestoria/Resources/Property/obj_img_tree_open.png); padding-left: 0px;}"
        "QTreeView::item:hover, QTreeView::item:selected, QTreeView::branch:hover, "
        "QTreeView::branch:selected {background: %4; color: %5;}",
        {kSecondary, kSmall, kNormal, kLightBorder, kBright});
}

QString Piece18()
{
    return Fill("QPushButton#btnOpen, QPushButton#btnSave, QPushButton#step2_A_openFile {border-image: "
                "url(:Vestoria/Resources/Property/property_txtbtn_bg_none.png) 2; border-width: 2px; "
                "font: %1; color: %2;}"
                "QPushButton#btnOpen:hover, QPushButton#btnSave:hover, "
                "QPushButton#step2_A_openFile:hover {border-image: "
                "url(:Vestoria/Resources/Property/property_txtbtn_bg_over.png) 2;}"
                "QPushButton#btnOpen:pressed, QPushButton#btnSave:pressed, "
                "QPushButton#step2_A_openFile:pressed {border-image: "
                "url(:Vestoria/Resources/Property/property_txtbtn_bg_press.png) 2;}",
                {kSmall, kButtonText});
}

QString Piece19()
{
    return Fill("QPushButton#addButton, QPushButton#delButton, QPushButton#openButton2, "
                "QPushButton#saveButton2, QPushButton#fitButton, QPushButton#copyButton {border-image: "
                "url(:Vestoria/Resources/Property/obj_txtbtn_bg_none.png) 2; border-width: 2px; "
                "font: %1; color: %2;}"
                "QPushButton#addButton:hover, QPushButton#delButton:hover, "
                "QPushButton#openButton2:hover, QPushButton#saveButton2:hover, "
                "QPushButton#fitButton:hover, QPushButton#copyButton:hover {border-image: "
                "url(:Vestoria/Resources/Property/obj_txtbtn_bg_over.png) 2;}"
                "QPushButton#addButton:pressed, QPushButton#delButton:pressed, "
                "QPushButton#openButton2:pressed, QPushButton#saveButton2:pressed, "
                "QPushButton#fitButton:pressed, QPushButton#copyButton:pressed {border-image: "
                "url(:Vestoria/Resources/Property/obj_txtbtn_bg_press.png) 2;}"
                "QPushButton#addButton:disabled, QPushButton#copyButton:disabled {border-image: "
                "url(:Vestoria/Resources/Property/obj_txtbtn_bg_deact.png) 2; color: %3;}",
                {kSmall, kButtonText, kDisabled});
}

QString Piece20()
{
    QString text;
    struct Button {
        const char* name;
        const char* picture;
    };
    static const Button buttons[] = {{"FinderButtonRefresh", "property_btn_refresh"},
                                     {"FinderButtonAdd", "property_btn_add"},
                                     {"FinderButtonRename", "property_btn_rename"},
                                     {"FinderButtonDelete", "property_btn_del"}};
    for (const Button& b : buttons)
        text += QStringLiteral(
                    "QPushButton#%1 {border: none; border-image: none; background-repeat: none; "
                    "background-position: top left; background-image: "
                    "url(:Vestoria/Resources/Property/%2_none.png);}"
                    "QPushButton#%1:hover {background-image: url(:Vestoria/Resources/Property/%2_over.png);}"
                    "QPushButton#%1:pressed {background-image: "
                    "url(:Vestoria/Resources/Property/%2_on.png);}")
                    .arg(QLatin1String(b.name), QLatin1String(b.picture));
    return text;
}

QString Piece21()
{
    return Fill("QToolBar#m_pRightTool, QToolBar#m_pLeftTool {border-image: "
                "url(:Vestoria/Resources/Animation/ani_img_titlebar_bg.png) 2; border-width: 2px;}"
                "QToolBar#m_pRightTool::separator {image: "
                "url(:Vestoria/Resources/Animation/ani_img_separate.png); margin-left: 20px; "
                "margin-right: 20px;}"
                "QToolBar#m_pRightTool QWidget {background: transparent;}"
                "QToolBar#m_pRightTool QToolButton {border-image: none; background: transparent; "
                "margin-top: 2px; margin-bottom: 2px;}"
                "QToolBar#m_pRightTool QToolButton[popupMode=\"2\"]::menu-indicator {image: none;}"
                "QToolBar#m_pRightTool QComboBox {background: %1; color: %2; min-width: 65px; "
                "padding: 1px 0px 0px 5px; margin-left: 10px; margin-right: 18px;}"
                "QToolBar#m_pRightTool QDoubleSpinBox {background: %1; color: %2; min-width: 60px; "
                "min-height: 18px;}"
                "QToolBar#m_pRightTool QLabel {color: %2; border: none;}"
                "QToolBar#m_pRightTool QLabel#zoomIn, QToolBar#m_pRightTool QLabel#zoomOut "
                "{margin-left: 10px; margin-right: 10px;}"
                "QToolBar#m_pLeftTool QLabel {font: %3; color: %4; padding-top: 15px; "
                "padding-left: 22px;}",
                {kPanel, kBright, kTitle, kNormal});
}

QString Piece22()
{
    QString text = Fill(
        "QFrame#TitleBarFrame {border-image: "
        "url(:Vestoria/Resources/TitleBar/titlebar_img_bg.png) 5; border-width: 5px;}"
        "QFrame#TitleBarFrame QWidget {icon-size: 20px;}"
        "QFrame#TitleBarFrame QLabel {background-clip: margin; background-origin: content; "
        "margin: 0px;}"
        "QFrame#TitleBarFrame QLabel#VersionLabel {margin-right: 13px; font: %1; color: %2;}"
        "QFrame#TitleBarFrame QLabel#VersionTitleLabel {margin-left: 13px; font: %3; color: %4;}"
        "QFrame#TitleBarFrame QToolButton {background-clip: margin; background-origin: margin; "
        "margin-top: 7px; padding: 0px; border: none;}"
        "QFrame#TitleBarFrame QToolButton#SaveButton {padding-left: 10px;}"
        "QFrame#TitleBarFrame QToolButton#NoticeButton {padding-left: 10px; padding-right: 10px;}"
        "QFrame#TitleBarFrame QToolButton#FeedBackButton {padding-right: 1px; width: 84px; "
        "height: 23px;}",
        {kSmall, kBright, kSmallBold, kDisabledItem});
    // The pictures of the bar's own buttons: at rest, and under the pointer.
    struct Picture {
        const char* button;
        const char* stem;
        const char* position; // null: the top left
    };
    static const Picture pictures[] = {{"SaveButton", "titlebar_btn_save", nullptr},
                                       {"OpenButton", "titlebar_btn_open", nullptr},
                                       {"UndoButton", "titlebar_btn_undo", nullptr},
                                       {"RedoButton", "titlebar_btn_redo", nullptr},
                                       {"MinButton", "titlebar_btn_win_small", "bottom"},
                                       {"CloseButton", "titlebar_btn_win_close", "bottom"},
                                       {"NoticeButton", "titlebar_btn_notice", "bottom"},
                                       {"FeedBackButton", "titlebar_btn_feedback", "center"}};
    for (const Picture& p : pictures) {
        const QString position = p.position ? QStringLiteral(" background-position: %1;")
                                                  .arg(QLatin1String(p.position))
                                            : QString();
        text += QStringLiteral("QFrame#TitleBarFrame QToolButton#%1 {background-image: "
                               "url(:Vestoria/Resources/TitleBar/%2_none.png); "
                               "background-repeat: no-repeat;%3}"
                               "QFrame#TitleBarFrame QToolButton#%1:hover {background-image: "
                               "url(:Vestoria/Resources/TitleBar/%2_over.png);}")
                    .arg(QLatin1String(p.button), QLatin1String(p.stem), position);
    }
    text += QStringLiteral("QFrame#TitleBarFrame QToolButton#FeedBackButton:pressed "
                           "{background-image: url(:Vestoria/Resources/TitleBar/"
                           "titlebar_btn_feedback_on.png);}");
    return text;
}

} // namespace

QString BuildApplicationStyleSheet()
{
    using PieceFunction = QString (*)();
    static const PieceFunction pieces[] = {Piece1,  Piece2,  Piece3,  Piece4,  Piece5,  Piece6,
                                           Piece7,  Piece8,  Piece9,  Piece10, Piece11, Piece12,
                                           Piece13, Piece14, Piece15, Piece16, Piece17, Piece18,
                                           Piece19, Piece20, Piece21, Piece22};
    QString sheet;
    for (PieceFunction piece : pieces) sheet += piece();
    return sheet;
}

} // namespace Sartorine
