// Late-bound calls: Invoke finds a member by DISPID in a table and GetIDsOfNames by name in a
// hash, so neither grows with the number of members an object has.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "com/CComPtr.h"
#include "com/CComVariant.h"
#include "com/ComObject.h"
#include "com/DispatchImpl.h"

namespace {

// The table that Members::DispatchMembers hands out. That method is static and takes no argument,
// so each benchmark sets this pointer before it creates or calls an object. The table itself is a
// local of the benchmark function, so the pointer must not be used after that function returns.
const com::DispatchTable* g_members = nullptr;

// An object with `count` methods "Member0" ... taking a text and a number.
class Members final : public com::ComObject<com::DispatchImpl<Members>> {
public:
    static const com::DispatchTable& DispatchMembers() { return *g_members; }
    // A running sum of the number arguments, not a count by itself; it equals the number of calls
    // here because the number passed is 1.
    LONG calls = 0;
};

com::DispatchTable MakeTable(int count)
{
    std::vector<com::DispatchTable::Member> members;
    // DISPIDs start at 1 because 0 is DISPID_VALUE, the default member. With a count of 10,
    // Member0 gets 1 and Member9 gets 10.
    for (int i = 0; i < count; ++i)
        members.push_back({"Member" + std::to_string(i), i + 1, DISPATCH_METHOD, {VT_BSTR, VT_I4},
                           [](void* object, com::DispatchCall& call) {
                               static_cast<Members*>(object)->calls += call.Arguments().Long(1);
                               return S_OK;
                           }});
    return com::DispatchTable(std::move(members));
}

void InvokeByDispid(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const com::DispatchTable table = MakeTable(count);
    g_members = &table;
    CComPtr<Members> object;
    object.Attach(com::NewObject<Members>());
    // DISPPARAMS holds arguments last to first, so the number sits at index 0 and the text at
    // index 1, while the handler reads the number as argument 1.
    CComVariant arguments[2] = {CComVariant(LONG(1)), CComVariant("text")};  // reversed
    DISPPARAMS params{arguments, nullptr, 2, 0};
    // The member added last, where a search from the front of the table would take longest.
    const DISPID last = count;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            object->Invoke(last, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(InvokeByDispid)->Arg(10)->Arg(100)->Arg(1000);

void IdOfName(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const com::DispatchTable table = MakeTable(count);
    g_members = &table;
    CComPtr<Members> object;
    object.Attach(com::NewObject<Members>());
    const std::string number = std::to_string(count - 1);
    // The capitals differ from the registered "Member" spelling, so a match needs a lookup that
    // ignores case. The digits are ASCII, so widening each char gives the right UTF-16 unit; a
    // count of 10 asks for "MEMBER9".
    std::u16string name = u"MEMBER" + std::u16string(number.begin(), number.end());
    LPOLESTR names[1] = {name.data()};
    DISPID id = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(IdOfName)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace
