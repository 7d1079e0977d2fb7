// The preferences dialog: the document's rendering defaults (orientation, crop, full sphere, high
// definition, default focal length, render heights, JPEG quality). OK copies them to the document,
// which stores them when it goes; Cancel changes nothing.
#pragma once

#include "framework/CtqDialog.h"

class CstimDoc;

class CstimPrefsDlg : public CtqDialog {
public:
    // Without a document, the wizard's.
    explicit CstimPrefsDlg(CWnd* parent = nullptr, CstimDoc* document = nullptr);

    int GetGroupId() override { return kGroupId; }
    void BindControls() override {}  // plain controls, exchanged with the members

    // The controls' values; check boxes 0 or 1.
    int m_rotate = 0;
    int m_flip = 0;
    int m_autoCrop = 0;
    int m_fullSphere = 0;
    int m_highDefinition = 0;
    double m_defaultFocal = 0;
    int m_renderHeight = 0;
    int m_hdRenderHeight = 0;
    int m_jpegQuality = 0;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* exchange) override;

private:
    static constexpr int kGroupId = 138;  // the dialog's own, with no bound controls

    CstimDoc* m_document;
};
