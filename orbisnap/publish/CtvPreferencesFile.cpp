// The preferences file: a document of the project format whose root holds one PREFS element with
// one typed value per key.
#include "CtvPreferences.h"

#include <sstream>
#include <string>
#include <type_traits>

#include "core/Paths.h"
#include "detail/PreferenceKeyTable.h"
#include "project/CtvmlBinaryObject.h"
#include "project/CtvmlBooleanValue.h"
#include "project/CtvmlColorValue.h"
#include "project/CtvmlDocument.h"
#include "project/CtvmlIntegerValue.h"
#include "project/CtvmlParser.h"
#include "project/CtvmlPreferences.h"
#include "project/CtvmlProject.h"
#include "project/CtvmlRealValue.h"
#include "project/CtvmlStringValue.h"
#include "project/CtvmlText.h"
#include "project/CxmlFormatter.h"
#include "win/AtomicFile.h"
#include "win/WinPath.h"

namespace {

// The accessor pair's type picks the branch at compile time, since the getters return different
// types and a body for one kind would not compile for another. Each branch adds one element of the
// matching kind under the key's name. The last branch has no type test, so an accessor kind added
// to the variant would land there and be treated as text.
void Write(const PreferenceKey& key, const CtvPreferences& preferences, CtvmlPreferences& element)
{
    std::visit(
        [&](const auto& accessors) {
            using Accessors = std::decay_t<decltype(accessors)>;
            if constexpr (std::is_same_v<Accessors, CodecSettingsAccessors>) {
                // This getter hands back a pointer and a length through its arguments instead of
                // returning a value, hence the branch of its own.
                const uint8_t* data = nullptr;
                int32_t size = 0;
                (preferences.*accessors.get)(data, size);
                CtvmlBinaryObject* value = element.AddBinaryObject();  // left out of the file when empty
                value->SetName(key.key);
                value->SetData(data, size);
            } else if constexpr (std::is_same_v<Accessors, PreferenceAccessors<CtvColor, const CtvColor&>>) {
                const CtvColor color = (preferences.*accessors.get)();
                CtvmlColorValue* value = element.AddColorValue();
                value->SetName(key.key);
                value->SetRed(color.r);
                value->SetGreen(color.g);
                value->SetBlue(color.b);
            } else if constexpr (std::is_same_v<Accessors, PreferenceAccessors<int32_t, int32_t>>) {
                CtvmlIntegerValue* value = element.AddIntegerValue();
                value->SetName(key.key);
                value->SetValue((preferences.*accessors.get)());
            } else if constexpr (std::is_same_v<Accessors, PreferenceAccessors<bool, bool>>) {
                CtvmlBooleanValue* value = element.AddBooleanValue();
                value->SetName(key.key);
                value->SetValue((preferences.*accessors.get)());
            } else if constexpr (std::is_same_v<Accessors, PreferenceAccessors<double, double>>) {
                CtvmlRealValue* value = element.AddRealValue();
                value->SetName(key.key);
                value->SetValue((preferences.*accessors.get)());
            } else {
                CtvmlStringValue* value = element.AddStringValue();
                value->SetName(key.key);
                value->SetValue(ToTvmlText((preferences.*accessors.get)()));
            }
        },
        key.accessor);
}

// The last value of the list (count and access by index) whose name is the key, or null.
template <class Value>
const Value* FindLast(const char* key, int count, const Value* (CtvmlPreferences::*get)(int) const,
                      const CtvmlPreferences& element)
{
    // The search runs backwards, so with a name at positions 1 and 4 of a list it stops at 4. A
    // count of zero skips the loop and gives null.
    for (int i = count - 1; i >= 0; --i) {
        const Value* value = (element.*get)(i);
        if (value->GetName() == key)
            return value;
    }
    return nullptr;
}

// Takes the key's value when the file holds one of the key's type; a codec's settings missing from
// the file are emptied, every other field missing keeps its value.
void Read(const PreferenceKey& key, const CtvmlPreferences& element, CtvPreferences& preferences)
{
    // Mirrors the branches of Write: each key is searched only in the list of its own type, so a
    // number stored under the name of a text key is not found.
    std::visit(
        [&](const auto& accessors) {
            using Accessors = std::decay_t<decltype(accessors)>;
            if constexpr (std::is_same_v<Accessors, CodecSettingsAccessors>) {
                const CtvmlBinaryObject* value = FindLast(key.key, element.GetBinaryObjectCount(),
                                                          &CtvmlPreferences::GetBinaryObject, element);
                // Absent has to mean empty here, because an empty block is left out when the file
                // is written. Keeping the old value instead would bring back settings that had
                // been emptied before the save.
                if (value)
                    (preferences.*accessors.set)(value->GetData(), value->GetSize());
                else
                    (preferences.*accessors.set)(nullptr, 0);
            } else if constexpr (std::is_same_v<Accessors, PreferenceAccessors<CtvColor, const CtvColor&>>) {
                // No else branch: the record keeps what it held before, so a caller who wants
                // defaults for missing keys sets them before reading. The four kinds below work
                // the same way.
                if (const CtvmlColorValue* value =
                        FindLast(key.key, element.GetColorValueCount(), &CtvmlPreferences::GetColorValue, element))
                    (preferences.*accessors.set)(CtvColor(value->GetRed(), value->GetGreen(), value->GetBlue()));
            } else if constexpr (std::is_same_v<Accessors, PreferenceAccessors<int32_t, int32_t>>) {
                if (const CtvmlIntegerValue* value = FindLast(key.key, element.GetIntegerValueCount(),
                                                              &CtvmlPreferences::GetIntegerValue, element))
                    (preferences.*accessors.set)(value->GetValue());
            } else if constexpr (std::is_same_v<Accessors, PreferenceAccessors<bool, bool>>) {
                if (const CtvmlBooleanValue* value = FindLast(key.key, element.GetBooleanValueCount(),
                                                              &CtvmlPreferences::GetBooleanValue, element))
                    (preferences.*accessors.set)(value->GetValue());
            } else if constexpr (std::is_same_v<Accessors, PreferenceAccessors<double, double>>) {
                if (const CtvmlRealValue* value =
                        FindLast(key.key, element.GetRealValueCount(), &CtvmlPreferences::GetRealValue, element))
                    (preferences.*accessors.set)(value->GetValue());
            } else {
                if (const CtvmlStringValue* value = FindLast(key.key, element.GetStringValueCount(),
                                                             &CtvmlPreferences::GetStringValue, element))
                    (preferences.*accessors.set)(FromTvmlText(value->GetValue()));
            }
        },
        key.accessor);
}

}  // namespace

// Builds the whole document in memory and writes it out in the last step. The result is false for
// an empty or unconvertible path, a document without a root, a failed stream or a failed write.
bool CtvPreferences::WriteFile(const CtvString& path) const
{
    std::string posixPath;
    // The conversion also fills posixPath, which the final write uses. The test for an empty path
    // comes first, so the conversion is not tried on one.
    if (path.IsEmpty() || !win::ToPosixPath(path.ToStdString(), posixPath))
        return false;
    CtvmlDocument document;
    CtvmlProject* root = document.CreateProject();
    if (!root)
        return false;
    // The folder in slash form, without a leading slash, then the name.
    root->SetPath(ToTvmlText(MakeSlashDirectory(GetDirectory(path), true) + GetFileName(path)));
    CtvmlPreferences* element = root->AddPreferences();
    // One value per table entry, in table order; ReadFile walks the same table, so a key added
    // there is both written and read.
    for (const PreferenceKey& key : GetPreferenceKeys())
        Write(key, *this, *element);

    std::ostringstream text;
    CxmlWriteDocumentToStream(text, document);
    // The stream is tested first, so a failed serialisation stops before the file on disk is
    // touched. The view points into the stream's own buffer, which outlives the call.
    return text.good() && win::WriteFileAtomically(posixPath, text.view());
}

// A false result comes before the first field is set, so the record is then unchanged. True means
// that a document with a root was parsed, not that it held any of the keys.
bool CtvPreferences::ReadFile(const CtvString& path)
{
    CtvmlDocument document;
    CtvmlParser parser;
    if (path.IsEmpty() || !parser.ParseFile(path.ToStdString(), document))
        return false;
    const CtvmlProject* root = document.GetProject();
    if (!root)
        return false;
    const CtvmlPreferences* element = root->GetPreferences();
    // A document without the element still counts as read: every field keeps its value, the border
    // included, since the reset below is not reached.
    if (!element)
        return true;
    // The border reset has to follow this loop, or a border read from the file would replace the
    // zero.
    for (const PreferenceKey& key : GetPreferenceKeys())
        Read(key, *element, *this);
    // The border is not taken from a file: it always starts at none.
    m_stBorderSize = 0;
    return true;
}
