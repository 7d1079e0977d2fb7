// How the process's heap hands out and takes back memory. The panorama work makes and drops many
// images of a few megabytes, in several threads at once: the program sets this up once at its
// start, before any thread is made.
#pragma once

// Freed images stay in the heap for the next ones instead of going back to the system (every new
// image would otherwise start as fresh pages, each faulted in on its first touch, a third of a
// stitch on a virtual machine), and all threads share one allocation arena, so that one thread
// reuses what another freed. Images are few and large, so the threads hardly wait on the arena.
// Returns false when the C library refused a setting (the others are kept).
bool ConfigureProcessAllocator();
