// The kernels joined as the top kernel joins them, for the tests of the kernels.
#pragma once

#include <set>

#include "core/CtvString.h"
#include "kernel/CshotKernel.h"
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

// One object of the document kernel and the shot kernel, itself the handler of every action,
// attached to a recording data server and to a preferences record of its own. Element names in
// `reservedNames` are refused, as the top kernel refuses its reserved words.
//
// Operations that both kernels have (those of the sub-kernel) are reached through Document() and
// Shots(); the project through GetDatabase().
class TestTopKernel : public CtvKernel, public CshotKernel {
public:
    explicit TestTopKernel(bool selectAcrossTypes = false);
    ~TestTopKernel() override;

    CtvKernel& Document() { return *this; }
    CshotKernel& Shots() { return *this; }
    CtvDatabase& GetDatabase() { return Document().GetDatabase(); }

    bool CanNameElement(int id, const CtvString& name) override;

    RecordingDataServer server;
    TestPreferencesKernel preferences;
    std::set<CtvString> reservedNames;
};
