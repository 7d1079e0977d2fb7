// A reference-counted context: ports of a sharing context class hold the same one.
#pragma once

#include "CoglContext.h"
#include "image/CtvSharedObject.h"

class CtvglContext : public CtvSharedObject, public CoglContext {
public:
    ~CtvglContext() override = default;
    const CoglListSpace* GetListSpace() const override;
    CoglListSpace* GetListSpace() override;
};
