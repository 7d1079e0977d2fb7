// The page that edits a material: colours, the ambient, diffuse and reflection coefficients in
// per cent, the highlight exponent with its curve, transparency and refraction, the flags and the
// test texture, with the host's live preview of the material on a sphere. A changed name can be
// saved as a new material beside the old one.
#pragma once

#include <cstdint>
#include <string>

#include "hvexpldb/CColPreView.h"
#include "hvexpldb/CSpinCalcEdit.h"
#include "hvexpldb/CWndCurve.h"
#include "hvexpldb/MaterialRecord.h"
#include "mfc/CPropertyPage.h"

class CMatExplItem;
struct lmobjtyp;

// What the page shows of a record.
struct MaterialPageValues {
    int ambient = 0, diffuse = 0, reflection = 0;  // per cent
    bool transparent = false;
    int transparency = 1;  // per cent
    double refraction = 1.2;
    int exponent = 0;
    uint32_t checks = 0;  // flags 0x01 to 0x40

    static MaterialPageValues Of(const MaterialRecord& record);
    // Writes the values into the record; its colours, texture index and derived values other
    // than the exponent's stay.
    void ApplyTo(MaterialRecord& record) const;
};

// The host's view of the preview scene: box minimum, box maximum and view vector.
float* MaterialPreviewView();

class CMatSettingsPage : public CPropertyPage {
    DECLARE_DYNAMIC(CMatSettingsPage)
public:
    CMatSettingsPage(CMatExplItem* item, int preview);
    ~CMatSettingsPage() override;

    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    void OnOK() override;
    void OnCancel() override;

    MaterialPageValues m_values;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    afx_msg void OnDestroy();
    afx_msg void OnDiffuseColour();
    afx_msg void OnSpecularColour();
    afx_msg void OnBrowse();
    afx_msg void OnSaveNew();
    afx_msg void OnNameChanged();
    afx_msg void OnValueChanged(UINT id);
    afx_msg void OnCheck(UINT id);

private:
    void PageToRecord();
    void EnableTransparency();
    bool ChooseColour(float colour[3], CColPreView& swatch);
    void StartPreview();
    void RefreshPreview();
    void EndPreview();
    bool SaveNewFileMaterial();
    // Writes a database material into the write database, as a new material or over the entry
    // (its changed copy); the host renders its picture into the exchange file first.
    bool StoreInDatabase(bool asNew);
    void AfterSaving();
    bool IsDatabaseMaterial() const;

    CMatExplItem* m_item;
    int m_preview;
    MaterialRecord m_backup;
    std::string m_savedName;
    bool m_applying = false;
    bool m_previewShown = false;
    lmobjtyp* m_object = nullptr;
    CColPreView m_diffuseSwatch, m_specularSwatch;
    CWndCurve m_curve;
    CSpinCalcEdit m_edits[6];
    DECLARE_MESSAGE_MAP()
};
