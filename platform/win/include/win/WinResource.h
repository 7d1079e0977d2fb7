// Resources of a module, and the icons, cursors and bitmaps made from them or from files.
//
// Each module (the program, or a shared library) carries a resource table compiled from its .rc
// script at build time (cmake suite_resources). The generated source registers the table with the
// module it is linked into; an HMODULE is the dlopen handle of a module (null: the program), and
// FindResourceA looks the table up by that module's link map, so each module finds its own.
// Resource data is read-only; the formats are the Windows ones (string blocks of 16 UTF-16
// strings, dialog and menu templates, packed DIBs, icon and cursor groups).
#pragma once

#include <cstddef>

#include "win/WinIcon.h"
#include "win/WinTypes.h"
#include "win/WinWindow.h"

#define RT_CURSOR MAKEINTRESOURCEA(1)
#define RT_BITMAP MAKEINTRESOURCEA(2)
#define RT_ICON MAKEINTRESOURCEA(3)
#define RT_MENU MAKEINTRESOURCEA(4)
#define RT_DIALOG MAKEINTRESOURCEA(5)
#define RT_STRING MAKEINTRESOURCEA(6)
#define RT_ACCELERATOR MAKEINTRESOURCEA(9)
#define RT_RCDATA MAKEINTRESOURCEA(10)
#define RT_MESSAGETABLE MAKEINTRESOURCEA(11)
#define RT_GROUP_CURSOR MAKEINTRESOURCEA(12)
#define RT_GROUP_ICON MAKEINTRESOURCEA(14)
#define RT_VERSION MAKEINTRESOURCEA(16)
#define RT_HTML MAKEINTRESOURCEA(23)
#define RT_MANIFEST MAKEINTRESOURCEA(24)

// A name is a string, "#123" or MAKEINTRESOURCEA(123); string names compare without regard to case.
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
HRSRC FindResourceExA(HMODULE module, LPCSTR type, LPCSTR name, WORD language);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);  // read-only memory
DWORD SizeofResource(HMODULE module, HRSRC resource);
BOOL FreeResource(HGLOBAL data);
// Copies string `id` (UTF-8, cut at a character boundary to fit) and answers its length in bytes;
// 0 when there is no such string.
int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int bufferMax);

// Standard cursors and icons (module null).
#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_IBEAM MAKEINTRESOURCEA(32513)
#define IDC_WAIT MAKEINTRESOURCEA(32514)
#define IDC_CROSS MAKEINTRESOURCEA(32515)
#define IDC_UPARROW MAKEINTRESOURCEA(32516)
#define IDC_SIZE MAKEINTRESOURCEA(32640)
#define IDC_ICON MAKEINTRESOURCEA(32641)
#define IDC_SIZENWSE MAKEINTRESOURCEA(32642)
#define IDC_SIZENESW MAKEINTRESOURCEA(32643)
#define IDC_SIZEWE MAKEINTRESOURCEA(32644)
#define IDC_SIZENS MAKEINTRESOURCEA(32645)
#define IDC_SIZEALL MAKEINTRESOURCEA(32646)
#define IDC_NO MAKEINTRESOURCEA(32648)
#define IDC_HAND MAKEINTRESOURCEA(32649)
#define IDC_APPSTARTING MAKEINTRESOURCEA(32650)
#define IDC_HELP MAKEINTRESOURCEA(32651)
#define IDI_APPLICATION MAKEINTRESOURCEA(32512)
#define IDI_HAND MAKEINTRESOURCEA(32513)
#define IDI_QUESTION MAKEINTRESOURCEA(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCEA(32515)
#define IDI_ASTERISK MAKEINTRESOURCEA(32516)
#define IDI_WINLOGO MAKEINTRESOURCEA(32517)
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_ERROR IDI_HAND
#define IDI_INFORMATION IDI_ASTERISK

// Icons and cursors from a module's resources (module null: the standard ones).
HCURSOR LoadCursorA(HINSTANCE module, LPCSTR name);
HICON LoadIconA(HINSTANCE module, LPCSTR name);

constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT IMAGE_ICON = 1;
constexpr UINT IMAGE_CURSOR = 2;
constexpr UINT LR_DEFAULTCOLOR = 0x0000;
constexpr UINT LR_LOADFROMFILE = 0x0010;
constexpr UINT LR_DEFAULTSIZE = 0x0040;
constexpr UINT LR_CREATEDIBSECTION = 0x2000;
constexpr UINT LR_SHARED = 0x8000;
// From a resource or (LR_LOADFROMFILE) a file named by a Windows path. Icons and cursors
// (.ico/.cur): the entry nearest the asked size is taken and scaled to it (0 x 0: its own size, or
// the system size with LR_DEFAULTSIZE). Bitmaps (.bmp): a screen-compatible bitmap (monochrome
// for a 1-bit picture), or with LR_CREATEDIBSECTION a DIB section of the picture's own depth;
// stretched to cx x cy when they are given.
HANDLE LoadImageA(HINSTANCE module, LPCSTR name, UINT type, int cx, int cy, UINT flags);

// A bitmap resource as LoadImageA gives it without flags.
HBITMAP LoadBitmapA(HINSTANCE module, LPCSTR name);

// A bitmap resource whose colours are mapped: without a map, black, grey, light grey and white
// become the button text, shadow, face and highlight colours of the system.
struct COLORMAP {
    COLORREF from;
    COLORREF to;
};
using LPCOLORMAP = COLORMAP*;
constexpr UINT CMB_MASKED = 0x02;
HBITMAP CreateMappedBitmap(HINSTANCE module, INT_PTR bitmapId, UINT flags, LPCOLORMAP colorMap, int mapCount);

namespace win {

// The compiled resources of one module. The resource compiler generates the table and registers
// it; string names are kept upper-case.
struct ResourceEntry {
    const char* typeName;  // null: typeId
    WORD typeId;
    const char* name;  // null: id
    WORD id;
    WORD language;
    const unsigned char* data;
    DWORD size;
};
struct ResourceTable {
    const ResourceEntry* entries;
    size_t count;
};
// Registers a table of the module that holds `addressInModule` (any address of that module). A
// module may register several (one per script linked into it); lookups search them in the order
// they registered, so two scripts of one module should not share an id.
bool RegisterModuleResources(const ResourceTable* table, const void* addressInModule);
// Forgets a table: its module is unloading, and a later module may be mapped where it was.
void UnregisterModuleResources(const ResourceTable* table);

// Held by the generated table of a module, so that the table leaves the search when its module
// unloads.
struct ModuleResourcesRelease {
    const ResourceTable* table;
    ~ModuleResourcesRelease() { UnregisterModuleResources(table); }
};

}  // namespace win
