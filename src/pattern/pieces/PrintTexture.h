// PrintTexture: a graphic placed on a pattern piece (element kind 24): a
// rectangle in 2D with its own fabric, whose front material holds the image;
// in 3D a mesh cut from the pattern's mesh, drawn over the cloth by a print
// render shape. PrintTextureList: a pattern's prints in creation order,
// owning. GUI thread only.
#pragma once

#include "core/Matrix3.h"
#include "core/SuperVector.h"
#include "core/Vector2.h"
#include "pattern/pieces/FabricShape2D.h"

#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace Sartorine {

class XmlTextWriter;

class Fabric;
class Pattern;
class Voxel;
struct MeshTriangleRecord;

class PrintTexture : public FabricShape2D {
public:
    // Which cloth side shows the print.
    enum Side : int32_t { BothSides = 0, FrontSide = 1, BackSide = 2 };

    // An empty print, as the readers make it.
    PrintTexture();
    // A width x height rectangle around the centre (world positions), its
    // outline built under the owner.
    PrintTexture(Transformer2D* owner, float width, float height, const Vector2& centre);
    // A copy moved by the world offset; with a frame shape it keeps its
    // world place once attached under the frame. It shares the source's
    // textures (left untouched); grain angle 0 and the image centred on the
    // copy at the source's texture size.
    PrintTexture(PrintTexture& source, const Vector2& offset, Transformer2D* frameShape);
    // The copy a whole pattern's copy makes: the image placed exactly as on
    // the source.
    explicit PrintTexture(PrintTexture& source);
    ~PrintTexture() override;

    void InitDefaults();

    // The print at the same place in the owner pattern's twin, when that
    // twin has as many prints.
    SymmetricElement* GetTwin() override;

    int GetFace() const { return side; }
    void SetFace(int value) { side = value; }
    // "Both", "Front", "Back", translated, in the order of the side values.
    static QStringList GetFaceNames();

    // Grain angle 0, the face's texture sized from initialSize (from the
    // image's own size when that is (0, 0)), and the image centred on the
    // print. A fabric without a front material is an internal error.
    void ResetTextureTransform(int face, Texture* texture) override;
    // The front material on the render mesh, then the reset above; false,
    // changing nothing, while the front has no colour texture.
    bool BindFrontTexture();
    // Per print mesh vertex its place in the print's own frame; (0, 0)
    // for each without a front texture.
    void ComputeMeshTextureCoordinates();
    void UpdateTextureCoordinates() override { ComputeMeshTextureCoordinates(); }
    // The print's render mesh of the face takes the texture coordinates,
    // shown on the side the cloth's display mode and `side` give; nothing
    // without a render shape.
    void BuildRenderMeshes(int face) override;

    // The print mesh cut from the pattern's 2D mesh under the print's
    // outline: whole triangles inside it with unit weights, the others
    // clipped to a fan, every vertex bound to its pattern triangle. The
    // records' marks are 0 before and after. Without pattern triangles the
    // mesh is left as it is.
    void BuildPrintMesh(const Vector2* patternPositions, uint32_t patternVertexCount,
                        uint32_t patternTriangleCount, const uint32_t* patternTriangles,
                        std::vector<MeshTriangleRecord>& records, const Voxel& grid);

    // The "OverlayTexture" element of the pattern exchange file.
    void WriteXml(XmlTextWriter& writer);

    // The binary print record of the garment file (newest layout), and its
    // reader for versions from 50; fabricBaseIndex places the fabric index
    // of files 202 to 210 in the library. False on a short or damaged
    // record, a corner past the print mesh or an index that names no
    // library fabric.
    bool Write(FILE* file);
    bool Read(FILE* file, unsigned version, Pattern* owner, const QString& folder,
              int fabricBaseIndex);

    // The pattern window's drawing (PrintTextureDraw2D.cpp): the outline by
    // draw mode (1 plain, else highlighted while its fabric is selected),
    // and, when asked and the front face has a texture, the image over the
    // four outline points.
    void DrawOutline2D(int mode);
    void DrawImage2D(bool textured);

    Vector2 initialSize; // mm, (0, 0) unless made by the user
    int32_t side = FrontSide;

private:
    // What both copies take from the source after its outline.
    void CopyPrintValues(PrintTexture& source);
    // The box updated and the offset set so the image at the front face's
    // texture size is centred on the print.
    void CentreImage(Fabric& f);

    // Candidate triangles of the last print mesh build, kept for the next.
    std::vector<uint32_t> candidateScratch;
};

class PrintTextureList : public TransformerVector<PrintTexture*> {
public:
    explicit PrintTextureList(bool owns = true) : TransformerVector<PrintTexture*>(owns) {}

    // Every print's outline, then (separately) every print's image.
    void DrawOutlines2D(int mode);
    void DrawImages2D(bool textured);

    // Takes every selected print out of the list, detached from its parent
    // with its render shape (the undo records of the delete commands own
    // them afterwards).
    void RemoveSelected();

    // The count, then every print's record.
    bool Write(FILE* file) const;
    // Every print's "OverlayTexture" element in list order.
    void WriteXml(XmlTextWriter& writer) const;
    // The list record of a garment file of the version, appended in file
    // order; a damaged record appends nothing. The text form (up to 49) is
    // read as far as its count: prints stored in it are refused.
    bool Read(FILE* file, unsigned version, Pattern* owner, const QString& folder,
              std::vector<Fabric*>& fabrics, int fabricBaseIndex, int keepAllFabrics);
};

} // namespace Sartorine
