// Resource ids of the editor's forms, pictures and strings.
#pragma once

// The start-up form and its button.
#define IDD_MAIN 100
#define IDC_FINITO 1001

// The pictures of the host's tool-bar group and its buttons.
#define IDB_IMGPLAN 200
#define IDB_IMGBODEN 201
#define IDB_IMGWAND 202
#define IDB_IMGDECKE 203
#define IDB_ABOUT 204

// The editor FSpiegel: its menu, tool-bar pictures, and the strings of its tool-bar buttons.
#define IDR_FSPIEGEL 300
#define IDB_TOOLBAR 301

// Menu commands.
#define ID_FILE_OPEN_PLAN 40101
#define ID_FILE_SAVE_PLAN 40102
#define ID_FILE_IMPORT 40103
#define ID_FILE_QUIT 40104
#define ID_MODE_SELECT 40110
#define ID_MODE_HILFSLINIE 40111
#define ID_MODE_HLPARALLEL 40112
#define ID_MODE_HLSENKRECHT 40113
#define ID_MODE_HLHORIZ 40114
#define ID_MODE_HLVERT 40115
#define ID_MODE_BEREICH 40116
#define ID_MODE_POLYBEREICH 40117
#define ID_MODE_OFFSET 40118
#define ID_MODE_DREHUNG 40119
#define ID_VIEW_SHAPE 40120
#define ID_VIEW_FLIESENLISTE 40121
#define ID_VIEW_RASTER 40122
#define ID_VIEW_HILFSLINIEN 40123
#define ID_OPTIONS_MISC 40130
#define ID_OPTIONS_RASTER 40131
#define ID_OPTIONS_FANGEN 40132
#define ID_OPTIONS_HILFSLINIEN 40133
#define ID_OPTIONS_BEREICH 40134
#define ID_HELP_CONTENTS 40140
#define ID_HELP_SEARCH 40141
#define ID_HELP_ABOUT 40142

// Tool-bar buttons, in the order of their pictures in IDB_TOOLBAR.
#define ID_TB_OPEN 40200
#define ID_TB_SAVE 40201
#define ID_TB_DXF 40202
#define ID_TB_SELEKTION 40203
#define ID_TB_HILFSLINIE 40204
#define ID_TB_HLPARALLEL 40205
#define ID_TB_HLSENKRECHT 40206
#define ID_TB_HLHORIZ 40207
#define ID_TB_HLVERT 40208
#define ID_TB_BEREICH 40209
#define ID_TB_POLYBEREICH 40210
#define ID_TB_OFFSET 40211
#define ID_TB_DREHUNG 40212
#define ID_TB_SENDBACK 40213
#define ID_TB_BRINGFRONT 40214
#define ID_TB_LOESCHEN 40215
#define ID_TB_ZOOM 40216
#define ID_TB_SHOWALL 40217
#define ID_TB_RASTER 40218
#define ID_TB_SHOWHL 40219
#define ID_TB_FARBDARSTELLUNG 40220
#define ID_TB_FLIESENLISTE 40221

// Controls of the editor.
#define IDC_CMBHERSTELLER 1101
#define IDC_CMBSERIE 1102
#define IDC_COMMAND1 1103
#define IDC_STATUSPIC 1110
#define IDC_TXTX 1111
#define IDC_TXTY 1112
#define IDC_LBLX 1113
#define IDC_LBLY 1114
#define IDS_PANE_COORDINATES 1120

// The close prompt AskSave and its answers.
#define IDD_ASKSAVE 400
#define IDC_BTNHALVO 1201
#define IDC_BTNSAVE 1202
#define IDC_BTNNO 1203
#define IDC_BTNCANCEL 1204

// The grid form Raster: its spacing options in their order, the free spacing and its message.
#define IDD_RASTER 401
#define IDC_RASTER_NONE 1301
#define IDC_RASTER_125 1302
#define IDC_RASTER_25 1303
#define IDC_RASTER_50 1304
#define IDC_RASTER_100 1305
#define IDC_RASTER_FREE 1306
#define IDC_EDTABSTAND 1307
#define IDC_RASTER_HELP 1308
#define IDS_BAD_GRID_DISTANCE 1309

// The snapping form FangenOpt.
#define IDD_FANGENOPT 402
#define IDC_FANG_ACTIVE 1401
#define IDC_FANG_HL 1402
#define IDC_FANG_BEREICH 1403
#define IDC_FANG_GRID 1404
#define IDC_FANG_AREA 1405
#define IDC_FANG_PIXEL 1406
#define IDC_FANG_SPIN 1407
#define IDC_FANG_HELP 1408
#define IDS_BAD_SNAP_DISTANCE 1409

// The guide-line pen form HLinienOpt2: its five styles in order, swatch and check boxes.
#define IDD_HLINIENOPT2 403
#define IDC_HL_STYLE1 1501
#define IDC_HL_STYLE5 1505
#define IDC_HL_SWATCH 1506
#define IDC_HL_COLOUR 1507
#define IDC_HL_PRESET 1508
#define IDC_HL_SELECTED 1509
#define IDC_HL_ALL 1510
#define IDC_HL_HELP 1511

// The about box frmAbout.
#define IDD_ABOUT 404
#define IDC_ABOUT_PICTURE 1551
#define IDC_ABOUT_NAME 1552
#define IDC_ABOUT_VERSION 1553

// The selected area's joint and texture Bereichsoptionen.
#define IDD_BEREICHSOPTIONEN 405
#define IDC_BO_COLOUR 1601
#define IDC_BO_SWATCH 1602
#define IDC_BO_BREITE 1603
#define IDC_BO_GRAD 1604
#define IDC_BO_X 1605
#define IDC_BO_Y 1606
#define IDC_BO_HELP 1607
#define IDS_BAD_JOINT_WIDTH 1608

// The import scale frmDXFFaktor.
#define IDD_DXFFAKTOR 406
#define IDC_DXF_FREE 1701
#define IDC_DXF_KEEP 1702
#define IDC_DXF_HELP 1703
#define IDC_DXF_ELEM_W 1704
#define IDC_DXF_ELEM_H 1705
#define IDC_DXF_SHEET_W 1706
#define IDC_DXF_SHEET_H 1707
#define IDC_DXF_REDUCED_W 1708
#define IDC_DXF_REDUCED_H 1709
#define IDC_DXF_MINIMUM 1710
#define IDC_DXF_SCALE 1711
#define IDC_DXF_SCALE_LABEL 1712
#define IDS_BAD_SCALE 1713
#define IDS_SCALE_TOO_LARGE 1714

// The program settings DefaultSettings: the form with its tab control, and its two pages.
#define IDD_DEFAULTSETTINGS 407
#define IDD_SETTINGS_PATHS 408
#define IDD_SETTINGS_JOINT 409
#define IDC_DS_TABS 1801
#define IDC_DS_HELP 1802
#define IDC_DS_DBNAME 1803
#define IDC_DS_TEXTUREN 1804
#define IDC_DS_BROWSE_TEX 1805
#define IDC_DS_TMP 1806
#define IDC_DS_BROWSE_TMP 1807
#define IDC_DS_COLOUR 1808
#define IDC_DS_SWATCH 1809
#define IDC_DS_BREITE 1810
#define IDC_DS_NOTIFY_ASK 1811
#define IDC_DS_NOTIFY_ADAPT 1812
#define IDC_DS_NOTIFY_IGNORE 1813
#define IDC_DS_OTHER 1814
#define IDC_DS_SHOWTILE 1815
#define IDS_BAD_DEFAULT_JOINT_WIDTH 1816

// The tile article's properties FliesenProp: its ten value labels in the order of the query's
// fields they show.
#define IDD_FLIESENPROP 410
#define IDC_FP_NAME 1901
#define IDC_FP_SERIE 1902
#define IDC_FP_HERSTELLER 1903
#define IDC_FP_PREIS 1904
#define IDC_FP_BESTELLNUMMER 1905
#define IDC_FP_LIEFERZEIT 1906
#define IDC_FP_STRUKTUR 1907
#define IDC_FP_TYP 1908
#define IDC_FP_EIGENSCHAFT 1909
#define IDC_FP_MATERIAL 1910
#define IDC_FP_HELP 1911

// The room's tiling page PropPageRaum.
#define IDD_PROPPAGERAUM 411
#define IDC_PR_LIST 2001
#define IDC_PR_TYP 2002
#define IDC_PR_FLAECHE 2003
#define IDC_PR_FLIESE 2004
#define IDC_PR_FUGE 2005
#define IDC_PR_FARBE 2006
#define IDC_PR_PICTURE 2007
