// What the scene graph lends the project database: the builder of mesh nodes from a project
// file's mesh elements (and, with it, the exchange of the scene-graph steps of a project file).
// The program and the tests install them once at start; a database takes what is installed when
// it is made.
#pragma once

class CsgGroup;
class CtvmlMesh;

// Fills the defaults every new project database starts with.
void CsgRegisterSceneServices();

// The default mesh callback: a new mesh node built from the element, its material groups raised
// by materialBase; null, with nothing left behind, when the element cannot be read.
CsgGroup* CsgReadMeshNode(CtvmlMesh* element, int materialBase);
