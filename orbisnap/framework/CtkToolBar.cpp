/*
 * Supplies the tool bar's run-time class; its behaviour is inherited.
 */
#include "CtkToolBar.h"

IMPLEMENT_DYNAMIC(CtkToolBar, CtkControlBar)
