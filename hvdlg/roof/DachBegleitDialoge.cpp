#include "hvdlg/roof/DachBegleitDialoge.h"

#include <memory>

#include "hvdlg/core/DialogFabriken.h"
#include "hvdlg/roof/CTraufhoeheDlg.h"
#include "hvdlg/roof/DachBegleitResources.h"

namespace hvdlg {

void RegistriereDachBegleitDialoge()
{
    RegistriereTraufhoeheDialog(IDD_TRAUFHOEHE, [](CWnd* parent, int32_t nurDiese, int32_t dieseFlaeche,
                                                   int32_t gleicheHoehe, int32_t ganzesDach) {
        auto dialog = std::make_unique<CTraufhoeheDlg>(parent, nurDiese, dieseFlaeche, gleicheHoehe, ganzesDach);
        TraufhoeheDialog result;
        result.auswahl = &dialog->m_nAuswahl;
        result.dialog = std::move(dialog);
        return result;
    });
}

}  // namespace hvdlg
