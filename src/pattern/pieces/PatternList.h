// PatternList: an ordered list of pattern pieces (the garment's, or a
// selection carried by a command), with the two tables that tie each piece's
// mesh vertices and triangles to the solver's particles and triangles. The
// tables are keyed by (pattern index, vertex or triangle), ordered pattern
// first, both signed. The per-pattern solver triangle lists are built from the
// triangle table once per simulation build, so that the property pushes walk
// plain arrays. Does not own its patterns unless told. GUI thread only.
#pragma once

#include "core/Element.h"
#include "core/Matrix4.h"
#include "core/SuperVector.h"
#include "core/Vector2.h"

#include <QString>
#include <QStringList>

#include <cstdint>

#include <map>
#include <set>
#include <utility>
#include <vector>

class QPainter;

namespace Sartorine {

class XmlTextWriter;

class Arrangement;
class Camera;
class Fabric;
class DxfPatternBuilder;
class DxfPiece;
class Pan;
class Pattern;
class PatternEditor;
class ShapeGeometrySnapshot;
class UndoPatternAndShape;
struct InterchangePatternRecord;
class AmxFile;
class Transformer;

class PatternList : public TransformerVector<Pattern*> {
public:
    explicit PatternList(bool owns = false) : TransformerVector<Pattern*>(owns) {}
    // The pointers, both tables and the size data; the copy does not own.
    PatternList(const PatternList& other);
    PatternList& operator=(const PatternList& other);
    // The pointers alone, not owning, without the tables: for a record that
    // keeps which patterns a garment had, where a full copy would copy a
    // table entry per particle and per solver triangle.
    static PatternList PatternsOf(const PatternList& other);

    // Deletes the patterns only when the list owns them, whatever the
    // argument says, then empties the list and the size names; the tables
    // and the current size stay.
    void Clear(bool deleteElements) override;

    // Replaces the pattern pointers and both tables; the size data and the
    // owning flag stay.
    void Assign(const PatternList& other);

    // The 64-bit key of the tables: pattern index in the low 32 bits, vertex
    // or triangle in the high 32 bits.
    static int64_t MakeKey(int patternIndex, int index)
    {
        return int64_t(uint64_t(uint32_t(index)) << 32 | uint64_t(uint32_t(patternIndex)));
    }
    static int KeyPattern(int64_t key) { return int32_t(uint32_t(uint64_t(key))); }
    static int KeyIndex(int64_t key) { return int32_t(uint32_t(uint64_t(key) >> 32)); }
    // The particle or solver triangle of the key; -1 when absent.
    int32_t GetParticleIndex(int64_t key) const;
    int32_t GetTriangleIndex(int64_t key) const;
    // Enters the key unless its triangle collapses under the pattern's
    // joined vertices or the key is already there (which keeps its value);
    // true when a new entry was made.
    bool AddTriangleIndex(int64_t key, int32_t solverTriangle);
    // Empties both tables and the solver triangle lists.
    void ClearTables();

    // What the pushes walk: per mesh triangle its solver triangle (-1 for a
    // triangle without one) and the solver triangles alone, in triangle
    // order. Entries at or past solverTriangleCount are dropped.
    struct SolverTriangles {
        std::vector<int32_t> byTriangle;
        std::vector<uint32_t> listed;
    };
    // From the triangle table in one ordered walk; with them, per pattern
    // one particle per 3D vertex (-1 for none) from the vertex table.
    void BuildSolverTriangleLists(uint32_t solverTriangleCount);
    bool HasSolverTriangleLists() const { return solverListsBuilt_; }
    // Null for an index without a list or before the lists are built.
    const SolverTriangles* GetSolverTriangles(int patternIndex) const;
    const std::vector<int32_t>* GetParticleArray(int patternIndex) const;
    // The pattern's vertices, ascending, whose particle another vertex of
    // the same pattern shares (vertices joined within the pattern); built
    // with the particle arrays, null when those are.
    const std::vector<uint32_t>* GetSharedParticleVertices(int patternIndex) const;

    // Appends the pattern, takes a reference on it and, when it is not null,
    // makes it a child and owned item of the pattern editor's node.
    void AddPattern(Pattern* pattern, Transformer* editorNode);
    bool Contains(const Pattern* pattern) const;
    // Writes each pattern's position into its list index.
    void UpdateIndices();
    // The first pattern with the same two numbers and first flag; the text
    // is not compared.
    Pattern* FindByGid(ElementIdentity identity) const;
    // Widened by the stored box of every pattern; an empty list leaves
    // (FLT_MAX, FLT_MAX) and (-FLT_MAX, -FLT_MAX).
    void GetBoundingBox2D(Vector2& min, Vector2& max) const;
    // Some outline line of some pattern carries a file identity.
    bool HasLineIdentities() const;
    // The picture files of the colour and bump textures of every face of
    // the patterns' fabrics and their prints' fabrics, for packing. Only
    // pictures that were actually loaded are listed: a path named by a file
    // whose picture did not load is never handed to the packer.
    void CollectMaterials(std::set<QString>& paths) const;
    // Every pattern's validity check with its messages, in list order, up
    // to the first that fails (false); true for an empty list.
    bool CheckValidity(int unused);
    // Each selected pattern, and each selected child shape of a pattern
    // that is not selected whole.
    void CollectSelected(std::vector<Element*>& out);
    // The thread pictures of the outer-line stitches of the patterns and
    // their inner shapes, each with its thickness variants, for packing. A
    // name read from a garment reaches the packer only as a picture the
    // image library loaded or loads now, never as just any file.
    void CollectStitchTexturePaths(QStringList& out) const;

    // (pattern index, vertex) to particle; (pattern index, triangle) to
    // solver triangle.
    std::map<std::pair<int, int>, int> vertexMap;
    std::map<std::pair<int, int>, int> triangleMap;
    std::vector<QString> sizeNames;
    int32_t currentSize = 0;

    // ---- The pattern list record of the garment file
    // (PatternListRecord.cpp; the reader in files/GarmentPatternReader.cpp)
    // Always version 241: the size data, then per piece its kind word (1
    // curved, 2 piping strip, 0 plain) and record, then each piece's twin
    // as a position in the record (-1 for none). Button heads, which the
    // record has no form for, are left out and not counted. Renumbers the
    // list. False when a write failed.
    bool Write(FILE* file);
    // One interchange "Pattern" element per piece in list order.
    void WritePatternsXml(XmlTextWriter& writer);
    // The interchange file's "FabricList", written empty.
    static void WriteFabricListXml(XmlTextWriter& writer);
    // Appends the record's pieces (AddPattern under the editor). Files
    // before 202 give each piece a fabric of its own, shared between equal
    // ones when the user agrees; those fabrics join the library and the
    // fabrics list. With append the stored twins count from firstIndex.
    // False on a short or damaged record (a count past the bytes left, a
    // piece record refused, a twin past the pieces): nothing is appended and
    // the size data, the library and the fabrics list stay as they were.
    bool Read(FILE* file, unsigned version, PatternEditor* editor, const char* garmentPath,
              int firstIndex, int unused, bool append, std::vector<Fabric*>& fabrics,
              int fabricBaseIndex);
    // ---- end of the record

    // ---- Deletion and picking (PatternDeletion.cpp)
    // Detaches and erases the consumed unlocked patterns and the twin of
    // every consumed pattern unless that twin is locked, even when the
    // consumed one is locked and stays. Order kept; nothing deleted.
    void RemoveDeletedPatterns();
    // Takes the pattern out of the list and off its parent node; deletes
    // nothing, counts nothing.
    void RemovePattern(Pattern* pattern);
    // The first pattern, in list order, whose area or a child takes the
    // world position; null when none does.
    Pattern* PickPattern(const Vector2& position, float tolerance, Camera* camera);
    // ---- end of deletion and picking

    // ---- Import of DXF/AAMA pieces (exchange/PatternListDxfImport.cpp)
    // Every piece of the builder becomes a pattern of this list, or base
    // lines of the editor when it makes no valid pattern; the new patterns
    // (from firstIndex on) are then placed. Identities tie the patterns and
    // lines to the file for a later refresh.
    void ImportDxfPieces(PatternEditor* editor, const QString& path, const DxfPatternBuilder& builder,
                         int firstIndex);
    // The garment pattern of an accepted piece: a copy of the candidate with
    // the piece's texts and grain, its identities, appended under the editor.
    Pattern* CreatePatternFromPiece(PatternEditor* editor, Pattern& candidate, const DxfPiece& piece,
                                    const QString& path, int pieceIndex, int& counter);
    // The refresh from the same file read again: each valid piece updates
    // the first pattern of its name (letter case ignored) in place, once,
    // after a snapshot of it; a piece whose name no pattern has becomes a
    // new pattern as on import (appended to `added`). Patterns the file does
    // not name stay. The outline rebuilds add their before-states to
    // `geometry`.
    void RefreshDxfPieces(PatternEditor* editor, const DxfPatternBuilder& builder,
                          const QString& path, std::vector<Pattern*>& added,
                          std::vector<UndoPatternAndShape>& snapshots,
                          std::vector<ShapeGeometrySnapshot>& geometry);
    // ---- end of the DXF import

    // ---- Import of AMX parts (exchange/PatternListAmxImport.cpp)
    // Every placed side of every part of the file becomes a pattern of this
    // list, with its inner shapes, base lines, buttons, link marks and
    // notches, unfolded on its fold lines and turned to its axis; a part
    // that is an open line becomes a carrier rectangle holding it. Problems
    // go through the file's counted messages.
    void ImportExchangeShapes(PatternEditor* editor, AmxFile& file);
    // True when the file's parts would make at least one pattern.
    static bool AmxFileMakesPatterns(const AmxFile& file);
    // Each arrangement entry's texture that names a file, loaded once, for
    // the entries whose pattern is in this list.
    void LoadAmxBaseImages(const AmxFile& file, PatternEditor* editor) const;
    // The library's arrangement points given to this list's patterns that
    // the file's entries name, with the entries' offsets and orientations.
    void ApplyAmxArrangement(const AmxFile& file) const;
    // ---- end of the AMX import

    // ---- Patterns from interchange records (exchange/PatternListInterchange.cpp)
    // One pattern per valid instance of every piece, in order, added under
    // the editor; an invalid one is reported with its GID and name and the
    // others still come. The number of patterns added.
    int AddPatternsFromInterchange(const std::vector<InterchangePatternRecord>& pieces,
                                   PatternEditor* editor, float value);
    // ---- end of interchange records

    // ---- Drawing (PatternListDraw.cpp)
    // Every pattern's symmetry link, then every pattern but piping strips
    // (Pattern::Draw with the same arguments).
    void Draw2D(int flags, bool syncTint, int drawCode, const Camera& camera);
    // Every shown pattern laid on its fabric (placement coordinates).
    void DrawFabricTextures();
    // Every shown pattern with the painter in the highlight kind; the
    // texture, mesh and tint switches have no painter form.
    void Print(QPainter* painter, bool textured, bool mesh, bool syncTint, int kind);
    // ---- end of drawing

    // ---- Layout (PatternListLayout.cpp)
    // Centres every pattern from first on at the origin, then lines them up
    // side by side, starting a new row at every index that is a multiple of
    // columns (counted over the whole list).
    void ArrangeInRows(int first, int columns);
    // Pairs of patterns whose outlines cross number at least 0.7 times the
    // patterns (never for fewer than two).
    bool HasManyCrossingOutlines() const;
    // ---- end of layout

    // ---- Arrangement of the listed patterns as a group (PatternArrangement.cpp)
    // Means over the list (0 for an empty list).
    float GetMeanPositionX() const;
    float GetMeanPositionY() const;
    float GetMeanOffset() const;
    // Each pattern's value moves by the same amount, so that the mean
    // becomes the new value; each then takes its own arrangement again,
    // which resets its placement to the identity.
    void SetPositionX(float x);
    void SetPositionY(float y);
    void SetOffset(float offset);
    // The "Position X", "Position Y" and "Offset" sliders (0 to 100) of the
    // means; the mappings truncate.
    static int PositionToSlider(float position) { return 50 + int(100.0f * position); }
    static float SliderToPosition(int slider) { return float(slider - 50) / 100.0f; }
    static int OffsetToSlider(float offset) { return int((offset + 100.0f) / 2.0f); }
    static float SliderToOffset(int slider) { return float(slider - 50) * 2.0f; }
    // The same sliders as accessors of the list, for the pages' list rows.
    int GetPositionXValue() const { return PositionToSlider(GetMeanPositionX()); }
    void SetPositionXValue(int value) { SetPositionX(SliderToPosition(value)); }
    int GetPositionYValue() const { return PositionToSlider(GetMeanPositionY()); }
    void SetPositionYValue(int value) { SetPositionY(SliderToPosition(value)); }
    int GetOffsetValue() const { return OffsetToSlider(GetMeanOffset()); }
    void SetOffsetValue(int value) { SetOffset(SliderToOffset(value)); }
    // Each pattern's own positions, offset and placement, one entry per
    // pattern in list order: what an undo of a slider puts back exactly
    // (the sliders' whole numbers would round the patterns).
    struct ArrangementValues {
        std::vector<float> positionX, positionY, offset;
        std::vector<Matrix4> placements;
    };
    ArrangementValues GetArrangementValues() const;
    // Entries past the list's patterns, or patterns past the entries, are
    // left alone.
    void SetArrangementValues(ArrangementValues values);
    // The volume every pattern's volume name resolves to; null for an empty
    // list, for no such volume, or for patterns on different volumes.
    Pan* GetCommonBoundingVolume() const;
    // The group laid on the clicked point's volume round the point: by
    // their arrangement values when they share a usable volume, else by
    // their 3D box centres. Nothing without a usable volume of the point.
    void ApplyArrangementPoint(const Arrangement& point);
    // ---- end of group arrangement

private:
    std::vector<SolverTriangles> solverTriangles_;
    std::vector<std::vector<int32_t>> particleArrays_;
    std::vector<std::vector<uint32_t>> sharedParticleVertices_;
    bool solverListsBuilt_ = false;
};

} // namespace Sartorine
