// PropertyEditorWidget: the general property page: the rows of seam pairs,
// arrangement points, bounding volumes, a scene node's matrix, the 2D
// editors' display and snapping options, the wind, lights and measures on
// one page. Which groups show follows the first element of the selection;
// each row shows and edits the elements of its own class and hides without
// them. Every edit is one undo step over the selected elements. GUI thread
// only.
#pragma once

#include "app/properties/PropertyEditorUtil.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace Sartorine {

class Arrangement;
class Editor2D;
class Light;
class Measure;
class Pan;
class Pattern;
class PatternEditor;
class SeamLinePair;
class SewingStylePropertySelectorWidget;
class STPropertyItem;
class Transformer3D;
class WindController;
template <class C, class T> class STCheckboxT;
template <class C, class T> class STComboBoxT;
template <class C, class T> class STDoubleSpinboxT;
template <class C, class T> class STEditColorT;
template <class C, class T> class STEditorT;
template <class C, class T> class STSpinSliderT;

class PropertyEditorWidget : public QWidget, public PropertyEditorUtil {
public:
    explicit PropertyEditorWidget(QWidget* parent);
    ~PropertyEditorWidget() override;

    void SetElements(const std::vector<Element*>& list) override;

    // The groups the first element decides.
    STPropertyItem* arrangementGroup = nullptr;
    STPropertyItem* matrixGroup = nullptr;
    STPropertyItem* boundingVolumeGroup = nullptr;
    STPropertyItem* windGroup = nullptr;
    STPropertyItem* lightGroup = nullptr;
    // The measure rows the page shows, hides and emphasises itself.
    STPropertyItem* measureTypeRow = nullptr;
    STPropertyItem* basicLengthRow = nullptr;
    STPropertyItem* surfaceLengthRow = nullptr;
    STPropertyItem* lengthRow = nullptr;
    STEditorT<Measure, QString>* basicLength = nullptr;
    STEditorT<Measure, QString>* surfaceLength = nullptr;
    STEditorT<Measure, QString>* length = nullptr;
    // The seam pairs' sewing style: the page hands it the selection itself.
    SewingStylePropertySelectorWidget* sewingStyleSelector = nullptr;
    STPropertyItem* selectorRow = nullptr;
    STComboBoxT<SeamLinePair, int>* sewingStyleDirection = nullptr;
    STCheckboxT<SeamLinePair, bool>* flip = nullptr;

    STEditorT<Element, QString>* name = nullptr;
    STEditorT<Pattern, QString>* elementType = nullptr;
    STSpinSliderT<SeamLinePair, int>* foldStrength = nullptr;
    STSpinSliderT<SeamLinePair, int>* foldAngle = nullptr;
    STCheckboxT<SeamLinePair, bool>* extendStart = nullptr;
    STCheckboxT<SeamLinePair, bool>* extendEnd = nullptr;
    STCheckboxT<SeamLinePair, bool>* show = nullptr;
    STCheckboxT<SeamLinePair, bool>* activate = nullptr;

    STComboBoxT<Arrangement, int>* arrangementVolume = nullptr;
    STSpinSliderT<Arrangement, int>* positionX = nullptr;
    STSpinSliderT<Arrangement, int>* positionY = nullptr;
    STSpinSliderT<Arrangement, int>* offset = nullptr;
    STComboBoxT<Arrangement, int>* wrapDirection = nullptr;
    STEditorT<Transformer3D, QString>* matrixRows[3] = {nullptr, nullptr, nullptr};
    STComboBoxT<Pan, QString>* jointName0 = nullptr;
    STComboBoxT<Pan, QString>* jointName1 = nullptr;
    STDoubleSpinboxT<Pan, float>* height = nullptr;
    STDoubleSpinboxT<Pan, float>* radiusX = nullptr;
    STDoubleSpinboxT<Pan, float>* radiusY = nullptr;

    STCheckboxT<Editor2D, bool>* grid = nullptr;
    STCheckboxT<Editor2D, bool>* activateGrid = nullptr;
    STPropertyItem* activateGridRow = nullptr;
    STDoubleSpinboxT<Editor2D, float>* gridDistance = nullptr;
    STCheckboxT<Editor2D, bool>* activateSnapping = nullptr;
    STCheckboxT<PatternEditor, bool>* patternName = nullptr;
    STCheckboxT<PatternEditor, bool>* baseLine = nullptr;
    STCheckboxT<PatternEditor, bool>* lineLength = nullptr;
    STCheckboxT<PatternEditor, bool>* seamLineLength = nullptr;
    STCheckboxT<PatternEditor, bool>* mesh = nullptr;
    STCheckboxT<PatternEditor, bool>* pickingPoint = nullptr;
    STDoubleSpinboxT<Editor2D, float>* arrowKeyMovement = nullptr;

    STCheckboxT<WindController, bool>* windActive = nullptr;
    STComboBoxT<WindController, int>* windType = nullptr;
    STDoubleSpinboxT<WindController, float>* windStrength = nullptr;
    STDoubleSpinboxT<WindController, float>* windDecay = nullptr;
    STDoubleSpinboxT<WindController, float>* windFrequency = nullptr;
    STDoubleSpinboxT<WindController, float>* windTurbulence = nullptr;

    STEditorT<Light, QString>* lightType = nullptr;
    STEditorT<Light, QString>* lightPosition = nullptr;
    STCheckboxT<Light, bool>* attachedOnCamera = nullptr;
    STEditColorT<Light, QColor>* ambientColor = nullptr;
    STEditColorT<Light, QColor>* diffuseColor = nullptr;
    STEditColorT<Light, QColor>* specularColor = nullptr;

    STComboBoxT<Measure, int>* measureType = nullptr;
    STEditorT<Measure, QString>* measureInfo = nullptr;
    STCheckboxT<Measure, bool>* measureShow = nullptr;

private:
    void InitPage();
    void ApplyMeasureRules(Measure* first);
    void ApplySeamPairRules();

    QString unitSuffix;
    // The avatar's joints, found once per fill for both joint rows.
    QStringList jointNames;
};

} // namespace Sartorine
