// MD5 message digest of a byte string or a whole file, as hexadecimal text.
// Md5Context is the working state of one digest; Md5Digest picks the source
// and the text form. Plain objects owned by the caller; any thread, one digest
// per object at a time.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <cstdio>

namespace Sartorine {

class Md5Context {
public:
    void Init();
    void Update(const char* bytes, unsigned length);
    void Final();
    // Reads the file to its end in 2048-byte chunks, closes it and finishes
    // the digest; returns the number of bytes read.
    int DigestFile(FILE* file);

    const unsigned char* Digest() const { return digest; }

private:
    void Transform(const unsigned char* block);

    uint32_t count[2] = {0, 0}; // bit count, low word first
    uint32_t state[4] = {0, 0, 0, 0};
    unsigned char buffer[64] = {};
    unsigned char digest[16] = {};
};

class Md5Digest {
public:
    enum Format { LowerHex = 1, LowerHexSpaced = 2, UpperHex = 3, UpperHexSpaced = 4 };
    enum Source { FromInput = 1, FromFile = 2 };

    // Digest text of the configured source; empty for an unknown source, an
    // empty path, or a file that cannot be opened or holds no bytes.
    QByteArray GetText();

    QByteArray input;
    QByteArray filePath; // local 8-bit
    int outputFormat = LowerHex;
    int source = FromInput;

private:
    QByteArray result;
};

} // namespace Sartorine
