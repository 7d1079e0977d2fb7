// Checks shared by the editor operation tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "mesh/tests/support/MeshInvariants.h"
#include "mesh/tests/support/MeshSnapshot.h"
#include "mesh/CtvTopoMesh.h"

// Runs the operation on the mesh and expects the refusal code with the mesh exactly as it was.
template <class Operation>
void ExpectRefused(CtvTopoMesh& mesh, int code, Operation operation, const std::string& what)
{
    const std::string before = MeshSnapshot(mesh);
    EXPECT_EQ(operation(), code) << what;
    EXPECT_EQ(MeshSnapshot(mesh), before) << what;
    EXPECT_EQ(CheckMeshInvariants(mesh), "") << what;
}

// After an operation: the mesh is consistent, and the next top-level delete (currentMark moved
// first, as every caller does) is not refused because of a mark the operation left behind.
inline void ExpectUsableAfter(CtvTopoMesh& mesh, const std::string& what)
{
    EXPECT_EQ(CheckMeshInvariants(mesh), "") << what;
    if (mesh.GetFaceCount() == 0)
        return;
    ++mesh.currentMark;
    EXPECT_TRUE(mesh.DeleteFace(mesh.faces.ElementAt(mesh.GetFaceCount() - 1))) << what;
    EXPECT_EQ(CheckMeshInvariants(mesh), "") << what;
}
