/*
 * Turns a system description into the record sent with feedback: codes are copied as they are,
 * texts are shortened to their byte limits, and names are looked up from the codes on request.
 */
#include "core/ClientInfo.h"

#include "core/CrashReport.h"

namespace Sartorine {

namespace {

// The record's texts are fixed-size 8-bit fields; longer texts are cut at a
// whole character.
QString Bounded(const QString& text, int bytes)
{
    // Measured again after each cut, since bytes and characters differ: in UTF-8, 127 ASCII
    // letters and an "é" take 129 bytes, so a limit of 128 leaves the 127 letters.
    QString out = text;
    while (out.toLocal8Bit().size() > bytes) out.chop(1);
    return out;
}

} // namespace

ClientInfo ClientInfo::FromSystem(const SystemDescription& system)
{
    ClientInfo info;
    info.osType = system.osType;
    info.processBitType = system.processBitType;
    info.language = system.language;
    info.machineModel = Bounded(system.processor, 128);
    info.graphicsCardModel = Bounded(system.graphicsCardModel, 128);
    info.memorySize = Bounded(system.memorySize, 32);
    info.resolution = Bounded(system.resolution, 32);
    return info;
}

ClientInfo ClientInfo::OfThisMachine() { return FromSystem(SystemDescription::OfThisMachine()); }

QString ClientInfo::GetOSName() const { return OsNameOfCode(osType); }
QString ClientInfo::GetLanguageName() const { return LanguageNameOfCode(language); }
QString ClientInfo::GetProcessBitName() const { return ProcessBitNameOfCode(processBitType); }

} // namespace Sartorine
