// The set-up check that runs before the catalogue first opens its databases, and the dialog in
// which the user points to the missing database components and database files. The dialog
// registers the components it is given and writes the two database keys.
#pragma once

#include <string>

#include "mfc/CDialog.h"

class CDBInitDlg : public CDialog {
public:
    // The paths the dialog knows, by row.
    enum Row { kEngine, kJetProvider, kJolt, kOleDb, kFurniture, kObjectDatabase, kWriteDatabase, kRowCount };

    explicit CDBInitDlg(std::string catalogueKey, CWnd* parent = nullptr);

    // The whole check: 1 when every needed component and both databases are found; with `show`
    // the dialog asks for what is missing, and the result is then whether the components and the
    // standard database are known.
    static int CheckSetup(const std::string& catalogueKey, int show);

    const std::string& Path(Row row) const { return m_paths[row]; }
    bool NewerEngine() const { return m_newerEngine; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void SearchComponents();
    void ReadSettings();
    bool Complete() const;
    bool Validate(Row row, int control, bool registerIt, const std::string& displayName);
    void Browse(int edit, unsigned filterId, const char* extension, const std::string& fileName);
    afx_msg void OnBrowseEngine();
    afx_msg void OnBrowseJetProvider();
    afx_msg void OnBrowseJolt();
    afx_msg void OnBrowseOleDb();
    afx_msg void OnBrowseFurniture();
    afx_msg void OnBrowseObjectDatabase();
    afx_msg void OnBrowseWriteDatabase();
    afx_msg void OnSetupHelp();

    std::string m_catalogueKey;  // with its "\DB"
    std::string m_paths[kRowCount];
    std::string m_objectLabel = "*.mdb";
    std::string m_writeLabel = "*.mdb";
    bool m_newerEngine = false;
    bool m_databasesOnly = false;  // the template of an installation with the newer engine
    DECLARE_MESSAGE_MAP()
};
