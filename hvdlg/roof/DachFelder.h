// The value rules the roof dialogs share: the ranges of their common fields, the codes a few
// switches are stored with, and the picture radio groups they exchange by index.
#pragma once

#include <cstdint>

#include "hvdlg/roof/DachResources.h"
#include "win/WinControlStyles.h"
#include "win/WinDialog.h"

namespace hvdlg::dach {

constexpr double kGradInRad = 0.017453292519943295;
constexpr double kNeigungGleich = 0.001;  // degrees: a slope this close is the named one
constexpr double kHoeheGleich = 0.006;  // cm: two heights this close are one height
constexpr float kNeigungMax = 179;
constexpr float kLaengeMaxCm = 1000;  // the longest overhang, shift, purlin edge or section height
constexpr float kKonstruktionMaxCm = 50;
constexpr float kDeckungMinCm = 1;
constexpr float kDeckungMaxCm = 100;
constexpr float kRinneMinCm = 5;
constexpr float kRinneMaxCm = 50;
constexpr float kOberkanteMax = 10000;  // in the dialog unit, whichever it is
constexpr int32_t kFirstziegelAn = 3;  // ridge tiles as stored
constexpr int32_t kTraufeDetailliertAn = 2;  // detailed eaves as stored
constexpr int32_t kTexturTeile = 4;  // covering, underside, cornice boxes, timber

constexpr int kDarstellung[4] = {IDC_DACH_DARSTELLUNG0, IDC_DACH_DARSTELLUNG1, IDC_DACH_DARSTELLUNG2,
                                 IDC_DACH_DARSTELLUNG3};
constexpr UINT kDarstellungsBilder[4] = {IDB_DACH_DARSTELLUNG0, IDB_DACH_DARSTELLUNG1, IDB_DACH_DARSTELLUNG2,
                                         IDB_DACH_DARSTELLUNG3};
constexpr int kTexturCombos[kTexturTeile] = {IDC_DACH_TEXTUR_DECKUNG, IDC_DACH_TEXTUR_UNTERSICHT,
                                             IDC_DACH_TEXTUR_GESIMS, IDC_DACH_TEXTUR_HOLZ};

// The checked radio of a group, -1 when none is.
inline int RadioIndex(HWND dialog, const int* ids, int count)
{
    for (int i = 0; i < count; ++i)
        if (::IsDlgButtonChecked(dialog, ids[i]) == BST_CHECKED)
            return i;
    return -1;
}

inline void SetzeRadio(HWND dialog, const int* ids, int count, int index)
{
    for (int i = 0; i < count; ++i)
        ::CheckDlgButton(dialog, ids[i], i == index ? BST_CHECKED : BST_UNCHECKED);
}

}  // namespace hvdlg::dach
