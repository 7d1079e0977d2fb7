/*
 * Runs the property page that edits a material while a sphere shows the result. Control values
 * pass through DoDataExchange into m_values and from there through ApplyTo into the item's record,
 * whereas colours and the name go straight into the item. After a change RefreshPreview builds a
 * new sphere from that record and hands it to the host. Since the item is altered during editing,
 * m_backup and m_savedName hold the state that OnCancel returns to, and a successful save as new
 * moves them forward. m_applying keeps the handlers quiet until OnInitDialog has filled the
 * controls.
 */
#include "hvexpldb/CMatSettingsPage.h"

#include <cmath>
#include <cstdio>

#include "HvRender/HvRender.h"
#include "hvexpldb/CDBManager.h"
#include "hvexpldb/CExploreApp.h"
#include "hvexpldb/CatalogSchema.h"
#include "hvexpldb/CMatExplItem.h"
#include "hvexpldb/ExplorerHelpers.h"
#include "hvexpldb/HvExplDBResources.h"
#include "mfc/CDataExchange.h"
#include "mfc/CFileDialog.h"
#include "win/WinCommonControls.h"
#include "win/WinFile.h"
#include "win/WinMessageBox.h"
#include "win/WinProfile.h"

namespace {

constexpr UINT kSaveFailed = 61235;  // "Les données de matériau n'ont pas pu être intégrées."
constexpr UINT kStoreFailed = 15005;  // the database did not take the material
constexpr size_t kItemIdTextSize = 64;  // what WriteMaterial may write a new id text into
constexpr int kPreviewMode = 3;

struct CheckBox {
    int id;
    uint32_t flag;
};
// DoDataExchange walks this table in both directions, so a further check box needs an entry here
// and a bit inside kMaterialCheckBoxes, because ApplyTo masks out other bits.
constexpr CheckBox kCheckBoxes[] = {
    {IDC_MATERIAL_USE_TEXTURE, kMaterialTestTexture},     {IDC_MATERIAL_MASK, kMaterialMask},
    {IDC_MATERIAL_LUMINOUS, kMaterialLuminous},           {IDC_MATERIAL_MIX, kMaterialMixDiffuse},
    {IDC_MATERIAL_DOUBLE_SIDED, kMaterialDoubleSided},    {IDC_MATERIAL_REFLECTION_TEXTURE, kMaterialReflectionTexture},
    {IDC_MATERIAL_IDEAL_REFLECTION, kMaterialIdealReflection},
};

// The number edits: id, range, and whether the value is a whole number.
struct NumberEdit {
    int id;
    double minimum, maximum;
};
// The position in this table is also the index into m_edits, which must have room for every entry.
constexpr NumberEdit kNumberEdits[] = {
    {IDC_MATERIAL_AMBIENT, 0, 100},      {IDC_MATERIAL_DIFFUSE, 0, 100},    {IDC_MATERIAL_REFLECTION, 0, 100},
    {IDC_MATERIAL_TRANSPARENCY, 0, 100}, {IDC_MATERIAL_REFRACTION, 0.01, 6.4}, {IDC_MATERIAL_EXPONENT, 0, 10000},
};

// Adding a half before cutting rounds to the nearest whole for values from 0 up: 0.296 gives 29.6,
// then 30.1, then 30.
int Percent(float value) { return static_cast<int>(std::trunc(value * 100 + 0.5)); }

COLORREF ColourOf(const float c[3])
{
    // Components are expected between 0 and 1, so 0.4 becomes 102. The mask keeps a larger value
    // from spilling into the neighbouring colour's byte.
    auto byte = [](float v) { return static_cast<unsigned>(std::trunc(v * 255 + 0.5)) & 0xFF; };
    return byte(c[0]) | (byte(c[1]) << 8) | (byte(c[2]) << 16);
}

// DDX_HostNumber exchanges a double, so a whole value takes a detour through one. A fraction
// coming back from the control is cut off, not rounded.
void ExchangeWhole(CDataExchange* exchange, int id, int& value)
{
    double number = value;
    DDX_HostNumber(exchange, id, number, 0);
    value = static_cast<int>(std::trunc(number));
}

}  // namespace

float* MaterialPreviewView()
{
    // One array serves every caller, so the displayed sphere and the saved picture use the same
    // view. The setting is looked up once per run; a later change to it has no effect until the
    // program restarts.
    static float view[9] = {-1, -1, 0, 1, 1, 2, -3, -7, -7};
    static bool read = false;
    if (!read) {
        read = true;
        char text[128] = "";
        GetPrivateProfileStringA("Textur- und Objektexplorer", "DefaultView", "", text, sizeof text,
                                 ExploreApp().IniPath().c_str());
        float vector[3];
        // Any single character may separate the numbers, as in "-3,-7,-7". Unless all three are
        // read, the last three built-in values stay.
        if (std::sscanf(text, "%f%*c%f%*c%f", &vector[0], &vector[1], &vector[2]) == 3)
            for (int i = 0; i < 3; ++i)
                view[6 + i] = vector[i];
    }
    return view;
}

MaterialPageValues MaterialPageValues::Of(const MaterialRecord& record)
{
    MaterialPageValues v;
    v.ambient = Percent(record.kambient);
    v.diffuse = Percent(record.kdiffus);
    v.reflection = Percent(record.kspiegel);
    v.transparent = record.alpha > 0.1f;
    // alpha is the opposite of the percentage shown: 0.4 appears as 60. A material that is not
    // transparent shows 1.
    v.transparency = v.transparent && record.alpha >= 0.01f ? Percent(1 - record.alpha) : 1;
    v.refraction = record.RefractionIndex();
    v.exponent = static_cast<int>(std::trunc(record.oe + 0.5));
    // Ideal reflection is left out of the copied bits because the record's own test decides it on
    // the next line.
    v.checks = record.flags & (kMaterialCheckBoxes & ~kMaterialIdealReflection);
    if (record.IdealReflection())
        v.checks |= kMaterialIdealReflection;
    return v;
}

void MaterialPageValues::ApplyTo(MaterialRecord& record) const
{
    record.kdiffus = static_cast<float>(diffuse * 0.01);
    record.kspiegel = static_cast<float>(reflection * 0.01);
    record.kambient = static_cast<float>(ambient * 0.01);
    if (!transparent)
        record.alpha = 0;
    else
        record.alpha = transparency == 100 ? 0.01f : static_cast<float>(1 - transparency * 0.01);
    record.SetExponent(static_cast<float>(exponent));
    // This replaces the whole flags word, so the refraction index has to be set afterwards; any
    // part of it kept in the flags would be lost in the opposite order.
    record.flags = checks & kMaterialCheckBoxes;
    record.SetRefractionIndex(refraction);
}

// The two range entries go by numeric control id, so renumbering the resources can silently add
// controls to a handler or drop them from it.
IMPLEMENT_DYNAMIC(CMatSettingsPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CMatSettingsPage, CPropertyPage)
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_MATERIAL_DIFFUSE_BUTTON, OnDiffuseColour)
    ON_BN_CLICKED(IDC_MATERIAL_SPECULAR_BUTTON, OnSpecularColour)
    ON_BN_CLICKED(IDC_MATERIAL_BROWSE, OnBrowse)
    ON_BN_CLICKED(IDC_MATERIAL_SAVE_NEW, OnSaveNew)
    ON_EN_CHANGE(IDC_MATERIAL_NAME, OnNameChanged)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_MATERIAL_EXPONENT, IDC_MATERIAL_REFRACTION, OnValueChanged)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_MATERIAL_DOUBLE_SIDED, IDC_MATERIAL_USE_TEXTURE, OnCheck)
END_MESSAGE_MAP()

CMatSettingsPage::CMatSettingsPage(CMatExplItem* item, int preview)
    : CPropertyPage(IDD_MATERIAL_SETTINGS), m_item(item), m_preview(preview)
{
}

// EndPreview normally deletes the object earlier. The test here relies on lmDelObj clearing the
// pointer whose address it gets; otherwise the object would be deleted twice.
CMatSettingsPage::~CMatSettingsPage()
{
    if (m_object)
        lmDelObj(&m_object);
}

BOOL CMatSettingsPage::OnInitDialog()
{
    m_diffuseSwatch.SubclassDlgItem(IDC_MATERIAL_DIFFUSE_SWATCH, this);
    m_specularSwatch.SubclassDlgItem(IDC_MATERIAL_SPECULAR_SWATCH, this);
    m_curve.SubclassDlgItem(IDC_MATERIAL_CURVE, this);
    for (size_t i = 0; i < std::size(kNumberEdits); ++i) {
        m_edits[i].SubclassDlgItem(kNumberEdits[i].id, this);
        m_edits[i].SetRange(kNumberEdits[i].minimum, kNumberEdits[i].maximum);
    }
    const MaterialRecord& record = m_item->GetMaterial();
    m_backup = record;
    m_savedName = m_item->GetDisplayName();
    // m_values must be filled before the base call, which runs DoDataExchange to load the controls
    // from it. The edits are subclassed and given their ranges before that as well.
    m_values = MaterialPageValues::Of(record);
    CPropertyPage::OnInitDialog();
    SetDlgItemTextA(GetSafeHwnd(), IDC_MATERIAL_NAME, m_savedName.c_str());
    SetDlgItemTextA(GetSafeHwnd(), IDC_MATERIAL_TEST_TEXTURE, m_item->GetTestTexture().c_str());
    GetDlgItem(IDC_MATERIAL_SAVE_NEW)->EnableWindow(FALSE);
    m_diffuseSwatch.SetColor(ColourOf(record.diffuse), TRUE);
    m_specularSwatch.SetColor(ColourOf(record.specular), TRUE);
    m_curve.SetColor(ColourOf(record.specular));
    m_curve.SetExponent(m_values.exponent);
    EnableTransparency();
    StartPreview();
    // Set last, because filling the edits above sends change notifications that would otherwise
    // write half-loaded values into the record.
    m_applying = true;
    return TRUE;
}

void CMatSettingsPage::DoDataExchange(CDataExchange* exchange)
{
    CPropertyPage::DoDataExchange(exchange);
    ExchangeWhole(exchange, IDC_MATERIAL_AMBIENT, m_values.ambient);
    ExchangeWhole(exchange, IDC_MATERIAL_DIFFUSE, m_values.diffuse);
    ExchangeWhole(exchange, IDC_MATERIAL_REFLECTION, m_values.reflection);
    ExchangeWhole(exchange, IDC_MATERIAL_TRANSPARENCY, m_values.transparency);
    ExchangeWhole(exchange, IDC_MATERIAL_EXPONENT, m_values.exponent);
    DDX_HostNumber(exchange, IDC_MATERIAL_REFRACTION, m_values.refraction, 7);
    int transparent = m_values.transparent;
    DDX_Check(exchange, IDC_MATERIAL_TRANSPARENT, transparent);
    // The bool travels through an int because DDX_Check needs an int reference.
    m_values.transparent = transparent != FALSE;
    for (const CheckBox& box : kCheckBoxes) {
        int on = (m_values.checks & box.flag) != 0;
        DDX_Check(exchange, box.id, on);
        // While the controls are being loaded `on` is unchanged, so this assignment has no effect;
        // while they are being read it sets or clears the one bit.
        m_values.checks = on ? m_values.checks | box.flag : m_values.checks & ~box.flag;
    }
}

void CMatSettingsPage::PageToRecord()
{
    // If a control's content is refused, the record and the test texture keep their previous
    // values. The callers carry on with those.
    if (!UpdateData(TRUE))
        return;
    m_values.ApplyTo(m_item->Material());
    char path[MAX_PATH] = "";
    GetDlgItemTextA(GetSafeHwnd(), IDC_MATERIAL_TEST_TEXTURE, path, sizeof path);
    m_item->SetTestTexture(path);
    EnableTransparency();
}

void CMatSettingsPage::EnableTransparency()
{
    const BOOL on = IsDlgButtonChecked(IDC_MATERIAL_TRANSPARENT) == BST_CHECKED;
    for (int id : {IDC_MATERIAL_TRANSPARENCY, IDC_MATERIAL_TRANSPARENCY + 1, IDC_MATERIAL_REFRACTION,
                   IDC_MATERIAL_REFRACTION_SPIN})
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(on);
}

BOOL CMatSettingsPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // A notification that is not a spin step goes to the base class; a handled one stops here.
    // lParam is read as a notification header only after it was recognised.
    if (!CSpinCalcEdit::StepNotification(lParam, result))
        return CPropertyPage::OnNotify(wParam, lParam, result);
    // The refraction index goes into the flags at once.
    if (reinterpret_cast<const NMHDR*>(lParam)->idFrom == static_cast<UINT_PTR>(IDC_MATERIAL_REFRACTION_SPIN)) {
        PageToRecord();
        RefreshPreview();
    }
    return TRUE;
}

void CMatSettingsPage::OnValueChanged(UINT id)
{
    if (!m_applying)
        return;
    PageToRecord();
    if (id == static_cast<UINT>(IDC_MATERIAL_EXPONENT))
        m_curve.SetExponent(m_values.exponent);
    RefreshPreview();
}

void CMatSettingsPage::OnCheck(UINT)
{
    if (!m_applying)
        return;
    PageToRecord();
    RefreshPreview();
}

void CMatSettingsPage::OnNameChanged()
{
    if (!m_applying)
        return;
    char name[256] = "";
    GetDlgItemTextA(GetSafeHwnd(), IDC_MATERIAL_NAME, name, sizeof name);
    if (m_savedName != name) {
        GetDlgItem(IDC_MATERIAL_SAVE_NEW)->EnableWindow(TRUE);
        // The item takes the typed name at once, so a later SaveMaterial stores its values in the
        // section of that name.
        m_item->SetMaterialName(name);
    }
}

bool CMatSettingsPage::ChooseColour(float colour[3], CColPreView& swatch)
{
    CColorDialog dialog(swatch.Color(), CC_FULLOPEN, this);
    if (dialog.DoModal() != IDOK)
        return false;
    const COLORREF chosen = dialog.GetColor();
    // Dividing by 255 reverses ColourOf: a chosen 102 becomes 0.4, which is shown as 102 again.
    // Cancelling returns earlier and leaves colour and swatch alone.
    colour[0] = GetRValue(chosen) / 255.0f;
    colour[1] = GetGValue(chosen) / 255.0f;
    colour[2] = GetBValue(chosen) / 255.0f;
    swatch.SetColor(chosen, TRUE);
    return true;
}

void CMatSettingsPage::OnDiffuseColour()
{
    if (ChooseColour(m_item->Material().diffuse, m_diffuseSwatch))
        RefreshPreview();
}

void CMatSettingsPage::OnSpecularColour()
{
    if (!ChooseColour(m_item->Material().specular, m_specularSwatch))
        return;
    // The curve is drawn in the specular colour, so it has to follow the swatch.
    m_curve.SetColor(m_specularSwatch.Color());
    RefreshPreview();
}

void CMatSettingsPage::OnBrowse()
{
    PageToRecord();
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr, this);
    if (dialog.DoModal() != IDOK)
        return;
    SetDlgItemTextA(GetSafeHwnd(), IDC_MATERIAL_TEST_TEXTURE, dialog.GetPathName());
    // The path travels through the edit control, from which PageToRecord copies it into the item
    // before the sphere is rebuilt.
    PageToRecord();
    RefreshPreview();
}

bool CMatSettingsPage::SaveNewFileMaterial()
{
    const std::string& path = m_item->Path();
    const size_t slash = path.find_last_of('\\');
    // The new files go into the folder of the current picture: "C:\m\Gold.mat" gives "C:\m\", with
    // the backslash NewMaterialPath needs.
    const std::string newPath = CMatExplItem::NewMaterialPath(slash == std::string::npos ? "" : path.substr(0, slash + 1));
    if (newPath.empty())
        return true;  // no free number: nothing happens
    const std::string ini = newPath.substr(0, newPath.size() - 4) + ".ini";
    if (!m_item->SaveMaterial(ini))
        return false;
    const CatalogHostCallbacks* slots = HostSlots();
    const bool rendered = m_previewShown && slots && slots->savePreviewPicture &&
                          slots->savePreviewPicture(newPath.c_str(), MaterialPreviewView()) != 0;
    // A material needs both files, so the parameter file is taken back when no picture could be
    // made. That includes the case where no preview is on show. The item moves to the new path
    // only after both steps succeeded.
    if (!rendered) {
        DeleteFileA(ini.c_str());
        return false;
    }
    m_item->SetPath(newPath);
    AfterSaving();
    return true;
}

bool CMatSettingsPage::IsDatabaseMaterial() const
{
    // A copy, because MaterialIniPath may replace its argument. Its result is not needed here,
    // just the database mark.
    std::string path = m_item->Path();
    int database = 0;
    CMatExplItem::MaterialIniPath(path, &database);
    return database != 0;
}

void CMatSettingsPage::AfterSaving()
{
    // The saved state becomes the new starting point: a later Cancel returns to it and not to the
    // state in which the page opened.
    m_savedName = m_item->GetDisplayName();
    GetDlgItem(IDC_MATERIAL_SAVE_NEW)->EnableWindow(FALSE);
    m_backup = m_item->GetMaterial();
    MarkListForRefresh();
}

bool CMatSettingsPage::StoreInDatabase(bool asNew)
{
    const std::string preview = MakeDBItemPreviewFile();
    if (preview.empty())
        return false;
    const CatalogHostCallbacks* slots = HostSlots();
    if (m_previewShown && slots && slots->savePreviewPicture)
        slots->savePreviewPicture(preview.c_str(), MaterialPreviewView());
    char idText[kItemIdTextSize] = "";
    // idText goes in as the current id, or as the mark for a new item, and may come back changed.
    // The item therefore takes its path from it after a successful store.
    std::snprintf(idText, sizeof idText, "%s", asNew ? kNewItemText : m_item->Path().c_str());
    char name[256] = "";
    GetDlgItemTextA(GetSafeHwnd(), IDC_MATERIAL_NAME, name, sizeof name);
    uint8_t record[MaterialRecord::kSize];
    m_item->GetMaterial().Write(record);
    const bool stored =
        TheDBManager().WriteMaterial(record, idText, name, preview.c_str(), m_item->GetTestTexture().c_str()) != 0;
    // The preview is a temporary file that WriteMaterial has finished with, so it goes whether or
    // not the store succeeded.
    DeleteFileA(preview.c_str());
    if (!stored)
        return false;
    m_item->SetPath(idText);
    AfterSaving();
    return true;
}

void CMatSettingsPage::OnSaveNew()
{
    PageToRecord();
    if (IsDatabaseMaterial()) {
        if (!StoreInDatabase(true))
            ShowErrorText(kStoreFailed);
    } else if (!SaveNewFileMaterial()) {
        MessageBoxA(GetSafeHwnd(), ResourceText(kSaveFailed).c_str(), ResourceText(61225).c_str(),
                    MB_OK | MB_ICONEXCLAMATION);
    }
}

BOOL CMatSettingsPage::OnKillActive()
{
    // The record is brought up to date before the page loses focus or the sheet closes. The base
    // call validates again and can keep the page active.
    PageToRecord();
    return CPropertyPage::OnKillActive();
}

void CMatSettingsPage::OnOK()
{
    CPropertyPage::OnOK();
    const std::string& path = m_item->Path();
    if (path.empty())
        return;
    if (IsDatabaseMaterial()) {
        if (!StoreInDatabase(false))
            ShowErrorText(kStoreFailed);
        return;
    }
    const CatalogHostCallbacks* slots = HostSlots();
    if (m_previewShown && slots && slots->savePreviewPicture)
        slots->savePreviewPicture(path.c_str(), MaterialPreviewView());
    std::string ini = path;
    // The parameters are written back when the .ini still exists; a vanished one is not created
    // again.
    if (CMatExplItem::MaterialIniPath(ini, nullptr))
        m_item->SaveMaterial(ini);
    MarkListForRefresh();
}

void CMatSettingsPage::OnCancel()
{
    // The handlers wrote into the item's record directly, colours included, so the whole record is
    // put back.
    m_item->Material() = m_backup;
    char name[256] = "";
    GetDlgItemTextA(GetSafeHwnd(), IDC_MATERIAL_NAME, name, sizeof name);
    if (m_savedName != name)
        m_item->SetMaterialName(m_savedName);
    CPropertyPage::OnCancel();
}

void CMatSettingsPage::StartPreview()
{
    const CatalogHostCallbacks* slots = HostSlots();
    if (!m_preview || !slots)
        return;
    CRect area;
    if (CWnd* frame = GetDlgItem(IDC_ITEM_PREVIEW_FRAME)) {
        // The frame is just a placeholder: it is hidden, and its rectangle, converted from screen
        // to page coordinates, tells the host where to draw.
        frame->ShowWindow(SW_HIDE);
        frame->GetWindowRect(&area);
        ScreenToClient(&area);
    }
    float values[10] = {};
    void* object = nullptr;
    if (!m_item->CreatePreviewObject(&object, values))
        return;
    m_object = static_cast<lmobjtyp*>(object);
    if (slots->showObjectPreview)
        slots->showObjectPreview(m_object, values, GetSafeHwnd(), &area, kPreviewMode, MaterialPreviewView());
    m_previewShown = true;
    // This comes after the host has been given the object, because the sphere raytracer is
    // attached to the host's instance of it. RefreshPreview repeats it for each replacement.
    if (slots->previewScene)
        m_item->PreparePreviewObject(slots->previewScene());
}

void CMatSettingsPage::RefreshPreview()
{
    const CatalogHostCallbacks* slots = HostSlots();
    if (!m_previewShown || !slots)
        return;
    float values[10] = {};
    void* object = nullptr;
    // When no new sphere can be built, the old one stays on show.
    if (!m_item->CreatePreviewObject(&object, values))
        return;
    if (slots->replacePreviewObject)
        slots->replacePreviewObject(object, values);
    // The old object is deleted only after the host has received its replacement; the other way
    // round the host would still be showing a deleted object.
    if (m_object)
        lmDelObj(&m_object);
    m_object = static_cast<lmobjtyp*>(object);
    if (slots->previewScene)
        m_item->PreparePreviewObject(slots->previewScene());
}

void CMatSettingsPage::EndPreview()
{
    if (!m_previewShown)
        return;
    // Clearing the mark first makes a second call do nothing. The host then lets go of the preview
    // before its object is deleted.
    m_previewShown = false;
    if (const CatalogHostCallbacks* slots = HostSlots(); slots && slots->removePreview)
        slots->removePreview();
    if (m_object)
        lmDelObj(&m_object);
}

void CMatSettingsPage::OnDestroy()
{
    // The host was given this page's window for the preview, so the preview is ended while the
    // page is still handling its destruction.
    EndPreview();
    CPropertyPage::OnDestroy();
}
