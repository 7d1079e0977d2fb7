// The wrappers of the common controls whose operations are all messages.
#include "mfc/CProgressCtrl.h"
#include "mfc/CSliderCtrl.h"
#include "mfc/CSpinButtonCtrl.h"

IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)
