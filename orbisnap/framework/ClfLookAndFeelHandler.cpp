#include "ClfLookAndFeelHandler.h"

#include "ClfLookAndFeel.h"
#include "ClfVisualStyles.h"

ClfLookAndFeelHandler::ClfLookAndFeelHandler()
{
    ClfVisualStyles::Get();  // the visual-styles library is loaded as the program starts
    ClfLookAndFeel::Select(ClfLookAndFeel::kWindows, nullptr);
}

ClfLookAndFeelHandler::~ClfLookAndFeelHandler()
{
    // An unknown kind destroys the painter and selects none.
    ClfLookAndFeel::Select(-1, nullptr);
}
