// A progress bar, horizontal or vertical, showing a value between a minimum and a maximum.
#pragma once

#include "widgets/CtwWidget.h"

class CtwProgressCtrl : public CtwWidget {
public:
    static constexpr int kHorizontal = 1;  // any other orientation is vertical

    CtwProgressCtrl();
    ~CtwProgressCtrl() override;

    // Redraws only when the value changes.
    void SetPosition(double value);
    double GetProgress() const { return m_value; }
    // Never redraws.
    void SetRange(double minimum, double maximum);
    double GetMinimum() const { return m_minimum; }
    double GetMaximum() const { return m_maximum; }
    void SetOrientation(int orientation) { m_orientation = orientation; }
    int GetOrientation() const { return m_orientation; }

    // Keeps the length and takes the look and feel's thickness.
    void FitToContent() override;
    void Paint(Ctv2DDraw* draw) override;
    // An undefined value empties the bar; an int equal to the whole part of the value keeps it.
    void UpdateValue() override;

private:
    double m_value = 0.0;
    double m_minimum = 0.0;
    double m_maximum = 100.0;
    int m_orientation = kHorizontal;
};
