// Ids of the program's resources and of the controls of its two resource dialogs.
#pragma once

#define IDD_ABOUTBOX 100
#define IDR_MAINFRAME 128  // the program's icon
#define IDB_BANNER 129  // the page banner when no banner file is found
// Pictures of the review page's tool buttons.
#define IDB_ZOOM_OUT 130
#define IDB_ZOOM_IN 131
#define IDB_FLIP 132
#define IDB_VIEW_2D 133
#define IDB_VIEW_3D 134
#define IDB_RESET_ZOOM 136
// Pictures of the output page.
#define IDB_PRINT_RESOLUTION 145
#define IDB_WEB_RESOLUTION 146
#define IDB_REFRESH 147
#define IDB_REFRESH_PRESSED 148
#define IDB_REFRESH_DISABLED 149
#define IDB_PRINT_RESOLUTION_MASK 155
#define IDB_WEB_RESOLUTION_MASK 156
// The first of the eight sample photographs (type "BINARY") of the progress page.
#define IDR_FIRST_SAMPLE 158
#define IDD_PREFERENCES 138

// Preferences dialog.
#define IDC_HIGH_DEFINITION 1000
#define IDC_FULL_SPHERE 1001
#define IDC_AUTO_CROP 1002
#define IDC_ROTATE 1003
#define IDC_FLIP 1004
#define IDC_DEFAULT_FOCAL 1005
#define IDC_RENDER_HEIGHT 1006
#define IDC_HD_RENDER_HEIGHT 1007
#define IDC_JPEG_QUALITY 1009

// About box.
#define IDC_PRODUCT_TITLE 1008
#define IDC_VERSION 1010
