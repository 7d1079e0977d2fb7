// The barrel-roof dormer (kind 6), with a second texture part for its arch trim. Its covering is
// never thinner than 0.01 cm: a thinner one is stored as 1 cm.
#pragma once

#include <cstdint>

#include "hvdlg/core/HvDlgApi.h"
#include "hvdlg/roof/CGaubeBasisDlg.h"

class HVDLG_API CGaubeTonneDlg : public CGaubeBasisDlg {
public:
    CGaubeTonneDlg(CWnd* parent, int32_t einheit, GAUBE* gaube, CGaubeCB* callback, int32_t a, int32_t ohneFenster,
                   int32_t verbindung);

    // One dialog of a kind is open at a time: this state belongs to the class.
    static GaubenKlassenZustand s_zustand;

protected:
    void NachDemSchreiben() override;
};
