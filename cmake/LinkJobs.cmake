# Linking a program that holds the whole client takes gigabytes of memory, in a sanitizer build the
# most; at one link per core, the client's test programs linked at once exhausted an 8-core machine
# with 24 GB and the linker was killed. Links share a pool sized by the machine's memory, one per
# 6 GB, at least one; compiles keep every core. KORVANTA_LINK_JOBS overrides it. Only Ninja honours
# job pools.
cmake_host_system_information(RESULT _korvanta_memory_mib QUERY TOTAL_PHYSICAL_MEMORY)
math(EXPR _korvanta_link_jobs "${_korvanta_memory_mib} / 6144")
if(_korvanta_link_jobs LESS 1)
    set(_korvanta_link_jobs 1)
endif()
set(KORVANTA_LINK_JOBS "${_korvanta_link_jobs}" CACHE STRING "Links run at once (Ninja job pool)")
set_property(GLOBAL APPEND PROPERTY JOB_POOLS korvanta_link=${KORVANTA_LINK_JOBS})
set(CMAKE_JOB_POOL_LINK korvanta_link)
