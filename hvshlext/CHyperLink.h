// A link drawn as underlined text in a window of the class "URL Link": it takes the hover colour
// while the pointer is over its text (not over the empty rest of its window) and opens its
// target with the shell when it is clicked.
#pragma once

#include <string>

#include "win/WinTypes.h"

class CHyperLink {
public:
    CHyperLink() = default;
    ~CHyperLink();
    CHyperLink(const CHyperLink&) = delete;
    CHyperLink& operator=(const CHyperLink&) = delete;

    // The link as a visible child of `parent` in `rect` (the parent's client coordinates).
    bool Create(HWND parent, const RECT& rect, UINT id);
    // The text shown and the target opened; the text width is measured again at the next paint.
    void SetLink(const char* text, const char* target);
    void SetColour(COLORREF colour);
    void SetHoverColour(COLORREF colour);

    HWND m_hWnd = nullptr;

private:
    static LRESULT WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    // Paints into `dc`, or through BeginPaint when it is null.
    void Paint(HDC dc);
    void MouseMove(POINT point);
    void Repaint(bool now);

    std::string m_target;
    COLORREF m_colour = RGB(0, 0, 255);
    COLORREF m_hoverColour = RGB(255, 0, 0);
    HCURSOR m_hand = nullptr;
    HFONT m_font = nullptr;
    int m_textWidth = 0;  // pixels; 0 until the first paint measures it
    bool m_hovering = false;
    bool m_pressed = false;
    bool m_created = false;  // this link made a window, and counts for the class's life
};
