// main() of a program built on the class library.
#include "mfc/AfxMain.h"

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
