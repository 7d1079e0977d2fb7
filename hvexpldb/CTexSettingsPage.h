// The size page of a texture file: its real-world width and height in metres, kept in the
// bitmap file's resolution (pixels per metre). Pictures that are not Windows bitmaps have no
// place for it, so their metre fields are read only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "hvexpldb/CSpinCalcEdit.h"
#include "mfc/CPropertyPage.h"

class CDIB;

class CTexSettingsPage : public CPropertyPage {
    DECLARE_DYNAMIC(CTexSettingsPage)
public:
    explicit CTexSettingsPage(const std::string& path);
    ~CTexSettingsPage() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    // Pixels per metre of a side: trunc(pixels / metres + 0.5), 0 for a size below 0.0001 m.
    static LONG Resolution(int32_t pixels, double metres);

    double m_widthMetres = 0, m_heightMetres = 0;
    int32_t m_pixelWidth = 0, m_pixelHeight = 0;
    std::pair<LONG, LONG> m_storedResolution{0, 0};  // pixels per metre, as the file holds them
    bool m_modified = false;
    bool m_bitmapFile = false;  // read as a Windows bitmap file: its resolution can be written

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    afx_msg void OnSizeChanged();

private:
    std::string m_path;
    std::unique_ptr<CDIB> m_bitmap;
    CSpinCalcEdit m_widthEdit, m_heightEdit;
    bool m_initialised = false;
    DECLARE_MESSAGE_MAP()
};
