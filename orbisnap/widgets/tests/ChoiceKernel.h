// The kernel's side of a widget with a list of choices, for the list and combo box tests: the
// rows it offers under the list id, the key it holds under the value id, and the keys it was sent.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/CtvDataControl.h"
#include "core/CtvDataServerPart.h"

namespace widget_test {

class ChoiceKernelPart : public CtvDataServerPart {
public:
    ChoiceKernelPart(int valueId, int listId) : m_valueId(valueId), m_listId(listId) {}

    void DeclareIds() override
    {
        RegisterValue(m_valueId);
        RegisterValue(m_listId);
    }
    void GetValue(CtvDataControl* c) override
    {
        if (c->GetData() == m_listId) {
            c->ClearItems();
            for (const auto& [rowKey, text] : rows)
                c->AddItem(rowKey, text.c_str());
        } else {
            c->SetIntValue2(key);
        }
    }
    void SetValue(CtvDataControl* c) override { committed.push_back(c->GetIntValue2()); }

    std::map<int, std::string> rows;
    int key = -1;
    std::vector<int> committed;

private:
    int m_valueId;
    int m_listId;
};

}  // namespace widget_test
