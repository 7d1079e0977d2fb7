// The tile article catalogue: its articles go to the engine's tile list, its manufacturers and
// series fill the editor's two selection combos. The database is opened read-only for each task,
// read as snapshots and closed again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CComboBox;
class CDaoRecordset;

namespace tegulon {

// The editor's manufacturer and series combos; the first row of each is the "all" row (-1).
struct CatalogueCombos {
    CComboBox* hersteller = nullptr;
    CComboBox* serie = nullptr;
};

// Fills the engine's tile list from the catalogue when it is empty, then (with `refill`) the
// combos. A catalogue that cannot be read is reported (its error, then the engine's message 104);
// the engine starts loading textures in any case.
void LoadSerieTiles(bool refill, const CatalogueCombos& combos = {});
// The current row's Geometrie value copied into `buffer`; its size, 0 when empty or larger than
// `size`.
int32_t ReadTileGeometry(CDaoRecordset& recordset, char* buffer, int32_t size);
// The manufacturers, the table's last row first, under "<Tous les fabricants>" (selected).
void FillHerstellerCombo(CComboBox& hersteller);
// The series of the selected manufacturer, unless it is the current one already.
void FillSerieCombo(CComboBox& hersteller, CComboBox& serie);
// Selects the manufacturer `h` and the series `s` (the "all" rows when absent).
bool SelectHerstellerAndSerie(CComboBox& hersteller, CComboBox& serie, int32_t h, int32_t s);
// The selected row's item data, -1 for none or the "all" row.
int32_t SelectedItemData(const CComboBox& combo);
// The first row of `sql` over the catalogue `databaseName`, each of `fields` as text; false when
// the query gives no row. A failing query or a field without a value raises TegulonError.
bool ReadFirstRowTexts(const std::string& databaseName, const std::string& sql, const std::vector<std::string>& fields,
                       std::vector<std::string>& texts);

}  // namespace tegulon
