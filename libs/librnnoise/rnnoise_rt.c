/* The wasm2c runtime for the RNNoise module, compiled from Debian's wabt source with bounds
 * checks instead of signal handlers (no process-wide SIGSEGV/SIGBUS handler, no 8 GiB
 * reservation per memory), traps that abort instead of longjmp to a global, and linear memories
 * from mmap so that every state's 16 MiB stays lazily zeroed instead of heap-backed. */

#define _GNU_SOURCE /* mremap */
#include <stdio.h>
#include <stdlib.h>
#include <sys/mman.h>

#include "wasm-rt.h"

static void korvanta_wasm_trap(wasm_rt_trap_t code)
{
    fprintf(stderr, "rnnoise: wasm trap %d\n", (int)code);
    abort();
}

#define WASM_RT_TRAP_HANDLER korvanta_wasm_trap

#define wasm_rt_allocate_memory wabt_heap_allocate_memory_unused
#define wasm_rt_grow_memory wabt_heap_grow_memory_unused
#define wasm_rt_free_memory wabt_heap_free_memory_unused
#include "wasm-rt-impl.c"
#undef wasm_rt_allocate_memory
#undef wasm_rt_grow_memory
#undef wasm_rt_free_memory

/* wabt 1.0.32 computes byte sizes in 32 bits: 65536 pages would wrap to 0. */
#define KORVANTA_WASM_MAX_PAGES 65535u

void wasm_rt_allocate_memory(wasm_rt_memory_t* memory, uint32_t initial_pages, uint32_t max_pages)
{
    const size_t length = (size_t)initial_pages * PAGE_SIZE;
    void* data = NULL;
    if (length > 0) {
        data = mmap(NULL, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (data == MAP_FAILED) {
            fprintf(stderr, "rnnoise: cannot map wasm memory\n");
            abort();
        }
    }
    memory->data = data;
    memory->size = (uint32_t)length;
    memory->pages = initial_pages;
    memory->max_pages = max_pages > KORVANTA_WASM_MAX_PAGES ? KORVANTA_WASM_MAX_PAGES : max_pages;
}

uint32_t wasm_rt_grow_memory(wasm_rt_memory_t* memory, uint32_t delta)
{
    const uint32_t old_pages = memory->pages;
    const uint64_t new_pages = (uint64_t)old_pages + delta;
    if (new_pages > memory->max_pages || new_pages > KORVANTA_WASM_MAX_PAGES) {
        return (uint32_t)-1;
    }
    if (delta == 0) {
        return old_pages;
    }
    const size_t old_size = (size_t)old_pages * PAGE_SIZE;
    const size_t new_size = (size_t)new_pages * PAGE_SIZE;
    void* data = old_size == 0 ? mmap(NULL, new_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                               : mremap(memory->data, old_size, new_size, MREMAP_MAYMOVE);
    if (data == MAP_FAILED) {
        return (uint32_t)-1;
    }
    memory->data = data;
    memory->pages = (uint32_t)new_pages;
    memory->size = (uint32_t)new_size;
    return old_pages;
}

void wasm_rt_free_memory(wasm_rt_memory_t* memory)
{
    if (memory->data && memory->size > 0) {
        munmap(memory->data, memory->size);
    }
    memory->data = NULL;
    memory->size = 0;
    memory->pages = 0;
}
