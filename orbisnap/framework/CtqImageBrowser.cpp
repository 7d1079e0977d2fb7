/*
 * Runs the open dialog with an added panel that shows size, depth, frame count and a preview of
 * the selected image, numbered sequence or film. Selecting a file, choosing an interlace entry or
 * clicking the preview box leads to UpdateInfo, which reopens m_sequence, fills the fields, fits
 * the preview control and renews m_preview; painting then draws from m_preview alone. For
 * sequences and films, m_firstFrame, m_lastFrame and m_endFrame hold the range that GetFrameRange
 * answers after RunOpen.
 */
#include "CtqImageBrowser.h"

#include <cstdlib>
#include <string>

#include "core/CtvMessageServer.h"
#include "image/CtvColor.h"
#include "image/CtvImage.h"
#include "image/CtvImageT.h"
#include "win/WinBitmap.h"
#include "win/WinCommonDialogs.h"
#include "win/WinControlStyles.h"
#include "win/WinDC.h"
#include "win/WinDecoration.h"
#include "win/WinDialog.h"
#include "win/WinInput.h"
#include "win/WinResource.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowValues.h"

// Off at first, so the panel opens no file until the box is ticked or RunOpen turns this on. Being
// static, the choice carries over to the next browser.
bool CtqImageBrowser::s_showInfoAndPreview = false;

namespace {

constexpr int kTitleMessage = 200000;
constexpr int kAllSupportedMessage = 200001;
constexpr int kInterlaceNoneMessage = 200014;  // then "Even" and "Odd"
constexpr int kFramesLabelMessage = 200017;
constexpr size_t kFileNameField = 260;  // characters of the name field read

struct ImageFilter {
    int message;
    const char* text;  // when the message server has none
    const char* pattern;
};
// The dialog lists the filters in this order, which follows the texts and not the message ids.
const ImageFilter kImageFilters[] = {
    {200004, "Cineon Files", "*.cin"},
    {200005, "JPEG", "*.jpg; *.jpeg"},
    {200006, "Maya Image Files", "*.iff; *.tdi"},
    {200007, "Portable Network Graphics", "*.png"},
    {200008, "Portable Pixelmap", "*.ppm; *.pgm; *.pnm"},
    {200009, "SGI Image Files", "*.sgi; *.rgb"},
    {200010, "Softimage Picture Files", "*.pic"},
    {200012, "Tagged Image File Format", "*.tif; *.tiff"},
    {200011, "Truevision Targa", "*.tga"},
    {200003, "Windows Bitmap", "*.bmp"},
};

struct Label {
    int control;
    int message;
};
const Label kLabels[] = {
    {CtqImageBrowser::kPreviewCheck, 200018}, {CtqImageBrowser::kWidthLabel, 200020},
    {CtqImageBrowser::kHeightLabel, 200021},  {CtqImageBrowser::kDepthLabel, 200022},
    {CtqImageBrowser::kInterlaceLabel, 200023}, {CtqImageBrowser::kSetEndCheck, 200024},
};

// Entry i pairs with message kInterlaceNoneMessage + i, so "Odd" goes with 200016; the same index
// is what m_interlace holds.
const char* const kInterlaceTexts[] = {"None", "Even", "Odd"};

CtvString Message(int id, const char* fallback)
{
    const CtvString text = CtvMessageServer::GetInstance()->GetMessage(id);
    return text.IsEmpty() ? CtvString(fallback) : text;
}

std::string Narrow(const CtvString& text)
{
    CtvString copy = text;
    return copy.GetMultiByte();
}

// The text of a CDM_ request to the explorer dialog.
std::string AskExplorer(HWND dialog, UINT message, size_t limit)
{
    // Zero-filled with room for the terminator, so a request that writes nothing comes back as an
    // empty string.
    std::string text(limit + 1, '\0');
    ::SendMessageA(dialog, message, static_cast<WPARAM>(text.size()), reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::char_traits<char>::length(text.c_str()));
    return text;
}

RECT ToRECT(const CtvRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

}  // namespace

CtqImageBrowser::CtqImageBrowser(bool singleImages) : m_singleImages(singleImages)
{
    m_sequence.SetAcceptedTypes(kAcceptedImageKinds);
    // Several files may be chosen when each stands alone; otherwise the one selected file stands
    // for its whole sequence or film.
    SetMultipleSelection(singleImages);
    SetTitle(Message(kTitleMessage, "Select image files to load"));
}

CtqImageBrowser::~CtqImageBrowser() = default;

void CtqImageBrowser::GetFrameRange(int& first, int& last) const
{
    first = m_firstFrame;
    // The typed end counts only while the end check is ticked.
    last = m_setEnd ? m_endFrame : m_lastFrame;
}

bool CtqImageBrowser::RunOpen()
{
    m_ofn.Flags |= OFN_ENABLETEMPLATE;
    m_ofn.lpTemplateName = MAKEINTRESOURCEA(kTemplateId);
    // Once: a dialog run again offers the same list.
    if (!m_filtersAdded) {
        AddAllKnownFilter(Message(kAllSupportedMessage, "All supported image formats"));
        for (const ImageFilter& filter : kImageFilters)
            AddFilter(Message(filter.message, filter.text), CtvString(filter.pattern));
        AddDefaultFilter();
        m_filtersAdded = true;
    }
    // The panel then hides the preview box, so the person could not turn the preview on; it is
    // forced on here and stays on for later browsers.
    if (m_infoHidden)
        s_showInfoAndPreview = true;
    const bool confirmed = Run(true);
    // File and picture are let go with the dialog, while the frame range stays for GetFrameRange.
    m_sequence.Close();
    m_preview.reset();
    return confirmed;
}

CtvRect CtqImageBrowser::FitRect(int width, int height, const CtvRect& area)
{
    const int areaWidth = area.Width(), areaHeight = area.Height();
    // Without height there are no proportions to keep.
    if (width <= 0 || height <= 0 || areaWidth <= 0 || areaHeight <= 0)
        return area;
    const double ratio = static_cast<double>(width) / height;
    const double areaRatio = static_cast<double>(areaWidth) / areaHeight;
    CtvRect fitted = area;
    // Wider than the area, so the full width is used: 200 x 100 in an area of 100 x 100 gives h =
    // 50, from 25 to 75 below the area's top.
    if (ratio > areaRatio) {
        const int h = static_cast<int>(areaWidth / ratio);
        fitted.top = static_cast<int>(area.top + (areaHeight - h) * 0.5);
        fitted.bottom = fitted.top + h;
    } else if (ratio < areaRatio) {
        // Narrower than the area, so the full height is used: 100 x 200 in the same area gives w =
        // 50, from 25 to 75 right of its left edge. Equal ratios fill the area.
        const int w = static_cast<int>(ratio * areaHeight);
        fitted.left = static_cast<int>(area.left + (areaWidth - w) * 0.5);
        fitted.right = fitted.left + w;
    }
    return fitted;
}

// --- The panel ---

void CtqImageBrowser::SetText(int id, const CtvString& text) { ::SetDlgItemTextA(m_hWnd, id, Narrow(text).c_str()); }

void CtqImageBrowser::SetNumber(int id, int value) { ::SetDlgItemTextA(m_hWnd, id, std::to_string(value).c_str()); }

BOOL CtqImageBrowser::OnInitDialog()
{
    CtqFileDialog::OnInitDialog();
    for (int id : {kWidthValue, kHeightValue, kDepthValue, kFramesValue})
        ::SetDlgItemTextA(m_hWnd, id, "");
    HWND interlace = ::GetDlgItem(m_hWnd, kInterlaceList);
    for (int i = 0; i < 3; ++i)
        ::SendMessageA(interlace, CB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(Narrow(Message(kInterlaceNoneMessage + i, kInterlaceTexts[i])).c_str()));
    ::SendMessageA(interlace, CB_SETCURSEL, 0, 0);
    // Selecting by message raises no CBN_SELCHANGE, so the member is matched to the list by hand.
    m_interlace = 0;
    if (m_singleImages) {
        for (int id : {kSetEndCheck, kEndFrameEdit, kFramesValue, kFramesLabel})
            ::ShowWindow(::GetDlgItem(m_hWnd, id), SW_HIDE);
    } else {
        ::CheckDlgButton(m_hWnd, kSetEndCheck, m_setEnd ? BST_CHECKED : BST_UNCHECKED);
        SetText(kFramesLabel, Message(kFramesLabelMessage, "# Frames"));
    }
    ::CheckDlgButton(m_hWnd, kPreviewCheck, s_showInfoAndPreview ? BST_CHECKED : BST_UNCHECKED);
    for (const Label& label : kLabels) {
        const CtvString text = CtvMessageServer::GetInstance()->GetMessage(label.message);
        // Without a message the control keeps the text of the dialog template.
        if (!text.IsEmpty())
            SetText(label.control, text);
    }
    // Width, height and the preview itself stay visible in this form.
    if (m_infoHidden)
        for (int id : {kPreviewCheck, kDepthLabel, kInterlaceLabel, kFramesLabel, kSetEndCheck, kDepthValue,
                       kInterlaceList, kFramesValue, kEndFrameEdit})
            ::ShowWindow(::GetDlgItem(m_hWnd, id), SW_HIDE);
    return TRUE;
}

void CtqImageBrowser::OnInitDone()
{
    // The dialog is laid out: the preview control's place is the area the preview is fitted in.
    if (HWND area = ::GetDlgItem(m_hWnd, kPreviewArea)) {
        RECT r{};
        ::GetWindowRect(area, &r);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        // Remembered apart from the control, because PlacePreview moves and shrinks the control:
        // fitting into its current rectangle would make the preview smaller from file to file.
        m_previewArea = CtvRect(r.left, r.top, r.right, r.bottom);
    }
    UpdateInfo();
}

void CtqImageBrowser::OnFileNameChange() { UpdateInfo(); }

CtvString CtqImageBrowser::SelectedPath()
{
    // The panel is a child of the explorer dialog, and that parent is the window which answers
    // CDM_ requests.
    HWND explorer = ::GetParent(m_hWnd);
    std::string name = AskExplorer(explorer, CDM_GETSPEC, kFileNameField);
    // Several selected names come quoted, and the first one is taken: in "a.jpg" "b.jpg" the
    // closing quote is at 6, so substr(1, 5) gives a.jpg.
    if (!name.empty() && name.front() == '"') {
        const size_t close = name.find('"', 1);
        name = name.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    }
    if (name.empty())
        return CtvString();
    std::string folder = AskExplorer(explorer, CDM_GETFOLDERPATH, kFileNameField);
    // A drive root already ends in a backslash.
    if (!folder.empty() && folder.back() != '\\')
        folder += '\\';
    return CtvString((folder + name).c_str());
}

void CtqImageBrowser::ResetValues()
{
    for (int id : {kWidthValue, kHeightValue, kDepthValue, kFramesValue})
        ::SetDlgItemTextA(m_hWnd, id, "");
}

// InvalidateRect only marks the control, so it is painted again once messages are handled, by
// which time UpdateInfo has renewed or dropped m_preview.
void CtqImageBrowser::PlacePreview(const CtvRect& rect)
{
    HWND area = ::GetDlgItem(m_hWnd, kPreviewArea);
    if (!area)
        return;
    ::MoveWindow(area, rect.left, rect.top, rect.Width(), rect.Height(), TRUE);
    ::InvalidateRect(area, nullptr, TRUE);
}

// Both ends count: frames 1 to 24 make 24, and with the end check ticked and an end of 10 they
// make 10.
void CtqImageBrowser::ShowFrameCount()
{
    if (m_singleImages)
        SetNumber(kFramesValue, m_sequence.GetLastFrame() - m_sequence.GetFirstFrame() + 1);
    else
        SetNumber(kFramesValue, (m_setEnd ? m_endFrame : m_lastFrame) - m_firstFrame + 1);
}

void CtqImageBrowser::UpdateInfo()
{
    if (!m_hWnd)
        return;
    const CtvString path = SelectedPath();
    // With nothing to show, the file is released and the control gets the whole area back; the
    // frame range and pattern are kept for the next call.
    if (path.IsEmpty() || !s_showInfoAndPreview) {
        m_sequence.Close();
        ResetValues();
        PlacePreview(m_previewArea);
        m_preview.reset();
        return;
    }
    HCURSOR previous = ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
    const bool avi = CtvImageSequence::IsAviFile(path);
    if (!m_singleImages && !avi) {
        int first = 0, last = 0;
        const CtvString pattern = CtvImageSequence::ParseNumberedName(path, first, last, true);
        m_firstFrame = first;
        // Another file of the same sequence keeps the end frame typed before; a new pattern starts
        // from the sequence's own last frame.
        if (!(pattern == m_sequencePattern)) {
            m_sequencePattern = pattern;
            // Set before the edit field is written: the write can raise EN_CHANGE at once, and
            // OnEndFrameChanged judges the number against m_firstFrame and m_lastFrame.
            m_endFrame = m_lastFrame = last;
            SetNumber(kEndFrameEdit, m_lastFrame);
        }
    }
    // Reopened even for the same file, since the interlace choice is passed at opening.
    m_sequence.Close();
    if (m_singleImages)
        m_sequence.OpenNumbered(path, 0, 0, 1, m_interlace);
    else if (avi)
        m_sequence.OpenAvi(path, m_interlace);
    else
        m_sequence.OpenNumbered(m_sequencePattern, m_firstFrame, m_lastFrame, 1, m_interlace);
    // The film's path is stored in place of a pattern, so refreshing the same film, say after an
    // interlace change, keeps the typed end frame.
    if (!m_singleImages && avi && m_sequence.IsOpen() && !(path == m_sequencePattern)) {
        // A film's frames are counted by the film itself.
        m_sequencePattern = path;
        m_firstFrame = m_sequence.GetFirstFrame();
        m_endFrame = m_lastFrame = m_sequence.GetLastFrame();
        SetNumber(kEndFrameEdit, m_lastFrame);
    }

    // An open sequence may still yield no frame; the fields are then blanked as for a file that
    // did not open.
    const CtvImage* frame = m_sequence.IsOpen() ? m_sequence.GetFrame(m_sequence.GetFirstFrame()) : nullptr;
    if (frame) {
        ShowFrameCount();
        SetNumber(kWidthValue, m_sequence.GetWidth());
        SetNumber(kHeightValue, m_sequence.GetHeight());
        SetNumber(kDepthValue, frame->GetBitsPerChannel());
        PlacePreview(FitRect(m_sequence.GetWidth(), m_sequence.GetHeight(), m_previewArea));
    } else {
        ResetValues();
        PlacePreview(m_previewArea);
    }
    UpdatePreviewImage();
    ::SetCursor(previous);
}

void CtqImageBrowser::UpdatePreviewImage()
{
    const CtvImage* frame = s_showInfoAndPreview && m_sequence.IsOpen() ? m_sequence.GetFrame(m_sequence.GetFirstFrame())
                                                                         : nullptr;
    // This picture type supplies the bits and bitmap info that DrawPreview hands to GDI.
    if (frame)
        m_preview = std::make_unique<CtvImageT<CtvColor>>(*frame);
    else
        m_preview.reset();
}

void CtqImageBrowser::OnEndFrameChanged()
{
    if (m_updatingEndFrame)
        return;
    char text[32] = "";
    ::GetDlgItemTextA(m_hWnd, kEndFrameEdit, text, sizeof text);
    const int value = std::atoi(text);
    // With frames 1 to 24, a typed 30 goes back to 24, as does an empty field, which atoi reads as
    // 0; a typed 10 is kept.
    if (value < m_firstFrame || value > m_lastFrame) {
        // Writing the field can raise EN_CHANGE again, and the flag makes that nested call return
        // at once.
        m_updatingEndFrame = true;
        SetNumber(kEndFrameEdit, m_lastFrame);
        m_updatingEndFrame = false;
        m_endFrame = m_lastFrame;
    } else {
        m_endFrame = value;
    }
    // m_endFrame follows the field even while the end check is off, but the count shown depends on
    // it only when ticked.
    if (m_setEnd && !m_singleImages)
        ShowFrameCount();
}

BOOL CtqImageBrowser::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    switch (id) {
    case kSetEndCheck:
        if (code == BN_CLICKED) {
            m_setEnd = ::IsDlgButtonChecked(m_hWnd, kSetEndCheck) == BST_CHECKED;
            if (!m_singleImages)
                ShowFrameCount();
            return TRUE;
        }
        break;
    case kEndFrameEdit:
        if (code == EN_CHANGE) {
            OnEndFrameChanged();
            return TRUE;
        }
        break;
    case kInterlaceList:
        if (code == CBN_SELCHANGE) {
            const LRESULT selection = ::SendDlgItemMessageA(m_hWnd, kInterlaceList, CB_GETCURSEL, 0, 0);
            // No selection counts as the first entry, "None".
            m_interlace = selection == CB_ERR ? 0 : static_cast<int>(selection);
            UpdateInfo();
            return TRUE;
        }
        break;
    case kPreviewCheck:
        if (code == BN_CLICKED) {
            s_showInfoAndPreview = ::IsDlgButtonChecked(m_hWnd, kPreviewCheck) == BST_CHECKED;
            UpdateInfo();
            return TRUE;
        }
        break;
    default: break;
    }
    return CtqFileDialog::OnCommand(wParam, lParam);
}

void CtqImageBrowser::DrawPreview(const DRAWITEMSTRUCT& item)
{
    RECT rect = item.rcItem;
    ::DrawEdge(item.hDC, &rect, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    // Without a picture the sunken edge alone is drawn.
    if (!m_preview || !m_preview->GetBitmapInfo())
        return;
    const int previous = ::SetStretchBltMode(item.hDC, COLORONCOLOR);
    ::StretchDIBits(item.hDC, item.rcItem.left, item.rcItem.top, item.rcItem.right - item.rcItem.left,
                    item.rcItem.bottom - item.rcItem.top, 0, 0, m_preview->GetWidth(), m_preview->GetHeight(),
                    m_preview->GetBits(), m_preview->GetBitmapInfo(), DIB_RGB_COLORS, SRCCOPY);
    ::SetStretchBltMode(item.hDC, previous);
}

LRESULT CtqImageBrowser::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Answered before the base class sees it; for an owner-drawn control wParam is the control's
    // id.
    if (message == WM_DRAWITEM && wParam == static_cast<WPARAM>(kPreviewArea) && lParam) {
        DrawPreview(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    }
    const LRESULT result = CtqFileDialog::WindowProc(message, wParam, lParam);
    // The base class handles the resize first and the marker is read afterwards. An empty area
    // means that OnInitDone has not stored one yet, so there is nothing to adjust.
    if (message == WM_SIZE && !m_previewArea.IsEmpty()) {
        // The area's top follows the hidden marker when the dialog is resized.
        if (HWND marker = ::GetDlgItem(m_hWnd, kPreviewTop)) {
            RECT r{};
            ::GetWindowRect(marker, &r);
            ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
            m_previewArea.top = r.top;
        }
    }
    return result;
}
