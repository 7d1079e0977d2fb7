// Resource ids of the roof variant dialog (the roof types edited as a cross and a longitudinal
// section), shared by its resource script and its code.
#pragma once

#include "hvdlg/core/CoreResources.h"

#define IDD_DACH_VARIANTE 231

// The value fields of the two sections, with their labels, sketch letters and unit labels.
#define IDC_DV_UE1 1005
#define IDC_DV_UE1_TEXT 1557
#define IDC_DV_UE1_MARKE 1007
#define IDC_DV_UE1_EINHEIT 1006
#define IDC_DV_N1 1008
#define IDC_DV_N1_TEXT 1559
#define IDC_DV_N1_MARKE 1010
#define IDC_DV_N1_EINHEIT 1009
#define IDC_DV_H1 1011
#define IDC_DV_H1_TEXT 1562
#define IDC_DV_H1_MARKE 1018
#define IDC_DV_H1_EINHEIT 1012
#define IDC_DV_UE2 1022
#define IDC_DV_UE2_TEXT 1561
#define IDC_DV_UE2_MARKE 1024
#define IDC_DV_UE2_EINHEIT 1023
#define IDC_DV_N2 1025
#define IDC_DV_N2_TEXT 1564
#define IDC_DV_N2_MARKE 1027
#define IDC_DV_N2_EINHEIT 1026
#define IDC_DV_H2 1028
#define IDC_DV_H2_TEXT 1565
#define IDC_DV_H2_MARKE 1031
#define IDC_DV_H2_EINHEIT 1029
#define IDC_DV_D1 1019
#define IDC_DV_D1_TEXT 1563
#define IDC_DV_D1_MARKE 1021
#define IDC_DV_D1_EINHEIT 1020
#define IDC_DV_UE3 1039
#define IDC_DV_UE3_TEXT 1558
#define IDC_DV_UE3_MARKE 1015
#define IDC_DV_UE3_EINHEIT 1014
#define IDC_DV_N3 1016
#define IDC_DV_N3_TEXT 1560
#define IDC_DV_N3_MARKE 1032
#define IDC_DV_N3_EINHEIT 1017
#define IDC_DV_H3 1033
#define IDC_DV_H3_TEXT 1567
#define IDC_DV_H3_MARKE 1035
#define IDC_DV_H3_EINHEIT 1034
#define IDC_DV_UE4 1052
#define IDC_DV_UE4_TEXT 1568
#define IDC_DV_UE4_MARKE 1041
#define IDC_DV_UE4_EINHEIT 1040
#define IDC_DV_N4 1042
#define IDC_DV_N4_TEXT 1569
#define IDC_DV_N4_MARKE 1044
#define IDC_DV_N4_EINHEIT 1043
#define IDC_DV_H4 1045
#define IDC_DV_H4_TEXT 1570
#define IDC_DV_H4_MARKE 1047
#define IDC_DV_H4_EINHEIT 1046
#define IDC_DV_D2 1036
#define IDC_DV_D2_TEXT 1566
#define IDC_DV_D2_MARKE 1038
#define IDC_DV_D2_EINHEIT 1037

// The page around the fields.
#define IDC_DV_QUER_GRUPPE 1004
#define IDC_DV_LAENGS_GRUPPE 1048
#define IDC_DV_QUER_SKIZZE 1053
#define IDC_DV_LAENGS_SKIZZE 1054
#define IDC_DV_ERWEITERT 1818
#define IDC_DV_ALLE_GEBAEUDE 1856

// The frame beside the page.
#define IDC_DV_HORIZONTAL 1000
#define IDC_DV_VERTIKAL 1001
#define IDC_DV_VORSCHAU 1030
#define IDC_DV_AUSRICHTUNG_GRUPPE 1049
#define IDC_DV_BILD_HORIZONTAL 1050
#define IDC_DV_BILD_VERTIKAL 1051
#define IDC_DV_APERCU 1063
#define IDC_DV_PAR_DEFAUT 1064
#define IDC_DV_TEXTUR_GRUPPE 1084
#define IDC_DV_TEXTUR 1087
#define IDC_DV_PARCOURIR 1119
#define IDC_DV_DETAILLIERT 1146
#define IDC_DV_SYMMETRIE 1768
#define IDC_DV_AIDE 57670
#define IDC_DV_INFOS 1509
#define IDC_DV_TABS 1387

// Section sketches by variant, and the alignment pictograms.
#define IDB_DV_GIEBEL_LAENGS 235
#define IDB_DV_GIEBEL_QUER 236
#define IDB_DV_VERTIKAL 237
#define IDB_DV_HORIZONTAL 238
#define IDB_DV_KRUEPPEL_LAENGS 239
#define IDB_DV_KRUEPPEL_QUER 240
#define IDB_DV_MANSARDWALM_LAENGS 249
#define IDB_DV_WALM_QUER 251
#define IDB_DV_WALM_LAENGS 252
#define IDB_DV_MANSARD_QUER 253
#define IDB_DV_MANSARD_LAENGS 254
#define IDB_DV_MANSARDWALM_QUER 255
#define IDB_DV_PULT_QUER 256
#define IDB_DV_PULT_LAENGS 257
#define IDB_DV_TONNE_QUER 274
#define IDB_DV_TONNE_LAENGS 275
#define IDB_DV_FLACH_QUER 318
#define IDB_DV_FLACH_LAENGS 319
#define IDB_DV_AUFSCHIEBLING_QUER 320
#define IDB_DV_AUFSCHIEBLING_LAENGS 321

// Roof type names (the dialog's caption and the section of its defaults).
#define IDS_DV_PULTDACH 62470
#define IDS_DV_SATTELDACH 62471
#define IDS_DV_WALMDACH 62472
#define IDS_DV_KRUEPPELWALMDACH 62473
#define IDS_DV_MANSARDDACH 62474
#define IDS_DV_MANSARDWALMDACH 62475
#define IDS_DV_TONNENDACH 62476
#define IDS_DV_AUFSCHIEBLINGSDACH 62477
#define IDS_DV_FLACHDACH 62478
// Keys of the defaults; a side or section number follows some of them.
#define IDS_DV_KEY_AUSRICHTUNG 62479
#define IDS_DV_KEY_UEBERSTAND 62480
#define IDS_DV_KEY_NEIGUNG 62481
#define IDS_DV_KEY_HOEHE 62482
#define IDS_DV_KEY_WANDDICKE 62483
#define IDS_DV_KEY_ALLE_GEBAEUDE 62484
#define IDS_DV_KEY_SPIEGEL 61784  // "Réfléchie": its text is in the window dialogs' script
#define IDS_DV_KEY_STICH 61765  // "Flèche haute": its text is in the window dialogs' script
