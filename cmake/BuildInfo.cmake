# Build constants. The defaults are the shipped build's values; every one is a cache setting.
set(KORVANTA_VERSION "9.22.8" CACHE STRING "Version, major.minor.patch")
set(KORVANTA_BRANCH_NAME "v9.22.8" CACHE STRING "Source branch or tag of the build")
set(KORVANTA_BUILD_NUMBER "317567" CACHE STRING "Build sequence number")
set(KORVANTA_ENVIRONMENT "production" CACHE STRING "Back-end environment the build is made for")
set(KORVANTA_PRODUCT_NAME "korvanta" CACHE STRING "Lower-case product word")
set(KORVANTA_COMPANY_NAME "Korvanta" CACHE STRING "The maker's company name")
set(KORVANTA_ORGANIZATION_DOMAIN "korvanta.example" CACHE STRING "Host name of the maker's web site")
set(KORVANTA_DEFAULT_PLATFORM_API "" CACHE STRING "Default platform API when no option names one")
set(KORVANTA_SPECIAL_DEPLOY_CHANNEL "" CACHE STRING "Special deploy channel of a test build")
set(KORVANTA_APP_ID "5f1c0a3e9b7d4c28a6e1f0b3d2c4a987" CACHE STRING "32 lower-case hex digits: application id in the running-instance name")

if(NOT KORVANTA_BUILD_NUMBER MATCHES "^[0-9]+$" OR KORVANTA_BUILD_NUMBER GREATER 2147483647)
    message(FATAL_ERROR "KORVANTA_BUILD_NUMBER must be a decimal number below 2^31, not '${KORVANTA_BUILD_NUMBER}'")
endif()
math(EXPR KORVANTA_BUILD_NUMBER_VALUE "${KORVANTA_BUILD_NUMBER}") # drops leading zeros (no octal)
if(NOT KORVANTA_APP_ID MATCHES "^[0-9a-f]+$")
    message(FATAL_ERROR "KORVANTA_APP_ID must be 32 lower-case hexadecimal digits")
endif()
string(LENGTH "${KORVANTA_APP_ID}" _korvanta_app_id_length)
if(NOT _korvanta_app_id_length EQUAL 32)
    message(FATAL_ERROR "KORVANTA_APP_ID must be 32 lower-case hexadecimal digits")
endif()

# One constant of the build, so clients built for different environments never meet.
set(KORVANTA_APP_MUTEX_NAME "${KORVANTA_PRODUCT_NAME}_app_${KORVANTA_APP_ID}_mutex_${KORVANTA_ENVIRONMENT}")

# Source-control description, taken when the build is configured: "tags/" + the long describe
# form; without a tag the version's tag with zero commits and the abbreviated HEAD; outside a
# checkout (or before the first commit) nine zeros.
find_package(Git QUIET)
set(KORVANTA_GIT_DESCRIBE "")
if(GIT_EXECUTABLE)
    execute_process(COMMAND "${GIT_EXECUTABLE}" describe --tags --long --abbrev=9
                    WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
                    RESULT_VARIABLE _korvanta_git_rc OUTPUT_VARIABLE _korvanta_git_out
                    ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(_korvanta_git_rc EQUAL 0 AND NOT _korvanta_git_out STREQUAL "")
        set(KORVANTA_GIT_DESCRIBE "tags/${_korvanta_git_out}")
    else()
        execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --short=9 HEAD
                        WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
                        RESULT_VARIABLE _korvanta_git_rc OUTPUT_VARIABLE _korvanta_git_out
                        ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(_korvanta_git_rc EQUAL 0 AND _korvanta_git_out MATCHES "^[0-9a-f]+$")
            set(KORVANTA_GIT_DESCRIBE "tags/v${KORVANTA_VERSION}-0-g${_korvanta_git_out}")
        endif()
    endif()
endif()
if(KORVANTA_GIT_DESCRIBE STREQUAL "")
    set(KORVANTA_GIT_DESCRIBE "tags/v${KORVANTA_VERSION}-0-g000000000")
endif()
# A new commit, branch switch or tag configures again, so the description does not go stale.
foreach(_korvanta_git_file HEAD packed-refs)
    if(EXISTS "${CMAKE_SOURCE_DIR}/.git/${_korvanta_git_file}")
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/.git/${_korvanta_git_file}")
    endif()
endforeach()
if(EXISTS "${CMAKE_SOURCE_DIR}/.git/HEAD")
    file(READ "${CMAKE_SOURCE_DIR}/.git/HEAD" _korvanta_git_head)
    if(_korvanta_git_head MATCHES "^ref: ([^\n]+)")
        set(_korvanta_git_ref "${CMAKE_SOURCE_DIR}/.git/${CMAKE_MATCH_1}")
        if(EXISTS "${_korvanta_git_ref}")
            set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_korvanta_git_ref}")
        endif()
    endif()
endif()
if(EXISTS "${CMAKE_SOURCE_DIR}/.git/refs/tags")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/.git/refs/tags")
endif()

# Escapes a value for a C++ string literal.
function(korvanta_cxx_string out value)
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    string(REPLACE "\n" "\\n" value "${value}")
    set(${out} "\"${value}\"" PARENT_SCOPE)
endfunction()

foreach(_korvanta_name VERSION BRANCH_NAME ENVIRONMENT GIT_DESCRIBE PRODUCT_NAME COMPANY_NAME
        ORGANIZATION_DOMAIN DEFAULT_PLATFORM_API SPECIAL_DEPLOY_CHANNEL APP_MUTEX_NAME)
    korvanta_cxx_string(KORVANTA_${_korvanta_name}_LITERAL "${KORVANTA_${_korvanta_name}}")
endforeach()

# The values reach the code through this one generated file (it is rewritten only when a value
# changes, so nothing else recompiles).
set(KORVANTA_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")
configure_file("${CMAKE_CURRENT_LIST_DIR}/buildinfo_values.cpp.in"
               "${KORVANTA_GENERATED_DIR}/core/buildinfo_values.cpp" @ONLY)
list(APPEND KORVANTA_GENERATED_CORE_SOURCES "${KORVANTA_GENERATED_DIR}/core/buildinfo_values.cpp")
