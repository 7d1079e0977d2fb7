// Ids of the framework tests' bitmaps.
#define IDB_STRIP 101
#define IDB_KEYED 102
#define IDB_BUTTONS 103
