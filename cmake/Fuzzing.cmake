# libFuzzer targets for the parsers of bytes from peers and files.
#
# With -DKORVANTA_FUZZ=ON (clang only) every library is built with coverage instrumentation for
# libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer, and fuzz/ is added. Each target lives
# in its own folder fuzz/<name>/ whose CMakeLists.txt calls
#
#   korvanta_add_fuzzer(<name> SOURCES <src...> LIBS <lib...> CORPUS <seed dir>)
#
# <name> starts with "fuzz_"; the sources define LLVMFuzzerTestOneInput. The targets are listed with
# their seed folders in <build>/fuzzers.txt (name, program, corpus; tab-separated), which
# tools/test.sh reads to run each one; the target `korvanta_fuzzers` builds them all.
# Without KORVANTA_FUZZ the function does nothing.
option(KORVANTA_FUZZ "Build the libFuzzer targets of fuzz/ (clang, ASan, UBSan)" OFF)

if(KORVANTA_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "KORVANTA_FUZZ needs clang (configure with -DCMAKE_CXX_COMPILER=clang++)")
    endif()
    if(KORVANTA_SANITIZE)
        message(FATAL_ERROR "KORVANTA_FUZZ brings its own sanitizers; leave KORVANTA_SANITIZE off")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
    set_property(GLOBAL PROPERTY KORVANTA_FUZZER_LIST "")
endif()

function(korvanta_add_fuzzer name)
    if(NOT KORVANTA_FUZZ)
        return()
    endif()
    cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
    if(NOT name MATCHES "^fuzz_")
        message(FATAL_ERROR "fuzz target ${name}: the name must start with fuzz_")
    endif()
    if(NOT F_CORPUS OR NOT IS_DIRECTORY "${F_CORPUS}")
        message(FATAL_ERROR "fuzz target ${name}: CORPUS must name its seed folder")
    endif()
    add_executable(${name} ${F_SOURCES})
    target_link_libraries(${name} PRIVATE ${F_LIBS} korvanta_warnings)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/fuzz/bin")
    set_property(GLOBAL APPEND PROPERTY KORVANTA_FUZZER_LIST "${name}\t$<TARGET_FILE:${name}>\t${F_CORPUS}")
endfunction()

# Called once by fuzz/CMakeLists.txt after every target was added.
function(korvanta_write_fuzzer_list)
    get_property(_list GLOBAL PROPERTY KORVANTA_FUZZER_LIST)
    set(_names)
    set(_text "")
    foreach(_entry IN LISTS _list)
        string(REGEX REPLACE "\t.*" "" _name "${_entry}")
        list(APPEND _names ${_name})
        string(APPEND _text "${_entry}\n")
    endforeach()
    file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/fuzzers.txt" CONTENT "${_text}")
    add_custom_target(korvanta_fuzzers)
    if(_names)
        add_dependencies(korvanta_fuzzers ${_names})
    endif()
endfunction()
