// A node of the singly linked list of the triangles created over another one.
#pragma once

class CtvTriangle;

struct CtvTriangleLink {
    CtvTriangleLink* next;
    CtvTriangle* triangle;
};
