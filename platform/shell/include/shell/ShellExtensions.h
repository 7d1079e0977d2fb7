// The interfaces through which the file manager asks a handler registered for a file type for a
// thumbnail (IExtractImage), an icon (IExtractIconA), an info tip (IQueryInfo) or property pages
// (IShellExtInit, IShellPropSheetExt). Methods stand in the order of the Windows declarations;
// texts that cross them are UTF-16 (char16_t) unless the interface is an "A" one.
#pragma once

#include "com/ComTypes.h"
#include "com/DataObject.h"
#include "com/Unknown.h"
#include "win/WinPropertySheet.h"
#include "win/WinTypes.h"

// An item of the shell's name space; handlers here are bound to files by path, so it is null.
struct ITEMIDLIST;
using LPCITEMIDLIST = const ITEMIDLIST*;
using PCIDLIST_ABSOLUTE = const ITEMIDLIST*;


// IExtractImage::GetLocation flags, in and out.
constexpr DWORD IEIFLAG_ASYNC = 0x0001;     // out: the extraction may run on a background thread
constexpr DWORD IEIFLAG_CACHE = 0x0002;     // out: the file manager may keep the picture
constexpr DWORD IEIFLAG_ASPECT = 0x0004;    // in: keep the picture's proportions within the size
constexpr DWORD IEIFLAG_OFFLINE = 0x0008;
constexpr DWORD IEIFLAG_GLEAM = 0x0010;
constexpr DWORD IEIFLAG_SCREEN = 0x0020;    // in: for the screen
constexpr DWORD IEIFLAG_ORIGSIZE = 0x0040;  // in: the picture's own size, up to the one asked
constexpr DWORD IEIFLAG_NOSTAMP = 0x0080;
constexpr DWORD IEIFLAG_NOBORDER = 0x0100;
constexpr DWORD IEIFLAG_QUALITY = 0x0200;
constexpr DWORD IEIFLAG_REFRESH = 0x0400;

struct IExtractImage : IUnknown {
    static constexpr IID kIid{0xBB2E617C, 0x0920, 0x11D1, {0x9A, 0x0B, 0x00, 0xC0, 0x4F, 0xC2, 0xD6, 0xC1}};

    // `size` is the picture wanted, `colourDepth` its bits per pixel; the handler names the picture
    // in `path` (length characters) and answers S_OK, or E_PENDING to be asked on a thread.
    virtual HRESULT GetLocation(LPWSTR path, DWORD length, DWORD* priority, const SIZE* size, DWORD colourDepth,
                                DWORD* flags) = 0;
    // The caller owns the bitmap.
    virtual HRESULT Extract(HBITMAP* thumbnail) = 0;

protected:
    ~IExtractImage() = default;
};

// IExtractIconA flags: GetIconLocation's in (GIL_OPENICON, GIL_FORSHELL) and out.
constexpr UINT GIL_OPENICON = 0x0001;
constexpr UINT GIL_FORSHELL = 0x0002;
constexpr UINT GIL_ASYNC = 0x0020;
constexpr UINT GIL_SIMULATEDOC = 0x0001;
constexpr UINT GIL_PERINSTANCE = 0x0002;
constexpr UINT GIL_PERCLASS = 0x0004;
constexpr UINT GIL_NOTFILENAME = 0x0008;
constexpr UINT GIL_DONTCACHE = 0x0010;

struct IExtractIconA : IUnknown {
    static constexpr IID kIid{0x000214EB, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

    virtual HRESULT GetIconLocation(UINT flags, LPSTR iconFile, UINT length, int* index, UINT* outFlags) = 0;
    // `iconSize`: the large size in the low word, the small one in the high word. S_FALSE asks
    // the caller to extract the icons itself.
    virtual HRESULT Extract(LPCSTR iconFile, UINT index, HICON* large, HICON* small, UINT iconSize) = 0;

protected:
    ~IExtractIconA() = default;
};

constexpr DWORD QITIPF_DEFAULT = 0x0000;

struct IQueryInfo : IUnknown {
    static constexpr IID kIid{0x00021500, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

    // The tip is task memory (com/Malloc.h) the caller frees.
    virtual HRESULT GetInfoTip(DWORD flags, LPWSTR* tip) = 0;
    virtual HRESULT GetInfoFlags(DWORD* flags) = 0;

protected:
    ~IQueryInfo() = default;
};

struct IShellExtInit : IUnknown {
    static constexpr IID kIid{0x000214E8, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

    // `data` offers the selected files as CF_HDROP; `progIdKey` is the type's key, or null.
    virtual HRESULT Initialize(PCIDLIST_ABSOLUTE folder, IDataObject* data, HKEY progIdKey) = 0;

protected:
    ~IShellExtInit() = default;
};

struct IShellPropSheetExt : IUnknown {
    static constexpr IID kIid{0x000214E9, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

    virtual HRESULT AddPages(LPFNADDPROPSHEETPAGE addPage, LPARAM lParam) = 0;
    virtual HRESULT ReplacePage(UINT pageId, LPFNADDPROPSHEETPAGE replaceWith, LPARAM lParam) = 0;

protected:
    ~IShellPropSheetExt() = default;
};

constexpr IID IID_IExtractImage = IExtractImage::kIid;
constexpr IID IID_IExtractIconA = IExtractIconA::kIid;
constexpr IID IID_IQueryInfo = IQueryInfo::kIid;
constexpr IID IID_IShellExtInit = IShellExtInit::kIid;
constexpr IID IID_IShellPropSheetExt = IShellPropSheetExt::kIid;
