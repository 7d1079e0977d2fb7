// The base of every control of the widget set: a child window of its own that paints through its
// 2D area and the current look and feel, handles its own input as its tool, and is bound to the
// kernel's data through the widget server.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "core/CtvSize.h"
#include "core/CtvString.h"
#include "framework/Ctq2DWnd.h"
#include "framework/CtvRegion.h"
#include "framework/CtvTool.h"
#include "widgets/CtwWidgetGroup.h"

class CDialog;
class CtqToolTip;
class CtvBitmap;
class CtwLayout;
class CtwPopup;
class CtwScrollBar;

// Widgets nest: a widget keeps its children by control id and owns them (its whole subtree, the
// built-in scroll bars included), a tab order of the children that take part in it, optional
// scroll bars, a tooltip, a layout and a pop-up. Children report to their parent through
// OnChildNotify with their own id.
class CtwWidget : public Ctq2DWnd, public CtvTool, public CtwWidgetGroup {
public:
    // Style flags (GetFlags).
    static constexpr unsigned kStyleChild = 0x1;  // a child window in its parent's tab order
    static constexpr unsigned kStyleDefaultClass = 0x2;  // the class library's child class, created hidden
    static constexpr unsigned kStyleVisible = 0x4;
    static constexpr unsigned kStyleDisabled = 0x8;
    static constexpr unsigned kStyleSunken = 0x10;  // the three border styles
    static constexpr unsigned kStyleRaised = 0x20;
    static constexpr unsigned kStyleFlat = 0x40;
    static constexpr unsigned kStyleSmall = 0x80;  // small font and metrics; children inherit it
    static constexpr unsigned kStyleHorizontalBar = 0x100;
    static constexpr unsigned kStyleVerticalBar = 0x200;
    static constexpr unsigned kStyleThinBars = 0x800;
    static constexpr unsigned kStyleClipChildren = 0x1000;
    static constexpr unsigned kStyleToolTip = 0x2000;
    static constexpr unsigned kStyleReadOnly = 0x4000;

    // Child notification codes (OnChildNotify). Scroll codes are also what the scroll operations
    // of sliders and scroll bars take.
    static constexpr int kNotifyDrag = 0;  // x, y: the movement
    static constexpr int kNotifyEnter = 1;  // x, y: the pointer in the child's client coordinates
    static constexpr int kNotifyLeave = 2;
    static constexpr int kNotifyWheel = 3;
    static constexpr int kNotifyPress = 6;
    static constexpr int kNotifyRepeat = 7;  // auto-repeat while pressed and inside
    static constexpr int kNotifyRelease = 8;
    static constexpr int kNotifyClick = 9;
    static constexpr int kScrollToMinimum = 15;
    static constexpr int kScrollToMaximum = 16;
    static constexpr int kScrollPageBack = 17;
    static constexpr int kScrollPageForward = 18;
    static constexpr int kScrollLineBack = 19;
    static constexpr int kScrollLineForward = 20;
    static constexpr int kScrollTrackStart = 21;
    static constexpr int kScrollTrackEnd = 22;
    static constexpr int kScrollTrack = 23;  // thumb dragged to the value
    static constexpr int kScrollSet = 24;  // set to the value
    static constexpr int kNotifyPopupOpened = 25;
    static constexpr int kNotifyPopupClosed = 26;

    // Control ids with a fixed meaning.
    static constexpr int kHorizontalBarId = 10000;
    static constexpr int kVerticalBarId = 10001;
    static constexpr int kSeparatorCaptionId = 10003;
    static constexpr int kOkId = 10004;
    static constexpr int kCancelId = 10005;
    static constexpr int kApplyId = 10006;

    // Scroll-bar indexes are the axes: 0 the vertical bar, 1 the horizontal one.
    static constexpr int kVerticalBar = kVertical;
    static constexpr int kHorizontalBar = kHorizontal;

    // Pop-up placements.
    static constexpr int kPopupBelow = 0;
    static constexpr int kPopupBeside = 1;
    static constexpr int kPopupAutomatic = 4;

    // The program's cursor shown while the content is panned with Alt and the left button.
    static constexpr int kPanCursor = 10001;

    using ChildMap = std::map<int, CtwWidget*>;
    // The widget that carries a background bitmap, and the bitmap; both null when none is found.
    struct BackgroundBitmap {
        CtvBitmap* bitmap = nullptr;
        CtwWidget* owner = nullptr;
    };

    CtwWidget();
    ~CtwWidget() override;

    // The window's frame and built-in bars.
    bool HasFrame() override;
    int GetFrameWidth() override;
    int GetInset() override;  // the parent widget's frame width
    int DrawFrame(Ctv2DDraw* draw) override;
    bool HasScrollBar(int axis) override;
    int GetScrollBarWidth() override;
    int SetScrollPos(int axis, int position, bool redraw) override;

    // Creation: the style is added to the flags; the rectangle is in the parent widget's client
    // coordinates, inside its frame. False when the window could not be made.
    virtual bool Create(unsigned style, CWnd* parent, const char* text, const CtvRect& rect, int id);
    virtual bool Create(CWnd* parent, const char* text, const CtvRect& rect, int id);  // child, visible
    virtual bool Create(CWnd* parent, const CtvRect& rect, int id);
    virtual bool Create(CWnd* parent, const char* text, int id);  // an empty rectangle
    virtual bool Create(CWnd* parent, int id);
    using CWnd::Create;
    virtual void OnPopupOpened() {}
    virtual void OnPopupClosed() {}
    // Index 0 the vertical bar, 1 the horizontal one; null when the widget has none.
    virtual CtwScrollBar* GetScrollBar(int index);
    // The widget server refreshes the widget's groups (and, when it has a data id but no group,
    // the widget itself), then the children's when recursing; nothing at all for a hidden widget
    // when only shown ones are asked for.
    virtual void RefreshGroups(int flags, bool recurse, bool onlyWhenShown);
    virtual void SelectFont(Ctv2DDraw* draw);
    virtual void OnShow() {}  // a widget set shows or hides its pages with these
    virtual void OnHide() {}
    virtual void FitToContent() {}
    virtual bool HasOuterMargin() { return m_outerMargin; }
    virtual int GetBorderStyle();  // the look-and-feel state bit of the border style, 0 for none
    virtual void SetText(const CtvString& text) { m_text = text; }
    virtual unsigned ModifyFlags(unsigned remove, unsigned add);
    // The look-and-feel state word handed to every painting operation.
    virtual unsigned GetStateFlags();
    // A child reports. The base scrolls to its bars' positions when one of them moved and ignores
    // every other notification; it answers the id.
    virtual int OnChildNotify(int id, int code, int x, int y, void* extra);
    using CWnd::OnChildNotify;
    virtual CtwLayout* GetLayout() { return m_layout; }
    // A child that keeps its place when its parent scrolls: the built-in bars.
    virtual bool IsScrollBarChild();
    // The flow layout treats two kinds of children apart; every other widget answers false.
    // A separator answers true and its spacing.
    virtual bool IsSeparator(int& spacing);
    // A collapse button answers true, turns to the orientation (1 horizontal) and gives its size.
    virtual bool IsCollapseButton(int orientation, CtvSize& size);

    // The window.
    BOOL PreTranslateMessage(MSG* message) override;

    // The pane: the client rectangle lies inside the frame and leaves out the bars' strips.
    void GetClientRect(CtvRect& rect) const override;
    using CWnd::GetClientRect;
    void SetScrollExtent(int width, int height) override;
    CtvPoint ScrollTo(const CtvPoint& position) override;
    void OnGotFocus(CtvPane* previous) override;
    void OnLostFocus(CtvPane* next) override;
    void OnMouseEnter(const CtvPoint& /*point*/) override {}
    void OnMouseLeave() override {}

    // The tool handler: the widget is its own tool.
    CtvTool* GetTool() override { return this; }

    // The binding.
    int GetKind() override;  // its own, else the parent widget's
    bool IsShown() override;
    void SetEnabled(bool enabled) override;
    void SetShown(bool shown) override;
    void UpdateFromData(int flags) override;

    // The tool.
    int GetCursor(CtvToolEvent& event) override;
    void OnDrag(CtvToolEvent& event) override;  // Alt and the left button pan the content
    bool CapturesMouse() const override { return true; }
    // Tab and Shift+Tab move the focus; Return that the widget does not use goes on to its parent
    // widget, so that a page's default button takes it from any field that leaves it, as a
    // dialog's default button does.
    void KeyDown(CtvToolEvent& event) override;
    void KeyRepeat(CtvToolEvent& event) override;
    // Whether the widget's own keys include Return (buttons click, edit fields commit).
    virtual bool UsesReturn() { return false; }
    void Draw(Ctv2DDraw* draw) override;

    // The 2D area.
    void PrepareDraw() override;
    void EraseBackground(const CtvRect& rect) override;
    void Paint(Ctv2DDraw* /*draw*/) override {}
    CtvRegion GetPaintRegion(const CtvRect& rect) override;
    void OnCreate() override;
    void OnSize(int width, int height) override;
    void Refresh(bool all) override;
    using CtvWidget::Refresh;  // the binding's refresh of the widget alone
    using Ctq2DWnd::OnCreate;
    using Ctq2DWnd::OnSize;

    // Identity and text.
    int GetId() const { return m_id; }
    const CtvString& GetText() const { return m_text; }
    CtvString& GetText() { return m_text; }
    CtwWidget* GetOwnerWindow() const { return m_parent; }

    // Flags.
    unsigned GetFlags() const { return m_flags; }
    bool HasFlags(unsigned bits) const { return (m_flags & bits) != 0; }
    void EnableToolTip() { ModifyFlags(0, kStyleToolTip); }  // before creation
    void SetChildrenSmall(bool small);
    void SetTabStop(bool tabStop) { m_tabStop = tabStop; }
    bool IsTabStop() const { return m_tabStop; }
    // A widget whose pane refuses the focus to a click (a picture button) may still be reached
    // with Tab, so that the keyboard alone can use it.
    void SetTabFocus(bool tabFocus) { m_tabFocus = tabFocus; }
    bool HasTabFocus() const { return m_tabFocus; }
    // Gives the widget the keyboard focus as Tab does: also to a widget that takes it from Tab
    // alone. False when it takes none.
    bool TakeTabFocus();
    // Return pressed in this widget reaches its parent widget: the widget is its own tool and
    // does not use the key.
    bool LeavesReturnToParent();
    void SetAttribute(bool attribute) { m_attribute = attribute; }
    bool GetAttribute() const { return m_attribute; }
    void SetOuterMargin(bool on) { m_outerMargin = on; }
    void SetInLayout(bool inLayout) { m_inLayout = inLayout; }
    bool IsInLayout() const { return m_inLayout; }

    // Children. A child whose id is taken is not registered: its creator deletes it.
    bool RegisterChild(CtwWidget* child);
    bool UnregisterChild(CtwWidget* child);
    CtwWidget* FindMappedItem(int id) const;
    bool RemoveChild(int id);
    const ChildMap* GetChildren() const { return m_children.get(); }  // null before the first child
    const std::vector<int>* GetTabOrder() const { return m_tabOrder.get(); }  // null before the first
    // The parent's child with the next lower or higher id.
    CtwWidget* PreviousSibling() const;
    CtwWidget* NextSibling() const;
    // The widget Shift+Tab or Tab moves the focus to: itself when no other qualifies; null when
    // the widget is not in its parent's tab order.
    CtwWidget* PreviousTabWidget();
    CtwWidget* NextTabWidget();
    // The first child of this widget's own tab order that Tab may reach (the last one when
    // backwards); null when none may.
    CtwWidget* FirstTabChild(bool forward);

    // Geometry.
    CtvSize GetClientSize() const;  // the whole client area, frame and bars included
    int GetOuterMargin() const { return 0; }
    void GetLayoutSize(CtvSize& size);
    void MoveBy(int dx, int dy, bool redraw);
    // Paints the widget and every widget inside it now (Redraw paints the widget's own window).
    void RedrawWithChildren();
    using Ctq2DArea::Resize;
    void Resize(int width, int height, bool redraw);
    void Resize(const CtvSize& size, bool redraw) { Resize(size.width, size.height, redraw); }
    // The text's size in the widget's font.
    void MeasureText(CtvSize& size);
    void SetWindowRegion(const CtvRegion& region);
    CtvRegion GetRegion() const { return m_region; }

    // A bitmap resource tiled behind this widget and its descendants; -1 for none.
    void SetBackgroundBitmap(int resourceId);
    // The nearest bitmap up the parent chain; a drawing view stops the search.
    BackgroundBitmap FindBackgroundBitmap();

    // Enabled, and every ancestor widget too.
    bool IsEnabledInTree() const;
    bool HasFocus() const;
    // Deletes the previous layout; the widget owns the new one and is its owner.
    void SetLayout(CtwLayout* layout);
    CtqToolTip* GetToolTip() const { return m_toolTip; }

    // Replaces a control of the dialog by this widget, at its place and with its id.
    bool CreateFromDialogItem(int itemId, CDialog* dialog);
    // Destroys the windows of the subtree, leaves first; the objects stay.
    void DestroyTree();

    // Pop-ups: this widget shown for a while next to an anchor (placement 0 below, 1 beside,
    // 4 automatic); fit: the layout first fits it to its children stacked vertically.
    bool OpenPopup(CtwWidget* anchor, int placement, bool fit);
    void ClosePopup();
    bool IsPopupOpen() const { return m_popup != nullptr; }
    // A button shows the content in a pop-up next to the anchor (the button when null).
    static void RunPopup(CtwWidget* button, CtwWidget* content, CtwWidget* anchor, int placement, bool fit);
    bool IsRunningPopup() const { return m_runningPopup; }

    // The outermost ancestor widget, or its inner area when that is a scroll area.
    CtwWidget* GetTopArea();

    // Binds the widget into the group on top of the group stack (-1 when it is empty).
    void Bind(int dataId, int secondId, int value);
    void BindData(int dataId, int value) { Bind(dataId, -1, value); }

protected:
    // For a widget whose window is made without Create.
    void SetId(int id) { m_id = id; }

private:
    // Moves the focus along the parent's tab order; forward or backward.
    CtwWidget* FindTabWidget(bool forward);
    // A tab stop that can take the focus now: shown, enabled with its ancestors, focusable.
    static bool IsTabTarget(CtwWidget* widget);
    void MoveFocus(bool forward);
    void PlaceScrollBars(int width, int height);
    void AttachToolTip();
    CtwScrollBar* CreateScrollBar(int id, const char* name);
    void TileBackground(const BackgroundBitmap& background, const CtvRect& rect);

    CtwPopup* m_popup = nullptr;  // while open
    std::unique_ptr<std::vector<int>> m_tabOrder;
    bool m_tabStop = false;
    bool m_tabFocus = false;
    CtvString m_text;
    std::unique_ptr<ChildMap> m_children;
    bool m_attribute = true;  // stored for subclasses and page layouts
    bool m_outerMargin = false;
    CtwWidget* m_parent = nullptr;  // the parent window, when it is a widget
    int m_id = -1;
    unsigned m_flags = kStyleClipChildren;
    CtvRegion m_region{true};
    int m_backgroundBitmapId = -1;
    std::unique_ptr<CtvBitmap> m_backgroundBitmap;  // loaded at first use
    CtwLayout* m_layout = nullptr;  // owned
    CtwScrollBar* m_bars[2] = {nullptr, nullptr};  // children, owned through the child map
    CtqToolTip* m_toolTip = nullptr;  // owned
    bool m_inLayout = true;
    bool m_runningPopup = false;
};
