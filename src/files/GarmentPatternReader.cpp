/*
 * Reads pattern pieces from a garment file, as a whole list or one record, and hands them over
 * only once reading has succeeded. PatternList::Read gathers pieces, new fabrics, size names and
 * twin links in locals; ReadPieces deletes the pieces and fabrics on an early return, and only
 * after the last read are the list and the library filled. Up to version 201 a piece gets a new
 * fabric, which the user may choose to share among equal ones. The single-record functions report
 * failure through RefuseCorruptedGarment, while PatternList::Read just returns false.
 */
#include "files/GarmentPatternReader.h"

#include "core/DialogMessageBox.h"
#include "core/Failure.h"
#include "core/RecordStream.h"
#include "core/STProgressManager.h"
#include "core/StoreHooks.h"
#include "core/Utility.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/CurvedPattern.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PipingPattern.h"
#include "pattern/pieces/PrintTexture.h"
#include "sewing/SeamLinePair.h"

#include <QCoreApplication>
#include <QFile>

#include <memory>

namespace Sartorine {

namespace {

// The last version whose pieces bring their fabric values along.
constexpr unsigned kLastOwnFabricVersion = 201;
constexpr unsigned kFirstSizeDataVersion = 91;
constexpr unsigned kFirstKindVersion = 221;
constexpr unsigned kFirstTwinVersion = 238;
// The last version that placed textures against the world.
constexpr unsigned kLastWorldTextureVersion = 57;
// The least a piece record takes, to weigh the piece count.
constexpr uint64_t kPieceRecordMinimum = 16;

void ShowPatternProgress(int percent)
{
    if (STProgressManager* progress = StoreProgress())
        progress->SetProgressText(QCoreApplication::translate("PatternList", "Loading Patterns.."),
                                  percent);
}

// Pieces read so far, and the fabrics made for them, deleted unless kept.
struct ReadPieces {
    // Owned here as raw pointers until kept is set; from then on the pattern list and the library
    // hold them.
    std::vector<Pattern*> pieces;
    std::vector<Fabric*> madeFabrics;
    bool kept = false;
    ~ReadPieces()
    {
        if (kept) return;
        // Pieces go before the fabrics, because a piece still holds a reference on the fabric it
        // was given.
        for (Pattern* p : pieces) delete p;
        for (Fabric* f : madeFabrics) DeleteUnlistedFabric(f);
    }
};

// Files up to 57 placed each texture against the world.
void ConvertLegacyTexturePlacement(Pattern& piece)
{
    piece.ConvertLegacyTextureOrigin();
    piece.ConvertLegacyGrainAngle();
    if (!piece.printTextures) return;
    for (PrintTexture* print : *piece.printTextures) {
        if (!print) continue;
        print->ConvertLegacyGrainAngle();
        // Computed after the angle conversion, so that the coordinates follow the converted angle.
        print->ComputeFaceTextureCoordinates(0);
    }
}

// Any kind other than 0 and 1 gives a piping piece, so 2 and 7 are treated alike.
Pattern* MakePiece(uint32_t kind)
{
    if (kind == 1) return new CurvedPattern;
    if (kind != 0) return new PipingPattern;
    return new Pattern;
}

} // namespace

// The reads follow the file's order: size data (from 91), piece count, piece records, then one
// twin index per piece (from 238). A step moved or skipped would make the later ones read from the
// wrong position.
bool PatternList::Read(FILE* file, unsigned version, PatternEditor* editor, const char* garmentPath,
                       int firstIndex, int, bool append, std::vector<Fabric*>& fabrics,
                       int fabricBaseIndex)
{
    if (!file) return false;
    // Asked before anything is read; 0 shares equal fabrics, 1 keeps each.
    int keepAll = 1;
    if (version <= kLastOwnFabricVersion) {
        DialogMessageBox box(QCoreApplication::translate("PatternList",
                                                         "Do you want to remove redundant Fabrics?"),
                             3, nullptr, QString());
        box.exec();
        // Any answer but OK, closing the box included, keeps a separate fabric for each piece.
        keepAll = box.GetResultCode() == MessageResultOk ? 0 : 1;
    }

    RecordReader in(file);
    // The size data is read into copies, so a failure further on leaves the list's own size and
    // names unchanged.
    int32_t readSize = currentSize;
    std::vector<QString> names = sizeNames;
    uint32_t count = 0;
    const bool text = version < 50;
    if (text) {
        int n = -1;
        // The count is weighed against the bytes left before anything is reserved: with 1600 bytes
        // left, 100 pieces pass and 101 are refused.
        if (std::fscanf(file, " PatternCount: %d", &n) != 1 || n < 0 ||
            uint64_t(n) * kPieceRecordMinimum > StreamBytesLeft(file))
            return false;
        count = uint32_t(n);
    } else {
        if (version >= kFirstSizeDataVersion) {
            uint32_t nameCount = 0;
            if (!in.ReadI32(readSize) || !in.ReadU32(nameCount) || !in.CanHold(nameCount, 4) ||
                uint64_t(nameCount) * 4 > StreamBytesLeft(file))
                return false;
            names.assign(nameCount, QString());
            for (QString& name : names)
                if (!ReadStringFromFile(file, name)) return false;
        }
        // Widened to 64 bits before multiplying; in 32 bits a count of 268435456 times 16 would
        // wrap to 0 and pass.
        if (!in.ReadU32(count) || uint64_t(count) * kPieceRecordMinimum > StreamBytesLeft(file))
            return false;
        ShowPatternProgress(1);
    }

    // A null garmentPath becomes an empty array, whose constData is still a valid empty string for
    // the pieces' Read.
    const QByteArray path = garmentPath ? QByteArray(garmentPath) : QByteArray();
    ReadPieces read;
    read.pieces.reserve(count);
    std::vector<Fabric*> oldFileFabrics; // this file's own, in order
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t kind = 0;
        if (text) {
            int ignored = 0;
            if (std::fscanf(file, " Pattern[%d]", &ignored) != 1) return false;
            std::fscanf(file, "\n");
        } else {
            if (i > 0) ShowPatternProgress(int(100.0 * i / count));
            // Files before 221 store no kind, so it stays 0 and every piece is a plain Pattern.
            if (version >= kFirstKindVersion && !in.ReadU32(kind)) return false;
        }
        Pattern* piece = MakePiece(kind);
        // Listed before its record is read, so that a failing Read still gets the piece deleted by
        // ReadPieces.
        read.pieces.push_back(piece);
        Fabric* own = nullptr;
        if (version <= kLastOwnFabricVersion) {
            own = new Fabric(gLibrary.MakeUniqueFabricName());
            own->UpdateFaceMaterialNames();
            read.madeFabrics.push_back(own);
            piece->SetFabric(own);
        }
        if (!piece->Read(file, version, path.constData(), firstIndex, 0, fabrics, fabricBaseIndex,
                         keepAll))
            return false;
        if (!own) continue;
        // Compared only with fabrics kept from earlier pieces of this file, not with the
        // library's. The first piece finds an empty list and so always keeps its own.
        Fabric* equal = keepAll == 0 ? FindEqualFabric(own, oldFileFabrics) : nullptr;
        if (equal) {
            // The piece moves to the shared fabric before its own is deleted. The pop_back removes
            // exactly that fabric, the last one pushed; left in the list, it would be deleted a
            // second time if a later record failed.
            piece->SetFabric(equal);
            read.madeFabrics.pop_back();
            DeleteUnlistedFabric(own);
        } else {
            oldFileFabrics.push_back(own);
        }
    }
    if (!text) ShowPatternProgress(100);

    const size_t start = size();
    // A stored twin index is turned into a position among the pieces just read. When appending
    // with firstIndex 10 to a list of 10, a stored 2 gives 10 + 2 - 10 = 2, the third new piece. A
    // negative index means no twin.
    const int64_t twinBase = append ? firstIndex : 0;
    std::vector<std::pair<size_t, size_t>> twins;
    if (version >= kFirstTwinVersion) {
        for (uint32_t i = 0; i < count; ++i) {
            int32_t t = -1;
            if (!in.ReadI32(t)) return false;
            if (t < 0) continue;
            // Twins are pieces of this record.
            const int64_t at = twinBase + t - int64_t(start);
            if (at < 0 || at >= int64_t(count)) return false;
            twins.emplace_back(i, size_t(at));
        }
    }

    // Read whole: the pieces, their fabrics and the size data are taken.
    read.kept = true;
    // Nothing below returns false, so the list, the size data and the library change together or
    // not at all.
    if (!text && version >= kFirstSizeDataVersion) {
        sizeNames = names;
        currentSize = readSize;
    }
    for (Fabric* f : oldFileFabrics) {
        // Named again as each joins: they were made before any was listed.
        f->name = gLibrary.MakeUniqueFabricName();
        f->UpdateFaceMaterialNames();
        fabrics.push_back(f);
        gLibrary.AddFabric(f, false);
    }
    for (Pattern* p : read.pieces) AddPattern(p, editor);
    if (version <= kLastWorldTextureVersion)
        for (Pattern* p : read.pieces) ConvertLegacyTexturePlacement(*p);
    // Linked once every piece exists and has joined the list, since a twin may come later in the
    // file than the piece that names it.
    for (const auto& [i, t] : twins) read.pieces[i]->LinkTwin(read.pieces[t]);
    return true;
}

bool RefuseCorruptedGarment()
{
    ShowMessageBox(QCoreApplication::translate("Garment", "Failed to load - corrupted File."));
    return false;
}

// Always makes a plain Pattern and reads no kind, unlike PatternList::Read. On success the caller
// owns the result.
Pattern* ReadGarmentPattern(FILE* file, unsigned version, const QString& garmentPath,
                            std::vector<Fabric*>& fabrics, int fabricBaseIndex, int keepAllFabrics)
{
    auto pattern = std::make_unique<Pattern>();
    Fabric* own = nullptr;
    if (version <= kLastOwnFabricVersion) {
        own = new Fabric(gLibrary.MakeUniqueFabricName());
        pattern->SetFabric(own);
    }
    const QByteArray path = QFile::encodeName(garmentPath);
    const bool ok = pattern->Read(file, version, path.constData(), 0, 0, fabrics, fabricBaseIndex,
                                  keepAllFabrics);
    if (ok) return pattern.release();
    // Must come before the fabric is deleted, as the pattern refers to it until then.
    pattern.reset();
    // The pattern held the only reference on its own fabric.
    if (own) DeleteUnlistedFabric(own);
    RefuseCorruptedGarment();
    return nullptr;
}

bool ReadGarmentSeamPairs(FILE* file, unsigned version, SeamLinePairList& list,
                          Transformer* container, unsigned patternIndexBase, const QString& folder)
{
    if (list.Read(file, version, container, patternIndexBase, folder)) return true;
    return RefuseCorruptedGarment();
}

} // namespace Sartorine
