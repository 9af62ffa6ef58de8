#include "app/startup/Translations.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace Sartorine {

namespace {

struct LanguageCatalogues {
    int id;
    CatalogueNames names;
};

const LanguageCatalogues kCatalogues[] = {
    {5000, {"vestoria_ko", "TavScene_ko"}}, {5001, {"vestoria_ar", "TavScene_ar"}},
    {5002, {"vestoria_zh", "TavScene_zh"}}, {5003, {"vestoria_ja", "TavScene_ja"}},
    {5004, {"vestoria_fr", "TavScene_fr"}}, {5005, {"vestoria_ru", "TavScene_ru"}},
    {5006, {"vestoria_tr", "TavScene_tr"}}, {5008, {"vestoria_pt_br", "TavScene_pt_br"}},
    {5009, {"vestoria_es", "TavScene_es"}},
};

bool LoadAndInstall(const char* name, const QString& folder, QTranslator& translator)
{
    if (!name || !translator.load(QString::fromLatin1(name), folder)) return false;
    return QCoreApplication::installTranslator(&translator);
}

} // namespace

CatalogueNames CatalogueNamesOf(int languageId)
{
    for (const LanguageCatalogues& c : kCatalogues)
        if (c.id == languageId) return c.names;
    return {nullptr, nullptr};
}

int InstallTranslators(int languageId, const QString& folder, QTranslator& first,
                       QTranslator& second)
{
    const CatalogueNames names = CatalogueNamesOf(languageId);
    int installed = 0;
    if (LoadAndInstall(names.first, folder, first)) ++installed;
    if (LoadAndInstall(names.second, folder, second)) ++installed;
    return installed;
}

void UseProgramNumberFormat() { QLocale::setDefault(QLocale::c()); }

} // namespace Sartorine
