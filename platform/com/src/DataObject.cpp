/*
 * Offers a fixed list of file paths as an OLE data object, either as a CF_HDROP block or as
 * CF_TEXT, both in global memory. GetData and GetDataHere first pass the request through
 * QueryGetData and then have Render build a fresh block; the first gives that block away, the
 * second copies it into the caller's memory and frees it. ReleaseStgMedium is the receiver's
 * counterpart to GetData and also handles other kinds of medium.
 */
#include "com/DataObject.h"

#include <algorithm>
#include <cstring>

#include "Enumerator.h"
#include "com/ComObject.h"
#include "com/Malloc.h"
#include "win/FileDrag.h"
#include "win/WinClipboard.h"
#include "win/WinGdiObjects.h"
#include "win/WinMemory.h"

void ReleaseStgMedium(STGMEDIUM* medium)
{
    if (!medium)
        return;
    // When this object is set, it is in charge of the storage, so freeing the handle here as well
    // would free it twice.
    if (medium->pUnkForRelease) {
        medium->pUnkForRelease->Release();
    } else {
        switch (medium->tymed) {
        case TYMED_HGLOBAL:
            GlobalFree(medium->hGlobal);
            break;
        case TYMED_ISTREAM:
            if (medium->pstm)
                medium->pstm->Release();
            break;
        case TYMED_FILE:
            CoTaskMemFree(medium->lpszFileName);
            break;
        case TYMED_GDI:
            DeleteObject(medium->hBitmap);
            break;
        default:
            break;
        }
    }
    // With the medium reset, a second call reaches the default case and frees nothing.
    medium->tymed = TYMED_NULL;
    medium->hGlobal = nullptr;
    medium->pUnkForRelease = nullptr;
}

namespace {

// EnumFormatEtc reports the formats in this order, which by OLE convention runs from most to least
// preferred.
constexpr CLIPFORMAT kOffered[] = {CF_HDROP, CF_TEXT};

FORMATETC OfferedFormat(CLIPFORMAT format) { return FORMATETC{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

class FileDataObject final : public com::ComObject<IDataObject> {
public:
    FileDataObject(std::vector<std::string> files, POINT clientPoint) : m_files(std::move(files)), m_point(clientPoint) {}

    HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override
    {
        if (!medium)
            return E_INVALIDARG;
        // Also turns away a null format, so the format can be read below.
        const HRESULT fits = QueryGetData(format);
        if (FAILED(fits))
            return fits;
        HGLOBAL block = Render(format->cfFormat);
        if (!block)
            return E_OUTOFMEMORY;
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = block;
        // Null tells ReleaseStgMedium to free the block itself: the receiver now owns it.
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT GetDataHere(FORMATETC* format, STGMEDIUM* medium) override
    {
        if (!medium)
            return E_INVALIDARG;
        const HRESULT fits = QueryGetData(format);
        if (FAILED(fits))
            return fits;
        // Here the caller supplies the memory, so its medium must already be global memory.
        if (medium->tymed != TYMED_HGLOBAL)
            return DV_E_TYMED;
        HGLOBAL block = Render(format->cfFormat);
        if (!block)
            return E_OUTOFMEMORY;
        const SIZE_T size = GlobalSize(block);
        HRESULT result = STG_E_MEDIUMFULL;
        // A larger block will do. If it is too small, the caller's memory stays untouched and
        // STG_E_MEDIUMFULL is returned.
        if (GlobalSize(medium->hGlobal) >= size) {
            void* into = GlobalLock(medium->hGlobal);
            std::memcpy(into, GlobalLock(block), size);
            GlobalUnlock(block);
            GlobalUnlock(medium->hGlobal);
            result = S_OK;
        }
        // The rendered block was a private copy, so it goes in both cases.
        GlobalFree(block);
        return result;
    }
    HRESULT QueryGetData(FORMATETC* format) override
    {
        if (!format)
            return E_INVALIDARG;
        // The checks run in order and the first mismatch decides the error code.
        if (std::find(std::begin(kOffered), std::end(kOffered), format->cfFormat) == std::end(kOffered))
            return DV_E_FORMATETC;
        if (format->dwAspect != DVASPECT_CONTENT)
            return DV_E_DVASPECT;
        if (format->lindex != -1)
            return DV_E_LINDEX;
        // The caller may list several media as bits: TYMED_HGLOBAL | TYMED_ISTREAM is 1 | 4 = 5,
        // which still contains 1 and passes.
        if (!(format->tymed & TYMED_HGLOBAL))
            return DV_E_TYMED;
        return S_OK;
    }
    HRESULT GetCanonicalFormatEtc(FORMATETC* format, FORMATETC* canonical) override
    {
        if (!format || !canonical)
            return E_INVALIDARG;
        *canonical = *format;
        // The data doesn't depend on a target device, so requests that differ just in that are
        // equivalent.
        canonical->ptd = nullptr;
        return DATA_S_SAMEFORMATETC;
    }
    HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }  // read-only
    HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) override
    {
        if (!formats)
            return E_INVALIDARG;
        *formats = nullptr;
        if (direction != DATADIR_GET)
            return E_NOTIMPL;  // nothing can be set
        std::vector<FORMATETC> offered;
        for (CLIPFORMAT format : kOffered)
            offered.push_back(OfferedFormat(format));
        *formats = com::NewObject<com::detail::Enumerator<IEnumFORMATETC, FORMATETC>>(std::move(offered), 0);
        return *formats ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    // A fresh block of the format, which the receiver frees.
    HGLOBAL Render(CLIPFORMAT format) const
    {
        // QueryGetData lets two formats through, so what remains after this is CF_TEXT. The drop
        // point goes into the CF_HDROP block alone.
        if (format == CF_HDROP)
            return win::MakeDropFiles(m_files, m_point);
        std::string text;
        // Line breaks go between paths, with none at the end: "C:\a" and "C:\b" join to 4 + 2 + 4
        // = 10 characters, and the block below takes 11 bytes with the final zero that CF_TEXT
        // needs.
        for (const std::string& file : m_files)
            text += (text.empty() ? "" : "\r\n") + file;
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
        if (block) {
            std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
            GlobalUnlock(block);
        }
        return block;
    }

    std::vector<std::string> m_files;
    POINT m_point;
};

}  // namespace

namespace com {

// The caller receives the object's first reference and must release it.
IDataObject* CreateFileDataObject(const std::vector<std::string>& windowsPaths, POINT clientPoint)
{
    return NewObject<FileDataObject>(windowsPaths, clientPoint);
}

}  // namespace com
