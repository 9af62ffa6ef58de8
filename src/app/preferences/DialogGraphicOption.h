// DialogGraphicOption: the start-up graphic options (shadow, shader,
// antialiasing samples, do not show at start), kept in the settings store
// "Graphic Option". Made and run by start-up, which reads the sample level
// for the views. GUI thread only.
#pragma once

#include "app/widgets/STDialog.h"

class QCheckBox;
class QComboBox;

namespace Sartorine {

class DialogGraphicOption : public STDialog {
    Q_OBJECT
public:
    explicit DialogGraphicOption(QWidget* parent = nullptr);

    // Version 1 values as stored (a sample level outside 0..5 becomes 0);
    // without a version each value when present, else shadow and shader on,
    // shown at start, 2 samples.
    void ReadSettings();

    bool IsViewShadow() const;
    bool IsUseShader() const;
    bool IsTurnedOffAtStart() const;
    int GetSamples() const;

    QCheckBox* shadowBox = nullptr;
    QCheckBox* shaderBox = nullptr;
    QComboBox* samplesBox = nullptr;
    QCheckBox* turnOffBox = nullptr;
};

} // namespace Sartorine
