/*
 * Reads the tile catalogue through DAO and passes it on to the engine's tile list and to the
 * manufacturer and series combos. LoadSerieTiles fills the engine's list once and can refill the
 * manufacturer combo; FillSerieCombo then follows the selected manufacturer and keeps the engine's
 * series set in step with the combo. Database work runs inside WithDao, so callers meet
 * TegulonError only and never a DAO exception. Combo rows carry the database id as item data, with
 * -1 for the "all" rows.
 */
#include "tegulon/db.h"

#include <cstring>
#include <string>

#include "com/SafeArray.h"
#include "dao/CDaoDatabase.h"
#include "dao/CDaoException.h"
#include "dao/CDaoRecordset.h"
#include "mfc/CComboBox.h"
#include "tegulon/Program.h"
#include "tegulon/TegulonError.h"
#include "tegulon/Util.h"
#include "tegulon/ZudedorBinding.h"
#include "win/NumberText.h"

namespace tegulon {

namespace {

constexpr int32_t kGeometryBufferSize = 1024;
// Both go in the size argument of fwAddFliesenMetaData. Real sizes come from ReadTileGeometry and
// are not negative, so they cannot be taken for these commands.
constexpr int32_t kClearTileList = -1, kStartTextureLoader = -2;
// The engine's values for the combos and the current manufacturer's series.
constexpr int32_t kManufacturerCombo = 21, kSeriesCombo = 22, kClearSeries = 26, kAddSeries = 27;
constexpr const char* kAllManufacturers = "<Tous les fabricants>";
constexpr const char* kAllSeries = "<Toutes les séries>";

// Runs a data access task, turning the layer's exceptions into the editor's errors.
template <class Task>
void WithDao(Task task)
{
    try {
        task();
    } catch (CDaoException* exception) {
        // Number and text are taken out before Delete frees the exception. A TegulonError thrown
        // by the task is not caught here and passes through unchanged.
        const TegulonError error(exception->m_pErrorInfo->m_lErrorCode, exception->m_pErrorInfo->m_strDescription);
        exception->Delete();
        throw error;
    }
}

// The catalogue, open read-only while it lives.
class Catalogue {
public:
    // Declare a Catalogue before the recordsets that use it: locals are destroyed in reverse
    // order, so the database then closes after them.
    Catalogue() { m_database.Open(Program().sDatabaseName.c_str(), FALSE, TRUE); }
    ~Catalogue() { m_database.Close(); }
    CDaoDatabase* Database() { return &m_database; }

private:
    CDaoDatabase m_database;
};

LONG LongOf(const CComVariant& value)
{
    CComVariant converted;
    // A Null field cannot be converted and raises the error rather than turning into 0.
    if (FAILED(converted.ChangeType(VT_I4, &value)))
        throw TegulonError(13, "Type incompatible");
    return converted.lVal;
}

std::string TextOf(const CComVariant& value)
{
    // Currency (prices) in ten-thousandths, written as its shortest decimal.
    constexpr double kCurrencyScale = 10000.0;
    // An amount stored as 125000 becomes 12.5.
    if (value.vt == VT_CY)
        return win::FormatReal(static_cast<double>(value.cyVal.int64) / kCurrencyScale, 15);
    CComVariant converted;
    if (FAILED(converted.ChangeType(VT_BSTR, &value)))
        throw TegulonError(13, "Type incompatible");
    return HostObject::Text(converted);
}

void InsertTop(CComboBox& combo, const std::string& text, int32_t data)
{
    // Each new row goes to the top, so rows end up in the reverse of the order they were added,
    // and the "all" row, added last, lands at 0. The item data can then be set on row 0 without
    // searching.
    combo.InsertString(0, text.c_str());
    combo.SetItemData(0, static_cast<DWORD_PTR>(static_cast<intptr_t>(data)));
}

// Narrowing through the signed type brings -1 back as -1, also where DWORD_PTR is 64 bits wide.
int32_t ItemData(const CComboBox& combo, int row) { return static_cast<int32_t>(static_cast<intptr_t>(combo.GetItemData(row))); }

void SelectLastMatch(CComboBox& combo, int32_t data)
{
    // Searches from the bottom up. Without a match the selection stays as it was, so callers
    // choose their fallback row beforehand.
    for (int row = combo.GetCount() - 1; row >= 0; --row)
        if (ItemData(combo, row) == data) {
            combo.SetCurSel(row);
            return;
        }
}

// Steps 4 and 5 of the series fill: the manufacturer's series, then the "all" row.
void ListSeries(Catalogue& catalogue, CComboBox& serie, int32_t h)
{
    // For all manufacturers (-1) no series are read and only the "all" row appears.
    if (h != -1) {
        CDaoRecordset series(catalogue.Database());
        series.Open(dbOpenSnapshot,
                    ("SELECT * FROM tblSerie WHERE HerstellerID=" + std::to_string(h) + " ORDER BY Serie;").c_str());
        for (; !series.IsEOF(); series.MoveNext()) {
            const LONG id = LongOf(series.GetFieldValue("ID"));
            InsertTop(serie, TextOf(series.GetFieldValue("Serie")), id);
            int32_t value = id;
            Zudedor().ExchangeLongValue(kAddSeries, &value);
        }
        series.Close();
    }
    InsertTop(serie, kAllSeries, -1);
    serie.SetCurSel(0);
}

}  // namespace

int32_t ReadTileGeometry(CDaoRecordset& recordset, char* buffer, int32_t size)
{
    if (size <= 0)
        return 0;
    const LONG fieldSize = recordset.GetFieldSize("Geometrie");
    // A geometry larger than the buffer is not cut short but counts as none, and the buffer is
    // left untouched.
    if (fieldSize <= 0 || fieldSize > size)
        return 0;
    const CComVariant chunk = recordset.GetChunk("Geometrie", 0, fieldSize);
    if (chunk.vt != (VT_ARRAY | VT_UI1) || !chunk.parray)
        return 0;
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(chunk.parray, &data)))
        return 0;
    // Bounded by the bytes that really arrived: a field size of 200 with a chunk of 180 copies
    // 180.
    const LONG copied = std::min<LONG>(fieldSize, static_cast<LONG>(chunk.parray->rgsabound[0].cElements));
    std::memcpy(buffer, data, static_cast<size_t>(copied));
    SafeArrayUnaccessData(chunk.parray);
    return copied;
}

void LoadSerieTiles(bool refill, const CatalogueCombos& combos)
{
    try {
        // Tiles already in the engine's list are kept, which makes repeated calls cheap.
        if (Zudedor().GetAnzFliesenInList() == 0) {
            WithDao([] {
                Catalogue catalogue;
                CDaoRecordset tiles(catalogue.Database());
                tiles.Open(dbOpenSnapshot, "tblFliesen");
                // The list is cleared only once the table is open, and before the first tile is
                // added.
                Zudedor().fwAddFliesenMetaData(nullptr, kClearTileList, 0, 0, nullptr);
                char buffer[kGeometryBufferSize];
                for (; !tiles.IsEOF(); tiles.MoveNext()) {
                    const int32_t size = ReadTileGeometry(tiles, buffer, kGeometryBufferSize);
                    // Such a row would make TextOf or LongOf raise an error and end the whole
                    // load, so it is passed over.
                    if (tiles.IsFieldNull("SerienID") || tiles.IsFieldNull("Beschreibung"))
                        continue;
                    const std::string description = TextOf(tiles.GetFieldValue("Beschreibung"));
                    Zudedor().fwAddFliesenMetaData(buffer, size, LongOf(tiles.GetFieldValue("ID")),
                                                   LongOf(tiles.GetFieldValue("SerienID")), description.c_str());
                }
                tiles.Close();
            });
            Zudedor().fwAddFliesenMetaData(nullptr, kStartTextureLoader, 0, 0, nullptr);
        }
        if (refill && combos.hersteller && combos.serie) {
            combos.hersteller->ResetContent();
            combos.serie->ResetContent();
            // The window handle travels as a 32-bit value; Windows handles have no more
            // significant bits than that, even in 64-bit programs.
            int32_t window = static_cast<int32_t>(reinterpret_cast<intptr_t>(combos.hersteller->GetSafeHwnd()));
            Zudedor().ExchangeLongValue(kManufacturerCombo, &window);
            window = static_cast<int32_t>(reinterpret_cast<intptr_t>(combos.serie->GetSafeHwnd()));
            Zudedor().ExchangeLongValue(kSeriesCombo, &window);
            FillHerstellerCombo(*combos.hersteller);
        }
    } catch (const TegulonError& error) {
        ShowErrorMessage(error.Description());
        ResMsgBox(kMessageNoDatabase, 0);
        Zudedor().fwAddFliesenMetaData(nullptr, kStartTextureLoader, 0, 0, nullptr);
    }
}

void FillHerstellerCombo(CComboBox& hersteller)
{
    try {
        WithDao([&] {
            Catalogue catalogue;
            CDaoRecordset rows(catalogue.Database());
            rows.Open(dbOpenSnapshot, "tblHersteller");
            for (; !rows.IsEOF(); rows.MoveNext())
                InsertTop(hersteller, TextOf(rows.GetFieldValue("Hersteller")), LongOf(rows.GetFieldValue("ID")));
            rows.Close();
            // Reached only after all rows were read, so a failure on the way leaves the combo
            // without this row and without a selection.
            InsertTop(hersteller, kAllManufacturers, -1);
            hersteller.SetCurSel(0);
        });
    } catch (const TegulonError&) {
        // An unreadable catalogue leaves the combo as far as it came; LoadSerieTiles reports it.
    }
}

void FillSerieCombo(CComboBox& hersteller, CComboBox& serie)
{
    const int32_t h = SelectedItemData(hersteller);
    ProgramState& program = Program();
    // The same manufacturer as last time leaves the series combo and its selection alone.
    if (h == program.lCurrentHersteller)
        return;
    program.lCurrentHersteller = h;
    try {
        WithDao([&] {
            serie.ResetContent();
            Catalogue catalogue;
            int32_t unused = 0;
            Zudedor().ExchangeLongValue(kClearSeries, &unused);
            try {
                // The inner WithDao turns a DAO error into the TegulonError that the handler below
                // catches; without it the second attempt would never run. An error in the second
                // attempt is converted by the outer one.
                WithDao([&] { ListSeries(catalogue, serie, h); });
            } catch (const TegulonError&) {
                if (h == -1)
                    throw;
                // Once more from the query, from an empty combo and an empty series set, so that
                // no series is listed twice.
                serie.ResetContent();
                Zudedor().ExchangeLongValue(kClearSeries, &unused);
                ListSeries(catalogue, serie, h);
            }
        });
    } catch (const TegulonError&) {
        // A catalogue that cannot be read leaves the series combo empty.
    }
}

bool SelectHerstellerAndSerie(CComboBox& hersteller, CComboBox& serie, int32_t h, int32_t s)
{
    // Row 0 is the fallback for an unknown id. The manufacturer has to be selected before
    // FillSerieCombo, which reads it from the combo, and the series can be selected only once its
    // rows are there.
    hersteller.SetCurSel(0);
    SelectLastMatch(hersteller, h);
    FillSerieCombo(hersteller, serie);
    SelectLastMatch(serie, s);
    return true;
}

int32_t SelectedItemData(const CComboBox& combo)
{
    const int row = combo.GetCurSel();
    // No selection counts as -1, the same as the "all" row.
    return row < 0 ? -1 : ItemData(combo, row);
}

bool ReadFirstRowTexts(const std::string& databaseName, const std::string& sql, const std::vector<std::string>& fields,
                       std::vector<std::string>& texts)
{
    bool found = false;
    WithDao([&] {
        CDaoDatabase database;
        database.Open(databaseName.c_str(), FALSE, TRUE);
        CDaoRecordset rows(&database);
        rows.Open(dbOpenSnapshot, sql.c_str());
        if (!rows.IsEOF()) {
            // Cleared only when a row exists, so texts keeps its old content when the query finds
            // nothing. The new texts follow the order of fields, and a Null field raises
            // TegulonError.
            texts.clear();
            for (const std::string& field : fields)
                texts.push_back(TextOf(rows.GetFieldValue(field.c_str())));
            found = true;
        }
        rows.Close();
        database.Close();
    });
    return found;
}

}  // namespace tegulon
