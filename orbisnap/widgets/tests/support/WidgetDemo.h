// A 600 x 480 toolkit dialog whose root widget holds one or more of every widget of the set: push,
// bitmap, combo and spin buttons, sliders, a widget set of two pages laid out by flow layouts, a
// scroll area, a drawing view with its bars and the standard buttons. Shown by the widget tests
// for a person to look at, and repainted and dragged by the widget benchmark.
#pragma once

#include <memory>

class CtkDialog;
class CtwComboBoxButton;
class CtwModalWidget;
class CtwSlider;
class CtwWidget;

class WidgetDemo {
public:
    static constexpr int kWidth = 600;
    static constexpr int kHeight = 480;
    static constexpr int kGroupId = 900;

    WidgetDemo();
    ~WidgetDemo();
    WidgetDemo(const WidgetDemo&) = delete;
    WidgetDemo& operator=(const WidgetDemo&) = delete;

    // Makes the dialog's window (not yet run) at (x, y) on the screen.
    bool Create(int x, int y);
    CtkDialog& GetDialog() { return *m_dialog; }
    CtwModalWidget* GetRoot() const { return m_root; }
    CtwSlider* GetSlider() const;
    CtwComboBoxButton* GetComboButton() const;
    // A widget of the demo that the combo button shows in its pop-up.
    CtwWidget* GetChoices() const;
    // Every widget under the root, the root left out.
    static int CountWidgets(const CtwWidget* widget);

private:
    CtwModalWidget* m_root = nullptr;  // owned by the dialog
    bool m_rootCreated = false;
    std::unique_ptr<CtkDialog> m_dialog;
};
