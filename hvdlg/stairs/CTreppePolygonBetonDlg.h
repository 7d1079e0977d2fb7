// The polygonal winder stair of concrete (stair kind 15): its railing has no stringers to edit.
#pragma once

#include <cstdint>

#include "hvdlg/core/HvDlgApi.h"
#include "hvdlg/stairs/CTreppePolygonBasisDlg.h"

class HVDLG_API CTreppePolygonBetonDlg : public CTreppePolygonBasisDlg {
public:
    CTreppePolygonBetonDlg(CWnd* parent, int32_t einheit, TREPPENINFO* info, CTreppeCB* callback, TREPPE* treppe, int32_t sperre,
         int32_t verbindung);

    // One dialog of a kind is open at a time: the flags belong to the class.
    static int32_t s_bGeaendert;  // a field was edited since the last recalculation
    static int32_t s_bSchliesst;  // the dialog is being cancelled
};
