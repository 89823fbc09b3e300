#pragma once

namespace notara {

// Readies the C heap for a store of many thousands of notes, before anything is loaded. Loading
// builds a few hundred thousand small blocks and several lists of tens of megabytes; where the
// system lets a program ask for large pages, the heap is grown once, in one piece backed by them, so
// the load touches new memory a large page at a time instead of taking a fault every 4 KiB. Nothing
// is touched ahead: a small store costs what it did. Does nothing where the C library gives no such
// control.
void reserveHeapForLoading();

} // namespace notara
