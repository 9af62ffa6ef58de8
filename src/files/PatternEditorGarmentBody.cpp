// PatternEditor::ReadGarmentBody: the common frame around the reading of a
// pattern exchange file, and the DXF/AAMA branch (file type 1). The file is
// read whole before the garment is touched; the import is one undoable step.
#include "editor/PatternEditor.h"

#include "avatar/Avatar.h"
#include "avatar/AvatarLookup.h"
#include "core/DialogMessageBox.h"
#include "core/ElementIdentityKey.h"
#include "core/Failure.h"
#include "core/Matrix3.h"
#include "core/STProgressManager.h"
#include "core/StoreHooks.h"
#include "core/Utility.h"
#include "core/VersionInfo.h"
#include "core/frame/MainFrameBase.h"
#include "core/frame/View2DBase.h"
#include "core/frame/View3DBase.h"
#include "document/Library.h"
#include "editor/GarmentBeforeImages.h"
#include "editor/GarmentStore.h"
#include "editor/SewingRecord.h"
#include "editor/UnReChangePatternAndRelatedToPattern.h"
#include "exchange/AmxFile.h"
#include "exchange/DxfLoader.h"
#include "exchange/DxfPatternBuilder.h"
#include "exchange/DxfReader.h"
#include "exchange/PacxFile.h"
#include "files/GarmentFile.h"
#include "files/PacxImportPort.h"
#include "files/RefreshUndoParts.h"
#include "pattern/seams/SeamLine.h"
#include "pattern/shapes/InterchangeShapeRecord.h"
#include "scene/HierarchyDeposit.h"
#include "sewing/SeamLinePair.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace Sartorine {

namespace {

constexpr int kDxfSource = 1;
constexpr int kAmxSource = 2;
constexpr int kPacxSource = 3;

QString PatternEditorTr(const char* text)
{
    return QCoreApplication::translate("PatternEditor", text);
}

// The file's pieces, built before anything of the garment changes; null, or
// what was wrong (nothing built) for a file that cannot be read or draws
// nothing.
const char* PreReadDxf(DxfPatternBuilder& builder, const QString& path)
{
    ShowStoreProgress(30);
    const QByteArray local = path.toLocal8Bit();
    if (!LoadDxfFile(builder.GetLoader(), local.constData())) {
        const std::unique_ptr<DxfReader> reader = DxfReader::Open(local.constData());
        if (!reader) return "The file cannot be opened.";
        return reader->IsBinary()
                   ? "Binary DXF files cannot be read; save the drawing as ASCII DXF."
                   : "The file is not a DXF drawing that can be read.";
    }
    ShowStoreProgress(50);
    builder.BuildPieces();
    const std::vector<DxfPiece>& pieces = builder.GetPieces();
    const bool drawn = std::any_of(pieces.begin(), pieces.end(),
                                   [](const DxfPiece& piece) { return piece.HasLines(); });
    return drawn ? nullptr : "The drawing holds no pattern piece.";
}

// The AMX document read and checked before anything of the garment changes;
// null, or what was wrong, after the reader's own messages.
const char* PreReadAmx(AmxFile& file, const QString& path)
{
    ShowStoreProgress(20);
    if (path.isEmpty() || !QFileInfo::exists(path)) return "The file cannot be opened.";
    if (!file.Open(path)) return "The file is not an AMX document that can be read.";
    if (!PatternList::AmxFileMakesPatterns(file))
        return "The file holds no placed pattern of the chosen size.";
    return nullptr;
}

// The type-2 step inside the frame: the parts become patterns, their
// textures and arrangement points follow, and the file's seams are sewn on
// the new patterns as part of the import's own step.
void BuildAmxPatterns(PatternEditor* editor, AmxFile& file, const ClothItems& sinceBase)
{
    if (MainFrameBase* frame = MainFrame()) frame->RefreshSceneTree(nullptr);
    ShowStoreProgress(50);
    editor->patterns.ImportExchangeShapes(editor, file);
    ClothItems made;
    made.AppendItemsAddedSince(sinceBase, *editor);
    made.patterns.LoadAmxBaseImages(file, editor);
    made.patterns.ApplyAmxArrangement(file);
    // Only the patterns of this file are sewn: a merge of the same file
    // again must not sew onto the earlier copies.
    for (const SewingRecord& record : file.ToSewingRecords()) {
        bool ok = true;
        SeamLinePair* pair = made.CreateSeamLinePairFromRecord(record, ok);
        if (!ok || !pair) continue;
        pair->identity = record.identity;
        pair->SetFoldAngle(std::sin((record.foldAngle - 180.0f) / 360.0f * 3.14159265f));
        editor->seamLinePairs.push_back(pair);
        ++pair->referenceCount;
        pair->RebuildStitchShapes();
    }
}

// What the PACX pre-read keeps for the build: the pieces, the sizes, the
// row length of the layout and the avatar to load.
struct PacxPreRead {
    std::vector<InterchangePatternRecord> pieces;
    QStringList sizeNames;
    int currentSize = 0;
    int perRow = 5;
    float version = 0;
    bool applyAvatar = false;
    QString avatarPath;
    std::map<QString, float> measures;
};

bool IsInsideFolder(const QString& file, const QString& folder)
{
    if (folder.isEmpty()) return false;
    const QString root = QDir::cleanPath(QDir(folder).absolutePath()) + QLatin1Char('/');
    return QDir::cleanPath(file).startsWith(root);
}

// The avatar file a document names, confined: a relative path is the
// document's folder's; one outside that folder and the application's model
// folders is loaded only when the user agrees. Empty when none is loaded.
QString ConfinedAvatarPath(const PacxAvatarInfo& avatar, const QString& documentPath)
{
    if (avatar.name.isEmpty() || avatar.path.isEmpty()) return QString();
    const QString folder = QFileInfo(documentPath).absolutePath();
    QString file = avatar.path;
    if (QDir::isRelativePath(file)) file = QDir(folder).absoluteFilePath(file);
    file = QDir::cleanPath(file);
    if (!QFileInfo::exists(file)) {
        ShowMessageBox(PatternEditorTr("The avatar file %1 is missing; the patterns are loaded "
                                       "without it.")
                           .arg(QDir::toNativeSeparators(file)));
        return QString();
    }
    const QString models = GetApplicationFolder() + QStringLiteral("Model");
    if (IsInsideFolder(file, folder) || IsInsideFolder(file, models)) return file;
    DialogMessageBox box(PatternEditorTr("The pattern file asks to load the avatar %1 from "
                                         "outside its folder. Load it?")
                             .arg(QDir::toNativeSeparators(file)),
                         3, nullptr, QString());
    box.exec();
    return box.GetResultCode() == MessageResultOk ? file : QString();
}

// The file read whole and its size chosen before the garment is touched;
// false, with the reader's messages shown, when nothing can be imported or
// the size choice was cancelled.
bool PreReadPacx(PatternEditor* editor, const QString& path, bool askSize, PacxPreRead& out)
{
    ShowStoreProgress(30);
    PacxFile file(editor, false);
    const bool read = file.Read(path, path);
    if (!read) ShowMessageBox(PatternEditorTr("Failed to load PacX file"));
    if (file.GetPatterns().empty()) return false;
    out.version = file.GetVersion();
    out.currentSize = file.GetCurrentSize();
    if (file.GetVersion() >= 2.0f && askSize && !file.GetSizeNames().isEmpty()) {
        const QStringList& names = file.GetSizeNames();
        const PacxImportPort& port = GetPacxImportPort();
        PacxSizeChoice choice;
        if (port.chooseSize) {
            choice = port.chooseSize(names);
        } else {
            choice.accepted = true;
            choice.size = names.value(file.GetCurrentSize());
        }
        if (!choice.accepted) return false;
        bool matched = false;
        for (int i = 0; i < names.size(); ++i)
            if (names[i] == choice.size) {
                file.ApplySize(i);
                file.SetCurrentSize(i);
                matched = true;
            }
        // Turned once, however many size lists share the name.
        if (matched && choice.rotate) {
            file.RotatePatterns(choice.clockwise);
            out.perRow = PacxFile::PatternsPerRow(file.GetPatterns().size(), true);
        }
    }
    out.sizeNames = file.GetSizeNames();
    out.currentSize = file.GetCurrentSize();
    out.pieces = file.ToInterchangeRecords();

    // Something must come in before the garment goes.
    bool buildable = false;
    for (const InterchangePatternRecord& piece : out.pieces) {
        for (const InterchangeInstanceRecord& instance : piece.instances) {
            Pattern trial;
            buildable = trial.InitFromInterchangeRecords(piece, instance, editor, out.version) &&
                        trial.CheckValidity(false);
            if (buildable) break;
        }
        if (buildable) break;
    }
    if (!buildable) {
        // Each refused piece said why; none is added.
        PatternList scratch;
        scratch.AddPatternsFromInterchange(out.pieces, nullptr, out.version);
        for (Pattern* p : scratch) {
            if (!p) continue;
            p->MinusRefer();
            delete p;
        }
        scratch.Clear(false);
        if (read) ShowMessageBox(PatternEditorTr("Failed to load PacX file"));
        return false;
    }

    const PacxAvatarInfo& avatar = file.GetAvatar();
    if (!avatar.name.isEmpty()) {
        out.avatarPath = ConfinedAvatarPath(avatar, path);
        out.applyAvatar = !out.avatarPath.isEmpty();
        out.measures = avatar.measures;
    }
    return true;
}

// The avatar a PACX document names, loaded unless it is the current one,
// then given the document's measures.
void ApplyPacxAvatar(const QString& avatarPath, const std::map<QString, float>& measures)
{
    bool ready = QFileInfo(avatarPath) == QFileInfo(gLibrary.avatarFile.path);
    if (!ready) {
        const PacxImportPort& port = GetPacxImportPort();
        ready = port.loadAvatar && port.loadAvatar(avatarPath);
        if (!ready)
            ShowMessageBox(PatternEditorTr("The avatar %1 could not be loaded; the patterns "
                                           "are loaded without it.")
                               .arg(QDir::toNativeSeparators(avatarPath)));
    }
    if (ready) {
        if (Avatar* avatar = CurrentAvatar()) avatar->ApplyPacxAvatarValues(measures);
        gLibrary.RegisterPanTransformers();
        // A loaded avatar file brings its own arrangement points and volumes:
        // every tree of the browser is made again, the scene tree with them.
        if (MainFrameBase* frame = MainFrame()) frame->RefreshObjectBrowser(nullptr);
    }
}

// The type-3 step inside the frame: sizes, avatar, patterns, layout.
void BuildPacxPatterns(PatternEditor* editor, PacxPreRead& pacx, int patternBase, bool merge)
{
    PatternList& patterns = editor->patterns;
    // A replaced garment takes the file's sizes; a merge adds them.
    if (!merge) patterns.sizeNames.clear();
    for (const QString& name : pacx.sizeNames) patterns.sizeNames.push_back(name);
    patterns.currentSize = pacx.currentSize;
    if (pacx.applyAvatar) ApplyPacxAvatar(pacx.avatarPath, pacx.measures);
    patterns.AddPatternsFromInterchange(pacx.pieces, editor, pacx.version);
    if (!patterns.sizeNames.empty()) editor->SetCurrentSize(pacx.currentSize, false);
    if (patterns.HasManyCrossingOutlines()) patterns.ArrangeInRows(patternBase, pacx.perRow);
    pacx.pieces.clear();
    ShowStoreProgress(60);
}

// The entries of now that before does not hold, in now's order.
template <class List> void AppendAddedSince(List& added, const List& before, const List& now)
{
    const std::unordered_set<const void*> old(before.begin(), before.end());
    for (auto* item : now)
        if (item && !old.count(item)) added.push_back(item);
}

} // namespace

bool PatternEditor::ReadGarmentBody(FILE* stream, unsigned version, bool merge, const QString& path,
                                    float importScale, float importValue, bool importFlag, int type,
                                    bool ignoredFlag, bool askSize, const QString& basePath)
{
    (void)stream;
    (void)version;
    (void)ignoredFlag;
    (void)basePath;
    // The garment file's own body is read by the garment reader.
    if (type != kDxfSource && type != kAmxSource && type != kPacxSource) return false;

    std::unique_ptr<DxfPatternBuilder> builder;
    std::unique_ptr<AmxFile> amx;
    PacxPreRead pacx;
    if (type == kAmxSource) {
        amx = std::make_unique<AmxFile>();
        if (const char* wrong = PreReadAmx(*amx, path)) {
            ShowMessageBox(SupportRequestMessage(
                PatternEditorTr("Failed to Load AMX File."),
                PatternEditorTr(" Please send us the file to quickly solve this problem at "),
                PatternEditorTr(wrong)));
            if (MainFrameBase* frame = MainFrame()) frame->RefreshSceneTree(nullptr);
            return false;
        }
    } else if (type == kDxfSource) {
        builder = std::make_unique<DxfPatternBuilder>(importScale, importFlag, importValue);
        if (const char* wrong = PreReadDxf(*builder, path)) {
            builder->Release();
            ShowMessageBox(SupportRequestMessage(
                PatternEditorTr("Failed to Load DXF File."),
                PatternEditorTr(" Please send us the file to quickly solve this problem at "),
                PatternEditorTr(wrong)));
            if (MainFrameBase* frame = MainFrame()) frame->RefreshSceneTree(nullptr);
            return false;
        }
    } else if (!PreReadPacx(this, path, askSize, pacx)) {
        return false;
    }

    GarmentStore* store = DocumentStore();
    const bool documentEditor = store && store->DocumentEditor() == this;
    const bool keptSync = syncFlag;
    syncFlag = false;
    std::vector<SelectionSnapshot> selectionBefore;
    if (store) {
        store->CollectSelection(selectionBefore);
        store->DeselectAll();
    }

    if (toolMode != EditPatternMode) {
        SetToolMode(EditPatternMode);
        if (merge && mainFrame) mainFrame->ShowFixedTabPage();
    }
    // The garment merged into reaches 3D first; the flag stays cleared.
    if (merge && !keptSync && documentEditor) {
        gLibrary.StartSync(true, false, false);
        syncFlag = false;
    }

    FabricLibrary fabricsBefore;
    SewingStylePropertyLibrary stylesBefore;
    CopyShownLists(store, fabricsBefore, stylesBefore);
    auto* hierarchyBefore = new HierarchyDeposit(this);
    ClothItems itemsBefore;
    itemsBefore.ShallowCopy(*this);
    const std::vector<DummyShape2D*> baseLinesBefore = dummyShapes.elements;
    std::vector<QString> sizeNamesBefore = patterns.sizeNames;
    const int32_t currentSizeBefore = patterns.currentSize;
    // Everything the record holds one reference of: the added items, and on
    // a replace the garment it takes away too.
    ClothItems held;

    if (!merge) {
        // Replaced, not cleared: the record keeps the old garment for undo.
        if (documentEditor) store->DetachCurrentCloth();
        held.ShallowCopy(itemsBefore);
        for (Transformer* child : children)
            if (child) child->parent = nullptr;
        children.elements.clear();
        ClothItems::Reset(false);
        dummyShapes.elements.clear();
        seamCounter = 0;
        ResetEditState();
        gLibrary.garmentFile.SetFilePath(path);
    }
    ClothItems sinceBase;
    if (merge) sinceBase.ShallowCopy(itemsBefore);

    const int patternBase = static_cast<int>(patterns.size());
    if (builder) {
        patterns.ImportDxfPieces(this, path, *builder, patternBase);
        builder->Release();
    } else if (amx) {
        BuildAmxPatterns(this, *amx, sinceBase);
    } else {
        BuildPacxPatterns(this, pacx, patternBase, merge);
    }

    ClothItems added;
    added.AppendItemsAddedSince(sinceBase, *this);
    for (Pattern* p : added.patterns) {
        if (!p) continue;
        if (store) store->RegisterPattern(p);
        if (merge) p->Select();
    }
    for (SeamLinePair* pair : added.seamLinePairs)
        if (pair && store) store->RegisterSeamLinePair(pair);
    // The garment taken away gets the record's reference; each added
    // pattern and seam hands the record the one it got as it joined its
    // list.
    for (Pattern* p : held.patterns)
        if (p) ++p->referenceCount;
    for (SeamLinePair* pair : held.seamLinePairs)
        if (pair) ++pair->referenceCount;
    held.AppendItemsAddedSince(ClothItems(), added);
    auto* hierarchyAfter = new HierarchyDeposit(this);
    std::vector<SelectionSnapshot> selectionAfter;
    FabricLibrary fabricsAdded;
    SewingStylePropertyLibrary stylesAdded;
    if (store) {
        store->CollectSelection(selectionAfter);
        AppendAddedSince(fabricsAdded, fabricsBefore, store->FabricList());
        AppendAddedSince(stylesAdded, stylesBefore, store->SewingStyleList());
    }

    auto* record = new UnReChangePatternAndRelatedToPattern(
        this, {}, {}, hierarchyBefore, hierarchyAfter, std::move(selectionBefore),
        std::move(selectionAfter), itemsBefore, held, PatternList(), fabricsBefore, fabricsAdded,
        stylesBefore, stylesAdded, {}, Shape2DList(), DummyShape2DList(), PrintTextureList(false),
        {}, {});
    record->exchangesEditorBaseLines = true;
    record->editorBaseLines.elements = baseLinesBefore;
    record->exchangesSizeNames = true;
    record->otherSizeNames = std::move(sizeNamesBefore);
    record->otherCurrentSize = currentSizeBefore;
    // Undone or redone later, it brings the sync flag of the import back.
    record->savedSyncFlag = keptSync;
    AddUndo(record);
    if (!merge) savedUndoIndex = currentUndoIndex;

    syncFlag = keptSync;
    if (syncFlag && documentEditor) gLibrary.StartSync(true, false, false);
    displayFlags |= ShowDummyShapesA | ShowDummyShapesB;
    // The view shows what the file brought: its patterns and, for a file
    // read as base lines only, the editor's new base lines.
    std::vector<Shape2D*> imported(added.patterns.begin(), added.patterns.end());
    const std::unordered_set<const void*> oldBaseLines(baseLinesBefore.begin(), baseLinesBefore.end());
    for (DummyShape2D* line : dummyShapes)
        if (line && !oldBaseLines.count(line)) imported.push_back(line);
    for (Shape2D* shape : imported)
        if (shape) shape->UpdateBoundingBox(true);
    FitShapesInView(imported);

    for (Fabric* f : gLibrary.fabricLibrary)
        if (f) f->UpdateThumbnail();
    if (mainFrame) mainFrame->RefreshFabricList();
    return true;
}

namespace {

// The next (forward) or previous outline line from at that has mesh
// vertices, wrapping round; -1 when none has.
int LineWithVertices(const LineList& lines, int at, bool forward)
{
    const int n = int(lines.size());
    for (int step = 1; step <= n; ++step) {
        const int i = ((at + (forward ? step : -step)) % n + n) % n;
        if (lines[size_t(i)] && !lines[size_t(i)]->meshVertices.empty()) return i;
    }
    return -1;
}

void RealignSeamLineStart(SeamLine& seam)
{
    Shape2D* shape = seam.OwnerShape;
    auto* pattern = dynamic_cast<Pattern*>(shape ? shape->GetOwnerPattern() : nullptr);
    if (!pattern || !seam.StartLine) return;
    const LineList& lines = shape->Lines;
    const auto found = std::find(lines.begin(), lines.end(), seam.StartLine);
    if (found == lines.end()) return;
    int line = int(found - lines.begin());
    if (seam.StartLine->meshVertices.empty()) line = LineWithVertices(lines, line, seam.Forward);
    if (line < 0) return;

    const Vector2 start =
        TransformPoint2D(shape->GetWorldMatrix(), seam.StartLine->GetPointAt(seam.StartT));
    const std::vector<uint32_t>* list = &lines[size_t(line)]->meshVertices;
    size_t at = 0;
    float best = -1.0f;
    for (size_t k = 0; k < list->size(); ++k) {
        const uint32_t v = (*list)[k];
        if (v >= pattern->positions.size()) continue;
        const Vector2 d = pattern->positions[v] - start;
        const float distance = d.x * d.x + d.y * d.y;
        if (best < 0.0f || distance < best) {
            best = distance;
            at = k;
        }
    }
    if (best < 0.0f) return;

    const size_t count = seam.MeshVertexIndices.size();
    seam.MeshVertexIndices.clear();
    while (seam.MeshVertexIndices.size() < count) {
        seam.MeshVertexIndices.push_back((*list)[at]);
        const bool more = seam.Forward ? at + 1 < list->size() : at > 0;
        if (more) {
            at = seam.Forward ? at + 1 : at - 1;
            continue;
        }
        // A line's first vertex is the previous line's last; a round of
        // lines that add nothing ends the walk short rather than never.
        for (size_t hop = 0; hop <= lines.size(); ++hop) {
            line = LineWithVertices(lines, line, seam.Forward);
            list = &lines[size_t(line)]->meshVertices;
            if (list->size() > 1) break;
        }
        if (list->size() < 2) break;
        at = seam.Forward ? 1 : list->size() - 2;
    }
}

} // namespace

void PatternEditor::UpgradeLegacySeamLinePairs()
{
    for (SeamLinePair* pair : seamLinePairs) {
        if (!pair || !pair->firstLine.OwnerShape) continue;
        if (dynamic_cast<Pattern*>(pair->firstLine.OwnerShape)) continue;
        if (!dynamic_cast<Pattern*>(pair->secondLine.OwnerShape)) continue;
        RealignSeamLineStart(pair->firstLine);
    }
    seamLinePairs.binaryLoaded = 1;
}

namespace {

PacxImportPort& ThePacxImportPort()
{
    static PacxImportPort port;
    return port;
}

} // namespace

PacxImportPort SetPacxImportPort(PacxImportPort port)
{
    std::swap(ThePacxImportPort(), port);
    return port;
}

const PacxImportPort& GetPacxImportPort() { return ThePacxImportPort(); }

bool ImportClothFile(SceneGraph* scene, const QString& path, bool merge, bool askSize,
                     const QString& basePath)
{
    (void)scene; // the avatar a file names goes through the import port
    View2DBase* view2D = MainFrame() ? MainFrame()->GetView2D() : nullptr;
    auto* editor = view2D ? dynamic_cast<PatternEditor*>(view2D->editor) : nullptr;
    if (!editor) {
        if (GarmentStore* store = DocumentStore()) editor = store->DocumentEditor();
    }
    if (!editor) return false;
    ShowStoreProgress(PatternEditorTr("Loading Cloth"), 1);
    const bool read = editor->ReadGarmentBody(nullptr, 241, merge, path, 0.0f, 0.0f, false,
                                              kPacxSource, false, askSize, basePath);
    ShowStoreProgress(PatternEditorTr("Completed"), 100);
    if (view2D) view2D->RequestRedraw();
    if (MainFrameBase* frame = MainFrame())
        if (View3DBase* view3D = frame->GetView3D()) view3D->RequestRedraw(false);
    return read;
}

bool MainFrameBase::ImportPatternCadFile(const QString& path, bool merge, float scale,
                                         float builderValue, bool keepLargerOutline, int fileType,
                                         bool amxWording)
{
    View2DBase* view2D = GetView2D();
    auto* editor = view2D ? dynamic_cast<PatternEditor*>(view2D->editor) : nullptr;
    if (!editor) return false;
    if (STProgressManager* progress = StoreProgress()) {
        progress->SetProgressText(
            amxWording ? PatternEditorTr("Importing AMX") : PatternEditorTr("Importing DXF"), 0);
        progress->SetProgress(20);
    }
    // The garment and its cloth go only once the file has been read.
    const bool read = editor->ReadGarmentBody(nullptr, 241, merge, path, scale, builderValue,
                                              keepLargerOutline, fileType, false, false, path);
    view2D->RequestRedraw();
    if (View3DBase* view3D = GetView3D()) view3D->RequestRedraw(false);
    if (read && !merge) SetCurrentFileName(QString());
    return read;
}

namespace {

// Avatar files by their file name, and the name the interchange file gives
// each; every other file is "custom".
struct ExchangeAvatarFile {
    const char* fileName;
    const char* avatarName;
};
const ExchangeAvatarFile kExchangeAvatarFiles[] = {
    {"woman_west_V0_2_7.avt", "woman_west"}, {"woman_west_V0_2_2.avt", "woman_west"},
    {"woman_east_V0_2_2.avt", "woman_east"}, {"woman_east_V0_1_7.avt", "woman_east"},
    {"man_west_V0_1_6.avt", "man_west"},     {"man_west_V0_1_2.avt", "man_west"},
    {"man_west_V0_1_1.avt", "man_west"},     {"man_east_V0_1_8.avt", "man_east"},
    {"man_east_V0_1_4.avt", "man_east"},     {"man_east_V0_1_3.avt", "man_east"},
    {"kid_V0_1_3.avt", "kid"},               {"kid_V0_1_2.avt", "kid"},
    {"kid_V0_1_1.avt", "kid"},
};

} // namespace

void PatternEditor::WriteExchangeBody(XmlTextWriter& writer)
{
    RenumberChildren();
    const QString fileName = QFileInfo(gLibrary.avatarFile.path).fileName();
    QString avatarName = QStringLiteral("custom");
    for (const ExchangeAvatarFile& known : kExchangeAvatarFiles)
        if (fileName == QLatin1String(known.fileName)) avatarName = QLatin1String(known.avatarName);
    if (const Avatar* avatar = CurrentAvatar()) avatar->WritePacxAvatar(writer, avatarName);
    patterns.WritePatternsXml(writer);
    PatternList::WriteFabricListXml(writer);
}

bool PatternEditor::RefreshFromGarmentFile(const QString& path, const QString& ignored,
                                           const QString& sourcePath)
{
    (void)ignored;
    if (path.right(4).compare(QLatin1String("pacx"), Qt::CaseInsensitive) == 0) {
        PacxFile file(this, false);
        const bool read = file.Read(path, sourcePath);
        if (!read) ShowMessageBox(PatternEditorTr("Failed to load PacX File"));
        // A file that gave no pattern would empty the garment: it changes nothing.
        if (file.GetPatterns().empty()) return false;
        return RefreshFromPacx(file);
    }
    AmxFile file;
    // A file that places no pattern would take every pattern away: it
    // changes nothing.
    if (const char* wrong = PreReadAmx(file, path)) {
        ShowMessageBox(SupportRequestMessage(
            PatternEditorTr("Failed to Load AMX File."),
            PatternEditorTr(" Please send us the file to quickly solve this problem at "),
            PatternEditorTr(wrong)));
        return false;
    }
    return RefreshFromAmx(file);
}

bool PatternEditor::RefreshFromPacx(PacxFile& file)
{
    const bool compatible = patterns.HasLineIdentities();
    GarmentBeforeImages before(*this);
    GarmentStore* store = before.store;
    if (store) store->DeselectAll();
    std::vector<ParametricLineForUndo> seamEnds = SeamEndsBeforeRefresh(seamLinePairs);
    std::unique_ptr<HierarchyDeposit> hierarchyBefore(new HierarchyDeposit(this));
    // What the step holds one reference of: the pairs and patterns that
    // leave (a reference of its own, as the delete commands give) and the
    // patterns that come (the one they got as they joined the list).
    ClothItems held;

    if (!compatible) {
        DialogMessageBox box(PatternEditorTr("All seam lines will be deleted because this Pac file is "
                                             "not compatible with the current version. Do you want "
                                             "to proceed?"),
                             3, nullptr, QString());
        box.exec();
        if (box.GetResultCode() != MessageResultOk) return false;
        held.seamLinePairs.elements = seamLinePairs.elements;
        seamLinePairs.Clear(false);
    }
    bool changed = !held.seamLinePairs.empty();

    const PacxAvatarInfo& avatar = file.GetAvatar();
    if (!avatar.name.isEmpty()) {
        const QString avatarPath = ConfinedAvatarPath(avatar, file.GetPath());
        if (!avatarPath.isEmpty()) ApplyPacxAvatar(avatarPath, avatar.measures);
    }

    syncFlag = false;
    if (patterns.empty()) {
        held.Reset(false);
        return false;
    }

    const std::vector<InterchangePatternRecord> pieces = file.ToInterchangeRecords();
    // Instance identity to its (piece, instance) place. An identity listed
    // more than once counts once, by its last listing: what updating once per
    // listing in file order ends with, in a step undo can take back (a
    // pattern updated twice was snapshotted between the two).
    std::unordered_map<ElementIdentityKey, std::pair<size_t, size_t>, ElementIdentityKeyHash> byIdentity;
    for (size_t i = 0; i < pieces.size(); ++i)
        for (size_t j = 0; j < pieces[i].instances.size(); ++j)
            byIdentity[ElementIdentityKey::Of(pieces[i].instances[j].identity)] = {i, j};

    std::vector<UndoPatternAndShape> patternSnapshots;
    std::vector<ShapeGeometrySnapshot> geometry;
    SeamLinePairList removedPairs;
    std::vector<Pattern*> missing;
    std::vector<UnReChangePatternAndRelatedToPattern::PatternFields> fieldsBefore;
    const std::vector<Pattern*> current = patterns.elements;
    for (Pattern* p : current) {
        if (!p) continue;
        const auto found = byIdentity.find(ElementIdentityKey::Of(p->identity));
        if (found == byIdentity.end()) {
            // Patterns drawn here carry the empty mark and stay.
            if (!p->identity.cleared) missing.push_back(p);
            continue;
        }
        fieldsBefore.push_back({p, p->name, p->notchPoints, p->arrangement, true, p->matrix});
        const InterchangePatternRecord& piece = pieces[found->second.first];
        const InterchangeInstanceRecord& instance = piece.instances[found->second.second];
        patternSnapshots.emplace_back(p);
        if (p->name != instance.name) {
            p->name = instance.name;
            changed = true;
        }
        std::vector<ShapeGeometrySnapshot> inner;
        ShapeGeometrySnapshot own;
        p->UpdateFromInterchangeRecords(piece, instance, this, changed, compatible, inner, own,
                                        patterns.currentSize, &removedPairs);
        geometry.push_back(std::move(own));
        for (ShapeGeometrySnapshot& s : inner) geometry.push_back(std::move(s));
    }
    for (Pattern* p : missing) {
        changed = true;
        patterns.RemovePattern(p);
        held.patterns.push_back(p);
    }

    std::unordered_set<ElementIdentityKey, ElementIdentityKeyHash> kept;
    kept.reserve(patterns.size());
    for (Pattern* p : patterns)
        if (p) kept.insert(ElementIdentityKey::Of(p->identity));
    if (!pieces.empty()) changed = true;
    for (size_t i = 0; i < pieces.size(); ++i)
        for (size_t j = 0; j < pieces[i].instances.size(); ++j) {
            const InterchangePatternRecord& piece = pieces[i];
            const InterchangeInstanceRecord& instance = piece.instances[j];
            const ElementIdentityKey key = ElementIdentityKey::Of(instance.identity);
            if (kept.count(key) || byIdentity[key] != std::make_pair(i, j)) continue;
            auto made = std::make_unique<Pattern>();
            if (!made->InitFromInterchangeRecords(piece, instance, this, file.GetVersion()) ||
                !made->CheckValidity(false))
                continue;
            Pattern* p = made.release();
            patterns.AddPattern(p, this);
            if (store) store->RegisterPattern(p);
            p->Select();
            held.patterns.push_back(p);
        }

    ExtractIncompleteSeamLinePairs(removedPairs);
    // Records that gave no piece leave nothing to undo.
    if (!changed && removedPairs.empty()) {
        held.Reset(false);
        return false;
    }
    held.seamLinePairs.elements.insert(held.seamLinePairs.end(), removedPairs.begin(),
                                       removedPairs.end());
    removedPairs.Clear(false);
    for (SeamLinePair* pair : held.seamLinePairs)
        if (pair) ++pair->referenceCount;
    for (Pattern* p : missing) ++p->referenceCount;

    auto* hierarchyAfter = new HierarchyDeposit(this);
    std::vector<SelectionSnapshot> selectionAfter;
    if (store) store->CollectSelection(selectionAfter);
    auto* record = new UnReChangePatternAndRelatedToPattern(
        this, std::move(patternSnapshots), std::move(geometry), hierarchyBefore.release(),
        hierarchyAfter, std::move(before.selection), std::move(selectionAfter), before.items, held,
        PatternList(), before.fabrics, FabricLibrary(), before.styles, SewingStylePropertyLibrary(),
        std::move(seamEnds), Shape2DList(), DummyShape2DList(), PrintTextureList(false), {}, {});
    record->otherPatternFields = std::move(fieldsBefore);
    AddUndo(record);
    held.Reset(false);
    return changed;
}

} // namespace Sartorine
