// The store "Favorite" as the library panel reads it at start: the input is
// the store's file, checked first as the program's start checks every store.
// Any content gives the five default folders first and no more than the
// bound of stored ones after them, and the panel builds.
#include "FuzzSupport.h"

#include "app/browsers/ThumbnailExplorer.h"
#include "app/mainwindow/VestoriaInterface.h"
#include "app/startup/SettingsStoreCheck.h"
#include "core/VersionInfo.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

using namespace Sartorine;
using namespace VstFuzz;

namespace {

class FavoriteStoreWindow : public VestoriaInterface {
public:
    void OpenFile(const QString&, bool) override {}
    void AddFileOfKind(int, const QString&, bool) override {}
    void RunNamedCommand(QString, bool) override {}
};

QString FavoriteStorePath()
{
    return QSettings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("Favorite")).fileName();
}

void WriteFavoriteStore(const QByteArray& bytes)
{
    const QString path = FavoriteStorePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) Fail("cannot write the store");
    file.write(bytes);
}

} // namespace

void VstFuzz::WriteSeeds()
{
    Seed("two", "[List]\nfavorite_list\\1\\key=One\nfavorite_list\\1\\value=/tmp/one\n"
                "favorite_list\\2\\key=Two\nfavorite_list\\2\\value=/tmp/two\nfavorite_list\\size=2\n");
    Seed("missing-entries", "[List]\nfavorite_list\\1\\key=One\nfavorite_list\\size=4\n");
    Seed("huge-count", "[List]\nfavorite_list\\size=20000\n");
    Seed("huger-count", "[List]\nfavorite_list\\size=200000\n");
    Seed("negative-count", "[List]\nfavorite_list\\size=-3\n");
    Seed("deep-variant", "[List]\nfavorite_list\\size=1\nshape=" + NestedStoreVariant(1500) + "\n");
    Seed("variant-within-the-bound", "[List]\nfavorite_list\\size=" + NestedStoreVariant(300) + "\n");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool filled = (FillStartupVersionInfo(VersionInfo::Instance()), true);
    (void)filled;
    WriteFavoriteStore(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    // The start sets a store Qt cannot read aside before anything reads it.
    if (SettingsStoreUnsafe(FavoriteStorePath())) QFile::remove(FavoriteStorePath());
    {
        FavoriteStoreWindow window;
        ThumbnailExplorer panel(&window, nullptr);
        const std::vector<FavoriteEntry>& favorites = panel.GetFavorites();
        Require(favorites.size() >= 5 && favorites.size() <= 5 + 256, "favourites past the bound");
        Require(favorites[0].name == QLatin1String("Garment"), "the default folders do not come first");
        Require(panel.GetCurrentFolder() == favorites[0].folder, "the panel did not start on the first folder");
    }
    EndInput();
    return 0;
}
