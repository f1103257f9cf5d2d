#pragma once

namespace tonvale {

// Keeps the memory that one score frees inside the process for the next, instead of
// handing it back to the kernel. A corpus run reads hundreds of scores whose large
// buffers (an inflated .mxl member, the timeline) would otherwise be mapped fresh for
// each, faulted in page by page and unmapped again: measured over the whole corpus, a
// third of the page faults and an eighth of the processor time, more with several workers
// in one address space. The process then keeps up to its peak in use, which a batch run
// reaches at its largest score anyway.
void keep_freed_memory();

// Lets the kernel back the calling thread's malloc heap with transparent huge pages, on
// systems that grant them on request. A worker first touches all of its heap up to the
// size of the largest score it reads, one page fault per 4 KiB page otherwise; on a
// virtual machine each of those faults costs microseconds, and two workers faulting at
// once slow each other. Call it at the start of a worker thread.
void prefer_huge_pages_for_thread_heap();

// The same for the main thread's heap, which grows by brk: the kernel gives advice only to
// what is mapped, and memory the heap grows into later does not take it. So the heap first
// grows by a large step (keep_freed_memory() must come first: it sets the step, and keeps
// the memory freed here in the heap) and all of it is then advised. A process that reads
// one score from its main thread calls it once at its start.
void prefer_huge_pages_for_main_heap();

} // namespace tonvale
