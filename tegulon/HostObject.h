// A host object reached late-bound, by member name: a failed call raises TegulonError with the
// host's description of the failure.
//
//     HostObject app(halvo);
//     const LONG group = HostObject::Long(app.Call("NewToolGroup", {LONG{0x20004}}));
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "com/CComDispatchDriver.h"
#include "com/CComVariant.h"

namespace tegulon {

class HostObject {
public:
    HostObject() = default;
    explicit HostObject(IDispatch* object) : m_object(object) {}
    // The object a variant holds (VT_DISPATCH or VT_UNKNOWN answering IDispatch); empty for
    // Nothing.
    static HostObject From(const VARIANT& value);

    bool IsNothing() const { return !m_object; }
    IDispatch* Get() const { return m_object; }
    bool SameObject(const HostObject& other) const;

    // Raise TegulonError (object required) on Nothing, and with the host's description when the
    // call fails.
    CComVariant Call(const char* member, std::initializer_list<CComVariant> arguments = {});
    // Arguments may hold references (VT_BYREF) that the member writes.
    CComVariant CallWithOutputs(const char* member, std::span<VARIANT> arguments);
    // A member whose last parameters are by reference, of the types of `outputs` (their values go
    // in): what it wrote there, in order; the member's own result in `result` when given.
    std::vector<CComVariant> CallForOutputs(const char* member, std::initializer_list<CComVariant> inputs,
                                            std::initializer_list<CComVariant> outputs, CComVariant* result = nullptr);
    // Whether the object is of the host's interface `iid` (a wall, a support, ...).
    bool Supports(REFIID iid) const;
    CComVariant Property(const char* name);
    HostObject Object(const char* name) { return From(Property(name)); }
    // A host collection's "Count" and its "Item"(index), counting from 1.
    LONG Count() { return Long(Property("Count")); }
    HostObject Item(LONG index) { return From(Call("Item", {index})); }
    void SetProperty(const char* name, const CComVariant& value);

    // Conversions of results, raising TegulonError for a value that does not convert.
    static LONG Long(const VARIANT& value);
    static double Double(const VARIANT& value);
    static bool Bool(const VARIANT& value);
    static std::string Text(const VARIANT& value);

private:
    void Require(const char* member) const;
    [[noreturn]] void Fail(const char* member, HRESULT result) const;

    mutable CComDispatchDriver m_object;
};

// A pointer-sized integer as the host takes window handles and user data.
CComVariant PointerVariant(LONG_PTR value);

}  // namespace tegulon
