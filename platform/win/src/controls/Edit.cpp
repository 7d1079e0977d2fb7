// "Edit": single- and multi-line text fields, with selection, the clipboard and one level of
// undo.
//
// The text is the window's own (WM_GETTEXT answers it); positions count bytes of its UTF-8 and
// never fall inside a character, the text limit counts characters. Lines of a multi-line edit
// end with "\r\n" and are not wrapped.
//
// The text is laid out in the formatting rectangle (EM_GETRECT): the client area one pixel in
// from a border, less the margins, as many whole lines high as fit (at least one). Windows paints
// the border of a WS_BORDER edit inside its client area and starts the text two pixels in; here
// that border is the window's frame, so the text stands where Windows puts it, one pixel in.
//
// Inside a dialog (the dialog manager has asked WM_GETDLGCODE about a key) a multi-line edit
// takes every key: Tab moves the focus on, Escape closes the dialog (WM_CLOSE) and Return, without
// ES_WANTRETURN, presses the default button instead of breaking the line.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ControlSupport.h"
#include "win/WinClipboard.h"
#include "win/WinControlStyles.h"
#include "win/WinDC.h"
#include "win/WinDialog.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinInput.h"
#include "win/WinMemory.h"
#include "win/WinMessage.h"
#include "win/WinMessageBox.h"
#include "win/WinShapes.h"
#include "win/WinSysColor.h"
#include "win/WinText.h"

namespace win::detail {

namespace {

// Starting limit of a single-line edit; WM_CREATE raises it for a multi-line one and EM_LIMITTEXT
// replaces it.
constexpr size_t kDefaultLimit = 32767;

// What an edit remembers between messages, apart from its text and styles, which stay in the
// Window. The anchor and the caret are byte offsets into that text and either may be the larger,
// so code that needs an ordered range goes through SelectionStart and SelectionEnd. Code that
// swaps the text must bring both back inside it, as WM_SETTEXT and Undo do.
struct EditState : ClassState {
    size_t anchor = 0;  // the fixed end of the selection
    size_t caret = 0;  // the moving end, where the caret is
    size_t limit = kDefaultLimit;  // characters
    // Set by Changed, cleared by WM_SETTEXT, and open to the program through EM_GETMODIFY and
    // EM_SETMODIFY.
    bool modified = false;
    char passwordChar = '*';
    bool focused = false;
    bool selecting = false;  // a mouse drag is selecting
    int scrollX = 0;  // pixels of a single-line edit scrolled out on the left
    int firstLine = 0;  // first line shown by a multi-line edit
    int leftMargin = 0;  // pixels; EC_USEFONTINFO ones follow the font WM_SETFONT gives
    int rightMargin = 0;
    bool ownRect = false;  // EM_SETRECT gave the formatting rectangle, until the size changes
    RECT givenRect{};  // that rectangle, before the border and the margins
    // Once set it stays set. It decides whether Tab, Escape and Return act on the dialog, and
    // whether Character lets Tab and Return into the text.
    bool inDialog = false;  // the dialog manager asked WM_GETDLGCODE about a message
    char16_t pendingSurrogate = 0;  // a high surrogate whose partner comes with the next WM_CHAR
    // One level of undo: the text and selection before the last change (undoing swaps them back).
    bool canUndo = false;
    bool typing = false;  // the last change was typed, so the next typed character joins it
    // A full copy of the text, so the cost of a new undo step grows with the length of the text.
    std::string undoText;
    size_t undoAnchor = 0, undoCaret = 0;
};

// UTF-8 continuation bytes have the form 10xxxxxx; a byte that fails this test starts a character.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Offset of the character after i, with "\r\n" taken as one so that the caret does not stop
// between its two bytes. In "éx" (bytes C3 A9 78) 0 steps to 2, and 2 to 3. At or past the end it
// answers the size and advances no further, which loops have to allow for.
size_t NextBoundary(const std::string& s, size_t i)
{
    if (i >= s.size())
        return s.size();
    if (s.compare(i, 2, "\r\n") == 0)
        return i + 2;
    ++i;
    while (i < s.size() && IsContinuation(s[i]))
        ++i;
    return i;
}

// Counterpart of NextBoundary going back: in "a\r\nb" 3 steps to 1 and 1 to 0, and 0 stays 0.
size_t PreviousBoundary(const std::string& s, size_t i)
{
    if (i == 0)
        return 0;
    if (i >= 2 && s.compare(i - 2, 2, "\r\n") == 0)
        return i - 2;
    --i;
    while (i > 0 && IsContinuation(s[i]))
        --i;
    return i;
}

// Offsets that come with messages can point anywhere, so this clamps to the text and then moves
// back, not forward, to a boundary. In "a\r\nb" offset 2 lies inside the break and becomes 1,
// while 9 becomes 4, the size.
size_t SnapToBoundary(const std::string& s, size_t i)
{
    i = std::min(i, s.size());
    while (i > 0 && i < s.size() && IsContinuation(s[i]))
        --i;
    if (i > 0 && i < s.size() && s[i - 1] == '\r' && s[i] == '\n')
        --i;
    return i;
}

// Counts the bytes that start a character, so "é" is two bytes but one character. The text limit
// and the length of a shown password both rest on this.
size_t CharacterCount(const std::string& s)
{
    size_t n = 0;
    for (char c : s)
        if (!IsContinuation(c))
            ++n;
    return n;
}

// Only blanks and line breaks separate words; punctuation and the bytes of non-ASCII characters
// belong to them.
bool IsWordCharacter(char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; }

bool Multiline(const Window& w) { return (w.style & ES_MULTILINE) != 0; }
bool ReadOnly(const Window& w) { return (w.style & ES_READONLY) != 0; }

// Line starts of a multi-line text (one line for a single-line edit).
std::vector<size_t> LineStarts(const Window& w)
{
    std::vector<size_t> starts{0};
    if (!Multiline(w))
        return starts;
    // Each step passes both bytes of the break. "ab\r\ncd" gives the starts 0 and 4, and a text
    // that ends in a break gets a last, empty line starting at the text's size.
    for (size_t i = 0; (i = w.text.find("\r\n", i)) != std::string::npos; i += 2)
        starts.push_back(i + 2);
    return starts;
}

size_t LineOf(const std::vector<size_t>& starts, size_t position)
{
    return static_cast<size_t>(std::upper_bound(starts.begin(), starts.end(), position) - starts.begin()) - 1;
}

// The end leaves out the line's own break: it is the next start less the two bytes of "\r\n", or
// the end of the text for the last line.
size_t LineEnd(const Window& w, const std::vector<size_t>& starts, size_t line)
{
    return line + 1 < starts.size() ? starts[line + 1] - 2 : w.text.size();
}

// What is drawn for a stretch of the text: the password character in place of each character.
std::string EditShown(const Window& w, const EditState& state, size_t from, size_t to)
{
    // A password's shown text differs in length from the stored one ("é1" is three bytes and shows
    // as two characters), so widths have to be measured on this result and not on w.text. A
    // multi-line edit ignores ES_PASSWORD.
    if (!(w.style & ES_PASSWORD) || Multiline(w))
        return w.text.substr(from, to - from);
    return std::string(CharacterCount(w.text.substr(from, to - from)), state.passwordChar);
}

// Text metrics in the control's font, through a context of its own window.
struct Measure {
    HWND window;
    HDC dc;
    HGDIOBJ oldFont;
    // Members are initialised in the order of their declaration: the context must exist before the
    // font is selected into it, and the font it replaces is kept for the destructor.
    explicit Measure(Window& w) : window(w.handle), dc(GetDC(w.handle)), oldFont(SelectObject(dc, ControlFont(w))) {}
    ~Measure()
    {
        SelectObject(dc, oldFont);
        ReleaseDC(window, dc);
    }
    int Width(const std::string& s) const
    {
        SIZE size{};
        GetTextExtentPoint32A(dc, s.c_str(), static_cast<int>(s.size()), &size);
        return size.cx;
    }
    int LineHeight() const
    {
        TEXTMETRICA metrics{};
        GetTextMetricsA(dc, &metrics);
        // Never 0, because EditLayoutOf and PositionAt divide by it.
        return std::max<int>(1, metrics.tmHeight);
    }
    // The average character width Windows uses for dialog units and margins: of the 52 letters,
    // rounded.
    int AverageWidth() const
    {
        static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        // The width of a pair of letters is halved with rounding: 338 pixels for the 52 letters
        // give 338 / 26 = 13 and (13 + 1) / 2 = 7, for a mean of 6.5.
        return (Width(kLetters) / 26 + 1) / 2;
    }
    bool OutlineFont() const
    {
        TEXTMETRICA metrics{};
        GetTextMetricsA(dc, &metrics);
        return (metrics.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE)) != 0;
    }
};

// The formatting rectangle and the number of whole lines it holds.
struct EditLayout {
    RECT rect;
    int lines;
};

// Worked out anew on each call from the client area, styles, margins and font, so no stored layout
// can go stale. Painting, hit testing and scrolling all take their geometry from here, which keeps
// them in agreement.
EditLayout EditLayoutOf(Window& w, const EditState& state, const Measure& m)
{
    const RECT client = ClientArea(w);
    RECT r = state.ownRect ? state.givenRect : client;
    const int lineHeight = m.LineHeight();
    // The sides always give up a pixel, the top and bottom only when a whole line still fits
    // afterwards. With 16-pixel lines a client 20 pixels high is inset to 1..19, while one 17 high
    // keeps its full height.
    if ((w.exStyle & WS_EX_CLIENTEDGE) || (w.style & WS_BORDER)) {
        ++r.left;
        --r.right;
        if (r.bottom - r.top >= lineHeight + 2) {
            ++r.top;
            --r.bottom;
        }
    }
    r.left += state.leftMargin;
    r.right -= state.rightMargin;
    // Wide margins in a narrow control would put the right edge left of the left one; it is held
    // at least one average character beyond it.
    r.right = std::max<LONG>(r.right, r.left + m.AverageWidth());
    // Only whole lines count: 50 pixels hold 3 lines of 16, and the bottom moves up to top + 48. A
    // rectangle lower than one line still counts as one, with its bottom held at the client's
    // edge.
    const int lines = Multiline(w) ? std::max(1, static_cast<int>(r.bottom - r.top) / lineHeight) : 1;
    r.bottom = std::min<LONG>(r.top + lines * lineHeight, client.bottom);
    return EditLayout{r, lines};
}

// Where the text of a line starts: the left margin and the alignment, less the scroll.
int LineLeft(Window& w, EditState& state, const Measure& m, size_t from, size_t to)
{
    const RECT format = EditLayoutOf(w, state, m).rect;
    const int width = m.Width(EditShown(w, state, from, to));
    const int room = format.right - format.left;
    int left = format.left;
    // A line of 60 pixels in a room of 100 starts 20 in when centred and 40 in when right-aligned,
    // and ES_RIGHT wins if both are set. A line wider than the room would give a negative shift,
    // so it starts at the left edge.
    if ((w.style & ES_CENTER) == ES_CENTER && !(w.style & ES_RIGHT))
        left += std::max(0, (room - width) / 2);
    else if (w.style & ES_RIGHT)
        left += std::max(0, room - width);
    return left - (Multiline(w) ? 0 : state.scrollX);
}

int TextTop(Window& w, const EditState& state, const Measure& m) { return EditLayoutOf(w, state, m).rect.top; }

// Finds the line, then adds the width of the text before the position to the line's left edge.
// Positions scrolled out of view are not clipped: a line above firstLine gets a y above the text's
// top.
POINT PositionOf(Window& w, EditState& state, const Measure& m, size_t position)
{
    const auto starts = LineStarts(w);
    const size_t line = LineOf(starts, position);
    const size_t from = starts[line];
    const int x = LineLeft(w, state, m, from, LineEnd(w, starts, line)) + m.Width(EditShown(w, state, from, position));
    const int y = TextTop(w, state, m) + (static_cast<int>(line) - state.firstLine) * m.LineHeight();
    return POINT{x, y};
}

// Takes the line from y, held to the lines that exist, then the character boundary in it nearest
// to x. With 8-pixel characters from x = 1 the boundaries stand at 1, 9 and 17; x = 12 is 3 from
// the second and 5 from the third, so offset 1 wins. On a tie the earlier boundary stays.
size_t PositionAt(Window& w, EditState& state, const Measure& m, POINT p)
{
    const auto starts = LineStarts(w);
    int line = Multiline(w) ? state.firstLine + (p.y - TextTop(w, state, m)) / m.LineHeight() : 0;
    line = std::clamp(line, 0, static_cast<int>(starts.size()) - 1);
    const size_t from = starts[static_cast<size_t>(line)];
    const size_t to = LineEnd(w, starts, static_cast<size_t>(line));
    const int left = LineLeft(w, state, m, from, to);
    size_t best = from;
    int bestDistance = std::abs(p.x - left);
    // An empty line does not enter the loop: its next boundary lies beyond the break or, at the
    // end of the text, does not advance.
    for (size_t i = NextBoundary(w.text, from); i <= to && i > from; i = NextBoundary(w.text, i)) {
        const int distance = std::abs(p.x - (left + m.Width(EditShown(w, state, from, i))));
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
        // At the end of the text NextBoundary keeps answering the size, so without this stop the
        // loop would not end on the last line.
        if (i == to)
            break;
    }
    return best;
}

int VisibleLines(Window& w, const EditState& state, const Measure& m) { return EditLayoutOf(w, state, m).lines; }

// Scrolls so that the caret can be seen.
void ScrollToCaret(Window& w, EditState& state)
{
    Measure m(w);
    if (Multiline(w)) {
        const int line = static_cast<int>(LineOf(LineStarts(w), state.caret));
        if (line < state.firstLine)
            state.firstLine = line;
        else if (line >= state.firstLine + VisibleLines(w, state, m))
            state.firstLine = line - VisibleLines(w, state, m) + 1;
        return;
    }
    const RECT format = EditLayoutOf(w, state, m).rect;
    const int room = std::max(1, static_cast<int>(format.right - format.left));
    const int caretX = m.Width(EditShown(w, state, 0, state.caret));
    // Beyond the right edge the text scrolls until the caret stands at that edge. Beyond the left
    // it goes a third of the room further, so that some text before the caret shows: room 90,
    // scrollX 200 and caretX 150 give 120.
    if (caretX - state.scrollX > room)
        state.scrollX = caretX - room;
    else if (caretX < state.scrollX)
        state.scrollX = std::max(0, caretX - room / 3);
}

void EditRedraw(Window& w) { InvalidateClient(w, nullptr, true, false); }

// Caret keys, the mouse and EM_SETSEL set the selection here. Both ends are snapped, as callers
// may pass raw offsets, and the view then follows the caret end, not the anchor.
void Select(Window& w, EditState& state, size_t anchor, size_t caret)
{
    state.anchor = SnapToBoundary(w.text, anchor);
    state.caret = SnapToBoundary(w.text, caret);
    ScrollToCaret(w, state);
    EditRedraw(w);
}

size_t SelectionStart(const EditState& s) { return std::min(s.anchor, s.caret); }
size_t SelectionEnd(const EditState& s) { return std::max(s.anchor, s.caret); }

// Has to run before the text changes, as it copies the text and selection as they stand. Typing
// "abc" makes one copy, before the "a"; "b" and "c" join that run, so one undo removes all three.
// A paste, an undo or a caret key ends the run.
void RememberForUndo(Window& w, EditState& state, bool typing)
{
    if (typing && state.typing && state.canUndo)
        return;  // one undo takes back a whole typed run
    state.undoText = w.text;
    state.undoAnchor = state.anchor;
    state.undoCaret = state.caret;
    state.canUndo = true;
    state.typing = typing;
}

// The text and the selection must both be up to date before this call, since scrolling reads the
// caret and the parent may read the text while it is being notified.
void Changed(Window& w, bool notify)
{
    auto& state = ControlState<EditState>(w);
    state.modified = true;
    ScrollToCaret(w, state);
    EditRedraw(w);
    if (!notify)
        return;
    // The parent may destroy the edit while it handles EN_UPDATE, so the handle is copied first
    // and looked up again before EN_CHANGE is sent.
    const HWND handle = w.handle;
    NotifyParent(w, EN_UPDATE);
    if (Find(handle))
        NotifyParent(w, EN_CHANGE);
}

// Replaces the selection by `insert` (cut to the limit when `limited`, with EN_MAXTEXT when
// anything was cut). False when nothing could change.
bool ReplaceSelection(Window& w, EditState& state, std::string insert, bool limited, bool canUndo, bool typing)
{
    const HWND handle = w.handle;
    if (!Multiline(w)) {
        // A single-line edit takes only what stands before the first break: "ab\r\ncd" goes in as
        // "ab".
        const size_t lineBreak = insert.find_first_of("\r\n");
        if (lineBreak != std::string::npos)
            insert.resize(lineBreak);
    }
    // Only ASCII letters change case here and below, so the bytes of multi-byte characters pass
    // through unaltered.
    if (w.style & ES_UPPERCASE)
        std::transform(insert.begin(), insert.end(), insert.begin(), [](char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; });
    if (w.style & ES_LOWERCASE)
        std::transform(insert.begin(), insert.end(), insert.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
    const size_t start = SelectionStart(state), end = SelectionEnd(state);
    bool cut = false;
    if (limited) {
        // The selected characters are about to go, so they make room. With a limit of 10 and a
        // text of 9 letters, 2 of them selected, 7 are kept and the room is 3; five pasted letters
        // are cut to three and EN_MAXTEXT follows the change.
        const size_t kept = CharacterCount(w.text) - CharacterCount(w.text.substr(start, end - start));
        // The text can already be over the limit, because WM_SETTEXT and EM_REPLACESEL do not
        // apply it; the test keeps the unsigned subtraction from wrapping round.
        const size_t room = kept >= state.limit ? 0 : state.limit - kept;
        if (CharacterCount(insert) > room) {
            size_t bytes = 0, characters = 0;
            // Stepping from boundary to boundary makes the cut fall between characters and not
            // inside a UTF-8 sequence.
            while (bytes < insert.size() && characters < room) {
                bytes = NextBoundary(insert, bytes);
                ++characters;
            }
            insert.resize(bytes);
            cut = true;
        }
    }
    // With nothing to insert and nothing selected, no undo copy is made and no EN_CHANGE is sent,
    // but a full edit still reports EN_MAXTEXT.
    if (insert.empty() && start == end) {
        if (cut)
            NotifyParent(w, EN_MAXTEXT);
        return false;
    }
    if (canUndo)
        RememberForUndo(w, state, typing);
    w.text.replace(start, end - start, insert);
    // The selection collapses behind the inserted bytes; this comes before Changed, which scrolls
    // to the caret.
    state.anchor = state.caret = start + insert.size();
    Changed(w, true);
    if (cut && Find(handle))
        NotifyParent(w, EN_MAXTEXT);
    return true;
}

void CopySelection(Window& w, const EditState& state)
{
    const size_t start = SelectionStart(state), end = SelectionEnd(state);
    // Leaving before EmptyClipboard keeps what the clipboard holds when nothing is selected, and a
    // password's text is not copied out.
    if (start == end || (w.style & ES_PASSWORD))
        return;
    const std::string text = w.text.substr(start, end - start);
    if (!OpenClipboard(w.handle))
        return;
    EmptyClipboard();
    // One byte more than the text, for the null that ends CF_TEXT data.
    if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1)) {
        if (void* bytes = GlobalLock(block)) {
            std::memcpy(bytes, text.c_str(), text.size() + 1);
            GlobalUnlock(block);
            // The clipboard owns the block from here on, so GlobalFree is only for the path where
            // locking failed.
            SetClipboardData(CF_TEXT, block);
        } else {
            GlobalFree(block);
        }
    }
    CloseClipboard();
}

void Paste(Window& w, EditState& state)
{
    if (ReadOnly(w) || !OpenClipboard(w.handle))
        return;
    std::string text;
    if (HANDLE block = GetClipboardData(CF_TEXT)) {
        if (const char* bytes = static_cast<const char*>(GlobalLock(block))) {
            // The search for the null stops at the block's size, so a block without one is not
            // read past its end.
            text.assign(bytes, strnlen(bytes, GlobalSize(block)));
            GlobalUnlock(block);
        }
    }
    // Closed before the text goes in, because ReplaceSelection notifies the parent, which may want
    // to open the clipboard itself.
    CloseClipboard();
    // All or nothing: pasting "12a" into a number-only field beeps and inserts none of it.
    if ((w.style & ES_NUMBER) && text.find_first_not_of("0123456789") != std::string::npos) {
        MessageBeep(0xFFFFFFFF);
        return;
    }
    ReplaceSelection(w, state, text, true, true, false);
}

void Undo(Window& w, EditState& state)
{
    if (!state.canUndo)
        return;
    // The swap makes the step its own reverse. After "ab" became "abc", one undo shows "ab" and
    // keeps "abc" in undoText, and the next brings "abc" back; canUndo stays set for that reason.
    std::swap(w.text, state.undoText);
    const size_t anchor = state.anchor, caret = state.caret;
    state.anchor = std::min(state.undoAnchor, w.text.size());
    state.caret = std::min(state.undoCaret, w.text.size());
    state.undoAnchor = anchor;
    state.undoCaret = caret;
    // The next typed character has to take a fresh copy instead of joining the run that was just
    // undone.
    state.typing = false;
    Changed(w, true);
}

// Passes the blanks before i and then the word before them: in "ab cd" 5 goes to 3, and 3 goes to
// 0.
size_t WordStart(const std::string& s, size_t i)
{
    while (i > 0 && !IsWordCharacter(s[i - 1]))
        --i;
    while (i > 0 && IsWordCharacter(s[i - 1]))
        --i;
    return i;
}

// Passes the rest of the word and the blanks after it, so it stops where the next word starts: in
// "ab cd" 0 goes to 3. Line breaks count as blanks, so Ctrl+Right crosses lines.
size_t WordEnd(const std::string& s, size_t i)
{
    while (i < s.size() && IsWordCharacter(s[i]))
        ++i;
    while (i < s.size() && !IsWordCharacter(s[i]))
        ++i;
    return i;
}

// EM_SETMARGINS: pixels, or EC_USEFONTINFO for half the average character width of an outline
// font set by WM_SETFONT (0 without one). A control too narrow for those and two characters keeps
// the margins it has.
void SetMargins(Window& w, EditState& state, WPARAM which, WORD left, WORD right)
{
    int fontLeft = 0, fontRight = 0;
    if (w.font && (left == EC_USEFONTINFO || right == EC_USEFONTINFO)) {
        const Measure m(w);
        if (m.OutlineFont()) {
            const int width = m.AverageWidth();
            fontLeft = fontRight = width / 2;
            const RECT client = ClientArea(w);
            // A client area that is still empty counts as 80 pixels wide and not as too narrow for
            // margins.
            const int clientWidth = IsEmpty(client) ? 80 : static_cast<int>(client.right - client.left);
            // An average width of 6 gives margins of 3 and asks for 3 + 3 + 12 = 18 pixels. In a
            // narrower client the present margins take the place of the font's, so a side given as
            // EC_USEFONTINFO is set to the value it already has.
            if (clientWidth < fontLeft + fontRight + 2 * width) {
                fontLeft = state.leftMargin;
                fontRight = state.rightMargin;
            }
        }
    }
    // Each side changes only when its bit is set in `which`, so one margin can be given without
    // touching the other.
    if (which & EC_LEFTMARGIN)
        state.leftMargin = left == EC_USEFONTINFO ? fontLeft : left;
    if (which & EC_RIGHTMARGIN)
        state.rightMargin = right == EC_USEFONTINFO ? fontRight : right;
}

// Return in a multi-line edit of a dialog that takes no line break: the focus goes to the default
// button (the dialog's DM_GETDEFID, else IDOK), which the dialog manager then presses as it
// presses a focused default button.
void PressDefaultButton(HWND dialog)
{
    const auto answer = static_cast<DWORD_PTR>(SendMessageA(dialog, DM_GETDEFID, 0, 0));
    // The high word tells whether the low word really holds a button's id; a dialog without a
    // default button falls back to IDOK.
    const int id = HIWORD(answer) == DC_HASDEFID ? LOWORD(answer) : IDOK;
    HWND button = GetDlgItem(dialog, id);
    if (!button || !IsWindowEnabled(button))
        return;
    // The focus change is sent and the key only posted, so the button has been offered the focus
    // before the key is taken from the queue. TRUE says that wParam is a window handle and not a
    // direction.
    SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(button), TRUE);
    PostMessageA(button, WM_KEYDOWN, VK_RETURN, 0);
}

// Keys that move the caret leave the switch by break and share the Select at the end; keys that
// edit the text or act on the dialog return before it. Typed text does not pass through here but
// comes with WM_CHAR to Character.
void EditKeyDown(Window& w, EditState& state, int key)
{
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    const auto starts = LineStarts(w);
    size_t caret = state.caret;
    HWND parent = w.parent ? w.parent->handle : nullptr;
    switch (key) {
    // The 1 or 0 in wParam asks for the previous or the next control, and the zero lParam marks it
    // as a direction. Outside a dialog nothing happens here, and Character inserts the tab in a
    // multi-line edit.
    case VK_TAB:
        if (state.inDialog && !control && parent)
            SendMessageA(parent, WM_NEXTDLGCTL, shift ? 1 : 0, 0);
        return;
    case VK_ESCAPE:
        if (state.inDialog && Multiline(w) && parent)
            PostMessageA(parent, WM_CLOSE, 0, 0);
        return;
    // Ctrl+Return is left out because it breaks the line even in a dialog: it reaches Character as
    // "\n", which is let through there.
    case VK_RETURN:
        if (state.inDialog && Multiline(w) && !(w.style & ES_WANTRETURN) && !control && parent)
            PressDefaultButton(parent);
        return;
    case VK_LEFT: caret = control ? WordStart(w.text, caret) : PreviousBoundary(w.text, caret); break;
    case VK_RIGHT: caret = control ? WordEnd(w.text, caret) : NextBoundary(w.text, caret); break;
    case VK_HOME: caret = control ? 0 : starts[LineOf(starts, caret)]; break;
    case VK_END: caret = control ? w.text.size() : LineEnd(w, starts, LineOf(starts, caret)); break;
    case VK_UP:
    case VK_DOWN: {
        // With no lines to move between, Up and Down do the same as Left and Right.
        if (!Multiline(w)) {
            caret = key == VK_UP ? PreviousBoundary(w.text, caret) : NextBoundary(w.text, caret);
            break;
        }
        const size_t line = LineOf(starts, caret);
        // Up on the first line and Down on the last keep the caret where it is. Select still runs,
        // so a selection collapses unless Shift is down.
        if ((key == VK_UP && line == 0) || (key == VK_DOWN && line + 1 >= starts.size()))
            break;
        Measure m(w);
        POINT at = PositionOf(w, state, m, caret);
        at.y += (key == VK_UP ? -1 : 1) * m.LineHeight() + m.LineHeight() / 2;
        const int first = state.firstLine;
        caret = PositionAt(w, state, m, at);
        state.firstLine = first;
        break;
    }
    case VK_DELETE:
        if (ReadOnly(w))
            return;
        if (shift) {  // Shift+Delete cuts
            CopySelection(w, state);
            ReplaceSelection(w, state, "", false, true, false);
            return;
        }
        // Without a selection the next character is made into one, so the same replacement serves
        // both cases. At the end of the text the two ends stay equal and nothing changes.
        if (state.anchor == state.caret)
            state.caret = NextBoundary(w.text, state.caret);
        ReplaceSelection(w, state, "", false, true, false);
        return;
    case VK_INSERT:
        if (control)
            CopySelection(w, state);
        else if (shift)
            Paste(w, state);
        return;
    default: return;
    }
    state.typing = false;
    // With Shift the anchor stays and the selection stretches to the new caret; without it both
    // ends move there.
    Select(w, state, shift ? state.anchor : caret, caret);
}

// Takes the codes of WM_CHAR: some control codes are commands, and the rest is turned into UTF-8
// that replaces the selection. Typed text is subject to the limit and is marked as typing, so that
// it joins the current undo run.
void Character(Window& w, EditState& state, WPARAM code)
{
    const HWND handle = w.handle;
    switch (code) {
    case 0x01: Select(w, state, 0, w.text.size()); return;  // Ctrl+A
    case 0x03: CopySelection(w, state); return;  // Ctrl+C
    case 0x16: Paste(w, state); return;  // Ctrl+V
    case 0x18:  // Ctrl+X
        if (ReadOnly(w) || (w.style & ES_PASSWORD))
            return;
        CopySelection(w, state);
        ReplaceSelection(w, state, "", false, true, false);
        return;
    case 0x1A: Undo(w, state); return;  // Ctrl+Z
    case 0x08:  // Backspace
        if (ReadOnly(w))
            return;
        // Backspace selects the character before the caret. At offset 0 the selection stays empty
        // and ReplaceSelection changes nothing.
        if (state.anchor == state.caret)
            state.anchor = PreviousBoundary(w.text, state.caret);
        ReplaceSelection(w, state, "", false, true, false);
        return;
    default: break;
    }
    if (ReadOnly(w))
        return;
    std::string insert;
    if (code == '\r' || code == '\n') {
        if (!Multiline(w))
            return;
        // Return without ES_WANTRETURN pressed the dialog's default button instead.
        if (code == '\r' && state.inDialog && !(w.style & ES_WANTRETURN))
            return;
        insert = "\r\n";
    } else if (code == '\t') {
        if (!Multiline(w) || state.inDialog)  // in a dialog Tab moves the focus
            return;
        insert = "\t";
    } else if (code < 0x20 || code == 0x7F) {
        return;
    } else {
        // The code is one UTF-16 unit, and a character above U+FFFF comes as two. The first is
        // held and inserts nothing yet: U+1F600 arrives as D83D and DE00 and goes in as a single
        // character of four UTF-8 bytes.
        const char16_t unit = static_cast<char16_t>(code);
        if (unit >= 0xD800 && unit < 0xDC00) {
            state.pendingSurrogate = unit;
            return;
        }
        std::u16string utf16;
        if (unit >= 0xDC00 && unit < 0xE000 && state.pendingSurrogate)
            utf16.push_back(state.pendingSurrogate);
        utf16.push_back(unit);
        // Cleared whether it was used or not, so a half whose partner did not come next cannot
        // pair with a later unit.
        state.pendingSurrogate = 0;
        insert = win::Utf16ToUtf8(utf16);
    }
    // The size test turns away multi-byte characters and line breaks, which leaves a single byte
    // to compare with the digits.
    if ((w.style & ES_NUMBER) && (insert.size() != 1 || insert[0] < '0' || insert[0] > '9')) {
        MessageBeep(0xFFFFFFFF);  // a number-only field refuses the character
        return;
    }
    // False means that the limit left no room for the character. The window is looked up again
    // because the parent may have destroyed it while handling EN_MAXTEXT.
    if (!ReplaceSelection(w, state, insert, true, true, true) && Find(handle))
        MessageBeep(0xFFFFFFFF);
}

void EditPaint(Window& w, EditState& state, HDC dc)
{
    const RECT client = ClientArea(w);
    const bool plain = ReadOnly(w) || !IsEnabled(w);
    // The answer to this message also sets the context's text colour, so it has to come before
    // GetTextColor below. A read-only or disabled edit asks with the message of static controls
    // and so gets their colours.
    HBRUSH background = ControlColors(w, plain ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT, dc);
    FillRect(dc, &client, background);
    const COLORREF textColour = IsEnabled(w) ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
    Measure m(w);
    // The same font that Measure selects into its own context, so the widths measured there fit
    // what TextOutA draws here.
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(w));
    SetBkMode(dc, TRANSPARENT);
    const auto starts = LineStarts(w);
    const size_t selStart = SelectionStart(state), selEnd = SelectionEnd(state);
    // Without the focus the selection is only hidden; its offsets stay and it shows again when the
    // focus returns.
    const bool showSelection = selStart != selEnd && (state.focused || (w.style & ES_NOHIDESEL));
    const int lineHeight = m.LineHeight();
    // One line more than the whole ones, for the strip at the bottom where part of a further line
    // can show.
    const int shownLines = Multiline(w) ? VisibleLines(w, state, m) + 1 : 1;
    for (int n = 0; n < shownLines; ++n) {
        const size_t line = static_cast<size_t>(state.firstLine + n);
        if (line >= starts.size())
            break;
        const size_t from = starts[line], to = LineEnd(w, starts, line);
        const int left = LineLeft(w, state, m, from, to);
        const int top = TextTop(w, state, m) + n * lineHeight;
        SetTextColor(dc, textColour);
        const std::string shown = EditShown(w, state, from, to);
        TextOutA(dc, left, top, shown.c_str(), static_cast<int>(shown.size()));
        // The selected stretch is drawn a second time over the normal text, first a band and then
        // the characters in the highlight colour. The test also lets in lines that the selection
        // touches only at an end, where a equals b.
        if (showSelection && selStart <= to && selEnd >= from) {
            const size_t a = std::max(selStart, from), b = std::min(selEnd, to);
            const int x0 = left + m.Width(EditShown(w, state, from, a));
            // A selection that goes on past the end of the line takes in its break, which shows as
            // 4 more pixels. On an empty line within the selection they are all there is to see.
            const int x1 = left + m.Width(EditShown(w, state, from, b)) + (selEnd > to && Multiline(w) ? 4 : 0);
            const RECT band{x0, top, x1, top + lineHeight};
            FillRect(dc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            const std::string selected = EditShown(w, state, a, b);
            TextOutA(dc, x0, top, selected.c_str(), static_cast<int>(selected.size()));
        }
    }
    // The caret is a bar one pixel wide painted along with the text, so a caret move shows only
    // after a redraw, which Select asks for.
    if (state.focused && selStart == selEnd) {
        const POINT at = PositionOf(w, state, m, state.caret);
        const RECT caret{at.x, at.y, at.x + 1, at.y + lineHeight};
        FillRect(dc, &caret, GetSysColorBrush(COLOR_WINDOWTEXT));
    }
    SelectObject(dc, oldFont);
}

// A control of a combo box sends the keys that drive the list to the combo box.
bool IsComboEdit(const Window& w)
{
    return w.parent && win::FoldCase(w.parent->windowClass->name) == "COMBOBOX";
}

LRESULT LineMessage(Window& w, EditState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto starts = LineStarts(w);
    // A negative index stands for the start of the selection, and one beyond the text counts as
    // its end, so the result is a line that exists.
    auto lineOfIndex = [&](WPARAM index) {
        const size_t position = static_cast<intptr_t>(index) < 0 ? SelectionStart(state) : static_cast<size_t>(index);
        return LineOf(starts, std::min(position, w.text.size()));
    };
    switch (message) {
    case EM_GETLINECOUNT: return static_cast<LRESULT>(starts.size());
    case EM_LINEINDEX: {
        // Here a negative wParam means the line of the caret, not of the selection's start. A line
        // after the last one answers -1.
        const size_t line = static_cast<intptr_t>(wParam) < 0 ? LineOf(starts, state.caret) : static_cast<size_t>(wParam);
        return line < starts.size() ? static_cast<LRESULT>(starts[line]) : -1;
    }
    case EM_LINELENGTH: {
        const size_t line = lineOfIndex(wParam);
        return static_cast<LRESULT>(LineEnd(w, starts, line) - starts[line]);
    }
    case EM_LINEFROMCHAR: return static_cast<LRESULT>(lineOfIndex(wParam));
    case EM_GETLINE: {
        const size_t line = static_cast<size_t>(wParam);
        auto* buffer = reinterpret_cast<char*>(lParam);
        if (!buffer || line >= starts.size())
            return 0;
        // The caller leaves the buffer's size in its first word, which the text then overwrites,
        // so it is read first. No null is added: a size of 4 and the line "hello" give "hell" and
        // the answer 4.
        WORD room = 0;
        std::memcpy(&room, buffer, sizeof room);
        const size_t length = std::min<size_t>(room, LineEnd(w, starts, line) - starts[line]);
        std::memcpy(buffer, w.text.data() + starts[line], length);
        return static_cast<LRESULT>(length);
    }
    case EM_GETFIRSTVISIBLELINE: {
        if (Multiline(w))
            return state.firstLine;
        const Measure m(w);
        // A single-line edit answers a byte offset instead of a line: the boundary nearest the
        // left edge of the formatting rectangle, which is 0 until the text is scrolled.
        return static_cast<LRESULT>(PositionAt(w, state, m, POINT{EditLayoutOf(w, state, m).rect.left, 0}));
    }
    case EM_LINESCROLL:
        if (!Multiline(w))
            return FALSE;
        state.firstLine = std::clamp(state.firstLine + static_cast<int>(lParam), 0, static_cast<int>(starts.size()) - 1);
        EditRedraw(w);
        return TRUE;
    default: return 0;
    }
}

}  // namespace

// Unpacks each message and hands it to the functions above, which work on the state that
// ControlState makes on first use. Keys, characters, the clipboard and EM_REPLACESEL change the
// text through ReplaceSelection, which notifies the parent; WM_SETTEXT stores a whole new text and
// starts the state afresh.
LRESULT EditProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto w = Find(handle);
    if (!w)
        return 0;
    LRESULT result = 0;
    if (message == WM_SETFONT) {
        HandleFontMessage(*w, message, wParam, lParam, result);
        if (!Find(handle))
            return result;
        EditState& fontState = ControlState<EditState>(*w);
        // A new font sets both margins again, also those a program gave in pixels; without an
        // outline font they become 0.
        SetMargins(*w, fontState, EC_LEFTMARGIN | EC_RIGHTMARGIN, EC_USEFONTINFO, EC_USEFONTINFO);
        ScrollToCaret(*w, fontState);
        return result;
    }
    if (HandleFontMessage(*w, message, wParam, lParam, result))
        return result;
    EditState& state = ControlState<EditState>(*w);
    switch (message) {
    case WM_CREATE:
        if (Multiline(*w))
            state.limit = 0xFFFFFFFF;
        return 0;
    case WM_SETTEXT: {
        // The default procedure stores the text, and the old offsets and scroll position mean
        // nothing in the new one, so they go back to 0. The limit is not applied to it.
        DefWindowProcA(handle, message, wParam, lParam);
        state.anchor = state.caret = 0;
        state.scrollX = 0;
        state.firstLine = 0;
        state.modified = false;
        // Clearing this is enough to end a typed run too, since RememberForUndo joins one only
        // while canUndo is set.
        state.canUndo = false;
        EditRedraw(*w);
        // A multi-line edit sends no notification for text set by this message.
        if (!Multiline(*w)) {
            NotifyParent(*w, EN_UPDATE);
            if (Find(handle))
                NotifyParent(*w, EN_CHANGE);
        }
        return TRUE;
    }
    case WM_ENABLE: EditRedraw(*w); return 0;
    case WM_ERASEBKGND: return 1;  // painted with the colours of WM_CTLCOLOREDIT
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintControl(*w, wParam, [&](HDC dc) { EditPaint(*w, state, dc); });
    case WM_SIZE:
        state.ownRect = false;
        ScrollToCaret(*w, state);
        return 0;
    case WM_SETFOCUS:
        state.focused = true;
        EditRedraw(*w);
        NotifyParent(*w, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        state.focused = false;
        // Losing the focus ends a drag, so later mouse moves no longer change the selection.
        state.selecting = false;
        EditRedraw(*w);
        NotifyParent(*w, EN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        SetFocus(handle);
        // The focus change notifies parents, and their handlers may destroy this edit.
        if (!Find(handle))
            return 0;
        const size_t at = PositionAt(*w, state, Measure(*w), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if (message == WM_LBUTTONDBLCLK) {
            // The search for the start begins one character on, so a hit on a word's first letter
            // stays in that word. In "ab cd" a hit at 3 searches back from 4 and selects 3 to 5;
            // from 3 it would have gone back to 0. Blanks after the word are selected with it.
            Select(*w, state, WordStart(w->text, std::min(NextBoundary(w->text, at), w->text.size())), WordEnd(w->text, at));
            return 0;
        }
        state.selecting = true;
        // With the capture the moves keep coming when the pointer leaves the control, so the drag
        // can go on outside it.
        SetCapture(handle);
        Select(*w, state, (wParam & MK_SHIFT) ? state.anchor : at, at);
        return 0;
    }
    case WM_MOUSEMOVE:
        // The anchor stays where the drag began. Moves are ignored once another window has taken
        // the capture.
        if (state.selecting && GetCapture() == handle)
            Select(*w, state, state.anchor,
                   PositionAt(*w, state, Measure(*w), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}));
        return 0;
    case WM_LBUTTONUP:
        if (state.selecting) {
            state.selecting = false;
            if (GetCapture() == handle)
                ReleaseCapture();
        }
        return 0;
    case WM_KEYDOWN:
        // These keys drive the list, so the combo box gets them and its answer is returned; the
        // others edit the text as usual.
        if (IsComboEdit(*w) && (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_F4 || wParam == VK_PRIOR ||
                                wParam == VK_NEXT || wParam == VK_RETURN || wParam == VK_ESCAPE))
            return Send(*w->parent, WM_KEYDOWN, wParam, lParam);
        EditKeyDown(*w, state, static_cast<int>(wParam));
        return 0;
    case WM_SYSKEYDOWN:
        if (IsComboEdit(*w) && (wParam == VK_DOWN || wParam == VK_UP))
            return Send(*w->parent, WM_SYSKEYDOWN, wParam, lParam);
        return DefWindowProcA(handle, message, wParam, lParam);
    case WM_CHAR:
        // The key presses of Return and Escape already went to the combo box, so their characters
        // are swallowed here.
        if (IsComboEdit(*w) && (wParam == '\r' || wParam == 27))
            return 0;
        Character(*w, state, wParam);
        return 0;
    case WM_COPY: CopySelection(*w, state); return 0;
    case WM_CUT:
        if (!ReadOnly(*w) && !(w->style & ES_PASSWORD)) {
            CopySelection(*w, state);
            ReplaceSelection(*w, state, "", false, true, false);
        }
        return 0;
    case WM_PASTE: Paste(*w, state); return 0;
    case WM_CLEAR:
        if (!ReadOnly(*w))
            ReplaceSelection(*w, state, "", false, true, false);
        return 0;
    case WM_UNDO:
    case EM_UNDO: {
        // Read before Undo runs, because Undo notifies the parent, whose handler may change the
        // state.
        const bool could = state.canUndo;
        Undo(*w, state);
        return could;
    }
    case EM_CANUNDO: return state.canUndo;
    case EM_EMPTYUNDOBUFFER: state.canUndo = false; return 0;
    case EM_GETSEL: {
        const auto start = static_cast<DWORD>(SelectionStart(state)), end = static_cast<DWORD>(SelectionEnd(state));
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = start;
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = end;
        // Offsets 3 and 7 are packed as 0x00070003. When either does not fit in 16 bits the answer
        // is -1, and the caller has to use the two pointers.
        return (start > 0xFFFF || end > 0xFFFF) ? -1 : static_cast<LRESULT>(MAKELONG(start, end));
    }
    case EM_SETSEL: {
        // Going through 32 bits makes 0xFFFFFFFF count as -1 even when the caller did not extend
        // the sign to 64 bits.
        const auto start = static_cast<intptr_t>(static_cast<int32_t>(wParam));
        const auto end = static_cast<intptr_t>(static_cast<int32_t>(lParam));
        // A negative start takes the selection away and leaves the caret where it is.
        if (start < 0) {
            Select(*w, state, state.caret, state.caret);
            return 0;
        }
        // A negative end means the end of the text, so 0 and -1 select everything. The start
        // becomes the anchor and the end the caret.
        const size_t last = end < 0 ? w->text.size() : static_cast<size_t>(end);
        state.typing = false;
        Select(*w, state, static_cast<size_t>(start), last);
        return 0;
    }
    case EM_REPLACESEL:
        // Text from the program is not held to the limit, and it can be undone only when wParam
        // says so.
        ReplaceSelection(*w, state, lParam ? reinterpret_cast<const char*>(lParam) : "", false, wParam != 0, false);
        return 0;
    case EM_LIMITTEXT:
        // 0 asks for the largest limit of the edit's kind, not for an edit that takes no text.
        state.limit = wParam ? static_cast<size_t>(wParam) : (Multiline(*w) ? 0xFFFFFFFFu : 0x7FFFFFFEu);
        return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(state.limit);
    case EM_GETMODIFY: return state.modified;
    case EM_SETMODIFY: state.modified = wParam != 0; return 0;
    case EM_SETREADONLY:
        // ReadOnly tests this bit each time, so the change works from the next message on. It
        // stops the user's editing, while EM_REPLACESEL still changes the text.
        w->style = wParam ? (w->style | ES_READONLY) : (w->style & ~ES_READONLY);
        EditRedraw(*w);
        return TRUE;
    case EM_SETPASSWORDCHAR:
        if (wParam) {
            state.passwordChar = static_cast<char>(wParam);
            w->style |= ES_PASSWORD;
        } else {
            w->style &= ~ES_PASSWORD;
        }
        EditRedraw(*w);
        return 0;
    case EM_GETPASSWORDCHAR: return (w->style & ES_PASSWORD) ? static_cast<unsigned char>(state.passwordChar) : 0;
    case EM_SCROLLCARET:
        ScrollToCaret(*w, state);
        EditRedraw(*w);
        return TRUE;
    case EM_SETMARGINS:
        SetMargins(*w, state, wParam, LOWORD(static_cast<DWORD_PTR>(lParam)), HIWORD(static_cast<DWORD_PTR>(lParam)));
        ScrollToCaret(*w, state);
        EditRedraw(*w);
        return 0;
    case EM_GETMARGINS: return static_cast<LRESULT>(MAKELONG(state.leftMargin, state.rightMargin));
    case EM_GETRECT:
        if (auto* r = reinterpret_cast<RECT*>(lParam))
            *r = EditLayoutOf(*w, state, Measure(*w)).rect;
        return 0;
    case EM_SETRECT:
    case EM_SETRECTNP:
        // Multi-line edits only; null goes back to the client area, wParam 1 moves the edges by
        // the rectangle's values.
        if (!Multiline(*w))
            return 0;
        if (const auto* r = reinterpret_cast<const RECT*>(lParam)) {
            const RECT base = state.ownRect ? state.givenRect : ClientArea(*w);
            // Moving a rectangle of 0, 0, 200, 100 by the values 5, 5, -5, -5 gives 5, 5, 195, 95.
            // A second such message starts from that result.
            state.givenRect = wParam == 1 ? RECT{base.left + r->left, base.top + r->top, base.right + r->right,
                                                 base.bottom + r->bottom}
                                          : *r;
            state.ownRect = true;
        } else {
            state.ownRect = false;
        }
        ScrollToCaret(*w, state);
        // EM_SETRECTNP differs only in that it asks for no redraw.
        if (message == EM_SETRECT)
            EditRedraw(*w);
        return 0;
    case EM_POSFROMCHAR: {
        Measure m(*w);
        // The offset is clamped and snapped first, so one past the end answers the place after the
        // last character.
        const POINT p = PositionOf(*w, state, m, SnapToBoundary(w->text, wParam));
        return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
    }
    case EM_CHARFROMPOS: {
        Measure m(*w);
        const size_t at = PositionAt(*w, state, m, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(at), static_cast<WORD>(LineOf(LineStarts(*w), at))));
    }
    case EM_SETTABSTOPS: return TRUE;
    case EM_GETLINECOUNT:
    case EM_LINEINDEX:
    case EM_LINELENGTH:
    case EM_LINEFROMCHAR:
    case EM_GETLINE:
    case EM_GETFIRSTVISIBLELINE:
    case EM_LINESCROLL: return LineMessage(*w, state, message, wParam, lParam);
    case WM_GETDLGCODE: {
        // A multi-line edit wants every key, Return and Escape too, and handles them as a
        // dialog's control (EditKeyDown); the dialog manager asking with a message is how the
        // edit learns that it is in a dialog.
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        if (Multiline(*w))
            code |= DLGC_WANTALLKEYS;
        const auto* msg = reinterpret_cast<const MSG*>(lParam);
        if (msg)
            state.inDialog = true;
        // The edit of a combo box leaves Return and Escape to the box while its list is open.
        if (msg && msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE) &&
            IsComboEdit(*w) && Send(*w->parent, CB_GETDROPPEDSTATE, 0, 0))
            code |= DLGC_WANTMESSAGE;
        return code;
    }
    default: return DefWindowProcA(handle, message, wParam, lParam);
    }
}

}  // namespace win::detail
