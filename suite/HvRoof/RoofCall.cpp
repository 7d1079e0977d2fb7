/*
 * Records the exports' calls in a bounded log, holds the queues of scripted answers and lets tests
 * read and clear both. Constructing a RoofCall appends an entry with result 0 and no reason;
 * Scripted, Return, ReturnValue or Refuse later completes that entry. They find it by running
 * number, not by position, because older entries drop off the front. Log and script are
 * function-local statics, so all calls in the process share them.
 */
#include "RoofCall.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "HvRoof/HvRoofTest.h"

namespace hvroof {
namespace {

struct LoggedCall {
    std::string name;
    std::vector<double> arguments;
    double result = 0;
    std::string reason;
};

// The most recent calls: a host that runs for hours must not grow without bound.
constexpr size_t kKeptCalls = 4096;

// Numbers start at 0 and are not reused. After 4100 calls the first four entries are gone,
// firstNumber is 4 and calls.front() is call number 4.
struct CallLog {
    std::deque<LoggedCall> calls;
    uint64_t firstNumber = 0;  // running number of calls.front()
};

CallLog& TheLog()
{
    static CallLog log;
    return log;
}

std::deque<LoggedCall>& Log() { return TheLog().calls; }

// Null once the call has left the log (the log was cleared or has moved on).
LoggedCall* CallNumbered(uint64_t number)
{
    CallLog& log = TheLog();
    if (number < log.firstNumber || number - log.firstNumber >= log.calls.size())
        return nullptr;
    return &log.calls[number - log.firstNumber];
}

std::map<std::string, std::deque<int32_t>>& Script()
{
    static std::map<std::string, std::deque<int32_t>> script;
    return script;
}

const LoggedCall* LoggedAt(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= Log().size())
        return nullptr;
    return &Log()[static_cast<size_t>(index)];
}

}  // namespace

RoofCall::RoofCall(const char* name, std::initializer_list<double> arguments) : m_name(name)
{
    CallLog& log = TheLog();
    // Taken before the push, when firstNumber plus size is the number the new entry will get.
    // Popping an old entry and raising firstNumber together keeps that sum growing by one per
    // call.
    m_number = log.firstNumber + log.calls.size();
    log.calls.push_back({name, arguments, 0, {}});
    if (log.calls.size() > kKeptCalls) {
        log.calls.pop_front();
        ++log.firstNumber;
    }
}

bool RoofCall::Scripted(int32_t& answer)
{
    // A queue whose answers are used up stays in the map, so an empty queue counts the same as no
    // queue.
    auto found = Script().find(m_name);
    if (found == Script().end() || found->second.empty())
        return false;
    answer = found->second.front();
    found->second.pop_front();
    // The answer is handed out even when the entry has already left the log; then it just goes
    // unrecorded.
    if (LoggedCall* call = CallNumbered(m_number)) {
        call->result = answer;
        call->reason = "scripted";
    }
    return true;
}

int32_t RoofCall::Return(int32_t result)
{
    if (LoggedCall* call = CallNumbered(m_number))
        call->result = result;
    return result;
}

double RoofCall::ReturnValue(double result)
{
    if (LoggedCall* call = CallNumbered(m_number))
        call->result = result;
    return result;
}

int32_t RoofCall::Refuse(const char* reason)
{
    if (LoggedCall* call = CallNumbered(m_number)) {
        call->result = 0;
        call->reason = reason;
    }
    return 0;
}

}  // namespace hvroof

using hvroof::LoggedAt;

extern "C" {

void HvRoofTest_ScriptAnswer(const char* function, int32_t answer)
{
    if (function)
        hvroof::Script()[function].push_back(answer);
}

void HvRoofTest_ClearScript() { hvroof::Script().clear(); }

int32_t HvRoofTest_CallCount() { return static_cast<int32_t>(hvroof::Log().size()); }

const char* HvRoofTest_CallName(int32_t index)
{
    const auto* call = LoggedAt(index);
    // The text belongs to the log entry, so a caller that keeps it must copy it before the entry
    // is pushed out or cleared.
    return call ? call->name.c_str() : nullptr;
}

int32_t HvRoofTest_CallArgumentCount(int32_t index)
{
    const auto* call = LoggedAt(index);
    return call ? static_cast<int32_t>(call->arguments.size()) : 0;
}

double HvRoofTest_CallArgument(int32_t index, int32_t argument)
{
    const auto* call = LoggedAt(index);
    if (!call || argument < 0 || static_cast<size_t>(argument) >= call->arguments.size())
        return 0;
    return call->arguments[static_cast<size_t>(argument)];
}

double HvRoofTest_CallResult(int32_t index)
{
    const auto* call = LoggedAt(index);
    return call ? call->result : 0;
}

const char* HvRoofTest_CallReason(int32_t index)
{
    const auto* call = LoggedAt(index);
    return call ? call->reason.c_str() : nullptr;
}

void HvRoofTest_ClearLog()
{
    // Moves the numbering past the entries about to go, so a RoofCall that is still running cannot
    // write into the entry of a later call. It has to precede the clear, which sets the size to 0.
    hvroof::TheLog().firstNumber += hvroof::Log().size();
    hvroof::Log().clear();
}

}  // extern "C"
