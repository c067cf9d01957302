/* The imports the RNNoise module needs and our C interface over its exports. The export names
 * are those of @echogarden/rnnoise-wasm 0.2.0 (pinned by the wasm's sha256 at configure time):
 * c memory, d constructors, h create(model), i destroy, j free, k process_frame, l malloc. */

#include <pthread.h>
#include <stdlib.h>
#include <string.h>

#include "rnnoise.h"
#include "rnnoise_wasm.h"

#define KV_API __attribute__((visibility("default")))
#define FRAME_SIZE 480
#define FRAME_BYTES (FRAME_SIZE * 4)
#define WASM_PAGE 65536u
#define MAX_PAGES 65535u

struct Z_a_instance_t {
    Z_rnnoise_instance_t* module;
};

struct KorvantaRnnoise {
    Z_rnnoise_instance_t instance;
    struct Z_a_instance_t imports;
    u32 state;
    u32 in;
    u32 out;
};

/* emscripten_resize_heap(requested bytes) -> 1 when memory now holds that many bytes. */
u32 Z_aZ_a(struct Z_a_instance_t* imports, u32 requested)
{
    wasm_rt_memory_t* memory = Z_rnnoiseZ_c(imports->module);
    const u64 pages = ((u64)requested + WASM_PAGE - 1) / WASM_PAGE;
    if (pages > MAX_PAGES) {
        return 0;
    }
    if (pages <= memory->pages) {
        return 1;
    }
    return wasm_rt_grow_memory(memory, (u32)(pages - memory->pages)) != (u32)-1;
}

/* _emscripten_memcpy_js(dst, src, n): memmove inside linear memory. */
void Z_aZ_b(struct Z_a_instance_t* imports, u32 dst, u32 src, u32 n)
{
    wasm_rt_memory_t* memory = Z_rnnoiseZ_c(imports->module);
    if ((u64)dst + n > memory->size || (u64)src + n > memory->size) {
        wasm_rt_trap(WASM_RT_TRAP_OOB);
    }
    memmove(memory->data + dst, memory->data + src, n);
}

static pthread_once_t g_once = PTHREAD_ONCE_INIT;

static void init_once(void)
{
    wasm_rt_init();
    Z_rnnoise_init_module();
}

KV_API KorvantaRnnoise* korvanta_rnnoise_new(void)
{
    pthread_once(&g_once, init_once);
    KorvantaRnnoise* d = calloc(1, sizeof *d);
    if (!d) {
        return NULL;
    }
    d->imports.module = &d->instance;
    Z_rnnoise_instantiate(&d->instance, &d->imports);
    Z_rnnoiseZ_d(&d->instance);
    d->state = Z_rnnoiseZ_h(&d->instance, 0);
    d->in = Z_rnnoiseZ_l(&d->instance, FRAME_BYTES);
    d->out = Z_rnnoiseZ_l(&d->instance, FRAME_BYTES);
    if (!d->state || !d->in || !d->out) {
        korvanta_rnnoise_free(d);
        return NULL;
    }
    return d;
}

KV_API void korvanta_rnnoise_free(KorvantaRnnoise* d)
{
    if (!d) {
        return;
    }
    Z_rnnoise_free(&d->instance);
    free(d);
}

KV_API int korvanta_rnnoise_reset(KorvantaRnnoise* d)
{
    /* The init export allocates again on every call: destroy and create keep the heap flat. */
    Z_rnnoiseZ_i(&d->instance, d->state);
    d->state = Z_rnnoiseZ_h(&d->instance, 0);
    return d->state != 0;
}

KV_API float korvanta_rnnoise_process_frame(KorvantaRnnoise* d, float* out, const float* in)
{
    memcpy(Z_rnnoiseZ_c(&d->instance)->data + d->in, in, FRAME_BYTES);
    const float vad = Z_rnnoiseZ_k(&d->instance, d->state, d->out, d->in);
    /* Read the memory again: a growth may have moved it. */
    memcpy(out, Z_rnnoiseZ_c(&d->instance)->data + d->out, FRAME_BYTES);
    return vad;
}

KV_API int korvanta_rnnoise_frame_size(void)
{
    return FRAME_SIZE;
}
