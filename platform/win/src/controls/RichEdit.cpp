// "RichEdit20A" (and the older "RICHEDIT"): a read-only display of formatted text. What is
// streamed in is kept as runs of one format each; the runs are laid out in lines wrapped at the
// client width, and the lines are scrolled by the scroll bar, the wheel and the keys.
#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "CommonControlClasses.h"
#include "ControlSupport.h"
#include "win/RtfReader.h"
#include "win/WinControlStyles.h"
#include "win/WinDC.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinRichEdit.h"
#include "win/WinShapes.h"
#include "win/WinSysColor.h"

namespace win::detail {

namespace {

// Turns a parsed document into positioned lines and paints the part that is scrolled into view.
// New text arrives through StreamIn, WM_SETTEXT or the window name at creation, and goes through
// Replace, which stores the runs, lays them out, updates the scroll bar and asks for a repaint.
// The lines refer to runs by index, so a change to the document, the width or the font has to
// clear layoutValid, and EnsureLayout rebuilds them before use. Bar, keys, wheel and EM_LINESCROLL
// meet in ScrollTo, which keeps the offset within the content.
constexpr int kRichEditMargin = 1;  // pixels around the text
constexpr int kTabStop = 48;  // pixels between tab stops (half an inch on the screen)
constexpr size_t kMaxStreamBytes = size_t(64) << 20;  // more is not display text
constexpr LONG kStreamChunk = 4096;
constexpr int kPixelsPerInch = 96;

// One piece of a line: text in one run's format.
struct Piece {
    // Measured from the left end of the text; the margin is added when painting.
    int x = 0;
    std::string text;
    // Index into document.runs, where painting finds the font and the colour. It holds only as
    // long as the runs keep their places.
    size_t run = 0;
};

// A laid out line. Its top counts from the start of the content, margin included, so scrolling
// changes no line; painting subtracts the scroll offset. The ascent is the distance from the top
// down to the baseline shared by its pieces.
struct Line {
    int top = 0;
    int height = 0;
    int ascent = 0;
    std::vector<Piece> pieces;
};

using FontKey = std::tuple<int, bool, bool, bool>;  // height, bold, italic, underline

struct RichEditState : ClassState {
    RtfDocument document;
    bool readOnly = false;
    bool verticalBar = false;  // made with WS_VSCROLL: the bar comes and goes with the need
    COLORREF background = CLR_DEFAULT;
    DWORD eventMask = 0;
    LONG limit = 32767;
    int top = 0;  // pixels scrolled off above
    std::vector<Line> lines;
    int contentHeight = 0;
    bool layoutValid = false;
    std::map<FontKey, HFONT> fonts;
    HFONT fontsFor = nullptr;  // the control font the cached fonts were made from

    // The state owns the fonts made by FontOf and deletes them with itself. The control font
    // belongs to someone else and is not in the map.
    ~RichEditState() override { DropFonts(); }
    void DropFonts()
    {
        for (auto& entry : fonts)
            DeleteObject(entry.second);
        fonts.clear();
    }
};

LOGFONTA BaseFont(const Window& w)
{
    LOGFONTA base{};
    GetObjectA(ControlFont(w), sizeof base, &base);
    return base;
}

// The font of a run: the control font's face at the run's size (0: the control font's size).
HFONT FontOf(const Window& w, RichEditState& state, const RtfCharFormat& format)
{
    const HFONT control = ControlFont(w);
    // Cached fonts carry the face of the control font they were derived from, so a different
    // control font empties the cache.
    if (state.fontsFor != control) {
        state.DropFonts();
        state.fontsFor = control;
    }
    LOGFONTA font = BaseFont(w);
    // Half points become pixels at 96 to the inch: 24 half points are 12 points and give 16
    // pixels. The minus sign asks for that character height without internal leading, and the
    // minimum of 1 keeps a tiny size from becoming 0, which would mean a default height.
    if (format.halfPoints > 0)
        font.lfHeight = -std::max(1, format.halfPoints * kPixelsPerInch / 144);
    const FontKey key{font.lfHeight, format.bold, format.italic, format.underline};
    auto found = state.fonts.find(key);
    if (found != state.fonts.end())
        return found->second;
    font.lfWeight = format.bold ? FW_BOLD : FW_NORMAL;
    font.lfItalic = format.italic ? 1 : 0;
    font.lfUnderline = format.underline ? 1 : 0;
    // A width of 0 lets the system pick the one that suits the new height; the control font's
    // width would distort other sizes.
    font.lfWidth = 0;
    HFONT made = CreateFontIndirectA(&font);
    state.fonts.emplace(key, made);
    return made;
}

int TextWidth(HDC dc, const std::string& text)
{
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

// Splits a run's text into words, runs of blanks, tabs and line ends, each laid out whole.
std::vector<std::string> Tokens(const std::string& text)
{
    // "ab  cd\n" becomes "ab", two blanks as one token, "cd" and "\n". No token is empty, so the
    // layout may look at its first character, and the tokens joined give the text again.
    std::vector<std::string> tokens;
    size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        size_t end = at + 1;
        if (c != '\n' && c != '\t') {
            const bool blank = c == ' ';
            while (end < text.size() && text[end] != '\n' && text[end] != '\t' && (text[end] == ' ') == blank)
                ++end;
        }
        tokens.push_back(text.substr(at, end - at));
        at = end;
    }
    return tokens;
}

// Rebuilds all lines from the runs by placing tokens from left to right and starting a new line at
// a line end or when a word does not fit. Measuring uses a memory context, so it works outside of
// painting. It also sets contentHeight, on which the scroll limits depend, and marks the layout as
// valid.
void RichEditLayout(Window& w, RichEditState& state)
{
    state.lines.clear();
    const RECT client = ClientArea(w);
    // A width of at least 1 keeps the wrapping test meaningful in a window that has no room.
    const int width = std::max(1, static_cast<int>(client.right) - 2 * kRichEditMargin);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(w));
    Line line;
    int y = kRichEditMargin;
    int x = 0;
    // Returns a run's ascent and height, and leaves that run's font selected in the context as a
    // side effect that the measuring below relies on.
    auto metricsOf = [&](size_t run) {
        // An empty document has one empty line in the control's font.
        SelectObject(dc, run < state.document.runs.size() ? FontOf(w, state, state.document.runs[run].format)
                                                           : ControlFont(w));
        TEXTMETRICA m{};
        GetTextMetricsA(dc, &m);
        return std::make_pair(static_cast<int>(m.tmAscent), static_cast<int>(m.tmHeight));
    };
    // Closes the current line: gives it its place, moves y down by its height and starts an empty
    // line at x 0.
    auto finish = [&](size_t run) {
        if (line.height == 0) {  // an empty line is as tall as its format's font
            const auto [ascent, height] = metricsOf(run);
            line.ascent = ascent;
            line.height = height;
        }
        line.top = y;
        y += line.height;
        state.lines.push_back(std::move(line));
        line = Line{};
        x = 0;
    };
    const auto& runs = state.document.runs;
    for (size_t r = 0; r < runs.size(); ++r) {
        // Selects the run's font for the TextWidth calls that follow. A call to finish inside this
        // loop passes the same run, so the selection stays right.
        const auto [ascent, height] = metricsOf(r);
        for (const std::string& token : Tokens(runs[r].text)) {
            if (token == "\n") {
                finish(r);
                continue;
            }
            int tokenWidth = 0;
            // Advances to the next stop and at least one pixel: from x 50 the next stop is 96, a
            // width of 46, and from exactly 48 it is 96 as well.
            if (token == "\t")
                tokenWidth = (x / kTabStop + 1) * kTabStop - x;
            else
                tokenWidth = TextWidth(dc, token);
            // Blanks never cause a wrap and may run past the right edge. A word wider than the
            // whole line stays in one piece, because at x 0 there is nothing to gain from a new
            // line.
            if (token[0] != ' ' && x > 0 && x + tokenWidth > width)
                finish(r);
            if (token[0] == ' ' && x == 0 && !line.pieces.empty())
                continue;  // blanks that wrapped do not start the next line
            // A tab only moves x; it leaves no piece to draw.
            if (token != "\t")
                line.pieces.push_back(Piece{x, token, r});
            x += tokenWidth;
            // The line's baseline lies as low as its tallest font needs.
            const int descent = std::max(line.height - line.ascent, height - ascent);
            line.ascent = std::max(line.ascent, ascent);
            line.height = line.ascent + descent;
        }
    }
    // The last line has no line end to close it. It is also added, though empty, after a final
    // line end, so that "a\n" has two lines, and for a document without runs.
    if (!line.pieces.empty() || (!runs.empty() && !runs.back().text.empty() && runs.back().text.back() == '\n') ||
        (runs.empty() && state.lines.empty()))
        finish(runs.empty() ? 0 : runs.size() - 1);
    state.contentHeight = y + kRichEditMargin;
    // The cached fonts outlive this context, so none of them may still be selected when it is
    // deleted.
    SelectObject(dc, oldFont);
    DeleteDC(dc);
    state.layoutValid = true;
}

// Called before anything that reads lines or contentHeight. It costs little while the layout is
// valid, and also notices a control font that differs from the one the cache was built for.
void EnsureLayout(Window& w, RichEditState& state)
{
    if (!state.layoutValid || state.fontsFor != ControlFont(w))
        RichEditLayout(w, state);
}

// The visible height in pixels, at least 1 so that a page scroll moves even in a window without
// height.
int PageHeight(Window& w) { return std::max(1, static_cast<int>(ClientArea(w).bottom)); }

void RichEditUpdateScrollBar(Window& w, RichEditState& state)
{
    if (!state.verticalBar)
        return;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    // The range includes its last value, hence the minus 1. With 300 pixels of content and a page
    // of 100, the bar's largest position is 299 - 99 = 200, the same limit that ScrollTo computes.
    info.nMax = std::max(0, state.contentHeight - 1);
    info.nPage = static_cast<UINT>(PageHeight(w));
    info.nPos = state.top;
    SetScrollInfo(w.handle, SB_VERT, &info, TRUE);
}

// The one way to move the view after layout. Callers may pass offsets beyond either end, since the
// value is clamped here, and an unchanged offset causes no repaint.
void ScrollTo(Window& w, RichEditState& state, int top)
{
    EnsureLayout(w, state);
    const int limit = std::max(0, state.contentHeight - PageHeight(w));
    top = std::clamp(top, 0, limit);
    if (top == state.top)
        return;
    state.top = top;
    RichEditUpdateScrollBar(w, state);
    InvalidateClient(w, nullptr, true, false);
}

// The scroll distance for one line, taken from the first line because heights can differ from line
// to line.
int LineStep(Window& w, RichEditState& state)
{
    return state.lines.empty() ? ControlFontHeight(w) : std::max(1, state.lines.front().height);
}

void RichEditPaint(Window& w, RichEditState& state, HDC dc)
{
    EnsureLayout(w, state);
    const RECT client = ClientArea(w);
    FillWithColour(dc, client, state.background == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : state.background);
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(w));
    // Stands in for runs without a colour of their own and turns grey when the control is
    // disabled; runs with a set colour keep it.
    const COLORREF automatic = IsEnabled(w) ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT);
    for (const Line& line : state.lines) {
        const int top = line.top - state.top;
        if (top + line.height <= 0)
            continue;
        // Lines are stored from top to bottom, so the first one below the client area ends the
        // work.
        if (top >= client.bottom)
            break;
        for (const Piece& piece : line.pieces) {
            const RtfCharFormat& format = state.document.runs[piece.run].format;
            SelectObject(dc, FontOf(w, state, format));
            TEXTMETRICA m{};
            GetTextMetricsA(dc, &m);
            SetTextColor(dc, format.autoColour ? automatic : format.colour);
            // Puts fonts of different size on one baseline: in a line with ascent 20, a font with
            // ascent 12 is drawn 8 pixels lower.
            TextOutA(dc, kRichEditMargin + piece.x, top + line.ascent - m.tmAscent, piece.text.c_str(),
                     static_cast<int>(piece.text.size()));
        }
    }
    SelectObject(dc, oldFont);
}

// The text as WM_GETTEXT gives it: line ends as CR LF.
std::string PlainText(const RichEditState& state)
{
    // WM_GETTEXTLENGTH and WM_GETTEXT both go through here, so the length includes the added
    // carriage returns: "a\nb" counts as 4 bytes.
    std::string text;
    for (const RtfRun& run : state.document.runs)
        for (char c : run.text) {
            if (c == '\n')
                text += "\r\n";
            else
                text += c;
        }
    return text;
}

size_t RichEditCharacterCount(const RtfDocument& document)
{
    size_t count = 0;
    for (const RtfRun& run : document.runs)
        for (unsigned char c : run.text)
            count += (c & 0xC0) != 0x80;  // one per UTF-8 lead byte
    return count;
}

// Takes over the document by value. Appending adds runs at the end and keeps the scroll offset;
// replacing returns to the top. The layout must come before the scroll bar, which needs the new
// content height.
void Replace(Window& w, RichEditState& state, RtfDocument document, bool append)
{
    if (append) {
        for (RtfRun& run : document.runs)
            state.document.runs.push_back(std::move(run));
    } else {
        state.document = std::move(document);
        state.top = 0;
    }
    state.layoutValid = false;
    EnsureLayout(w, state);
    RichEditUpdateScrollBar(w, state);
    InvalidateClient(w, nullptr, true, false);
}

// Calls the program's callback until it reports an error, delivers nothing or the size limit is
// passed, and only then parses the collected bytes as a whole. Returns the number of characters in
// the new text alone.
LRESULT StreamIn(Window& w, RichEditState& state, WPARAM format, EDITSTREAM* stream)
{
    if (!stream || !stream->pfnCallback || !(format & (SF_TEXT | SF_RTF)))
        return 0;
    std::string bytes;
    stream->dwError = 0;
    std::vector<BYTE> chunk(static_cast<size_t>(kStreamChunk));
    for (;;) {
        LONG given = 0;
        const DWORD error = stream->pfnCallback(stream->dwCookie, chunk.data(), kStreamChunk, &given);
        if (error) {
            stream->dwError = error;
            break;  // what came before the failure is still shown
        }
        if (given <= 0)
            break;
        given = std::min(given, kStreamChunk);  // a callback that claims more than it was given room for
        bytes.append(reinterpret_cast<const char*>(chunk.data()), static_cast<size_t>(given));
        // Tested after the append, so the text may pass the limit by up to one chunk; what has
        // been collected is still shown.
        if (bytes.size() > kMaxStreamBytes)
            break;
    }
    const HWND handle = w.handle;
    // SF_RTF takes precedence when both format bits are set.
    RtfDocument document = (format & SF_RTF) ? ReadRtf(bytes) : ReadPlainText(bytes);
    // The callback is the program's own code and may have destroyed the window in the meantime.
    if (!Find(handle))
        return 0;
    // Counted first, because the next line moves the document away.
    const size_t read = RichEditCharacterCount(document);
    // There is no selection to replace, so SFF_SELECTION adds to the end of the text.
    Replace(w, state, std::move(document), (format & SFF_SELECTION) != 0);
    return static_cast<LRESULT>(read);
}

}  // namespace

LRESULT RichEditProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto w = Find(handle);
    if (!w)
        return 0;
    RichEditState& state = ControlState<RichEditState>(*w);
    switch (message) {
    case WM_CREATE: {
        state.readOnly = (w->style & ES_READONLY) != 0;
        state.verticalBar = (w->style & WS_VSCROLL) != 0;
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        if (create && create->lpszName && *create->lpszName)
            Replace(*w, state, ReadRtf(create->lpszName), false);
        RichEditUpdateScrollBar(*w, state);
        return 0;
    }
    // A new width changes the wrapping and with it the content height, so the offset is clamped
    // again before the scroll bar is told.
    case WM_SIZE:
        state.layoutValid = false;
        EnsureLayout(*w, state);
        state.top = std::clamp(state.top, 0, std::max(0, state.contentHeight - PageHeight(*w)));
        RichEditUpdateScrollBar(*w, state);
        return 0;
    case WM_SETFONT:
        w->font = reinterpret_cast<HFONT>(wParam);
        state.layoutValid = false;
        RichEditUpdateScrollBar(*w, state);
        if (LOWORD(static_cast<DWORD_PTR>(lParam)))
            InvalidateClient(*w, nullptr, true, false);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(w->font);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintControl(*w, wParam, [&](HDC dc) { RichEditPaint(*w, state, dc); });
    case WM_SETTEXT: {
        const char* text = reinterpret_cast<const char*>(lParam);
        Replace(*w, state, ReadRtf(text ? text : ""), false);
        return TRUE;
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(PlainText(state).size());
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<char*>(lParam);
        if (!buffer || wParam == 0)
            return 0;
        const std::string text = PlainText(state);
        // wParam counts the terminating zero as well: for a text of 4 bytes and a buffer of 4, 3
        // are copied. The result leaves the terminator out.
        const size_t n = std::min(text.size(), static_cast<size_t>(wParam) - 1);
        std::copy_n(text.data(), n, buffer);
        buffer[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case EM_STREAMIN: return StreamIn(*w, state, wParam, reinterpret_cast<EDITSTREAM*>(lParam));
    case EM_SETREADONLY:
        state.readOnly = wParam != 0;
        if (state.readOnly)
            w->style |= ES_READONLY;
        else
            w->style &= ~ES_READONLY;
        return TRUE;
    case EM_SETBKGNDCOLOR: {
        // The caller receives a real colour even if the system colour was in use; a nonzero wParam
        // goes back to that one.
        const COLORREF old = state.background == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : state.background;
        state.background = wParam ? CLR_DEFAULT : static_cast<COLORREF>(lParam);
        InvalidateClient(*w, nullptr, true, false);
        return static_cast<LRESULT>(old);
    }
    case EM_SETEVENTMASK: {
        const DWORD old = state.eventMask;
        state.eventMask = static_cast<DWORD>(lParam);
        return old;
    }
    case EM_GETEVENTMASK: return state.eventMask;
    case EM_EXLIMITTEXT:
    case EM_LIMITTEXT: state.limit = lParam > 0 ? static_cast<LONG>(lParam) : 32767; return 0;
    case EM_SETTARGETDEVICE: return TRUE;
    case EM_GETLINECOUNT:
        EnsureLayout(*w, state);
        return std::max<LRESULT>(1, static_cast<LRESULT>(state.lines.size()));
    case EM_GETFIRSTVISIBLELINE: {
        EnsureLayout(*w, state);
        LRESULT index = 0;
        for (const Line& line : state.lines) {
            if (line.top + line.height > state.top)
                break;
            ++index;
        }
        return index;
    }
    case EM_LINESCROLL:
        EnsureLayout(*w, state);
        ScrollTo(*w, state, state.top + static_cast<int>(lParam) * LineStep(*w, state));
        return TRUE;
    // Reports an empty selection at the start of the text; either pointer may be null.
    case EM_GETSEL:
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = 0;
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = 0;
        return 0;
    case EM_SETSEL: return 0;  // a display has no caret to place
    // Targets are passed on unclamped, such as the full content height for SB_BOTTOM, because
    // ScrollTo limits them.
    case WM_VSCROLL: {
        EnsureLayout(*w, state);
        const int page = PageHeight(*w);
        const int line = LineStep(*w, state);
        switch (LOWORD(wParam)) {
        case SB_LINEUP: ScrollTo(*w, state, state.top - line); break;
        case SB_LINEDOWN: ScrollTo(*w, state, state.top + line); break;
        case SB_PAGEUP: ScrollTo(*w, state, state.top - page); break;
        case SB_PAGEDOWN: ScrollTo(*w, state, state.top + page); break;
        case SB_TOP: ScrollTo(*w, state, 0); break;
        case SB_BOTTOM: ScrollTo(*w, state, state.contentHeight); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: ScrollTo(*w, state, static_cast<SHORT>(HIWORD(wParam))); break;
        default: break;
        }
        return 0;
    }
    case WM_MOUSEWHEEL: {
        // The upper word is signed: 120 is one notch away from the user and moves up three lines,
        // -240 moves down six.
        const int notches = static_cast<SHORT>(HIWORD(wParam)) / WHEEL_DELTA;
        ScrollTo(*w, state, state.top - notches * 3 * LineStep(*w, state));
        return 0;
    }
    case WM_LBUTTONDOWN: SetFocus(handle); return 0;
    // Keys are sent on as scroll bar messages, so both follow the same path and limits.
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_UP: SendMessageA(handle, WM_VSCROLL, SB_LINEUP, 0); break;
        case VK_DOWN: SendMessageA(handle, WM_VSCROLL, SB_LINEDOWN, 0); break;
        case VK_PRIOR: SendMessageA(handle, WM_VSCROLL, SB_PAGEUP, 0); break;
        case VK_NEXT: SendMessageA(handle, WM_VSCROLL, SB_PAGEDOWN, 0); break;
        case VK_HOME: SendMessageA(handle, WM_VSCROLL, SB_TOP, 0); break;
        case VK_END: SendMessageA(handle, WM_VSCROLL, SB_BOTTOM, 0); break;
        default: break;
        }
        return 0;
    // Keeps a dialog from using the arrow keys to move the focus, so that they arrive here as
    // WM_KEYDOWN.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    default: return DefWindowProcA(handle, message, wParam, lParam);
    }
}

}  // namespace win::detail
