/*
 * Starts OLE and answers a BOOL; S_FALSE counts as success too.
 */
#include "mfc/AfxOle.h"

#include "com/ComRuntime.h"

BOOL AfxOleInit() { return SUCCEEDED(OleInitialize(nullptr)) ? TRUE : FALSE; }
