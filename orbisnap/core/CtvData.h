// An item of a data control's item table.
#pragma once

#include <memory>

// Items are owned by the record that holds them; copying a record copies its items.
class CtvData {
public:
    virtual ~CtvData() = default;

    virtual std::unique_ptr<CtvData> Clone() const { return std::make_unique<CtvData>(*this); }
};
