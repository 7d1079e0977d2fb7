/*
 * Shows errors in a box over the current owner window and posts the message loop's end at most
 * once per program life, by a flag that stays set until reset.
 */
#include "tegulon/TegulonError.h"

#include "tegulon/Util.h"
#include "win/WinMessage.h"
#include "win/WinMessageBox.h"

namespace tegulon {

namespace {

bool g_ended = false;

}  // namespace

void ReportError(const TegulonError& error)
{
    MessageBoxA(MessageOwner(), error.Description().c_str(), "Tegulon", MB_OK | MB_ICONHAND);
}

void ReportUntrappedError(const TegulonError& error)
{
    ReportError(error);
    EndProgram();
}

void EndProgram()
{
    if (g_ended)
        return;
    g_ended = true;
    PostQuitMessage(0);
}

bool ProgramEnded() { return g_ended; }

void ResetProgramEnded() { g_ended = false; }

}  // namespace tegulon
