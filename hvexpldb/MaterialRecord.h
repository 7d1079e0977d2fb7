// The shading parameters of a material as the catalogue stores and exchanges them: sixteen 32-bit
// values (64 bytes), floats except the texture index and the flags word. The same layout is the
// rendering library's material, the BLOB of a database material and what a material drag offers
// the host.
#pragma once

#include <cstddef>
#include <cstdint>

#include "HvRender/HvRender.h"

// Material flags of the record's last word.
enum MaterialFlag : uint32_t {
    kMaterialTestTexture = 0x01,  // the preview shows the test texture
    kMaterialMask = 0x02,
    kMaterialLuminous = 0x04,
    kMaterialMixDiffuse = 0x08,
    kMaterialDoubleSided = 0x10,
    kMaterialReflectionTexture = 0x20,
    kMaterialIdealReflection = 0x40,
    kMaterialCheckBoxes = 0x7F,
};

struct MaterialRecord {
    static constexpr size_t kSize = 64;
    static constexpr uint32_t kTag = 0xAFFE;  // upper half of a flags word this catalogue wrote

    float diffuse[3] = {0, 0, 0};   // 0-1
    float specular[3] = {0, 0, 0};  // 0-1
    float alpha = 0;                // 0 opaque, else the opacity of a transparent material
    float kambient = 0;
    float kdiffus = 0;
    float kspiegel = 0;
    float oe = 0;                   // highlight exponent
    float k1 = 0, k2 = 0, k3 = 0;   // derived from oe
    int32_t textureIndex = 0;       // 1: the test texture, 0: none
    uint32_t flags = 0;

    // Sets oe and the three values the renderer derives from it: only an exponent above 0.1 has
    // them; otherwise k1 is 0 and k2, k3 keep what they held.
    void SetExponent(float exponent);
    bool IsZero() const;

    // Little-endian, field by field.
    void Write(uint8_t bytes[kSize]) const;
    // False, leaving the record as it was, unless exactly kSize bytes are given.
    bool Read(const uint8_t* bytes, size_t size);
    lmmaterialtyp ToRenderMaterial() const;

    // The flags word carries the tag: refraction and ideal reflection are its own.
    bool IsTagged() const { return (flags >> 16) == kTag; }
    // The refraction index: 0.1 x (code + 1) for a tagged word, else 1.2.
    double RefractionIndex() const;
    // Ideal reflection: the flag of a tagged word; else whether any specular component times
    // the specular coefficient exceeds 0.3.
    bool IdealReflection() const;
    // Puts the tag and the code of `index` into the upper bits, keeping the check-box bits.
    void SetRefractionIndex(double index);
};

// The refraction code (0-63) of an index; indices below 0.01 give 0, above 6.4 give 63.
uint32_t RefractionCode(double index);
double RefractionIndexOfCode(uint32_t code);
