// Announces that a project element got a new name.
#pragma once

#include "KernelNotifierFamilies.h"
#include "core/CtvNotifier.h"

class CtvElementRenamedNotifier : public CtvNotifier {
public:
    explicit CtvElementRenamedNotifier(int element) : CtvNotifier(kElementRenamedNotifierFamily, 0), m_element(element) {}

    int GetElementId() const { return m_element; }

private:
    int m_element;
};
