// The editor's close prompt: what to do with changes not yet applied to the building.
#pragma once

#include <cstdint>

#include "mfc/CDialog.h"

namespace tegulon {

class AskSave : public CDialog {
public:
    explicit AskSave(CWnd* owner = nullptr);
    // 1 apply to the building, 6 save to a plan file, 7 discard, 2 keep working (also when the
    // prompt is left with Escape, the one answer that loses nothing).
    int16_t dlgResult = 2;

protected:
    void OnHalvo() { Answer(1); }
    void OnSave() { Answer(6); }
    void OnNo() { Answer(7); }
    void OnCancel() override { Answer(2); }
    void OnOK() override { Answer(1); }
    DECLARE_MESSAGE_MAP()

private:
    void Answer(int16_t result);
};

}  // namespace tegulon
