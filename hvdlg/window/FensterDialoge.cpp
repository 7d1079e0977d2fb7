#include "hvdlg/window/FensterDialoge.h"

#include <memory>

#include "hvdlg/core/DialogFabriken.h"
#include "hvdlg/window/CTuerDlg.h"
#include "hvdlg/window/WindowResources.h"

namespace hvdlg {

void RegistriereFensterDialoge()
{
    RegistriereTuerDialog(IDD_TUER, [](CWnd* parent, int32_t einheit, TUER* kopie, CFensterCB* callback) {
        return std::unique_ptr<CDialog>(std::make_unique<CTuerDlg>(parent, einheit, kopie, callback));
    });
}

}  // namespace hvdlg
