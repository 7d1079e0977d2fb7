/*
 * Paints the bar's face into a bitmap of the client size and copies it to the window in one step.
 * The fill comes first, then the sizing edge and the gripper on top.
 */
#include "CtkSizingControlBar.h"

#include "ClfLookAndFeel.h"
#include "ColorRef.h"
#include "mfc/CBitmap.h"
#include "mfc/CDC.h"

IMPLEMENT_DYNAMIC(CtkSizingControlBar, CSizingControlBar)

void CtkSizingControlBar::DrawFace(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    // A bitmap of no size can't be drawn on.
    if (client.IsRectEmpty())
        return;
    CDC memory;
    CBitmap bitmap;
    if (!memory.CreateCompatibleDC(dc) || !bitmap.CreateCompatibleBitmap(dc, client.Width(), client.Height()))
        return;
    CBitmap* previous = memory.SelectObject(&bitmap);
    memory.FillSolidRect(&client, ToColorRef(ClfLookAndFeel::GetColour(kFaceColour)));
    const CRect edge = GetSizingEdge();
    if (!edge.IsRectEmpty())
        memory.Draw3dRect(&edge, ToColorRef(ClfLookAndFeel::GetColour(kEdgeLightColour)),
                          ToColorRef(ClfLookAndFeel::GetColour(kEdgeDarkColour)));
    DrawGripper(&memory, client);
    dc->BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    // The bitmap must be deselected before it is destroyed, which happens before the memory
    // context goes.
    memory.SelectObject(previous);
}
