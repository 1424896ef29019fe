// The allocator configuration of the programs that link platform_allocator:
// jemalloc, read at its start-up from this symbol (jemalloc's documented way
// for a program to configure it; MALLOC_CONF in the environment still
// overrides it).
//
// Why: opening a document allocates a section and a content string for every
// line, so a large document touches tens of megabytes of fresh memory at once,
// and with 4 KB pages the kernel's first-touch faults took half the time of
// opening and saving a 100k-line file. With "thp:always" the allocator asks
// for transparent huge pages on its memory (the system's "madvise" mode grants
// them only to memory that asks); "oversize_threshold:0" keeps large blocks,
// such as a whole document's text, in the same huge-page arena instead of an
// arena of their own. "narenas:1": with an arena for each of a few dozen
// threads, each holding a huge page of its own, the idle program's memory
// doubled; its heavy allocation is on the main thread, and the per-thread
// caches keep the others off the arena's lock. "background_thread:true": a
// thread of the allocator's own gives freed memory back to the system as it
// ages (the text read and decoded while a document opens, the copies a save
// writes); without it the allocator gives memory back only when it is called,
// and the idle program kept those pages for good.
extern "C" {
extern const char* malloc_conf;
const char* malloc_conf = "thp:always,oversize_threshold:0,narenas:1,background_thread:true";
}
