// The box of a long computation: a line of text and "Annuler". It shows only when the work polls
// it two seconds or more after it began, and stays until the work ends it; "Annuler" only marks
// it cancelled, for the work to see at its next poll.
#pragma once

#include <cstdint>
#include <optional>

#include "hvdlg/core/CHvDialog.h"
#include "mfc/CTime.h"

class HVDLG_API CAbbruchDlg : public CHvDialog {
public:
    explicit CAbbruchDlg(const char* text);

    BOOL OnInitDialog() override;

    int32_t m_abgebrochen = 0;
    int32_t m_fensterErzeugt = 0;
    CTime m_startZeit;
    std::optional<CString> m_text;

protected:
    void OnCancel() override;
};

namespace hvdlg {

// The three operations, for the exports and for HvRoof (which calls them through a table): a
// box with its text, at most one; a poll that pumps one message and shows the box when it is due,
// 1 once cancelled; the end of the box. A box whose window cannot be made answers the poll with
// 1 (cancel), after saying why through HvCommon's messages, so the work stops cleanly.
int32_t ZeigeAbbruch(const char* text);
int32_t AbbruchAbgefragt();
int32_t BeendeAbbruch();

}  // namespace hvdlg
