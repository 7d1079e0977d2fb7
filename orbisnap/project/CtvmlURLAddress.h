// "URL": the link of a hot spot: the kind of address and the address itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "CxmlElement.h"

class CtvmlURLAddress : public CxmlElement {
public:
    static constexpr std::string_view kAttributeType = "t";
    static constexpr std::string_view kAttributeAddress = "a";

    static constexpr int kTypeNone = 0;
    static constexpr int kTypeHttp = 1;
    static constexpr int kTypeMail = 2;
    static constexpr int kTypeFtp = 3;
    static constexpr int kTypeOther = 4;

    CtvmlURLAddress();
    ~CtvmlURLAddress() override;

    bool IsDefault() const override;  // false: a link is always written
    // "t" always (empty for no type), "a" when not empty.
    void WriteAttributes(CxmlFormatter& formatter) const override;

    // "http", "mail", "ftp" or "other" for 1 to 4, else empty.
    static std::string_view TypeToKeyword(int type);
    // 1 to 4 for exactly those keywords; 0 for any other text.
    static int KeywordToType(std::string_view keyword);

    int GetType() const { return m_type; }
    void SetType(int type) { m_type = type; }
    const std::string& GetAddress() const { return m_address; }
    void SetAddress(const std::string& address) { m_address = address; }

private:
    int32_t m_type = kTypeNone;
    std::string m_address;
};
