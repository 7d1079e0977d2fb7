// The drop-down choice widget: a box that shows the selected item, a drop button at its right end
// and a list of the items that pops up under the box.
#pragma once

#include "widgets/CtwItemContainer.h"
#include "widgets/CtwWidget.h"

class CtwComboBoxButton;
class CtwComboBoxListCtrl;
class CtwItem;

// A façade over its two children: the list holds the items and the selection and exchanges the
// value with the kernel through the combo box's binding; the combo box keeps the children in
// place, drops the list down and draws the selected item.
class CtwComboBox : public CtwWidget {
public:
    static constexpr int kButtonId = 1;
    static constexpr int kListId = 2;

    CtwComboBox();
    ~CtwComboBox() override;

    virtual int GetCount();

    // The items, owned by the list; nothing for null.
    void AddItem(CtwItem* item);
    void RemoveItem(CtwItem* item);
    void RemoveAll();
    bool IsEmpty() const;
    CtwItemContainer::Items::const_iterator begin() const;
    CtwItemContainer::Items::const_iterator end() const;

    // The first selected item; null when none.
    CtwItem* GetSelectedItem() const;
    // Selects the item alone, without committing or repainting.
    void SetSelectedItem(CtwItem* item);
    void SelectByKey(int key);
    // Opens the list under the box; the sender's press ends there.
    void DropDown(CtwWidget* sender);
    bool IsDroppedDown() const;

    void SetVisibleRows(int rows) { m_visibleRows = rows; }
    int GetVisibleRows() const { return m_visibleRows; }
    int GetItemHeight() const { return m_itemHeight; }
    CtwComboBoxButton* GetButton() const { return m_button; }
    CtwComboBoxListCtrl* GetList() const { return m_list; }

    // The widget.
    void FitToContent() override;
    bool KeepsKeysFromPreTranslation() const override { return true; }
    // The small style and the scroll-bar styles go to the children as well.
    unsigned ModifyFlags(unsigned remove, unsigned add) override;
    unsigned GetStateFlags() override;  // down while the list is up
    int OnChildNotify(int id, int code, int x, int y, void* extra) override;
    using CWnd::OnChildNotify;
    void UpdateList() override;
    void UpdateValue() override;
    bool StoreValue() override;
    void OnBound(CtvWidgetServer* server, int groupId) override;
    void OnUnbound() override;

    // The 2D area.
    void PrepareDraw() override;
    void Paint(Ctv2DDraw* draw) override;
    void OnCreate() override;
    void OnSize(int width, int height) override;
    using CtwWidget::OnCreate;
    using CtwWidget::OnSize;

    // The tool.
    void OnButtonDown(CtvToolEvent& event) override;
    void OnWheel(CtvToolEvent& event) override;
    void OnKeyDown(CtvToolEvent& event) override { HandleKey(event); }
    void OnKeyRepeat(CtvToolEvent& event) override { HandleKey(event); }

private:
    void HandleKey(CtvToolEvent& event);
    // The list's size for the rows it shows: the box's client width, rows one pixel apart.
    CtvSize GetDropSize();
    int GetButtonWidth() const;
    // The client rectangle counted from inside the frame, as children and painting place things.
    CtvRect GetInnerRect() const;

    int m_itemHeight;
    int m_visibleRows = 5;
    CtwComboBoxButton* m_button;  // a child once created; owned by the combo box until then
    CtwComboBoxListCtrl* m_list;
};
