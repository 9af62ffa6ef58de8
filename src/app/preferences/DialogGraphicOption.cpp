/*
 * Builds the graphic option form in code and carries its settings between the controls, the held
 * values and the store. The constructor creates the widgets, groups the six level buttons under
 * ids 0 to 5 and connects the buttons; it does not call ReadSettings, so the held values keep
 * their defaults until the owner does. OK closes the dialog and runs WriteSettings, while Cancel
 * only closes it. The grouping helper also serves the preferences dialog, so changing the ids or
 * their order affects both dialogs and the meaning of the stored samples key.
 */
#include "app/preferences/DialogGraphicOption.h"

#include "app/widgets/STFrame.h"
#include "core/StoredValue.h"
#include "core/VersionInfo.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// Highest level id, that of X32. It must match the last id GroupAntialiasingButtons gives six
// buttons, 5: with a larger bound button(samples) could return null.
const int kMaxLevel = 5;

// The row has no parent yet; the later addLayout call in setupUi hands it to the enclosing layout.
QHBoxLayout* Row(const char* name)
{
    auto* row = new QHBoxLayout;
    row->setObjectName(QLatin1String(name));
    return row;
}

// The layout that receives the item through addItem owns it. Under the default policy width is
// only the preferred size and the gap grows with the dialog; Fixed holds it at width, as for the 1
// pixel between OK and CANCEL.
QSpacerItem* Spacer(int width, QSizePolicy::Policy horizontal = QSizePolicy::Expanding)
{
    return new QSpacerItem(width, 20, horizontal, QSizePolicy::Minimum);
}

QPushButton* DialogButton(QDialog* dialog, const char* name, const char* icon)
{
    auto* button = new QPushButton(dialog);
    button->setObjectName(QLatin1String(name));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setMinimumSize(73, 29);
    button->setIcon(QIcon(QLatin1String(icon)));
    return button;
}

} // namespace

// Works from the outside in, since each layout or child needs its parent widget first. It must run
// before any member pointer is used, as they are null until then.
void Ui::DialogGraphicOption::setupUi(QDialog* dialog)
{
    using namespace Sartorine;
    if (dialog->objectName().isEmpty()) dialog->setObjectName(QStringLiteral("DialogGraphicOption"));
    dialog->resize(335, 249);
    dialog->setStyleSheet(QString());
    dialog->setSizeGripEnabled(true);
    verticalLayout_2 = new QVBoxLayout(dialog);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setSpacing(10);
    verticalLayout_2->setContentsMargins(4, 4, 4, 10);

    frame_Outter = new STOutterFrame(dialog);
    frame_Outter->setFrameShape(QFrame::StyledPanel);
    frame_Outter->setFrameShadow(QFrame::Raised);
    verticalLayout = new QVBoxLayout(frame_Outter);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(20, 20, 20, 20);

    horizontalLayout = Row("horizontalLayout");
    ViewShadow = new QCheckBox(frame_Outter);
    ViewShadow->setObjectName(QStringLiteral("ViewShadow"));
    ViewShadow->setCheckable(true);
    // The ticks set here belong to the form; the held values start as false. ReadSettings sets
    // both from the store, unless it meets a later version and returns early.
    ViewShadow->setChecked(true);
    horizontalLayout->addWidget(ViewShadow);
    horizontalLayout->addItem(Spacer(238));
    verticalLayout->addLayout(horizontalLayout);

    horizontalLayout_2 = Row("horizontalLayout_2");
    UseShader = new QCheckBox(frame_Outter);
    UseShader->setObjectName(QStringLiteral("UseShader"));
    UseShader->setChecked(true);
    horizontalLayout_2->addWidget(UseShader);
    horizontalLayout_2->addItem(Spacer(248));
    verticalLayout->addLayout(horizontalLayout_2);

    horizontalLayout_5 = Row("horizontalLayout_5");
    label = new QLabel(frame_Outter);
    label->setObjectName(QStringLiteral("label"));
    label->setPixmap(QPixmap(QStringLiteral(":/Vestoria/Resources/Popup/pop_icon_titlename.png")));
    horizontalLayout_5->addWidget(label);
    label_2 = new QLabel(frame_Outter);
    label_2->setObjectName(QStringLiteral("label_2"));
    horizontalLayout_5->addWidget(label_2);
    horizontalLayout_5->addItem(Spacer(40));
    verticalLayout->addLayout(horizontalLayout_5);

    frame_Antialiasing_Inner = new STSubFrame(frame_Outter);
    frame_Antialiasing_Inner->setFrameShape(QFrame::StyledPanel);
    frame_Antialiasing_Inner->setFrameShadow(QFrame::Raised);
    horizontalLayout_6 = new QHBoxLayout(frame_Antialiasing_Inner);
    horizontalLayout_6->setObjectName(QStringLiteral("horizontalLayout_6"));
    // The helper stores each new button through these member addresses. The order fixes the object
    // names and must agree with the list the constructor passes for the ids.
    MakeAntialiasingButtons(frame_Antialiasing_Inner, horizontalLayout_6,
                            {&OffButton, &XTwoButton, &XFourButton, &XEightButton, &XSixTeenButton,
                             &XThirtyTwoButton});
    verticalLayout->addWidget(frame_Antialiasing_Inner);
    verticalLayout_2->addWidget(frame_Outter);

    horizontalLayout_4 = Row("horizontalLayout_4");
    horizontalLayout_4->addItem(Spacer(158));
    TurnOffOption = new QCheckBox(dialog);
    TurnOffOption->setObjectName(QStringLiteral("TurnOffOption"));
    horizontalLayout_4->addWidget(TurnOffOption);
    verticalLayout_2->addLayout(horizontalLayout_4);

    horizontalLayout_7 = Row("horizontalLayout_7");
    horizontalLayout_7->setSpacing(6);
    horizontalLayout_7->addItem(Spacer(5));
    okButton = DialogButton(dialog, "okButton", ":/Vestoria/Resources/Popup/pop_txtbtn1_icon_ok_none.png");
    horizontalLayout_7->addWidget(okButton);
    horizontalLayout_7->addItem(Spacer(1, QSizePolicy::Fixed));
    cancelButton = DialogButton(dialog, "cancelButton",
                                ":/Vestoria/Resources/Popup/pop_txtbtn1_icon_cancel_none.png");
    horizontalLayout_7->addWidget(cancelButton);
    horizontalLayout_7->addItem(Spacer(40));
    verticalLayout_2->addLayout(horizontalLayout_7);

    // Every widget must exist by now, because the call dereferences them to set their texts.
    retranslateUi(dialog);
    QMetaObject::connectSlotsByName(dialog);
}

void Ui::DialogGraphicOption::retranslateUi(QDialog* dialog)
{
    auto tr = [](const char* text) {
        return QCoreApplication::translate("DialogGraphicOption", text);
    };
    dialog->setWindowTitle(tr("Graphic Options"));
    ViewShadow->setText(tr("Show Shadow"));
    UseShader->setText(tr("Use Shader"));
    // The text is already empty, so this leaves the pixmap from setupUi in place; a non-empty text
    // would replace the picture.
    label->setText(QString());
    label_2->setText(tr("Antialiasing"));
    OffButton->setText(tr("Off"));
    XTwoButton->setText(tr("X2"));
    XFourButton->setText(tr("X4"));
    XEightButton->setText(tr("X8"));
    XSixTeenButton->setText(tr("X16"));
    XThirtyTwoButton->setText(tr("X32"));
    TurnOffOption->setText(tr("Don't show again"));
    okButton->setText(tr("OK"));
    cancelButton->setText(tr("CANCEL"));
}

namespace Sartorine {

// Names are taken by position, so the list may hold at most six members, and it needs at least one
// because the last is checked at the end. The frame owns the buttons.
void MakeAntialiasingButtons(QWidget* frame, QBoxLayout* row,
                             std::initializer_list<QRadioButton**> members)
{
    static const char* const kNames[] = {"OffButton",     "XTwoButton",     "XFourButton",
                                         "XEightButton",  "XSixTeenButton", "XThirtyTwoButton"};
    int level = 0;
    for (QRadioButton** member : members) {
        auto* button = new QRadioButton(frame);
        button->setObjectName(QLatin1String(kNames[level++]));
        row->addWidget(button);
        *member = button;
    }
    (*members.end()[-1])->setChecked(true);
}

// Ids follow the list order from 0, so a list from Off to X32 gives X8 the id 3. The group refers
// to the buttons but does not own them.
QButtonGroup* GroupAntialiasingButtons(QObject* owner, std::initializer_list<QRadioButton*> buttons)
{
    auto* group = new QButtonGroup(owner);
    int level = 0;
    for (QRadioButton* button : buttons) group->addButton(button, level++);
    return group;
}

DialogGraphicOption::DialogGraphicOption() : STDialog(nullptr)
{
    setupUi(this);
    antialiasingGroup = GroupAntialiasingButtons(
        this, {OffButton, XTwoButton, XFourButton, XEightButton, XSixTeenButton, XThirtyTwoButton});
    // samples is still 0 here, so Off takes over from X32, which the form left checked.
    antialiasingGroup->button(samples)->setChecked(true);
    InstallTitleBar();
    connect(UseShader, &QCheckBox::clicked, this, &DialogGraphicOption::OnUseShader);
    // Slots run in the order they were connected, so accept comes first. WriteSettings still runs
    // within the same click, before a modal exec returns to its caller.
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(okButton, &QPushButton::clicked, this, &DialogGraphicOption::WriteSettings);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    InstallSpinBoxFilters();
}

DialogGraphicOption::~DialogGraphicOption()
{
    // Deleting the group here also removes it from the dialog's children, so the base destructor
    // does not delete it again.
    delete antialiasingGroup;
    antialiasingGroup = nullptr;
}

void DialogGraphicOption::ReadSettings()
{
    QSettings settings(VersionInfo::Instance().GetOrganizationName(),
                       QStringLiteral("Graphic Option"));
    // A missing registryVersion counts as 0, which selects the legacy defaults below.
    const int version = StoredInt(settings.value(QStringLiteral("registryVersion"))).value_or(0);
    if (version > 1) return;
    // An older release left keys out; each missing one takes its old default.
    const bool legacy = version < 1;
    // A stored value wins. With viewShadow absent, version 0 gives true and version 1 gives false.
    auto flag = [&](const char* key, bool legacyDefault) {
        return StoredBool(settings.value(QLatin1String(key))).value_or(legacy && legacyDefault);
    };
    viewShadow = flag("viewShadow", true);
    useShader = flag("useShader", true);
    turnOffOption = flag("turnOffOption", false);
    samples = StoredInt(settings.value(QStringLiteral("samples"))).value_or(legacy ? 2 : 0);
    // A stored 7 becomes 0, so the button lookup below finds a button.
    if (samples < 0 || samples > kMaxLevel) samples = 0;

    ViewShadow->setChecked(viewShadow);
    UseShader->setChecked(useShader);
    TurnOffOption->setChecked(turnOffOption);
    antialiasingGroup->button(samples)->setChecked(true);
}

void DialogGraphicOption::WriteSettings()
{
    viewShadow = ViewShadow->isChecked();
    useShader = UseShader->isChecked();
    // checkedId is -1 when no button is checked, and the bound turns that into 0, Off.
    samples = qBound(0, antialiasingGroup->checkedId(), kMaxLevel);
    QSettings settings(VersionInfo::Instance().GetOrganizationName(),
                       QStringLiteral("Graphic Option"));
    // Once version 1 is stored, ReadSettings takes an absent key as off, so the other four keys
    // are written along with it.
    settings.setValue(QStringLiteral("registryVersion"), 1);
    settings.setValue(QStringLiteral("viewShadow"), viewShadow);
    settings.setValue(QStringLiteral("useShader"), useShader);
    settings.setValue(QStringLiteral("samples"), samples);
    settings.setValue(QStringLiteral("turnOffOption"), TurnOffOption->isChecked());
}

// Disabling the box keeps its tick, so WriteSettings still stores the shadow choice while the
// shader is off.
void DialogGraphicOption::OnUseShader() { ViewShadow->setEnabled(UseShader->isChecked()); }

} // namespace Sartorine
