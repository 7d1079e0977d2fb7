/*
 * Serves late-bound members that let a test exercise a property, a return value, by-reference
 * outputs, a raised exception and events. DispatchMembers builds one table, on its first call,
 * that all objects share; each entry pairs a member id and call kind with a handler that gets the
 * object and the call. Caption is the state the handlers share: the put stores it, the get returns
 * it and RaiseTicks sends it along with each event.
 */
#include "TestAutomation.h"

#include <cctype>

#include "com/CComVariant.h"

const com::DispatchTable& TestAutomation::DispatchMembers()
{
    using Call = com::DispatchCall;
    static const com::DispatchTable table = com::MakeDispatchTable<TestAutomation>({
        {"Caption", comtest::kCaption, DISPATCH_PROPERTYGET, {},
         [](TestAutomation& self, Call& call) {
             call.Result().vt = VT_BSTR;
             call.Result().bstrVal = com::BstrFromUtf8(self.m_caption);
             return S_OK;
         }},
        {"Caption", comtest::kCaption, DISPATCH_PROPERTYPUT, {VT_BSTR},
         [](TestAutomation& self, Call& call) {
             self.m_caption = call.Arguments().Text(0);
             return S_OK;
         }},
        {"Describe", comtest::kDescribe, DISPATCH_METHOD, {VT_BSTR, VT_I4},
         [](TestAutomation&, Call& call) {
             const std::string text = call.Arguments().Text(0) + "/" + std::to_string(call.Arguments().Long(1));
             call.Result().vt = VT_BSTR;
             call.Result().bstrVal = com::BstrFromUtf8(text);
             return S_OK;
         }},
        {"Measure", comtest::kMeasure, DISPATCH_METHOD, {VT_BSTR, VT_BYREF | VT_I4, VT_BYREF | VT_BSTR},
         [](TestAutomation&, Call& call) {
             std::string text = call.Arguments().Text(0);
             // The length is taken before the letters change and counts UTF-8 bytes, so "é" counts
             // as 2.
             const HRESULT length = call.Arguments().SetOutput(1, CComVariant(static_cast<LONG>(text.size())));
             for (char& c : text)
                 c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
             // Both outputs are attempted even if the first fails; the first failure is the one
             // returned.
             const HRESULT upper = call.Arguments().SetOutput(2, CComVariant(text.c_str()));
             return FAILED(length) ? length : upper;
         }},
        {"Refuse", comtest::kRefuse, DISPATCH_METHOD, {},
         [](TestAutomation&, Call& call) { return call.Raise("The test object refuses this call.", E_ABORT, "ComTest"); }},
        {"RaiseTicks", comtest::kRaiseTicks, DISPATCH_METHOD, {VT_I4},
         [](TestAutomation& self, Call& call) {
             // A count of 2 fires indexes 0 and 1; zero or less fires nothing and still succeeds.
             for (LONG i = 0; i < call.Arguments().Long(0); ++i)
                 self.m_events.Fire(comtest::kTick, {CComVariant(i), CComVariant(self.m_caption.c_str())});
             return S_OK;
         }},
    });
    return table;
}
