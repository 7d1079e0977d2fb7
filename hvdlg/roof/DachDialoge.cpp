#include "hvdlg/roof/DachDialoge.h"

#include <memory>

#include "hvdlg/core/DialogFabriken.h"
#include "hvdlg/roof/CDachEditor1Dlg.h"
#include "hvdlg/roof/CDachEditor2Dlg.h"
#include "hvdlg/roof/CDachParameterDlg.h"
#include "hvdlg/roof/CDachVarianteDlg.h"
#include "hvdlg/roof/DachResources.h"
#include "hvdlg/roof/DachVarianteResources.h"

namespace hvdlg {
namespace {

// Both editors work on a copy of the host's roof; one that could not be copied leaves nothing to
// edit, and no dialog.
template <class Editor>
DachDialog BaueEditor(CWnd* parent, int32_t einheit, DACH_Struktur* dach, CDachCB* callback, int32_t,
                      int32_t verbindung)
{
    auto dialog = std::make_unique<Editor>(parent, einheit, dach, callback, verbindung);
    DachDialog result;
    if (!dialog->m_pDach)
        return result;
    result.arbeitskopie = &dialog->m_pDach;
    result.dialog = std::move(dialog);
    return result;
}

}  // namespace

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
    RegistriereDachDialog(IDD_DACH_EDITOR1, BaueEditor<CDachEditor1Dlg>);
    RegistriereDachDialog(IDD_DACH_EDITOR2, BaueEditor<CDachEditor2Dlg>);
    // Every other roof type: the roof as two sections.
    RegistriereDachDialog(IDD_DACH_VARIANTE, [](CWnd* parent, int32_t einheit, DACH_Struktur* dach,
                                                CDachCB* callback, int32_t texturSperre, int32_t verbindung) {
        auto dialog =
            std::make_unique<CDachVarianteDlg>(parent, einheit, dach, callback, texturSperre, verbindung);
        DachDialog result;
        if (!dialog->m_pDach)
            return result;  // not copied, or no four plan edges: nothing to edit
        result.arbeitskopie = &dialog->m_pDach;
        result.dialog = std::move(dialog);
        return result;
    });
}

}  // namespace hvdlg
