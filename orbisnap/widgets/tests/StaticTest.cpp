// The display widgets: static captions bound to values, the wrapping text, the separator and its
// caption, the picture's fitting and the progress bar's redraws.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetTestHost.h"
#include "core/CtvDataControl.h"
#include "core/CtvDataServer.h"
#include "core/CtvDataServerPart.h"
#include "framework/Ctv2DDraw.h"
#include "framework/CtvFont.h"
#include "image/CtvImageT.h"
#include "widgets/CtwButton.h"
#include "widgets/CtwExtendedStatic.h"
#include "widgets/CtwLayout.h"
#include "widgets/CtwPicture.h"
#include "widgets/CtwProgressCtrl.h"
#include "widgets/CtwSeparator.h"
#include "widgets/CtwStaticString.h"
#include "win/RecordingDC.h"
#include "win/WinFont.h"

namespace static_test {
namespace {

using widget_test::kChildVisible;
using widget_test::Notification;
using widget_test::ProbeWidget;

// Binds display widgets to a value served by a small kernel, and checks what they show, how they
// are laid out and what they paint. A test sets the fields of KernelPart, and RefreshWidget brings
// the value under kValueId through the application's data server into the widget. Other checks go
// round the server by marking the widget's own value data undefined and calling UpdateValue.
// WrappedText extends the same fixture with a font of fixed metrics, and PaintPicture draws into a
// recording context whose entries are compared.
constexpr int kValueId = 80;

// A kernel part with one string or int value that may be undefined, keeping what is committed.
class KernelPart : public CtvDataServerPart {
public:
    void DeclareIds() override { RegisterValue(kValueId); }
    void GetValue(CtvDataControl* c) override
    {
        // Being undefined is looked at first and hides both the number and the text, whatever
        // isInt says.
        if (undefined) {
            c->SetUndefined(true);
            return;
        }
        if (isInt)
            c->SetInt(number);
        else
            c->SetString(text);
    }
    // The value handed over is dropped; the count alone tells whether a widget has sent anything.
    void SetValue(CtvDataControl* /*c*/) override { ++commits; }
    bool undefined = false;
    bool isInt = false;
    int number = 0;
    CtvString text;
    int commits = 0;
};

class Statics : public widget_test::WidgetFixture {
protected:
    void SetUp() override
    {
        kernel.AttachPart(&part);
        app.SetDataServer(&kernel);
        panel = Make();
        ASSERT_TRUE(panel->Create(kChildVisible, &host, "", CtvRect(0, 0, 400, 300), 1));
    }
    // The application only holds the kernel's address, and the kernel is a member of this fixture,
    // so it must be detached before the fixture is destroyed.
    void TearDown() override { app.SetDataServer(nullptr); }

    // Declared before the kernel and therefore destroyed after it, as the kernel was given the
    // part's address.
    KernelPart part;
    CtvDataServer kernel;
    ProbeWidget* panel = nullptr;
};

// The label only displays. An undefined value clears the text and does not leave the old one
// standing, and CommitValue does not reach the part's SetValue.
TEST_F(Statics, ABoundStringShowsTheValueNothingWhenUndefinedAndIsNeverSent)
{
    auto* label = new CtwStaticString;
    ASSERT_TRUE(label->Create(panel, "old", CtvRect(0, 0, 100, 20), 2));
    label->BindData(kValueId, 0);
    part.text = "Hello";
    app.RefreshWidget(label, CtvWidget::kRefreshValue);
    EXPECT_EQ(label->GetText(), "Hello");
    part.undefined = true;
    app.RefreshWidget(label, CtvWidget::kRefreshValue);
    EXPECT_TRUE(label->GetText().IsEmpty());
    label->CommitValue();
    EXPECT_EQ(part.commits, 0);
    EXPECT_FALSE(label->GetStateFlag());
}

// The caption is 7 pixels wide for each of its 5 characters, plus 3 on each side. Centred in 200
// it runs from (200 - 35) / 2 - 3 = 79 to (200 + 35) / 2 + 3 = 120. At the left it starts at 0 and
// keeps only the 3 on its right, ending at 38.
TEST_F(Statics, ASeparatorWithTextHasACentredCaptionAtItsTop)
{
    auto* plain = new CtwSeparator;
    ASSERT_TRUE(plain->Create(panel, "", CtvRect(0, 0, 200, 20), 2));
    EXPECT_EQ(plain->FindMappedItem(CtwWidget::kSeparatorCaptionId), nullptr);
    int spacing = 0;
    EXPECT_TRUE(plain->IsSeparator(spacing));
    EXPECT_EQ(spacing, 6);

    auto* titled = new CtwSeparator;
    ASSERT_TRUE(titled->Create(panel, "Title", CtvRect(0, 30, 200, 50), 3));
    CtwWidget* caption = titled->FindMappedItem(CtwWidget::kSeparatorCaptionId);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption, titled->GetCaptionWidget());
    EXPECT_EQ(caption->GetText(), "Title");
    const int n = 5;
    const RECT box = widget_test::PlaceInParent(caption->m_hWnd);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.bottom - box.top, CtwSeparator::kCaptionHeight);
    EXPECT_EQ(box.left, (200 - 7 * n) / 2 - 3);
    EXPECT_EQ(box.right, (200 + 7 * n) / 2 + 3);

    titled->SetCaptionLayout(CtwSeparator::kLeftCaption);
    const RECT left = widget_test::PlaceInParent(caption->m_hWnd);
    EXPECT_EQ(left.left, 0);
    EXPECT_EQ(left.right, 7 * n + 3);

    // The small style reaches the caption; other children's notes reach the separator's parent.
    titled->ModifyFlags(0, CtwWidget::kStyleSmall);
    EXPECT_TRUE(caption->HasFlags(CtwWidget::kStyleSmall));
    titled->ModifyFlags(CtwWidget::kStyleSmall, 0);
    EXPECT_FALSE(caption->HasFlags(CtwWidget::kStyleSmall));
    // Only the next two notes are to count. The separator keeps the one from its own caption to
    // itself and passes the other on with its id and arguments unchanged.
    panel->notifications.clear();
    titled->OnChildNotify(CtwWidget::kSeparatorCaptionId, CtwWidget::kNotifyClick, 0, 0, nullptr);
    titled->OnChildNotify(44, CtwWidget::kNotifyClick, 1, 2, nullptr);
    EXPECT_EQ(panel->notifications, (std::vector<Notification>{{44, CtwWidget::kNotifyClick, 1, 2}}));
}

// The spacing of 6 comes from CtwSeparator itself here, not from a probe's field. The line's
// direction has to follow the shape the layout gives it: 6 x 23 is vertical, 40 x 6 horizontal.
TEST_F(Statics, AFlowLayoutGivesARealSeparatorItsSpacingAcrossTheRow)
{
    CtwWidget* owner = Make<CtwWidget>();
    ASSERT_TRUE(owner->Create(kChildVisible, panel, "", CtvRect(0, 0, 200, 200), 50));
    auto* first = new CtwButton;
    ASSERT_TRUE(first->Create(owner, "", CtvRect(0, 0, 23, 23), 1));
    auto* separator = new CtwSeparator;
    ASSERT_TRUE(separator->Create(owner, "", CtvRect(0, 0, 1, 1), 2));
    auto* second = new CtwButton;
    ASSERT_TRUE(second->Create(owner, "", CtvRect(0, 0, 23, 23), 3));
    auto* layout = new CtwLayout(0, 1, 1, false, false);
    owner->SetLayout(layout);

    layout->Arrange(60);  // 23 + 1 + 6 + 1 + 23 fits: a vertical line between the buttons
    EXPECT_EQ(separator->GetClientSize(), CtvSize(6, 23));
    EXPECT_FALSE(separator->IsHorizontal());
    layout->Arrange(40);  // the button after it does not fit: a horizontal line across the row
    EXPECT_EQ(separator->GetClientSize(), CtvSize(40, 6));
    EXPECT_TRUE(separator->IsHorizontal());
}

// The extended static in the fixed-metric face, so that widths follow from one character's.
class WrappedText : public Statics {
protected:
    // The base set-up comes first, because the text is created inside its panel. The character
    // width is measured between BeginWindowDraw and EndWindowDraw, with the same font the widget
    // uses.
    void SetUp() override
    {
        Statics::SetUp();
        text = new CtwExtendedStatic;
        ASSERT_TRUE(text->Create(panel, "", CtvRect(0, 0, 200, 40), 2));
        text->SetFont(&font);
        Ctv2DDraw* draw = text->BeginWindowDraw();
        ASSERT_NE(draw, nullptr);
        draw->SetFont(font);
        charWidth = draw->GetTextExtent("a").width;
        text->EndWindowDraw();
        ASSERT_GT(charWidth, 0);
    }
    // Lays the text out in a widget whose inner width holds `chars` characters.
    int Lines(const char* value, int chars)
    {
        CtvRect r;
        text->GetClientRect(r);
        // GetClientRect gives the inner rectangle and GetClientSize the whole size, so the
        // difference is what the frame takes from the width.
        const int frame = text->GetClientSize().width - r.Width();
        // Frame and both margins are added on top, so that exactly the wanted number of characters
        // is left for the text.
        text->Resize(chars * charWidth + 2 * text->GetMargin() + frame, 40, false);
        text->SetText(value);
        return text->GetLineCount();
    }

    CtvFont font{win::kFixedMetricTestFace, 12, 0};
    CtwExtendedStatic* text = nullptr;
    int charWidth = 0;
};

// The space at a break does not count: "aaa bbb" is exactly 7 wide, while at 6 each word stands
// alone. A word longer than the width gets a line to itself and is not split. "a\r\nb" turns into
// "a\n\nb" and so has an empty line in the middle.
TEST_F(WrappedText, LinesBreakAtSpacesAndLineFeedsAndLongWordsStayWhole)
{
    struct Case {
        const char* text;
        int chars;  // the inner width in characters
        int lines;
    };
    const Case cases[] = {
        {"a\r\nb", 20, 3},  // the carriage return becomes a line feed first
        {"\nab", 20, 2},  // a leading line feed is an empty first line
        {"aaa bbb ccc", 7, 2},  // "aaa bbb" fits exactly
        {"aaa bbb ccc", 6, 3},
        {"abcdefghijkl", 5, 1},  // one word wider than the widget
        {"ab abcdefghijkl cd", 5, 3},
        {"x\nabcdefghijkl", 5, 2},
        {"aaa bbb ccc\nd", 7, 3},  // a line ending in a line feed still breaks at its last space
        {"", 5, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lines(c.text, c.chars), c.lines) << '"' << c.text << "\" in " << c.chars;
}

// Six lines have five gaps, so the spacing after the last one is taken off. A single line is lower
// than the widget, and then the inner height less both margins is returned.
TEST_F(WrappedText, ContentHeightCountsLinesWithSpacingButNotBelowTheInnerHeight)
{
    Lines("a\nb\nc\nd\ne\nf", 10);
    const int pitch = text->GetLineHeight() + text->GetLineSpacing();
    ASSERT_GT(text->GetLineHeight(), 0);
    EXPECT_EQ(text->GetContentHeight(), 6 * pitch - text->GetLineSpacing());
    text->SetLineSpacing(0);
    EXPECT_EQ(text->GetContentHeight(), 6 * text->GetLineHeight());

    text->SetText("a");
    CtvRect r;
    text->GetClientRect(r);
    EXPECT_EQ(text->GetContentHeight(), r.Height() - 2 * text->GetMargin());
}

// A picture painted and erased on a recording context: what was blitted and what was filled.
struct PictureRecords {
    std::vector<std::vector<int64_t>> blits;
    std::vector<std::string> fills;
};

// Erasing and painting go into one list of records. Whatever is not a blit counts as a fill, so
// one more drawing call of another kind would upset the expected number of fills.
PictureRecords PaintPicture(CtwPicture* picture)
{
    CDC dc;
    dc.Attach(win::CreateRecordingDC(100, 100));
    picture->SetDC(&dc);
    picture->GetDraw()->SetFillColor(CtvColor(1, 2, 3));
    picture->EraseBackground(CtvRect(0, 0, 100, 100));
    picture->Paint(picture->GetDraw());
    // The picture has to drop the context here, because dc is a local and the picture lives on.
    picture->Ctq2DDisplay::SetDC(nullptr);
    PictureRecords out;
    for (const win::DrawingRecord& record : win::GetDrawingRecords(dc.m_hDC)) {
        if (record.call == "StretchBlt" || record.call == "BitBlt")
            out.blits.push_back({record.arguments.begin(), record.arguments.begin() + 4});
        else
            out.fills.push_back(record.Describe());
    }
    // Detach keeps the CDC destructor from deleting the context too, so DeleteDC frees it once,
    // after the records have been read.
    HDC handle = dc.Detach();
    ::DeleteDC(handle);
    return out;
}

// FitImage scales up or down to the largest size that keeps the proportions, and centres it: 200 x
// 100 in a square of 100 becomes 100 x 50, from y = 25 to 75. When the image or the area has no
// height, the area itself comes back.
TEST_F(Statics, APictureFitsItsImageAndFillsTheStripsBeside)
{
    struct Case {
        int iw, ih;
        CtvRect area, fitted;
    };
    const Case cases[] = {
        {200, 100, {0, 0, 100, 100}, {0, 25, 100, 75}},
        {100, 200, {0, 0, 100, 100}, {25, 0, 75, 100}},
        {50, 50, {10, 10, 110, 110}, {10, 10, 110, 110}},
        {200, 0, {0, 0, 100, 100}, {0, 0, 100, 100}},  // no proportions: no division by zero
        {200, 100, {0, 0, 100, 0}, {0, 0, 100, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CtwPicture::FitImage(c.iw, c.ih, c.area), c.fitted) << c.iw << " x " << c.ih;

    auto* picture = new CtwPicture;
    ASSERT_TRUE(picture->Create(panel, "", CtvRect(0, 0, 100, 100), 2));
    // Without the sunken frame the picture has its whole 100 x 100, which the expected strips rely
    // on.
    picture->ModifyFlags(CtwWidget::kStyleSunken, 0);
    EXPECT_TRUE(PaintPicture(picture).blits.empty());  // no image, nothing drawn
    CtvImageT<CtvColor> image(200, 100);
    picture->SetImage(&image);
    const PictureRecords records = PaintPicture(picture);
    ASSERT_EQ(records.blits.size(), 1u);
    // The blit is recorded as left, top, width and height, so the 50 is a height, where FitImage
    // gives the bottom edge, 75.
    EXPECT_EQ(records.blits[0], (std::vector<int64_t>{0, 25, 100, 50}));
    ASSERT_EQ(records.fills.size(), 2u);
    EXPECT_NE(records.fills[0].find("0,0,100,25"), std::string::npos) << records.fills[0];
    EXPECT_NE(records.fills[1].find("0,75,100,100"), std::string::npos) << records.fills[1];
}

// The bound int is taken as the image's id, and an undefined value must not leave the old 7
// behind.
TEST_F(Statics, APictureTakesTheBoundIdAndMinusOneWhenUndefined)
{
    auto* picture = new CtwPicture;
    ASSERT_TRUE(picture->Create(panel, "", CtvRect(0, 0, 100, 100), 2));
    picture->BindData(kValueId, 0);
    part.isInt = true;
    part.number = 7;
    app.RefreshWidget(picture, CtvWidget::kRefreshValue);
    EXPECT_EQ(picture->GetImageId(), 7);
    // The server shows an undefined value without asking for it; read straight, it means none.
    picture->GetValueData().SetUndefined(true);
    picture->UpdateValue();
    EXPECT_EQ(picture->GetImageId(), -1);
}

class CountingProgress : public CtwProgressCtrl {
public:
    int paints = 0;
    void Paint(Ctv2DDraw* draw) override
    {
        ++paints;
        CtwProgressCtrl::Paint(draw);
    }
};

// Neither the same position nor a new range alone causes a paint. The number of paints for one
// change is left open, so the test keeps the count and checks that it stands still.
TEST_F(Statics, AProgressBarRedrawsOnlyWhenItsValueChanges)
{
    auto* bar = new CountingProgress;
    ASSERT_TRUE(bar->Create(panel, "", CtvRect(0, 0, 100, 20), 2));
    bar->SetPosition(30);
    const int afterChange = bar->paints;
    EXPECT_GT(afterChange, 0);
    bar->SetPosition(30);
    bar->SetRange(0, 50);
    EXPECT_EQ(bar->paints, afterChange);

    // An int equal to the whole part of the value keeps it; an undefined value empties the bar.
    bar->BindData(kValueId, 0);
    bar->SetPosition(7.6);
    part.isInt = true;
    part.number = 7;
    app.RefreshWidget(bar, CtvWidget::kRefreshValue);
    EXPECT_EQ(bar->GetProgress(), 7.6);
    bar->GetValueData().SetUndefined(true);
    bar->UpdateValue();
    EXPECT_EQ(bar->GetProgress(), 0.0);

    bar->FitToContent();
    EXPECT_EQ(bar->GetClientSize(), CtvSize(100, 20));
    bar->SetOrientation(0);
    bar->ModifyFlags(0, CtwWidget::kStyleSmall);
    // FitToContent sets the thickness and keeps the length: in orientation 0 the width becomes 18
    // in the small style, while the height stays 20.
    bar->FitToContent();
    EXPECT_EQ(bar->GetClientSize(), CtvSize(18, 20));
}

}  // namespace
}  // namespace static_test
