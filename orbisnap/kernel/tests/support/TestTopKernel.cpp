#include "TestTopKernel.h"

TestTopKernel::TestTopKernel(bool selectAcrossTypes) : CtvKernel(selectAcrossTypes)
{
    // In the top kernel's order: the document kernel first.
    preferences.Attach(this, &server, &preferences);
    Document().Attach(this, &server, &preferences);
    Shots().Attach(this, &server, &preferences);
    server.TakeLog();  // the declarations
}

TestTopKernel::~TestTopKernel() = default;

bool TestTopKernel::CanNameElement(int, const CtvString& name) { return !reservedNames.count(name); }
