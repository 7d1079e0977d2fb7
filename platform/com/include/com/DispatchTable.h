// The members an object offers for late binding, by name and DISPID, and the calls into them.
//
//     const com::DispatchTable& Control::DispatchMembers()
//     {
//         static const com::DispatchTable table = com::MakeDispatchTable<Control>({
//             {"LoadFile", 5, DISPATCH_METHOD, {VT_BSTR, VT_BSTR},
//              [](Control& c, com::DispatchCall& call) { return c.LoadFile(call.Arguments().Text(0), ...); }},
//             {"Mode", 10, DISPATCH_PROPERTYGET, {}, ...},
//             {"Mode", 10, DISPATCH_PROPERTYPUT, {VT_I4}, ...},
//         });
//         return table;
//     }
//
// Names are found ignoring case. Invoke checks the argument count (DISP_E_BADPARAMCOUNT) and
// converts each argument to its declared type (DISP_E_TYPEMISMATCH, with the argument's place in
// *argumentError); a parameter declared VT_BYREF | type takes only a reference to that type (or to
// a VARIANT holding it), so that the member can write its output there. VT_VARIANT takes anything.
// A property put's value is its last parameter, passed as the named argument DISPID_PROPERTYPUT.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

#include "com/DispatchArguments.h"

namespace com {

class DispatchTable {
public:
    struct Member {
        std::string name;
        DISPID id;
        WORD kind;  // DISPATCH_METHOD, DISPATCH_PROPERTYGET or DISPATCH_PROPERTYPUT
        std::vector<VARTYPE> parameters;
        std::function<HRESULT(void* object, DispatchCall& call)> handler;
    };

    explicit DispatchTable(std::vector<Member> members);

    // DISP_E_UNKNOWNNAME (with DISPID_UNKNOWN in place) for a name not in the table; parameter
    // names (names after the first) are not known either.
    HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, DISPID* ids) const;
    HRESULT Invoke(void* object, DISPID id, REFIID iid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argumentError) const;
    // The member's name; null for an unknown DISPID.
    const std::string* NameOf(DISPID id) const;

private:
    const Member* Find(DISPID id, WORD flags) const;

    std::vector<Member> m_members;
    std::unordered_map<std::string, DISPID> m_idsByName;  // upper-case names
    std::unordered_map<DISPID, std::vector<size_t>> m_membersById;
};

template <class T>
struct DispatchMember {
    const char* name;
    DISPID id;
    WORD kind;
    std::vector<VARTYPE> parameters;
    HRESULT (*handler)(T& object, DispatchCall& call);
};

template <class T>
DispatchTable MakeDispatchTable(std::initializer_list<DispatchMember<T>> members)
{
    std::vector<DispatchTable::Member> erased;
    for (const DispatchMember<T>& m : members) {
        auto handler = m.handler;
        erased.push_back({m.name, m.id, m.kind, m.parameters, [handler](void* object, DispatchCall& call) {
                              return handler(*static_cast<T*>(object), call);
                          }});
    }
    return DispatchTable(std::move(erased));
}

}  // namespace com
