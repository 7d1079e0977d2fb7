// The pictures of the host's lists of element types: stair, roof and dormer kinds, window and door
// kinds, and the windows, roof windows and doors of the fixed-element catalogue.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "HvFitout/HvFitout.h"
#include "hvdlg/core/CDrawDibBild.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/core/CTypBilder.h"
#include "hvdlg/core/HvDlgApi.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CException.h"
#include "win/WinBitmap.h"
#include "win/WinPaint.h"

namespace {

// Resource ids in list order.
constexpr int32_t kTreppen[] = {107, 108, 109, 110, 114, 115, 116, 117, 123, 122, 118, 119, 164, 203, 216, 215, 217};
constexpr int32_t kDaecher[] = {246, 241, 242, 243, 244, 245, 247, 276, 322, 323};
constexpr int32_t kGauben[] = {167, 171, 179, 170, 178, 180, 188, 191};
constexpr int32_t kKonstFenster[] = {140, 142, 196, 280, 291};
constexpr int32_t kOhneBild = 141;  // a catalogue entry without a picture of its own
constexpr std::pair<int32_t, int32_t> kTreppenLV[] = {
    {332, 331}, {333, 334}, {338, 337}, {340, 339}, {356, 361}, {358, 357}, {345, 354}, {346, 342}, {328, 341},
    {330, 329}, {360, 359}, {327, 355}, {344, 353}, {352, 351}, {348, 347}, {350, 349}, {336, 335}};
constexpr std::pair<int32_t, int32_t> kDaecherLV[] = {{364, 365}, {367, 380}, {369, 368}, {371, 370}, {373, 372},
                                                     {375, 374}, {377, 376}, {379, 378}, {382, 383}, {366, 381}};
constexpr std::pair<int32_t, int32_t> kGaubenLV[] = {{393, 399}, {384, 390}, {385, 391}, {397, 396}, {392, 398}};
constexpr std::pair<int32_t, int32_t> kFensterKonstLV[] = {{311, 303}, {304, 305}, {306, 307}, {308, 309}, {310, 302}};
// Entries a dormer list shows: 1, 4 or all 8 pictures, by the number of entries asked for.
constexpr int32_t kGaubenStufen[] = {1, 4, 8};

CTypBilder& Bilder() { return GetHvDlgApp()->m_typBilder; }

// Runs the work of an export in the library's state; a class-library exception gives 0.
template <class Work>
int32_t Export(Work&& work)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    try {
        return work();
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
}

// Where a catalogue picture comes from.
enum class Katalog { Fenster, DachFenster, Tuer };

// A device bitmap of catalogue entry `index`, null when it has none or cannot be read.
HBITMAP KatalogBild(Katalog katalog, int32_t index)
{
    CDrawDibBild bild;
    int32_t gelesen = 0;
    if (katalog == Katalog::Tuer) {
        const char* datei = nullptr;
        int32_t versatz = 0;
        if (TuerFestHoleBitmapData(index, &datei, &versatz) && datei)
            gelesen = bild.LiesDatei(CString(datei), versatz);
    } else {
        void* speicher = nullptr;
        const int32_t hat = katalog == Katalog::Fenster ? FensterFestHoleBitmapData(index, &speicher)
                                                        : DachFensterFestHoleBitmapData(index, &speicher);
        if (hat && speicher)
            gelesen = bild.LiesAusSpeicher(speicher);
    }
    if (!gelesen)
        return nullptr;
    HDC bildschirm = GetDC(nullptr);
    const HBITMAP bitmap = CreateDIBitmap(bildschirm, bild.Kopf(), CBM_INIT, bild.Pixel(),
                                          reinterpret_cast<const BITMAPINFO*>(bild.Kopf()), DIB_RGB_COLORS);
    ReleaseDC(nullptr, bildschirm);
    return bitmap;
}

// Fills entries from `erster` on with catalogue pictures, entry i showing catalogue entry i - erster.
void FuelleAusKatalog(CTypBilder::Feld& feld, Katalog katalog, int32_t erster, int32_t n)
{
    for (int32_t i = erster; i < n; ++i) {
        const int32_t index = i - erster;
        feld.eintraege[i] = nullptr;
        if (katalog == Katalog::Fenster && FensterFestIsIndexExtra(index))
            continue;  // an extra entry shows nothing
        HBITMAP bitmap = nullptr;
        try {
            bitmap = KatalogBild(katalog, index);
        } catch (CException* e) {
            e->Delete();
        }
        if (bitmap) {
            feld.eigene.push_back(bitmap);  // the array's, released with it
            feld.eintraege[i] = bitmap;
        } else {
            feld.eintraege[i] = Bilder().Gecacht(kOhneBild);
        }
    }
}

// A library array of n entries: the address goes through `array`, n / 8 + 1 through `zeilen`.
CTypBilder::Feld* BibliotheksFeld(CTypBilder::FeldArt art, HBITMAP** array, int32_t n, int32_t* zeilen)
{
    if (!array || !zeilen || n <= 0)
        return nullptr;
    CTypBilder::Feld* feld = Bilder().NeuesFeld(art, n);
    if (!feld)
        return nullptr;
    *array = feld->eintraege;
    *zeilen = n / 8 + 1;
    return feld;
}

// A list-view pair of n entries each; fresh bitmaps belong to the arrays, cached ones stay cached.
template <size_t N>
int32_t ListenPaar(CTypBilder::FeldArt erstesArt, HBITMAP** erstes, HBITMAP** zweites, int32_t n,
                   const std::pair<int32_t, int32_t> (&paare)[N], bool gecacht)
{
    if (!erstes || !zweites || n <= 0)
        return 0;
    CTypBilder::Feld* feld1 = Bilder().NeuesFeld(erstesArt, n);
    CTypBilder::Feld* feld2 = Bilder().NeuesFeld(static_cast<CTypBilder::FeldArt>(erstesArt + 1), n);
    if (!feld1 || !feld2)
        return 0;
    *erstes = feld1->eintraege;
    *zweites = feld2->eintraege;
    for (size_t i = 0; i < std::min<size_t>(N, static_cast<size_t>(n)); ++i) {
        for (auto [feld, id] : {std::pair{feld1, paare[i].first}, std::pair{feld2, paare[i].second}}) {
            const HBITMAP bitmap = gecacht ? Bilder().Gecacht(id) : CTypBilder::LadeNeu(id);
            if (bitmap && !gecacht)
                feld->eigene.push_back(bitmap);
            feld->eintraege[i] = bitmap;
        }
    }
    return 1;
}

}  // namespace

HVDLG_EXPORT int32_t TreppenGetBitmapIDs(HBITMAP* array, int32_t n)
{
    return Export([&] {
        if (!array)
            return 0;
        for (int32_t i = 0; i < n && i < static_cast<int32_t>(std::size(kTreppen)); ++i)
            array[i] = Bilder().Gecacht(kTreppen[i]);
        return 1;
    });
}

HVDLG_EXPORT int32_t DaecherGetBitmapIDs(HBITMAP* array, int32_t n)
{
    return Export([&] {
        if (!array)
            return 0;
        for (int32_t i = 0; i < n && i < static_cast<int32_t>(std::size(kDaecher)); ++i)
            array[i] = Bilder().Gecacht(kDaecher[i]);
        return 1;
    });
}

HVDLG_EXPORT int32_t GaubenGetBitmapIDs(HBITMAP** array, int32_t n, int32_t* rows)
{
    return Export([&] {
        CTypBilder::Feld* feld = BibliotheksFeld(CTypBilder::kGauben, array, n, rows);
        if (!feld)
            return 0;
        // 1 picture, then 4 when more than 1 entry is wanted, all 8 when more than 4.
        const int32_t stufe = n > 4 ? kGaubenStufen[2] : n > 1 ? kGaubenStufen[1] : kGaubenStufen[0];
        for (int32_t i = 0; i < stufe && i < n; ++i)
            feld->eintraege[i] = Bilder().Gecacht(kGauben[i]);
        return 1;
    });
}

HVDLG_EXPORT int32_t FensterGetBitmapIDs(HBITMAP** array, int32_t n, int32_t* rows)
{
    return Export([&] {
        CTypBilder::Feld* feld = BibliotheksFeld(CTypBilder::kFenster, array, n, rows);
        if (!feld)
            return 0;
        const int32_t k = std::max(0, std::min(FensterGetAnzahlKonstFenster(), n));
        for (int32_t i = 0; i < k && i < static_cast<int32_t>(std::size(kKonstFenster)); ++i)
            feld->eintraege[i] = Bilder().Gecacht(kKonstFenster[i]);
        FuelleAusKatalog(*feld, Katalog::Fenster, k, n);
        return 1;
    });
}

HVDLG_EXPORT int32_t DachFensterGetBitmapIDs(HBITMAP** array, int32_t n, int32_t* rows)
{
    return Export([&] {
        CTypBilder::Feld* feld = BibliotheksFeld(CTypBilder::kDachFenster, array, n, rows);
        if (!feld)
            return 0;
        FuelleAusKatalog(*feld, Katalog::DachFenster, 0, n);
        return 1;
    });
}

HVDLG_EXPORT int32_t TuerenGetBitmapIDs(HBITMAP** array, int32_t n, int32_t* rows)
{
    return Export([&] {
        CTypBilder::Feld* feld = BibliotheksFeld(CTypBilder::kTueren, array, n, rows);
        if (!feld)
            return 0;
        FuelleAusKatalog(*feld, Katalog::Tuer, 0, n);
        return 1;
    });
}

HVDLG_EXPORT int32_t TreppenGetBitmapsForLV(HBITMAP** first, HBITMAP** second, int32_t n)
{
    return Export([&] { return ListenPaar(CTypBilder::kTreppenLV1, first, second, n, kTreppenLV, false); });
}

HVDLG_EXPORT int32_t DaecherGetBitmapsForLV(HBITMAP** first, HBITMAP** second, int32_t n)
{
    return Export([&] { return ListenPaar(CTypBilder::kDaecherLV1, first, second, n, kDaecherLV, false); });
}

HVDLG_EXPORT int32_t GaubenGetBitmapsForLV(HBITMAP** first, HBITMAP** second, int32_t flag)
{
    return Export([&] {
        if (!flag)
            return 0;
        return ListenPaar(CTypBilder::kGaubenLV1, first, second, static_cast<int32_t>(std::size(kGaubenLV)), kGaubenLV,
                          false);
    });
}

HVDLG_EXPORT int32_t FensterKonstGetBitmapsForLV(HBITMAP** first, HBITMAP** second, int32_t n)
{
    return Export([&] {
        if (n == 0 || n != FensterGetAnzahlKonstFenster())
            return 0;
        return ListenPaar(CTypBilder::kFensterKonstLV1, first, second, n, kFensterKonstLV, true);
    });
}
