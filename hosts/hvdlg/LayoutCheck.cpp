#include "hvdlg_host/LayoutCheck.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "win/WinCommonControls.h"
#include "win/WinControlStyles.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinMessage.h"
#include "win/WinMetrics.h"
#include "win/WinPaint.h"
#include "win/WinText.h"
#include "win/WinWindow.h"
#include "win/WinWindowClass.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowTree.h"
#include "win/WinWindowValues.h"

namespace hvdlg_host {

namespace {

// The control metrics the window system draws with, in pixels.
constexpr int kCheckBox = 13;  // the box of a check box or radio button
constexpr int kCheckGap = 4;  // between that box and its label
constexpr int kPushInset = 2;  // a push button's 3D edge, per side (one more for the default button)
constexpr int kGroupTitleIndent = 8;  // a group's title from its left edge
constexpr int kGroupTitlePad = 2;  // the frame is cleared this far around the title
constexpr int kEtchedEdge = 2;  // width of an etched line
constexpr int kSunkenEdge = 2;  // a combo box's field border
constexpr int kItemInset = 2;  // an entry's text from the edges of its list or field
constexpr int kFieldInset = 1;  // a closed combo box's text area inside its border
constexpr int kHeadingInset = 6;  // a list view's heading, and a later column's text, from each side
constexpr int kFirstCellInset = 2;  // a list view's first column's text from each side

struct Control {
    HWND window;
    HWND parent;
    std::string className;
    DWORD style;
    int id;
    std::string text;
    RECT rect;  // on the screen
};

std::string ClassOf(HWND window)
{
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string TextOf(HWND window)
{
    const int length = GetWindowTextLengthA(window);
    std::string text(static_cast<size_t>(std::max(0, length)) + 1, '\0');
    GetWindowTextA(window, text.data(), static_cast<int>(text.size()));
    text.resize(std::char_traits<char>::length(text.c_str()));
    return text;
}

std::vector<Control> VisibleControls(HWND dialog)
{
    std::vector<HWND> windows;
    EnumChildWindows(
        dialog,
        [](HWND window, LPARAM found) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    std::vector<Control> controls;
    for (HWND window : windows) {
        if (!IsWindowVisible(window))
            continue;
        Control c{window, GetParent(window), ClassOf(window),
                  static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE)), GetDlgCtrlID(window), TextOf(window), {}};
        GetWindowRect(window, &c.rect);
        if (c.rect.right > c.rect.left && c.rect.bottom > c.rect.top)
            controls.push_back(std::move(c));
    }
    return controls;
}

std::string Named(const std::string& dialogName, const Control& c)
{
    std::string name = "dialog " + dialogName + " control " + std::to_string(c.id);
    if (!c.text.empty())
        name += " \"" + c.text + "\"";
    return name;
}

bool Intersect(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Contains(const RECT& outer, const RECT& inner)
{
    return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// A device context with the control's font selected, released on leaving.
class ControlDc {
public:
    explicit ControlDc(HWND control) : m_control(control), m_dc(GetDC(control))
    {
        HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageA(control, WM_GETFONT, 0, 0));
        m_old = SelectObject(m_dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    }
    ~ControlDc()
    {
        SelectObject(m_dc, m_old);
        ReleaseDC(m_control, m_dc);
    }
    ControlDc(const ControlDc&) = delete;
    ControlDc& operator=(const ControlDc&) = delete;
    HDC Get() const { return m_dc; }
    int Width(const std::string& text) const
    {
        SIZE size{};
        GetTextExtentPoint32A(m_dc, text.c_str(), static_cast<int>(text.size()), &size);
        return size.cx;
    }
    int LineHeight() const { return Metrics().tmHeight; }
    int Ascent() const { return Metrics().tmAscent; }
    // The rectangle the text takes when drawn `width` wide with that format.
    SIZE Extent(const std::string& text, int width, UINT format) const
    {
        RECT r{0, 0, width, 0};
        DrawTextA(m_dc, text.c_str(), static_cast<int>(text.size()), &r, format | DT_CALCRECT);
        return {r.right - r.left, r.bottom - r.top};
    }

private:
    TEXTMETRICA Metrics() const
    {
        TEXTMETRICA metrics{};
        GetTextMetricsA(m_dc, &metrics);
        return metrics;
    }

    HWND m_control;
    HDC m_dc;
    HGDIOBJ m_old = nullptr;
};

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// The room a control's label is drawn in and how, when it draws one of its own.
struct Label {
    int width, height;
    UINT format;
};

std::optional<Label> LabelOf(const Control& c)
{
    RECT client{};
    GetClientRect(c.window, &client);
    const int w = Width(client), h = Height(client);
    if (c.className == "Static") {
        const DWORD kind = c.style & SS_TYPEMASK;
        if (kind != SS_LEFT && kind != SS_CENTER && kind != SS_RIGHT && kind != SS_SIMPLE && kind != SS_LEFTNOWORDWRAP)
            return std::nullopt;
        if (c.style & (SS_ENDELLIPSIS | SS_PATHELLIPSIS))  // shortened on purpose
            return std::nullopt;
        const UINT single = kind == SS_SIMPLE || kind == SS_LEFTNOWORDWRAP ? DT_SINGLELINE : DT_WORDBREAK | DT_EXPANDTABS;
        return Label{w, h, single | ((c.style & SS_NOPREFIX) ? DT_NOPREFIX : 0u)};
    }
    if (c.className != "Button" || (c.style & (BS_BITMAP | BS_ICON)))
        return std::nullopt;
    const UINT lines = (c.style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
    switch (c.style & BS_TYPEMASK) {
    case BS_PUSHBUTTON: return Label{w - 2 * kPushInset, h - 2 * kPushInset, lines};
    case BS_DEFPUSHBUTTON: return Label{w - 2 * kPushInset - 2, h - 2 * kPushInset - 2, lines};
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
    case BS_3STATE:
    case BS_AUTO3STATE:
        if (c.style & BS_PUSHLIKE)
            return Label{w - 2 * kPushInset, h - 2 * kPushInset, lines};
        return Label{w - kCheckBox - kCheckGap, h, lines};
    default: return std::nullopt;  // group titles are checked with their frames
    }
}

void CheckLabel(const std::string& dialogName, const Control& c, std::vector<std::string>& faults)
{
    if (c.text.empty())
        return;
    const std::optional<Label> label = LabelOf(c);
    if (!label)
        return;
    const ControlDc dc(c.window);
    const SIZE needed = dc.Extent(c.text, label->width, label->format);
    // One line stands centred: only its letters above the base line must show.
    const int height = (label->format & DT_SINGLELINE) ? dc.Ascent() : needed.cy;
    if (needed.cx > label->width)
        faults.push_back(Named(dialogName, c) + ": text cut at the right (" + std::to_string(needed.cx) + " pixels in " +
                         std::to_string(label->width) + ")");
    else if (height > label->height)
        faults.push_back(Named(dialogName, c) + ": text cut at the bottom (" + std::to_string(height) +
                         " pixels in " + std::to_string(label->height) + ")");
}

// Where a label's text stands on the screen, when the control is a label that draws one.
std::optional<RECT> DrawnText(const Control& c)
{
    if (c.className != "Static" || c.text.empty())
        return std::nullopt;
    const std::optional<Label> label = LabelOf(c);
    if (!label)
        return std::nullopt;
    const ControlDc dc(c.window);
    const SIZE needed = dc.Extent(c.text, label->width, label->format);
    const int width = std::min<int>(needed.cx, label->width);
    int left = c.rect.left;
    switch (c.style & SS_TYPEMASK) {
    case SS_RIGHT: left = c.rect.right - width; break;
    case SS_CENTER: left = c.rect.left + (label->width - width) / 2; break;
    default: break;
    }
    int top = c.rect.top;
    if (c.style & SS_CENTERIMAGE)
        top += (label->height - needed.cy) / 2;
    return RECT{left, top, left + width, top + std::min<int>(needed.cy, label->height)};
}

// A label that ends with its colon, and the label below it whose text leaves no room between
// them: the two read as one text. (A label may go on in the text below it: that one touches.)
void CheckStackedTexts(const std::string& dialogName, const std::vector<Control>& controls,
                       std::vector<std::string>& faults)
{
    // Each label's text is measured once: measuring takes a device context and lays the text out,
    // and every pair of labels is compared.
    std::vector<std::optional<RECT>> drawn;
    drawn.reserve(controls.size());
    for (const Control& c : controls)
        drawn.push_back(DrawnText(c));
    for (size_t u = 0; u < controls.size(); ++u) {
        const Control& upper = controls[u];
        const size_t last = upper.text.find_last_not_of(" \r\n");
        if (last == std::string::npos || upper.text[last] != ':')
            continue;
        const std::optional<RECT>& a = drawn[u];
        if (!a)
            continue;
        for (size_t l = 0; l < controls.size(); ++l) {
            const Control& lower = controls[l];
            if (lower.window == upper.window || lower.parent != upper.parent)
                continue;
            const std::optional<RECT>& b = drawn[l];
            if (b && a->top < b->top && b->top <= a->bottom && a->left < b->right && b->left < a->right)
                faults.push_back(Named(dialogName, lower) + ": its text touches the text of " + Named(dialogName, upper));
        }
    }
}

bool IsCheckBox(const Control& c)
{
    if (c.className != "Button" || (c.style & BS_PUSHLIKE))
        return false;
    switch (c.style & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
    case BS_3STATE:
    case BS_AUTO3STATE: return true;
    default: return false;
    }
}

// The strips a frame draws, on the screen, and the place of a group's title.
std::vector<RECT> FrameStrips(const Control& c)
{
    const RECT& r = c.rect;
    int edge = 0;
    int top = r.top;
    if (c.className == "Button" && (c.style & BS_TYPEMASK) == BS_GROUPBOX) {
        const ControlDc dc(c.window);
        top += dc.LineHeight() / 2;
        edge = kEtchedEdge;
        std::vector<RECT> strips;
        if (!c.text.empty()) {
            const int titleLeft = r.left + kGroupTitleIndent - kGroupTitlePad;
            strips.push_back(RECT{titleLeft, r.top, titleLeft + dc.Width(c.text) + 2 * kGroupTitlePad,
                                  r.top + dc.LineHeight()});
        }
        for (const RECT& s : {RECT{r.left, top, r.right, top + edge}, RECT{r.left, r.bottom - edge, r.right, r.bottom},
                              RECT{r.left, top, r.left + edge, r.bottom}, RECT{r.right - edge, top, r.right, r.bottom}})
            strips.push_back(s);
        return strips;
    }
    if (c.className != "Static")
        return {};
    switch (c.style & SS_TYPEMASK) {
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME: edge = 1; break;
    case SS_ETCHEDFRAME: edge = kEtchedEdge; break;
    case SS_ETCHEDHORZ: return {RECT{r.left, r.top, r.right, r.top + kEtchedEdge}};
    case SS_ETCHEDVERT: return {RECT{r.left, r.top, r.left + kEtchedEdge, r.bottom}};
    default: return {};
    }
    return {RECT{r.left, top, r.right, top + edge}, RECT{r.left, r.bottom - edge, r.right, r.bottom},
            RECT{r.left, top, r.left + edge, r.bottom}, RECT{r.right - edge, top, r.right, r.bottom}};
}

// Group titles that do not fit their frame, and controls of the same window over a frame.
void CheckFrames(const std::string& dialogName, const std::vector<Control>& controls, std::vector<std::string>& faults)
{
    for (const Control& frame : controls) {
        const std::vector<RECT> strips = FrameStrips(frame);
        if (strips.empty())
            continue;
        if (frame.className == "Button" && !frame.text.empty() &&
            strips.front().right > frame.rect.right - kEtchedEdge - kGroupTitlePad)
            faults.push_back(Named(dialogName, frame) + ": title longer than its frame");
        for (const Control& other : controls) {
            // A control the frame stands on (a tab control, a page's own frame) covers no part of it.
            if (other.window == frame.window || other.parent != frame.parent || Contains(other.rect, frame.rect))
                continue;
            // A group whose title starts with blanks leaves them to a check box that heads it.
            if (!frame.text.empty() && frame.text.front() == ' ' && IsCheckBox(other) && Intersect(strips.front(), other.rect))
                continue;
            for (const RECT& strip : strips)
                if (Intersect(strip, other.rect)) {
                    faults.push_back(Named(dialogName, other) + " lies over the frame of " + Named(dialogName, frame));
                    break;
                }
        }
    }
}

std::vector<std::string> Entries(HWND list, UINT countMessage, UINT lengthMessage, UINT textMessage)
{
    std::vector<std::string> entries;
    const int count = static_cast<int>(SendMessageA(list, countMessage, 0, 0));
    for (int i = 0; i < count; ++i) {
        const LRESULT length = SendMessageA(list, lengthMessage, static_cast<WPARAM>(i), 0);
        std::string text(static_cast<size_t>(std::max<LRESULT>(0, length)) + 1, '\0');
        SendMessageA(list, textMessage, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
        text.resize(std::char_traits<char>::length(text.c_str()));
        entries.push_back(std::move(text));
    }
    return entries;
}

// The start of the text that shows in `width` pixels, whole characters only.
std::string Shown(const ControlDc& dc, const std::string& text, int width)
{
    const std::u16string units = win::Utf8ToUtf16(text);
    size_t fit = 0;
    while (fit < units.size() && dc.Width(win::Utf16ToUtf8(units.substr(0, fit + 1))) <= width)
        ++fit;
    return win::Utf16ToUtf8(units.substr(0, fit));
}

// A closed combo box must show enough of each entry to tell it from the others, and its list
// must be as wide as its entries.
void CheckCombo(const std::string& dialogName, const Control& c, std::vector<std::string>& faults)
{
    if ((c.style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) && !(c.style & CBS_HASSTRINGS))
        return;
    const std::vector<std::string> entries = Entries(c.window, CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT);
    if (entries.empty())
        return;
    const ControlDc dc(c.window);
    RECT client{};
    GetClientRect(c.window, &client);
    const int field = Width(client) - 2 * kSunkenEdge - GetSystemMetrics(SM_CXVSCROLL) - 2 * (kFieldInset + kItemInset);
    // What shows of each entry, measured once for the comparisons of every pair.
    std::vector<std::string> shown;
    shown.reserve(entries.size());
    for (const std::string& entry : entries)
        shown.push_back(Shown(dc, entry, field));
    for (size_t i = 0; i < entries.size(); ++i)
        for (size_t j = i + 1; j < entries.size(); ++j)
            if (entries[i] != entries[j] && shown[i] == shown[j]) {
                faults.push_back(Named(dialogName, c) + ": closed, \"" + entries[i] + "\" and \"" + entries[j] +
                                 "\" both show as \"" + shown[i] + "\"");
                i = entries.size();
                break;
            }
    if ((c.style & CBS_TYPEMASK) == CBS_SIMPLE)
        return;
    // The list drops as wide as asked and as high as the template made the combo box, less the
    // field; it scrolls when its entries need more rows.
    const int dropped = static_cast<int>(SendMessageA(c.window, CB_GETDROPPEDWIDTH, 0, 0));
    RECT drop{};
    SendMessageA(c.window, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&drop));
    const int itemHeight = std::max(1, static_cast<int>(SendMessageA(c.window, CB_GETITEMHEIGHT, 0, 0)));
    const int rows = std::max(1, (Height(drop) - Height(c.rect) - 2) / itemHeight);
    const bool scrolls = static_cast<int>(entries.size()) > rows;
    const int room = dropped - 2 - (scrolls ? GetSystemMetrics(SM_CXVSCROLL) : 0) - 2 * kItemInset;
    for (const std::string& entry : entries)
        if (dc.Width(entry) > room) {
            faults.push_back(Named(dialogName, c) + ": its list cuts \"" + entry + "\" (" + std::to_string(dc.Width(entry)) +
                             " pixels in " + std::to_string(room) + ")");
            break;
        }
}

void CheckListBox(const std::string& dialogName, const Control& c, std::vector<std::string>& faults)
{
    if ((c.style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) && !(c.style & LBS_HASSTRINGS))
        return;
    if (c.style & WS_HSCROLL)
        return;
    RECT client{};
    GetClientRect(c.window, &client);
    const int room = Width(client) - 2 * kItemInset;
    const ControlDc dc(c.window);
    for (const std::string& entry : Entries(c.window, LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT))
        if (dc.Width(entry) > room) {
            faults.push_back(Named(dialogName, c) + ": cuts its entry \"" + entry + "\"");
            break;
        }
}

// A list view in report view must show each heading and each text whole in its column: the
// heading and the texts of later columns stand 6 pixels in from each side, the first column's
// texts 2.
void CheckListView(const std::string& dialogName, const Control& c, std::vector<std::string>& faults)
{
    if ((c.style & LVS_TYPEMASK) != LVS_REPORT)
        return;
    HWND header = reinterpret_cast<HWND>(SendMessageA(c.window, LVM_GETHEADER, 0, 0));
    const int columns = header ? static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    const int rows = static_cast<int>(SendMessageA(c.window, LVM_GETITEMCOUNT, 0, 0));
    const ControlDc dc(c.window);
    for (int column = 0; column < columns; ++column) {
        const int width = static_cast<int>(SendMessageA(c.window, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
        char heading[256] = "";
        HDITEMA item{};
        item.mask = HDI_TEXT;
        item.pszText = heading;
        item.cchTextMax = sizeof heading;
        SendMessageA(header, HDM_GETITEMA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item));
        std::string cut;
        if (!(c.style & LVS_NOCOLUMNHEADER) && dc.Width(heading) + 2 * kHeadingInset > width)
            cut = heading;
        const int inset = column == 0 ? kFirstCellInset : kHeadingInset;
        for (int row = 0; row < rows && cut.empty(); ++row) {
            char text[512] = "";
            LVITEMA cell{};
            cell.iSubItem = column;
            cell.pszText = text;
            cell.cchTextMax = sizeof text;
            SendMessageA(c.window, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
            if (dc.Width(text) + 2 * inset > width)
                cut = text;
        }
        if (!cut.empty())
            faults.push_back(Named(dialogName, c) + ": its column " + std::to_string(column) + " cuts \"" + cut + "\"");
    }
}

}  // namespace

std::vector<std::string> CheckLayout(HWND dialog, const std::string& dialogName)
{
    std::vector<std::string> faults;
    const std::vector<Control> controls = VisibleControls(dialog);
    for (const Control& c : controls) {
        if (c.className == "ComboBox")
            CheckCombo(dialogName, c, faults);
        else if (c.className == "ListBox")
            CheckListBox(dialogName, c, faults);
        else if (c.className == "SysListView32")
            CheckListView(dialogName, c, faults);
        else
            CheckLabel(dialogName, c, faults);
    }
    CheckFrames(dialogName, controls, faults);
    CheckStackedTexts(dialogName, controls, faults);
    return faults;
}

}  // namespace hvdlg_host
