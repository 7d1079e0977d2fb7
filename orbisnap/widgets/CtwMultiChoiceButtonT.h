// A tool-bar button that stands for one of several commands, its choices, and shows the current
// one. A click sends the current choice's command through the bar; a press on the arrow in the
// bottom-right corner, or a press held for 150 ms, opens a palette with one button per choice and
// an expand button; expanding puts one button per choice into the bar in place of this one, and a
// collapse button folds them back. The data value picks the choice by its key.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "core/CtvDataControl.h"
#include "core/CtvSize.h"
#include "framework/ClfLookAndFeel.h"
#include "framework/Ctv2DDraw.h"
#include "framework/CtvBitmapInfo.h"
#include "framework/CtvBrush.h"
#include "framework/CtvPen.h"
#include "framework/CtvRegion.h"
#include "framework/CtvToolEvent.h"
#include "widgets/CtwCommandBaseButton.h"
#include "widgets/CtwMCBCollapseButton.h"
#include "widgets/CtwMultiChoiceButtonData.h"
#include "widgets/CtwSeparator.h"
#include "widgets/CtwToolBarCtrl.h"

// What every multi-choice button shares, apart from its base.
namespace multi_choice {

constexpr int kHoldDelay = 150;  // ms a press is held before the palette opens
constexpr int kExpandMessage = 100000;
constexpr int kCollapseMessage = 100001;
constexpr int kCollapseCommand = CtwToolBarCtrl::kNoCommand;
constexpr int kExpandStrip = 814;
constexpr int kExpandMask = 10044;
constexpr int kExpandCellWidth = 16;

// Lays the bar and what holds it out again after its buttons changed.
void RelayoutBar(CtwToolBarCtrl* bar);
// The bar's child with the lowest id above `id`; null when none.
CtwWidget* ChildAbove(CtwToolBarCtrl* bar, int id);

}  // namespace multi_choice

template <class Base>
class CtwMultiChoiceButtonT : public Base, public CtwMultiChoiceButtonData {
public:
    CtwMultiChoiceButtonT()
    {
        this->SetAutoRepeat(true);
        this->SetRepeatDelay(multi_choice::kHoldDelay);
    }
    ~CtwMultiChoiceButtonT() override { m_expanded.clear(); }

    virtual void SetChoiceSize(const CtvSize& size) { m_choiceSize = size; }
    virtual bool IsExpandable() { return m_expandable; }
    virtual bool IsExpanded() { return m_isExpanded; }
    // A button for the choice in the bar; null when it could not be made.
    virtual CtwWidget* CreateChoiceButton(CtwToolBarCtrl* bar, CtwCommandBaseButton* choice, int id) = 0;
    virtual void ShowChoice(CtwCommandBaseButton* choice) = 0;

    int GetCurrentKey() const { return m_currentKey; }
    CtwToolBarCtrl* GetPalette() const { return m_palette; }
    CtwMCBCollapseButton* GetCollapseButton() const { return m_collapse; }

    // Nothing when the key is the current one. An unknown key shows the lowest one while no
    // choice is shown yet, and changes nothing afterwards.
    void SelectChoice(int key)
    {
        if (key == m_currentKey)
            return;
        auto found = m_choices.find(key);
        if (found != m_choices.end()) {
            m_currentKey = key;
            CtwCommandBaseButton* choice = found->second.get();
            if (auto* bar = dynamic_cast<CtwToolBarCtrl*>(this->GetOwnerWindow()))
                bar->RegisterExisting(choice->GetCommand(), this, choice->GetMessageId());
            ShowChoice(choice);
            this->InvalidateAll();
        } else if (m_currentKey == -1 && !m_choices.empty()) {
            SelectChoice(m_choices.begin()->first);
        }
    }

    // The click goes to the bar, which sends the command mapped to this button; no value is
    // committed.
    void OnClick() override
    {
        if (this->IsRunningPopup() || !this->GetOwnerWindow())
            return;
        this->GetOwnerWindow()->OnChildNotify(this->GetId(), CtwWidget::kNotifyClick, 0, 0, nullptr);
    }

    // The shown choice changes only when the data value does.
    void UpdateValue() override
    {
        CtvDataControl& data = this->GetStateData();
        if (data.IsUndefined())
            return;
        int key = 0;
        if (data.HasListSelection())
            key = data.GetListSelection();
        else if (data.HasInt())
            key = data.GetInt();
        else
            return;
        SelectChoice(key);
    }

    // The arrow: a triangle in the bottom-right corner; its zone a circle of 10 pixels around the
    // corner. The widget's own bars and tooltip are not made: the bar gives the tooltip.
    void OnCreate() override
    {
        CtvRect r;
        this->GetClientRect(r);
        m_arrow[0] = CtvPoint(r.right - 2, r.bottom - 2);
        m_arrow[1] = CtvPoint(r.right - 2, r.bottom - 8);
        m_arrow[2] = CtvPoint(r.right - 8, r.bottom - 2);
        m_arrowZone = std::make_unique<CtvRegion>(CtvRect(r.right - 8, r.bottom - 8, r.right + 2, r.bottom + 2), 1);
    }
    using Base::OnCreate;

    void Paint(Ctv2DDraw* draw) override
    {
        Base::Paint(draw);
        const bool enabled = (this->GetStateFlags() & ClfStateEnabled) != 0;
        const bool hot = this->IsHovered() && m_overArrow;
        draw->SetPen(CtvPen(0, 1, enabled && hot ? CtvColor(96, 96, 96) : CtvColor(255, 255, 255)));
        CtvColor fill = !enabled ? CtvColor(128, 128, 128) : hot ? CtvColor(255, 128, 64) : CtvColor(0, 0, 0);
        draw->SetBrush(CtvBrush(fill, CtvBrush::kSolid));
        draw->PaintPolygon(m_arrow, 3);
    }

    void OnMouseEnter(const CtvPoint& point) override
    {
        m_overArrow = InArrowZone(point);
        Base::OnMouseEnter(point);
    }
    void OnMouseHover(const CtvPoint& point) override
    {
        const bool over = InArrowZone(point);
        if (over != m_overArrow)
            this->InvalidateAll();
        m_overArrow = over;
    }

    void OnButtonDown(CtvToolEvent& event) override
    {
        Base::OnButtonDown(event);
        if (InArrowZone(event.GetStartPoint()))
            OpenPalette();
    }
    // A press held for the repeat delay opens the palette wherever it began.
    void OnRepeat(CtvToolEvent& event) override
    {
        Base::OnRepeat(event);
        if (this->IsHovered() && !(m_palette && m_palette->IsPopupOpen()))
            OpenPalette();
    }

    void Expand() override
    {
        auto* bar = dynamic_cast<CtwToolBarCtrl*>(this->GetOwnerWindow());
        if (m_isExpanded || !bar || !IdsFree(bar))
            return;
        const int id = this->GetId();
        this->SetShown(false);
        this->SetInLayout(false);
        const int arrangement = bar->GetArrangement();
        bar->SetArrangement(CtwToolBarCtrl::kWrapped);
        int n = 2;
        for (const auto& [key, choice] : m_choices) {
            if (CtwWidget* button = CreateChoiceButton(bar, choice.get(), id + n))
                m_expanded.push_back(button);
            ++n;
        }
        if (m_collapse) {
            m_collapse->SetShown(true);
            m_collapse->SetInLayout(true);
        } else {
            auto* collapse = new CtwMCBCollapseButton;
            collapse->SetLength(bar->GetButtonSize().height);
            collapse->Create(bar, "", CtvRect(0, 0, 0, 0), id + n);
            if (bar->FindMappedItem(id + n) == collapse) {
                m_collapse = collapse;
                bar->Register(multi_choice::kCollapseCommand, collapse, multi_choice::kCollapseMessage);
                collapse->SetTarget(this);
            } else {
                delete collapse;
            }
        }
        if (NeedsSeparatorBefore())
            AddSeparator(bar, id - 1);
        if (m_collapse && NeedsSeparatorAfter(bar, m_collapse->GetId()))
            AddSeparator(bar, m_collapse->GetId() + 1);
        bar->SetArrangement(arrangement);
        m_isExpanded = true;
        multi_choice::RelayoutBar(bar);
    }

    void Collapse() override
    {
        if (!m_isExpanded)
            return;
        for (CtwWidget* widget : m_expanded) {
            widget->DestroyTree();
            delete widget;
        }
        m_expanded.clear();
        this->SetShown(true);
        this->SetInLayout(true);
        m_isExpanded = false;
        if (auto* bar = dynamic_cast<CtwToolBarCtrl*>(this->GetOwnerWindow()))
            multi_choice::RelayoutBar(bar);
    }

protected:
    // The key's record is replaced when the key is present already; the next value shows it.
    void StoreChoice(int key, std::unique_ptr<CtwCommandBaseButton> choice) { m_choices[key] = std::move(choice); }

private:
    bool InArrowZone(const CtvPoint& point) const { return m_arrowZone && m_arrowZone->Contains(point); }

    void OpenPalette()
    {
        if (!m_palette)
            BuildPalette();
        if (m_palette)
            CtwWidget::RunPopup(this, m_palette, this, 4, true);
    }

    // Built once: choices added later do not appear in it.
    void BuildPalette()
    {
        auto* palette = new CtwToolBarCtrl;
        palette->Create(CtwWidget::kStyleDefaultClass | CtwWidget::kStyleRaised, this, "", CtvRect(0, 0, 0, 0), 0);
        if (this->FindMappedItem(0) != palette) {
            delete palette;
            return;
        }
        m_palette = palette;
        if (m_choiceSize.width != 0 || m_choiceSize.height != 0)
            palette->SetButtonSize(m_choiceSize);
        for (const auto& [key, choice] : m_choices)
            if (auto* button = dynamic_cast<CtwButton*>(CreateChoiceButton(palette, choice.get(), -1)))
                button->ArmRelease();
        if (IsExpandable()) {
            palette->AddSeparator(-1);
            using multi_choice::kExpandCellWidth, multi_choice::kExpandMask, multi_choice::kExpandStrip;
            const CtvBitmapInfo normal(kExpandStrip, kExpandCellWidth, 0, kExpandMask);
            if (CtwButton* expand = palette->AddBitmapButton(
                    CtwToolBarCtrl::kExpandCommand, normal, CtvBitmapInfo(kExpandStrip, kExpandCellWidth, 1, kExpandMask),
                    CtvBitmapInfo(kExpandStrip, kExpandCellWidth, 2, kExpandMask), normal, "",
                    multi_choice::kExpandMessage, -1))
                expand->ArmRelease();
        }
    }

    bool NeedsSeparatorBefore() const
    {
        CtwWidget* previous = this->PreviousSibling();
        return previous && !dynamic_cast<CtwSeparator*>(previous);
    }
    static bool NeedsSeparatorAfter(CtwToolBarCtrl* bar, int collapseId)
    {
        CtwWidget* next = multi_choice::ChildAbove(bar, collapseId);
        return next && !dynamic_cast<CtwSeparator*>(next);
    }
    void AddSeparator(CtwToolBarCtrl* bar, int id)
    {
        if (CtwWidget* separator = bar->AddSeparator(id))
            m_expanded.push_back(separator);
    }

    // Every id the expansion would give must be free: the bar would drop a child with a taken id
    // and the expansion would be left half made.
    bool IdsFree(CtwToolBarCtrl* bar) const
    {
        const int id = this->GetId();
        const int count = static_cast<int>(m_choices.size());
        for (int n = 2; n < 2 + count; ++n)
            if (bar->FindMappedItem(id + n))
                return false;
        const int collapseId = m_collapse ? m_collapse->GetId() : id + 2 + count;
        if (!m_collapse && bar->FindMappedItem(collapseId))
            return false;
        if (NeedsSeparatorBefore() && bar->FindMappedItem(id - 1))
            return false;
        return !(NeedsSeparatorAfter(bar, collapseId) && bar->FindMappedItem(collapseId + 1));
    }

    CtwToolBarCtrl* m_palette = nullptr;  // a child of this button
    int m_currentKey = -1;
    CtvSize m_choiceSize{0, 0};
    std::map<int, std::unique_ptr<CtwCommandBaseButton>> m_choices;
    bool m_expandable = true;
    bool m_isExpanded = false;
    bool m_overArrow = false;
    CtvPoint m_arrow[3];
    std::unique_ptr<CtvRegion> m_arrowZone;
    std::vector<CtwWidget*> m_expanded;  // the bar's, deleted by Collapse
    CtwMCBCollapseButton* m_collapse = nullptr;  // the bar's child
};
