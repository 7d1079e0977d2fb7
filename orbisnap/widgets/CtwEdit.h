// The single-line text field of the widget set. It is drawn by the program: it keeps its own text,
// caret and selection, measures and paints them through the look and feel, reads the keys and the
// pointer as its own tool, talks to the clipboard itself and exchanges its value with the kernel
// through the widget server. A numeric field also carries a range, a step and a spin button.
#pragma once

#include "widgets/CtwEditButtonOwner.h"
#include "widgets/CtwWidget.h"

// Subclasses say how the text becomes the data control's value and back (LoadValueText,
// StoreValueText) and, for numbers, what the text's value is.
class CtwEdit : public CtwWidget, public CtwEditButtonOwner {
public:
    // The standard edit commands, mapped to themselves.
    static constexpr int kClearCommand = 57632;
    static constexpr int kCopyCommand = 57634;
    static constexpr int kCutCommand = 57635;
    static constexpr int kPasteCommand = 57637;
    static constexpr int kSelectAllCommand = 57642;
    static constexpr int kContextMenu = 816;  // "EDITMENU": the five commands
    static constexpr int kSpinButtonId = 1;
    static constexpr int kCaretTimer = 0;
    static constexpr int kCaretBlinkMilliseconds = 500;

    CtwEdit();
    ~CtwEdit() override;

    virtual void SetNumericValue(double /*value*/) {}
    virtual double GetNumericValue() { return 0.0; }
    // The spin button made with the window; none for a field without one.
    virtual CtwWidget* CreateButton();
    // The committed text from the current data control, and back into the outgoing one.
    virtual void LoadValueText() = 0;
    virtual void StoreValueText() = 0;
    // Commits when the field commits on every change.
    virtual void TextChanged();

    // Replacing the text clears the selection and puts the caret at the end.
    void SetText(const CtvString& text) override;
    void FitToContent() override;
    bool KeepsKeysFromPreTranslation() const override { return true; }

    // Selection: the characters between the anchor and the end; the caret goes to the end.
    void SetSelection(int anchor, int end);
    void SelectAll();
    void ClearSelection();  // the caret stays
    bool DeleteSelection();  // false when nothing was selected
    int GetSelectionAnchor() const { return m_selectionAnchor; }
    int GetSelectionEnd() const { return m_selectionEnd; }
    bool HasSelection() const { return m_selectionAnchor != m_selectionEnd; }
    int GetCaret() const { return m_caret; }

    // The clipboard holds text as CF_TEXT.
    void Cut();
    void Copy();
    void Paste();

    // Read-only is the read-only look (style 0x4000); it hides the spin button.
    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const { return HasFlags(kStyleReadOnly); }
    void SetCommitOnChange(bool on) { m_commitOnChange = on; }
    bool GetCommitOnChange() const { return m_commitOnChange; }

    // The numeric range is unset while both ends are exactly -1.
    void SetRange(double minimum, double maximum);
    bool HasRange() const;
    double GetMinimum() const { return m_minimum; }
    double GetMaximum() const { return m_maximum; }
    void SetStep(double step) { m_step = step; }
    double GetStep() const { return m_step; }
    void SetDragFactor(double factor) { m_dragFactor = factor; }
    void ClampToRange(double& value) const;
    void Increment();
    void Decrement();
    // Whether the spin button keeps its dragged value within the range (on at first), and whether
    // the field takes the keyboard focus when the spin button is let go (off at first).
    void SetChecksRange(bool on) { m_checksRange = on; }
    void SetFocusesAfterSpin(bool on) { m_focusesAfterSpin = on; }

    // Geometry: the caret's x before the character index in the draw's coordinates (the width of
    // the characters before it plus 1, from the client's left edge; the draw's origin lies inside
    // the frame), and the character boundary nearest to an x in the pane's content coordinates.
    int CaretX(int index);
    int CharFromX(int x);
    const CtvString& GetCommittedText() const { return m_committedText; }
    CtwWidget* GetSpinButton() const { return m_button; }

    // The spin button's owner.
    double GetSpinValue() override { return GetNumericValue(); }
    void SetSpinValue(double value) override { SetNumericValue(value); }
    double GetSpinStep() override { return m_step; }
    double GetDragFactor() override { return m_dragFactor; }
    double ClampSpinValue(double value) override;
    bool ChecksRange() override { return m_checksRange; }
    bool FocusesAfterSpin() override { return m_focusesAfterSpin; }
    void CommitSpinValue() override { CommitValue(); }

    // The pane.
    void GetClientRect(CtvRect& rect) const override;
    using CWnd::GetClientRect;
    void OnLostFocus(CtvPane* next) override;
    void OnTimer(int id) override;

    // The tool.
    int GetCursor(CtvToolEvent& event) override;
    int GetContextMenu(CtvToolEvent& /*event*/) override { return kContextMenu; }
    void OnButtonDown(CtvToolEvent& event) override;
    void OnDoubleClick(CtvToolEvent& event) override;
    void OnDrag(CtvToolEvent& event) override;
    void OnKeyDown(CtvToolEvent& event) override;
    void OnKeyRepeat(CtvToolEvent& event) override { OnKeyDown(event); }
    bool UsesReturn() override { return true; }  // Return commits the text
    void OnChar(CtvToolEvent& event) override;
    void OnCharRepeat(CtvToolEvent& event) override { OnChar(event); }

    // The 2D area.
    void OnBeforeCreate() override;
    void OnCreate() override;
    void OnDestroyWindow() override;
    void OnSize(int width, int height) override;
    void PrepareDraw() override;
    void Paint(Ctv2DDraw* draw) override;
    using Ctq2DWnd::OnCreate;
    using Ctq2DWnd::OnSize;

    // The binding and the edit commands.
    bool SelectContents() override;
    void ShowUndefined() override;
    void UpdateValue() override;
    bool StoreValue() override;
    bool PreCommand(int dataId, int value) override;
    bool PreUpdateCommand(int dataId, int value) override;
    void RegisterCommands() override;

protected:
    CtvString& CommittedText() { return m_committedText; }

private:
    void DrawCaret(Ctv2DDraw* draw);
    void RepaintWithCaret();
    void UpdateExtent();
    void EnsureCaretVisible();
    // A draw on the window with the field's font for measuring, and its end; null without a
    // window. Never used while a paint runs: the paint's own draw measures then.
    Ctv2DDraw* BeginMeasure();
    void EndMeasure(Ctv2DDraw* draw);
    // The width of the text's first `count` characters, and the caret's x, measured on the draw.
    int PrefixWidthOn(Ctv2DDraw* draw, int count);
    int CaretXOn(Ctv2DDraw* draw, int index);
    void InsertAtCaret(const CtvString& text);
    void Backspace();
    void Delete();
    void AfterEdit(bool scroll);
    void ShiftKey(CtvToolEvent& event);
    bool ClipboardOffersText() const;

    CtvString m_committedText;
    double m_minimum = -1.0;
    double m_maximum = -1.0;
    double m_step = 1.0;
    double m_dragFactor = 1.0;
    int m_margin = 1;
    int m_caret = 0;
    int m_selectionAnchor = 0;
    int m_selectionEnd = 0;
    bool m_caretDrawn = false;  // only while a repaint that shows the caret runs
    int m_dragAnchor = 0;
    bool m_commitOnChange = false;
    bool m_checksRange = true;
    bool m_focusesAfterSpin = false;
    CtwWidget* m_button = nullptr;  // a child, owned through the child map
};
