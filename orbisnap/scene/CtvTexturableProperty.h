// Whether a value stands for a texture rather than a colour, and the texture it stands for.
#pragma once

class CsgTexture;

class CtvTexturableProperty {
public:
    bool IsTextured() const { return m_textured; }
    void SetTextured(bool on) { m_textured = on; }
    CsgTexture* GetTexture() const { return m_texture; }
    // Also switches to texture mode, for a null texture too.
    void SetTexture(CsgTexture* texture)
    {
        m_texture = texture;
        m_textured = true;
    }

private:
    bool m_textured = false;
    CsgTexture* m_texture = nullptr;  // not owned
};
