#include "hvdlg/roof/DachDialoge.h"

#include <memory>

#include "hvdlg/core/DialogFabriken.h"
#include "hvdlg/roof/CDachParameterDlg.h"
#include "hvdlg/roof/DachResources.h"

namespace hvdlg {

void RegistriereDachDialoge()
{
    RegistriereGenerellDialog(IDD_DACH_PARAMETER, [](CWnd* parent, int32_t einheit,
                                                     const tDachGenerellCallBacks* texturen, CDachCB* callback,
                                                     DACH_GENERELLES* block, int32_t verbindung) {
        auto dialog = std::make_unique<CDachParameterDlg>(parent, einheit, texturen, callback, block, verbindung);
        GenerellDialog result;
        result.block = &dialog->m_block;
        result.klassischerDialog = &dialog->m_klassisch;
        result.dialog = std::move(dialog);
        return result;
    });
}

}  // namespace hvdlg
