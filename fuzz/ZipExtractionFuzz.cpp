// Zip extraction as the preset and fabric readers use it: every entry of
// the archive into a fresh folder of the work folder. Whatever the archive
// names, nothing may be written outside that folder, every listed entry is
// a file inside it, and a refused entry is not left behind.
#include "FuzzSupport.h"

using namespace Sartorine;
using namespace VstFuzz;

namespace {

QStringList FilesBelow(const QString& folder)
{
    return EntriesBelow(folder, QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

void VstFuzz::WriteSeeds()
{
    const std::set<QString> files = WriteNamedFiles({"Basic.ss", "Thread.png", "Cut.mstp.tmp"});
    const QString zip = Folder() + "/seed.zip";
    if (CreateZipArchive(zip, files)) Seed("three-entries", FileBytes(zip));
    const QString one = Folder() + "/one.zip";
    if (CreateZipArchive(one, {*files.begin()})) Seed("one-entry", FileBytes(one));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = WriteInput("input.zip", data, size);
    const QString top = QFileInfo(Folder()).path();
    const QStringList before = FilesBelow(top);
    QStringList entries;
    QString outFolder;
    ExtractZipEntries(path, entries, outFolder, true);
    for (const QString& entry : entries) {
        Require(entry.startsWith(outFolder), "an entry listed outside the extraction folder");
        Require(QFileInfo(entry).isFile(), "a listed entry that is no file");
    }
    // Only the listed entries are new.
    QStringList expected = before;
    for (const QString& entry : entries) expected << QFileInfo(entry).absoluteFilePath();
    expected.sort();
    expected.removeDuplicates();
    QStringList after = FilesBelow(top);
    for (QString& f : after) f = QFileInfo(f).absoluteFilePath();
    Require(after == expected, "extraction wrote a file it does not list");
    EndInput();
    return 0;
}
