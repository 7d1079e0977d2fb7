// The binding part of every user interface element that shows or edits a value of the model.
#pragma once

class CtvDataControl;
class CtvWidgetContainer;
class CtvWidgetServer;

// A widget is bound to a data id (the value or command it stands for), optionally a second id (the
// id its list of choices is read from), an edit group and a value of its own (the choice that one
// radio button represents). The widget server indexes it by those ids and exchanges values with the
// kernel through the data control on top of its stack; the widget reads and writes that control.
// Ids of -1 mean none. Every default does nothing unless it says otherwise.
class CtvWidget {
public:
    // Refresh flags, handed along every refresh and stored in the control's state flag word.
    static constexpr int kRefreshValue = 1;
    static constexpr int kRefreshList = 2;
    static constexpr int kRefreshEnabled = 4;
    static constexpr int kRefreshShown = 8;
    static constexpr int kRefreshAll = 31;  // everything for one widget

    CtvWidget() = default;
    CtvWidget(const CtvWidget&) = delete;
    CtvWidget& operator=(const CtvWidget&) = delete;
    // Unregisters the widget from its server when it is bound.
    virtual ~CtvWidget();

    virtual CtvWidgetContainer* GetContainer() { return nullptr; }
    virtual CtvWidgetServer* GetServer() { return m_server; }
    virtual int GetValue(int /*id*/) { return m_value; }
    virtual bool MatchesValue(int /*id*/, int value) { return value == m_value; }
    // False keeps the widget waiting for the answers to other values of its id in one refresh.
    virtual bool IsUpdateDone(int /*id*/, int /*value*/) { return true; }
    virtual int GetKind() { return m_kind; }
    // False when it lives in a container that is not shown.
    virtual bool IsShown();
    virtual bool TakeFocus() { return false; }
    virtual bool SelectContents() { return false; }
    virtual void SetEnabled(bool enabled) = 0;
    virtual void SetShown(bool shown) = 0;
    virtual bool CommitsOnFocusLoss() { return false; }
    virtual bool AcceptsAnyValue() { return false; }
    // Asks the server to refresh this widget; nothing when unbound.
    virtual void Refresh(int flags);
    virtual void ShowUndefined() {}
    virtual void UpdateList() {}  // refills the list of choices from the current control
    virtual void UpdateValue() {}  // takes the value from the current control
    // Applies the current control: an undefined one disables the widget; otherwise the flags say
    // which of enabled, shown and value to take.
    virtual void UpdateFromData(int flags);
    // Writes the widget's value into the current control; false when there is nothing to send.
    virtual bool StoreValue() { return true; }
    // Called on the widget that takes the keyboard focus from `previous` (null when none): the
    // previous widget commits when it commits on focus loss, then applies its group when the focus
    // leaves it.
    virtual void OnFocusFrom(CtvWidget* previous);
    virtual void OnBound(CtvWidgetServer* /*server*/, int /*groupId*/) {}
    virtual void OnUnbound() {}

    // Stores the six values, then OnBound.
    void SetBinding(CtvWidgetServer* server, int owner, int dataId, int groupId, int secondId, int value);
    // Server none, owner, data id and value -1, then OnUnbound; the second id and group stay.
    void ClearBinding();
    int GetOwner() const { return m_owner; }
    int GetDataId() const { return m_dataId; }
    int GetSecondId() const { return m_secondId; }
    int GetGroupId() const { return m_groupId; }
    bool HasGroup() const { return m_groupId != -1; }
    void SetKind(int kind) { m_kind = kind; }
    void SetListFixed(bool fixed) { m_listFixed = fixed; }

    // Set the server's current control to this widget's data id (or second id), owner, value and
    // kind. FillListControl is false, changing nothing, without a second id.
    void FillControl();
    bool FillListControl();
    // UpdateList, unless the list is fixed and was filled before.
    void FillListOnce();
    // Sends the widget's value to the kernel: nothing when the data id is negative or the widget is
    // unbound, or when StoreValue answers false.
    void CommitValue();
    // Applies the widget's marked group when the focus goes to `next` (null: no widget) outside it,
    // a value was committed since the group began and the kernel allows it.
    void ApplyGroupOnLeave(CtvWidget* next);
    // The server's current control; only while the widget is bound.
    CtvDataControl& GetStateData();
    CtvDataControl& GetValueData() { return GetStateData(); }

protected:
    // Commands run by swapping in the data id and value of a command entry (CtvCommandWidget).
    void SwapBinding(int& dataId, int& value);

private:
    CtvWidgetServer* m_server = nullptr;  // not owned
    int m_owner = -1;  // copied into the controls this widget fills
    int m_dataId = -1;
    int m_secondId = -1;
    int m_value = -1;
    int m_groupId = -1;
    int m_kind = -1;
    bool m_listFixed = false;  // the list is filled once
    bool m_listNeverFilled = true;
};
