// The 3D authoring kit's ground: result codes, component ids, the reference-counted root of every
// component, and the one function that makes components.
#pragma once

#include <cstdint>

using IFXRESULT = int32_t;
constexpr IFXRESULT IFX_OK = 0;
constexpr IFXRESULT IFX_E_UNDEFINED = -1;
constexpr IFXRESULT IFX_E_OUT_OF_MEMORY = -2;
constexpr IFXRESULT IFX_E_INVALID_POINTER = -3;
constexpr IFXRESULT IFX_E_INVALID_RANGE = -4;
constexpr IFXRESULT IFX_E_UNSUPPORTED = -5;  // an unknown class or interface
constexpr IFXRESULT IFX_E_NOT_INITIALIZED = -6;  // used before it was attached or initialised
constexpr IFXRESULT IFX_E_CANNOT_FIND = -7;
constexpr IFXRESULT IFX_E_WRITE_FAILED = -8;
constexpr IFXRESULT IFX_E_ALREADY_INITIALIZED = -9;

constexpr bool IFXSUCCESS(IFXRESULT result) { return result >= 0; }
constexpr bool IFXFAILURE(IFXRESULT result) { return result < 0; }

struct IFXGUID {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
};
using IFXCID = IFXGUID;  // a class
using IFXIID = IFXGUID;  // an interface

constexpr bool operator==(const IFXGUID& a, const IFXGUID& b)
{
    if (a.data1 != b.data1 || a.data2 != b.data2 || a.data3 != b.data3)
        return false;
    for (int i = 0; i < 8; ++i)
        if (a.data4[i] != b.data4[i])
            return false;
    return true;
}

// Every component. A new component has one reference, its creator's; the last Release deletes it.
class IFXUnknown {
public:
    static constexpr IFXIID kIid{0x7e6c0000, 0x1f00, 0x4a01, {0x8b, 0x10, 0, 0, 0, 0, 0, 0}};
    uint32_t AddRef();
    uint32_t Release();
    // This object again (with a reference) when it offers the interface; IFX_E_UNSUPPORTED and
    // null otherwise.
    IFXRESULT QueryInterface(const IFXIID& iid, void** object);

protected:
    IFXUnknown();
    virtual ~IFXUnknown() = default;
    virtual bool Offers(const IFXIID& iid) const;

private:
    uint32_t m_references = 1;
};

// Makes a component of the class and hands out the interface asked for. IFX_E_UNSUPPORTED for a
// class or interface this kit does not know, IFX_E_INVALID_POINTER for a null `object`.
IFXRESULT IFXCreateComponent(const IFXCID& cid, const IFXIID& iid, void** object);

// Test hooks: the next creation of the class fails (IFX_E_OUT_OF_MEMORY), the next open of a
// write buffer fails, the next write fails. Cleared with IFXClearTestFailures.
void IFXFailNextCreation(const IFXCID& cid);
void IFXFailNextOpen();
void IFXFailNextWrite();
void IFXClearTestFailures();
// How many components are alive: a leak shows as a count that stays above zero.
int IFXLiveComponentCount();

// The JPEG encoder the kit compresses textures with, which the program installs: rows of
// blue-green-red bytes from the top, `rowBytes` apart, at quality 0 to 100; the encoded bytes, or
// -1 when it failed or needed more than `capacity` bytes.
struct IFXJPEGSource {
    const uint8_t* firstRow;
    int32_t rowBytes;
    int32_t width;
    int32_t height;
};
using IFXJPEGCompressor = int32_t (*)(const IFXJPEGSource& source, int quality, uint8_t* out, int32_t capacity);
void IFXSetJPEGCompressor(IFXJPEGCompressor compressor);
IFXJPEGCompressor IFXGetJPEGCompressor();
