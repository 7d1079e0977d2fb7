/*
 * Keeps one map from dialog id to factory, in which a variant holds the factory of whichever
 * family registered the id. The public functions are thin typed fronts: the Registriere ones store
 * or remove an entry through one template, and the Finde ones look it up through another that also
 * checks the family. Registration has to come before the lookup, as an unknown id gives null.
 */
#include "hvdlg/core/DialogFabriken.h"

#include <map>
#include <utility>
#include <variant>

namespace hvdlg {
namespace {

using Fabrik = std::variant<DachDialogFabrik, GenerellDialogFabrik, FensterDialogFabrik, TuerDialogFabrik,
                            GaubenDialogFabrik, TreppenDialogFabrik, TraufhoeheDialogFabrik, DrempelSheetAufruf,
                            DachAssistentFabrik, DachEigenschaftenFabrik>;

// Dialog ids are unique across the library, so one table serves every family.
std::map<int32_t, Fabrik>& Fabriken()
{
    // Built at the first call, so a registration that runs early in the program's start still
    // finds a constructed map.
    static std::map<int32_t, Fabrik> fabriken;
    return fabriken;
}

template <class Familie>
void Registriere(int32_t dialogId, Familie fabrik)
{
    // Tested before the factory is wrapped: a variant holding an empty std::function would still
    // be found, and calling it would throw std::bad_function_call.
    if (!fabrik) {
        Fabriken().erase(dialogId);
        return;
    }
    // Overwrites an existing entry even when it holds another family, where a plain insert would
    // keep the old one.
    Fabriken().insert_or_assign(dialogId, Fabrik(std::move(fabrik)));
}

template <class Familie>
const Familie* Finde(int32_t dialogId)
{
    const auto found = Fabriken().find(dialogId);
    // The family is recognised by the std::function type alone. If id 198 holds a
    // DachAssistentFabrik, asking for a DachDialogFabrik gives null. Two families with the same
    // signature would be one type, and std::get_if would no longer compile. The pointer leads into
    // the map's node, so adding or removing other ids leaves it valid.
    return found == Fabriken().end() ? nullptr : std::get_if<Familie>(&found->second);
}

}  // namespace

// The typed parameter turns a caller's lambda into this family's std::function first; the template
// then deduces the family from it.
void RegistriereDachDialog(int32_t dialogId, DachDialogFabrik fabrik) { Registriere(dialogId, std::move(fabrik)); }
void RegistriereGenerellDialog(int32_t dialogId, GenerellDialogFabrik fabrik)
{
    Registriere(dialogId, std::move(fabrik));
}
void RegistriereFensterDialog(int32_t dialogId, FensterDialogFabrik fabrik)
{
    Registriere(dialogId, std::move(fabrik));
}
void RegistriereTuerDialog(int32_t dialogId, TuerDialogFabrik fabrik) { Registriere(dialogId, std::move(fabrik)); }
void RegistriereGaubenDialog(int32_t dialogId, GaubenDialogFabrik fabrik)
{
    Registriere(dialogId, std::move(fabrik));
}
void RegistriereTreppenDialog(int32_t dialogId, TreppenDialogFabrik fabrik)
{
    Registriere(dialogId, std::move(fabrik));
}
void RegistriereTraufhoeheDialog(int32_t dialogId, TraufhoeheDialogFabrik fabrik)
{
    Registriere(dialogId, std::move(fabrik));
}
void RegistriereDrempelSheet(int32_t dialogId, DrempelSheetAufruf aufruf) { Registriere(dialogId, std::move(aufruf)); }
void RegistriereDachAssistent(int32_t dialogId, DachAssistentFabrik fabrik)
{
    Registriere(dialogId, std::move(fabrik));
}
void RegistriereDachEigenschaften(int32_t dialogId, DachEigenschaftenFabrik fabrik)
{
    Registriere(dialogId, std::move(fabrik));
}
// Removes the entry whatever its family; an id that is not registered changes nothing.
void VergissDialog(int32_t dialogId) { Fabriken().erase(dialogId); }

// The family has to be named explicitly, since the id alone gives the template nothing to deduce
// it from.
const DachDialogFabrik* FindeDachDialog(int32_t dialogId) { return Finde<DachDialogFabrik>(dialogId); }
const GenerellDialogFabrik* FindeGenerellDialog(int32_t dialogId) { return Finde<GenerellDialogFabrik>(dialogId); }
const FensterDialogFabrik* FindeFensterDialog(int32_t dialogId) { return Finde<FensterDialogFabrik>(dialogId); }
const TuerDialogFabrik* FindeTuerDialog(int32_t dialogId) { return Finde<TuerDialogFabrik>(dialogId); }
const GaubenDialogFabrik* FindeGaubenDialog(int32_t dialogId) { return Finde<GaubenDialogFabrik>(dialogId); }
const TreppenDialogFabrik* FindeTreppenDialog(int32_t dialogId) { return Finde<TreppenDialogFabrik>(dialogId); }
const TraufhoeheDialogFabrik* FindeTraufhoeheDialog(int32_t dialogId)
{
    return Finde<TraufhoeheDialogFabrik>(dialogId);
}
const DrempelSheetAufruf* FindeDrempelSheet(int32_t dialogId) { return Finde<DrempelSheetAufruf>(dialogId); }
const DachAssistentFabrik* FindeDachAssistent(int32_t dialogId) { return Finde<DachAssistentFabrik>(dialogId); }
const DachEigenschaftenFabrik* FindeDachEigenschaften(int32_t dialogId)
{
    return Finde<DachEigenschaftenFabrik>(dialogId);
}

}  // namespace hvdlg
