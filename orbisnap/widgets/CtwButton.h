// The push button of the widget set and the base of every clickable widget: it turns presses,
// releases and the Enter key into notifications to its parent widget and a click that commits its
// value, and paints itself through the look and feel's button painter.
#pragma once

#include <memory>

#include "framework/CtkCheckState_Itf.h"
#include "framework/CtvBitmapInfo.h"
#include "widgets/CtwWidget.h"

// A press dragged off the button and released there is no click. Auto-repeat is off unless a
// subclass turns it on; while on, a held press repeats (notification 7) while the pointer is over
// the button.
class CtwButton : public CtwWidget, public CtkCheckState_Itf {
public:
    static constexpr int kPushButtonKind = 6;  // the painter's kind for a push button
    static constexpr int kCentredLayout = 4;
    // The look-and-feel colour behind a masked bitmap, and behind a checked one on a drawn face.
    static constexpr int kBitmapColour = 12;
    static constexpr int kCheckedBitmapColour = 26;

    CtwButton();
    ~CtwButton() override;

    virtual void PaintButton(Ctv2DDraw* draw, int kind);
    virtual void EraseButton(const CtvRect& rect, int kind);
    // Tells the parent widget (notification 9) and commits the value.
    virtual void OnClick();
    // The bitmap shown in the state; none for a plain button.
    virtual CtvBitmapInfo* GetStateBitmap(unsigned state);
    virtual int GetButtonKind() { return kPushButtonKind; }

    // Widens the button to its text (never narrower than it is) at the look and feel's height;
    // a button with a bitmap keeps its size.
    void FitToContent() override;
    unsigned GetStateFlags() override;
    void Paint(Ctv2DDraw* draw) override { PaintButton(draw, GetButtonKind()); }
    void EraseBackground(const CtvRect& rect) override { EraseButton(rect, GetButtonKind()); }

    // Input.
    int GetCursor(CtvToolEvent& /*event*/) override { return -1; }
    int GetContextMenu(CtvToolEvent& /*event*/) override { return -1; }
    void OnButtonDown(CtvToolEvent& event) override;
    void OnRepeat(CtvToolEvent& event) override;
    void OnButtonUp(CtvToolEvent& event) override;
    void OnDoubleClick(CtvToolEvent& event) override;
    void OnMove(CtvToolEvent& /*event*/) override {}
    void OnDrag(CtvToolEvent& event) override;
    void OnKeyDown(CtvToolEvent& event) override;
    bool UsesReturn() override { return true; }  // Return clicks the button
    void OnKeyUp(CtvToolEvent& event) override;
    void OnMouseEnter(const CtvPoint& point) override;
    void OnMouseLeave() override;
    // A button pressed with Enter that loses the focus before the key comes up (its click opened
    // a dialog, or moved the focus on) is up again: the key's release goes elsewhere.
    void OnLostFocus(CtvPane* next) override;
    // The release reaches the button also outside its window.
    bool AlwaysDeliverButtonUp() override { return true; }
    bool KeepsKeysFromPreTranslation() const override { return true; }

    void SetFlat(bool flat) { m_flat = flat; }
    bool IsFlat() const { return m_flat; }
    void SetMargin(int margin) { m_margin = margin; }
    int GetMargin() const { return m_margin; }
    // The painter's layout code of bitmap and caption (named apart from the widget's flow layout).
    void SetButtonLayout(int layout) { m_buttonLayout = layout; }
    int GetButtonLayout() const { return m_buttonLayout; }
    // A copy; a masked bitmap takes the look and feel's colour 12 as its background.
    void SetBitmap(const CtvBitmapInfo& bitmap);
    CtvBitmapInfo* GetBitmap() const { return m_bitmap.get(); }
    // The pane accepts the focus exactly when this is false.
    void SetNoFocus(bool noFocus);
    bool IsNoFocus() const { return m_noFocus; }
    // A release counts even when no press was seen.
    void ArmRelease() { m_armedRelease = true; }
    void DisarmRelease() { m_armedRelease = false; }
    void SetCheck(int check) override;
    int GetCheck() const override { return m_check; }
    void SetMessageId(int id) { m_messageId = id; }
    int GetMessageId() const { return m_messageId; }
    void SetPushLike(bool pushLike);
    bool IsPushLike() const { return m_pushLike; }
    void SetDrawsFace(bool drawsFace) { m_drawsFace = drawsFace; }
    bool DrawsFace() const { return m_drawsFace; }
    bool IsPressedByMouse() const { return m_pressedByMouse; }
    bool IsPressedByKey() const { return m_pressedByKey; }

protected:
    // Notifies the parent widget, when there is one.
    void Notify(int code, int x = 0, int y = 0);
    void SetPressedByMouse(bool pressed) { m_pressedByMouse = pressed; }
    void SetPressedByKey(bool pressed) { m_pressedByKey = pressed; }
    // The copy a button keeps of a bitmap, with its background colour.
    static std::unique_ptr<CtvBitmapInfo> KeepBitmap(const CtvBitmapInfo& bitmap, int colourIndex);

private:
    bool m_flat = false;
    int m_margin = 6;
    int m_buttonLayout = kCentredLayout;
    std::unique_ptr<CtvBitmapInfo> m_bitmap;
    bool m_pressedByMouse = false;
    bool m_noFocus = false;
    bool m_armedRelease = false;
    bool m_pressedByKey = false;
    int m_check = 0;
    int m_messageId = -1;
    bool m_pushLike = false;
    bool m_drawsFace = true;
};
