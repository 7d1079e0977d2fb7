// The roof loggia (kind 8): a cut into the main roof whose distance, depth and eaves height are
// kept consistent with the main roof's slope. Its eaves height keeps the value of its field through
// the host's view of the record and through the undo of a refused change.
#pragma once

#include <cstdint>

#include "hvdlg/core/HvDlgApi.h"
#include "hvdlg/roof/CGaubeBasisDlg.h"

class HVDLG_API CDachLoggiaDlg : public CGaubeBasisDlg {
public:
    CDachLoggiaDlg(CWnd* parent, int32_t einheit, GAUBE* gaube, CGaubeCB* callback, int32_t a, int32_t ohneFenster,
                   int32_t verbindung);

    // One dialog of a kind is open at a time: this state belongs to the class.
    static GaubenKlassenZustand s_zustand;

protected:
    void VorDemSchreiben() override;
    void NachDemModus() override;
};
