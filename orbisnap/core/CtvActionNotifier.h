// The announcement that an action was recorded, took the history with it, was taken back or redone.
#pragma once

#include "CtvNotifier.h"

class CtvAction;

// Published by the action manager with no family, so nobody receives it: nothing in the program
// listens for single actions; the kernels announce the model's changes themselves.
class CtvActionNotifier : public CtvNotifier {
public:
    explicit CtvActionNotifier(CtvAction* action) : m_action(action) {}

    CtvAction* GetAction() const { return m_action; }

private:
    CtvAction* m_action;  // not owned
};
