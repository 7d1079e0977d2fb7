// Resource ids of the catalogue stair dialogs (the maker's catalogue dialog, its plan-model picker
// and its contact dialog), shared by their resource script and their code.
#pragma once

#include "hvdlg/stairs/StairResources.h"

// Dialogs.
#define IDD_TR_STUFWERK 219
#define IDD_PLANMODELL_AUSWAHL 220
#define IDD_TR_STUFWERK_INFO 228

// The picker's tree icons: the catalogue, a category, a shape, a plan form.
#define IDI_PM_KATALOG 131
#define IDI_PM_KATEGORIE 132
#define IDI_PM_FORM 133
#define IDI_PM_GRUNDRISS 134

// The catalogue dialog's picture buttons.
#define IDB_SW_LISTENMODUS 135
#define IDB_SW_RECHTS 137
#define IDB_SW_BOLZEN 143
#define IDB_SW_STUFEN 218
#define IDB_SW_STAEBE 219
#define IDB_SW_PFOSTEN 220
#define IDB_SW_HUELSEN 221
#define IDB_SW_HANDLAUF 222
#define IDB_SW_LINKS 223

// Controls of the catalogue dialog.
#define IDC_SW_MODELL_ACIER 1003
#define IDC_SW_TYP_TEXT 1005
#define IDC_SW_AUSWAHL 1007
#define IDC_SW_START_NIVEAU 1013
#define IDC_SW_HOEHE 1014
#define IDC_SW_STEIGUNG 1015
#define IDC_SW_SCHRITTMASS 1016
#define IDC_SW_START_NIVEAU_EINHEIT 1017
#define IDC_SW_HOEHE_EINHEIT 1019
#define IDC_SW_AUFTRITT_EINHEIT 1020
#define IDC_SW_STEIGUNG_EINHEIT 1021
#define IDC_SW_AUSGANGSWERTE 1026
#define IDC_SW_MODELL_ADAGIO 1028
#define IDC_SW_MODELL_ALLEGRO 1029
#define IDC_SW_GRUPPE_HANDLAUF 1030
#define IDC_SW_STAB_TYP 1033
#define IDC_SW_PFOSTEN_TYP 1034
#define IDC_SW_BOLZEN_TYP 1036
#define IDC_SW_STAB_TEXT 1042
#define IDC_SW_PFOSTEN_TEXT 1043
#define IDC_SW_ENDPFOSTEN 1044
#define IDC_SW_GRUPPE_BOLZEN 1045
#define IDC_SW_BOLZEN_TEXT 1046
#define IDC_SW_VORSCHAU 1050
#define IDC_SW_AUFTRITT 1052
#define IDC_SW_SCHRITTMASS_EINHEIT 1053
#define IDC_SW_LISTENMODUS 1055
#define IDC_SW_ZIEL_STAEBE 1056
#define IDC_SW_ZIEL_PFOSTEN 1057
#define IDC_SW_ZIEL_BOLZEN 1058
#define IDC_SW_TEXTUREN 1059
#define IDC_SW_LINKS 1061
#define IDC_SW_RECHTS 1062
#define IDC_SW_ZIEL_STUFEN 1063
#define IDC_SW_PAR_DEFAUT 1064
#define IDC_SW_ZIEL_HANDLAUF 1065
#define IDC_SW_ZIEL_HUELSEN 1066
#define IDC_SW_STUFEN_TEXTUREN 1069
#define IDC_SW_GRUPPE_2D 1550
#define IDC_SW_2D 1551
#define IDC_SW_GRUNDRISS 1731
#define IDC_SW_MODELL_STUTTGART 1732
#define IDC_SW_SERVICE 1733
#define IDC_SW_RECHTECKIG 1857
#define IDC_SW_GEBOGEN 1858
#define IDC_SW_GRIFF 1859
#define IDC_SW_ABGERUNDET 1860
#define IDC_SW_SETZSTUFEN 1861

// Controls of the plan-model picker.
#define IDC_PM_BAUM 1023
#define IDC_PM_TYP_TEXT 1024
#define IDC_PM_MODELL 1025
#define IDC_PM_VORSCHAU 1221
#define IDC_PM_INFO 1732

// Controls of the contact dialog.
#define IDC_SI_TEXT 1326
#define IDC_SI_TITEL 1327
#define IDC_SI_TELEFON 1328
#define IDC_SI_TELEFAX 1329
#define IDC_SI_GRUPPE 1734

// Texts. "Standard" is the core's text of the same id.
#define IDS_KG_STANDARD IDS_PFOSTEN_SECTION
#define IDS_KG_STUFWERK 62086
#define IDS_KG_FICHIER_INEXISTANT 62104
#define IDS_KG_STAHLKORDEL 62112
#define IDS_KG_ADAGIO 62113
#define IDS_KG_ALLEGRO 62114
#define IDS_KG_HOEHE_MINIMUM 62119
#define IDS_KG_HOEHE_MAXIMUM 62120
#define IDS_KG_STUTTGART 62122
#define IDS_KG_KATALOG_STANDARD 62160
#define IDS_KG_KATALOG_EXKLUSIV 62161
#define IDS_PM_WURZEL 62197
#define IDS_PM_KATEGORIE_0 62234  // five categories, then the shapes from 62239, "Sans nom" last
#define IDS_PM_FORM_0 62239
#define IDS_PM_SANS_NOM 62248
