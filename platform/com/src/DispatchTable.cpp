/*
 * Serves IDispatch calls from a table of members. A name is folded and looked up to give a DISPID,
 * and the DISPID together with the call's flags selects one entry, whose handler runs on arguments
 * already converted to the declared parameter types. Invoke owns the converted arguments and the
 * result VARIANT while the handler runs, and the handler reaches them through DispatchArguments
 * and DispatchCall. A small ITypeInfo over the same table answers questions about names and sends
 * calls back through the object's own IDispatch.
 */
#include "com/DispatchTable.h"

#include <cstring>

#include "TypeSizes.h"
#include "com/Bstr.h"
#include "com/ComObject.h"
#include "com/DispatchImpl.h"
#include "win/WinText.h"

namespace com {

// ---- DispatchArguments and DispatchCall ----

bool DispatchArguments::Converted(UINT index, VARTYPE type, VARIANT& out) const
{
    // Initialised before the range check, so out is a valid empty VARIANT even when no conversion
    // is tried, and VariantChangeType finds nothing in it to release.
    VariantInit(&out);
    return index < m_count && SUCCEEDED(VariantChangeType(&out, &(*this)[index], 0, type));
}

// A missing argument and one that does not convert both read as 0. Here and in Double and Bool the
// converted VARIANT is not cleared, as these types own no memory.
LONG DispatchArguments::Long(UINT index) const
{
    VARIANT v;
    return Converted(index, VT_I4, v) ? v.lVal : 0;
}

double DispatchArguments::Double(UINT index) const
{
    VARIANT v;
    return Converted(index, VT_R8, v) ? v.dblVal : 0.0;
}

bool DispatchArguments::Bool(UINT index) const
{
    VARIANT v;
    // Compared with VARIANT_FALSE and not with VARIANT_TRUE, so any non-zero value counts as true,
    // not just -1.
    return Converted(index, VT_BOOL, v) && v.boolVal != VARIANT_FALSE;
}

std::string DispatchArguments::Text(UINT index) const
{
    VARIANT v;
    if (!Converted(index, VT_BSTR, v))
        return {};
    // The converted BSTR belongs to v, so its text is copied out before VariantClear frees it.
    std::string text = Utf8FromBstr(v.bstrVal);
    VariantClear(&v);
    return text;
}

// Writes a value through a by-reference argument, converted to the type of the caller's storage.
// For a typed reference the conversion comes before the old content is released, so a value that
// does not convert leaves the caller's variable as it was.
HRESULT DispatchArguments::SetOutput(UINT index, const VARIANT& value) const
{
    if (index >= m_count)
        return DISP_E_BADPARAMCOUNT;
    const VARIANT& argument = (*this)[index];
    if (!(argument.vt & VT_BYREF) || !argument.byref)
        return DISP_E_TYPEMISMATCH;
    const VARTYPE type = argument.vt & ~VT_BYREF;
    // A VARIANT target takes any type, so nothing is converted; VariantCopy itself releases what
    // the target held.
    if (type == VT_VARIANT)
        return VariantCopy(argument.pvarVal, &value);
    // An array is stored as one pointer, whatever its elements are. For other types a size of 0
    // means that the type cannot be written through a reference here.
    const size_t size = (type & VT_ARRAY) ? sizeof(SAFEARRAY*) : detail::SizeOfType(type);
    if (size == 0)
        return DISP_E_BADVARTYPE;
    VARIANT converted;
    VariantInit(&converted);
    const HRESULT result = VariantChangeType(&converted, &value, 0, type);
    if (FAILED(result))
        return result;
    // What the reference held goes first: a text, an object or an array of its own.
    VARIANT old;
    VariantInit(&old);
    old.vt = type;
    // Data members such as lVal, dblVal and bstrVal share llVal's address, so copying size bytes
    // fills the member that the type uses.
    std::memcpy(&old.llVal, argument.byref, size);
    VariantClear(&old);
    std::memcpy(argument.byref, &converted.llVal, size);  // the reference owns the value now
    return S_OK;
}

// Fills the caller's EXCEPINFO if there is one and returns DISP_E_EXCEPTION either way, so a
// handler can return the result directly. The two BSTRs pass to the caller with the structure.
HRESULT DispatchCall::Raise(std::string_view description, SCODE code, std::string_view source)
{
    if (m_exception) {
        *m_exception = EXCEPINFO{};
        m_exception->bstrDescription = BstrFromUtf8(description);
        m_exception->bstrSource = BstrFromUtf8(source);
        m_exception->scode = code;
    }
    return DISP_E_EXCEPTION;
}

// ---- DispatchTable ----

namespace {

// Must fold exactly as the constructor folds the member names, or lookups would miss.
std::string FoldedName(LPCOLESTR name) { return win::FoldCase(win::Utf16ToUtf8(name)); }

// The argument as the parameter declares it, into `out` (which owns it unless it is a reference).
HRESULT Coerce(VARIANT& argument, VARTYPE declared, VARIANT& out)
{
    VariantInit(&out);
    // VariantCopyInd follows references, so a VT_VARIANT parameter receives the value behind a
    // reference and not the reference.
    if (declared == VT_VARIANT)
        return VariantCopyInd(&out, &argument);
    // A by-value parameter accepts whatever converts: for VT_I4 the text "12" arrives as 12. A
    // by-reference one needs the exact type, since the handler writes straight into the caller's
    // storage.
    if (!(declared & VT_BYREF))
        return VariantChangeType(&out, &argument, 0, declared);
    if (argument.vt == declared && argument.byref) {
        out = argument;  // the same reference, owned by the caller
        return S_OK;
    }
    // A reference to a VARIANT that holds the declared type: a reference into its value.
    if (argument.vt == (VT_BYREF | VT_VARIANT) && argument.pvarVal && argument.pvarVal->vt == (declared & ~VT_BYREF)) {
        out.vt = declared;
        // Points at the data member in use, for example lVal when declared is VT_BYREF | VT_I4.
        // Clearing out later leaves the target alone, as a VT_BYREF VARIANT does not own it.
        out.byref = &argument.pvarVal->llVal;
        return S_OK;
    }
    return DISP_E_TYPEMISMATCH;
}

}  // namespace

// Builds both lookups. Entries that share an id, such as a property's get and put, are gathered
// under it in table order. They are kept as positions in m_members, so that list must not be
// reordered afterwards.
DispatchTable::DispatchTable(std::vector<Member> members) : m_members(std::move(members))
{
    for (size_t i = 0; i < m_members.size(); ++i) {
        m_idsByName.emplace(win::FoldCase(m_members[i].name), m_members[i].id);
        m_membersById[m_members[i].id].push_back(i);
    }
}

// Chooses by kind in the order method, get, put; table order decides only between entries of one
// kind. Returns null when the id is unknown or has no entry of a kind that was asked for.
const DispatchTable::Member* DispatchTable::Find(DISPID id, WORD flags) const
{
    const auto found = m_membersById.find(id);
    if (found == m_membersById.end())
        return nullptr;
    // A caller that cannot tell a method from a property (DISPATCH_METHOD | DISPATCH_PROPERTYGET)
    // gets the method first.
    for (const WORD kind : {DISPATCH_METHOD, DISPATCH_PROPERTYGET, DISPATCH_PROPERTYPUT}) {
        // The table has one kind for both ways of setting a property, so either flag finds the
        // DISPATCH_PROPERTYPUT entry.
        const WORD asked = kind == DISPATCH_PROPERTYPUT ? (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF) : kind;
        if (!(flags & asked))
            continue;
        for (size_t index : found->second)
            if (m_members[index].kind == kind)
                return &m_members[index];
    }
    return nullptr;
}

const std::string* DispatchTable::NameOf(DISPID id) const
{
    const auto found = m_membersById.find(id);
    // front() is valid because an id enters the map only together with a position.
    return found == m_membersById.end() ? nullptr : &m_members[found->second.front()].name;
}

// Only the first name can be a member. Further names, which would be parameter names, get
// DISPID_UNKNOWN and turn the result into DISP_E_UNKNOWNNAME, but ids[0] is still filled if the
// member was found.
HRESULT DispatchTable::GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, DISPID* ids) const
{
    if (iid != IID_NULL)
        return DISP_E_UNKNOWNINTERFACE;
    if (count > 0 && (!names || !ids))
        return E_POINTER;
    HRESULT result = S_OK;
    for (UINT i = 0; i < count; ++i) {
        ids[i] = DISPID_UNKNOWN;
        if (i == 0 && names[0]) {
            const auto found = m_idsByName.find(FoldedName(names[0]));
            if (found != m_idsByName.end()) {
                ids[0] = found->second;
                continue;
            }
        }
        result = DISP_E_UNKNOWNNAME;
    }
    return result;
}

// Checks the call, converts the arguments, runs the handler and passes its value on only if it
// succeeded. The caller's result is overwritten without being cleared, so it must not hold
// anything that needs freeing; on failure it is not touched.
HRESULT DispatchTable::Invoke(void* object, DISPID id, REFIID iid, WORD flags, DISPPARAMS* params, VARIANT* result,
                              EXCEPINFO* exception, UINT* argumentError) const
{
    if (iid != IID_NULL)
        return DISP_E_UNKNOWNINTERFACE;
    if (!params || (params->cArgs > 0 && !params->rgvarg))
        return E_POINTER;
    const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    // A property put names exactly one argument, the new value; other calls may not name any.
    if (put) {
        if (params->cNamedArgs != 1 || !params->rgdispidNamedArgs || params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
            return DISP_E_PARAMNOTFOUND;
    } else if (params->cNamedArgs > 0) {
        return DISP_E_NONAMEDARGS;
    }
    const Member* member = Find(id, flags);
    if (!member)
        return DISP_E_MEMBERNOTFOUND;
    const UINT count = params->cArgs;
    // The counts must be equal, as there are no optional parameters. The new value of a put is
    // counted too and matches the last declared parameter.
    if (count != member->parameters.size())
        return DISP_E_BADPARAMCOUNT;

    // Converted arguments in the caller's (reversed) order.
    std::vector<VARIANT> arguments(count);
    for (UINT i = 0; i < count; ++i) {
        // With three arguments, parameter 0 comes from rgvarg[2] and parameter 2 from rgvarg[0].
        const UINT place = count - 1 - i;
        const HRESULT coerced = Coerce(params->rgvarg[place], member->parameters[i], arguments[place]);
        if (FAILED(coerced)) {
            // The vector started out zeroed, which is VT_EMPTY, so the elements not yet reached
            // can be cleared as well.
            for (VARIANT& argument : arguments)
                VariantClear(&argument);
            if (argumentError)
                *argumentError = place;
            // Overflow keeps its own code; other conversion failures are reported as a type
            // mismatch.
            return coerced == DISP_E_OVERFLOW ? coerced : DISP_E_TYPEMISMATCH;
        }
    }
    VARIANT value;
    VariantInit(&value);
    DispatchCall call(DispatchArguments(arguments.data(), count), value, exception);
    const HRESULT called = member->handler(object, call);
    // Frees converted copies only. VariantClear leaves the targets of references alone, so what
    // the handler wrote through them stays with the caller.
    for (VARIANT& argument : arguments)
        VariantClear(&argument);
    if (result && SUCCEEDED(called))
        *result = value;  // the caller owns it now
    else
        VariantClear(&value);
    return called;
}

// ---- A type description over a member table ----

namespace {

// Answers names and forwards calls but describes no functions, variables or types. The methods
// that would hand out such descriptions return E_NOTIMPL, so the matching Release methods have
// nothing to free.
class TableTypeInfo final : public ComObject<ITypeInfo> {
public:
    TableTypeInfo(const DispatchTable& table, IDispatch* owner) : m_table(table), m_owner(owner) { m_owner->AddRef(); }
    ~TableTypeInfo() override { m_owner->Release(); }

    HRESULT GetTypeAttr(TYPEATTR**) override { return E_NOTIMPL; }
    HRESULT GetTypeComp(ITypeComp**) override { return E_NOTIMPL; }
    HRESULT GetFuncDesc(UINT, FUNCDESC**) override { return E_NOTIMPL; }
    HRESULT GetVarDesc(UINT, VARDESC**) override { return E_NOTIMPL; }
    HRESULT GetNames(MEMBERID member, BSTR* names, UINT maxNames, UINT* count) override
    {
        if (!names || !count)
            return E_POINTER;
        *count = 0;
        const std::string* name = m_table.NameOf(member);
        if (!name)
            return TYPE_E_ELEMENTNOTFOUND;
        // A maxNames of 0 still succeeds, with a count of 0. At most one name is given, as the
        // table has no parameter names.
        if (maxNames > 0) {
            names[0] = BstrFromUtf8(*name);
            *count = 1;
        }
        return S_OK;
    }
    HRESULT GetRefTypeOfImplType(UINT, HREFTYPE*) override { return E_NOTIMPL; }
    HRESULT GetImplTypeFlags(UINT, INT*) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids) override
    {
        return m_table.GetIDsOfNames(IID_NULL, names, count, ids);
    }
    HRESULT Invoke(void* instance, MEMBERID member, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argumentError) override
    {
        if (!instance)
            return E_INVALIDARG;
        // The void pointer is cast straight to IDispatch, so the caller must have converted the
        // object to that very interface before passing it.
        return static_cast<IDispatch*>(instance)->Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, flags, params, result,
                                                         exception, argumentError);
    }
    HRESULT GetDocumentation(MEMBERID member, BSTR* name, BSTR* docString, DWORD* helpContext, BSTR* helpFile) override
    {
        const std::string* memberName = m_table.NameOf(member);
        if (!memberName)
            return TYPE_E_ELEMENTNOTFOUND;
        if (name)
            *name = BstrFromUtf8(*memberName);
        if (docString)
            *docString = nullptr;
        if (helpContext)
            *helpContext = 0;
        if (helpFile)
            *helpFile = nullptr;
        return S_OK;
    }
    HRESULT GetDllEntry(MEMBERID, INVOKEKIND, BSTR*, BSTR*, WORD*) override { return E_NOTIMPL; }
    HRESULT GetRefTypeInfo(HREFTYPE, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT AddressOfMember(MEMBERID, INVOKEKIND, void**) override { return E_NOTIMPL; }
    HRESULT CreateInstance(IUnknown*, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT GetMops(MEMBERID, BSTR*) override { return E_NOTIMPL; }
    HRESULT GetContainingTypeLib(ITypeLib**, UINT*) override { return E_NOTIMPL; }
    void ReleaseTypeAttr(TYPEATTR*) override {}
    void ReleaseFuncDesc(FUNCDESC*) override {}
    void ReleaseVarDesc(VARDESC*) override {}

private:
    const DispatchTable& m_table;
    IDispatch* m_owner;  // keeps the object, and so its module and table, alive
};

}  // namespace

// Tells its failures apart: a null owner gives E_INVALIDARG and a failed creation E_OUTOFMEMORY,
// with *typeInfo null in both cases. The table is held by reference, so it must live as long as
// the owner does.
HRESULT CreateTableTypeInfo(const DispatchTable& table, IDispatch* owner, ITypeInfo** typeInfo)
{
    if (!typeInfo)
        return E_POINTER;
    *typeInfo = owner ? NewObject<TableTypeInfo>(table, owner) : nullptr;
    return *typeInfo ? S_OK : (owner ? E_OUTOFMEMORY : E_INVALIDARG);
}

}  // namespace com
