// The check state of a widget that shows one (the widget set's buttons). The framework sits below
// the widget set: a command-UI update reaches a button's check state only through this.
#pragma once

class CtkCheckState_Itf {
public:
    virtual ~CtkCheckState_Itf() = default;

    // 0 unchecked, 1 checked, 2 indeterminate.
    virtual int GetCheck() const = 0;
    virtual void SetCheck(int check) = 0;
};
