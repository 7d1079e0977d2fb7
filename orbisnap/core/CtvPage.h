// A page of a page container, as the framework-neutral code sees it.
#pragma once

class CtvPage {
public:
    virtual ~CtvPage() = default;
};
