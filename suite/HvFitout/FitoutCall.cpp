/*
 * Keeps the log of export calls and the queues of scripted results that tests read and fill. An
 * export constructs a FitoutCall, which appends an entry, and then ends through Scripted, Return
 * or Refuse, which complete that entry. Entries are found again by a running number, because the
 * log may drop its oldest calls or be cleared in between. All of it shares one unlocked static
 * state.
 */
#include "FitoutCall.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "HvFitout/HvFitoutTest.h"

namespace hvfitout {
namespace {

struct LoggedCall {
    std::string name;
    std::vector<double> arguments;
    double result = 0;
    std::string reason;
};

// Only the latest calls are kept, so that a long-running host does not grow without bound.
constexpr size_t kKeptCalls = 4096;

struct CallState {
    std::deque<LoggedCall> calls;
    uint64_t firstNumber = 0;  // running number of calls.front()
    std::map<std::string, std::deque<double>> script;
};

CallState& State()
{
    static CallState state;
    return state;
}

// Turns a running number into its entry, or null once that entry is gone. With firstNumber 10 and
// 5 calls kept, number 12 is calls[2], while 9 and 15 give null. The lower bound is tested first
// so that the unsigned subtraction cannot wrap.
LoggedCall* Numbered(uint64_t number)
{
    CallState& state = State();
    if (number < state.firstNumber || number - state.firstNumber >= state.calls.size())
        return nullptr;
    return &state.calls[number - state.firstNumber];
}

// Test indexes count from the oldest call still kept, so they shift when old calls are dropped.
const LoggedCall* At(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= State().calls.size())
        return nullptr;
    return &State().calls[static_cast<size_t>(index)];
}

}  // namespace

FitoutCall::FitoutCall(const char* name, std::initializer_list<double> arguments) : m_name(name)
{
    CallState& state = State();
    // Taken before the push, this is the number the new entry is about to get.
    m_number = state.firstNumber + state.calls.size();
    state.calls.push_back({name, arguments, 0, {}});
    if (state.calls.size() > kKeptCalls) {
        state.calls.pop_front();
        ++state.firstNumber;
    }
}

// Uses up one queued result per call, in the order queued; with none left the export does its real
// work.
bool FitoutCall::Scripted(double& result)
{
    auto found = State().script.find(m_name);
    if (found == State().script.end() || found->second.empty())
        return false;
    result = found->second.front();
    found->second.pop_front();
    if (LoggedCall* call = Numbered(m_number)) {
        call->result = result;
        call->reason = "scripted";
    }
    return true;
}

double FitoutCall::Return(double result)
{
    if (LoggedCall* call = Numbered(m_number))
        call->result = result;
    return result;
}

int32_t FitoutCall::Refuse(const char* reason)
{
    if (LoggedCall* call = Numbered(m_number)) {
        call->result = 0;
        call->reason = reason;
    }
    return 0;
}

}  // namespace hvfitout

extern "C" {

void HvFitoutTest_ScriptResult(const char* function, int32_t calls, double result)
{
    for (int32_t i = 0; function && i < calls; ++i)
        hvfitout::State().script[function].push_back(result);
}

void HvFitoutTest_ClearScript() { hvfitout::State().script.clear(); }

int32_t HvFitoutTest_CallCount() { return static_cast<int32_t>(hvfitout::State().calls.size()); }

const char* HvFitoutTest_CallName(int32_t index)
{
    const auto* call = hvfitout::At(index);
    return call ? call->name.c_str() : nullptr;
}

int32_t HvFitoutTest_CallArgumentCount(int32_t index)
{
    const auto* call = hvfitout::At(index);
    return call ? static_cast<int32_t>(call->arguments.size()) : 0;
}

double HvFitoutTest_CallArgument(int32_t index, int32_t argument)
{
    const auto* call = hvfitout::At(index);
    if (!call || argument < 0 || static_cast<size_t>(argument) >= call->arguments.size())
        return 0;
    return call->arguments[static_cast<size_t>(argument)];
}

double HvFitoutTest_CallResult(int32_t index)
{
    const auto* call = hvfitout::At(index);
    return call ? call->result : 0;
}

const char* HvFitoutTest_CallReason(int32_t index)
{
    const auto* call = hvfitout::At(index);
    return call ? call->reason.c_str() : nullptr;
}

void HvFitoutTest_ClearLog()
{
    // The numbers move on before the entries go, so a FitoutCall still alive cannot write into an
    // entry logged later.
    hvfitout::State().firstNumber += hvfitout::State().calls.size();
    hvfitout::State().calls.clear();
}

}  // extern "C"
