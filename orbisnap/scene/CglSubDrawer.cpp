/*
 * Supplies the accept-all defaults and empty build hooks that filters override, plus the filter
 * for faces without material.
 */
#include "CglSubDrawer.h"

#include "mesh/CtvFace.h"

bool CglSubDrawer::Accept(const CtvFace*) { return true; }

bool CglSubDrawer::Accept(const CtvEdge*) { return true; }

void CglSubDrawer::BeginBuild(CtvTopoMesh*) {}

void CglSubDrawer::EndBuild(CtvTopoMesh*) {}

bool CglDefaultSubDrawer::Accept(const CtvFace* face) { return face && face->HasNoMaterial(); }
