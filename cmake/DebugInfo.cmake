# Every program and test links the libraries statically, so each carries its own copy of their
# debug information: uncompressed, the test programs of one build tree alone took well over 10 GB.
# The linker compresses the debug sections of what it writes (gdb, addr2line, llvm-symbolizer and
# the sanitizers' own symbolizer read them as they are); objects stay as the compiler left them, so
# the compiler cache is not touched.
include(CheckLinkerFlag)
check_linker_flag(CXX "LINKER:--compress-debug-sections=zlib" KORVANTA_LINKER_COMPRESSES_DEBUG)
if(KORVANTA_LINKER_COMPRESSES_DEBUG)
    add_link_options("LINKER:--compress-debug-sections=zlib")
endif()
