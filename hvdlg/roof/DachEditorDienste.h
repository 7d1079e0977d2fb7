// What both roof editors do the same way around their work: start the preview (their own or the
// host's), show the roof's quantities, and pass the texture lists' choices and browse buttons to the
// host.
#pragma once

#include <cstdint>

#include "win/WinTypes.h"

class CDachCB;
class CPreView;
class CWnd;
struct DACH_Struktur;

namespace hvdlg {

// The four texture lists' browse buttons of the editors: covering, underside, cornice boxes, timber.
extern const int kEditorSuchKnoepfe[4];

// Hands the preview placeholder (the host draws into it) or the editor's own preview, with the
// texture lists and their buttons, to the callback object.
void VorschauVerbinden(CDachCB& callback, CPreView* preview, CWnd& dialog);

// "Infos...": the host sees the record as it is, then the roof's quantities show.
void EigenschaftenZeigen(CDachCB* callback, DACH_Struktur* dach, int32_t einheit, const char* quelle, int zeile);

// A texture list's new choice, or a browse button, told to the host by texture part.
void TexturGewaehlt(CDachCB* callback, HWND dialog, UINT id);
void TexturSuchen(CDachCB* callback, UINT id);

}  // namespace hvdlg
