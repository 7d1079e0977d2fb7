#include "TestTopKernel.h"

TestTopKernel::TestTopKernel(bool selectAcrossTypes) : CtvKernel(selectAcrossTypes)
{
    preferences.Attach(this, &server, &preferences);
    Document().Attach(this, &server, &preferences);
    server.TakeLog();  // the declarations
}

TestTopKernel::~TestTopKernel() = default;

bool TestTopKernel::CanNameElement(int, const CtvString& name) { return !reservedNames.count(name); }
