# KORVANTA_SANITIZE selects the sanitizers every target is built with:
#   OFF     none
#   ON      AddressSanitizer and UndefinedBehaviorSanitizer (KORVANTA_SANITIZE_ADDRESS)
#   thread  ThreadSanitizer, clang only (KORVANTA_SANITIZE_THREAD); the tests labelled "tsan" run
#           in such a build, and the target korvanta_tsan_tests builds exactly them.
set(KORVANTA_SANITIZE OFF CACHE STRING
    "Sanitizers: OFF, ON (AddressSanitizer + UndefinedBehaviorSanitizer) or thread (ThreadSanitizer)")
set_property(CACHE KORVANTA_SANITIZE PROPERTY STRINGS OFF ON thread)

set(KORVANTA_SANITIZE_ADDRESS OFF)
set(KORVANTA_SANITIZE_THREAD OFF)
string(TOLOWER "${KORVANTA_SANITIZE}" _korvanta_sanitize)
if(_korvanta_sanitize STREQUAL "thread")
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "KORVANTA_SANITIZE=thread needs clang (configure with -DCMAKE_CXX_COMPILER=clang++)")
    endif()
    set(KORVANTA_SANITIZE_THREAD ON)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(_korvanta_sanitize MATCHES "^(1|on|yes|true|y)$")
    set(KORVANTA_SANITIZE_ADDRESS ON)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    # The instrumented tree is the largest the test run holds on disk: optimise lightly (smaller and
    # faster code, asserts stay on) and keep line tables only, compressed, which is all a sanitizer's
    # stack trace needs.
    add_compile_options(-O1 -g1 -gz)
    add_link_options(-fsanitize=address,undefined)
elseif(NOT _korvanta_sanitize MATCHES "^(0|off|no|false|n|)$")
    message(FATAL_ERROR "KORVANTA_SANITIZE is OFF, ON or thread, not '${KORVANTA_SANITIZE}'")
endif()
