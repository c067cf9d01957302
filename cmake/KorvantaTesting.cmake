# Test helpers shared by every test folder.
#
# korvanta_add_test(NAME <name> COMMAND <cmd...> [LABELS <l...>] [RESOURCE_LOCK <r...>]
#                   [TIMEOUT <s>] [ENVIRONMENT <k=v...>])
# Runs the command through tools/run-isolated.sh: a fresh temporary XDG data, cache, config
# and runtime folder (and HOME) per test, the offscreen Qt platform, removed afterwards.
#
# korvanta_add_gtest(<target> SOURCES <src...> [LIBS <lib...>] [LABELS ...] [RESOURCE_LOCK ...]
#                    [TIMEOUT <s>] [ENVIRONMENT ...] [MAIN core|gui|widgets|none])
# Builds a GoogleTest executable (main with a QCoreApplication by default, a QGuiApplication
# or a QApplication) and registers it. Executables of tests labelled "tsan" are what the target
# korvanta_tsan_tests builds (tests/CMakeLists.txt).
#
# korvanta_add_client_tests(<target> TESTS <name>=<gtest filter>... [ARGS <arg...>]
#                           [AUDIO null|pulse] [SCENARIO <file>] [ENVIRONMENT ...] [TIMEOUT <s>])
# Registers one CTest per listed filter for a program that links korvanta_test_client (the client
# in process, tests/common/test_client.h): each is a fresh start of the client, run under
# tools/with-session-bus.sh and holding the platform port's lock. No unit label: each starts an
# X server, D-Bus mocks, the platform and the client. ARGS replace the client's default options
# (--autoacceptwelcome --noupdate --bypasssettings --allowmultiple --skipportcheck
# --skipquicksetup); AUDIO picks the audio back end (null by default, pulse for a private
# PulseAudio server); SCENARIO a scenario file of the local platform in place of the demo.
#
# korvanta_add_qml_tests(RUNNER <target> FILES <tst_*.qml...> [LABELS ...] [ENVIRONMENT ...]
#                        [TIMEOUT <s>] [WRAPPER <cmd...>])
# Registers one CTest per QML test file, run by the Quick Test runner in a process of its own,
# twice: once with the engine's compiled-unit cache ("<file>_cache") and once with
# QML_DISABLE_DISK_CACHE=1 as the client runs ("<file>_nocache"). A WRAPPER command runs the
# runner (e.g. sh tools/with-session-bus.sh for a private session bus).
find_package(GTest REQUIRED)

set(KORVANTA_RUN_ISOLATED "${CMAKE_SOURCE_DIR}/tools/run-isolated.sh")

# ThreadSanitizer builds: the first report fails the test. The libraries we link (Qt, gRPC, libvpx,
# ...) are not built with the sanitizer, so their locks are invisible to it: what they allocate,
# copy and free inside their own code (Qt's posted events, handed between threads under Qt's
# own mutex) would be reported against their other threads. ignore_noninstrumented_modules drops
# the accesses the sanitizer's interceptors see on behalf of such a library; every access from
# our own code is still checked. The suppressions name only races inside those libraries.
string(CONCAT KORVANTA_TSAN_OPTIONS
    "halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1"
    ":suppressions=${CMAKE_SOURCE_DIR}/tests/tsan-suppressions.txt")

function(korvanta_add_test)
    cmake_parse_arguments(T "" "NAME;TIMEOUT;WORKING_DIRECTORY" "COMMAND;LABELS;RESOURCE_LOCK;ENVIRONMENT" ${ARGN})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    if(NOT T_WORKING_DIRECTORY)
        set(T_WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
    endif()
    add_test(NAME ${T_NAME} COMMAND sh "${KORVANTA_RUN_ISOLATED}" ${T_COMMAND}
             WORKING_DIRECTORY "${T_WORKING_DIRECTORY}")
    set(_env "KORVANTA_BIN_DIR=${KORVANTA_BIN_DIR}" "KORVANTA_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
             "KORVANTA_BUILD_DIR=${CMAKE_BINARY_DIR}" ${T_ENVIRONMENT})
    if(KORVANTA_SANITIZE_ADDRESS)
        list(APPEND _env
            "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
            "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
    elseif(KORVANTA_SANITIZE_THREAD)
        list(APPEND _env "TSAN_OPTIONS=${KORVANTA_TSAN_OPTIONS}")
    endif()
    set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${_env}")
    if(T_LABELS)
        set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
    endif()
    if(T_RESOURCE_LOCK)
        set_tests_properties(${T_NAME} PROPERTIES RESOURCE_LOCK "${T_RESOURCE_LOCK}")
    endif()
endfunction()

function(korvanta_add_gtest target)
    cmake_parse_arguments(T "" "TIMEOUT;MAIN" "SOURCES;LIBS;LABELS;RESOURCE_LOCK;ENVIRONMENT;ARGS" ${ARGN})
    if(NOT T_MAIN)
        set(T_MAIN core)
    endif()
    add_executable(${target} ${T_SOURCES})
    target_link_libraries(${target} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock korvanta_warnings)
    # Shared header-only helpers: scoped_env.h, qt_print.h, log_capture.h.
    target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}/tests/common")
    if(T_MAIN STREQUAL "core")
        target_link_libraries(${target} PRIVATE korvanta_testmain_core)
    elseif(T_MAIN STREQUAL "gui")
        target_link_libraries(${target} PRIVATE korvanta_testmain_gui)
    elseif(T_MAIN STREQUAL "widgets")
        target_link_libraries(${target} PRIVATE korvanta_testmain_widgets)
    endif()
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests/bin")
    if("tsan" IN_LIST T_LABELS)
        set_property(GLOBAL APPEND PROPERTY KORVANTA_TSAN_TEST_TARGETS ${target})
    endif()
    korvanta_add_test(NAME ${target} COMMAND $<TARGET_FILE:${target}> ${T_ARGS}
                      LABELS ${T_LABELS} RESOURCE_LOCK ${T_RESOURCE_LOCK}
                      TIMEOUT ${T_TIMEOUT} ENVIRONMENT ${T_ENVIRONMENT})
endfunction()

# Adds every direct sub-folder of the current folder that has a CMakeLists.txt, in name order.
function(korvanta_add_subfolders base)
    file(GLOB _children LIST_DIRECTORIES true RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}/${base}"
         "${CMAKE_CURRENT_SOURCE_DIR}/${base}/*")
    list(SORT _children)
    foreach(_child IN LISTS _children)
        if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${base}/${_child}/CMakeLists.txt")
            add_subdirectory("${base}/${_child}")
        endif()
    endforeach()
endfunction()

function(korvanta_add_client_tests target)
    cmake_parse_arguments(T "" "AUDIO;SCENARIO;TIMEOUT" "TESTS;ARGS;ENVIRONMENT" ${ARGN})
    if(NOT T_ARGS)
        set(T_ARGS --autoacceptwelcome --noupdate --bypasssettings --allowmultiple --skipportcheck
                   --skipquicksetup)
    endif()
    if(NOT T_AUDIO)
        set(T_AUDIO null)
    endif()
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 180)
    endif()
    set(_env "KORVANTA_TEST_AUDIO=${T_AUDIO}" ${T_ENVIRONMENT})
    # The sanitizer stage runs the unit tests only; these programs each link the whole client, so
    # that build leaves them out of "all" rather than link programs nobody runs there.
    if(KORVANTA_SANITIZE_ADDRESS)
        set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL TRUE)
    endif()
    if(T_SCENARIO)
        list(APPEND _env "KORVANTA_TEST_SCENARIO=${T_SCENARIO}")
    endif()
    foreach(_entry IN LISTS T_TESTS)
        string(FIND "${_entry}" "=" _at)
        if(_at LESS 1)
            message(FATAL_ERROR "korvanta_add_client_tests: '${_entry}' is not <name>=<gtest filter>")
        endif()
        string(SUBSTRING "${_entry}" 0 ${_at} _name)
        math(EXPR _at "${_at} + 1")
        string(SUBSTRING "${_entry}" ${_at} -1 _filter)
        # The client's log of each test in a file of its own: a failure's report is the test's
        # own lines and the log's last warnings and errors.
        korvanta_add_test(NAME ${_name}
            COMMAND sh "${CMAKE_SOURCE_DIR}/tools/with-session-bus.sh" $<TARGET_FILE:${target}>
                    "--gtest_filter=${_filter}" ${T_ARGS}
            ENVIRONMENT ${_env} "KORVANTA_TEST_LOG_FILE=${CMAKE_CURRENT_BINARY_DIR}/logs/${_name}.log"
            RESOURCE_LOCK KORVANTA_PLATFORM_API_PORT
            TIMEOUT ${T_TIMEOUT})
    endforeach()
endfunction()

function(korvanta_add_qml_tests)
    cmake_parse_arguments(T "" "RUNNER;TIMEOUT" "FILES;LABELS;ENVIRONMENT;WRAPPER" ${ARGN})
    foreach(_file IN LISTS T_FILES)
        get_filename_component(_path "${_file}" ABSOLUTE)
        get_filename_component(_name "${_file}" NAME_WE)
        korvanta_add_test(NAME ${T_RUNNER}_${_name}_cache
                          COMMAND ${T_WRAPPER} $<TARGET_FILE:${T_RUNNER}> -input "${_path}"
                          LABELS ${T_LABELS} TIMEOUT ${T_TIMEOUT} ENVIRONMENT ${T_ENVIRONMENT})
        korvanta_add_test(NAME ${T_RUNNER}_${_name}_nocache
                          COMMAND ${T_WRAPPER} $<TARGET_FILE:${T_RUNNER}> -input "${_path}"
                          LABELS ${T_LABELS} TIMEOUT ${T_TIMEOUT}
                          ENVIRONMENT ${T_ENVIRONMENT} QML_DISABLE_DISK_CACHE=1)
    endforeach()
endfunction()
