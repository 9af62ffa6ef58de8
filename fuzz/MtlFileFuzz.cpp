// MTL material libraries: any input must load or stop without a crash or a
// failed check; what loads has finite colours and shininess in 0 .. 128.
#include "FuzzSupport.h"

#include "models/MtlLoader.h"

using namespace Sartorine;
using namespace VstFuzz;

// The seeds give the search a spread of keys, line ends and encodings to change from. Each Seed
// call names one starting input.
void VstFuzz::WriteSeeds()
{
    Seed("full.mtl",
         "# exported\nnewmtl front\nKa 0.2 0.2 0.2\nKd 0.8 0.1 0.1\nKs 0 0 0\nNs 10\nillum 2\n"
         "d 1\nmap_Ka front.png\nmap_Kd -o 0.5 0 -bm 0.3 -clamp on my front.png\n"
         "map_Ks ..\\maps\\s.png\nmap_d /Users/someone/alpha.png\n");
    // Lines end in CR LF here, and the names mix a lone byte C4 with a UTF-8 pair. The literal is
    // split before cken because a hex escape takes in each hex digit that follows, so the c would
    // join BC.
    Seed("other-keys.mtl",
         "newmtl \xC4rmel\r\nKe 1 1 1\r\nPr 0.5\r\nmap_Bump -bm 2 b.png\r\nKd spectral x.rfl\r\n"
         "Tr 0.25\r\nTf 0 0 0\r\nNs 500\r\nNi 1.5\r\nnewmtl R\xC3\xBC"
         "cken\r\nNs 0\r\n");
    Seed("short.mtl", "newmtl a\nKd 0.5 0.5\n");
    // One-value colours, and lines whose values do not read among good ones.
    const std::string oneValue =
        "newmtl a\nKs 0\nKa 0.25 # grey\nKd 1e39\nTf 0\nNs high\nd\nKd 0.5 0.5\nd 0.5\n"
        "newmtl b\nKd 0.1\n";
    // The same text goes in under three encodings. Its Kd 1e39 is past the largest float, about
    // 3.4e38.
    Seed("one-value.mtl", oneValue);
    Seed("utf16le.mtl", Utf16WithMark(oneValue, true));
    Seed("utf16be.mtl", Utf16WithMark(oneValue, false));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = WriteInput("input.mtl", data, size);
    {
        // The loader lives in its own scope, so it is destroyed before the count of failed checks
        // is read.
        MtlLoader loader;
        loader.Load(path);
        if (loader.loaded)
            for (const MtlMaterial& m : loader.materials) {
                const Material& k = m.material;
                RequireFinite({k.ambient.r, k.ambient.g, k.ambient.b, k.diffuse.r, k.diffuse.g,
                               k.diffuse.b, k.diffuse.a, k.specular.r, k.specular.g, k.specular.b,
                               k.shininess},
                              "a loaded material with a non-finite value");
                // Both ends are allowed. A file with Ns 500, as in the second seed, must give at
                // most 128 if it loads.
                Require(k.shininess >= 0.0f && k.shininess <= 128.0f,
                        "a shininess outside 0 .. 128");
            }
    }
    Require(FailedChecks() == 0, "an internal check failed");
    EndInput();
    return 0;
}
