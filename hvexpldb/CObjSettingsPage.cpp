/*
 * Edits the texts, name and placement stored in an object file. The constructor takes a snapshot
 * of the file, data exchange carries it to the controls and back, and the change handlers mark
 * which fields were touched. OnOK then reads the file afresh, lays the marked fields over what it
 * finds and writes the result. The texts travel as one chunk written through the rendering
 * library, while ObjectPlacement patches the header, so the two are saved in separate steps, texts
 * first.
 */
#include "hvexpldb/CObjSettingsPage.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "HvRender/HvRender.h"
#include "HvRender/ObjectFile.h"
#include "hvexpldb/ExplorerHelpers.h"
#include "hvexpldb/HvExplDBResources.h"
#include "hvexpldb/ObjectFileRecord.h"
#include "mfc/CDataExchange.h"
#include "win/AtomicFile.h"
#include "win/ByteOrder.h"
#include "win/WinCommonControls.h"
#include "win/WinMessageBox.h"
#include "win/WinPath.h"

namespace {

// Byte offsets within the header. Flags, height and centre are four-byte little-endian values; the
// name's length is the single byte just before the name.
constexpr size_t kFlagsAt = 92, kHeightAt = 104, kCentreAt = 108, kNameLengthAt = 120, kNameAt = 121;

// The four article texts by position; a lone blank stands for an empty text.
void SplitArticleTexts(const std::string& bytes, CString texts[4])
{
    // Texts that the bytes do not reach keep what the caller passed in. "A", NUL, blank, NUL gives
    // "A" and an empty text, and leaves the last two untouched.
    size_t at = 0;
    for (int i = 0; i < 4 && at < bytes.size(); ++i) {
        const size_t end = bytes.find('\0', at);
        std::string text = bytes.substr(at, end == std::string::npos ? std::string::npos : end - at);
        texts[i] = text == " " ? "" : text.c_str();
        // A last text without its NUL is still taken, up to the end of the bytes.
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
}

}  // namespace

// On failure the fields keep their former values, as both tests come before the first assignment.
bool ObjectPlacement::Read(const std::string& windowsPath)
{
    std::string bytes;
    if (!ReadWholeFile(windowsPath, bytes) || bytes.size() < kHeaderSize)
        return false;
    const auto* header = reinterpret_cast<const unsigned char*>(bytes.data());
    flags = win::ReadLittleEndian32(header + kFlagsAt);
    height = win::ReadLittleEndianFloat(header + kHeightAt);
    centreHeight = win::ReadLittleEndianFloat(header + kCentreAt);
    // The length byte can say up to 255; the cap keeps the copy out of the information block
    // behind the name.
    const size_t length = std::min<size_t>(header[kNameLengthAt], kLongestName);
    name.assign(bytes, kNameAt, length);
    // A NUL inside the stated length ends the name early: length 10 over "Lamp" and zeros gives
    // "Lamp".
    name = name.substr(0, name.find('\0'));
    return true;
}

// Starts from the file's present bytes and patches these fields in place, so the rest of the
// header and the chunks behind it are carried over.
bool ObjectPlacement::Write(const std::string& windowsPath) const
{
    std::string bytes, posix;
    if (!ReadWholeFile(windowsPath, bytes) || bytes.size() < kHeaderSize || !win::ToPosixPath(windowsPath, posix) ||
        name.size() > kLongestName)
        return false;
    auto* header = reinterpret_cast<unsigned char*>(bytes.data());
    win::WriteLittleEndian32(header + kFlagsAt, flags);
    win::WriteLittleEndianFloat(header + kHeightAt, height);
    win::WriteLittleEndianFloat(header + kCentreAt, centreHeight);
    header[kNameLengthAt] = static_cast<unsigned char>(name.size());
    // Clears bytes 121 to 219 first, so that a shorter name leaves no tail of a longer one and a
    // name of 98 characters still has its NUL.
    std::memset(header + kNameAt, 0, kLongestName + 1);
    std::memcpy(header + kNameAt, name.data(), name.size());
    return win::WriteFileAtomically(posix, bytes);
}

// The ceiling bit counts only together with kFixed; without kFixed the answer is by default,
// whatever the ceiling bit says.
ObjectPlacement::Choice ObjectPlacement::GetChoice() const
{
    if (!(flags & kFixed))
        return kByDefault;
    return (flags & kCeiling) ? kOnCeiling : kFloor;
}

// Replaces the three placement bits and keeps the others: the floor gives 0x28, the ceiling 0x38,
// by default none. Flags of 0x39 set to the floor become 0x29.
void ObjectPlacement::SetChoice(Choice choice)
{
    flags &= ~(kFixed | kCeiling | kFixedMark);
    if (choice == kFloor)
        flags |= kFixed | kFixedMark;
    else if (choice == kOnCeiling)
        flags |= kFixed | kCeiling | kFixedMark;
}

// The file stores the centre, the page shows the bottom: a height of 0.8 m centred at 1.2 m has
// its bottom at 80 cm.
double ObjectPlacement::BottomCentimetres() const { return (centreHeight - height / 2.0) * 100.0; }

// Needs `height` to be read already: 50 cm with a height of 0.8 m puts the centre at 0.9 m.
void ObjectPlacement::SetBottomCentimetres(double centimetres)
{
    centreHeight = static_cast<float>(centimetres / 100.0 + height / 2.0);
}

// The first range entry counts on consecutive ids from maker to description, because the handler
// and the data exchange both use the distance from the first id as index into the four texts.
IMPLEMENT_DYNAMIC(CObjSettingsPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CObjSettingsPage, CPropertyPage)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_OBJECT_MAKER, IDC_OBJECT_DESCRIPTION, OnTextChanged)
    ON_EN_CHANGE(IDC_OBJECT_NAME, OnNameChanged)
    ON_EN_CHANGE(IDC_OBJECT_HEIGHT, OnHeightChanged)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_OBJECT_ON_FLOOR, IDC_OBJECT_BY_DEFAULT, OnChoice)
END_MESSAGE_MAP()

CObjSettingsPage::CObjSettingsPage(const std::string& path, const ObjectFileRecord* record)
    : CPropertyPage(IDD_OBJECT_SETTINGS), m_path(path)
{
    // Declared outside the branch because `record` may point to it until the constructor ends.
    ObjectFileRecord own;
    if (!record) {
        own.Read(path);
        record = &own;
    }
    // A file that does not read as an object has nothing the page may rewrite.
    m_textsRead = record->read;
    if (m_textsRead)
        SplitArticleTexts(record->articleTexts, m_texts);
    // The header is read only for a file that reads as an object, so m_placementRead implies
    // m_textsRead.
    m_placementRead = m_textsRead && m_placement.Read(path);
    if (m_placementRead) {
        m_name = m_placement.name.c_str();
        m_choice = m_placement.GetChoice();
        m_bottom = m_placement.BottomCentimetres();
    }
}

BOOL CObjSettingsPage::OnInitDialog()
{
    // The base call fills the controls through DoDataExchange, so the height edit is subclassed
    // before it.
    m_heightEdit.SubclassDlgItem(IDC_OBJECT_HEIGHT, this);
    CPropertyPage::OnInitDialog();
    // Limits what can be typed; DoDataExchange checks the length again when the page is read back.
    SendDlgItemMessage(IDC_OBJECT_NAME, EM_LIMITTEXT, kLongestName, 0);
    // Reads the radio buttons, hence after the base call has set them.
    EnableHeight();
    for (int id = IDC_OBJECT_MAKER; id <= IDC_OBJECT_DESCRIPTION; ++id)
        if (CWnd* field = GetDlgItem(id))
            field->EnableWindow(m_textsRead);
    if (!m_placementRead)
        for (int id : {IDC_OBJECT_NAME, IDC_OBJECT_ON_FLOOR, IDC_OBJECT_ON_CEILING, IDC_OBJECT_BY_DEFAULT, IDC_OBJECT_HEIGHT,
                       IDC_OBJECT_HEIGHT_UNIT, IDC_OBJECT_HEIGHT_SPIN})
            if (CWnd* field = GetDlgItem(id))
                field->EnableWindow(FALSE);
    // Filling the edits fires the change handlers, which ignore it until m_initialised is set at
    // the end. That flag is not cleared again, so this reset also drops marks made while a window
    // created later is filled.
    std::fill(std::begin(m_textChanged), std::end(m_textChanged), false);
    m_nameChanged = m_heightChanged = m_choiceChanged = false;
    m_initialised = true;
    return TRUE;
}

void CObjSettingsPage::DoDataExchange(CDataExchange* exchange)
{
    CPropertyPage::DoDataExchange(exchange);
    for (int i = 0; i < 4; ++i)
        DDX_Text(exchange, IDC_OBJECT_MAKER + i, m_texts[i]);
    DDX_Text(exchange, IDC_OBJECT_NAME, m_name);
    // Fail throws, so the choice and the height below are not taken over from the controls when
    // the name is too long.
    if (exchange->m_bSaveAndValidate && m_name.GetLength() > kLongestName) {
        MessageBoxA(GetSafeHwnd(), "Le nom ne doit pas dépasser 98 caractères.", "Propriétés",
                    MB_OK | MB_ICONEXCLAMATION);
        exchange->PrepareEditCtrl(IDC_OBJECT_NAME);
        exchange->Fail();
    }
    // The button's position in the group serves as ObjectPlacement::Choice, 0 to 2, which OnOK
    // casts back; the buttons must keep the order of the enum.
    DDX_Radio(exchange, IDC_OBJECT_ON_FLOOR, m_choice);
    DDX_HostNumber(exchange, IDC_OBJECT_HEIGHT, m_bottom, 7);
}

// The spin control's steps are offered to the calculating edit first; the base class sees what it
// declines.
BOOL CObjSettingsPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    return CSpinCalcEdit::StepNotification(lParam, result) ? TRUE : CPropertyPage::OnNotify(wParam, lParam, result);
}

void CObjSettingsPage::OnTextChanged(UINT id)
{
    if (m_initialised && id >= IDC_OBJECT_MAKER && id <= IDC_OBJECT_DESCRIPTION)
        MarkChanged(m_textChanged[id - IDC_OBJECT_MAKER]);
}

void CObjSettingsPage::OnNameChanged()
{
    if (m_initialised)
        MarkChanged(m_nameChanged);
}

void CObjSettingsPage::OnHeightChanged()
{
    if (m_initialised)
        MarkChanged(m_heightChanged);
}

void CObjSettingsPage::OnChoice(UINT)
{
    if (m_initialised)
        MarkChanged(m_choiceChanged);
    EnableHeight();
}

void CObjSettingsPage::MarkChanged(bool& field)
{
    field = true;
    // The sheet's "Appliquer" writes what is marked (OnApply calls OnOK) and greys again after.
    SetModified(TRUE);
}

void CObjSettingsPage::EnableHeight()
{
    // Asks the button and not m_choice, which follows the controls only at the next data exchange.
    const BOOL byDefault = m_placementRead && IsDlgButtonChecked(IDC_OBJECT_BY_DEFAULT) == BST_CHECKED;
    for (int id : {IDC_OBJECT_HEIGHT, IDC_OBJECT_HEIGHT_UNIT, IDC_OBJECT_HEIGHT_SPIN})
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(byDefault);
}

bool CObjSettingsPage::AnyTextChanged() const
{
    return std::any_of(std::begin(m_textChanged), std::end(m_textChanged), [](bool changed) { return changed; });
}

void CObjSettingsPage::RefuseEdits() const
{
    std::string shown;
    // A path that cannot be converted is shown as it was given.
    if (!win::ToPosixPath(m_path, shown))
        shown = m_path;
    const std::string text = "Le fichier <" + shown +
                             "> ne se lit plus comme un objet : les propriétés modifiées n'y ont pas été enregistrées.";
    MessageBoxA(GetSafeHwnd(), text.c_str(), "Propriétés", MB_OK | MB_ICONEXCLAMATION);
}

void CObjSettingsPage::OnOK()
{
    CPropertyPage::OnOK();
    bool textChanged[4];
    // The marks are copied before they are cleared, since the merge below needs them. Clearing
    // them now, whatever the outcome, lets a further OnOK without new edits return before it
    // touches the file.
    std::copy(std::begin(m_textChanged), std::end(m_textChanged), textChanged);
    const bool texts = m_textsRead && AnyTextChanged(), header = m_placementRead && HeaderChanged();
    const bool nameChanged = m_nameChanged, heightChanged = m_heightChanged, choiceChanged = m_choiceChanged;
    std::fill(std::begin(m_textChanged), std::end(m_textChanged), false);
    m_nameChanged = m_heightChanged = m_choiceChanged = false;
    if (!texts && !header)
        return;
    // The file as it is now: its other fields may have changed since the page was made.
    ObjectFileRecord current;
    if (!current.Read(m_path)) {
        RefuseEdits();
        return;
    }
    bool written = true;
    if (texts) {
        CString kept[4];
        // The chunk holds the four texts together, so the unchanged ones must be written along
        // with the edited ones. With only the price edited, texts 0, 1 and 3 come from the file
        // and text 2 from the page.
        SplitArticleTexts(current.articleTexts, kept);
        std::vector<std::string> merged;
        for (int i = 0; i < 4; ++i)
            merged.emplace_back(textChanged[i] ? m_texts[i].operator LPCSTR() : kept[i].operator LPCSTR());
        const std::string chunk = hvrender::ArticleTextsChunk(merged);
        written = LMOWriteChunk(m_path.c_str(), kLmChunkArticleTexts, chunk.data(), static_cast<uint32_t>(chunk.size())) != 0;
    }
    // Runs after the chunk is written and reads the file again: Write replaces the whole file, and
    // bytes read earlier would undo the new texts.
    if (written && header) {
        ObjectPlacement placement;
        written = placement.Read(m_path);
        if (written) {
            if (nameChanged)
                placement.name = m_name.operator LPCSTR();
            if (choiceChanged)
                placement.SetChoice(static_cast<ObjectPlacement::Choice>(m_choice));
            // The centre is worked out with the object's height as the file states it now, not as
            // it was when the page was made.
            if (heightChanged)
                placement.SetBottomCentimetres(m_bottom);
            written = placement.Write(m_path);
        }
    }
    if (!written)
        RefuseEdits();
    // The list shows the object's new name and texts.
    MarkListForRefresh();
}
