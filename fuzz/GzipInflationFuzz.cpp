// Gzip inflation as the side-file and preset readers use it: a document
// that starts with the gzip magic is inflated into a temporary copy; the
// container sniffing (gzip, zip, refused, plain) goes the same way. A failed
// inflation leaves no temporary file.
#include "FuzzSupport.h"

#include <zlib.h>

using namespace Sartorine;
using namespace VstFuzz;

void VstFuzz::WriteSeeds()
{
    const QString path = Folder() + "/seed.gz";
    gzFile gz = gzopen(QFile::encodeName(path).constData(), "wb");
    const std::string text = "Satorine Pan File Format 2|^^|0|^^|";
    gzwrite(gz, text.data(), unsigned(text.size()));
    gzclose(gz);
    Seed("pan-text", std::string(1, '\0') + FileBytes(path));
    Seed("pan-text-unpack", std::string(1, '\1') + FileBytes(path));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const bool unpack = data[0] & 1;
    const QString path = WriteInput("input.pan", data + 1, size - 1);
    const QString temp = Folder() + "/input.tmp";
    if (unpack) {
        int kind = 0;
        QStringList entries;
        QString folder;
        if (!UnpackContainerFile(path, temp, kind, entries, folder, true) && kind == ContainerGzip)
            Require(!QFileInfo::exists(temp), "a failed inflation left its temporary file");
    } else {
        bool wasGzip = false;
        FILE* f = OpenFileMaybeGzipped(path, temp, wasGzip);
        if (f) {
            std::fclose(f);
        } else if (wasGzip) {
            Require(!QFileInfo::exists(temp), "a failed inflation left its temporary file");
        }
    }
    EndInput();
    return 0;
}
