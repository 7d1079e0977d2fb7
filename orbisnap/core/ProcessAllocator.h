// How the process's heap hands out and takes back memory. The panorama work makes and drops many
// images of a few megabytes, in several threads at once: the program sets this up once at its
// start, before any thread is made.
#pragma once

// Freed images stay in the heap for the next ones instead of going back to the system (every new
// image would otherwise start as fresh pages, each faulted in on its first touch, a third of a
// stitch on a virtual machine), and the threads share two allocation arenas, so that one thread
// mostly reuses what another freed without all of them waiting on one lock.
// Returns false when the C library refused a setting (the others are kept).
bool ConfigureProcessAllocator();
