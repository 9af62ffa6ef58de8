// DxfPatternBuilder: turns a loaded DXF drawing into pattern pieces by the
// AAMA layer convention: one piece per block, plain polylines of the ENTITIES
// section as pieces of their own, file attributes from its texts. Owns its
// DxfLoader (made by the constructor, freed by Release) and the piece list.
// Lives for one import or refresh on the caller's stack; GUI thread.
#pragma once

#include "exchange/DxfPiece.h"
#include "exchange/DxfRecords.h"
#include "exchange/DxfTextDecoder.h"

#include <QHash>
#include <QString>

#include <vector>

namespace Sartorine {

class DxfLoader;

class DxfPatternBuilder {
public:
    DxfPatternBuilder(float scale, bool keepLargerOutline, float builderValue);
    ~DxfPatternBuilder();
    DxfPatternBuilder(const DxfPatternBuilder&) = delete;
    DxfPatternBuilder& operator=(const DxfPatternBuilder&) = delete;

    // The drawing LoadDxfFile fills; none when it could not be made.
    DxfLoader* GetLoader() const { return loader; }
    void BuildPieces();
    void FinishPieces();
    bool HasNoOutline() const;
    bool NeedsAutomaticLayout() const;
    void Release();

    const std::vector<DxfPiece>& GetPieces() const { return pieces; }
    std::vector<DxfPiece>& GetPieces() { return pieces; }
    int GetVersion() const { return version; }
    bool IsOwnExport() const { return ownExport; }
    float GetScale() const { return scale; }
    float GetBuilderValue() const { return builderValue; }

    // The steps BuildPieces runs per entity.
    void AddBlockEntity(DxfPiece& piece, const DxfEntityHeader& header, const DxfEntityData& data);
    void ReadAamaText(DxfPiece& piece, const DxfEntityHeader& header, const DxfEntityData& data);
    void AddPolyline(DxfPiece& piece, const DxfVertex* vertices, int count, int flags, int layer,
                     int role);
    void AddPoint(DxfPiece& piece, double x, double y, int layer, double angle);
    void AddLine(DxfPiece& piece, int layer, double x1, double y1, double x2, double y2);
    void PlaceInsertedPiece(const QString& name, float x, float y);

private:
    void IndexPiece(size_t index);

    int version = 0;
    int currentPolylineLayer = 0;
    bool keepLargerOutline = false;
    bool ownExport = false;
    float scale = 1.0f;
    float builderValue = 0.0f;
    DxfLoader* loader = nullptr;
    std::vector<DxfPiece> pieces;
    bool insertSeen = false;

    // Built once per BuildPieces: blocks by handle, pieces by folded name.
    QHash<uint32_t, int> blockByHandle;
    QHash<QString, int> pieceByName;
    DxfTextDecoder decoder;
};

} // namespace Sartorine
