// StitchPropertyWidget: the property page of one stitch layer: the look of
// the selected stitches (outer-line stitches, seam stitch pairs, or the
// stitch at the page's layer of each selected sewing style), with the
// layer's material page and, on a sewing style's page (kind 44), its
// puckering page. A choice writes the values that follow from it (a length
// from an SPI, a thread thickness from a Tex, "N/A" on the indexes a typed
// value overrides) and every edit is one undo step over every selected
// stitch with the stitches whole before and after. Showing a selection
// writes nothing. GUI thread only.
#pragma once

#include "app/properties/PropertyEditorUtil.h"
#include "sewing/StitchProperty.h"

#include <QString>
#include <QWidget>

#include <vector>

namespace Sartorine {

class PageMaterial;
class PagePuckering;
class STPropertyItem;
template <class C, class T> class STCheckboxT;
class StitchChoiceRow;
class StitchValueRow;

class StitchPropertyWidget : public QWidget, public PropertyEditorUtil {
    Q_OBJECT
public:
    // layerIndex 0..4; pageKind 44 a sewing style's stitch layer, 31 the
    // main window's page.
    StitchPropertyWidget(QWidget* parent, int layerIndex, int pageKind);
    ~StitchPropertyWidget() override;

    int First() const { return layerIndex; }
    int Second() const { return pageKind; }
    int LayerIndex() const { return layerIndex; }
    void SetLayerIndex(int index) { layerIndex = index; }

    void SetElements(const std::vector<Element*>& list) override;

    // The stitch each selected element gives this layer, in selection order.
    std::vector<StitchProperty*> StitchSources() const;
    // The element part of each layer stitch of the selected sewing styles
    // and multi-stitch properties, and the selected sewing-style stitches.
    std::vector<Element*> CollectStitchItems() const;
    void ConfigureThreadSizeItems(int threadType);
    void UpdateOffsetItems();
    void SetPageEnabled(bool on);
    // The thread thickness of a Tex index in the display unit, by the
    // thread type the page shows (silk has its own five).
    float GetTexThreadThickness(int texIndex) const;
    // The type the page presents: the chosen preset's, else the first
    // stitch's own.
    QString PresentedStitchType() const;

    // One undo step around an edit: the stitches before it are taken at the
    // start, the step is recorded at the end when a stitch changed. The page
    // then shows its selection again. Nested edits join the outer one.
    void BeginStitchEdit();
    void EndStitchEdit();

    // The first stitch's values at the last commit and before it; values
    // only: the page outlives every document and its textures.
    const StitchValues& CurrentStitch() const { return currentStitch; }
    const StitchValues& BeforeEditStitch() const { return beforeEditStitch; }
    bool SpiSlotConnected() const { return spiSlotConnected; }
    bool PickSlotConnected() const { return pickSlotConnected; }

    STCheckboxT<StitchProperty, bool>* useStitch = nullptr;
    StitchChoiceRow* face = nullptr;
    StitchChoiceRow* numberOfLines = nullptr;
    StitchChoiceRow* distance = nullptr;
    StitchValueRow* distanceValue = nullptr;
    StitchChoiceRow* stitchType = nullptr;
    StitchChoiceRow* cornerType = nullptr;
    StitchChoiceRow* offset = nullptr;
    StitchValueRow* offsetValue = nullptr;
    StitchChoiceRow* lengthChoice = nullptr;
    StitchValueRow* length = nullptr;
    StitchValueRow* space = nullptr;
    StitchValueRow* thickness = nullptr;
    StitchChoiceRow* threadType = nullptr;
    StitchChoiceRow* cottonCount = nullptr;
    StitchChoiceRow* ply = nullptr;
    StitchChoiceRow* tex = nullptr;
    StitchValueRow* threadThickness = nullptr;
    PageMaterial* materialPage = nullptr;
    PagePuckering* puckeringPage = nullptr;
    STPropertyItem* faceRow = nullptr;
    STPropertyItem* numberOfLinesRow = nullptr;
    STPropertyItem* distanceRow = nullptr;
    STPropertyItem* stitchTypeRow = nullptr;
    STPropertyItem* offsetRow = nullptr;
    STPropertyItem* lengthRow = nullptr;
    STPropertyItem* threadTypeRow = nullptr;
    STPropertyItem* materialGroup = nullptr;
    STPropertyItem* puckeringGroup = nullptr;

Q_SIGNALS:
    void UpdateThumbnailSignal();
    void RecalculateAndUpdateThumbnailSignal();
    void PuckeringTextureImageChanged(QString path, int layerIndex);
    void StitchDistanceChanged(int distanceIndex, int layerIndex);
    void StitchDistanceMMChanged(float distance, float before, int layerIndex);
    void StitchNumberOfLinesChanged(int linesIndex, int layerIndex);

public Q_SLOTS:
    void OnActiveCheckBox();
    void OnDistanceChanged();
    void OnOffsetChanged();
    void OnLengthChanged();
    void OnThreadThicknessChanged();
    void OnThicknessChanged();
    void OnTypeChanged(int index);
    void OnStitchSpaceChanged();
    void OnPropertyChange();
    void OnDistanceChangedByUser();
    void OnOffsetChangedByUser();
    void OnLengthChangedByUser();
    void OnThreadThicknessChangedByUser();
    void OnThicknessChangedByUser();
    void OnStitchSpaceChangedByUser();
    void PushBackUndoStack(Sartorine::StitchProperty value);
    void PushBackUndoStack(Sartorine::StitchProperty value, Sartorine::StitchProperty before, bool useBefore);
    void PushBackUndoStack(std::vector<Sartorine::StitchProperty> values,
                           std::vector<Sartorine::StitchProperty> before, bool useBefore);
    void OnSelectedStitchNumberOfLines(int index);
    void OnSelectedStitchDistance(int index);
    void OnSelectedPreset(int index);
    void OnSelectedType(int index);
    void OnSelectedPickStitch(int index);
    void OnSelectedStitchOffset(int index);
    void OnSelectedThread(int index);
    void OnSelectedCottonCountYarn(int index);
    void OnSelectedCottonCountPly(int index);
    void OnSelectedTex(int index);
    void OnSelectedSPI(int index);
    void OnRenderTypeChanged(int index);
    void OnPuckeringTextureImageChanged(QString path);

private:
    void BuildRows();
    void ShowPageState(bool on);
    void SetToolTips();
    void ConnectRows();
    void BindLengthChoice(bool pick);
    void CommitEdit();
    void DropStitchEdit();
    void SyncCurrentStitch();
    // Writes the stitch into the pattern editor's two default stitches.
    void WriteDefaultStitches(void (*write)(StitchProperty&, int), int value);
    void ApplyOffsetIndex(int index);
    void ApplySpi(int index);
    void ApplyThreadType(int index);
    void ApplyCottonCount(int index);
    void ApplyPly(int index);
    void ApplyTexThickness(int index);
    // The chosen cotton count and ply with the Tex and thread thickness they
    // make; false (nothing written) while either is not chosen.
    bool WriteCountAndPly(std::vector<StitchProperty>& copies) const;
    std::vector<StitchProperty> SourceCopies() const;
    bool ThreadIsSilk() const;
    void ShowPartnerCombos();

    int layerIndex = 0;
    int pageKind = 31;
    bool spiSlotConnected = false;
    bool pickSlotConnected = false;
    StitchValues currentStitch;
    StitchValues beforeEditStitch;
    int editDepth = 0;
    bool filling = false;
    std::vector<StitchProperty*> editTargets;
    std::vector<StitchProperty> editBefore;
};

} // namespace Sartorine
