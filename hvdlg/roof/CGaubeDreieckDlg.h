// The triangular dormer (kind 3): its ridge height is not stored but follows from the opening
// height, the width and the front slope; typing a ridge height turns the slope instead.
#pragma once

#include <cstdint>

#include "hvdlg/core/HvDlgApi.h"
#include "hvdlg/roof/CGaubeBasisDlg.h"

class HVDLG_API CGaubeDreieckDlg : public CGaubeBasisDlg {
public:
    CGaubeDreieckDlg(CWnd* parent, int32_t einheit, GAUBE* gaube, CGaubeCB* callback, int32_t a, int32_t ohneFenster,
                     int32_t verbindung);

    // One dialog of a kind is open at a time: this state belongs to the class.
    static GaubenKlassenZustand s_zustand;

    // The ridge height the slope was last worked out for, in the unit of the values.
    float m_letzteFirsthoehe = 0;

protected:
    void NachDemLaden() override;
    void VorDemSchreiben() override;
    void HoehenbezugWechselt() override;
    void ZusatzUmrechnen(float faktor) override;
    float StandardWert() override;

private:
    void FirstUndNeigungAbgleichen();
};
