// The wizard's OpenGL view of an image mapped onto 3D quads. Quads whose texture piece would pass
// the GL texture size are split until every piece fits, and every piece is uploaded at powers of
// two. It draws nothing itself: a subclass lays out the quads and paints.
#pragma once

#include "widgets/CtwGLWidget.h"

class CtvImage;
struct CstimQuadCorner {
    float x, y, z;
};

class CstimGLViewWarped : public CtwGLWidget {
public:
    CstimGLViewWarped();
    ~CstimGLViewWarped() override;

    // Not owned: the page that sets it keeps it alive while it is shown.
    virtual void SetTexture(CtvImage* image) { m_texture = image; }
    CtvImage* GetTexture() const { return m_texture; }

    // The quad p1..p4 with the part (uMin, vMin)-(uMax, vMax) of the image on it; u runs left to
    // right, v bottom to top, both over 0..1. False when a piece could not be uploaded (an image
    // type GL takes no upload of, or a piece of no size).
    bool DrawWarpedQuad(const CtvImage& image, const CstimQuadCorner& p1, const CstimQuadCorner& p2,
                        const CstimQuadCorner& p3, const CstimQuadCorner& p4, double uMin, double vMin, double uMax,
                        double vMax);
    // The largest texture side pieces may have: the driver's limit.
    virtual int GetMaxTextureSize();
    // The display list id, -1 when none.
    int GetDisplayList() const { return m_list; }
    // Texture pieces uploaded since the view was made.
    int GetPieceCount() const { return m_pieces; }

    // The GL area.
    void OnAttached() override;
    void ClearBackground() override;
    void DrawContents() override {}
    void OnReleasing() override;
    // The document's tool controller while there is a document; the widget itself otherwise.
    CtvTool* GetTool() override;

protected:
    CtvImage* m_texture = nullptr;
    int m_list = -1;
    int m_pieces = 0;
};
