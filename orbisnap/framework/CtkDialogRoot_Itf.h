// What a toolkit dialog asks of the widget that covers its whole client area. The widget set's
// modal root widget implements it; the dialog sits below the widget set and knows it only so.
#pragma once

#include "core/CtvRect.h"

class CWnd;

class CtkDialogRoot_Itf {
public:
    virtual ~CtkDialogRoot_Itf() = default;

    // The widget's window object (its window exists after CreateModal).
    virtual CWnd* GetRootWindow() = 0;
    // The widget-server group the dialog applies on OK.
    virtual void SetGroupId(int groupId) = 0;
    // Creates the window as the dialog's child; a null rectangle is an empty one.
    virtual bool CreateModal(unsigned style, CWnd* parent, const CtvRect* rect, int id) = 0;
    // When allowed, applies the dialog's group and ends the dialog with IDOK; a group that cannot
    // be applied keeps it open.
    virtual void Ok() = 0;
    // When allowed, ends the dialog with IDCANCEL, applying nothing.
    virtual void CloseIfAllowed() = 0;
};
