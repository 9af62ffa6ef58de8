// The sewing-style section of the garment file and the queries over the
// document's sewing styles.
#include "document/Library.h"

#include "core/RecordStream.h"
#include "core/frame/MainFrameBase.h"
#include "sewing/MultiStitchProperty.h"
#include "sewing/SeamAllowanceProperty.h"
#include "sewing/SewingStyleProperty.h"
#include "sewing/SewingStyleStitchProperty.h"

#include <memory>

namespace Sartorine {

namespace {

// A style holds at least the counts and name of its multi-stitch record.
constexpr uint64_t kMinStyleRecordBytes = 12;

} // namespace

// Writes a count followed by that many style records, the layout ReadSewingStyles expects. With no
// style library or no file there is nothing to write, and that counts as success.
bool Library::WriteSewingStyles(FILE* file)
{
    if (!sewingStyles || !file) return true;
    sewingStyles->RefreshInUse();
    std::vector<SewingStyleProperty*> used;
    CollectStoredSewingStyles(used);
    RecordWriter out(file);
    // The count comes from the same collected list as the records, so the two agree even though
    // unselected styles are left out.
    out.WriteI32(static_cast<int32_t>(used.size()));
    bool ok = out.Ok();
    // Write stands before ok in the condition, so every style is still written after one has
    // failed, and a single failure makes the result false.
    for (const SewingStyleProperty* style : used) ok = style->Write(file) && ok;
    return ok;
}

void Library::CollectStoredSewingStyles(std::vector<SewingStyleProperty*>& out) const
{
    if (!sewingStyles) return;
    for (SewingStyleProperty* style : *sewingStyles)
        if (style && style->GetFlagA() && style->GetFlagD()) out.push_back(style);
}

// Works in two phases: all records are read into owned temporaries, then the lists are changed. A
// failure in the first phase frees the temporaries and leaves the document's styles as they were.
bool Library::ReadSewingStyles(FILE* file, const QString& folder, unsigned version,
                               std::vector<SewingStyleProperty*>& out, bool keepExisting)
{
    if (!file) return false;
    RecordReader in(file);
    int32_t count = 0;
    // Rejects a count the file cannot hold before memory is reserved for it: at 12 bytes a style,
    // a count of 1000 needs at least 12000 bytes.
    if (!in.ReadI32(count) || count < 0 ||
        !in.CanHold(static_cast<uint64_t>(count), kMinStyleRecordBytes))
        return false;
    // Every style is read before the document changes.
    std::vector<std::unique_ptr<SewingStyleProperty>> read;
    read.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        auto style = std::make_unique<SewingStyleProperty>();
        style->Init(QString());
        style->name.clear();
        if (!style->Read(file, folder, version)) return false;
        read.push_back(std::move(style));
    }

    // Receives one entry per style in the file, in file order, so position i stands for the file's
    // style i. If the second of three styles equals the default, this list becomes first, default,
    // third, while out gets only the first and third.
    extraEntries.clear();
    if (!keepExisting) {
        sewingStyleList.Clear(false);
        // The default style heads the list again, as the style panel's refresh
        // would put it there.
        if (sewingStyles && !sewingStyles->empty() && sewingStyles->at(0))
            sewingStyleList.push_back(sewingStyles->at(0));
    }
    for (SewingStyleProperty* style : sewingStyleList)
        if (style) style->Deselect();

    SewingStyleProperty* defaultStyle = DefaultSewingStyle();
    for (auto& style : read) {
        if (defaultStyle && style->IsEqual(*defaultStyle)) {
            extraEntries.push_back(defaultStyle);
            continue; // the read copy goes with its holder
        }
        SewingStyleProperty* kept = style.release();
        // The temporary holder has given the style up, and the lists below all share this one
        // object. Deleting it through one of them would leave the others with a dead pointer.
        extraEntries.push_back(kept);
        out.push_back(kept);
        sewingStyleList.push_back(kept);
        if (sewingStyles) sewingStyles->push_back(kept);
    }
    if (mainFrame) mainFrame->RebuildSewingStyleList();
    return true;
}

// Fills two parallel lists: entry k of styles goes with entry k of slotIndices. A material in
// front of stitches 0 and 3 of one style gives that style twice, with 0 and 3. Results are
// appended, and a null material matches nothing.
void Library::FindStitchUsesOfMaterial(Material* material, std::vector<MultiStitchProperty*>& styles,
                                       std::vector<int>& slotIndices)
{
    for (SewingStyleProperty* style : sewingStyleList) {
        if (!style || !style->multiStitch) continue;
        MultiStitchProperty* stitches = style->multiStitch;
        for (int j = 0; j < 5; ++j) {
            SewingStyleStitchProperty* stitch = stitches->GetStitchProperty(j);
            if (stitch && stitch->front && stitch->front == material) {
                styles.push_back(stitches);
                slotIndices.push_back(j);
            }
        }
    }
}

} // namespace Sartorine
