/*
 * Runs the edit cycle shared by the window dialogs derived from this class. A changed field only
 * raises m_geaendert; leaving the field, pressing a button or OK then leads to ApplyChanges, which
 * carries the values through the record and the host callback and back into the controls. Between
 * calls the length members are in the dialog unit; they are in centimetres only between
 * WerteUmrechnen(0) and WerteUmrechnen(1), so a path that opens this pair must close it. Derived
 * dialogs supply the conversion and record access, and call Beginne, InitPreView and InitTabs
 * while initialising.
 */
#include "hvdlg/window/CFensterBasisDlg.h"

#include <algorithm>
#include <string>
#include <utility>

#include "HvCommon/HvCommon.h"
#include "HvFitout/HvFitout.h"
#include "HvLink/HvLink.h"
#include "hvdlg/core/CFensterCB.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/core/CPreView.h"
#include "hvdlg/window/C2DErsatzDlg.h"
#include "hvdlg/window/CAnschlagDlg.h"
#include "hvdlg/window/WindowResources.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CDataExchange.h"
#include "mfc/CImageList.h"
#include "win/WinCommonControls.h"
#include "win/WinControlStyles.h"
#include "win/WinResource.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowTree.h"

namespace {

constexpr float kZentimeterJeMeter = 100;
// Room the first joined page makes around the tab control's display area.
constexpr int kRandAussen = 15;
constexpr int kRandSeite = 6;

}  // namespace

// The two flags are bound by reference, so they outlive this object and Beginne has to reset them.
// m_verbindung belongs to a base class and can therefore only be assigned in the body.
CFensterBasisDlg::CFensterBasisDlg(UINT templateId, CWnd* parent, int32_t unit, FENSTERALLG* window,
                                   CFensterCB* callback, int32_t verbindung, int32_t& geaendert, int32_t& abbruch)
    : CHvDialog(templateId, parent), m_pCB(callback), m_pFenster(window), m_einheit(unit), m_geaendert(geaendert),
      m_abbruch(abbruch)
{
    m_verbindung = verbindung;
    // Without a host table the library shows the window itself.
    if (m_pCB && !m_pCB->IsOldVersion())
        m_pPreView = new CPreView;
}

CFensterBasisDlg::~CFensterBasisDlg() { delete m_pPreView; }

// Null without a window or without its parameter record, so callers test the result before using
// it.
FENSTERPARAM* CFensterBasisDlg::Param() const { return m_pFenster ? m_pFenster->pParam : nullptr; }

float CFensterBasisDlg::FaktorVonCm()
{
    float factor = 1;
    m_umrechner.GetFaktorVonCm(m_einheit, factor);
    return factor;
}

// Has to run before the first WerteUmrechnen(1), because m_aufbau starts in centimetres: a
// build-up of 0.15 m becomes 15 here and is scaled with the other lengths later.
void CFensterBasisDlg::Beginne()
{
    const CHvDlgApp* app = GetHvDlgApp();
    m_aufbau = app->m_geschossInfo.fFussbodenaufbau * kZentimeterJeMeter;
    m_hoehenBezug = (app->m_geschossInfo.lFlags & kGeschossAbOKRohdecke) ? 1 : 0;
    m_geaendert = 0;
    // A cancel flag left at 1 by an earlier dialog would make OnFeldVerlassen ignore every field
    // that is left.
    m_abbruch = 0;
    m_vorherTab = 0;
}

void CFensterBasisDlg::Enable(int id, bool enable)
{
    if (CWnd* control = GetDlgItem(id))
        control->EnableWindow(enable ? TRUE : FALSE);
}

void CFensterBasisDlg::SetzeEinheitNamen(const std::vector<int>& labels)
{
    CString name;
    if (!m_umrechner.LadeEinheitName(m_einheit, name))
        return;
    for (int id : labels)
        SetDlgItemText(id, name);
}

void CFensterBasisDlg::InitPreView(const std::vector<int>& combos, const std::vector<int>& buttons)
{
    // Kept even without a callback. The position of an id in these lists is the part number sent
    // to the host, so the second combo is part 1, and its browse button must stand at the same
    // position.
    m_texturCombos = combos;
    m_texturKnoepfe = buttons;
    if (!m_pCB)
        return;
    std::vector<HWND> comboWindows, buttonWindows;
    for (int id : combos)
        comboWindows.push_back(::GetDlgItem(m_hWnd, id));
    for (int id : buttons)
        buttonWindows.push_back(::GetDlgItem(m_hWnd, id));
    ConnectPreview(*m_pCB, m_pPreView, IDC_PREVIEW, std::move(comboWindows), std::move(buttonWindows), m_pFenster);
}

// m_tabs must already be attached to its control. With one own tab, joined page n sits on tab n +
// 1.
void CFensterBasisDlg::InitTabs(const std::vector<int>& ownPage, const std::vector<int>& outside)
{
    m_tabs.InsertItem(0, LoadHvDlgString(IDS_GENERALITES), -1);
    m_eigeneTabs = 1;
    m_aktuellerTab = m_tabs.GetCurSel();
    // GetCurSel gives -1 when no tab is selected; the previous tab is then taken as 0.
    m_vorherTab = std::max(m_aktuellerTab, 0);
    m_eigeneSeite = ownPage;
    m_aussen = outside;
}

void CFensterBasisDlg::TexturVorlagen(const std::vector<int>& combos)
{
    for (size_t i = 0; i < combos.size(); ++i)
        SendDlgItemMessage(combos[i], CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(i == 0 ? "" : "<Aucun>"));
}

// FALSE means a field was refused. Fields exchanged before the refused one may already have
// reached their members, so the members are then a mix of old and new values.
BOOL CFensterBasisDlg::WerteHolen()
{
    // A refusal's message takes the focus from the field; that leaving must not check again.
    ++m_imAustausch;
    const BOOL taken = UpdateData(TRUE);
    --m_imAustausch;
    return taken;
}

void CFensterBasisDlg::DDV_Anzahl(CDataExchange* exchange, int value, int minimum, int maximum)
{
    // The address of a function in this library selects the module whose state stays active until
    // the method returns.
    AFX_MANAGE_STATE(AfxModuleStateOf(reinterpret_cast<const void*>(&GetHvDlgApp)));
    DDV_MinMaxInt(exchange, value, minimum, maximum);
}

// In a dialog showing metres, a typed width of 1.2 becomes 120 for the record and the host, and is
// shown as 1.2 again after the read-back. A refused field leaves m_geaendert set, so the next
// trigger tries again.
int32_t CFensterBasisDlg::ApplyChanges()
{
    if (!m_geaendert)
        return 1;
    if (!WerteHolen())
        return 0;
    // Cleared before the host is called: a field left during SetHandle then finds nothing pending.
    // A nested apply would convert members that are already in centimetres a second time.
    m_geaendert = 0;
    WerteUmrechnen(0);
    InsRecord();
    if (m_pCB)
        m_pCB->SetHandle(m_pFenster);
    // The host may have changed the record in SetHandle, so the members are reloaded while they
    // still count in centimetres.
    AusRecord();
    WerteUmrechnen(1);
    UpdateData(FALSE);
    m_geaendert = 0;  // refilling the fields is no edit
    return 1;
}

// `sill` has to be one of the members WerteUmrechnen converts, so that it and m_aufbau share a
// unit. With a build-up of 10 cm, a sill of 90 becomes 100 when the raw slab becomes the
// reference, and 90 again on the next click.
void CFensterBasisDlg::HoehenBezugUmschalten(float& sill, int& box)
{
    // Only the reference of the shown value moves; the record keeps its sill.
    WerteUmrechnen(0);
    sill = m_hoehenBezug ? sill - m_aufbau : sill + m_aufbau;
    m_hoehenBezug = m_hoehenBezug ? 0 : 1;
    // A reference into the application's storey data, so the choice outlasts this dialog and the
    // next Beginne starts from it.
    int32_t& flags = GetHvDlgApp()->m_geschossInfo.lFlags;
    flags = m_hoehenBezug ? (flags | kGeschossAbOKRohdecke) : (flags & ~kGeschossAbOKRohdecke);
    box = m_hoehenBezug;
    WerteUmrechnen(1);
    // Refilling the edit fields raises m_geaendert through their change messages. Restoring the
    // old value keeps a real pending edit and adds no false one.
    const int32_t pending = m_geaendert;
    UpdateData(FALSE);
    m_geaendert = pending;
}

HvMiniFile* CFensterBasisDlg::OeffneStandardIni() { return OeffneSuiteIni(); }

void CFensterBasisDlg::StandardInIni(UINT section,
                                     const std::function<void(HvMiniFile* file, const char* section)>& schreibe)
{
    if (!WerteHolen()) {
        // The exchange showed why and nothing is stored, but the host stores its own part.
        lmConDlgAsStandard(this);
        return;
    }
    HvMiniFile* file = OeffneStandardIni();
    if (!file)
        return;
    // Held in a local string because the pointer handed to `schreibe` must stay valid until the
    // last write.
    const CString sectionText = LoadHvDlgString(section);
    schreibe(file, sectionText);
    if (const FENSTERPARAM* p = Param())
        mini_write_long(file, sectionText, LoadHvDlgString(IDS_FE_2DFLAGS), p->l2DFlags);
    mini_close(&file);
    lmConDlgAsStandard(this);
}

// True says only that the window has a database, even if `schreibe` stored nothing; a caller must
// not read it as success.
bool CFensterBasisDlg::StandardInDatenbank(int32_t (*schreibe)(const FENSTERALLG* window, const char* const* names,
                                                                int32_t count))
{
    int32_t database = 0;
    if (!FensterHoleDBHandle(m_pFenster, &database) || !database)
        return false;
    char** names = nullptr;
    int32_t count = 0;
    const bool given = m_pCB && m_pCB->GetTextures(&names, &count) && names;
    if (schreibe(m_pFenster, given ? names : nullptr, given ? count : 0))
        lmConDlgAsStandard(this);
    // else nothing was stored: the host is not told
    return true;
}

// Key i takes name i and the shorter list ends the loop: four keys with three names write three
// entries and leave the fourth key alone. A null name is written as an empty text.
void CFensterBasisDlg::SchreibeTexturen(HvMiniFile* file, const char* section, const std::vector<UINT>& keys)
{
    char** names = nullptr;
    int32_t count = 0;
    if (!m_pCB || !m_pCB->GetTextures(&names, &count) || !names)
        return;
    for (size_t i = 0; i < keys.size() && static_cast<int32_t>(i) < count; ++i)
        mini_write_string(file, section, LoadHvDlgString(keys[i]), names[i] ? names[i] : "");
    // Comes after the loop because the names are read from the list released here.
    FensterKonstFreeTextures();
}

// Reads the record and not the members, so it gives the same result on either side of a unit
// conversion.
void CFensterBasisDlg::SchreibeAnschlag(HvMiniFile* file, const char* section)
{
    const FENSTERPARAM* p = Param();
    if (!p)
        return;
    mini_write_long(file, section, LoadHvDlgString(IDS_FE_ETIQUETTE_MUR), p->lFalzArt);
    const std::pair<UINT, double> widths[] = {{IDS_FE_FEUILLURE_GAUCHE, p->dFalzLinks},
                                              {IDS_FE_FEUILLURE_DROITE, p->dFalzRechts},
                                              {IDS_FE_FEUILLURE_HAUT, p->dFalzOben},
                                              {IDS_FE_FEUILLURE_BAS, p->dFalzUnten},
                                              {IDS_FE_FEUILLURE_PROF, p->dFalzTiefe2}};
    for (const auto& [key, value] : widths)
        mini_write_double(file, section, LoadHvDlgString(key), value);
}

// The position in the combo list becomes the part number: the third id asks the callback for part
// 2.
int32_t CFensterBasisDlg::TexturAustausch(uint32_t controlId, DlgTransferVariant* value, int32_t set)
{
    const auto at = std::find(m_texturCombos.begin(), m_texturCombos.end(), static_cast<int>(controlId));
    if (at == m_texturCombos.end() || !m_pCB)
        return 0;
    const auto part = static_cast<uint32_t>(at - m_texturCombos.begin());
    return set ? m_pCB->SetData(this, 0, part, value) : m_pCB->GetData(this, 0, part, value);
}

int32_t CFensterBasisDlg::JoinDialog(HWND window, HICON icon, int32_t select, int32_t external)
{
    // The tab control must be attached, and the page count is checked before the layout is
    // touched, so a page beyond the limit moves nothing.
    if (!window || m_extern || m_angehaengt >= kMaxJoinedPages || !m_tabs.m_hWnd)
        return 0;
    const bool first = !external && m_angehaengt == 0;
    if (first) {
        // The first page makes room once: the tab control and the dialog grow by the display
        // area's margins, the own page moves into it and the rest moves aside.
        RECT client{};
        ::GetClientRect(m_tabs.m_hWnd, &client);
        RECT area = client;
        // AdjustRect turns the control's rectangle into its display area, so the differences are
        // the border and the height of the tab row. With 4 and 24, the tab control and the dialog
        // grow by 19 by 39, the own page moves by 10 and 30, and the outside controls move 19 to
        // the right.
        m_tabs.AdjustRect(FALSE, &area);
        const int left = area.left - client.left;
        const int top = area.top - client.top;
        // SetWindowPos expects parent coordinates for a child but screen coordinates for a
        // top-level window. GetParent can also return the owner of a popup, hence the additional
        // style test.
        auto grow = [](HWND control, int dx, int dy, int dw, int dh) {
            RECT box{};
            ::GetWindowRect(control, &box);
            HWND parent = ::GetParent(control);
            POINT corner{box.left, box.top};
            if (parent && (::GetWindowLongA(control, GWL_STYLE) & WS_CHILD))
                ::ScreenToClient(parent, &corner);
            ::SetWindowPos(control, nullptr, corner.x + dx, corner.y + dy, box.right - box.left + dw,
                           box.bottom - box.top + dh, SWP_NOZORDER | SWP_NOACTIVATE);
        };
        grow(m_tabs.m_hWnd, 0, 0, left + kRandAussen, top + kRandAussen);
        grow(m_hWnd, 0, 0, left + kRandAussen, top + kRandAussen);
        for (int id : m_aussen)
            if (HWND control = ::GetDlgItem(m_hWnd, id))
                grow(control, left + kRandAussen, 0, 0, 0);
        for (int id : m_eigeneSeite)
            if (HWND control = ::GetDlgItem(m_hWnd, id))
                grow(control, left + kRandSeite, top + kRandSeite, 0, 0);
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
    }
    const int32_t joined = JoinTabPage(m_tabs, 1, window, icon, select, external);
    if (joined && first && m_pTabImages) {
        // Makes AfxGetResourceHandle return this library's module, where the tab icon is looked
        // up.
        AFX_MANAGE_STATE(AfxModuleStateOf(reinterpret_cast<const void*>(&GetHvDlgApp)));
        if (HICON own = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDI_HVDLG_TAB))) {
            TCITEMA item{};
            item.mask = TCIF_IMAGE;
            item.iImage = m_pTabImages->Add(own);
            m_tabs.SetItem(0, &item);
        }
    }
    return joined;
}

// The control already reports the new selection here, so the page to hide is known only from
// m_vorherTab.
void CFensterBasisDlg::OnTabSelected()
{
    const int32_t now = m_tabs.GetCurSel();
    auto show = [this](int32_t tab, bool visible) {
        // A selection of -1 also falls in here and shows the own page.
        if (tab < m_eigeneTabs) {
            for (int id : m_eigeneSeite) {
                const bool hidden =
                    std::find(m_immerVerborgen.begin(), m_immerVerborgen.end(), id) != m_immerVerborgen.end();
                if (HWND control = ::GetDlgItem(m_hWnd, id))
                    ::ShowWindow(control, visible && !hidden ? SW_SHOW : SW_HIDE);
            }
            return;
        }
        // With one own tab, tab 2 is joined page 1; the test below rejects an index past the
        // joined pages and an empty slot.
        const int32_t page = tab - m_eigeneTabs;
        if (page < 0 || page >= m_angehaengt || !m_pAngehaengt[page])
            return;
        lmConDlgActivateWnd(this, m_pAngehaengt[page]->m_hWnd, 0, visible ? 1 : 0);
        ::ShowWindow(m_pAngehaengt[page]->m_hWnd, visible ? SW_SHOW : SW_HIDE);
    };
    if (m_vorherTab != now)
        show(m_vorherTab, false);
    show(now, true);
    m_vorherTab = now;
    m_aktuellerTab = now;
}

void CFensterBasisDlg::OnTabWechsel(NMHDR*, LRESULT* result)
{
    OnTabSelected();
    if (result)
        *result = 0;
}

// The members are back in the dialog unit before the values are applied, because
// GesetzteWerteAnwenden writes them straight into the controls.
int32_t CFensterBasisDlg::SetData(uint32_t, uint32_t controlId, const DlgTransferVariant* value)
{
    // The host exchanges centimetres.
    WerteUmrechnen(0);
    const int32_t served = DatenAustausch(controlId, const_cast<DlgTransferVariant*>(value), 1);
    WerteUmrechnen(1);
    if (served) {
        if (m_berechnen)
            GesetzteWerteAnwenden();
        else
            m_gesetztOhneBerechnung = 1;
    }
    return served;
}

int32_t CFensterBasisDlg::EnableCalculation(int32_t flag)
{
    CHvDialog::EnableCalculation(flag);
    if (flag && m_gesetztOhneBerechnung)
        GesetzteWerteAnwenden();
    return 1;
}

void CFensterBasisDlg::GesetzteWerteAnwenden()
{
    m_gesetztOhneBerechnung = 0;
    if (!m_hWnd)
        return;
    // The controls must be filled first, since ApplyChanges reads them back and old text would
    // overwrite the host's values. They also pass the same range checks as typed input.
    UpdateData(FALSE);
    // Without this mark ApplyChanges would return at once.
    m_geaendert = 1;
    ApplyChanges();
}

// Answers from the members, so text still being typed is not seen until an exchange has taken it.
int32_t CFensterBasisDlg::GetData(uint32_t, uint32_t controlId, DlgTransferVariant* value)
{
    WerteUmrechnen(0);
    const int32_t served = DatenAustausch(controlId, value, 0);
    WerteUmrechnen(1);
    return served;
}

// Edit fields also report a change when the program fills them, which is why code that refills
// them clears or restores the flag afterwards.
void CFensterBasisDlg::OnFeldGeaendert() { m_geaendert = 1; }

void CFensterBasisDlg::OnFeldVerlassen()
{
    // A field left for any control applies, OK and Cancel too (the host redraws before the
    // dialog ends); once Cancel was accepted, the leaving as the dialog goes applies nothing.
    if (m_abbruch || m_imAustausch || !IsWindowVisible() || !m_geaendert)
        return;
    ApplyChanges();
}

void CFensterBasisDlg::OnSofort()
{
    m_geaendert = 1;
    ApplyChanges();
}

void CFensterBasisDlg::OnVorschau()
{
    if (m_geaendert)
        ApplyChanges();
}

void CFensterBasisDlg::OnTexturWahl(UINT id)
{
    const auto at = std::find(m_texturCombos.begin(), m_texturCombos.end(), static_cast<int>(id));
    if (at == m_texturCombos.end() || !m_pCB)
        return;
    // Without a selection this is -1, and it is passed on to the callback as such.
    const auto selection = ::SendMessageA(::GetDlgItem(m_hWnd, static_cast<int>(id)), CB_GETCURSEL, 0, 0);
    m_pCB->SelChange(static_cast<int32_t>(at - m_texturCombos.begin()), static_cast<int32_t>(selection));
}

void CFensterBasisDlg::OnTexturSuche(UINT id)
{
    const auto at = std::find(m_texturKnoepfe.begin(), m_texturKnoepfe.end(), static_cast<int>(id));
    if (at != m_texturKnoepfe.end() && m_pCB)
        m_pCB->QueryTexture(static_cast<int32_t>(at - m_texturKnoepfe.begin()));
}

void CFensterBasisDlg::OnAnschlag()
{
    CAnschlagDlg rebates(nullptr, m_einheit, m_pFenster);
    if (rebates.DoModal() != IDOK)
        return;
    if (m_nachAnschlagFuellen)
        UpdateData(FALSE);
    // The rebate dialog works on the window record, so no field here reports a change; the mark is
    // set by hand to get the record to the host.
    m_geaendert = 1;
    ApplyChanges();
}

// The flags go straight into the record without an apply cycle, and only after OK. StandardInIni
// reads them from there.
void CFensterBasisDlg::On2DErsatz()
{
    FENSTERPARAM* param = Param();
    if (!param)
        return;
    C2DErsatzDlg flags;
    flags.m_2DFlags = static_cast<uint32_t>(param->l2DFlags);
    if (flags.DoModal() == IDOK)
        param->l2DFlags = static_cast<int32_t>(flags.m_2DFlags);
}

// The host is told of the exit only after the last edits have been taken; a refused field stops
// everything before the clean-up.
void CFensterBasisDlg::OnOK()
{
    if (!ApplyChanges())
        return;  // the exchange showed why; the dialog stays
    CleanUpDlg(1);
    if (m_pCB)
        m_pCB->ExitDialog(1);
    CDialog::OnOK();
}

void CFensterBasisDlg::OnCancel()
{
    // Asked first, so a refusal leaves the dialog as it was.
    if (m_pCB && !m_pCB->CanClose())
        return;
    CleanUpDlg(0);
    m_abbruch = 1;
    if (m_pCB)
        m_pCB->ExitDialog(0);
    CDialog::OnCancel();
}
