// Lasting wrappers of a dialog's controls, for objects that keep pointers to them (a sketch keeps
// its owner's fields, labels and markers). A control the class library already wraps is reused;
// the others are wrapped here and let go again before the dialog's window goes.
#pragma once

#include <deque>

#include "hvdlg/core/HvDlgApi.h"
#include "mfc/CWnd.h"

class HVDLG_API CSteuerelementHalter {
public:
    CSteuerelementHalter() = default;
    ~CSteuerelementHalter();
    CSteuerelementHalter(const CSteuerelementHalter&) = delete;
    CSteuerelementHalter& operator=(const CSteuerelementHalter&) = delete;

    // The wrapper of the owner's control `id`; null when the owner has no such control.
    CWnd* Halte(CWnd* owner, int id);
    // Lets every wrapper made here go (the controls stay).
    void LoeseAlle();

private:
    std::deque<CWnd> m_wrapper;  // a deque keeps the addresses handed out
};
