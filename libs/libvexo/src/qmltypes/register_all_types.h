#pragma once

namespace libvexo {

// Registers the client's native QML types in the module "qtvexo" 1.0, and the value types that
// travel through queued signals and QML. Call once on the main thread before the first QML engine
// loads a document that imports qtvexo.
void registerAllTypes();

} // namespace libvexo
