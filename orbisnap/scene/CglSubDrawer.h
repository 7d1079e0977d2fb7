// A filter that decides which elements of a mesh a drawer takes: faces for the face drawers,
// edges for the line drawer. The base takes everything.
#pragma once

class CtvEdge;
class CtvFace;
class CtvTopoMesh;

class CglSubDrawer {
public:
    virtual ~CglSubDrawer() = default;

    virtual bool Accept(const CtvFace* face);
    virtual bool Accept(const CtvEdge* edge);
    // Around one build, before the first and after the last element offered.
    virtual void BeginBuild(CtvTopoMesh* mesh);
    virtual void EndBuild(CtvTopoMesh* mesh);
};

// The faces that carry no material.
class CglDefaultSubDrawer : public CglSubDrawer {
public:
    using CglSubDrawer::Accept;
    bool Accept(const CtvFace* face) override;
};
