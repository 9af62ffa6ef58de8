/*
 * Computes MD5 digests piece by piece and writes them as hexadecimal text. A context must see
 * Init, then any number of Update calls, then Final, before Digest is read. Update gathers bytes
 * into 64-byte blocks, Transform folds each full block into the state, and the running bit count
 * gives both the place in the buffer and the final padding. Md5Digest drives a fresh context for
 * each call, from its input bytes or from a file.
 */
#include "core/MD5.h"

#include <climits>
#include <cstring>

namespace Sartorine {

namespace {

// n must be 1 to 31, since a shift by 32 is undefined; the steps pass 4 to 23.
inline uint32_t RotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// F takes the bits of y where x is 1 and those of z where x is 0; G does the same with z as the
// selector.
inline uint32_t F(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (~x & z); }
inline uint32_t G(uint32_t x, uint32_t y, uint32_t z) { return (x & z) | (y & ~z); }
inline uint32_t H(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
inline uint32_t I(uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }

// Changes only its first argument, so callers rotate the variable names instead of moving values.
// It expands to two statements and must not follow an unbraced if.
#define MD5_STEP(f, a, b, c, d, x, s, ac)                                                          \
    a += f(b, c, d) + (x) + static_cast<uint32_t>(ac);                                             \
    a = RotateLeft(a, s) + b;

// Writes the low byte first on any machine: 0x67452301 becomes 01 23 45 67.
void Encode(unsigned char* out, const uint32_t* in, unsigned words)
{
    for (unsigned i = 0; i < words; ++i) {
        out[4 * i] = static_cast<unsigned char>(in[i]);
        out[4 * i + 1] = static_cast<unsigned char>(in[i] >> 8);
        out[4 * i + 2] = static_cast<unsigned char>(in[i] >> 16);
        out[4 * i + 3] = static_cast<unsigned char>(in[i] >> 24);
    }
}

// A multiple of 64, so full chunks leave no partial block waiting in the buffer.
const int kFileChunk = 2048;

} // namespace

void Md5Context::Init()
{
    count[0] = count[1] = 0;
    state[0] = 0x67452301u;
    state[1] = 0xefcdab89u;
    state[2] = 0x98badcfeu;
    state[3] = 0x10325476u;
    std::memset(buffer, 0, sizeof(buffer));
    std::memset(digest, 0, sizeof(digest));
}

void Md5Context::Update(const char* bytes, unsigned length)
{
    const unsigned char* in = reinterpret_cast<const unsigned char*>(bytes);
    // Bits to bytes, modulo 64: after 100 bytes the count is 800 and the next byte goes to index
    // 36.
    unsigned index = (count[0] >> 3) & 0x3F;
    const uint32_t bitsLow = static_cast<uint32_t>(length) << 3;
    count[0] += bitsLow;
    // A sum smaller than what was added means the low word wrapped. The three bits lost by the
    // shift above go into the high word on the next line.
    if (count[0] < bitsLow) ++count[1];
    count[1] += static_cast<uint32_t>(length) >> 29;

    const unsigned partLength = 64 - index;
    unsigned i = 0;
    // With 60 bytes waiting and 100 arriving, 4 complete the buffer, 64 are transformed straight
    // from the input and 32 are kept for later.
    if (length >= partLength) {
        std::memcpy(&buffer[index], in, partLength);
        Transform(buffer);
        for (i = partLength; i + 63 < length; i += 64) Transform(&in[i]);
        index = 0;
    }
    if (length > i) std::memcpy(&buffer[index], &in[i], length - i);
}

void Md5Context::Final()
{
    unsigned char bits[8];
    // The count is saved before padding, because Update also counts the padding bytes.
    Encode(bits, count, 2);
    static const unsigned char padding[64] = {0x80};
    const unsigned index = (count[0] >> 3) & 0x3F;
    // Pads to 56 bytes modulo 64, leaving room for the 8-byte count. Index 3 needs 53 bytes, index
    // 60 needs 60, and index 56 needs a full 64, the most the table holds.
    const unsigned padLength = index < 56 ? 56 - index : 120 - index;
    Update(reinterpret_cast<const char*>(padding), padLength);
    // These 8 bytes complete the last block, so Transform has run on everything before the state
    // is encoded.
    Update(reinterpret_cast<const char*>(bits), 8);
    Encode(digest, state, 4);
    std::memset(buffer, 0, sizeof(buffer));
}

void Md5Context::Transform(const unsigned char* block)
{
    uint32_t x[16];
    // Assembling words from bytes gives the same result on any byte order and needs no alignment
    // of the block.
    for (int i = 0; i < 16; ++i)
        x[i] = static_cast<uint32_t>(block[4 * i]) | (static_cast<uint32_t>(block[4 * i + 1]) << 8) |
               (static_cast<uint32_t>(block[4 * i + 2]) << 16) |
               (static_cast<uint32_t>(block[4 * i + 3]) << 24);
    // The steps work on copies, because the results are added to the old state at the end.
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];

    // Each group of sixteen steps uses every word of x once, in its own order. Each step reads
    // what earlier ones wrote, so no line may be moved.
    MD5_STEP(F, a, b, c, d, x[0], 7, 0xd76aa478)
    MD5_STEP(F, d, a, b, c, x[1], 12, 0xe8c7b756)
    MD5_STEP(F, c, d, a, b, x[2], 17, 0x242070db)
    MD5_STEP(F, b, c, d, a, x[3], 22, 0xc1bdceee)
    MD5_STEP(F, a, b, c, d, x[4], 7, 0xf57c0faf)
    MD5_STEP(F, d, a, b, c, x[5], 12, 0x4787c62a)
    MD5_STEP(F, c, d, a, b, x[6], 17, 0xa8304613)
    MD5_STEP(F, b, c, d, a, x[7], 22, 0xfd469501)
    MD5_STEP(F, a, b, c, d, x[8], 7, 0x698098d8)
    MD5_STEP(F, d, a, b, c, x[9], 12, 0x8b44f7af)
    MD5_STEP(F, c, d, a, b, x[10], 17, 0xffff5bb1)
    MD5_STEP(F, b, c, d, a, x[11], 22, 0x895cd7be)
    MD5_STEP(F, a, b, c, d, x[12], 7, 0x6b901122)
    MD5_STEP(F, d, a, b, c, x[13], 12, 0xfd987193)
    MD5_STEP(F, c, d, a, b, x[14], 17, 0xa679438e)
    MD5_STEP(F, b, c, d, a, x[15], 22, 0x49b40821)

    MD5_STEP(G, a, b, c, d, x[1], 5, 0xf61e2562)
    MD5_STEP(G, d, a, b, c, x[6], 9, 0xc040b340)
    MD5_STEP(G, c, d, a, b, x[11], 14, 0x265e5a51)
    MD5_STEP(G, b, c, d, a, x[0], 20, 0xe9b6c7aa)
    MD5_STEP(G, a, b, c, d, x[5], 5, 0xd62f105d)
    MD5_STEP(G, d, a, b, c, x[10], 9, 0x02441453)
    MD5_STEP(G, c, d, a, b, x[15], 14, 0xd8a1e681)
    MD5_STEP(G, b, c, d, a, x[4], 20, 0xe7d3fbc8)
    MD5_STEP(G, a, b, c, d, x[9], 5, 0x21e1cde6)
    MD5_STEP(G, d, a, b, c, x[14], 9, 0xc33707d6)
    MD5_STEP(G, c, d, a, b, x[3], 14, 0xf4d50d87)
    MD5_STEP(G, b, c, d, a, x[8], 20, 0x455a14ed)
    MD5_STEP(G, a, b, c, d, x[13], 5, 0xa9e3e905)
    MD5_STEP(G, d, a, b, c, x[2], 9, 0xfcefa3f8)
    MD5_STEP(G, c, d, a, b, x[7], 14, 0x676f02d9)
    MD5_STEP(G, b, c, d, a, x[12], 20, 0x8d2a4c8a)

    MD5_STEP(H, a, b, c, d, x[5], 4, 0xfffa3942)
    MD5_STEP(H, d, a, b, c, x[8], 11, 0x8771f681)
    MD5_STEP(H, c, d, a, b, x[11], 16, 0x6d9d6122)
    MD5_STEP(H, b, c, d, a, x[14], 23, 0xfde5380c)
    MD5_STEP(H, a, b, c, d, x[1], 4, 0xa4beea44)
    MD5_STEP(H, d, a, b, c, x[4], 11, 0x4bdecfa9)
    MD5_STEP(H, c, d, a, b, x[7], 16, 0xf6bb4b60)
    MD5_STEP(H, b, c, d, a, x[10], 23, 0xbebfbc70)
    MD5_STEP(H, a, b, c, d, x[13], 4, 0x289b7ec6)
    MD5_STEP(H, d, a, b, c, x[0], 11, 0xeaa127fa)
    MD5_STEP(H, c, d, a, b, x[3], 16, 0xd4ef3085)
    MD5_STEP(H, b, c, d, a, x[6], 23, 0x04881d05)
    MD5_STEP(H, a, b, c, d, x[9], 4, 0xd9d4d039)
    MD5_STEP(H, d, a, b, c, x[12], 11, 0xe6db99e5)
    MD5_STEP(H, c, d, a, b, x[15], 16, 0x1fa27cf8)
    MD5_STEP(H, b, c, d, a, x[2], 23, 0xc4ac5665)

    MD5_STEP(I, a, b, c, d, x[0], 6, 0xf4292244)
    MD5_STEP(I, d, a, b, c, x[7], 10, 0x432aff97)
    MD5_STEP(I, c, d, a, b, x[14], 15, 0xab9423a7)
    MD5_STEP(I, b, c, d, a, x[5], 21, 0xfc93a039)
    MD5_STEP(I, a, b, c, d, x[12], 6, 0x655b59c3)
    MD5_STEP(I, d, a, b, c, x[3], 10, 0x8f0ccc92)
    MD5_STEP(I, c, d, a, b, x[10], 15, 0xffeff47d)
    MD5_STEP(I, b, c, d, a, x[1], 21, 0x85845dd1)
    MD5_STEP(I, a, b, c, d, x[8], 6, 0x6fa87e4f)
    MD5_STEP(I, d, a, b, c, x[15], 10, 0xfe2ce6e0)
    MD5_STEP(I, c, d, a, b, x[6], 15, 0xa3014314)
    MD5_STEP(I, b, c, d, a, x[13], 21, 0x4e0811a1)
    MD5_STEP(I, a, b, c, d, x[4], 6, 0xf7537e82)
    MD5_STEP(I, d, a, b, c, x[11], 10, 0xbd3af235)
    MD5_STEP(I, c, d, a, b, x[2], 15, 0x2ad7d2bb)
    MD5_STEP(I, b, c, d, a, x[9], 21, 0xeb86d391)

    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

#undef MD5_STEP

int Md5Context::DigestFile(FILE* file)
{
    Init();
    long long total = 0;
    char chunk[kFileChunk];
    for (;;) {
        const size_t got = std::fread(chunk, 1, sizeof(chunk), file);
        Update(chunk, static_cast<unsigned>(got));
        total += static_cast<long long>(got);
        // A short read ends the loop. A 4096-byte file takes a third read of 0 bytes, which leaves
        // the digest unchanged.
        if (got < sizeof(chunk)) break;
    }
    // The file is closed here, so the caller must not close it again.
    std::fclose(file);
    Final();
    // Callers only test for "more than 0"; a file past 2 GiB must not wrap
    // negative and be taken for an empty one.
    return total > INT_MAX ? INT_MAX : static_cast<int>(total);
}

QByteArray Md5Digest::GetText()
{
    // Cleared first, so the early returns below give empty text and not the previous digest.
    result.clear();
    Md5Context context;
    if (source == FromInput) {
        context.Init();
        context.Update(input.constData(), static_cast<unsigned>(input.size()));
        context.Final();
    } else if (source == FromFile) {
        if (filePath.isEmpty()) return result;
        FILE* f = std::fopen(filePath.constData(), "rb");
        // An empty file gives no text, whereas empty input bytes still give the digest of zero
        // bytes.
        if (!f || context.DigestFile(f) <= 0) return result;
    } else {
        return result;
    }

    static const char hexDigits[] = "0123456789abcdef";
    const bool spaced = outputFormat == LowerHexSpaced || outputFormat == UpperHexSpaced;
    // Sixteen bytes take two digits each, or three characters with the space, which also follows
    // the last pair.
    result.reserve(spaced ? 48 : 32);
    const unsigned char* d = context.Digest();
    for (int i = 0; i < 16; ++i) {
        result.append(hexDigits[d[i] >> 4]);
        result.append(hexDigits[d[i] & 0x0F]);
        if (spaced) result.append(' ');
    }
    if (outputFormat == UpperHex || outputFormat == UpperHexSpaced) result = result.toUpper();
    return result;
}

} // namespace Sartorine
