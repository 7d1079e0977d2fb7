// The panorama wizard's program: its one application object and the class library's entry, which
// runs the object's InitInstance (the wizard) and answers its exit status.
#include "CstimApp.h"
#include "mfc/AfxMain.h"

CstimApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
