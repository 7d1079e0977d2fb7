// How a window or door is drawn in the 2D plan: the window symbol, the door symbol and a few
// drawing options, all kept in one 32-bit flags word that the caller hands in and takes back on
// IDOK. The dialog touches no record.
#pragma once

#include <cstdint>

#include "hvdlg/core/CHvDialog.h"
#include "hvdlg/core/HvDlgApi.h"

// The 2D flags word.
constexpr uint32_t k2DFensterSymbol = 0xFF;  // bits 0-7: 0 automatic, 1 none, 2 single, 3 double line
constexpr uint32_t k2DInFalzTiefe = 1u << 8;
constexpr uint32_t k2DNurPfosten = 1u << 9;
constexpr uint32_t k2DTuerAuto = 1u << 12;
constexpr uint32_t k2DTuerKein = 1u << 13;
constexpr uint32_t k2DTuerEinfach = 1u << 14;
constexpr uint32_t k2DMitFensterSymbol = 1u << 16;
constexpr uint32_t k2DInFensterTiefe = 1u << 17;
constexpr uint32_t k2DTuerDoppelLinie = 1u << 18;
constexpr uint32_t k2DOhneKanteInnen = 1u << 20;
constexpr uint32_t k2DOhneKanteAussen = 1u << 21;

class HVDLG_API C2DErsatzDlg : public CHvDialog {
public:
    explicit C2DErsatzDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void AktiviereGruppen();

    uint32_t m_2DFlags = 0;  // in and out
    // Set by the caller: a door-kind element, and whether it has window and door sections.
    uint8_t m_tuerArt = 0;
    uint8_t m_hatFensterSchnitte = 1;
    uint8_t m_hatTuerSchnitte = 0;

    int m_kanteAussen = 0;
    int m_kanteInnen = 0;
    int m_inFensterTiefe = 0;
    int m_fensterSymbol = -1;
    int m_tuerSymbol = -1;
    int m_tuerDoppelLinie = 0;
    int m_mitFensterSymbol = 0;
    int m_nurPfosten = 0;
    int m_inFalzTiefe = 0;

    uint8_t m_fensterGruppe = 1;
    uint8_t m_tuerGruppe = 0;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    afx_msg void OnOption(UINT id);
    DECLARE_MESSAGE_MAP()
};
