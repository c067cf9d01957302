// Reference run of the packaged RNNoise under node: node rnnoise_reference.mjs <package dir>
// <input.f32> <output.f32> <vad.f32>. Frames of 480 float samples in 16-bit scale.
import { readFileSync, writeFileSync } from 'fs';
import { pathToFileURL } from 'url';
import path from 'path';

const [packageDir, inputPath, outputPath, vadPath] = process.argv.slice(2);
const { default: RNNoise } = await import(pathToFileURL(path.join(packageDir, 'rnnoise.js')).href);
const m = await RNNoise();
const frame = m._rnnoise_get_frame_size();
const state = m._rnnoise_create(0);
const inPtr = m._malloc(frame * 4);
const outPtr = m._malloc(frame * 4);
const bytes = readFileSync(inputPath);
const input = new Float32Array(bytes.buffer, bytes.byteOffset, bytes.byteLength / 4);
const frames = Math.floor(input.length / frame);
const output = new Float32Array(frames * frame);
const vad = new Float32Array(frames);
for (let f = 0; f < frames; ++f) {
    m.HEAPF32.set(input.subarray(f * frame, (f + 1) * frame), inPtr / 4);
    vad[f] = m._rnnoise_process_frame(state, outPtr, inPtr);
    output.set(m.HEAPF32.subarray(outPtr / 4, outPtr / 4 + frame), f * frame);
}
writeFileSync(outputPath, Buffer.from(output.buffer));
writeFileSync(vadPath, Buffer.from(vad.buffer));
