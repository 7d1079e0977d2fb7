#include "CsgSceneServices.h"

#include <memory>

#include "CsgMesh.h"
#include "CsgSceneExchange.h"
#include "core/CtvDatabase.h"

void CsgRegisterSceneServices()
{
    // Set here, not by a static object: a static library drops an object that nothing refers to.
    CtvDatabase::DefaultMeshCallback() = &CsgReadMeshNode;
    static CsgSceneExchange exchange;
    CtvDatabase::DefaultSceneExchange() = &exchange;
}

CsgGroup* CsgReadMeshNode(CtvmlMesh* element, int materialBase)
{
    auto node = std::make_unique<CsgMesh>();
    if (!node->ReadFromElement(element, materialBase))
        return nullptr;
    return node.release();
}
