/*
 * Converts a material record between its 64-byte form, the renderer's structure and the packed
 * flags word. Write and Read share one fixed field order, and IsZero judges the written bytes. The
 * upper flag bits hold a tag and a refraction code: SetRefractionIndex writes them, and
 * RefractionIndex and IdealReflection check the tag before using the flags.
 */
#include "hvexpldb/MaterialRecord.h"

#include <cmath>
#include <cstring>

#include "win/ByteOrder.h"

namespace {
constexpr uint32_t kRefractionShift = 10;
constexpr uint32_t kRefractionMask = 0x3F;
constexpr double kCodePerIndex = 9.84375;  // 63 codes over 0 to 6.4
}  // namespace

void MaterialRecord::SetExponent(float exponent)
{
    oe = exponent;
    if (exponent > 0.1f) {
        // An exponent of 4 gives k1 = -1/8 = -0.125, k2 = 8 - 1/1.125 = 7.11 and k3 = 8. k1 is
        // negative here, so 1 - k1 stays above 1.
        k1 = static_cast<float>(-1.0 / (std::sqrt(static_cast<double>(exponent)) * exponent));
        k2 = static_cast<float>(-1.0 / k1 - 1.0 / (1.0 - k1));
        k3 = static_cast<float>(-1.0 / k1);
    } else {
        k1 = 0;
    }
}

// A field holding -0.0 counts as not zero, since its sign bit is written.
bool MaterialRecord::IsZero() const
{
    uint8_t bytes[kSize];
    Write(bytes);
    for (uint8_t b : bytes)
        if (b != 0)
            return false;
    return true;
}

void MaterialRecord::Write(uint8_t bytes[kSize]) const
{
    const float floats[12] = {diffuse[0], diffuse[1], diffuse[2], specular[0], specular[1], specular[2],
                              alpha,      kambient,   kdiffus,    kspiegel,    oe,          k1};
    for (int i = 0; i < 12; ++i)
        win::WriteLittleEndianFloat(bytes + 4 * i, floats[i]);
    win::WriteLittleEndianFloat(bytes + 48, k2);
    win::WriteLittleEndianFloat(bytes + 52, k3);
    win::WriteLittleEndian32(bytes + 56, static_cast<uint32_t>(textureIndex));
    win::WriteLittleEndian32(bytes + 60, flags);
}

bool MaterialRecord::Read(const uint8_t* bytes, size_t size)
{
    if (!bytes || size != kSize)
        return false;
    // Must list the fields in the order in which Write stores them.
    float* floats[14] = {&diffuse[0], &diffuse[1], &diffuse[2], &specular[0], &specular[1], &specular[2], &alpha,
                         &kambient,   &kdiffus,    &kspiegel,   &oe,          &k1,          &k2,          &k3};
    for (int i = 0; i < 14; ++i)
        *floats[i] = win::ReadLittleEndianFloat(bytes + 4 * i);
    textureIndex = static_cast<int32_t>(win::ReadLittleEndian32(bytes + 56));
    flags = win::ReadLittleEndian32(bytes + 60);
    return true;
}

lmmaterialtyp MaterialRecord::ToRenderMaterial() const
{
    lmmaterialtyp material{};
    std::memcpy(material.diffuse, diffuse, sizeof diffuse);
    std::memcpy(material.specular, specular, sizeof specular);
    material.alpha = alpha;
    material.ambientFactor = kambient;
    material.diffuseFactor = kdiffus;
    material.specularFactor = kspiegel;
    material.exponent = oe;
    material.derived[0] = k1;
    material.derived[1] = k2;
    material.derived[2] = k3;
    material.textureIndex = textureIndex;
    material.flags = flags;
    return material;
}

double MaterialRecord::RefractionIndex() const
{
    return IsTagged() ? RefractionIndexOfCode((flags >> kRefractionShift) & kRefractionMask) : 1.2;
}

bool MaterialRecord::IdealReflection() const
{
    if (IsTagged())
        return (flags & kMaterialIdealReflection) != 0;
    for (float component : specular)
        if (component * kspiegel > 0.3f)
            return true;
    return false;
}

void MaterialRecord::SetRefractionIndex(double index)
{
    // Bits 7 to 9 and the old code are cleared. Index 1.2 has code 11 and gives 0xAFFE2C00 plus
    // the check-box bits. Tagging also makes IdealReflection follow its flag instead of the
    // specular product.
    flags = (flags & kMaterialCheckBoxes) | (kTag << 16) | (RefractionCode(index) << kRefractionShift);
}

uint32_t RefractionCode(double index)
{
    // Negated so that NaN gives 0 as well.
    if (!(index >= 0.01))
        return 0;
    // Truncating brings 1.2 back intact: 1.2 x 9.84375 = 11.81 becomes 11, while rounding would
    // give 12, which reads back as 1.3. The limit is applied before the cast because a large
    // double does not fit uint32_t.
    const double code = std::trunc(index * kCodePerIndex);
    return code > kRefractionMask ? kRefractionMask : static_cast<uint32_t>(code);
}

double RefractionIndexOfCode(uint32_t code)
{
    // Whole hundredths, so that code 11 reads back as exactly the 1.2 it was made from.
    return std::round(code * (1.0 / 63) * 6.3 * 100 + 10) * 0.01;
}
