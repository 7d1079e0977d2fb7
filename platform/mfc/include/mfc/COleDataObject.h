// The receiving side of a data transfer: wraps the IDataObject a drop target is handed.
#pragma once

#include "com/DataObject.h"
#include "win/WinTypes.h"

class COleDataObject {
public:
    COleDataObject() = default;
    ~COleDataObject() { Release(); }
    COleDataObject(const COleDataObject&) = delete;
    COleDataObject& operator=(const COleDataObject&) = delete;

    // With autoRelease the wrapper releases the object when it lets go of it (the reference given
    // is taken over, none added).
    void Attach(LPDATAOBJECT data, BOOL autoRelease = TRUE);
    LPDATAOBJECT Detach();  // the object, no longer released by the wrapper
    void Release();
    LPDATAOBJECT GetIDataObject(BOOL addRef);

    // Whether the data comes in `format` (any medium, or those of `formatEtc` when given).
    BOOL IsDataAvailable(CLIPFORMAT format, LPFORMATETC formatEtc = nullptr);
    // The caller owns the medium and frees it with ReleaseStgMedium.
    BOOL GetData(CLIPFORMAT format, LPSTGMEDIUM medium, LPFORMATETC formatEtc = nullptr);
    // The data in a global block the caller owns (GlobalFree, or DragFinish for CF_HDROP); null when
    // it does not come in that format.
    HGLOBAL GetGlobalData(CLIPFORMAT format, LPFORMATETC formatEtc = nullptr);

private:
    FORMATETC Format(CLIPFORMAT format, LPFORMATETC formatEtc, DWORD media) const;

    LPDATAOBJECT m_lpDataObject = nullptr;
    BOOL m_bAutoRelease = TRUE;
};
