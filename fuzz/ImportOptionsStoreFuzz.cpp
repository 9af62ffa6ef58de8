// The store "DialogOBJ", where the import and export options dialog keeps
// its options: the input is the store's file. Both directions' dialogs must
// come up from any content with options the readers and writers can take:
// the axes a permutation, a unit, a frame rate, a finite scale in the
// field's range, a weld id the writer knows, and no weld beside several
// objects or thick cloth.
#include "FuzzSupport.h"

#include "app/dialogs/DialogImportOBJ.h"
#include "app/startup/SettingsStoreCheck.h"
#include "core/VersionInfo.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>

#include <cmath>

using namespace Sartorine;
using namespace VstFuzz;

namespace {

QString StorePath()
{
    return QSettings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("DialogOBJ")).fileName();
}

void Check(int code)
{
    DialogImportOBJ d(nullptr, code, nullptr);
    const int axes[3] = {d.comboBoxFromXTo->currentIndex(), d.comboBoxFromYTo->currentIndex(),
                         d.comboBoxFromZTo->currentIndex()};
    Require(axes[0] + axes[1] + axes[2] == 3 && axes[0] != axes[1] && axes[1] != axes[2] &&
                axes[0] != axes[2],
            "the axes are no permutation");
    Require(d.unitGroup->checkedId() >= 0 && d.unitGroup->checkedId() <= 7, "no unit");
    Require(d.frameRateGroup->checkedId() >= 0, "no frame rate");
    const double scale = d.scaleSpin->value();
    Require(std::isfinite(scale) && scale >= d.scaleSpin->minimum() && scale <= d.scaleSpin->maximum(),
            "the scale is out of its range");
    Require(std::isfinite(d.DirectInputBox->value()), "the frame rate is not finite");
    d.okButton->click();
    const ExportOptions e = d.ReadExportOptions();
    Require(e.weld == 0 || e.weld == 2, "an unknown weld id");
    Require(!(e.weld == 2 && (!e.singleObject || e.thickness == 1)), "welded beside several objects or thick");
    Require(std::isfinite(d.ReadImportOptions().scale), "the scale factor is not finite");
}

} // namespace

void VstFuzz::WriteSeeds()
{
    FillStartupVersionInfo(VersionInfo::Instance());
    QFile::remove(StorePath());
    {
        DialogImportOBJ d(nullptr, DialogImportOBJ::AvatarObj, nullptr);
        d.rb_scale->click();
        d.scaleSpin->setValue(250.0);
        d.comboBoxFromXTo->setCurrentIndex(2);
        d.okButton->click();
        DialogImportOBJ e(nullptr, DialogImportOBJ::ExportObj, nullptr);
        e.radioButtonMultipleObjects->click();
        e.rb_inch->click();
        e.okButton->click();
    }
    QSettings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("DialogOBJ")).sync();
    QFile store(StorePath());
    Seed("both", store.open(QIODevice::ReadOnly) ? store.readAll().toStdString() : std::string());
    Seed("damaged", "[Import]\nScaleOption=99\nFrameValue=-4\nUserFrameValue=nan\nScaleUserValue=1e400\n"
                    "[Import/AxisOption]\nX%20Axis=1\nY%20Axis=1\nZ%20Axis=7\n"
                    "[Export]\nWeldOption=maybe\nThickOption=true\nMultipleOption=true\n");
    // A value nested past what Qt reads, and one within the bound.
    Seed("deep-variant", "[Import]\nScaleOption=" + NestedStoreVariant(1500) + "\n");
    Seed("variant-within-the-bound", "[Import]\nScaleOption=" + NestedStoreVariant(300) + "\n");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool filled = (FillStartupVersionInfo(VersionInfo::Instance()), true);
    (void)filled;
    const QString path = StorePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) Fail("cannot write the store");
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();
    // The start sets a store Qt cannot read aside before anything reads it.
    if (SettingsStoreUnsafe(path)) QFile::remove(path);
    Check(DialogImportOBJ::AvatarObj);
    Check(DialogImportOBJ::ExportObjAnimation);
    EndInput();
    return 0;
}
