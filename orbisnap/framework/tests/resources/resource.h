// Ids of the framework tests' bitmaps.
#define IDB_STRIP 101
#define IDB_KEYED 102
#define IDB_BUTTONS 103

// The context menu of the dispatch tests.
#define IDM_CONTEXT 3000
#define ID_ZOOM_IN 901
#define ID_LAYOUT 815
#define ID_KEEP 902

// The dialog whose control is a widget, with the dialog tests' icon.
#define IDD_WIDGET_DIALOG 3100
#define IDC_WIDGET 3101
