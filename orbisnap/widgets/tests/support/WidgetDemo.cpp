/*
 * Builds a dialog of sample widgets and lets callers reach a few of them. Create makes a DemoRoot
 * and a dialog around it; when the root's window is made, OnCreate runs Build, which adds the
 * widgets at hard-coded coordinates. Widgets are registered with their parent under an id, and the
 * getters look them up by that id on every call instead of keeping pointers. The dialog owns the
 * root, so m_root is a borrowed pointer that must not be used once the dialog is gone. Create has
 * to come first: until then m_root is null and the getters defined here return null.
 */
#include "WidgetDemo.h"

#include <utility>

#include "core/CtvMessageServer.h"
#include "core/CtvString.h"
#include "framework/CtkDialog.h"
#include "framework/CtvBitmapInfo.h"
#include "widgets/Ctw2DWidget.h"
#include "widgets/CtwAreaWidget.h"
#include "widgets/CtwBitmapButton.h"
#include "widgets/CtwButton.h"
#include "widgets/CtwCheckBox.h"
#include "widgets/CtwComboBoxButton.h"
#include "widgets/CtwEditButton.h"
#include "widgets/CtwEditButtonOwner.h"
#include "widgets/CtwExtendedStatic.h"
#include "widgets/CtwLayout.h"
#include "widgets/CtwModalWidget.h"
#include "widgets/CtwPicture.h"
#include "widgets/CtwProgressCtrl.h"
#include "widgets/CtwScrollArea.h"
#include "widgets/CtwSeparator.h"
#include "widgets/CtwSlider.h"
#include "widgets/CtwStaticString.h"
#include "widgets/CtwWidgetGroup.h"
#include "widgets/CtwWidgetSet.h"
#include "image/CtvColor.h"
#include "image/CtvImageT.h"

namespace {

constexpr unsigned kVisibleChild = CtwWidget::kStyleChild | CtwWidget::kStyleVisible;
constexpr unsigned kSunken = CtwWidget::kStyleSunken;
constexpr unsigned kBars = CtwWidget::kStyleHorizontalBar | CtwWidget::kStyleVerticalBar;

// Ids need to be unique only among the children of one parent. The button inside the combo field
// is registered as 1, the same value as kSliderId, because it belongs to the field and not to the
// root. Push buttons take 100 to 104 and bitmap buttons 200 to 203, clear of the ids counted up
// from 1.
enum Id {
    kSliderId = 1,
    kVerticalSliderId,
    kSmallSliderId,
    kComboFieldId,
    kComboButtonId,
    kChoicesId,
    kSpinFieldId,
    kSmallSpinFieldId,
    kPagesId,
    kScrollAreaId,
    kViewId,
    kSeparatorId,
    kLabelId,
    kProgressId,
    kTextId,
    kPictureId,
    kCheckedBoxId,
    kClearBoxId,
    kFirstButtonId = 100,
    kFirstBitmapButtonId = 200,
};

// A numeric field: a sunken box that its spin button steps.
class DemoNumberField : public CtwWidget, public CtwEditButtonOwner {
public:
    double GetSpinValue() override { return m_value; }
    void SetSpinValue(double value) override { m_value = ClampSpinValue(value); }
    double GetSpinStep() override { return 1.0; }
    double GetDragFactor() override { return 0.5; }
    // Keeps the value within 0 to 100. SetSpinValue stores through this, so a request for 120
    // leaves 100 and one for -3 leaves 0.
    double ClampSpinValue(double value) override { return value < 0 ? 0 : (value > 100 ? 100 : value); }
    bool ChecksRange() override { return true; }
    bool FocusesAfterSpin() override { return false; }
    void CommitSpinValue() override { CommitValue(); }

private:
    double m_value = 50.0;
};

// The root: its widgets are made with its window.
class DemoRoot : public CtwModalWidget {
public:
    void OnCreate() override
    {
        // The base class goes first, and Build follows because it creates children that take this
        // widget as their parent.
        CtwModalWidget::OnCreate();
        Build();
    }

private:
    // A picture of horizontal colour bands, wider than high.
    void PaintBands()
    {
        // Integer division gives each band ten rows: rows 0 to 9 get 0 in the first component and
        // rows 50 to 59 get 200. The last component falls from 255 at the left to 17 at x = 119.
        // Both stay within an unsigned char for the 120 x 60 image; a larger one could wrap
        // around.
        for (int y = 0; y < m_bands.GetHeight(); ++y)
            for (int x = 0; x < m_bands.GetWidth(); ++x)
                m_bands.Row(y)[x] = CtvColor(static_cast<unsigned char>(40 * (y / 10)), 90,
                                             static_cast<unsigned char>(255 - 2 * x));
    }

    template <class T>
    T* Add(unsigned style, CtwWidget* parent, const char* text, const CtvRect& rect, int id)
    {
        // Ownership depends on registration, not on whether Create succeeded. Once the parent has
        // the id mapped, the parent owns the widget, so it is deleted here only when creation
        // failed and the parent does not know the id. A non-null result therefore means that the
        // widget is alive, not that Create returned true. The lookup goes by id alone, so ids
        // under one parent must not repeat.
        auto* widget = new T;
        if (!widget->Create(style, parent, text, rect, id) && !parent->FindMappedItem(id)) {
            delete widget;
            return nullptr;
        }
        return widget;
    }

    void Build()
    {
        // Push buttons, one disabled, one small, one checked.
        const char* captions[] = {"Load...", "Process >", "Disabled", "Small", "Checked"};
        // The index selects the caption, the id and the row together, so the special cases below
        // must match the captions: 2 is disabled, 3 small, 4 checked. Rows are 30 apart and 23
        // high; button 4 spans y = 132 to 155.
        for (int i = 0; i < 5; ++i) {
            const unsigned style = kVisibleChild | (i == 3 ? kStyleSmall : 0u);
            auto* button = Add<CtwButton>(style, this, captions[i], CtvRect(12, 12 + 30 * i, 112, 35 + 30 * i),
                                          kFirstButtonId + i);
            if (button && i == 2)
                button->SetEnabled(false);
            if (button && i == 4)
                button->SetCheck(1);
        }
        // Bitmap buttons on the spin strip's arrow cells: normal, disabled, hot, checked.
        const CtvColor magenta(255, 0, 255);
        // Buttons are 22 wide with a gap of 4: the first covers x = 124 to 146 and the last 202 to
        // 224. Here index 1 is disabled and index 3 checked.
        for (int i = 0; i < 4; ++i) {
            auto* button = Add<CtwBitmapButton>(kVisibleChild, this, "", CtvRect(124 + 26 * i, 12, 146 + 26 * i, 34),
                                                kFirstBitmapButtonId + i);
            if (!button)
                continue;
            button->SetBitmaps(CtvBitmapInfo(CtwEditButton::kArrowStrip, magenta, 8, 0),
                               CtvBitmapInfo(CtwEditButton::kArrowStrip, magenta, 8, 1),
                               CtvBitmapInfo(CtwEditButton::kArrowStrip, magenta, 8, 2),
                               CtvBitmapInfo(CtwEditButton::kArrowStrip, magenta, 8, 4));
            if (i == 1)
                button->SetEnabled(false);
            if (i == 3)
                button->SetCheck(1);
        }
        // Sliders: horizontal, vertical, small.
        if (auto* slider = Add<CtwSlider>(kVisibleChild, this, "", CtvRect(124, 48, 324, 72), kSliderId)) {
            slider->SetValue(35, false);
        }
        if (auto* slider = Add<CtwSlider>(kVisibleChild, this, "", CtvRect(336, 12, 360, 170), kVerticalSliderId)) {
            slider->SetOrientation(CtqWnd::kVertical, false);
            slider->SetValue(70, false);
        }
        Add<CtwSlider>(kVisibleChild | kStyleSmall, this, "", CtvRect(124, 80, 324, 100), kSmallSliderId);

        // A combo field with its arrow, whose pop-up shows a column of choices.
        if (auto* field = Add<CtwWidget>(kVisibleChild | kSunken, this, "", CtvRect(124, 112, 244, 134), kComboFieldId))
            Add<CtwComboBoxButton>(kVisibleChild, field, "", CtvRect(100, 0, 116, 18), 1);
        // Created without the visible style, so it does not show in the dialog at first. Its three
        // buttons all start with the same rectangle, and their positions are left to the layout.
        if (auto* choices = Add<CtwWidget>(kStyleChild | kSunken, this, "", CtvRect(0, 0, 120, 90), kChoicesId)) {
            choices->SetLayout(new CtwLayout(4, 2, 2, false, false));
            for (int i = 0; i < 3; ++i)
                Add<CtwButton>(kVisibleChild, choices, i == 0 ? "First" : (i == 1 ? "Second" : "Third"),
                               CtvRect(0, 0, 100, 23), 1 + i);
        }
        // Numeric fields with spin buttons, normal and small.
        if (auto* field = Add<DemoNumberField>(kVisibleChild | kSunken, this, "", CtvRect(252, 112, 324, 134),
                                               kSpinFieldId))
            Add<CtwEditButton>(kVisibleChild, field, "", CtvRect(52, 0, 68, 18), 1);
        // The spin button's rectangle is relative to its field. In these fields and the combo
        // field, the button ends 4 short of the field's outer width and height: this field is 72 x
        // 18 and its button ends at (68, 14). Change both rectangles together.
        if (auto* field = Add<DemoNumberField>(kVisibleChild | kSunken | kStyleSmall, this, "",
                                               CtvRect(252, 142, 324, 160), kSmallSpinFieldId))
            Add<CtwEditButton>(kVisibleChild, field, "", CtvRect(56, 0, 68, 14), 1);

        // A widget set of two pages, each laid out in rows.
        if (auto* pages = Add<CtwWidgetSet>(kVisibleChild | kSunken, this, "", CtvRect(12, 180, 360, 300), kPagesId)) {
            for (int page = 1; page <= 2; ++page) {
                auto* content = new CtwWidget;
                // The same ownership rule as in Add: a page that could not be added is deleted
                // only if the set did not register it. Either way its buttons are skipped.
                if (!pages->AddPage(content, page)) {
                    if (!pages->FindMappedItem(page))
                        delete content;
                    continue;
                }
                content->SetLayout(new CtwLayout(6, 6, 6, true, true));
                for (int i = 0; i < 6; ++i) {
                    CtvString caption;
                    CtvString::Format(caption, "Page %d, %d", page, i + 1);
                    // The temporary string lives until the Add call has finished, so the pointer
                    // is valid throughout Create.
                    auto* button = Add<CtwButton>(kVisibleChild, content, caption.ToStdString().c_str(),
                                                  CtvRect(0, 0, 100, 23), 1 + i);
                    if (button)
                        button->FitToContent();
                }
                // Runs after the loop because FitToContent may have changed the button sizes, and
                // the layout needs the final ones.
                content->GetLayout()->Relayout();
            }
            pages->ShowPage(1);
        }
        // A scroll area whose content is larger than it, and a drawing view with its bars.
        if (auto* area = Add<CtwScrollArea>(kVisibleChild | kSunken | kBars, this, "", CtvRect(372, 12, 588, 170),
                                            kScrollAreaId)) {
            // The rows are children of the inner area, not of the scroll area itself, so looking
            // one up by id has to start from GetArea.
            CtwWidget* inner = area->GetArea();
            for (int i = 0; i < 8; ++i) {
                CtvString caption;
                CtvString::Format(caption, "Row %d", i + 1);
                Add<CtwButton>(kVisibleChild, inner, caption.ToStdString().c_str(),
                               CtvRect(8, 8 + 28 * i, 148, 31 + 28 * i), 1 + i);
            }
            // The last row ends at y = 31 + 28 * 7 = 227, which fits in the height of 240. The
            // scroll area is only 216 x 158, so the content exceeds it in both directions.
            inner->SetScrollExtent(300, 240);
        }
        if (auto* view = Add<Ctw2DWidget>(kVisibleChild | kSunken, this, "", CtvRect(372, 180, 588, 400), kViewId))
            view->SetScrollExtent(600, 600);
        // A separator with its caption, a bound caption, a progress bar, a wrapping text and a
        // picture under the pages.
        Add<CtwSeparator>(kVisibleChild, this, "Display", CtvRect(12, 308, 360, 324), kSeparatorId);
        if (auto* label = Add<CtwStaticString>(kVisibleChild, this, "Caption", CtvRect(12, 330, 170, 350), kLabelId))
            label->SetText("Static caption");
        if (auto* progress = Add<CtwProgressCtrl>(kVisibleChild, this, "", CtvRect(180, 330, 360, 350), kProgressId))
            progress->SetPosition(60);
        if (auto* text = Add<CtwExtendedStatic>(kVisibleChild, this, "", CtvRect(12, 356, 200, 440), kTextId))
            text->SetText("A text that wraps at spaces.\nLine feeds start new lines, and the bar scrolls the "
                          "rest of it into view.");
        // The bands are painted before the picture receives the image's address. The image is a
        // member, so it is still there after Build returns.
        PaintBands();
        if (auto* picture = Add<CtwPicture>(kVisibleChild, this, "", CtvRect(210, 356, 360, 440), kPictureId))
            picture->SetImage(&m_bands);
        // Check boxes, checked and not.
        if (auto* box = Add<CtwCheckBox>(kVisibleChild, this, "Checked", CtvRect(12, 448, 112, 466), kCheckedBoxId))
            box->SetCheck(1);
        Add<CtwCheckBox>(kVisibleChild, this, "Not checked", CtvRect(120, 448, 240, 466), kClearBoxId);
        // Apply, Cancel and OK at the bottom right, from right to left.
        for (const int id : {kApplyId, kCancelId, kOkId})
            AddStandardButton(id);
    }

    CtvImageT<CtvColor> m_bands{120, 60};
};

}  // namespace

WidgetDemo::WidgetDemo() = default;

WidgetDemo::~WidgetDemo()
{
    // The window is destroyed while the dialog object still exists; m_dialog frees that object
    // only after this body, and so after the group is popped. Without a successful Create there
    // may be no dialog or no window, hence both checks.
    if (m_dialog && m_dialog->GetSafeHwnd())
        m_dialog->DestroyWindow();
    // The root widget left the dialog's group on the process-wide stack for the dialog's life.
    if (m_rootCreated)
        CtwWidgetGroup::PopGroup();
}

bool WidgetDemo::Create(int x, int y)
{
    // The standard buttons' captions, unless a message table gave them already.
    const std::pair<int, const char*> captions[] = {{100002, "&OK"}, {100003, "&Cancel"}, {100004, "&Apply"}};
    CtvMessageServer* messages = CtvMessageServer::GetInstance();
    // A caption that is already known is kept, so the demo does not replace text loaded by the
    // program.
    for (const auto& [id, text] : captions) {
        CtvString known;
        if (!messages->Lookup(id, known))
            messages->Add(id, CtvString(text));
    }
    m_root = new DemoRoot;
    // The wizard's style: a caption, a system menu and a minimize box.
    m_dialog = std::make_unique<CtkDialog>(kGroupId, m_root, CtvRect(x, y, x + kWidth, y + kHeight), 0x90CA0080,
                                           nullptr);
    const bool created = m_dialog->CreateFromTemplate(CtvString("Widgets")) == TRUE;
    // Recorded apart from the result, because the root's window may exist even when the dialog
    // reports failure, and the destructor must then still pop the group. It pops only one, so call
    // Create once per object.
    m_rootCreated = m_root->GetSafeHwnd() != nullptr;
    return created;
}

CtwSlider* WidgetDemo::GetSlider() const
{
    // Null before Create, when the id is not mapped, or when the widget under it is not a slider.
    return m_root ? dynamic_cast<CtwSlider*>(m_root->FindMappedItem(kSliderId)) : nullptr;
}

CtwComboBoxButton* WidgetDemo::GetComboButton() const
{
    CtwWidget* field = m_root ? m_root->FindMappedItem(kComboFieldId) : nullptr;
    // Two steps, since the button is registered with the field and not with the root.
    return field ? dynamic_cast<CtwComboBoxButton*>(field->FindMappedItem(1)) : nullptr;
}

CtwWidget* WidgetDemo::GetChoices() const { return m_root ? m_root->FindMappedItem(kChoicesId) : nullptr; }

int WidgetDemo::CountWidgets(const CtwWidget* widget)
{
    int count = 0;
    // Counts each child plus everything below it, so the combo field with its one button adds 2. A
    // null widget or one without a child map gives 0.
    if (const CtwWidget::ChildMap* children = widget ? widget->GetChildren() : nullptr)
        for (const auto& [id, child] : *children)
            count += 1 + CountWidgets(child);
    return count;
}
