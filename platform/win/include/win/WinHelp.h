// The help program: a program asks it to show a help file at a topic, its contents or its index.
//
// The Windows help formats (.hlp, .chm) have no viewer here. A help file written as HTML opens in
// the desktop's viewer; for any other file the person is told, in a message box over the window
// that asked, that the file is missing or cannot be shown, so that a help button never stays
// silent.
#pragma once

#include <string>

#include "win/WinTypes.h"

constexpr UINT HELP_CONTEXT = 0x0001;  // data: the topic's context number
constexpr UINT HELP_QUIT = 0x0002;  // the program no longer needs the help program
constexpr UINT HELP_INDEX = 0x0003;
constexpr UINT HELP_CONTENTS = 0x0003;
constexpr UINT HELP_HELPONHELP = 0x0004;
constexpr UINT HELP_CONTEXTPOPUP = 0x0008;
constexpr UINT HELP_FINDER = 0x000B;

// helpFile is a Windows path (a relative one is taken from the current folder); window is the
// window that asks, and owns any message box. An existing .htm/.html file that holds markup is
// shown, whatever the command, by the desktop's viewer, which gets its file address
// (win::OpenAddress): TRUE. The file is never started as a program, whatever its permission bits
// and its content. A missing file (a folder is none), one in another format (a script named .htm
// too) and a viewer that cannot be started each show a message box naming the file as given:
// FALSE. A viewer that gives up later (the desktop has no application for HTML) is explained then,
// from a timer of the asking thread. HELP_QUIT does nothing and answers TRUE; a null window does
// nothing and answers FALSE.
BOOL WinHelpA(HWND window, LPCSTR helpFile, UINT command, ULONG_PTR data);

namespace win {

struct HelpRequest {
    std::string helpFile;  // as the program gave it (a Windows path)
    UINT command = 0;  // HELP_CONTEXT, HELP_CONTENTS...
    ULONG_PTR data = 0;  // the context number for HELP_CONTEXT
    HWND window = nullptr;  // the window that asked
};

// Hears every request WinHelpA receives, before it is carried out (tests read them through it).
// A null observer removes it.
using HelpObserver = void (*)(const HelpRequest& request, void* context);
void SetHelpObserver(HelpObserver observer, void* context);

}  // namespace win
