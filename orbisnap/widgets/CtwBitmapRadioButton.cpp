/*
 * Joins radio button behaviour to the bitmap handler, whose owner it becomes.
 */
#include "CtwBitmapRadioButton.h"

CtwBitmapRadioButton::CtwBitmapRadioButton()
{
    SetFlat(true);
    SetNoFocus(true);
    CtwTriStateBitmapHandler::SetOwner(this);
}
