// The timber list of a roof: rafters at the maximum spacing and a wall plate under every sloped
// face, a ridge purlin along the ridge; grouped by material, sortable and saved as a text file.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "HvRoof/HvRoof.h"
#include "HvRoof/HvRoofTest.h"
#include "RoofCall.h"
#include "RoofCancel.h"
#include "RoofHeap.h"
#include "RoofModel.h"
#include "RoofShape.h"
#include "win/AtomicFile.h"
#include "win/WinPath.h"
#include "win/WinText.h"

using hvroof::Address;
using hvroof::RoofCall;

namespace {

// The roof gives its measures in centimetres while the piece records hold metres. The saved file
// uses the same factor to show width and thickness in centimetres again.
constexpr double kTimberListCentimetresPerMetre = 100;
constexpr size_t kLongestFileName = 255;

// Material groups, in this order.
constexpr const char* kSolidTimber = "Bois massif";           // rafters, wall plates
constexpr const char* kGlulamTimber = "Bois lamellé-collé";   // ridge purlins

// Keeps a record together with the index of its material group until HandOver splits the two into
// parallel arrays.
struct Piece {
    HOLZSTUECK record;
    int32_t group;
};

// Takes centimetres and stores metres, so a width of 8 becomes 0.08. A designation too long for
// its field is cut and still ends in a zero byte.
Piece MakePiece(int32_t kind, const char* designation, int32_t count, double width, double thickness,
                double length, int32_t group)
{
    Piece piece{};
    piece.record.lArt = kind;
    piece.record.lAnzahl = count;
    piece.record.fBreite = static_cast<float>(width / kTimberListCentimetresPerMetre);
    piece.record.fDicke = static_cast<float>(thickness / kTimberListCentimetresPerMetre);
    piece.record.fLaenge = static_cast<float>(length / kTimberListCentimetresPerMetre);
    std::snprintf(piece.record.szBezeichnung, sizeof piece.record.szBezeichnung, "%s", designation);
    piece.group = group;
    return piece;
}

double TotalLength(const HOLZSTUECK& piece) { return piece.lAnzahl * static_cast<double>(piece.fLaenge); }

// Four long sides plus both end faces, for the whole count. Thirteen rafters of 0.08 by 0.20 m and
// 6.364 m each give 2 * (0.28 * 82.73 + 13 * 0.016), about 46.7 m².
double Surface(const HOLZSTUECK& piece)
{
    return 2 * ((piece.fBreite + piece.fDicke) * TotalLength(piece) +
                piece.lAnzahl * static_cast<double>(piece.fBreite * piece.fDicke));
}

double Volume(const HOLZSTUECK& piece) { return static_cast<double>(piece.fBreite * piece.fDicke) * TotalLength(piece); }

// Ascending by the key; piece index breaks ties. False for an unknown key.
bool Before(int32_t key, const HOLZSTUECK& a, const HOLZSTUECK& b, bool& less)
{
    double x = 0;
    double y = 0;
    switch (key) {
    // The strcmp result goes into x while y stays 0, so x < y holds exactly when a's designation
    // sorts first. The order is by bytes, not by language rules.
    case 1: {
        const int order = std::strcmp(a.szBezeichnung, b.szBezeichnung);
        x = order;
        break;
    }
    case 2: x = a.fLaenge; y = b.fLaenge; break;
    case 3: x = a.fDicke; y = b.fDicke; break;
    case 4: x = a.fBreite; y = b.fBreite; break;
    case 5: x = a.lAnzahl; y = b.lAnzahl; break;
    case 6: x = Surface(a); y = Surface(b); break;
    case 7: x = Volume(a); y = Volume(b); break;
    case 8: x = TotalLength(a); y = TotalLength(b); break;
    default: return false;
    }
    less = x < y;
    return true;
}

// Must accept exactly the keys that Before handles, because the sort ignores Before's return
// value.
bool ValidSortKey(int32_t key) { return key >= 1 && key <= 8; }

struct ScriptedList {
    std::vector<Piece> pieces;
    std::vector<std::string> names;
};

// One slot shared by the whole library: HvRoofTest_ScriptTimberList fills it and the next list
// creation that reaches it empties it.
std::optional<ScriptedList>& Scripted()
{
    static std::optional<ScriptedList> list;
    return list;
}


// Puts the pieces and group names into the caller's records, on the library's heap.
int32_t HandOver(RoofCall& call, const std::vector<Piece>& list, const std::vector<std::string>& groupNames,
                 HOLZLISTE* pieces, HOLZGRUPPEN* groups)
{
    const size_t n = list.size();
    const auto groupCount = static_cast<int32_t>(groupNames.size());
    // All four arrays are obtained before the caller's records are touched, so running out of
    // memory leaves those records as they were. A null array counts as a failure only where its
    // size is above zero.
    auto* records = hvroof::HeapArray<HOLZSTUECK>(n);
    auto* order = hvroof::HeapArray<int32_t>(n);
    auto* memberships = hvroof::HeapArray<int32_t>(n);
    auto* names = static_cast<char(*)[128]>(hvroof::HeapAllocate(static_cast<size_t>(groupCount) * 128));
    if ((n > 0 && (!records || !order || !memberships)) || (groupCount > 0 && !names)) {
        hvroof::HeapFree(records);
        hvroof::HeapFree(order);
        hvroof::HeapFree(memberships);
        hvroof::HeapFree(names);
        return call.Refuse("out of memory");
    }
    for (size_t i = 0; i < n; ++i) {
        // The display order starts as 0, 1, 2 and so on. Group membership is stored by piece
        // index, not by display position, so sorting can change the order array alone and leave
        // the other two untouched.
        records[i] = list[i].record;
        order[i] = static_cast<int32_t>(i);
        memberships[i] = list[i].group;
    }
    for (int32_t g = 0; g < groupCount; ++g)
        std::snprintf(names[g], 128, "%s", groupNames[static_cast<size_t>(g)].c_str());
    // Earlier pointers in the two records are overwritten, not released. A list that is already
    // filled has to go through DachOcxLoescheHolzlisteM before it is filled again.
    pieces->lAnzahl = static_cast<int32_t>(n);
    pieces->pStuecke = records;
    pieces->pReihenfolge = order;
    groups->lAnzahl = groupCount;
    groups->pNamen = names;
    groups->pGruppe = memberships;
    return call.Return(1);
}

}  // namespace

extern "C" {

void HvRoofTest_ScriptTimberList(const HOLZSTUECK* pieces, const int32_t* groupOfPiece, int32_t count,
                                 const char (*names)[128], int32_t groupCount)
{
    // A count of zero or less, or a missing array, withdraws a list scripted earlier instead of
    // storing an empty one.
    if (count <= 0 || !pieces || !groupOfPiece) {
        Scripted().reset();
        return;
    }
    ScriptedList list;
    for (int32_t i = 0; i < count; ++i)
        list.pieces.push_back({pieces[i], groupOfPiece[i]});
    // Null names give a list without groups. strnlen stops at 128 bytes, so a name that fills its
    // row without a zero byte is still read within bounds.
    for (int32_t g = 0; names && g < groupCount; ++g)
        list.names.emplace_back(names[g], strnlen(names[g], 128));
    Scripted() = std::move(list);
}

int32_t DachOcxErzeugeHolzlisteM(const DACH_Struktur* roof, HOLZLISTE* pieces, HOLZGRUPPEN* groups)
{
    RoofCall call("DachOcxErzeugeHolzlisteM", {Address(roof), Address(pieces), Address(groups)});
    int32_t answer = 0;
    // A scripted answer ends the call before the arguments are checked, and the caller's records
    // stay unfilled.
    if (call.Scripted(answer))
        return answer;
    if (!pieces || !groups)
        return call.Refuse("null argument");
    // Checked before the roof, so a scripted list can be fetched with a null roof. The slot is
    // emptied before HandOver runs, which means the list serves one call even if handing it over
    // fails.
    if (Scripted()) {
        const ScriptedList list = std::move(*Scripted());
        Scripted().reset();
        return HandOver(call, list.pieces, list.names, pieces, groups);
    }
    if (!roof)
        return call.Refuse("null argument");
    const int32_t count = hvroof::UsableFaceCount(roof);
    if (count < 3)
        return call.Refuse("fewer than 3 faces");
    const DACH_GENERELLES& block = roof->generell;
    // The spacing divides the edge length further down, so it has to be above zero; written as a
    // negation, the test refuses NaN too.
    if (!hvroof::AllFinite(block) || !(block.dSparrenAbstandMax > 0))
        return call.Refuse("no rafter spacing");

    const hvroof::RoofShape shape = hvroof::ShapeOf(roof);
    std::vector<Piece> list;
    const bool completed = hvroof::RunPerFace(count, true, "Liste des pièces de bois...", [&](int32_t i) {
        if (!hvroof::IsSlopedFace(roof, i))
            return true;
        hvroof::PlanEdge edge{};
        hvroof::EdgeOf(roof, i, edge);
        const DACH_TRAUFE& face = roof->pTraufen[i];
        const double slope = face.pFlaeche[0].dNeigung * hvroof::kRadiansPerDegree;
        if (block.bSparren) {
            // One rafter at the start of the edge and one more for each whole spacing along it:
            // 1000 cm at 80 cm gives floor(12.5) + 1 = 13.
            const auto rafters = static_cast<int32_t>(std::floor(edge.Length() / block.dSparrenAbstandMax)) + 1;
            // Run and overhang are both measured horizontally, and dividing by the cosine lays
            // them along the slope: (400 + 50) / cos 45 is about 636 cm.
            const double length = (hvroof::FaceRun(roof, shape, i) + face.dUeberstand) / std::cos(slope);
            list.push_back(MakePiece(HOLZ_SPARREN, "Chevron", rafters, block.dSparrenBreite, block.dSparrenDicke,
                                     length, 0));
        }
        if (block.bFusspfetten)
            list.push_back(MakePiece(HOLZ_FUSSPFETTE, "Panne sablière", 1, block.dFusspfetteBreite,
                                     block.dFusspfetteDicke, edge.Length(), 0));
        return std::isfinite(face.dUeberstand) && std::isfinite(slope);
    });
    // The pieces are still in a local list here, so stopping leaves the caller's records
    // unchanged.
    if (!completed)
        return call.Refuse("cancelled");
    // Shed, flat and unclassified roofs give 0, as does a hipped roof on a square plan, and then
    // no purlin is listed.
    const double ridge = hvroof::RidgeLength(shape);
    if (block.bFirstpfetten && ridge > 0)
        list.push_back(MakePiece(HOLZ_FIRSTPFETTE, "Panne faîtière", 1, block.dFirstpfetteBreite,
                                 block.dFirstpfetteDicke, ridge, 1));

    const bool glulam = std::any_of(list.begin(), list.end(), [](const Piece& p) { return p.group == 1; });
    std::vector<std::string> names;
    // Added as soon as there is any piece, even if the ridge purlin is the only one: its group
    // index is 1, so glued laminated timber must stay the second name.
    if (!list.empty())
        names.push_back(kSolidTimber);
    if (glulam)
        names.push_back(kGlulamTimber);
    return HandOver(call, list, names, pieces, groups);
}

int32_t DachOcxSortiereHolzliste(int32_t key, HOLZLISTE* pieces)
{
    RoofCall call("DachOcxSortiereHolzliste", {static_cast<double>(key), Address(pieces)});
    if (!pieces)
        return call.Refuse("null list");
    if (!ValidSortKey(key))
        return call.Refuse("unknown sort key");
    const int32_t count = pieces->lAnzahl;
    if (count < 0 || (count > 0 && (!pieces->pStuecke || !pieces->pReihenfolge)))
        return call.Refuse("list without pieces");
    const HOLZSTUECK* records = pieces->pStuecke;
    // Starting again from piece order makes the result independent of earlier sorts; the stable
    // sort then leaves equal pieces in ascending index. The records themselves do not move.
    for (int32_t i = 0; i < count; ++i)
        pieces->pReihenfolge[i] = i;
    std::stable_sort(pieces->pReihenfolge, pieces->pReihenfolge + count, [&](int32_t a, int32_t b) {
        bool less = false;
        Before(key, records[a], records[b], less);
        return less;
    });
    return call.Return(1);
}

int32_t DachOcxHolzlisteInDateiM(const char* fileName, const HOLZLISTE* pieces, const HOLZGRUPPEN* groups)
{
    RoofCall call("DachOcxHolzlisteInDateiM", {Address(fileName), Address(pieces), Address(groups)});
    int32_t answer = 0;
    if (call.Scripted(answer))
        return answer;
    if (!fileName || !pieces || !groups)
        return call.Refuse("null argument");
    const size_t nameLength = std::strlen(fileName);
    if (nameLength == 0 || nameLength > kLongestFileName)
        return call.Refuse("file name empty or too long");
    const int32_t count = pieces->lAnzahl;
    if (count < 0 || (count > 0 && (!pieces->pStuecke || !pieces->pReihenfolge || !groups->pGruppe)))
        return call.Refuse("list without pieces");
    std::string path;
    if (!win::ToPosixPath(fileName, path))
        return call.Refuse("file name cannot be mapped");

    // One line per piece, tab-separated: position, designation, count, width and thickness (cm),
    // length of one piece and total length (m), material; Windows-1252 text. The pieces come as
    // the dialog lists them, numbered alike: material by material, each in the display order; a
    // piece of no material of the list comes last.
    for (int32_t j = 0; j < count; ++j)
        if (pieces->pReihenfolge[j] < 0 || pieces->pReihenfolge[j] >= count)
            return call.Refuse("display order out of range");
    auto known = [&](int32_t group) { return group >= 0 && group < groups->lAnzahl; };
    std::string text = "Pos.\tDésignation\tNbr.\tLarg. (cm)\tÉpais. (cm)\tLong. individuelle (m)\tLong. totale (m)\t"
                       "Matériaux\r\n";
    char line[512];
    int32_t position = 0;
    // One pass per group, then a last pass for pieces whose group index is out of range. With
    // groups 0, 0, 0, 0, 1 and display order 1, 3, 4, 0, 2, the first pass takes 1, 3, 0, 2 and
    // the second takes 4.
    for (int32_t listed = 0; listed <= groups->lAnzahl; ++listed)
        for (int32_t j = 0; j < count; ++j) {
            const int32_t index = pieces->pReihenfolge[j];
            const int32_t group = groups->pGruppe[index];
            if (listed < groups->lAnzahl ? group != listed : known(group))
                continue;
            const HOLZSTUECK& piece = pieces->pStuecke[index];
            const char* material = known(group) && groups->pNamen ? groups->pNamen[group] : "";
            // Both texts are capped at 127 bytes, which leaves room in the line for the numbers.
            // The position goes up only for pieces written, so it runs on from one group to the
            // next.
            std::snprintf(line, sizeof line, "%d\t%.127s\t%d\t%.1f\t%.1f\t%.2f\t%.2f\t%.127s\r\n", ++position,
                          piece.szBezeichnung, piece.lAnzahl, piece.fBreite * kTimberListCentimetresPerMetre,
                          piece.fDicke * kTimberListCentimetresPerMetre, static_cast<double>(piece.fLaenge),
                          TotalLength(piece), material);
            text += line;
        }
    // The text is complete in memory before the file is opened, so none of the refusals above
    // leaves a partly written file.
    if (!win::WriteFileAtomically(path, win::Utf8ToWindows1252(text)))
        return call.Refuse("file cannot be written");
    return call.Return(1);
}

// Releases arrays that HandOver took from the library's heap, so both records must have been
// filled there or hold null pointers. Clearing pointers and counts keeps a second call from
// releasing the same memory again.
int32_t DachOcxLoescheHolzlisteM(HOLZLISTE* pieces, HOLZGRUPPEN* groups)
{
    RoofCall call("DachOcxLoescheHolzlisteM", {Address(pieces), Address(groups)});
    if (!pieces || !groups)
        return call.Refuse("null argument");
    hvroof::HeapFree(pieces->pStuecke);
    hvroof::HeapFree(pieces->pReihenfolge);
    pieces->pStuecke = nullptr;
    pieces->pReihenfolge = nullptr;
    pieces->lAnzahl = 0;
    hvroof::HeapFree(groups->pNamen);
    hvroof::HeapFree(groups->pGruppe);
    groups->pNamen = nullptr;
    groups->pGruppe = nullptr;
    groups->lAnzahl = 0;
    return call.Return(1);
}

}  // extern "C"
