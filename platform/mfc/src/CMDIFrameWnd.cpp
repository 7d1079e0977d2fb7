/*
 * Gives CMDIFrameWnd its run-time class, derived from CFrameWnd, for dynamic creation.
 */
#include "mfc/CMDIFrameWnd.h"

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
