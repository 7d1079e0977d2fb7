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
