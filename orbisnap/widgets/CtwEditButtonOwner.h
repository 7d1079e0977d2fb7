// What a spin button asks of the numeric edit field it belongs to.
#pragma once

class CtwEditButtonOwner {
public:
    virtual ~CtwEditButtonOwner() = default;

    virtual double GetSpinValue() = 0;
    virtual void SetSpinValue(double value) = 0;
    virtual double GetSpinStep() = 0;
    // Value units per pixel and step while the button is dragged.
    virtual double GetDragFactor() = 0;
    // The value taken into the field's range; used only while the range is checked.
    virtual double ClampSpinValue(double value) = 0;
    virtual bool ChecksRange() = 0;
    // The field takes the keyboard focus when the spin button is released.
    virtual bool FocusesAfterSpin() = 0;
    // Sends the field's value to the kernel.
    virtual void CommitSpinValue() = 0;
};
