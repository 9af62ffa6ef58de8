// MainFrameBase: the core's interface to the main window, which implements it
// and stores itself in the document store. Includes nothing, so every folder
// may call the window. Most window operations are pure, so a window that
// forgets one does not build; the fabric browser's item updates do nothing
// by default. GUI thread only.
#pragma once

class QPixmap;
class QSize;
class QString;

namespace Sartorine {

class Element;
class Fabric;
class SketchEditor;
class View2DBase;
class View3DBase;

class MainFrameBase {
public:
    virtual ~MainFrameBase() = default;

    // Null while the view does not exist.
    virtual View3DBase* GetView3D() = 0;
    virtual View2DBase* GetView2D() = 0;
    virtual void RefreshFabricList() = 0;
    // The 3D view's 15 ms timer; false and nothing without a 3D view.
    virtual bool IsViewTimerActive();
    virtual void SetViewTimerRunning(bool running);
    // Drops the views' transient mouse and editing state.
    virtual void ResetViewInteraction() = 0;
    // After a modal step: interaction state dropped, the 3D view's timer on.
    virtual void ResetAndStartViewTimer()
    {
        ResetViewInteraction();
        SetViewTimerRunning(true);
    }

    // The 3D view's current frame scaled to fit the size (aspect kept); a new
    // pixmap the caller deletes, null without a view.
    virtual QPixmap* GrabViewPixmap(const QSize& size) = 0;
    // Writes the document as a packed garment with its thumbnail.
    virtual bool SaveZpacFile(const QString& path, const QString& thumbnailPath) = 0;
    virtual void ClearCurrentFabricIndex() = 0;
    virtual void SyncFabricListSelection() = 0;
    virtual void RebuildFabricList() = 0;
    virtual void RefreshSewingStylePanel() = 0;
    // The style list panel and the list views, when the window has them.
    virtual void RefreshStyleList() = 0;
    virtual void RefreshListViews() = 0;
    virtual void ShowPropertiesOf(Element* element) = 0;
    virtual void ShowElement(Element* element) = 0;
    // The sketch panel takes the sketch layer (the one just left).
    virtual void AddSketchToList(SketchEditor* sketch) = 0;
    // The sketch panel deselects all its entries.
    virtual void UnselectAllSketches() = 0;
    // Refreshes the button head style list (true) or the button hole one.
    virtual void RefreshButtonStyleList(bool heads) = 0;

    // The fabric browser: the index of the fabric's item (-1 without one),
    // making the item at an index current, and the item's label and picture
    // taken again from the fabric's name and thumbnail.
    virtual int FindFabricItem(const Fabric* /*fabric*/) { return -1; }
    virtual void SetCurrentFabricItem(int /*index*/) {}
    virtual void UpdateFabricName(const Fabric* /*fabric*/) {}
    virtual void UpdateFabricThumbnail(const Fabric* /*fabric*/) {}
    // The scene tree rebuilt, with the element (or none) current.
    virtual void RefreshSceneTree(Element* /*current*/) {}
    // The element's rows selected in the browsers (none for null).
    virtual void SelectInBrowsers(Element* /*element*/) {}
    // The property panel rebuilt for the current selection.
    virtual void RefreshPropertyPanel() {}
    // The measure tree rebuilt around the measure (or none).
    virtual void RefreshMeasureTree(Element* /*selected*/) {}
};

} // namespace Sartorine

namespace Sartorine {

// The main window the document store holds (its `mainFrame`), null while
// there is none: for code that needs the window and nothing else of the
// store. Defined by the store.
MainFrameBase* MainFrame();

} // namespace Sartorine
