#include "app/preferences/DialogGraphicOption.h"

#include "app/widgets/STFrame.h"
#include "core/VersionInfo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSettings>
#include <QVBoxLayout>

namespace Sartorine {

namespace {
const int kMaxSamples = 5;
}

DialogGraphicOption::DialogGraphicOption(QWidget* parent) : STDialog(parent)
{
    setObjectName(QStringLiteral("DialogGraphicOption"));
    setWindowTitle(tr("Graphic Option"));
    auto* outer = new STOutterFrame(this);
    auto* outerBox = new QVBoxLayout(outer);
    auto* inner = new STSubFrame(outer);
    outerBox->addWidget(inner);
    shadowBox = new QCheckBox(tr("Shadow"), inner);
    shaderBox = new QCheckBox(tr("Shader"), inner);
    samplesBox = new QComboBox(inner);
    for (int i = 0; i <= kMaxSamples; ++i) samplesBox->addItem(QString::number(i));
    turnOffBox = new QCheckBox(tr("Do not show at start"), inner);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* form = new QFormLayout(inner);
    form->addRow(shadowBox);
    form->addRow(shaderBox);
    form->addRow(tr("Antialiasing samples"), samplesBox);
    form->addRow(turnOffBox);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(outer);
    layout->addWidget(buttons);
    InstallTitleBar();
}

void DialogGraphicOption::ReadSettings()
{
    QSettings settings(VersionInfo::Instance().GetOrganizationName(),
                       QStringLiteral("Graphic Option"));
    bool shadow = true;
    bool shader = true;
    bool turnOff = false;
    int samples = 2;
    if (settings.value(QStringLiteral("registryVersion")).toInt() == 1) {
        shadow = settings.value(QStringLiteral("viewShadow")).toBool();
        shader = settings.value(QStringLiteral("useShader")).toBool();
        turnOff = settings.value(QStringLiteral("turnOffOption")).toBool();
        samples = settings.value(QStringLiteral("samples")).toInt();
    } else {
        shadow = settings.value(QStringLiteral("viewShadow"), shadow).toBool();
        shader = settings.value(QStringLiteral("useShader"), shader).toBool();
        turnOff = settings.value(QStringLiteral("turnOffOption"), turnOff).toBool();
        samples = settings.value(QStringLiteral("samples"), samples).toInt();
    }
    if (samples < 0 || samples > kMaxSamples) samples = 0;
    shadowBox->setChecked(shadow);
    shaderBox->setChecked(shader);
    turnOffBox->setChecked(turnOff);
    samplesBox->setCurrentIndex(samples);
}

bool DialogGraphicOption::IsViewShadow() const { return shadowBox->isChecked(); }
bool DialogGraphicOption::IsUseShader() const { return shaderBox->isChecked(); }
bool DialogGraphicOption::IsTurnedOffAtStart() const { return turnOffBox->isChecked(); }
int DialogGraphicOption::GetSamples() const { return samplesBox->currentIndex(); }

} // namespace Sartorine
