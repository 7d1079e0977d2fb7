// Writes the program's message file, the built-in English texts, beside the program:
//   orbisnap-message-file FILE
#include <cstdio>

#include "DefaultMessages.h"
#include "win/AtomicFile.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: orbisnap-message-file FILE\n");
        return 2;
    }
    if (!win::WriteFileAtomically(argv[1], DefaultMessageFileText())) {
        std::fprintf(stderr, "orbisnap-message-file: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
