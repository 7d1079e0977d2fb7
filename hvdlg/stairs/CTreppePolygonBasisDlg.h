// What the stairs laid along a plan polygon add to the frame: the run length must follow the
// plan, so a new going or the library's optimum asks where the plan is to grow or shrink (the
// length-change question), "Valeurs d´origine" puts the opening plan back, "Étendu..." opens the
// extended railing, and "Par défaut" hands the stair to the library as the standard of its kind.
// The polygonal winder stairs also refuse an input the library cannot fit to the plan.
#pragma once

#include <cstdint>
#include <vector>

#include "hvdlg/core/HvDlgApi.h"
#include "hvdlg/stairs/CTreppeBasisDlg.h"

class CPfostenObjekt;

class HVDLG_API CTreppePolygonBasisDlg : public CTreppeBasisDlg {
public:
    // `wangen`: the stair has stringers, edited in the railing dialog; `planTest`: every
    // recalculation asks the library whether the stair still fits its plan.
    CTreppePolygonBasisDlg(const TreppenBeschreibung& beschreibung, CWnd* parent, int32_t einheit, TREPPENINFO* info,
                           CTreppeCB* callback, TREPPE* treppe, int32_t sperre, int32_t verbindung,
                           int32_t& geaendert, int32_t& schliesst, int32_t wangen, bool planTest);

    int32_t SetData(uint32_t object, uint32_t controlId, const DlgTransferVariant* value) override;
    int32_t GetData(uint32_t object, uint32_t controlId, DlgTransferVariant* value) override;

    // False (after message 62072) when the stair does not fit its plan.
    bool PruefeTreppe();
    // The going was changed: asks where the new run length goes; true when it is to be used.
    bool PruefeGiron();
    // The library's optimal rise, with the length-change question when the run length changes;
    // true when the stair object was replaced.
    bool OptimiereSteigung();
    void OnErweitert();

    // The newel-post objects the dispatcher hands over; the railing dialog is given none.
    int32_t m_pfostenAnzahl = 0;
    CPfostenObjekt* m_pPfosten = nullptr;
    // The plan at opening (cm), at most the places of the polygon.
    std::vector<float> m_ausgangX;
    std::vector<float> m_ausgangY;

protected:
    BOOL OnInitDialog() override;
    void Anwenden(TREPPENINFO& lokal) override;
    void OnOptimal() override;
    void OnAusgangswerte() override;
    void OnAlsStandard() override;
    void FeldVerlassen(UINT id) override;

    afx_msg void OnErweitertKlick();
    DECLARE_MESSAGE_MAP()

private:
    // Runs the length-change question on `kopie` with the change `aenderung` (cm).
    bool FrageLaenge(TREPPE* kopie, float aenderung);

    int32_t m_wangen;
    bool m_planTest;
};
