// One newel-post object of the standard folder: its file name, the name shown in lists and three
// sizes in cm read from its companion settings file.
#pragma once

#include "hvdlg/core/HvDlgApi.h"
#include "mfc/CString.h"

class HVDLG_API CPfostenObjekt {
public:
    CPfostenObjekt() = default;
    virtual ~CPfostenObjekt() = default;

    void SetObjektName(const char* name) { m_objektName = name ? name : ""; }
    void SetBezeichnung(const char* name) { m_bezeichnung = name ? name : ""; }
    const CString& GetBezeichnung() const { return m_bezeichnung; }
    const CString& GetObjektName() const { return m_objektName; }

    CString m_objektName;  // the file name without its extension
    CString m_bezeichnung;
    double m_breite = 10;  // "Larg."
    double m_dicke = 10;  // "Épais."
    double m_laenge = 110;  // "Long."
};
