#include "tegulon/forms/DefaultSettings.h"

#include <cstdint>
#include <functional>
#include <string>

#include "mfc/CString.h"
#include "tegulon/Forms.h"
#include "tegulon/Program.h"
#include "tegulon/Util.h"
#include "tegulon/ZudedorBinding.h"
#include "tegulon/forms/ColourSwatch.h"
#include "tegulon/resource.h"
#include "vqctrl/DoubleUnitEdit.h"
#include "win/WinInput.h"
#include "win/WinPaint.h"
#include "win/WinProfile.h"
#include "win/WinWindowGeometry.h"

namespace tegulon {

namespace {

constexpr int kHelpFirstTab = 10000;
// The engine's settings: read at the id, written at the next one.
constexpr int32_t kJointWidth = 3, kJointColour = 5, kShowActiveTile = 11;
constexpr int32_t kDatabase = 1, kTextureFolder = 7, kTemporaryFolder = 9;
// Pages sit 210 twips from the form's left, or far outside it while another tab is chosen.
constexpr int kTwipsPerPixel = 15;
constexpr int kShownLeft = 210 / kTwipsPerPixel, kHiddenLeft = -20000 / kTwipsPerPixel;

// The options of the change policy.
struct PolicyOption {
    int id;
    int32_t policy;
};
constexpr PolicyOption kPolicies[] = {
    {IDC_DS_NOTIFY_ASK, kNotifyAsk}, {IDC_DS_NOTIFY_ADAPT, kNotifyAdapt}, {IDC_DS_NOTIFY_IGNORE, kNotifyIgnore}};

std::string FieldText(HWND field)
{
    const int length = GetWindowTextLengthA(field);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(field, text.data(), length + 1)));
    return text;
}

// The engine's text `id` into the field, when it has one.
void ShowEngineText(HWND field, int32_t id)
{
    char buffer[kEngineBufferSize + 1] = {};
    const int32_t length = Zudedor().ExchangeStrValue(id, buffer);
    if (length > 0)
        SetWindowTextA(field, std::string(buffer, static_cast<size_t>(std::min(length, kEngineBufferSize))).c_str());
}

}  // namespace

// A page of the form: a child dialog whose controls the form answers as its own.
class SettingsPage : public CDialog {
public:
    SettingsPage(UINT templateId, DefaultSettings& form) : CDialog(templateId), m_form(form) {}

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        m_form.SendMessage(WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    // The form sees the keys first, also those typed into a page's controls.
    BOOL PreTranslateMessage(MSG* message) override
    {
        if (m_form.TakeNextTabKey(*message))
            return TRUE;
        return CDialog::PreTranslateMessage(message);
    }
    void OnOK() override {}
    void OnCancel() override {}
    void OnPaint()
    {
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(m_hWnd, &paint);
        if (::GetDlgItem(m_hWnd, IDC_DS_SWATCH))
            PaintSwatch(m_hWnd, dc, IDC_DS_SWATCH, m_form.JointColour());
        ::EndPaint(m_hWnd, &paint);
    }
    DECLARE_MESSAGE_MAP()

private:
    DefaultSettings& m_form;
};

BEGIN_MESSAGE_MAP(SettingsPage, CDialog)
    ON_WM_PAINT()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(DefaultSettings, CDialog)
    ON_NOTIFY(TCN_SELCHANGE, IDC_DS_TABS, OnTabChange)
    ON_BN_CLICKED(IDC_DS_HELP, OnHelp)
    ON_WM_HELPINFO()
    ON_BN_CLICKED(IDC_DS_BROWSE_TEX, OnBrowseTextures)
    ON_BN_CLICKED(IDC_DS_BROWSE_TMP, OnBrowseTemporary)
    ON_EN_CHANGE(IDC_DS_DBNAME, OnPathEdited)
    ON_EN_CHANGE(IDC_DS_TEXTUREN, OnPathEdited)
    ON_EN_CHANGE(IDC_DS_TMP, OnPathEdited)
    ON_BN_CLICKED(IDC_DS_COLOUR, OnColour)
    ON_CONTROL(vqctrl::DUEN_VALUECHANGED, IDC_DS_BREITE, OnSettingChanged)
    ON_BN_CLICKED(IDC_DS_SHOWTILE, OnSettingChanged)
    ON_BN_CLICKED(IDC_DS_NOTIFY_ASK, OnSettingChanged)
    ON_BN_CLICKED(IDC_DS_NOTIFY_ADAPT, OnSettingChanged)
    ON_BN_CLICKED(IDC_DS_NOTIFY_IGNORE, OnSettingChanged)
END_MESSAGE_MAP()

DefaultSettings::DefaultSettings(CWnd* owner) : CDialog(IDD_DEFAULTSETTINGS, owner) { vqctrl::RegisterDoubleUnitEdit(); }

DefaultSettings::~DefaultSettings() = default;

HWND DefaultSettings::Page(int index) const { return m_pages[index] ? m_pages[index]->GetSafeHwnd() : nullptr; }

HWND DefaultSettings::Item(int id) const
{
    for (const auto& page : m_pages)
        if (HWND item = page ? ::GetDlgItem(page->GetSafeHwnd(), id) : nullptr)
            return item;
    return nullptr;
}

int DefaultSettings::CurrentPage() const { return m_tabs.GetSafeHwnd() ? m_tabs.GetCurSel() : -1; }

BOOL DefaultSettings::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_tabs.SubclassDlgItem(IDC_DS_TABS, this);
    m_tabs.InsertItem(0, "Chemins");
    m_tabs.InsertItem(1, "Surface texturée");
    const UINT templates[2] = {IDD_SETTINGS_PATHS, IDD_SETTINGS_JOINT};
    for (int i = 0; i < 2; ++i) {
        m_pages[i] = std::make_unique<SettingsPage>(templates[i], *this);
        m_pages[i]->Create(templates[i], this);
    }

    float width = 0;
    Zudedor().ExchangeNumValue(kJointWidth, &width);
    vqctrl::SetDoubleValue(Item(IDC_DS_BREITE), SingleAsDecimal(width));
    int32_t colour = 0;
    Zudedor().ExchangeLongValue(kJointColour, &colour);
    m_colour = static_cast<COLORREF>(colour);
    int32_t showTile = 0;
    Zudedor().ExchangeLongValue(kShowActiveTile, &showTile);
    ::CheckDlgButton(Page(1), IDC_DS_SHOWTILE, showTile ? BST_CHECKED : BST_UNCHECKED);
    for (const PolicyOption& option : kPolicies)
        ::CheckDlgButton(Page(1), option.id, Program().lNotifyFlag == option.policy ? BST_CHECKED : BST_UNCHECKED);
    ShowEngineText(Item(IDC_DS_DBNAME), kDatabase);
    ShowEngineText(Item(IDC_DS_TEXTUREN), kTextureFolder);
    ShowEngineText(Item(IDC_DS_TMP), kTemporaryFolder);

    m_tabs.SetCurSel(0);
    ShowPage(0);
    // Filling the form changed nothing yet.
    m_pathsChanged = m_settingsChanged = false;
    return TRUE;
}

void DefaultSettings::ShowPage(int index)
{
    RECT area{};
    ::GetWindowRect(m_tabs.GetSafeHwnd(), &area);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&area), 2);
    m_tabs.AdjustRect(FALSE, &area);
    for (int i = 0; i < 2; ++i) {
        const bool shown = i == index;
        ::SetWindowPos(Page(i), HWND_TOP, shown ? kShownLeft : kHiddenLeft, area.top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
        ::EnableWindow(Page(i), shown);
    }
}

void DefaultSettings::OnTabChange(NMHDR*, LRESULT* result)
{
    ShowPage(m_tabs.GetCurSel());
    *result = 0;
}

bool DefaultSettings::TakeNextTabKey(const MSG& message)
{
    // Ctrl+Tab takes the next tab, after the last the first.
    if (message.message != WM_KEYDOWN || message.wParam != VK_TAB || !(GetKeyState(VK_CONTROL) & 0x8000))
        return false;
    const int next = (m_tabs.GetCurSel() + 1) % m_tabs.GetItemCount();
    m_tabs.SetCurSel(next);
    ShowPage(next);
    return true;
}

BOOL DefaultSettings::PreTranslateMessage(MSG* message)
{
    if (TakeNextTabKey(*message))
        return TRUE;
    return CDialog::PreTranslateMessage(message);
}

void DefaultSettings::Browse(int field)
{
    char buffer[kEngineBufferSize] = {};
    const int32_t length = Zudedor().BrowseDirectory(m_hWnd, buffer);
    if (length > 0)
        SetWindowTextA(Item(field), std::string(buffer, static_cast<size_t>(std::min(length, kEngineBufferSize - 1))).c_str());
}

void DefaultSettings::OnColour()
{
    if (ChooseTitledColour(m_hWnd, "Couleur de la jointure", m_colour)) {
        m_settingsChanged = true;
        ::InvalidateRect(Page(1), nullptr, TRUE);
    }
}

void DefaultSettings::OnOK()
{
    // Everything is checked before anything is applied, and a refusal keeps the form open with
    // what the person typed: the width's page shown, then the box, then the focus back on the
    // width (the box gives it back to OK, which was pressed).
    double width = 0;
    auto refuseWidth = [this](const std::function<void()>& tell) {
        m_tabs.SetCurSel(1);
        ShowPage(1);
        tell();
        GotoDlgCtrl(CWnd::FromHandle(Item(IDC_DS_BREITE)));
    };
    if (m_settingsChanged) {
        if (!vqctrl::GetDoubleValue(Item(IDC_DS_BREITE), width)) {
            refuseWidth([] { ResMsgBox(kMessageNotANumber, 64); });
            return;
        }
        // The engine keeps its default joint only below kMaxJointWidth (an area's own joint may
        // be that wide): a width it would drop is refused here, not taken and lost.
        if (!(width >= 0 && width < kMaxJointWidth)) {
            refuseWidth([this] {
                CString message;
                message.LoadString(IDS_BAD_DEFAULT_JOINT_WIDTH);
                MessageBox(message, kMessageCaption, MB_OK | MB_ICONEXCLAMATION);
            });
            return;
        }
    }
    const std::string& iniFile = Program().sIniFile;
    if (m_pathsChanged) {
        // The engine takes its folders from its settings file when it starts; the database stays
        // as configured.
        WritePrivateProfileStringA("Settings", "TexturDir", FieldText(Item(IDC_DS_TEXTUREN)).c_str(), iniFile.c_str());
        WritePrivateProfileStringA("Settings", "TmpTexturDir", FieldText(Item(IDC_DS_TMP)).c_str(), iniFile.c_str());
    }
    if (m_settingsChanged) {
        float jointWidth = static_cast<float>(width);
        Zudedor().ExchangeNumValue(kJointWidth + 1, &jointWidth);
        int32_t colour = static_cast<int32_t>(m_colour);
        Zudedor().ExchangeLongValue(kJointColour + 1, &colour);
        int32_t showTile = ::IsDlgButtonChecked(Page(1), IDC_DS_SHOWTILE) == BST_CHECKED ? 1 : 0;
        Zudedor().ExchangeLongValue(kShowActiveTile + 1, &showTile);
        for (const PolicyOption& option : kPolicies)
            if (::IsDlgButtonChecked(Page(1), option.id) == BST_CHECKED)
                Program().lNotifyFlag = option.policy;
        WritePrivateProfileStringA("Letzte Einstellungen", "NotifyFlag", std::to_string(Program().lNotifyFlag).c_str(),
                                   iniFile.c_str());
    }
    CDialog::OnOK();
}

void DefaultSettings::OnHelp() { ShowHelp(kHelpFirstTab + m_tabs.GetCurSel()); }

BOOL DefaultSettings::OnHelpInfo(HELPINFO*)
{
    OnHelp();
    return TRUE;
}

void RunDefaultSettings(HWND owner)
{
    DefaultSettings form(owner ? CWnd::FromHandle(owner) : nullptr);
    form.DoModal();
}

}  // namespace tegulon
