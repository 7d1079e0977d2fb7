// HvWinDrawCtl: the window-drawing control, an in-process COM server (libHvWinDrawCtl.so, known to
// its hosts as "HvWinDrawCtl.dll"). It draws the front view of a window or door macro, reports
// clicks on sashes, glazing bars and extra dimensions as events, lets the user drag a dimension's
// end handle and flip a sash's hinge by a double click, and writes the changed macro back.
//
// Methods (dispatch ids; strings arrive as BSTR, numbers as 32-bit integers):
//   2 SetProgramPath(path)        folder for macro files named without a folder
//   5 LoadMakroFiles(file, save)  shows the macro of `file`; SaveMakroFile writes to `save` (to
//                                 `file` when empty). A file that cannot be read shows nothing.
//   6 SaveMakroFile(long)         writes the macro as changed in the control, compressed when the
//                                 file is; the file holds it when the call returns
//   8 EndUpdate, 9 BeginUpdate    no repaint in between; EndUpdate repaints what changed
//   10 SetEditMode(long)          nonzero: dragging and double clicks change the macro
//   12 Refresh                    redraws the whole drawing (after EndUpdate when inside one)
//   13 SetActiveFluegel(long), 16 SetActiveZMasz(long)  the sash and dimension drawn highlighted
//   15 SetMassEinheit(long)       unit of the dimension labels: 0 mm, 1 cm, 2 m, 3 in, 4 yd, 5 ft
//
// Events (on kWinDrawControlEvents): 1 FluegelClicked(long sash), 2 SprosseClicked(long bar),
// 3 ZMaszClicked(long dimension), 4 CommonChange(), 5 ZMaszChanged(); 6 to 9 are declared for
// hosts that sink them, but nothing in the control fires them.
#pragma once

#include "com/Guid.h"
#include "win/WinTypes.h"

#define HVWINDRAWCTL_API __attribute__((visibility("default")))

// {1C0B9378-6BC6-47E6-B2CF-004DA46649B3}
constexpr CLSID kWinDrawControlClass{0x1C0B9378, 0x6BC6, 0x47E6, {0xB2, 0xCF, 0x00, 0x4D, 0xA4, 0x66, 0x49, 0xB3}};
// {3440C578-24A6-44F6-869E-70B36FB51560}
constexpr IID kWinDrawControlEvents{0x3440C578, 0x24A6, 0x44F6, {0x86, 0x9E, 0x70, 0xB3, 0x6F, 0xB5, 0x15, 0x60}};

enum WinDrawControlMethod : LONG {
    kSetProgramPath = 2,
    kLoadMakroFiles = 5,
    kSaveMakroFile = 6,
    kEndUpdate = 8,
    kBeginUpdate = 9,
    kSetEditMode = 10,
    kRefresh = 12,
    kSetActiveFluegel = 13,
    kSetMassEinheit = 15,
    kSetActiveZMasz = 16,
};

enum WinDrawControlEvent : LONG {
    kFluegelClicked = 1,
    kSprosseClicked = 2,
    kZMaszClicked = 3,
    kCommonChange = 4,
    kZMaszChanged = 5,
};

extern "C" {

// Registers the control: HKEY_CLASSES_ROOT "CLSID\{1C0B9378-...}\InprocServer32" names
// "<folder of this library>\HvWinDrawCtl.dll". 0 on success, the registry's failure otherwise.
HVWINDRAWCTL_API HRESULT DllRegisterServer();
HVWINDRAWCTL_API HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object);
HVWINDRAWCTL_API HRESULT DllCanUnloadNow();

}  // extern "C"
