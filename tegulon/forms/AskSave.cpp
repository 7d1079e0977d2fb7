/*
 * Runs the modal close prompt: the button handlers pass their codes to Answer, which stores the
 * code and ends the dialog, and RunAskSave returns what was stored.
 */
#include "tegulon/forms/AskSave.h"

#include "tegulon/Forms.h"
#include "tegulon/resource.h"

namespace tegulon {

BEGIN_MESSAGE_MAP(AskSave, CDialog)
    ON_BN_CLICKED(IDC_BTNHALVO, OnHalvo)
    ON_BN_CLICKED(IDC_BTNSAVE, OnSave)
    ON_BN_CLICKED(IDC_BTNNO, OnNo)
    ON_BN_CLICKED(IDC_BTNCANCEL, OnCancel)
END_MESSAGE_MAP()

AskSave::AskSave(CWnd* owner) : CDialog(IDD_ASKSAVE, owner) {}

void AskSave::Answer(int16_t result)
{
    dlgResult = result;
    EndDialog(result);
}

int16_t RunAskSave(HWND owner)
{
    AskSave form(owner ? CWnd::FromHandle(owner) : nullptr);
    form.DoModal();
    return form.dlgResult;
}

}  // namespace tegulon
