// The sixteen handler classes the shell extension serves, their class ids and the type library's.
//
// The twelve file handlers (thumbnail, icon and tip handlers of each file family, and the folder
// thumbnail handler) are bound to one file through IPersistFile; the three property-sheet
// handlers through IShellExtInit. The tip and property-sheet services answer E_NOTIMPL for now.
#pragma once

#include <span>
#include <string>

#include "com/CComModule.h"
#include "com/ComObject.h"
#include "hvshlext/IconExtractor.h"
#include "hvshlext/ThumbnailExtractor.h"
#include "shell/PersistFile.h"
#include "shell/ShellExtensions.h"
#include "win/WinText.h"

constexpr GUID LIBID_HVSHLEXTLib{0x0A609D1D, 0xD01F, 0x4F98, {0xAA, 0xAE, 0x12, 0xA5, 0x6E, 0xA3, 0x89, 0xA5}};

inline constexpr CLSID CLSID_HvoImage{0x4C5F1640, 0x3FF2, 0x4416, {0x8C, 0x08, 0x42, 0x46, 0x67, 0x4D, 0x10, 0x6E}};
inline constexpr CLSID CLSID_HvoIcon{0xE478B49D, 0x458D, 0x4FDC, {0xA9, 0x6C, 0x02, 0x28, 0xA9, 0x16, 0x92, 0x7F}};
inline constexpr CLSID CLSID_HvoNameTip{0x5C1707D6, 0xB3D7, 0x495D, {0x91, 0xEB, 0xA6, 0x51, 0x04, 0xA7, 0xD6, 0x1E}};
inline constexpr CLSID CLSID_HvoPropSheet{0x5D4A2DEF, 0x1364, 0x46EB, {0xAD, 0x69, 0xCB, 0xCD, 0xD1, 0x23, 0xB6, 0x16}};
inline constexpr CLSID CLSID_HvpImage{0xB997B2C1, 0x2DA3, 0x48B2, {0x96, 0x02, 0x95, 0x02, 0xCB, 0x4C, 0x46, 0xB5}};
inline constexpr CLSID CLSID_HvpIcon{0xF1E8BF7F, 0xF3A2, 0x438E, {0xA9, 0x44, 0xAF, 0xD6, 0xEB, 0x4B, 0x78, 0x09}};
inline constexpr CLSID CLSID_HvpNameTip{0xE01B7648, 0x2CDE, 0x433A, {0xAA, 0x2F, 0xDC, 0x40, 0x62, 0x12, 0x14, 0x29}};
inline constexpr CLSID CLSID_HvpPropSheet{0xA295F722, 0x486B, 0x4DC9, {0xA4, 0x9F, 0x0B, 0x5C, 0x04, 0x31, 0x86, 0xFF}};
inline constexpr CLSID CLSID_DirImage{0x67138306, 0x2C88, 0x4659, {0xA9, 0x76, 0x60, 0xD5, 0x6D, 0xB4, 0x62, 0x63}};
inline constexpr CLSID CLSID_DirIcon{0x76B1D82E, 0xFA98, 0x4D28, {0xB1, 0xAC, 0x86, 0x17, 0xA3, 0x30, 0xFA, 0xF0}};
inline constexpr CLSID CLSID_DirNameTip{0xA6F57A11, 0xD7E3, 0x41C1, {0xB7, 0x43, 0x76, 0xBC, 0x7B, 0xF9, 0xE4, 0x35}};
inline constexpr CLSID CLSID_FolderImage{0x1D1CE564, 0x825F, 0x477D, {0x94, 0x8B, 0x40, 0xBB, 0xCF, 0xB0, 0x01, 0x04}};
inline constexpr CLSID CLSID_WdsImage{0xC488606C, 0xBBE3, 0x4945, {0xA0, 0x05, 0xEF, 0xBD, 0xE9, 0x77, 0x48, 0x07}};
inline constexpr CLSID CLSID_WdsIcon{0x9FE99AFC, 0x731E, 0x4BF1, {0xBD, 0xFA, 0xDC, 0xB1, 0x99, 0x21, 0x07, 0xA9}};
inline constexpr CLSID CLSID_WdsNameTip{0x53C80FA3, 0xA8DA, 0x44DD, {0xBA, 0xF1, 0x09, 0x82, 0xB0, 0x49, 0x7C, 0x2C}};
inline constexpr CLSID CLSID_WdsPropSheet{0x9B9BE070, 0x3B46, 0x465E, {0xBB, 0xEE, 0x62, 0xED, 0xFB, 0x4B, 0x16, 0xB2}};
// A coclass of the type library without an implementation: never served, never registered.
inline constexpr CLSID CLSID_HvoCtxMenu{0xE2B9CDE0, 0x8744, 0x4AC7, {0xAE, 0x0C, 0x02, 0xB4, 0x4F, 0x0E, 0x92, 0x56}};

namespace hvshlext {

// The file a handler is bound to: its path as UTF-8 (MAX_PATH bytes with the NUL at most) and the
// access mode it was loaded with.
template <const CLSID& Class, class Service>
class FileHandler : public com::ComObject<IPersistFile, Service> {
public:
    HRESULT GetClassID(CLSID* clsid) override
    {
        if (!clsid)
            return E_INVALIDARG;
        *clsid = Class;
        return S_OK;
    }
    HRESULT IsDirty() override { return S_FALSE; }
    HRESULT Load(LPCOLESTR fileName, DWORD mode) override
    {
        const HRESULT result = Bind(fileName);
        if (SUCCEEDED(result))
            m_mode = mode;
        return result;
    }
    // Writes nothing: the handlers only read their files.
    HRESULT Save(LPCOLESTR fileName, BOOL remember) override
    {
        if (!fileName)
            return E_INVALIDARG;
        return remember ? Bind(fileName) : S_OK;
    }
    HRESULT SaveCompleted(LPCOLESTR) override { return S_OK; }
    HRESULT GetCurFile(LPOLESTR*) override { return E_NOTIMPL; }

    const std::string& BoundPath() const { return m_path; }
    DWORD BoundMode() const { return m_mode; }

private:
    // A path too long for the binding is refused, never cut to another file's name.
    HRESULT Bind(LPCOLESTR fileName)
    {
        if (!fileName)
            return E_INVALIDARG;
        std::string path = win::Utf16ToUtf8(fileName);
        if (path.size() >= MAX_PATH)
            return E_INVALIDARG;
        m_path = std::move(path);
        return S_OK;
    }
    std::string m_path;
    DWORD m_mode = 0;
};

template <const CLSID& Class>
class ImageHandler : public FileHandler<Class, IExtractImage> {
public:
    HRESULT GetLocation(LPWSTR path, DWORD length, DWORD* priority, const SIZE* size, DWORD, DWORD* flags) override
    {
        return m_extractor.GetLocation(this->BoundPath(), path, length, priority, size, flags);
    }
    HRESULT Extract(HBITMAP* thumbnail) override { return m_extractor.Extract(this->BoundPath(), thumbnail); }

private:
    ThumbnailExtractor m_extractor{Class};
};

// The icon file and index given to Extract are not used: the handler works on its bound file.
template <const CLSID& Class>
class IconHandler : public FileHandler<Class, IExtractIconA> {
public:
    HRESULT GetIconLocation(UINT flags, LPSTR iconFile, UINT length, int* index, UINT* outFlags) override
    {
        return m_extractor.GetIconLocation(this->BoundPath(), flags, iconFile, length, index, outFlags);
    }
    HRESULT Extract(LPCSTR, UINT, HICON* large, HICON* small, UINT iconSize) override
    {
        return m_extractor.Extract(this->BoundPath(), large, small, iconSize);
    }

private:
    IconExtractor m_extractor{Class};
};

template <const CLSID& Class>
class TipHandler : public FileHandler<Class, IQueryInfo> {
public:
    HRESULT GetInfoTip(DWORD, LPWSTR*) override { return E_NOTIMPL; }
    HRESULT GetInfoFlags(DWORD*) override { return E_NOTIMPL; }
};

class PropSheetHandler : public com::ComObject<IShellExtInit, IShellPropSheetExt> {
public:
    HRESULT Initialize(PCIDLIST_ABSOLUTE, IDataObject*, HKEY) override { return E_NOTIMPL; }
    HRESULT AddPages(LPFNADDPROPSHEETPAGE, LPARAM) override { return E_NOTIMPL; }
    HRESULT ReplacePage(UINT, LPFNADDPROPSHEETPAGE, LPARAM) override { return E_NOTIMPL; }
};

}  // namespace hvshlext

class HvoImage final : public hvshlext::ImageHandler<CLSID_HvoImage> {};
class HvoIcon final : public hvshlext::IconHandler<CLSID_HvoIcon> {};
class HvoNameTip final : public hvshlext::TipHandler<CLSID_HvoNameTip> {};
class HvoPropSheet final : public hvshlext::PropSheetHandler {};
class HvpImage final : public hvshlext::ImageHandler<CLSID_HvpImage> {};
class HvpIcon final : public hvshlext::IconHandler<CLSID_HvpIcon> {};
class HvpNameTip final : public hvshlext::TipHandler<CLSID_HvpNameTip> {};
class HvpPropSheet final : public hvshlext::PropSheetHandler {};
class DirImage final : public hvshlext::ImageHandler<CLSID_DirImage> {};
class DirIcon final : public hvshlext::IconHandler<CLSID_DirIcon> {};
class DirNameTip final : public hvshlext::TipHandler<CLSID_DirNameTip> {};
class FolderImage final : public hvshlext::ImageHandler<CLSID_FolderImage> {};
class WdsImage final : public hvshlext::ImageHandler<CLSID_WdsImage> {};
class WdsIcon final : public hvshlext::IconHandler<CLSID_WdsIcon> {};
class WdsNameTip final : public hvshlext::TipHandler<CLSID_WdsNameTip> {};
class WdsPropSheet final : public hvshlext::PropSheetHandler {};

// The class table of the module, in the order of the type library.
std::span<const ComClassEntry> HvShlExtClassTable();
