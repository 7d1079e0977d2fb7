/*
 * Shows one project's data on a property page and keeps two settings behind its controls. SetUp
 * puts the stored settings into the box and the radios and reads the first file into m_project,
 * which ShowProject then displays. Clicks arrive through Command and change no setting: they flip
 * the change flags and report them to the sheet. Apply writes a setting whose flag is up and takes
 * the flag down again.
 */
#include "hvshlext/HvpPropSheet.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "hvshlext/HvShlExtReaders.h"
#include "hvshlext/HvShlExtSettings.h"
#include "hvshlext/HvShlExtText.h"
#include "win/WinControlStyles.h"
#include "win/WinDialog.h"
#include "win/WinMessage.h"
#include "win/WinWindowValues.h"

namespace {

constexpr int kPreviews = 204;
constexpr int kPath = 202;
constexpr int kFurnishingView = 226;  // ShowDesignMode 1
constexpr int kConstructionView = 227;  // ShowDesignMode 0
constexpr int kCreated = 231;
constexpr int kModified = 232;
constexpr int kProjectData = 234;

bool Present(const char* text) { return text && *text; }

// A group is shown when a string of it other than the title and the remark is there.
bool GroupShown(char* const (&group)[kHvProjectStrings])
{
    for (int i : {0, 2, 3, 4, 5, 6, 7})
        if (Present(group[i]))
            return true;
    return false;
}

// With `titled` false, string 1 is dropped even when it is there. Strings 3, 4, 6 and 7 go in
// bare, while 2 and 5 get a blank line and a label line of their own.
void AddGroupLines(std::vector<std::string>& lines, UINT name, char* const (&group)[kHvProjectStrings], bool titled)
{
    lines.push_back("--" + HvShlExtLoadString(name) + "--");
    lines.emplace_back();
    for (int i = 0; i < kHvProjectStrings; ++i) {
        if (!Present(group[i]))
            continue;
        const std::string text = group[i];
        switch (i) {
        case 0: lines.push_back(HvShlExtLoadString(kHvStringName) + ": " + text); break;
        case 1:
            if (titled)
                lines.push_back(HvShlExtLoadString(kHvStringTitle) + ": " + text);
            break;
        case 2:
        case 5:
            lines.emplace_back();
            lines.push_back(HvShlExtLoadString(i == 2 ? kHvStringAddress : kHvStringInformation) + " ");
            lines.push_back(text);
            break;
        case 8: {
            lines.emplace_back();
            lines.push_back(HvShlExtLoadString(kHvStringRemark) + " ");
            // For "a\n\nb" the passes give "a" (0 to 1), nothing (2 to 2) and "b" (3 to 4); start
            // becomes 5 and the loop ends. Empty lines are thus left out, and an absent line feed
            // counts as one at the end of the text.
            size_t start = 0;
            while (start <= text.size()) {
                const size_t end = std::min(text.find('\n', start), text.size());
                if (end > start)
                    lines.push_back(text.substr(start, end - start));
                start = end + 1;
            }
            break;
        }
        default: lines.push_back(text); break;
        }
    }
}

}  // namespace

// The record's size and wanted items must be in place before SetUp hands it to the reader.
HvpPropSheet::HvpPropSheet(UINT dialog, UINT icon, uint32_t items)
    : CShellPropSheetPage(dialog, icon, "Projektinfo")
{
    m_project.size = sizeof m_project;
    m_project.flags = items;
}

HvpPropSheet::~HvpPropSheet() { HvShlExtFreeProjectInfo(&m_project); }

std::vector<std::string> HvpPropSheet::ProjectLines(const HvProjectInfo& project)
{
    std::vector<std::string> lines;
    if (GroupShown(project.project))
        AddGroupLines(lines, kHvStringProject, project.project, false);
    // The pairs hold pointers, so no group is copied.
    for (const auto& [name, group] : {std::pair{kHvStringArchitect, &project.architect},
                                      std::pair{kHvStringClient, &project.client}}) {
        if (!GroupShown(*group))
            continue;
        lines.emplace_back();
        AddGroupLines(lines, name, *group, true);
    }
    return lines;
}

void HvpPropSheet::SetUp()
{
    HWND page = PageWindow();
    const bool furnishing = HvShlExtGetShowDesignMode() != 0;
    // ViewClicked compares against this, so it must name the radio that is checked here.
    // CheckDlgButton sends no click notice, so the change flags stay down during set-up.
    m_currentView = furnishing ? kFurnishingView : kConstructionView;
    CheckDlgButton(page, m_currentView, BST_CHECKED);
    const bool previews = HvShlExtGetShowPreviews() != 0;
    CheckDlgButton(page, kPreviews, previews ? BST_CHECKED : BST_UNCHECKED);
    EnableWindow(GetDlgItem(page, kFurnishingView), previews);
    EnableWindow(GetDlgItem(page, kConstructionView), previews);
    // A file that cannot be read keeps the template's texts, which alone would pass for an empty
    // project: the list says why they stand.
    if (HvShlExtReadProjectInfo(Files().front().c_str(), &m_project))
        ShowProject();
    else
        FillList(kProjectData, {HvShlExtLoadString(kHvStringUnreadable)});
}

void HvpPropSheet::ShowProject()
{
    HWND page = PageWindow();
    SetDlgItemTextA(page, kPath, ShownPath().c_str());
    // Without a project-data chunk the times stay cleared, and the page says there is no date.
    const SYSTEMTIME none{};
    // SYSTEMTIME is eight 16-bit fields without padding, so comparing the bytes compares the
    // values.
    if (std::memcmp(&m_project.modified, &none, sizeof none) != 0)
        SetDlgItemTextA(page, kModified, HvShlExtFormatDate(m_project.modified).c_str());
    if (std::memcmp(&m_project.created, &none, sizeof none) != 0)
        SetDlgItemTextA(page, kCreated, HvShlExtFormatDate(m_project.created).c_str());
    FillList(kProjectData, ProjectLines(m_project));
}

bool HvpPropSheet::Command(int id)
{
    switch (id) {
    case kPreviews: PreviewsClicked(); return true;
    case kFurnishingView:
    case kConstructionView: ViewClicked(id); return true;
    default: return false;
    }
}

// Each click turns the box over, so flipping the flag is enough: after two clicks the box is back
// at its old state and Apply has nothing to write.
void HvpPropSheet::PreviewsClicked()
{
    HWND page = PageWindow();
    m_previewsChanged = !m_previewsChanged;
    TellSheetOfFlags();
    const bool previews = IsDlgButtonChecked(page, kPreviews) == BST_CHECKED;
    EnableWindow(GetDlgItem(page, kFurnishingView), previews);
    EnableWindow(GetDlgItem(page, kConstructionView), previews);
}

void HvpPropSheet::ViewClicked(int radio)
{
    // A click on the radio already chosen must not flip the flag. From 226 to 227 raises it, and
    // back to 226 lowers it, because with two views a second change restores the first.
    if (radio == m_currentView || IsDlgButtonChecked(PageWindow(), radio) != BST_CHECKED)
        return;
    m_designChanged = !m_designChanged;
    TellSheetOfFlags();
    m_currentView = radio;
}

void HvpPropSheet::Apply()
{
    HWND page = PageWindow();
    if (m_previewsChanged) {
        const UINT state = IsDlgButtonChecked(page, kPreviews);
        // Any state other than these two leaves the stored setting alone.
        if (state == BST_CHECKED || state == BST_UNCHECKED)
            HvShlExtSetShowPreviews(state == BST_CHECKED ? 1 : 0);
        HvShlExtShowRestartNote(page);
        m_previewsChanged = false;
    }
    if (m_designChanged) {
        // Radio 226 alone decides: checked stores 1, otherwise 0.
        HvShlExtSetShowDesignMode(IsDlgButtonChecked(page, kFurnishingView) == BST_CHECKED ? 1 : 0);
        HvShlExtShowRestartNote(page);
        m_designChanged = false;
    }
}
