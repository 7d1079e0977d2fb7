// The field exchange of the general roof values that both roof editors and the roof parameters
// dialog show alike. Each dialog exchanges its own fields around these two runs, in its own order;
// the ranges in which the dialogs differ come with the call.
#pragma once

#include "hvdlg/roof/DachFelder.h"

class CDataExchange;
class CHvDialog;

namespace hvdlg {

struct DachGenerellWerte;

// The bounds the dialogs set apart (in the dialog unit where they are lengths).
struct DachGenerellGrenzen {
    float oberkanteMin = 0, oberkanteMax = dach::kOberkanteMax;
    bool konstruktionBegrenzt = true;  // 0 to kKonstruktionMaxCm, else taken as typed
    bool rinneMindestens = true;  // the gutter's diameter from kRinneMinCm, else from 0
};

// The eaves details: gutter, detailed eaves, ridge tiles, the eaves picture and the purlin heads.
void DetailsAustauschen(CHvDialog& dialog, CDataExchange* exchange, DachGenerellWerte& werte);

// The cornice, the timber switches, purlin edges and spacings, the timber sections, then the
// construction, covering, gutter, transparency and section fields of the general page. `faktor`
// turns cm into the dialog unit.
void TragwerkAustauschen(CHvDialog& dialog, CDataExchange* exchange, DachGenerellWerte& werte, float faktor,
                         const DachGenerellGrenzen& grenzen);

}  // namespace hvdlg
