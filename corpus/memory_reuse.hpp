#pragma once

namespace tonvale {

// Keeps the memory that one score frees inside the process for the next, instead of
// handing it back to the kernel. A corpus run reads hundreds of scores whose large
// buffers would otherwise each be mapped fresh, zeroed by the kernel on first touch and
// unmapped again; with several workers those page faults also queue on the process's one
// memory map. The process then keeps up to its peak in use, which a batch run holds
// anyway at its largest score.
void keep_freed_memory();

} // namespace tonvale
