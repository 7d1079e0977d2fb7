/*
 * Fills the common file dialog's OPENFILENAME from settings gathered beforehand, runs the dialog
 * and keeps the chosen paths. Filters are stored in the order added and turned into the dialog's
 * zero-separated list at each Run, which also picks open or save, prepares the name buffer and
 * lends pointers to strings held in members. The paths are emptied at the start of a run, so a
 * cancelled one leaves none.
 */
#include "CtqFileDialog.h"

#include <algorithm>
#include <cstring>

#include "core/CtvMessageServer.h"

namespace {

constexpr DWORD kConstructionFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
constexpr DWORD kAddedFlags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
constexpr size_t kSingleSelectionBuffer = 260;  // one path
constexpr const char* kAllFilesPattern = "*.*";

std::string Text(const CtvString& text)
{
    CtvString copy = text;
    return copy.GetMultiByte();
}

}  // namespace

CtqFileDialog::CtqFileDialog() : CFileDialog(TRUE, nullptr, nullptr, kConstructionFlags)
{
    // Added to the flags, not assigned, so that those the base constructor set survive.
    m_ofn.Flags |= kAddedFlags;
}

CtqFileDialog::~CtqFileDialog() = default;

void CtqFileDialog::AddFilter(const CtvString& description, const CtvString& pattern)
{
    m_filters.push_back(Filter{description, pattern});
}

void CtqFileDialog::AddAllKnownFilter(const CtvString& description)
{
    m_filters.push_back(Filter{description, CtvString(kAllKnownKind)});
}

void CtqFileDialog::AddSpecificFilter(const CtvString& name) { m_filters.push_back(Filter{name, CtvString(kSpecificKind)}); }

void CtqFileDialog::AddDefaultFilter()
{
    CtvString text = CtvMessageServer::GetInstance()->GetMessage(kAllFilesMessage);
    if (text.IsEmpty())
        text = "All Files";
    AddFilter(text, CtvString(kAllFilesPattern));
}

std::string CtqFileDialog::BuildFilterString() const
{
    std::string filter;
    for (const Filter& f : m_filters) {
        const std::string text = Text(f.text), kind = Text(f.kind);
        // The two special kinds share the field with real patterns and are told apart by their
        // text alone.
        if (kind == kAllKnownKind) {
            filter += text + "|";
            for (const Filter& other : m_filters) {
                const std::string pattern = Text(other.kind);
                // With *.jpg and *.png listed the entry's pattern becomes "*.jpg;*.png;". The
                // pattern *.* is left out because it would let every file through.
                if (pattern != kAllFilesPattern && pattern != kAllKnownKind && pattern != kSpecificKind)
                    filter += pattern + ";";
            }
            filter += "|";
        } else if (kind == kSpecificKind) {
            // The file name serves as both the shown text and the pattern, so the entry matches
            // that one file.
            filter += text + "|" + text + "|";
        } else {
            // JPEG with *.jpg becomes "JPEG (*.jpg)|*.jpg|".
            filter += text + " (" + kind + ")|" + kind + "|";
        }
    }
    std::replace(filter.begin(), filter.end(), '|', '\0');
    // The dialog reads strings until it meets an empty one, so the list has to end in at least two
    // zeros.
    filter.append(3, '\0');
    return filter;
}

bool CtqFileDialog::Run(bool open)
{
    m_bOpenFileDialog = open ? TRUE : FALSE;
    if (m_filters.empty())
        AddDefaultFilter();
    m_paths.clear();

    CtvString initialName = m_fileName;
    // The first specific filter's name wins over the one given to SetFileName.
    for (const Filter& f : m_filters)
        if (Text(f.kind) == kSpecificKind) {
            initialName = f.text;
            break;
        }
    const std::string name = Text(initialName);
    // A single selection needs one byte beyond the name, so that the zero fill still ends it: a
    // 300-byte name gets 301 bytes, a short one 260.
    const size_t bufferSize =
        m_multipleSelection ? kMultipleSelectionBuffer : std::max(kSingleSelectionBuffer, name.size() + 1);
    std::vector<char> fileBuffer(bufferSize, '\0');
    // A multiple selection starts from an empty buffer.
    if (!m_multipleSelection)
        std::memcpy(fileBuffer.data(), name.data(), name.size());
    m_ofn.lpstrFile = fileBuffer.data();
    m_ofn.nMaxFile = static_cast<DWORD>(bufferSize);
    if (m_multipleSelection)
        m_ofn.Flags |= OFN_ALLOWMULTISELECT;
    else
        m_ofn.Flags &= ~static_cast<DWORD>(OFN_ALLOWMULTISELECT);

    m_filterBytes = BuildFilterString();
    m_ofn.lpstrFilter = m_filterBytes.data();
    m_titleText = Text(m_title);
    m_ofn.lpstrTitle = m_titleText.empty() ? nullptr : m_titleText.c_str();
    if (!m_defaultExtension.IsEmpty())
        SetDefExt(Text(m_defaultExtension).c_str());
    m_folderText = Text(m_initialFolder);
    m_ofn.lpstrInitialDir = m_folderText.empty() ? nullptr : m_folderText.c_str();

    const bool confirmed = DoModal() == IDOK;
    if (confirmed) {
        if (m_multipleSelection) {
            for (POSITION position = GetStartPosition(); position;)
                m_paths.emplace_back(static_cast<LPCSTR>(GetNextPathName(position)));
        } else {
            m_paths.emplace_back(static_cast<LPCSTR>(CFileDialog::GetPathName()));
        }
        std::sort(m_paths.begin(), m_paths.end());
    }
    // The buffer of this run goes with it; the class library may have taken a larger answer into
    // its own, which it keeps.
    if (m_ofn.lpstrFile == fileBuffer.data()) {
        m_ofn.lpstrFile = nullptr;
        m_ofn.nMaxFile = 0;
    }
    return confirmed;
}

CtvString CtqFileDialog::GetPathName(int n) const
{
    if (n < 0 || n >= static_cast<int>(m_paths.size()))
        return CtvString();
    return m_paths[static_cast<size_t>(n)];
}
