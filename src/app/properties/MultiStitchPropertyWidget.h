// MultiStitchPropertyWidget: the stitches of the selected sewing styles: the
// multi-stitch preset and five stitch tabs "1" to "5", one stitch page per
// stitch line. The line count, the line distance (chosen or typed) and a
// preset are written to every selected style's own multi-stitch property as
// one undo step; a .MSTP preset file loads into every selected style as one
// step that restores the styles whole. The page keeps its host's selection
// (a preset choice does not replace it). GUI thread only.
#pragma once

#include "app/properties/PropertyEditorUtil.h"
#include "sewing/MultiStitchProperty.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

namespace Sartorine {

class STTabWidget;
class StitchPropertyWidget;
template <class C, class T> class STComboBoxT;

class MultiStitchPropertyWidget : public QWidget, public PropertyEditorUtil {
    Q_OBJECT
public:
    explicit MultiStitchPropertyWidget(QWidget* parent);
    ~MultiStitchPropertyWidget() override;

    void SetElements(const std::vector<Element*>& list) override;

    // False (after the reader's message) when the file does not load;
    // nothing then changes.
    bool LoadMultiStitchPreset(const QString& path);
    void SaveMultiStitchPreset(const QString& path);

    // The multi-stitch property an element's edits reach: a style's own, or
    // the element itself; null for others.
    static MultiStitchProperty* OwnMultiStitch(Element* element);

    // The stitch page of tab n (0 to 4), built at the first call.
    StitchPropertyWidget* Tab(int n);

    STComboBoxT<MultiStitchProperty, int>* preset = nullptr;
    // Null for a tab whose page is not built yet.
    StitchPropertyWidget* tabs[5] = {};
    STTabWidget* tabWidget = nullptr;

Q_SIGNALS:
    void UpdateThumbnailSignal();
    void RecalculateAndUpdateThumbnailSignal();
    // A tab's page was built after the page was given a selection.
    void StitchTabBuilt();

private Q_SLOTS:
    void OnPresetIndexChanged(int index);
    void OnPuckeringTextureImageChanged(QString path, int tab);
    void OnStitchNumberOfLinesChanged(int choice, int tab);
    void OnStitchDistanceChanged(int choice, int tab);
    void OnStitchDistanceMMChanged(float length, float previous, int tab);

private:
    StitchPropertyWidget* BuildTab(int n);
    std::vector<MultiStitchProperty*> Targets() const;
    // The change made to copies of every target (before, after), then
    // applied as one step.
    void ChangeEveryMultiStitch(const std::function<void(MultiStitchProperty&, MultiStitchProperty&)>& change,
                                bool refresh);
    // One step from the values before; nothing recorded when nothing
    // changed. The page then shows its selection again.
    void ApplyMultiStitchChange(const std::vector<MultiStitchProperty>& after,
                                const std::vector<MultiStitchProperty>& before, bool refresh);

    bool shownOnce = false;
};

} // namespace Sartorine
