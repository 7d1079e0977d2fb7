/*
 * Carries a self-drawn text field from key, pointer or command to stored value and pixels. An edit
 * changes the text in place, reports it through TextChanged, renews the scroll extent, scrolls to
 * the caret where needed and repaints, in that order. Caret, anchor and end are character indexes;
 * a selection is empty when anchor equals end, usually both 0, so the caret's place must be read
 * from m_caret. UpdateValue fills m_committedText from the data control, and StoreValue sends the
 * text back only when it differs from that copy.
 */
#include "CtwEdit.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/CtvDataControl.h"
#include "framework/ClfLookAndFeel.h"
#include "framework/Ctv2DDraw.h"
#include "framework/CtvPen.h"
#include "framework/CtvToolEvent.h"
#include "widgets/CtwEditButton.h"
#include "win/WinClipboard.h"
#include "win/WinMemory.h"

namespace edit_keys {

// Internal key codes of the tool events.
constexpr int kBackspace = 1;
constexpr int kDelete = 2;
constexpr int kInsert = 3;
constexpr int kReturn = 10;
constexpr int kPageUp = 14;
constexpr int kPageDown = 15;
constexpr int kEnd = 16;
constexpr int kHome = 17;
constexpr int kLeft = 18;
constexpr int kUp = 19;
constexpr int kRight = 20;
constexpr int kDown = 21;
constexpr int kExecute = 23;

}  // namespace edit_keys

namespace {

constexpr int kEditableColour = 0;  // the look and feel's background of an editable field
constexpr int kReadOnlyColour = 12;
constexpr int kEditHeightMetric = 40;  // 20 pixels
constexpr int kSmallEditHeightMetric = 41;  // 18 pixels
constexpr int kXorMode = 1;

bool HasState(const CtvToolEvent& event, int bits) { return (event.GetState() & bits) != 0; }

}  // namespace

CtwEdit::CtwEdit()
{
    SetTabStop(true);
    // Called from a constructor, this runs the version below and not a subclass's override.
    RegisterCommands();
}

CtwEdit::~CtwEdit() = default;

void CtwEdit::RegisterCommands()
{
    for (const int command : {kCutCommand, kCopyCommand, kPasteCommand, kClearCommand, kSelectAllCommand})
        MapCommand(command, command, false, -1);
}

CtwWidget* CtwEdit::CreateButton() { return new CtwEditButton; }

void CtwEdit::TextChanged()
{
    if (m_commitOnChange)
        CommitValue();
}

// ---- geometry ----

int CtwEdit::PrefixWidthOn(Ctv2DDraw* draw, int count)
{
    ClfLookAndFeel* painter = ClfLookAndFeel::Current();
    CtvSize size(0, 0);
    // Without a look and feel or a draw the width stays 0.
    if (painter && draw)
        painter->GetTextExtent(size, draw, GetText().Left(count), 0);
    return size.width;
}

int CtwEdit::CaretXOn(Ctv2DDraw* draw, int index)
{
    ClfLookAndFeel* painter = ClfLookAndFeel::Current();
    CtvRect client;
    GetClientRect(client);
    // The client rectangle starts inside the frame; the text is drawn from its left edge.
    return client.left + (painter && draw ? painter->GetTextPrefixWidth(draw, GetText(), 0, index) : 1);
}

Ctv2DDraw* CtwEdit::BeginMeasure()
{
    // Before the window exists there is nothing to draw on. Each caller hands the result, null or
    // not, to EndMeasure, so that a begun draw is ended again.
    if (!m_hWnd)
        return nullptr;
    Ctv2DDraw* draw = BeginWindowDraw();
    SelectFont(draw);
    return draw;
}

void CtwEdit::EndMeasure(Ctv2DDraw* draw)
{
    if (draw)
        EndWindowDraw();
}

int CtwEdit::CaretX(int index)
{
    Ctv2DDraw* draw = BeginMeasure();
    const int x = CaretXOn(draw, index);
    EndMeasure(draw);
    return x;
}

int CtwEdit::CharFromX(int x)
{
    // The draw's origin lies inside the frame, and the text starts at the client rectangle's left
    // edge plus the margin in the draw's coordinates.
    CtvRect client;
    GetClientRect(client);
    // The same offsets that place the text are taken off x, so the target counts pixels from the
    // first character's left edge.
    const int target = x - GetFrameWidth() - client.left - m_margin;
    const int length = GetText().GetLength();
    Ctv2DDraw* draw = BeginMeasure();
    // Bisection over the prefix lengths: the last prefix narrower than the target.
    int low = 0, high = length, mid = length / 2;
    // With characters 10 pixels wide, five of them and a target of 27, mid goes 2, 3, 2 and the
    // loop stops with low and mid at 2. The halfway point between 20 and 30 is 25, below 27, so
    // the result becomes 3.
    while (low < mid) {
        if (PrefixWidthOn(draw, mid) < target)
            low = mid;
        else
            high = mid;
        mid = (low + high) / 2;
    }
    // The nearer of the two boundaries around the target.
    if (mid < length && (PrefixWidthOn(draw, mid) + PrefixWidthOn(draw, mid + 1)) / 2 < target)
        ++mid;
    EndMeasure(draw);
    return mid;
}

void CtwEdit::UpdateExtent()
{
    Ctv2DDraw* draw = BeginMeasure();
    const int width = PrefixWidthOn(draw, GetText().GetLength());
    EndMeasure(draw);
    // Far enough for the text's end, which lies past the client rectangle's left edge.
    CtvRect client;
    // This is the narrowed client rectangle, but only its left edge counts here; the extent
    // depends on the text, not on the room left by the button.
    GetClientRect(client);
    SetScrollExtent(client.left + m_margin + width + 1, 0);
}

void CtwEdit::EnsureCaretVisible()
{
    // The caret's x is in content coordinates, so it is compared with the scrolled window. With a
    // client width of 100 and a scroll position of 30, columns 30 to 129 show; a caret at 135
    // gives a change of 6, and position 36 makes 135 the last visible column.
    const int x = CaretX(m_caret);
    CtvRect client;
    GetClientRect(client);
    // What shows of the draw's coordinates: the client width from the scroll position.
    const int left = GetScrollPosition().x;
    const int right = left + client.Width();
    int change = 0;
    if (x < left)
        change = x - left;
    else if (x >= right)
        change = x - right + 1;
    if (change != 0)
        SetScrollPos(kHorizontalBar, left + change, false);
}

// Takes the spin button's width off the right side, so that painting, scrolling and the text
// cursor stop where the button begins. The width stays reserved while a read-only field hides its
// button, since m_button is still set.
void CtwEdit::GetClientRect(CtvRect& rect) const
{
    CtwWidget::GetClientRect(rect);
    if (!m_button)
        return;
    ClfLookAndFeel* painter = ClfLookAndFeel::Current();
    if (!painter)
        return;
    CtvRect buttonRect, whole = rect;
    painter->GetEditButtonRect(buttonRect, whole, 0);
    rect.right -= buttonRect.Width();
}

// ---- painting ----

void CtwEdit::PrepareDraw()
{
    CtwWidget::PrepareDraw();
    const bool grey = IsReadOnly() || !IsEnabledInTree();
    GetDraw()->SetFillColor(ClfLookAndFeel::GetColour(grey ? kReadOnlyColour : kEditableColour));
}

void CtwEdit::Paint(Ctv2DDraw* draw)
{
    ClfLookAndFeel* painter = ClfLookAndFeel::Current();
    if (!painter || !draw)
        return;
    // The font is selected before anything else because DrawCaret measures on this same draw, and
    // the caret would miss the character boundaries with another font.
    SelectFont(draw);
    CtvRect client;
    GetClientRect(client);
    painter->DrawEditText(draw, client, GetText(), m_margin, static_cast<int>(GetStateFlags()), m_selectionAnchor,
                          m_selectionEnd, 0);
    if (m_caretDrawn)
        DrawCaret(draw);
}

// Draws in exclusive-or mode, so a second call at the same place removes the line again; that is
// how OnTimer blinks it. The pen has the draw's fill colour, which combined with an equal
// background gives black. The previous mode is put back for whatever the draw is used for next.
void CtwEdit::DrawCaret(Ctv2DDraw* draw)
{
    if (!draw)
        return;
    CtvRect client;
    GetClientRect(client);
    const int x = CaretXOn(draw, m_caret);
    draw->SetPen(CtvPen(1, draw->GetFillColor()));
    const int previous = draw->SetDrawMode(kXorMode);
    draw->MoveTo(x, client.top + 1);
    draw->LineTo(x, client.bottom - 2);
    draw->SetDrawMode(previous);
}

void CtwEdit::RepaintWithCaret()
{
    // Only the field that takes the keys shows where they go; the blinking leaves others alone.
    m_caretDrawn = HasFocus();
    // Paint adds the caret only while m_caretDrawn is set, so the flag must stay up for the length
    // of this call. Each repaint after an edit or move thus starts with a visible caret rather
    // than at a random point of the blink.
    Redraw(nullptr);
    m_caretDrawn = false;
}

void CtwEdit::OnTimer(int id)
{
    if (id != kCaretTimer) {
        CtvPane::OnTimer(id);
        return;
    }
    // A field that is unfocused, hidden or disabled is left alone, as toggling there would put a
    // caret where no keys go.
    if (!HasFocus() || !IsShown() || !IsEnabledInTree())
        return;
    Ctv2DDraw* draw = BeginMeasure();
    DrawCaret(draw);
    EndMeasure(draw);
}

// ---- text and selection ----

void CtwEdit::SetText(const CtvString& text)
{
    // An equal text leaves caret, selection and scroll position as they are. A new text does not
    // go through TextChanged, so loading a value never commits it straight back.
    if (text == GetText())
        return;
    CtwWidget::SetText(text);
    m_selectionAnchor = m_selectionEnd = 0;
    m_caret = text.GetLength();
    // The extent comes first, so that scrolling to the caret works with the new text's width.
    UpdateExtent();
    EnsureCaretVisible();
    RepaintWithCaret();
}

void CtwEdit::SetSelection(int anchor, int end)
{
    const int length = GetText().GetLength();
    // Out-of-range indexes are pulled to the text's ends, but the order is kept: the end may lie
    // before the anchor, as after dragging to the left. Users of the selection therefore take the
    // smaller and the larger of the two.
    m_selectionAnchor = std::clamp(anchor, 0, length);
    m_selectionEnd = std::clamp(end, 0, length);
    m_caret = m_selectionEnd;
    EnsureCaretVisible();
    RepaintWithCaret();
}

void CtwEdit::SelectAll() { SetSelection(0, GetText().GetLength()); }

void CtwEdit::ClearSelection()
{
    m_selectionAnchor = m_selectionEnd = 0;
    EnsureCaretVisible();
    RepaintWithCaret();
}

// With anchor 5 and end 2, three characters go from index 2 and the caret lands on 2. Selection
// and caret are settled before TextChanged, which can commit and so lets other code look at the
// field.
bool CtwEdit::DeleteSelection()
{
    if (!HasSelection())
        return false;
    const int start = std::min(m_selectionAnchor, m_selectionEnd);
    const int end = std::max(m_selectionAnchor, m_selectionEnd);
    GetText().Delete(start, end - start);
    m_selectionAnchor = m_selectionEnd = 0;
    m_caret = start;
    TextChanged();
    UpdateExtent();
    RepaintWithCaret();
    return true;
}

// The common tail of an edit whose text and caret are already changed. Without the scroll flag the
// view stays put, as Delete wants, since removing the character after the caret does not move the
// caret.
void CtwEdit::AfterEdit(bool scroll)
{
    TextChanged();
    UpdateExtent();
    if (scroll)
        EnsureCaretVisible();
    RepaintWithCaret();
}

// Changes only the text and the caret: callers remove the selection before and call AfterEdit
// after. In "abcd" with the caret at 2, inserting "XY" gives "abXYcd" and a caret of 4. The clamp
// keeps both slices within the text should the caret lie past its end.
void CtwEdit::InsertAtCaret(const CtvString& inserted)
{
    CtvString& text = GetText();
    m_caret = std::clamp(m_caret, 0, text.GetLength());
    text = text.Left(m_caret) + inserted + text.Mid(m_caret, text.GetLength() - m_caret);
    m_caret += inserted.GetLength();
}

void CtwEdit::OnChar(CtvToolEvent& event)
{
    const int code = event.GetKey();
    // Control codes and 127 are not text; Backspace, Return and the like are handled in OnKeyDown.
    // Codes above 0xFFFF would be cut short by the conversion to a single char16_t.
    if (IsReadOnly() || code < 32 || code == 127 || code > 0xFFFF)
        return;
    DeleteSelection();
    InsertAtCaret(CtvString(1u, static_cast<char16_t>(code)));
    AfterEdit(true);
}

void CtwEdit::Backspace()
{
    if (IsReadOnly())
        return;
    // A selection counts as the whole edit: when DeleteSelection removed something, no further
    // character goes. At index 0 there is nothing before the caret to remove.
    if (!DeleteSelection() && m_caret > 0) {
        GetText().Delete(m_caret - 1, 1);
        --m_caret;
    }
    AfterEdit(true);
}

void CtwEdit::Delete()
{
    if (IsReadOnly())
        return;
    if (!DeleteSelection() && m_caret < GetText().GetLength())
        GetText().Delete(m_caret, 1);
    AfterEdit(false);
}

// ---- clipboard ----

bool CtwEdit::ClipboardOffersText() const
{
    // Windows converts between these two formats on request, so either one lets Paste ask for
    // CF_TEXT.
    return IsClipboardFormatAvailable(CF_TEXT) || IsClipboardFormatAvailable(CF_OEMTEXT);
}

void CtwEdit::Copy()
{
    if (!HasSelection())
        return;
    const int start = std::min(m_selectionAnchor, m_selectionEnd);
    const int end = std::max(m_selectionAnchor, m_selectionEnd);
    const std::string bytes = GetText().Mid(start, end - start).ToStdString();
    // The block is made before the clipboard is emptied, so that a failure leaves what it held.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes.size() + 1);
    if (!block)
        return;
    if (void* memory = GlobalLock(block)) {
        std::memcpy(memory, bytes.c_str(), bytes.size() + 1);
        GlobalUnlock(block);
    }
    // Opening fails while another window holds the clipboard open; the block is then still ours to
    // free.
    if (!OpenClipboard(m_hWnd)) {
        GlobalFree(block);
        return;
    }
    EmptyClipboard();
    // Once this succeeds the system owns the block and it must not be freed here; only a refusal
    // leaves it with us.
    if (!SetClipboardData(CF_TEXT, block))
        GlobalFree(block);
    CloseClipboard();
}

void CtwEdit::Cut()
{
    if (IsReadOnly())
        return;
    Copy();
    DeleteSelection();
}

void CtwEdit::Paste()
{
    if (IsReadOnly() || !ClipboardOffersText() || !OpenClipboard(m_hWnd))
        return;
    std::string bytes;
    // The handle belongs to the clipboard, so it is locked and copied but never freed, and the
    // copying has to end before CloseClipboard.
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        const SIZE_T size = GlobalSize(data);
        if (const auto* memory = static_cast<const char*>(GlobalLock(data))) {
            // Up to the terminator, and never past the block.
            bytes.assign(memory, strnlen(memory, size));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    const CtvString inserted(bytes);
    // Leaving here keeps the selection when the clipboard gave no text; otherwise a failed paste
    // would delete it.
    if (inserted.IsEmpty())
        return;
    DeleteSelection();
    InsertAtCaret(inserted);
    AfterEdit(true);
}

// ---- read-only, range ----

void CtwEdit::SetReadOnly(bool readOnly)
{
    // The first argument lists the flags to take away, the second those to add.
    ModifyFlags(readOnly ? 0 : kStyleReadOnly, readOnly ? kStyleReadOnly : 0);
    if (m_button)
        m_button->SetShown(!readOnly);
    InvalidateAll();
}

void CtwEdit::SetRange(double minimum, double maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
}

// One end alone at -1 is an ordinary bound, so -1 to 5 counts as a range.
bool CtwEdit::HasRange() const { return !(m_minimum == -1.0 && m_maximum == -1.0); }

void CtwEdit::ClampToRange(double& value) const
{
    if (!HasRange())
        return;
    // The upper bound is tested last and wins if the two are ever the wrong way round.
    if (value < m_minimum)
        value = m_minimum;
    if (value > m_maximum)
        value = m_maximum;
}

double CtwEdit::ClampSpinValue(double value)
{
    ClampToRange(value);
    return value;
}

// The step is added without clamping; what happens at the range's ends is up to SetNumericValue.
// In a field that does not override it, nothing changes.
void CtwEdit::Increment() { SetNumericValue(GetNumericValue() + m_step); }

void CtwEdit::Decrement() { SetNumericValue(GetNumericValue() - m_step); }

// ---- keys ----

void CtwEdit::ShiftKey(CtvToolEvent& event)
{
    const int length = GetText().GetLength();
    // Without a selection the caret is the fixed end, because the stored anchor is usually just 0.
    const int anchor = HasSelection() ? m_selectionAnchor : m_caret;
    if (event.MatchesKeyCode(edit_keys::kHome)) {
        SetSelection(anchor, 0);
    } else if (event.MatchesKeyCode(edit_keys::kEnd)) {
        SetSelection(anchor, length);
    } else if (event.MatchesKeyCode(edit_keys::kLeft) || event.MatchesKeyCode(edit_keys::kUp) || event.MatchesKeyCode(edit_keys::kRight) ||
               event.MatchesKeyCode(edit_keys::kDown)) {
        // An empty selection has to be moved to the caret before it can grow. With the caret at 4,
        // Shift and Left set both ends to 4, then the end to 3, and the fourth character is
        // selected.
        if (!HasSelection())
            m_selectionAnchor = m_selectionEnd = m_caret;
        const bool back = event.MatchesKeyCode(edit_keys::kLeft) || event.MatchesKeyCode(edit_keys::kUp);
        int end = m_selectionEnd;
        if (back && end > 0)
            --end;
        else if (!back && end < length)
            ++end;
        SetSelection(m_selectionAnchor, end);
    } else if (event.MatchesKeyCode(edit_keys::kDelete)) {
        Cut();
    } else if (event.MatchesKeyCode(edit_keys::kInsert)) {
        Paste();
    }
}

void CtwEdit::OnKeyDown(CtvToolEvent& event)
{
    // Shift is sorted out first, so everything below deals with unshifted keys.
    if (HasState(event, CtvToolEvent::kShift)) {
        ShiftKey(event);
        return;
    }
    const int length = GetText().GetLength();
    if (event.MatchesKeyCode(edit_keys::kReturn) || event.MatchesKeyCode(edit_keys::kExecute)) {
        CommitValue();
        SelectAll();
    } else if (event.MatchesKeyCode(edit_keys::kBackspace)) {
        Backspace();
    } else if (event.MatchesKeyCode(edit_keys::kDelete)) {
        Delete();
    } else if (event.MatchesKeyCode(edit_keys::kHome)) {
        m_caret = 0;
        m_selectionAnchor = m_selectionEnd = 0;
        // Scrolls fully back instead of just far enough to show the caret, so the margin before
        // the first character shows too.
        SetScrollPos(kHorizontalBar, 0, false);
        RepaintWithCaret();
    } else if (event.MatchesKeyCode(edit_keys::kEnd)) {
        m_caret = length;
        m_selectionAnchor = m_selectionEnd = 0;
        EnsureCaretVisible();
        RepaintWithCaret();
    } else if (event.MatchesKeyCode(edit_keys::kLeft)) {
        // At the text's start the key still has work to do if a selection is there to be dropped;
        // only without one is there nothing to repaint.
        if (m_caret == 0 && !HasSelection())
            return;
        if (m_caret > 0)
            --m_caret;
        ClearSelection();
    } else if (event.MatchesKeyCode(edit_keys::kRight)) {
        if (m_caret >= length && !HasSelection())
            return;
        if (m_caret < length)
            ++m_caret;
        ClearSelection();
    } else if (event.MatchesKeyCode(edit_keys::kUp) || event.MatchesKeyCode(edit_keys::kDown)) {
        if (IsReadOnly())
            return;
        if (event.MatchesKeyCode(edit_keys::kUp))
            Increment();
        else
            Decrement();
        CommitValue();
    } else if (event.MatchesKeyCode(edit_keys::kPageUp) || event.MatchesKeyCode(edit_keys::kPageDown)) {
        if (IsReadOnly() || !HasRange())
            return;
        // Jumps to an end of the range, which is why a field without one ignores these keys.
        SetNumericValue(event.MatchesKeyCode(edit_keys::kPageUp) ? m_maximum : m_minimum);
        // Ctrl is looked at last, so with it the arrows, Home, End and the other keys above act as
        // they do alone.
        CommitValue();
    } else if (HasState(event, CtvToolEvent::kCtrl)) {
        if (event.MatchesChar('a', false))
            SelectAll();
        else if (event.MatchesChar('x', false))
            Cut();
        else if (event.MatchesChar('c', false))
            Copy();
        else if (event.MatchesChar('v', false))
            Paste();
    }
}

// ---- mouse ----

int CtwEdit::GetCursor(CtvToolEvent& event)
{
    const CtvPoint scroll = GetScrollPosition();
    // Alt with the left button is the gesture that OnDrag leaves to the base class; the pan cursor
    // shows only once the content is scrolled.
    const bool panning = HasState(event, CtvToolEvent::kAlt) && HasState(event, CtvToolEvent::kLeftButton);
    if (panning && (scroll.x != 0 || scroll.y != 0))
        return kPanCursor;
    CtvRect client;
    GetClientRect(client);
    const CtvPoint& p = event.GetPoint();
    if (p.x >= client.left && p.x < client.right && p.y >= client.top && p.y < client.bottom)
        return kTextCursor;
    return -1;
}

void CtwEdit::OnButtonDown(CtvToolEvent& event)
{
    // The pressed place is kept in m_dragAnchor because ClearSelection sets the selection's own
    // anchor to 0; OnDrag puts it back from there. The caret is set first, as ClearSelection
    // scrolls to it.
    m_caret = m_dragAnchor = CharFromX(ClientToContent(event.GetPoint()).x);
    ClearSelection();
}

void CtwEdit::OnDoubleClick(CtvToolEvent& /*event*/) { SelectAll(); }

void CtwEdit::OnDrag(CtvToolEvent& event)
{
    if (!HasState(event, CtvToolEvent::kLeftButton))
        return;
    if (HasState(event, CtvToolEvent::kAlt)) {
        CtwWidget::OnDrag(event);
        return;
    }
    m_caret = CharFromX(ClientToContent(event.GetPoint()).x);
    m_selectionAnchor = m_dragAnchor;
    m_selectionEnd = m_caret;
    EnsureCaretVisible();
    RepaintWithCaret();
}

void CtwEdit::OnLostFocus(CtvPane* next)
{
    // Leaving the field stores what was typed, before the base class handles the loss of focus.
    CommitValue();
    CtwWidget::OnLostFocus(next);
}

// ---- window ----

void CtwEdit::OnBeforeCreate()
{
    CtwWidget::OnBeforeCreate();
    ModifyFlags(0, kStyleSunken);
}

void CtwEdit::OnCreate()
{
    CtwWidget::OnCreate();
    // A subclass may return null for a field without a button. The button starts with an empty
    // rectangle, as OnSize places it, and without the visible style if the field is already
    // read-only.
    if (CtwWidget* button = CreateButton()) {
        const unsigned style = IsReadOnly() ? kStyleChild : (kStyleChild | kStyleVisible);
        button->Create(style, this, "", CtvRect(0, 0, 0, 0), kSpinButtonId);
        // A child that took the id first keeps it; the field then has no button.
        if (FindMappedItem(kSpinButtonId) == button)
            m_button = button;
        else
            delete button;
    }
    SetTimer(kCaretTimer, kCaretBlinkMilliseconds);
    UpdateExtent();
}

void CtwEdit::OnDestroyWindow()
{
    KillTimer(kCaretTimer);
    CtwWidget::OnDestroyWindow();
}

void CtwEdit::OnSize(int width, int height)
{
    CtwWidget::OnSize(width, height);
    if (!m_button)
        return;
    ClfLookAndFeel* painter = ClfLookAndFeel::Current();
    if (!painter)
        return;
    CtvRect client, buttonRect;
    // The base version is needed here: this class's own rectangle already leaves the button out,
    // so the button would be placed inside the text area.
    CtwWidget::GetClientRect(client);
    painter->GetEditButtonRect(buttonRect, client, 0);
    m_button->SetWindowRect(buttonRect, true);
}

void CtwEdit::FitToContent()
{
    // Only the height follows the look and feel; the width is kept as it is.
    const int height = ClfLookAndFeel::GetMetric(HasFlags(kStyleSmall) ? kSmallEditHeightMetric : kEditHeightMetric);
    Resize(GetClientSize().width, height, true);
}

// ---- binding and commands ----

bool CtwEdit::SelectContents()
{
    SelectAll();
    return true;
}

void CtwEdit::ShowUndefined() { DeleteSelection(); }

void CtwEdit::UpdateValue()
{
    const CtvDataControl& data = GetValueData();
    if (data.HasVisible())
        SetReadOnly(data.IsReadOnly());
    // An undefined value skips the loading, so the field ends up empty.
    m_committedText.Empty();
    if (!data.IsUndefined())
        LoadValueText();
    if (data.HasRange()) {
        if (data.HasInt()) {
            // Integer bounds are read as integers and then widened, since the field keeps its
            // range as doubles. A data control without a range leaves the earlier one in force.
            int lower = 0, upper = 0;
            data.GetRange(lower, upper);
            SetRange(lower, upper);
        } else if (data.HasDouble()) {
            double lower = 0, upper = 0;
            data.GetPoints(lower, upper);
            SetRange(lower, upper);
        }
    }
    // Runs last, when m_committedText holds the loaded value, so text and committed copy agree and
    // StoreValue finds nothing to send.
    SetText(m_committedText);
}

bool CtwEdit::StoreValue()
{
    if (IsReadOnly() || GetText() == m_committedText)
        return false;
    // The copy is renewed before StoreValueText, which works from the committed text. It also
    // makes a second call with the same text return false.
    m_committedText = GetText();
    StoreValueText();
    return true;
}

bool CtwEdit::PreCommand(int dataId, int /*value*/)
{
    switch (dataId) {
    // With no selection this removes the character after the caret, but PreUpdateCommand offers
    // the command only with a selection.
    case kClearCommand: Delete(); return true;
    case kCopyCommand: Copy(); return true;
    case kCutCommand: Cut(); return true;
    case kPasteCommand: Paste(); return true;
    case kSelectAllCommand: SelectAll(); return true;
    default: return false;
    }
}

bool CtwEdit::PreUpdateCommand(int dataId, int /*value*/)
{
    switch (dataId) {
    case kClearCommand:
    case kCutCommand: EnableCommandUI(!IsReadOnly() && HasSelection()); return true;
    case kCopyCommand: EnableCommandUI(HasSelection()); return true;
    case kPasteCommand: {
        bool available = false;
        // While another window holds the clipboard open, Paste shows as disabled. A successful
        // open is closed at once, since others are locked out until then.
        if (!IsReadOnly() && OpenClipboard(m_hWnd)) {
            available = ClipboardOffersText();
            CloseClipboard();
        }
        EnableCommandUI(available);
        return true;
    }
    case kSelectAllCommand: EnableCommandUI(true); return true;
    default: return false;
    }
}
