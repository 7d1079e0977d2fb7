/*
 * Runs a modal dialog for editing a tile's shape, sizes and texture with two live previews, and
 * leaves the result as a tile record in m_last when it ends with OK. The window procedures are
 * static and reach the state through the single object behind TileDefinition(). Typed shape sizes
 * go into the members, from there through BuildOutline into one outline per shape, and Redraw then
 * has both subclassed frames painted again. m_updating keeps text written by the program from
 * being handled as typing. Initialise hooks the frames, and Restore must unhook them while
 * m_dialog is still set.
 */
#include "fliesen/TileDefinitionDialog.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "fliesen/CFliesenVorschau.h"
#include "fliesen/CTexturCanvas.h"
#include "fliesen/EngineState.h"
#include "fliesen/Geometry.h"
#include "fliesen/Lattice.h"
#include "fliesen/SystemChores.h"
#include "fliesen/TexturFiles.h"
#include "fliesen/XorDrawing.h"
#include "fliesen/Zudedor.h"
#include "win/WinCommonControls.h"
#include "win/WinControlStyles.h"
#include "win/WinDC.h"
#include "win/WinDialog.h"
#include "win/WinGdiObjects.h"
#include "win/WinHelp.h"
#include "win/WinMessage.h"
#include "win/WinPaint.h"
#include "win/WinResource.h"
#include "win/WinShapes.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowValues.h"

namespace fliesen {

namespace {

// The ids run in shape order, so an id minus kRadioSquare is the shape index that ShowShape gets:
// 2103 gives 2.
constexpr int kRadioSquare = 2101;  // 2102 chamfered, 2103 hexagon
constexpr int kFirstLabel = 2001;
constexpr int kFirstEdit = 1001;
constexpr int kFieldCount = 6;
// Each dpi id is its cm id plus one; WriteTexturSize finds the partner field by adding or
// subtracting 1.
constexpr int kTexturWidthCm = 1008, kTexturWidthDpi = 1009;
constexpr int kTexturHeightCm = 1010, kTexturHeightDpi = 1011;
constexpr int kFillSurface = 2402;
constexpr int kChooseFile = 2401;
constexpr int kFileName = 2403;
constexpr int kTexturRotation = 2404, kTexturSpin = 2406;
constexpr int kAssemblyRotation = 2405, kAssemblySpin = 2407;
constexpr int kSingleFrame = 2303, kAssemblyFrame = 2304;
constexpr int kHelpButton = 9;
constexpr DWORD kHelpContext = 11100;
constexpr int kRotationSpinRange = 360;
constexpr int kSingleInset = 5;
constexpr float kJoint = 0.5f;  // cm between tiles of the assembly preview
constexpr float kCmPerInch = 2.54f;
constexpr float kDefaultTexturCm = 15;  // the larger side of a bitmap without usable resolution
constexpr COLORREF kDialogWhite = 0xFFFFFF;
constexpr COLORREF kUntexturedTile = 0xC0C0C0;

// Corner boxes and the flag each stands for.
struct CornerBox {
    int id;
    uint16_t flag;
};
constexpr CornerBox kCornerBoxes[] = {
    {2203, kCornerUpperLeft}, {2204, kCornerUpperRight}, {2205, kCornerLowerLeft}, {2206, kCornerLowerRight}};

// The first string of each shape's labels and how many fields it uses.
constexpr int kLabelBase[3] = {10001, 10101, 10201};
// Must agree with the value lists in WriteShapeFields and ReadShapeEdit: a count larger than its
// list would make ReadShapeEdit follow a null target.
constexpr int kFieldsUsed[3] = {4, 6, 3};

bool Near(float a, float b) { return std::fabs(a - b) < 1e-3f; }

// Fills a preview frame with the dialog's white and answers its client rectangle.
RECT PaintWhite(HDC dc, HWND frame)
{
    RECT client{0, 0, 0, 0};
    GetClientRect(frame, &client);
    HBRUSH white = CreateSolidBrush(kDialogWhite);
    FillRect(dc, &client, white);
    DeleteObject(white);
    return client;
}

}  // namespace

TileDefinitionDialog& TileDefinition()
{
    static TileDefinitionDialog dialog;
    return dialog;
}

void TileDefinitionDialog::RememberOwner(HWND owner)
{
    // Keeps the rectangle as it is now; Initialise centres the dialog on it when Run was given an
    // owner too.
    m_ownerKnown = owner && GetWindowRect(owner, &m_ownerRect);
}

int TileDefinitionDialog::Run(HWND owner)
{
    if (m_dialog)
        return 0;  // one at a time
    m_owner = owner;
    const INT_PTR result = DialogBoxParamA(Engine().instance, MAKEINTRESOURCEA(kTileDefinitionDialog), owner,
                                           &TileDefinitionDialog::DialogProc, 0);
    m_dialog = nullptr;  // however the dialog ended
    // DialogBoxParamA answers 0 or -1 when it fails, so only the 1 that the OK branch passes to
    // EndDialog counts.
    return result == 1 ? 1 : 0;
}

void TileDefinitionDialog::SetNumber(int id, float value)
{
    // Setting an edit's text sends EN_CHANGE before the call returns, and DialogProc ignores that
    // notice while m_updating is set. The former value is put back instead of false, so that a
    // call made during Initialise does not end its suppression early.
    const bool was = m_updating;
    m_updating = true;
    NumberEdit(GetDlgItem(m_dialog, id), value, false);
    m_updating = was;
}

void TileDefinitionDialog::Initialise(HWND dialog)
{
    // Comes first, because SetNumber, ShowShape and the other helpers find their controls through
    // m_dialog.
    m_dialog = dialog;
    for (auto [spin, edit] : {std::pair{kTexturSpin, kTexturRotation}, std::pair{kAssemblySpin, kAssemblyRotation}}) {
        HWND control = GetDlgItem(dialog, spin);
        SendMessageA(control, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(dialog, edit)), 0);
        SendMessageA(control, UDM_SETRANGE32, static_cast<WPARAM>(-kRotationSpinRange), kRotationSpinRange);
    }
    if (m_owner && m_ownerKnown) {
        RECT own{0, 0, 0, 0};
        GetWindowRect(dialog, &own);
        const int width = own.right - own.left, height = own.bottom - own.top;
        // Half the sum of the edges is the owner's centre: with edges at 100 and 900 and a dialog
        // 300 wide, the left edge becomes (1000 - 300) / 2 = 350.
        SetWindowPos(dialog, nullptr, (m_ownerRect.left + m_ownerRect.right - width) / 2,
                     (m_ownerRect.top + m_ownerRect.bottom - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }

    CTexturCanvas& canvas = PreviewCanvas();
    const CFliesenVorschau* control = Engine().previewControl.get();
    m_hasSource = control && control->Shown();
    if (m_hasSource)
        m_source = control->Record();
    else
        canvas.Release();

    // Every size gets a usable start value first, since TakeSizesFrom sets only those its shape
    // supplies and returns early for a record with too few points.
    m_height[0] = m_height[1] = m_width[0] = m_width[1] = 10;
    m_chamfer1 = m_chamfer2 = 8;
    m_corners = 0;
    m_side = 5;
    m_originX = m_originY = 0;
    m_texturRotation = 0;
    m_shape = kShapeRectangle;
    m_valid = true;
    m_assemblyTiles = 0;
    m_pixelWidth = m_pixelHeight = 0;
    if (m_hasSource)
        TakeSizesFrom(m_source);
    // All three are built now because ShowShape only switches between outlines and builds none.
    for (int shape = 0; shape < 3; ++shape)
        BuildOutline(shape);

    RECT single{0, 0, 0, 0}, assembly{0, 0, 0, 0};
    GetClientRect(GetDlgItem(dialog, kSingleFrame), &single);
    GetClientRect(GetDlgItem(dialog, kAssemblyFrame), &assembly);
    // Clearing the lowest bit rounds the size down to an even number: 151 becomes 150.
    canvas.CreateSurface(single.right & ~1, single.bottom & ~1, 0);
    canvas.CreateSurface(assembly.right & ~1, assembly.bottom & ~1, 1);
    // The frames draw the previews themselves.
    const int frames[2] = {kSingleFrame, kAssemblyFrame};
    // The replaced procedures are kept because FrameProc passes other messages on to them and
    // Restore puts them back.
    for (int i = 0; i < 2; ++i)
        m_framePrevious[i] = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
            GetDlgItem(dialog, frames[i]), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TileDefinitionDialog::FrameProc)));

    SetDlgItemTextA(dialog, kFileName, "");
    if (m_hasSource) {
        // When loading fails the pixel sizes stay 0, so the WriteTexturSize calls below leave the
        // dpi fields alone.
        if (LoadTextur(m_source.TexturFile())) {
            const std::string name = canvas.Name();
            // Without a backslash find_last_of gives npos, and npos + 1 wraps to 0, so the whole
            // name is shown.
            SetDlgItemTextA(dialog, kFileName, name.substr(name.find_last_of('\\') + 1).c_str());
        }
        m_texturWidth = m_source.texturWidth;
        m_texturHeight = m_source.texturHeight;
        m_originX = m_source.texturOriginX;
        m_originY = m_source.texturOriginY;
        m_texturRotation = m_source.texturRotation;
    } else {
        m_texturWidth = 20;
        // 20 cm across, with the height in the frame's proportions: a frame of 200 x 150 gives 15
        // cm. A frame without width would divide by zero, so it gets a square.
        m_texturHeight = single.right > 0 ? 20.0f * static_cast<float>(single.bottom) / static_cast<float>(single.right)
                                          : 20.0f;
    }
    SetNumber(kTexturWidthCm, m_texturWidth);
    SetNumber(kTexturHeightCm, m_texturHeight);
    WriteTexturSize(kTexturWidthCm);
    WriteTexturSize(kTexturHeightCm);
    SetNumber(kAssemblyRotation, 0);
    CheckRadioButton(dialog, kRadioSquare, kRadioSquare + 2, kRadioSquare + m_shape);
    ShowShape(m_shape);
}

// Recovers the editable sizes from the record's corner points, since the record is read here only
// as a shape and an outline. An unknown shape number is treated as a rectangle.
void TileDefinitionDialog::TakeSizesFrom(const TileRecord& record)
{
    m_shape = record.shape <= kShapeHexagon ? static_cast<int>(record.shape) : static_cast<int>(kShapeRectangle);
    const int n = std::min<int>(record.pointCount, kTileRecordMaxPoints);
    if (n < 2)
        return;
    const PointF* p = record.points;
    if (m_shape == kShapeHexagon) {
        m_side = std::hypot(p[0].x - p[1].x, p[0].y - p[1].y);
        return;
    }
    if (m_shape == kShapeRectangle) {
        if (n < 3)
            return;
        // Relies on the point order upper right, upper left, lower left, with y upwards; another
        // order would give negative or zero sizes.
        m_width[0] = p[0].x - p[1].x;
        m_height[0] = p[1].y - p[2].y;
        m_chamfer1 = 0.8f * m_height[0];
        m_chamfer2 = 0.8f * m_width[0];
        return;
    }
    // Chamfered: the extent gives the sizes; a chamfered corner's points on the vertical sides
    // give c1, those on the horizontal sides c2.
    m_corners = record.squareCorners & 0xF;
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (int i = 1; i < n; ++i) {
        minX = std::min(minX, p[i].x), maxX = std::max(maxX, p[i].x);
        minY = std::min(minY, p[i].y), maxY = std::max(maxY, p[i].y);
    }
    const float w = maxX - minX, h = maxY - minY;
    m_width[1] = w;
    m_height[1] = h;
    m_chamfer1 = 0.8f * h;
    m_chamfer2 = 0.8f * w;
    // Relies on an outline centred on the origin. In a 10 x 10 tile the point (5, 4) lies on a
    // vertical side below the corner, so c1 becomes 8. A square corner at (5, 5) matches neither
    // branch, and a tile with square corners alone keeps the 0.8 defaults.
    for (int i = 0; i < n; ++i) {
        const float ax = std::fabs(p[i].x), ay = std::fabs(p[i].y);
        if (Near(ax, w / 2) && ay < h / 2 - 1e-3f)
            m_chamfer1 = 2 * ay;
        else if (Near(ay, h / 2) && ax < w / 2 - 1e-3f)
            m_chamfer2 = 2 * ax;
    }
}

void TileDefinitionDialog::BuildOutline(int shape)
{
    switch (shape) {
    case kShapeRectangle:
        m_outlines[0] = MakeRectangleTile(m_width[0], m_height[0]);
        break;
    case kShapeChamfered:
        m_outlines[1] = MakeChamferedTile(m_width[1], m_height[1], m_chamfer1, m_chamfer2, m_corners);
        break;
    default:
        m_outlines[2] = MakeHexagonTile(m_side);
        break;
    }
}

// The order of values is the order of the edits and must match the lists in ReadShapeEdit, or a
// typed height would land in another member. Height comes before width.
void TileDefinitionDialog::WriteShapeFields()
{
    float values[kFieldCount] = {};
    switch (m_shape) {
    case kShapeRectangle:
        values[0] = m_height[0], values[1] = m_width[0], values[2] = m_originX, values[3] = m_originY;
        break;
    case kShapeChamfered:
        values[0] = m_height[1], values[1] = m_width[1], values[2] = m_chamfer1, values[3] = m_chamfer2;
        values[4] = m_originX, values[5] = m_originY;
        break;
    default:
        values[0] = m_side, values[1] = m_originX, values[2] = m_originY;
        break;
    }
    for (int i = 0; i < kFieldsUsed[m_shape]; ++i)
        SetNumber(kFirstEdit + i, values[i]);
    SetNumber(kTexturRotation, m_texturRotation);
}

// Changes what is shown, not the sizes: rectangle and chamfered tile keep a width and height of
// their own, while the texture origin is common to the shapes. The fields are refilled from the
// members because the same edits serve each shape.
void TileDefinitionDialog::ShowShape(int shape)
{
    m_shape = shape;
    const HINSTANCE instance = Engine().instance;
    for (int i = 0; i < kFieldCount; ++i) {
        const bool used = i < kFieldsUsed[shape];
        HWND label = GetDlgItem(m_dialog, kFirstLabel + i);
        char text[128] = "";
        if (used)
            LoadStringA(instance, static_cast<UINT>(kLabelBase[shape] + i), text, sizeof text);
        SetWindowTextA(label, text);
        ShowWindow(label, used ? SW_SHOW : SW_HIDE);
        ShowWindow(GetDlgItem(m_dialog, kFirstEdit + i), used ? SW_SHOW : SW_HIDE);
    }
    WriteShapeFields();
    ShowWindow(GetDlgItem(m_dialog, kFillSurface), shape != kShapeHexagon ? SW_SHOW : SW_HIDE);
    for (const CornerBox& box : kCornerBoxes) {
        HWND control = GetDlgItem(m_dialog, box.id);
        ShowWindow(control, shape == kShapeChamfered ? SW_SHOW : SW_HIDE);
        CheckDlgButton(m_dialog, box.id, (m_corners & box.flag) ? BST_CHECKED : BST_UNCHECKED);
    }
    Redraw();
}

void TileDefinitionDialog::ReadShapeEdit(int id)
{
    const int field = id - kFirstEdit;
    // Edits beyond the shape's count are hidden and have no target, so a change notice from one is
    // ignored.
    if (field < 0 || field >= kFieldsUsed[m_shape])
        return;
    float* targets[kFieldCount] = {};
    switch (m_shape) {
    case kShapeRectangle: {
        float* list[] = {&m_height[0], &m_width[0], &m_originX, &m_originY};
        std::copy(std::begin(list), std::end(list), targets);
        break;
    }
    case kShapeChamfered: {
        float* list[] = {&m_height[1], &m_width[1], &m_chamfer1, &m_chamfer2, &m_originX, &m_originY};
        std::copy(std::begin(list), std::end(list), targets);
        break;
    }
    default: {
        float* list[] = {&m_side, &m_originX, &m_originY};
        std::copy(std::begin(list), std::end(list), targets);
        break;
    }
    }
    // All fields of the shape are read together and taken only when every one is a number, so that
    // an unreadable field never reaches the outline through a later edit of another one.
    float values[kFieldCount] = {};
    bool valid = true;
    for (int i = 0; i < kFieldsUsed[m_shape]; ++i) {
        // Starts from the present value because an empty edit fails without writing to it.
        values[i] = *targets[i];
        // NumberEdit stands before && so that it runs for each field, even after an earlier one
        // has failed.
        valid = NumberEdit(GetDlgItem(m_dialog, kFirstEdit + i), values[i], true) && valid;
    }
    // While this is false PaintAssembly leaves its frame white; PaintSingle goes on drawing the
    // last outline that was built.
    m_valid = valid;
    if (valid) {
        for (int i = 0; i < kFieldsUsed[m_shape]; ++i)
            *targets[i] = values[i];
        BuildOutline(m_shape);
    }
    Redraw();
}

void TileDefinitionDialog::ReadCorners()
{
    m_corners = 0;
    for (const CornerBox& box : kCornerBoxes)
        if (IsDlgButtonChecked(m_dialog, box.id) == BST_CHECKED)
            m_corners |= box.flag;
    // Rebuilds the chamfered outline whatever the current shape, as no other outline depends on
    // the corner flags.
    BuildOutline(kShapeChamfered);
    Redraw();
}

// Writes the partner of a changed texture size field: dpi from cm or cm from dpi.
void TileDefinitionDialog::WriteTexturSize(int changedId)
{
    const bool horizontal = changedId == kTexturWidthCm || changedId == kTexturWidthDpi;
    // The pixel count is 0 until a bitmap has been loaded, and without it cm and dpi cannot be
    // converted.
    const int pixels = horizontal ? m_pixelWidth : m_pixelHeight;
    if (pixels <= 0)
        return;
    float& cm = horizontal ? m_texturWidth : m_texturHeight;
    if (changedId == kTexturWidthCm || changedId == kTexturHeightCm) {
        // 600 pixels over 15 cm give 600 / 15 * 2.54 = 101.6 dpi. FLT_MAX is what a failed number
        // parse leaves behind, so it is no size.
        if (cm > 0 && cm != FLT_MAX)
            SetNumber(changedId + 1, static_cast<float>(pixels) / cm * kCmPerInch);
        return;
    }
    float dpi = 0;
    if (NumberEdit(GetDlgItem(m_dialog, changedId), dpi, true) && dpi > 0) {
        // 300 pixels at 150 dpi give 300 / 150 * 2.54 = 5.08 cm. The size is stored here as well
        // as shown, because SetNumber suppresses the change notice that would otherwise store it.
        cm = static_cast<float>(pixels) / dpi * kCmPerInch;
        SetNumber(changedId - 1, cm);
    }
}

// Takes a typed cm value into its member, while a typed dpi value is read by WriteTexturSize. The
// partner field is written through SetNumber, so the two fields do not keep triggering each other.
void TileDefinitionDialog::TexturSizeChanged(int id)
{
    if (id == kTexturWidthCm || id == kTexturHeightCm) {
        float& cm = id == kTexturWidthCm ? m_texturWidth : m_texturHeight;
        // Parsed into a copy, because unreadable text would put FLT_MAX into the member.
        float value = cm;
        if (NumberEdit(GetDlgItem(m_dialog, id), value, true))
            cm = value;
    }
    WriteTexturSize(id);
    Redraw();
}

bool TileDefinitionDialog::LoadTextur(const std::string& name)
{
    if (name.empty())
        return false;
    BITMAPINFOHEADER header{};
    // The header is checked before the canvas is asked to change its texture, and the pixel sizes
    // are set only after both have succeeded, so a failure leaves them as they were.
    if (!ReadBmpHeader(ResolveTexturPath(name, Engine().settings.texturDir), header) ||
        !PreviewCanvas().SetTextur(name))
        return false;
    m_pixelWidth = std::abs(header.biWidth);
    // A top-down bitmap has a negative height, while the scaling needs the plain count of rows.
    m_pixelHeight = std::abs(header.biHeight);
    return true;
}

void TileDefinitionDialog::ChooseTextur()
{
    char path[MAX_PATH + 1] = "";
    if (!ChooseBitmapFile(path, m_dialog))
        return;
    // LoadTextur reads the header too but keeps only the pixel counts; the resolution fields are
    // needed here.
    BITMAPINFOHEADER header{};
    if (!ReadBmpHeader(ResolveTexturPath(path, Engine().settings.texturDir), header))
        return;  // the previous texture and sizes stay
    const int oldWidth = m_pixelWidth, oldHeight = m_pixelHeight;
    if (!LoadTextur(path)) {
        m_pixelWidth = oldWidth, m_pixelHeight = oldHeight;
        return;
    }
    // The bitmap's own resolution when it gives a plausible size; else its larger side is 15 cm.
    const float fromX = header.biXPelsPerMeter > 0 ? m_pixelWidth * 100.0f / header.biXPelsPerMeter : 0;
    // 600 pixels at 3000 per metre are 20 cm and are accepted. At 100000 per metre they would be
    // 0.6 cm, which fails the range test, as does the 0 that stands for a missing resolution.
    const float fromY = header.biYPelsPerMeter > 0 ? m_pixelHeight * 100.0f / header.biYPelsPerMeter : 0;
    if (fromX > 1 && fromX < 100 && fromY > 1 && fromY < 100) {
        m_texturWidth = fromX;
        m_texturHeight = fromY;
    } else {
        // A bitmap of 1200 x 600 gets 1200 * 2.54 / 15 = 203.2 dpi, which makes it 15 cm by 7.5
        // cm.
        const float dpi = static_cast<float>(std::max(m_pixelWidth, m_pixelHeight)) * kCmPerInch / kDefaultTexturCm;
        m_texturWidth = static_cast<float>(m_pixelWidth) / dpi * kCmPerInch;
        m_texturHeight = static_cast<float>(m_pixelHeight) / dpi * kCmPerInch;
    }
    SetNumber(kTexturWidthCm, m_texturWidth);
    SetNumber(kTexturHeightCm, m_texturHeight);
    WriteTexturSize(kTexturWidthCm);
    WriteTexturSize(kTexturHeightCm);
    // Set by hand because SetNumber keeps the change handler, which normally stores the rotation,
    // from acting.
    m_texturRotation = 0;
    SetNumber(kTexturRotation, 0);
    SetNumber(kAssemblyRotation, 0);
    const std::string name = path;
    SetDlgItemTextA(m_dialog, kFileName, name.substr(name.find_last_of('\\') + 1).c_str());
    CheckRadioButton(m_dialog, kRadioSquare, kRadioSquare + 2, kRadioSquare);
    ShowShape(kShapeRectangle);
    FillSurface();
}

// Makes the tile as large as one repeat of the texture, unshifted and unturned. The sizes of all
// three shapes are set, so switching the shape afterwards still shows a filled tile.
void TileDefinitionDialog::FillSurface()
{
    if (!(m_texturWidth > 0) || !(m_texturHeight > 0) || m_texturWidth == FLT_MAX || m_texturHeight == FLT_MAX)
        return;
    m_width[0] = m_width[1] = m_texturWidth;
    m_height[0] = m_height[1] = m_texturHeight;
    m_originX = m_originY = 0;
    m_chamfer2 = 0.8f * m_texturWidth;
    m_chamfer1 = 0.8f * m_texturHeight;
    // The factor is 1 / sqrt(3): a regular hexagon measures sqrt(3) times its side between
    // parallel sides, so a texture 15 cm high gives a side of 8.66 cm.
    m_side = static_cast<float>(0.5773502795520422 * m_texturHeight);
    m_texturRotation = 0;
    for (int shape = 0; shape < 3; ++shape)
        BuildOutline(shape);
    // WriteShapeFields is about to replace whatever unreadable text had made this false.
    m_valid = true;
    WriteShapeFields();
    Redraw();
}

void TileDefinitionDialog::Redraw()
{
    // Nothing is painted here; the frames are only marked for their next WM_PAINT. DialogProc
    // calls this once more after Initialise, whose own calls are stopped by m_updating.
    if (!m_dialog || m_updating)
        return;
    InvalidateRect(GetDlgItem(m_dialog, kSingleFrame), nullptr, TRUE);
    InvalidateRect(GetDlgItem(m_dialog, kAssemblyFrame), nullptr, TRUE);
}

void TileDefinitionDialog::OnSpin(int spin, int delta)
{
    const int edit = spin == kTexturSpin ? kTexturRotation : kAssemblyRotation;
    float value = 0;
    if (!NumberEdit(GetDlgItem(m_dialog, edit), value, true) || value == FLT_MAX)
        value = 0;
    // The step is subtracted: 90 with a delta of 1 becomes 89.
    value -= static_cast<float>(delta);
    // Calls NumberEdit directly, not SetNumber, because the EN_CHANGE it causes must get through:
    // its handler stores the texture rotation.
    NumberEdit(GetDlgItem(m_dialog, edit), value, false);  // its change notice redraws
}

void TileDefinitionDialog::BuildRecord()
{
    // Starts from a copy of the built outline, so the record holds the last valid sizes even if an
    // edit is unreadable at that moment.
    TileRecord record = m_outlines[m_shape];
    record.squareCorners = m_shape == kShapeChamfered ? m_corners : 0;
    record.SetTexturFile(PreviewCanvas().Texture() ? PreviewCanvas().Name() : std::string());
    record.texturRotation = m_texturRotation;
    record.texturOriginX = m_originX;
    record.texturOriginY = m_originY;
    record.texturWidth = m_texturWidth;
    record.texturHeight = m_texturHeight;
    WriteTileRecord(record, m_last.data());
}

// The texture within the inset frame, its diagonal fitted and turned by the texture rotation,
// with the tile's outline inverted over it.
void TileDefinitionDialog::PaintSingle(HDC dc, HWND frame)
{
    const RECT client = PaintWhite(dc, frame);
    CTexturCanvas& canvas = PreviewCanvas();
    const EngineState& engine = Engine();
    lm2DContext* surface = canvas.Surface(0);
    if (!canvas.Texture() || !surface || m_pixelWidth <= 0 || m_pixelHeight <= 0 || !(m_texturWidth > 0) ||
        !(m_texturHeight > 0))
        return;
    const RECT area{client.left + kSingleInset, client.top + kSingleInset, client.right - kSingleInset,
                    client.bottom - kSingleInset};
    const float pw = static_cast<float>(m_pixelWidth), ph = static_cast<float>(m_pixelHeight);
    // Scaling by the diagonal makes the picture fit at every angle: 300 x 400 pixels have a
    // diagonal of 500, so an area 100 wide gives 0.2 and a picture of 60 x 80.
    const float scale = static_cast<float>(std::min(area.right - area.left, area.bottom - area.top)) /
                        std::sqrt(pw * pw + ph * ph);
    const float cx = static_cast<float>(area.left + area.right) / 2;
    const float cy = static_cast<float>(area.top + area.bottom) / 2;
    const float angle = (m_texturRotation == FLT_MAX ? 0.0f : m_texturRotation) * kRadiansPerDegree;
    const float c = std::cos(angle), s = std::sin(angle);
    const float hw = pw * scale / 2, hh = ph * scale / 2;
    // Corners counter-clockwise from the upper right (y up), turned, then to window y down.
    const float corners[4][4] = {{hw, hh, 1, -1}, {-hw, hh, 0, -1}, {-hw, -hh, 0, 0}, {hw, -hh, 1, 0}};
    lm2DVertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        const float x = corners[i][0], y = corners[i][1];
        vertices[i] = {cx + c * x - s * y, cy - (s * x + c * y), corners[i][2], corners[i][3]};
    }
    if (engine.render.lm2DClear)
        engine.render.lm2DClear(surface, SwapRedBlue(kDialogWhite));
    canvas.FillTextured(vertices, 4, 0);
    // Must precede XorPolygon, which draws straight into the window's DC; copied later, the
    // picture would cover the outline.
    canvas.Blit(dc, client, 0);
    const TileRecord& outline = m_outlines[m_shape];
    // Window pixels per cm, one factor for each axis, because the typed texture size need not keep
    // the bitmap's proportions. A picture drawn 60 pixels wide for 15 cm gives 4.
    const float kx = pw * scale / m_texturWidth, ky = ph * scale / m_texturHeight;
    std::vector<POINT> points;
    for (int i = 0; i < outline.pointCount; ++i) {
        const PointF p = outline.points[i];
        // The outline itself is not turned; the texture turns beneath it. A positive origin moves
        // it right and down.
        points.push_back(POINT{static_cast<LONG>(cx + (p.x + m_originX) * kx),
                               static_cast<LONG>(cy + (m_originY - p.y) * ky)});
    }
    if (!points.empty()) {
        points.push_back(points.front());
        XorPolygon(dc, points.data(), static_cast<int>(points.size()));
    }
}

// A surface tiled with the current shape and 0.5 cm joints, turned by the assembly rotation.
void TileDefinitionDialog::PaintAssembly(HDC dc, HWND frame)
{
    // Reset before the early returns, so that a frame left white does not keep the count of an
    // earlier painting.
    m_assemblyTiles = 0;
    const RECT client = PaintWhite(dc, frame);
    CTexturCanvas& canvas = PreviewCanvas();
    const EngineState& engine = Engine();
    lm2DContext* surface = canvas.Surface(1);
    if (!m_valid || !surface || client.right <= 0 || client.bottom <= 0)
        return;
    const TileRecord& outline = m_outlines[m_shape];
    PointF basis[2];
    float scale = 0;
    const float frameWidth = static_cast<float>(client.right), frameHeight = static_cast<float>(client.bottom);
    if (m_shape == kShapeHexagon) {
        if (!(m_side > 0))
            return;
        // The added 0.4330127 and 0.25 are the 0.5 cm joint times the cosine and sine of 30
        // degrees, the direction of this neighbour. They do not follow kJoint, so a new joint
        // width needs new numbers here.
        basis[0] = {1.5f * m_side + 0.4330127f, 0.8660254f * m_side + 0.25f};
        basis[1] = {0, 1.7320508f * m_side + kJoint};
        // A hexagon is two sides wide, so three of them span the frame.
        scale = frameWidth / (6 * m_side);
    } else {
        const float w = m_width[m_shape], h = m_height[m_shape];
        if (!(w > 0) || !(h > 0))
            return;
        basis[0] = {w + kJoint, 0};
        basis[1] = {0, h + kJoint};
        // The larger side fits three times: a 20 x 10 tile in a frame 300 pixels wide gets 300 /
        // 60 = 5 pixels per cm.
        scale = w >= h ? frameWidth / (3 * w) : frameHeight / (3 * h);
    }
    float rotation = 0;
    // The assembly rotation has no member; it is read from its edit at each painting, and
    // unreadable text counts as 0.
    if (!NumberEdit(GetDlgItem(m_dialog, kAssemblyRotation), rotation, true) || rotation == FLT_MAX)
        rotation = 0;
    const float angle = rotation * kRadiansPerDegree, c = std::cos(angle), s = std::sin(angle);
    // TileTexturCoordinates takes the texture's placement from a record, so a copy of the outline
    // is filled with the dialog's present values.
    TileRecord mapping = outline;
    mapping.texturRotation = m_texturRotation == FLT_MAX ? 0 : m_texturRotation;
    mapping.texturOriginX = m_originX;
    mapping.texturOriginY = m_originY;
    mapping.texturWidth = m_texturWidth;
    mapping.texturHeight = m_texturHeight;
    // The lattice starts at the frame's upper left corner and is walked from there.
    const float cx = 0, cy = 0;
    std::vector<lm2DVertex> vertices;
    // Starts inside out, so that the first point sets all four sides.
    RECT box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int i = 0; i < outline.pointCount; ++i) {
        const PointF p = outline.points[i];
        lm2DVertex vertex{cx + scale * (c * p.x - s * p.y), cy - scale * (s * p.x + c * p.y), 0, 0};
        TileTexturCoordinates(mapping, p, vertex.u, vertex.v);
        vertices.push_back(vertex);
        box.left = std::min<LONG>(box.left, static_cast<LONG>(vertex.x));
        box.top = std::min<LONG>(box.top, static_cast<LONG>(vertex.y));
        box.right = std::max<LONG>(box.right, static_cast<LONG>(vertex.x));
        box.bottom = std::max<LONG>(box.bottom, static_cast<LONG>(vertex.y));
    }
    PointF windowBasis[2];
    for (int i = 0; i < 2; ++i) {
        // Turned and scaled like the points, with y negated for the window. Unturned, a step of
        // 10.5 cm up at 4 pixels per cm becomes (0, -42), which the lines below reverse to (0,
        // 42).
        windowBasis[i] = {scale * (c * basis[i].x - s * basis[i].y), -scale * (s * basis[i].x + c * basis[i].y)};
        // The same lattice, walked downwards as the window's y runs.
        if (windowBasis[i].y < 0)
            windowBasis[i] = {-windowBasis[i].x, -windowBasis[i].y};
    }
    if (!canvas.Texture() || !(m_texturWidth > 0) || !(m_texturHeight > 0)) {
        // No texture yet: the shapes alone, in grey.
        HBRUSH grey = CreateSolidBrush(kUntexturedTile);
        const HGDIOBJ oldBrush = SelectObject(dc, grey);
        m_assemblyTiles = EnumerateTiles(vertices, windowBasis, client, box, [dc](const std::vector<lm2DVertex>& tile) {
            std::vector<POINT> points;
            for (const lm2DVertex& v : tile)
                points.push_back(POINT{static_cast<LONG>(v.x), static_cast<LONG>(v.y)});
            Polygon(dc, points.data(), static_cast<int>(points.size()));
        });
        // GDI does not delete a brush that is still selected into a DC, so the old one goes back
        // first.
        SelectObject(dc, oldBrush);
        DeleteObject(grey);
        return;
    }
    if (engine.render.lm2DClear)
        engine.render.lm2DClear(surface, SwapRedBlue(kDialogWhite));
    m_assemblyTiles = EnumerateTiles(engine.render, vertices, windowBasis, client, box, surface, canvas.Texture(),
                                     kUntexturedTile, true, true);
    canvas.Blit(dc, client, 1);
}

LRESULT TileDefinitionDialog::FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    TileDefinitionDialog& self = TileDefinition();
    // One procedure serves both frames, and the control id tells which preview and which saved
    // procedure belong to the window.
    const int index = GetDlgCtrlID(window) == kSingleFrame ? 0 : 1;
    const WNDPROC previous = self.m_framePrevious[index];
    if (!previous)
        return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_ERASEBKGND:
        // Claims the background as erased; the painting fills the whole client area with white, so
        // erasing too would only flicker.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        if (index == 0)
            self.PaintSingle(dc, window);
        else
            self.PaintAssembly(dc, window);
        // BeginPaint and EndPaint must bracket the drawing, or the area would stay invalid and
        // WM_PAINT would keep coming.
        EndPaint(window, &paint);
        return 0;
    }
    default:
        return CallWindowProcA(previous, window, message, wParam, lParam);
    }
}

void TileDefinitionDialog::Restore()
{
    const int frames[2] = {kSingleFrame, kAssemblyFrame};
    for (int i = 0; i < 2; ++i) {
        HWND frame = GetDlgItem(m_dialog, frames[i]);
        // Hands the frame back to its own procedure. The saved pointer is cleared in any case, so
        // a second call changes nothing.
        if (m_framePrevious[i] && IsWindow(frame))
            SetWindowLongPtrA(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_framePrevious[i]));
        m_framePrevious[i] = nullptr;
    }
}

INT_PTR TileDefinitionDialog::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    TileDefinitionDialog& self = TileDefinition();
    switch (message) {
    case WM_INITDIALOG:
        // Initialise fills many edits, whose change notices would otherwise read fields that are
        // not yet written.
        self.m_updating = true;
        self.Initialise(dialog);
        self.m_updating = false;
        self.Redraw();
        return TRUE;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (!header || header->code != UDN_DELTAPOS ||
            (header->idFrom != static_cast<UINT_PTR>(kTexturSpin) && header->idFrom != static_cast<UINT_PTR>(kAssemblySpin)))
            return FALSE;
        self.OnSpin(static_cast<int>(header->idFrom), reinterpret_cast<const NMUPDOWN*>(lParam)->iDelta);
        return TRUE;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        if (code == EN_CHANGE) {
            // The text comes from SetNumber or Initialise, so the members already hold the value
            // or are set by the caller.
            if (self.m_updating)
                return TRUE;
            if (id >= kFirstEdit && id < kFirstEdit + kFieldCount)
                self.ReadShapeEdit(id);
            else if (id >= kTexturWidthCm && id <= kTexturHeightDpi)
                self.TexturSizeChanged(id);
            else if (id == kTexturRotation) {
                float value = 0;
                // Unlike a shape field, an unreadable rotation does not keep its old value but
                // counts as 0.
                if (!NumberEdit(GetDlgItem(dialog, id), value, true) || value == FLT_MAX)
                    value = 0;
                self.m_texturRotation = value;
                self.Redraw();
            } else if (id == kAssemblyRotation)
                self.Redraw();
            return TRUE;
        }
        switch (id) {
        case kRadioSquare:
        case kRadioSquare + 1:
        case kRadioSquare + 2:
            self.ShowShape(id - kRadioSquare);
            return TRUE;
        case 2203:
        case 2204:
        case 2205:
        case 2206:
            self.ReadCorners();
            return TRUE;
        case kFillSurface:
            self.FillSurface();
            return TRUE;
        case kChooseFile:
            self.ChooseTextur();
            return TRUE;
        case kHelpButton: {
            char file[MAX_PATH + 1] = "";
            GetHelpFile(file);
            WinHelpA(dialog, file, HELP_CONTEXT, kHelpContext);
            return TRUE;
        }
        case IDOK:
            // The record is written before closing, and Restore runs before m_dialog is cleared
            // because it finds the frames through it.
            self.BuildRecord();
            self.Restore();
            self.m_dialog = nullptr;
            EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL:
            // m_last is not touched here, so cancelling keeps the record of the last OK.
            self.Restore();
            self.m_dialog = nullptr;
            EndDialog(dialog, 0);
            return TRUE;
        default:
            return FALSE;
        }
    }
    default:
        return FALSE;
    }
}

}  // namespace fliesen
