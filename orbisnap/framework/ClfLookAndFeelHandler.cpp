#include "ClfLookAndFeelHandler.h"

#include "ClfLookAndFeel.h"

ClfLookAndFeelHandler::ClfLookAndFeelHandler() { ClfLookAndFeel::Select(ClfLookAndFeel::kWindows, nullptr); }

ClfLookAndFeelHandler::~ClfLookAndFeelHandler()
{
    // An unknown kind destroys the painter and selects none.
    ClfLookAndFeel::Select(-1, nullptr);
}
