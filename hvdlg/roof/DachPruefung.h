// What the roof editors share around one change of a roof record: the check that the roof still
// computes and its dormers still fit, the way back to the state before the change, and the pair of
// representation codes behind the eaves pictures.
#pragma once

#include <cstdint>

struct DACH_GENERELLES;
struct DACH_Struktur;

namespace hvdlg {

// A whole copy of the record taken before a change, when the roof holds dormers (the only case the
// check needs one); null otherwise. The caller frees it with Dach32FreeHandle.
DACH_Struktur* KopieVorAenderung(const DACH_Struktur* dach);

// Checks the changed record against its copy from before the change. When the roof cannot be
// computed or a dormer no longer fits, says why (or the person declines to adapt the dormers),
// puts the copy's state back into *dach (keeping the face index and the detailed-preview flag)
// and answers false; *korrigiert is then set. Without a copy the change is valid.
bool DachPruefen(DACH_Struktur*& dach, const DACH_Struktur* vorher, int32_t& korrigiert);

// Replaces *dach by a copy of `vorher`, keeping the current face and the detailed preview, and
// marks it as open in the editor with a change pending.
void DachZuruecksetzen(DACH_Struktur*& dach, const DACH_Struktur* vorher);

// The eaves pictures stand for the pair at 648 and 640: index 0-3, or -1 when the pair names none.
int DarstellungLesen(const DACH_GENERELLES& block);
void DarstellungSchreiben(int index, DACH_GENERELLES& block);

// The face index is inside the face array; otherwise the internal error is reported.
bool FlaecheGueltig(const DACH_Struktur& dach, int32_t index, const char* quelle, int zeile);

}  // namespace hvdlg
