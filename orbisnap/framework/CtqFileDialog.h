// The common open and save dialog: a filter string built from a list of filters of three kinds,
// single or multiple selection, and the chosen paths answered sorted.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/CtvString.h"
#include "mfc/CFileDialog.h"

class CtqFileDialog : public CFileDialog {
public:
    // The two kinds of filter that are not a pattern.
    static constexpr const char* kAllKnownKind = "all_known";
    static constexpr const char* kSpecificKind = "specific";
    static constexpr int kAllFilesMessage = 200002;
    // The file name buffer of a multiple selection; an answer that does not fit is still taken
    // whole by the class library.
    static constexpr size_t kMultipleSelectionBuffer = 0x8000;

    CtqFileDialog();
    ~CtqFileDialog() override;

    void SetTitle(const CtvString& title) { m_title = title; }
    void SetFileName(const CtvString& name) { m_fileName = name; }
    void SetDefaultExtension(const CtvString& extension) { m_defaultExtension = extension; }
    void SetInitialFolder(const CtvString& folder) { m_initialFolder = folder; }
    void SetMultipleSelection(bool on) { m_multipleSelection = on; }

    void AddFilter(const CtvString& description, const CtvString& pattern);
    // Every other filter's pattern in one entry.
    void AddAllKnownFilter(const CtvString& description);
    // A filter named after one file, whose name is also the initial file name.
    void AddSpecificFilter(const CtvString& name);
    void AddDefaultFilter();  // "All Files", *.*

    // True when the person confirmed; the chosen paths are then sorted.
    bool Run(bool open);
    // Empty when n is not below the number of chosen paths.
    CtvString GetPathName(int n) const;
    void GetPathNames(std::vector<CtvString>& paths) const { paths = m_paths; }
    int GetPathCount() const { return static_cast<int>(m_paths.size()); }

    // The filters as the dialog takes them: "|" turned into zero bytes, three more zeros at the end.
    std::string BuildFilterString() const;

    using CFileDialog::GetPathName;

private:
    struct Filter {
        CtvString text;
        CtvString kind;
    };
    std::vector<Filter> m_filters;
    std::vector<CtvString> m_paths;
    CtvString m_title, m_fileName, m_defaultExtension, m_initialFolder;
    bool m_multipleSelection = false;
    // Kept for the run: the dialog reads them by pointer.
    std::string m_filterBytes, m_titleText, m_folderText;
};
