// PatternList::Write: the pattern list record of the garment file. Its
// reader needs the document's fabric list and lives with the garment reader
// (files/GarmentPatternReader.cpp).
#include "pattern/pieces/PatternList.h"

#include "core/RecordStream.h"
#include "core/Utility.h"
#include "core/XmlTextWriter.h"
#include "pattern/pieces/CurvedPattern.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PipingPattern.h"
#include "sewing/ButtonBase.h"

#include <algorithm>

namespace Sartorine {

namespace {

uint32_t KindWord(Pattern* p)
{
    if (dynamic_cast<CurvedPattern*>(p)) return 1;
    if (dynamic_cast<PipingPattern*>(p)) return 2;
    return 0;
}

} // namespace

bool PatternList::Write(FILE* file)
{
    if (!file) return false;
    RecordWriter out(file);
    out.WriteI32(currentSize);
    out.WriteU32(uint32_t(sizeNames.size()));
    bool ok = out.Ok();
    for (const QString& size : sizeNames) ok = ok && WriteStringToFile(file, size);
    // A button head has no record form: writing its count without its
    // record would leave the file unreadable.
    std::vector<Pattern*> written;
    for (Pattern* p : *this)
        if (p && !dynamic_cast<ButtonBase*>(p)) written.push_back(p);
    out.WriteU32(uint32_t(written.size()));
    for (Pattern* p : written) {
        out.WriteU32(KindWord(p));
        ok = ok && out.Ok() && p->Write(file);
    }
    UpdateIndices();
    for (Pattern* p : written) {
        auto* twin = dynamic_cast<Pattern*>(p->GetTwin());
        const auto at = std::find(written.begin(), written.end(), twin);
        out.WriteI32(twin && at != written.end() ? int32_t(at - written.begin()) : -1);
    }
    return ok && out.Ok();
}

void PatternList::WritePatternsXml(XmlTextWriter& writer)
{
    int position = 0;
    for (Pattern* p : elements) {
        if (!p) continue;
        writer.writeStartElement("Pattern");
        p->WriteXml(writer, position++, sizeNames);
    }
}

void PatternList::WriteFabricListXml(XmlTextWriter& writer)
{
    writer.writeStartElement("FabricList");
    writer.writeEndElement();
}

} // namespace Sartorine
