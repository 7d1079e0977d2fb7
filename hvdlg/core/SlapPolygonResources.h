// Resource ids of the material-polygon dialog, shared by its resource script and its code.
#pragma once

#define IDD_SLAP_POLYGON 130

// The drawing window, made over the frame. Not 1: OK would share its id, and whatever looks for OK by
// its id (the default button, a host ending the dialog) would meet the drawing window.
#define IDC_SLAP_ZEICHNER 1006
#define IDC_SLAP_RAHMEN 1005
#define IDC_SLAP_RASTER 1008
#define IDC_SLAP_FANGEN 1012
#define IDC_SLAP_LADEN 1014
#define IDC_SLAP_SPEICHERN 1016
#define IDC_SLAP_LEEREN 1018
#define IDC_SLAP_ZOOM 1020
#define IDC_SLAP_ZOOM_STUFEN 1023
#define IDC_SLAP_NEIGUNG 1073
#define IDC_SLAP_DICKE 1109
#define IDC_SLAP_DICKE_EINHEIT 1210
#define IDC_SLAP_RASTER_EINHEIT 1275
