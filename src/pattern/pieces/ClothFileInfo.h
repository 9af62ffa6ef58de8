// One entry of a garment file's history: who saved it, how many edits, and
// with which file format and program version. Owned by the garment's history
// list; GUI thread. The record text carries a digest and is scrambled, which
// makes accidental damage detectable; it is no protection against an edit.
#pragma once

#include <QString>

#include <cstdio>

namespace Sartorine {

class ClothFileInfo {
public:
    ClothFileInfo() = default;
    virtual ~ClothFileInfo() = default;

    QString GetAuthorName() const { return author; }

    // Stores "test" as author (and keeps it); false when the write fails.
    bool Write(FILE* file);
    // One record of a garment file of version G; false when it is damaged or
    // incomplete. Fields parsed before the digest check stay set.
    bool Read(FILE* file, unsigned G);

    QString author = QStringLiteral("test");
    int editCount = 0;
    int oldCounterA = 0; // only from garment versions up to 54
    int oldCounterB = 0;
    int formatVersion = 0;
    QString programVersion = QStringLiteral("0.0.0.0");

private:
    bool ParseText(const QString& text, unsigned G);
};

} // namespace Sartorine
