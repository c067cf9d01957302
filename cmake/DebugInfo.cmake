# Every program and test links the libraries statically, so each would carry its own copy of their
# debug information: uncompressed, the test programs of one build tree alone took well over 10 GB,
# and compressed still 15 GB.
#
# In a build without sanitizers the compiler therefore writes each object's debug information once,
# into a .dwo file beside the object (split DWARF), and a program keeps only the small skeleton that
# points gdb and addr2line at those files. Sanitizer and fuzz builds keep it inside the objects, where
# their runtime's own symbolizer reads it; there the linker compresses what it writes.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
set(KORVANTA_SPLIT_DWARF OFF)
if(NOT KORVANTA_SANITIZE_ADDRESS AND NOT KORVANTA_SANITIZE_THREAD AND NOT KORVANTA_FUZZ)
    check_cxx_compiler_flag(-gsplit-dwarf KORVANTA_COMPILER_SPLITS_DWARF)
    if(KORVANTA_COMPILER_SPLITS_DWARF)
        set(KORVANTA_SPLIT_DWARF ON)
        add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-gsplit-dwarf>)
    endif()
endif()
check_linker_flag(CXX "LINKER:--compress-debug-sections=zlib" KORVANTA_LINKER_COMPRESSES_DEBUG)
if(KORVANTA_LINKER_COMPRESSES_DEBUG)
    add_link_options("LINKER:--compress-debug-sections=zlib")
endif()
