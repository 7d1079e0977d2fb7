// The entry of a program built on the class library: the application object's InitApplication
// and InitInstance, then Run (or ExitInstance when InitInstance answers FALSE). Link the target
// platform_mfc_main to get a main() that records the command line and calls it.
#pragma once

int AfxWinMain(int argc, char** argv);
