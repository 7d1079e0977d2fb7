// The material-polygon dialog: the outline in its drawing window, its thickness and slope, the
// drawing aids (grid, zoom, snapping), and DXF files to load and save the outline. On OK the
// polygon goes into the host's record.
#pragma once

#include <cstdint>

#include "hvdlg/core/CHvDialog.h"
#include "hvdlg/core/CPolygonZeichner.h"
#include "hvdlg/core/CSlapDxf.h"
#include "hvdlg/core/SlapPolygon.h"

class HVDLG_API CSlapPolygonDlg : public CHvDialog {
public:
    explicit CSlapPolygonDlg(CWnd* owner);

    void UebernimmPolygon();
    int32_t LiesDxf(const char* windowsPath);
    int32_t SchreibeDxf(const char* windowsPath);

    int m_raster = 10;
    double m_dicke = 25;  // cm
    double m_neigung = 0;  // degrees
    int m_fangen = 1;
    int m_zoom = 0;
    CPolygonZeichner m_zeichner;
    SlapPolygon* m_polygon = nullptr;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;
    void OnCancel() override;

    afx_msg void OnDicke();
    afx_msg void OnNeigung();
    afx_msg void OnRaster();
    afx_msg void OnZoom();
    afx_msg void OnFangen();
    afx_msg void OnLeeren();
    afx_msg void OnLaden();
    afx_msg void OnSpeichern();
    afx_msg LRESULT OnZoomStufen(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // Takes what the DXF reader finds into the drawing window at its scale.
    class DxfZiel : public CSlapDxf::Ziel {
    public:
        explicit DxfZiel(CSlapPolygonDlg& dialog) : m_dialog(dialog) {}
        void Dicke(double metres) override;
        void Punkt(double x, double y) override;
        void Schliesse() override;

    private:
        CSlapPolygonDlg& m_dialog;
    };
    void ZeigeZoom();
};
