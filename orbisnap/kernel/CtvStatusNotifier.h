// The texts a long computation shows about what it is doing, and whether it may be cancelled.
#pragma once

#include "KernelNotifierFamilies.h"
#include "core/CtvNotifier.h"
#include "core/CtvString.h"

// A computation sets what it wants to change and publishes; a text not set is left as the
// progress display shows it, and a cleared text is set to the empty text.
class CtvStatusNotifier : public CtvNotifier {
public:
    CtvStatusNotifier() : CtvNotifier(kProgressNotifierFamily, 1) {}

    void SetStatusText(const CtvString& text) { Set(m_status, m_statusSet, text); }
    void SetDetailText(const CtvString& text) { Set(m_detail, m_detailSet, text); }
    void SetThirdText(const CtvString& text) { Set(m_third, m_thirdSet, text); }
    void ClearStatusText() { Set(m_status, m_statusSet, CtvString()); }
    void ClearDetailText() { Set(m_detail, m_detailSet, CtvString()); }
    void ClearThirdText() { Set(m_third, m_thirdSet, CtvString()); }
    void SetCancelDisabled(bool disabled) { m_cancelDisabled = disabled; }

    const CtvString& GetStatusText() const { return m_status; }
    const CtvString& GetDetailText() const { return m_detail; }
    const CtvString& GetThirdText() const { return m_third; }
    bool IsStatusTextSet() const { return m_statusSet; }
    bool IsDetailTextSet() const { return m_detailSet; }
    bool IsThirdTextSet() const { return m_thirdSet; }
    bool IsCancelDisabled() const { return m_cancelDisabled; }

private:
    static void Set(CtvString& field, bool& set, const CtvString& text)
    {
        field = text;
        set = true;
    }

    CtvString m_status;
    CtvString m_detail;
    CtvString m_third;
    bool m_statusSet = false;
    bool m_detailSet = false;
    bool m_thirdSet = false;
    bool m_cancelDisabled = false;
};
