// A text item of a data control with two numbers of the asker's choice.
#pragma once

#include "CtvStringData.h"

class CtvItemData : public CtvStringData {
public:
    explicit CtvItemData(const CtvString& text, int first = -1, int second = -1)
        : CtvStringData(text), m_first(first), m_second(second)
    {
    }
    explicit CtvItemData(int value, int first = -1, int second = -1)
        : CtvStringData(value), m_first(first), m_second(second)
    {
    }

    std::unique_ptr<CtvData> Clone() const override { return std::make_unique<CtvItemData>(*this); }

    int GetFirst() const { return m_first; }
    void SetFirst(int value) { m_first = value; }
    int GetSecond() const { return m_second; }
    void SetSecond(int value) { m_second = value; }

private:
    int m_first;  // -1 when not given
    int m_second;
};
