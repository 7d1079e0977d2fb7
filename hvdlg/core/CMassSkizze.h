// The small explanatory drawing of an element dialog: a bitmap stretched over a placeholder static
// of the owner dialog, with the letters of the owner's dimension fields written on a grid over it,
// coloured by the state of their fields. A click on the drawing focuses the field of the nearest
// letter, a double click opens the value dialog (CMassWertDlg) at the letter.
//
// The sketch never makes a window of its own: it draws through a DC on the placeholder and the
// owner forwards its paint, focus and mouse events. Entries are numbered from 1; grid positions
// count cells from the placeholder's left and bottom edges.
#pragma once

#include <cstdint>
#include <vector>

#include "hvdlg/core/CHvDialog.h"
#include "hvdlg/core/HvDlgApi.h"
#include "mfc/CDC.h"
#include "mfc/CGdiObject.h"
#include "mfc/CPoint.h"
#include "mfc/CRect.h"
#include "mfc/CString.h"

class CWnd;

// What an entry's value pointer points at.
enum MassWertArt : int32_t { WERT_KEINER = 0, WERT_FLOAT = 2, WERT_DOUBLE = 3 };

class HVDLG_API CMassSkizze : public CHvDialog {
public:
    CMassSkizze(UINT ownerTemplateId, CWnd* owner, CWnd* placeholder, UINT bitmapId);
    ~CMassSkizze() override;
    CMassSkizze(const CMassSkizze&) = delete;
    CMassSkizze& operator=(const CMassSkizze&) = delete;

    // n <= 0 leaves the entries as they are; else n empty entries.
    void SetzeAnzahlMasse(int n);
    // Entry i (1 ... count; others ignored) at cell (x, y) for the owner's controls.
    void SetzeMass(int i, int x, int y, CWnd* edit, CWnd* label, CWnd* marker, CWnd* unit, CWnd* caption = nullptr);
    void SetzeRaster(int nx, int ny);
    // Ties every entry whose edit is the owner's control `controlId` to the owner's member.
    void SetzeWertFloat(int controlId, float* value);
    void SetzeWertDouble(int controlId, double* value);

    void Zeichne();
    void MarkiereAlle();
    void MarkiereFokus(CWnd* window);
    void ZeichneMarke(CWnd* edit, COLORREF colour);

    // Screen coordinates.
    int IstInSkizze(int x, int y) const;
    int LiefereMarkenPosition(int i, CPoint& point) const;
    // Owner client coordinates; the entry hit (1-based) or 0.
    int FindeMass(CPoint point) const;
    int OnKlick(int x, int y);
    int OnDoppelklick(int x, int y);

    CWnd* LiefereEingabe(int i) const;
    CWnd* LiefereMarke(int i) const;
    CWnd* LiefereBeschriftung(int i) const;
    CWnd* LiefereEinheit(int i) const;
    CWnd* LiefereZusatz(int i) const;
    void* LiefereWert(int i) const;
    int LiefereWertArt(int i) const;
    int SetzeTitel(const CString& title);
    int LiefereTitel(CString& title) const;

    int Anzahl() const { return static_cast<int>(m_eintraege.size()); }

    // The DC the letters are written through: on the placeholder, bottom-centre aligned.
    CDC* m_pClientDC = nullptr;

private:
    struct Eintrag {
        int x = 0, y = 0;
        CWnd* eingabe = nullptr;
        CWnd* marke = nullptr;
        CWnd* beschriftung = nullptr;
        CWnd* einheit = nullptr;
        CWnd* zusatz = nullptr;
        int32_t wertArt = WERT_KEINER;
        void* wert = nullptr;
    };
    const Eintrag* EintragNr(int i) const;
    // The marker point of an entry in the placeholder's rectangle `r` (client or screen).
    CPoint MarkenPunkt(const Eintrag& entry, const CRect& r) const;

    CWnd* m_pOwner;
    CWnd* m_pPlatzhalter;
    CDC m_speicherDC;
    CRect m_platzhalterRect;
    CRect m_bitmapRect;
    CBitmap m_bitmap;
    CGdiObject* m_pAlteBitmap = nullptr;
    float m_zellenBreite = 1;
    float m_zellenHoehe = 1;
    std::vector<Eintrag> m_eintraege;
    CString m_titel;
};
