#pragma once

namespace vexo {

// Registers the core library's compiled-in resources (segmentation networks, OpenCL kernels, the
// image-processing template). Called once at start-up; safe to call again.
void initResources();

} // namespace vexo
