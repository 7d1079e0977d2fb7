// Registration of the common controls' window classes.
#include "CommonControlClasses.h"
#include "win/WinCommonControls.h"
#include "win/WinError.h"

void InitCommonControls() { win::detail::RegisterCommonControlClasses(); }

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init)
{
    // The caller must fill dwSize with the structure's exact size; null or another size registers
    // nothing and leaves ERROR_INVALID_PARAMETER as the last error.
    if (!init || init->dwSize != sizeof(INITCOMMONCONTROLSEX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    win::detail::RegisterCommonControlClasses();
    return TRUE;
}
