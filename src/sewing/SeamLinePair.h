// SeamLinePair: a seam, two seam lines sewn together (element kind 20),
// with its fold angle and strength, its binding to the cloth solver's
// seam-fold elements and the 3D ribbon drawn along it. Reference counted by
// the garment lists. SeamLinePairList: a non-owning list of pairs with the
// editing geometry of the sewing tools and the result of the last pick.
// GUI thread only.
#pragma once

#include "core/Element.h"
#include "core/SuperVector.h"
#include "core/Vector2.h"
#include "core/Vector3.h"
#include "pattern/seams/SeamLine.h"
#include "sewing/SeamLineStitchShape2DPair.h"

#include <QStringList>

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace Sartorine {

class Camera;
class GarmentLink;
class Image;
class Line;
class LineList;
class Pattern;
class Shape2D;
class Texture;
class Transformer;

class SeamLinePair : public Element {
public:
    // Fold angle d in degrees is stored as sin((d - 180) / 360 x pi), in
    // single precision with this pi.
    static constexpr float FoldPi = 3.1415927f;

    SeamLinePair();
    // Copies of both seam lines, each holding its own reference on its
    // sewing style.
    SeamLinePair(const SeamLine& first, const SeamLine& second);
    // The source on a copied set of patterns: each seam line on the pattern
    // at its source pattern's index; fold, show, activate and interactive
    // copied.
    SeamLinePair(const std::vector<Pattern*>& newPatterns, const SeamLinePair& source,
                 const std::vector<Pattern*>& sourcePatterns);
    // The same through a scene node; show and activate keep their defaults.
    SeamLinePair(const std::vector<Pattern*>& newPatterns, const SeamLinePair& source,
                 Transformer* node, const std::vector<Pattern*>& sourcePatterns);
    SeamLinePair(const SeamLinePair&) = delete;
    SeamLinePair& operator=(const SeamLinePair&) = delete;
    ~SeamLinePair() override;

    // Every field at its default, both seam lines reset.
    void Init();
    // Ribbon, spring indices and the seam lines' styles and regions freed;
    // no longer sewn.
    void ReleaseData();

    // Not rejected, both lines valid, not overlapping, acceptable ratio.
    bool IsValid(bool useCached, bool checkRatio);
    // The longer side at most 30 times the shorter; a ratio that is not a
    // number (two empty sides) fails.
    bool HasAcceptableLengthRatio(bool check) const;
    // Both sides on pattern outlines, or both on holes of patterns.
    bool ConnectsPatterns() const;

    // The fold from the shape the cloth has taken: +1 when its seam edges
    // bend that way on the mean (or lie flat), else -1.
    void SetFoldFromShape();
    // Fold value, and while bound to a built solver its seam-fold elements.
    void SetFoldAngle(float value);
    void PushFoldStrength(GarmentLink* controller);
    void SetFoldAngleDegrees(int degrees);
    int GetFoldAngleDegrees() const;
    void SetFoldStrengthLevel(int level);
    int GetFoldStrengthLevel() const;
    // The undo record's getter.
    float GetFoldValue() { return foldValue; }
    // The stored fold values themselves: the rows' undo keeps these, so an
    // undo gives back what the pair held, not the row's rounding of it.
    float GetStoredFoldValue() const { return foldValue; }
    float GetStoredFoldStrength() const { return foldStrength; }
    void SetStoredFoldStrength(float value);
    bool GetShow() const { return show; }
    void SetShow(bool value) { show = value; }
    bool GetActivate() const { return activate; }
    void SetActivate(bool value) { activate = value; }

    // The sewing style of the first seam line (else of the second) given to
    // the seam lines by the allowance's kind and styleSide: both carry the
    // stitches, or only the side's line while the other shows the allowance
    // band alone; then the bands' normal maps. Neither line styled: both
    // retire their regions.
    void ApplySewingStyle();
    void UpdateAllowanceTextures();

    // The "Sewing Style Direction" row: "Seam 1#" and "Seam 2#". A new side
    // gives the style again to the lines by it; an equal one changes nothing.
    static QStringList GetSewingStyleSideNames();
    int GetSewingStyleSide() const { return styleSide; }
    void SetSewingStyleSide(int side);
    // The band flags: read on the first seam line, written on both.
    bool IsStartExtended() const { return firstLine.ExtendStart; }
    void SetStartExtended(bool on);
    bool IsEndExtended() const { return firstLine.ExtendEnd; }
    void SetEndExtended(bool on);
    bool IsFlipped() const { return firstLine.Flip; }
    void SetFlipped(bool on);
    // A side on an inner shape that is not a hole: only such a band has a
    // side to flip to.
    bool CanFlip() const;

    bool IsSelected() override;
    void Select() override;
    void Deselect() override;

    // The pattern a seam line lies on: its shape when that is a pattern,
    // else the pattern above the shape.
    static Pattern* OwningPattern(const SeamLine& line);
    bool LiesOnPattern(const Pattern* pattern) const;
    bool SharesPatternWith(Element* element) const;
    bool LiesWithinPatterns(const std::vector<Pattern*>& patterns) const;
    // The two sides as placed in 3D run against each other: each side's
    // first seam vertex lies nearer the other side's last one than its
    // first, so sewing them would twist the garment. False without mesh
    // vertices on both sides.
    bool SidesRunOpposite() const;
    // Sewn as the sides run, one of two pieces placed in 3D would have to
    // turn over: the sides run the same way round their pieces' meshes
    // (front sewn to back) while both pieces face the same way from the
    // garment's middle, or opposite ways (front to front) while they face
    // apart. The facings are PieceFacing's of the first and the second
    // side's piece. False on one piece, along an inner line, or for a piece
    // that faces neither way (flat in the layout's plane).
    bool SidesTurnPieceOver(int firstFacing, int secondFacing) const;
    // The way a piece's front (its triangles' winding) faces as placed: +1
    // away from the middle, -1 towards it, by the area-weighted mean
    // distance of its triangles' planes beyond the middle; 0 within a
    // millimetre of it.
    static int PieceFacing(const Pattern& piece, const Vector3& garmentMiddle);

    // Ribbon and drawing (SeamLinePairDraw.cpp). The ribbon arrays hold two
    // points per seam vertex and are sized once per simulation build.
    void AllocateRibbon();
    // Refills the ribbon in place; nothing when neither pattern's render
    // mesh was updated or the two sides differ in vertex count.
    void UpdateRibbon();
    void DrawRibbon(Texture* texture);
    // The pattern window: connectors, then the seam lines not on locked
    // shapes. lineState 1 when selected; camera sizes the line marks;
    // showLength adds each seam line's length label.
    void Draw(int mode, int lineState, bool forceConnectors, const Camera& camera,
              bool showLength = false);
    void DrawConnectors2D(int mode, bool force);
    void DrawConnectors3D(int mode);
    // Fold +1 or -1 by the vote of the draped seam edges.
    void AutoSetFoldDirection();
    // The connector colour of the drawing mode; kCrossedMode is the warning
    // look of a crossed pair.
    Vector3 ConnectorColor(int mode) const;
    static constexpr int kCrossedMode = 3;

    // Stitch shape pairs along the seam (SeamLinePairStitches.cpp). Each
    // pair is reset and fitted again to its range on this seam.
    void RebuildStitchShapes();
    void CollectSelectedStitchPairs(std::vector<Element*>& out) const;
    // Nothing without a selected entry; else this pair goes to touched and
    // the whole list before the change to before, and the selected entries
    // leave stitchPairs (ownedStitchPairs keeps them for the undo record).
    void RemoveSelectedStitchPairs(std::vector<SeamLinePair*>& touched,
                                   std::vector<SeamLineStitchShape2DPairList>& before);

    // The seam pair record (SeamLinePairRecord.cpp): always the newest
    // binary layout; read as text up to version 49, binary from 50. The
    // shapes the seam lines name are the container's patterns from
    // patternIndexBase on; folder is the garment's texture folder. False on
    // a short or damaged record, the pair then to be discarded.
    bool Write(FILE* file) const;
    bool Read(FILE* file, unsigned version, Transformer* container, unsigned patternIndexBase,
              const QString& folder);
    // Reads one stitch shape pair record into temporaries and drops it.
    static bool SkipStitchPairRecord(FILE* file, unsigned version, const QString& folder);

    SeamLine firstLine;
    SeamLine secondLine;
    std::unique_ptr<float[]> ribbonPositions;
    std::unique_ptr<float[]> ribbonTexCoords;
    std::unique_ptr<uint32_t[]> ribbonIndices;
    // Seam vertices the ribbon arrays were sized for.
    uint32_t ribbonVertexCount = 0;
    int32_t firstFoldElement = -1;
    bool sewn = false;
    bool show = true;
    int32_t listIndex = 0;
    uint8_t keptFlag = 0;
    std::vector<int32_t> springIndices;
    // The seam builder could not merge the two sides' boundary points.
    bool rejected = false;
    bool seamShown = false;
    bool highlighted = false;
    // Set by the garment before it sews the pair (SidesRunOpposite or
    // SidesTurnPieceOver): the 3D view then draws the pair's connectors in
    // the warning colour until it is sewn.
    bool crossed = false;
    bool interactive = true;
    bool activate = true;
    float foldStrength = 1.0f;
    float foldValue = 0.0f;
    ElementIdentity linkIdentity;
    int32_t foldElementCount = 0;
    // Which seam line carries a one-sided style: 0 the first, 1 the second,
    // 2 both (the "Sewing Style Direction" of the seam pair page).
    int32_t styleSide = 0;
    int32_t GetSewingStyleDirection() const { return styleSide; }
    // The stitch shape pairs along the seam; the owning list holds the same
    // pointers after a read or copy, and those removed for undo.
    SeamLineStitchShape2DPairList stitchPairs{false};
    SeamLineStitchShape2DPairList ownedStitchPairs{true};

private:
    // The bending wings this pair may write, or null.
    GarmentLink* BoundController(GarmentLink* controller) const;
    // The seam-fold elements to write: none for a negative count.
    size_t FoldElementsToWrite() const
    {
        return foldElementCount > 0 ? size_t(foldElementCount) : 0;
    }
};

// One entry of the pick menu: the pair's name and the seam line's colour.
struct SeamPickMenuEntry {
    QString text;
    Vector3 color;
};

class SeamLinePairList : public ElementVector<SeamLinePair*> {
public:
    // Shows the pick menu at a screen position and returns the chosen entry,
    // or -1 when dismissed.
    using PickMenuChooser =
        std::function<int(const QPoint& at, const std::vector<SeamPickMenuEntry>& entries)>;

    explicit SeamLinePairList(bool owns = false) : ElementVector<SeamLinePair*>(owns) {}

    bool AreAllValid(bool checkRatio);
    // Takes the selected pairs out of the list, in place, without deleting
    // them.
    void RemoveSelected();
    // The other list's pairs (not owned here), pick and load flag: the
    // state a list record keeps.
    void CopyStateOf(const SeamLinePairList& other);
    void CollectPairsWithinPatterns(const std::vector<Pattern*>& patterns,
                                    std::vector<SeamLinePair*>& out) const;

    // Editing geometry (SeamLinePairEdit.cpp).
    bool CoversLine(const Shape2D* shape, const Line* line, bool excludeLast) const;
    bool OverlapsLine(const ParametricLine* line) const;
    bool FindSecondLineDirection(const Shape2D* shape, bool& direction, bool excludeLast) const;
    bool HasMarkedLine() const;
    // Divides `line` among the pending pairs of this list in proportion to
    // their second seam lines' lengths; nothing when those sum to 0.
    void DivideLineInProportion(const SeamLinePairList& existing, ParametricLine* line,
                                bool excludeLast, float tolerance);
    void SnapSeamLineEnd(SeamLine* seamLine, LineList* lines, Line* endLine, float& t,
                         float tolerance, bool isStart);
    void SnapSeamLineEnds(SeamLine* seamLine, float tolerance);
    void SnapAllSeamLineEnds(float tolerance);
    // Points are in world coordinates.
    void UpdateHoverHighlight(const Shape2D* shape, const Vector2& point, float radius);
    bool PickSeamLine(const Shape2D* shape, const Vector2& point, float radius,
                      const QPointF& screenPosition);
    void ClearMenuChoiceExcept(const SeamLine* keep);
    bool CollectSeamLinesInRect(const Vector2& corner1, const Vector2& corner2,
                                std::vector<SeamLine*>& out) const;

    // The pattern window: every shown pair draws itself (SeamLinePair::Draw
    // with the mode and the connector switch), with the seam lines' length
    // labels when asked.
    void Draw2D(int mode, bool showLengths, bool forceConnectors, const Camera& camera);

    // The 8 x 8 icon of a pick menu entry (alpha 178).
    static QImage MakePickIcon(const Vector3& color);
    // Tests script the menu here; null restores the modal pop-up menu.
    static void SetPickMenuChooser(PickMenuChooser chooser);

    SeamLinePair* pickedPair = nullptr;
    SeamLine* pickedLine = nullptr;
    int32_t pickedEnd = 0; // 1 start, 2 end, 3 body
    // The texture images of every stitch shape pair's faces.
    void CollectStitchMaterials(std::set<Image*>& images) const;
    // Hands every stitch shape pair to the exporter.
    void ExportStitchMeshes(const std::function<void(StitchProperty&)>& exporter) const;

    // The list record: text up to version 49, binary from 50. Each pair read
    // is appended here and to the document store's seam pairs with one
    // reference; a short or damaged list appends nothing and gives false.
    bool Write(FILE* file) const;
    bool Read(FILE* file, unsigned version, Transformer* container, unsigned patternIndexBase,
              const QString& folder);

    uint8_t binaryLoaded = 0;
};

} // namespace Sartorine
