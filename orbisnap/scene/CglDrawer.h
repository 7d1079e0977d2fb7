// A drawer walks a mesh once per change and keeps what it found ready for OpenGL, so that every
// frame is drawn again from its arrays. Owners call Invalidate when the mesh changed, Build with the
// mesh and a filter, then Draw on every frame; Draw answers false when there is nothing to draw,
// which owners take as a request to build again.
#pragma once

class CglSubDrawer;
class CtvTopoMesh;

class CglDrawer {
public:
    CglDrawer() = default;
    virtual ~CglDrawer() = default;
    CglDrawer(const CglDrawer&) = delete;
    CglDrawer& operator=(const CglDrawer&) = delete;

    // The filter may be null: then every element is taken.
    virtual bool Build(CtvTopoMesh* mesh, CglSubDrawer* filter) = 0;
    virtual bool Draw() = 0;
    virtual void Invalidate() { m_valid = false; }
    // Whether a build has happened since the last Invalidate.
    virtual bool IsValid() const { return m_valid; }
    virtual void Validate() { m_valid = true; }

private:
    bool m_valid = false;
};
