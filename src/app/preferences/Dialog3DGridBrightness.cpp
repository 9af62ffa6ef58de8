#include "app/preferences/Dialog3DGridBrightness.h"

#include "app/widgets/STFrame.h"
#include "core/TitleBar.h"
#include "core/frame/MainFrameBase.h"
#include "view/View3D.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace Ui {

namespace {

QPushButton* GridBrightnessButton(QDialog* dialog, const char* name, const char* icon)
{
    auto* button = new QPushButton(dialog);
    button->setObjectName(QLatin1String(name));
    button->setMinimumSize(73, 29);
    button->setIcon(QIcon(QLatin1String(icon)));
    return button;
}

QSlider* GridBrightnessSlider(QWidget* frame, const char* name)
{
    auto* slider = new QSlider(Qt::Horizontal, frame);
    slider->setObjectName(QLatin1String(name));
    slider->setRange(0, 255);
    slider->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    slider->setMinimumWidth(200);
    return slider;
}

} // namespace

void Dialog::setupUi(QDialog* dialog)
{
    if (dialog->objectName().isEmpty()) dialog->setObjectName(QStringLiteral("Dialog"));
    dialog->resize(302, 145);
    dialog->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

    frame = new Sartorine::STOutterFrame(dialog);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    horizontalLayout_2 = new QHBoxLayout(frame);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    label = new QLabel(frame);
    label->setObjectName(QStringLiteral("label"));
    horizontalLayout_2->addWidget(label, 0, Qt::AlignLeft);
    horizontalSlider = GridBrightnessSlider(frame, "horizontalSlider");
    horizontalLayout_2->addWidget(horizontalSlider);
    verticalLayout->addWidget(frame);

    frame_2 = new Sartorine::STOutterFrame(dialog);
    frame_2->setFrameShape(QFrame::StyledPanel);
    frame_2->setFrameShadow(QFrame::Raised);
    horizontalLayout_3 = new QHBoxLayout(frame_2);
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    label_2 = new QLabel(frame_2);
    label_2->setObjectName(QStringLiteral("label_2"));
    horizontalLayout_3->addWidget(label_2, 0, Qt::AlignLeft);
    horizontalSlider_2 = GridBrightnessSlider(frame_2, "horizontalSlider_2");
    horizontalSlider_2->setPageStep(10);
    horizontalLayout_3->addWidget(horizontalSlider_2);
    verticalLayout->addWidget(frame_2);

    verticalSpacer = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
    verticalLayout->addItem(verticalSpacer);

    horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(1);
    horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout->addItem(horizontalSpacer);
    pushButton_3 = GridBrightnessButton(dialog, "pushButton_3", ":/Vestoria/Resources/Popup/pop_btn_obj_dialog_reset.png");
    pushButton = GridBrightnessButton(dialog, "pushButton", ":/Vestoria/Resources/Popup/pop_txtbtn1_icon_ok_none.png");
    pushButton_2 =
        GridBrightnessButton(dialog, "pushButton_2", ":/Vestoria/Resources/Popup/pop_txtbtn1_icon_cancel_none.png");
    horizontalLayout->addWidget(pushButton_3);
    horizontalLayout->addWidget(pushButton);
    horizontalLayout->addWidget(pushButton_2);
    horizontalSpacer_2 = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout->addItem(horizontalSpacer_2);
    verticalLayout->addLayout(horizontalLayout);

    retranslateUi(dialog);
    QMetaObject::connectSlotsByName(dialog);
}

void Dialog::retranslateUi(QDialog* dialog)
{
    dialog->setWindowTitle(QCoreApplication::translate("Dialog", "3D Grid Brightness"));
    label->setText(QCoreApplication::translate("Dialog", "Axes"));
    label_2->setText(QCoreApplication::translate("Dialog", "Grid Lines"));
    pushButton_3->setText(QCoreApplication::translate("Dialog", "RESET"));
    pushButton->setText(QCoreApplication::translate("Dialog", "OK"));
    pushButton_2->setText(QCoreApplication::translate("Dialog", "CANCEL"));
}

} // namespace Ui

namespace Sartorine {

namespace {

View3D* GridBrightnessView()
{
    MainFrameBase* frame = MainFrame();
    return frame ? dynamic_cast<View3D*>(frame->GetView3D()) : nullptr;
}

} // namespace

Dialog3DGridBrightness::Dialog3DGridBrightness(QWidget* parent) : STDialog(parent)
{
    setupUi(this);
    titleBar = InstallTitleBar();
    // A black-to-white groove: the slider shows the grey it sets.
    const QString sliderStyle = QStringLiteral(
        "QSlider::add-page:horizontal {border-image: NULL; border-width: 0px;}"
        "QSlider::sub-page:horizontal {border-image: NULL; border-width: 0px;}"
        "QSlider::groove:horizontal {height: 4px; background-color: qlineargradient(x1: 0, y1: 0, x2: 1, y2: 0, "
        "stop: 0 #000000, stop: 1.0 #FFFFFF);}"
        "QSlider::handle:horizontal {margin-left: -1.8px; margin-right: -1.8px; "
        "image:url(:Vestoria/Resources/Common/img_control_horizontal_point.png);}");
    horizontalSlider->setStyleSheet(sliderStyle);
    horizontalSlider_2->setStyleSheet(sliderStyle);
    if (View3D* view = GridBrightnessView()) {
        // Not connected yet: filling the sliders leaves the view alone.
        horizontalSlider->setValue(view->axisGrey);
        horizontalSlider_2->setValue(view->gridGrey);
        savedGridGrey = view->gridGrey;
        savedAxisGrey = view->axisGrey;
        savedGridAlpha = view->gridAlpha;
        savedAxisAlpha = view->axisAlpha;
    }
    ConnectSliders();
    connect(pushButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(pushButton_2, &QPushButton::clicked, this, &QDialog::reject);
    connect(pushButton_2, &QPushButton::clicked, this, &Dialog3DGridBrightness::OnRejected);
    connect(this, &QDialog::rejected, this, &Dialog3DGridBrightness::OnRejected);
    connect(pushButton_3, &QPushButton::clicked, this, &Dialog3DGridBrightness::OnSetDefault);
    InstallSpinBoxFilters();
}

void Dialog3DGridBrightness::ConnectSliders()
{
    connect(horizontalSlider, &QSlider::valueChanged, this, &Dialog3DGridBrightness::OnSliderValueChanged);
    connect(horizontalSlider_2, &QSlider::valueChanged, this, &Dialog3DGridBrightness::OnSliderValueChanged);
}

void Dialog3DGridBrightness::DisconnectSliders()
{
    disconnect(horizontalSlider, &QSlider::valueChanged, this, &Dialog3DGridBrightness::OnSliderValueChanged);
    disconnect(horizontalSlider_2, &QSlider::valueChanged, this, &Dialog3DGridBrightness::OnSliderValueChanged);
}

void Dialog3DGridBrightness::OnSliderValueChanged(int value)
{
    View3D* view = GridBrightnessView();
    if (!view) return;
    if (sender() == horizontalSlider)
        view->axisGrey = uint8_t(value);
    else if (sender() == horizontalSlider_2)
        view->gridGrey = uint8_t(value);
    else
        return;
    view->RequestRedraw(false);
}

void Dialog3DGridBrightness::OnRejected()
{
    View3D* view = GridBrightnessView();
    if (!view) return;
    view->axisGrey = savedAxisGrey;
    view->gridGrey = savedGridGrey;
    view->axisAlpha = savedAxisAlpha;
    view->gridAlpha = savedGridAlpha;
    view->RequestRedraw(false);
}

void Dialog3DGridBrightness::OnSetDefault()
{
    DisconnectSliders();
    horizontalSlider->setValue(kDefaultAxisGrey);
    horizontalSlider_2->setValue(kDefaultGridGrey);
    if (View3D* view = GridBrightnessView()) {
        view->axisGrey = kDefaultAxisGrey;
        view->RequestRedraw(false);
        view->gridGrey = kDefaultGridGrey;
        view->RequestRedraw(false);
    }
    ConnectSliders();
}

} // namespace Sartorine
