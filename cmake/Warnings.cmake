# Warnings for the project's own targets (generated code gets its own, quieter flags).
add_library(korvanta_warnings INTERFACE)
target_compile_options(korvanta_warnings INTERFACE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
