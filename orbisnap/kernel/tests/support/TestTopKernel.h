// The kernels joined as the top kernel joins them, for the tests of the kernels.
#pragma once

#include <set>

#include "core/CtvString.h"
#include "kernel/CtvKernel.h"
#include "kernel/tests/KernelTestSupport.h"
#include "publish/CtvPreferences.h"

// Stands for the preferences kernel: a live record that the tests set as they need.
class TestPreferencesKernel : public CtvSubKernel {
public:
    void DeclareIds() override {}
    CtvPreferences& GetPreferences() override { return preferences; }

    CtvPreferences preferences;
};

// One object of the document kernel and the kernels joined with it, itself the handler of every
// action, attached to a recording data server and to a preferences record of its own. Element
// names in `reservedNames` are refused, as the top kernel refuses its reserved words.
//
// The kernels' operations of the same name (the sub-kernel's, GetDatabase...) are reached through
// Document() and the kernels' own accessors.
class TestTopKernel : public CtvKernel {
public:
    explicit TestTopKernel(bool selectAcrossTypes = false);
    ~TestTopKernel() override;

    CtvKernel& Document() { return *this; }

    bool CanNameElement(int id, const CtvString& name) override;

    RecordingDataServer server;
    TestPreferencesKernel preferences;
    std::set<CtvString> reservedNames;
};
