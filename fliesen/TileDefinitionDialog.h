// Dialog 101, the tile definition: the user picks a shape and its sizes, a texture bitmap with its
// real size, rotation and origin, sees one tile over the texture and a tiled surface, and gets a
// 376-byte tile record on OK. One dialog at a time; the last record outlives it.
#pragma once

#include <array>
#include <cstdint>

#include "fliesen/TileRecord.h"
#include "win/WinTypes.h"

namespace fliesen {

constexpr int kTileDefinitionDialog = 101;

class TileDefinitionDialog {
public:
    // Remembered for centring the dialog later.
    void RememberOwner(HWND owner);
    // Runs the dialog modally over `owner`; 1 after OK (the record built), 0 after cancel.
    int Run(HWND owner);
    // The last record built on OK; its magic is zero until the first OK.
    const std::array<uint8_t, kTileRecordSize>& LastRecord() const { return m_last; }

    HWND Window() const { return m_dialog; }
    bool ValuesValid() const { return m_valid; }
    // Tiles drawn by the last assembly preview (0 when it was left undrawn).
    int AssemblyTilesDrawn() const { return m_assemblyTiles; }

private:
    static INT_PTR DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Initialise(HWND dialog);
    void TakeSizesFrom(const TileRecord& record);
    void BuildOutline(int shape);
    void ShowShape(int shape);
    void WriteShapeFields();
    void ReadShapeEdit(int id);
    void ReadCorners();
    void TexturSizeChanged(int id);
    void WriteTexturSize(int changedId);
    void ChooseTextur();
    bool LoadTextur(const std::string& name);
    void FillSurface();
    void Redraw();
    void OnSpin(int spin, int delta);
    void BuildRecord();
    void PaintSingle(HDC dc, HWND frame);
    void PaintAssembly(HDC dc, HWND frame);
    void SetNumber(int id, float value);
    void Restore();

    HWND m_dialog = nullptr;
    HWND m_owner = nullptr;
    RECT m_ownerRect{0, 0, 0, 0};
    bool m_ownerKnown = false;
    WNDPROC m_framePrevious[2] = {nullptr, nullptr};

    int m_shape = kShapeRectangle;
    float m_height[2] = {10, 10};  // square, chamfered square
    float m_width[2] = {10, 10};
    float m_chamfer1 = 8, m_chamfer2 = 8;
    uint16_t m_corners = 0;
    float m_side = 5;
    float m_originX = 0, m_originY = 0;
    float m_texturRotation = 0;
    float m_texturWidth = 20, m_texturHeight = 20;
    int m_pixelWidth = 0, m_pixelHeight = 0;  // of the loaded texture; 0 without one
    TileRecord m_outlines[3];
    bool m_valid = true;
    bool m_updating = false;  // fields being written: their change notices are ours
    int m_assemblyTiles = 0;

    TileRecord m_source;  // the record the dialog edits, when it took one over
    bool m_hasSource = false;
    std::array<uint8_t, kTileRecordSize> m_last{};
};

TileDefinitionDialog& TileDefinition();

}  // namespace fliesen
