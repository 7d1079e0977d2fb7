// The document kernel: the project database and the undo history of its edits.
#pragma once

#include "CtvSubKernel.h"
#include "core/CtvActionManager.h"
#include "core/CtvDatabase.h"

// Every other kernel reaches the project and the action manager through it. It exists as the
// first kernel joined into the top kernel.
class CtvKernel : public CtvSubKernel {
public:
    CtvKernel();
    ~CtvKernel() override;

    void DeclareIds() override;

    CtvDatabase& GetDatabase() { return m_database; }
    const CtvDatabase& GetDatabaseConst() const { return m_database; }
    CtvActionManager& GetActionManager() { return m_actionManager; }

private:
    CtvDatabase m_database;  // names kept unique
    CtvActionManager m_actionManager;
};
