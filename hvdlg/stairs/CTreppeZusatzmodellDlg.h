// The extra stair model (stair kind 18): one flight on stringers whose plan points the stair
// object holds, in the layout of the polygonal stairs. Its recalculation is the frame's: the
// library does not test this stair against its plan.
#pragma once

#include <cstdint>

#include "hvdlg/core/HvDlgApi.h"
#include "hvdlg/stairs/CTreppePolygonBasisDlg.h"

class HVDLG_API CTreppeZusatzmodellDlg : public CTreppePolygonBasisDlg {
public:
    CTreppeZusatzmodellDlg(CWnd* parent, int32_t einheit, TREPPENINFO* info, CTreppeCB* callback, TREPPE* treppe, int32_t sperre,
         int32_t verbindung);

    // One dialog of a kind is open at a time: the flags belong to the class.
    static int32_t s_bGeaendert;  // a field was edited since the last recalculation
    static int32_t s_bSchliesst;  // the dialog is being cancelled

    // The going was changed: true when the length-change question accepted the new run length.
    bool PruefeAuftritt() { return PruefeGiron(); }
    // The library's optimum; true when it replaced the stair object.
    bool UebernehmeOptimum() { return OptimiereSteigung(); }
};
