// Ids of the program's resources and of the controls of its two resource dialogs.
#pragma once

#define IDD_ABOUTBOX 100
#define IDR_MAINFRAME 128  // the program's icon
#define IDB_BANNER 129  // the page banner when no banner file is found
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
