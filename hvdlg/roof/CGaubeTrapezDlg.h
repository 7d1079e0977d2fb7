// The trapezoid dormer (kind 4).
#pragma once

#include <cstdint>

#include "hvdlg/core/HvDlgApi.h"
#include "hvdlg/roof/CGaubeBasisDlg.h"

class HVDLG_API CGaubeTrapezDlg : public CGaubeBasisDlg {
public:
    CGaubeTrapezDlg(CWnd* parent, int32_t einheit, GAUBE* gaube, CGaubeCB* callback, int32_t a, int32_t ohneFenster,
          int32_t verbindung);

    // One dialog of a kind is open at a time: this state belongs to the class.
    static GaubenKlassenZustand s_zustand;
};
