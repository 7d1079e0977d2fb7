// What a window keeps of the object controls whose events its map takes, and how the dialog code
// reaches the containment code without taking it into programs that hold no controls.
#pragma once

class CCmdTarget;
class CWnd;
struct AFX_EVENTSINKMAP;

namespace mfc::detail {

// The event sinks of one window's map; deleting it disconnects them.
struct ControlSites {
    virtual ~ControlSites() = default;
    static ControlSites*& Of(CWnd& window);
    static const AFX_EVENTSINKMAP* MapOf(const CCmdTarget& target);
};

// Set by AfxEnableControlContainer: joins the object controls of a dialog being initialised to
// its event sink map. Null while containment is off.
extern void (*g_connectDialogControls)(CWnd* dialog);

}  // namespace mfc::detail
