// SewingStylePropertyWidget: the property page of the sewing styles selected
// in the main window's style list: "Sewing Style" with the .SEW open and
// save, the "Name" row, "Stitch" with the multi-stitch page and its .MSTP
// buttons, and "Seam Allowance" with the allowance rows, their .SAP buttons
// and the "Puckering" group. A .SEW file opened copies its style into every
// selected style as one step; a file the reader refuses changes nothing.
// The page keeps the selected styles' icons in step with their stitch
// pictures. GUI thread only.
#pragma once

#include "app/properties/PropertyEditorUtil.h"

#include <QString>
#include <QWidget>

#include <vector>

class QAbstractButton;

namespace Sartorine {

class MultiStitchPropertyWidget;
class SeamAllowancePropertyWidget;
class SewingStyleProperty;
class STPropertyItem;
template <class C, class T> class STEditorT;

class SewingStylePropertyWidget : public QWidget, public PropertyEditorUtil {
    Q_OBJECT
public:
    explicit SewingStylePropertyWidget(QWidget* parent);
    ~SewingStylePropertyWidget() override;

    void SetElements(const std::vector<Element*>& list) override;

    // The dialogs' filters; the files come in either letter case.
    static QString SewingStyleFileFilter();
    static QString MultiStitchFileFilter();

    // The last path one of the page's dialogs gave.
    const QString& LastPath() const { return pathText; }

    STEditorT<SewingStyleProperty, QString>* nameRow = nullptr;
    MultiStitchPropertyWidget* multiStitchPage = nullptr;
    SeamAllowancePropertyWidget* seamAllowancePage = nullptr;
    STPropertyItem* puckeringGroup = nullptr;
    QAbstractButton* sewingStyleOpen = nullptr;
    QAbstractButton* sewingStyleSave = nullptr;
    QAbstractButton* stitchOpen = nullptr;
    QAbstractButton* stitchSave = nullptr;
    QAbstractButton* seamOpen = nullptr;
    QAbstractButton* seamSave = nullptr;

public Q_SLOTS:
    void OnPressOpenSewingStyle();
    void OnPressSaveSewingStyle();
    void OnPressOpenMultiStitchPreset();
    void OnPressSaveMultiStitchPreset();
    void OnPressOpenSeamAllowancePreset();
    void OnPressSaveSeamAllowancePreset();
    void OnUpdateThumbnail();
    void OnRecalculateAndUpdateThumbnail();
    void OnPresetEnabled(bool on);

private:
    enum class PresetFile { SewingStyle, MultiStitch, SeamAllowance };

    void InitPage();
    QWidget* CreateSewingStyleHeader();
    QWidget* CreateStitchHeader();
    QWidget* CreateSeamAllowanceHeader();
    // Mode 0 opens, 1 saves.
    void OpenOrSaveSewingStyle(int mode);
    void OpenOrSaveMultiStitchPreset(int mode);
    void OpenOrSaveSeamAllowancePreset(int mode);
    void OpenOrSave(PresetFile file, int mode);
    void LoadSewingStyleFile(const QString& path);
    void SaveSewingStyleFile();
    void FitMultiStitchPage();
    // The page's styles still alive, without repeats.
    std::vector<Element*> LiveElements() const;

    QString pathText;
    QWidget* parentWidget_ = nullptr;
    std::vector<QMetaObject::Connection> thumbnailConnections;
};

} // namespace Sartorine
