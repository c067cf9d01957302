#pragma once

// The trust store of the process: the system's trusted roots, the root certificates built into
// the program (":/certs/") and the deployment's extra root, installed as the default TLS
// configuration that every later connection copies.

#include <optional>

#include <QStringList>

namespace certificates {

// Registers the resource tree of the built-in roots and installs the trust store. Called once by
// main, on the main thread, before any TLS connection. Throws flog::exception when a built-in
// root is missing or broken, so the client never starts with part of its trust store.
void initialize();
void installRootCertificates();

// The built-in root files in load order: the roots the build found (see the build's bundle list).
QStringList bundleFiles();
// The roots the program would carry but the build could not find (common names).
QStringList missingBundleRoots();

namespace detail {
// Test seam: replaces the list of built-in root files (nullopt restores the built-in list).
void setBundleFilesForTesting(std::optional<QStringList> files);
// Generated with the bundle.
QStringList generatedBundleFiles();
QStringList generatedMissingRoots();
} // namespace detail

} // namespace certificates
