// The about box: the editor's picture and OK.
#include "mfc/CDialog.h"
#include "tegulon/Forms.h"
#include "tegulon/resource.h"

namespace tegulon {

void RunAbout(HWND owner)
{
    CDialog form(IDD_ABOUT, owner ? CWnd::FromHandle(owner) : nullptr);
    form.DoModal();
}

}  // namespace tegulon
