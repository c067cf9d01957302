#ifndef KORVANTA_RNNOISE_H
#define KORVANTA_RNNOISE_H

/* RNNoise built from its WebAssembly release: one wasm instance per denoiser, so states on
 * different threads share nothing. Frames are 480 mono samples at 48 kHz in 16-bit scale. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KorvantaRnnoise KorvantaRnnoise;

/* NULL when the state cannot be created. */
KorvantaRnnoise* korvanta_rnnoise_new(void);
void korvanta_rnnoise_free(KorvantaRnnoise* denoiser);
/* Destroys and re-creates the state inside the same instance (no host allocation). 0 on failure. */
int korvanta_rnnoise_reset(KorvantaRnnoise* denoiser);
/* Denoises one frame (out may equal in); returns the voice probability. */
float korvanta_rnnoise_process_frame(KorvantaRnnoise* denoiser, float* out, const float* in);
int korvanta_rnnoise_frame_size(void);

#ifdef __cplusplus
}
#endif

#endif
