// Atom containers: trees of typed, numbered atoms in one handle, in the published container
// layout (big-endian): a 12-byte container header, then the root atom of type 'sean'. Every atom
// has a 20-byte header (size with its children, type, id, 2 reserved bytes, child count, 4
// reserved bytes); a leaf's data follows its header.
#pragma once

#include "quicktime/QTTypes.h"

using QTAtomContainer = Handle;
using QTAtom = int32_t;  // the atom's offset in its container
using QTAtomType = OSType;
using QTAtomID = int32_t;

constexpr QTAtom kParentAtomIsContainer = 0;  // the root

OSErr QTNewAtomContainer(QTAtomContainer* atomData);
OSErr QTDisposeAtomContainer(QTAtomContainer atomData);
// Inserts a child of the parent: id 0 takes the lowest positive id that no sibling of that type
// has;
// index 0 appends, index n puts it before the n-th child of its type. A parent that holds data
// takes no children, and an id that a sibling of the type has already is refused (paramErr). The
// new atom's offset goes to *newAtom; inserting moves the atoms that follow it in the container.
OSErr QTInsertChild(QTAtomContainer container, QTAtom parentAtom, QTAtomType atomType, QTAtomID id, int16_t index,
                    int32_t dataSize, const void* data, QTAtom* newAtom);
OSErr QTGetAtomTypeAndID(QTAtomContainer container, QTAtom atom, QTAtomType* atomType, QTAtomID* id);
