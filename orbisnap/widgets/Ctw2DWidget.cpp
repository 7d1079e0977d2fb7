/*
 * Sets the scroll bar styles at construction; all other behaviour is inherited.
 */
#include "Ctw2DWidget.h"

Ctw2DWidget::Ctw2DWidget()
{
    SetAttribute(false);
    ModifyFlags(0, kStyleHorizontalBar | kStyleVerticalBar | kStyleThinBars);
}
