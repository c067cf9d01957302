# The client's QML modules.
#
# korvanta_add_qml_module(<target> URI <uri> [TYPEINFO_DIGITS <xxxx>]
#                         [QML_FILES <f...>] [SINGLETONS <f...>]
#                         [GENERATED_QML_FILES <f...>] [GENERATED_SINGLETONS <f...>]
#                         [RESOURCES <f...>] [GENERATED_RESOURCES <f...>]
#                         [DEPENDENCIES <target...>])
# Makes the folder a static QML module at 254.0 under the resource prefix /qt/qml: its qmldir
# names the module and its type-information file, prefers its resource folder and lists its
# types in the order of their file names, singletons marked (Qt adds its linktarget, plugin and
# classname lines after the module line). The folder must mirror the URI
# (qml/Korvanta/Style/Tokens is Korvanta.Style.Tokens); the root module Korvanta is qml/Korvanta
# itself. A module without files is a qmldir alone and still imports. Generated documents and
# resources are absolute paths in the build tree, placed in the module's folder by file name.
# The type-information file is QmlModKorvanta.qmltypes for the root module and
# QmlModKorvanta_<xxxx>.qmltypes for every other: the four hexadecimal TYPEINFO_DIGITS where the
# module has fixed ones, else the first four digits of the MD5 of its URI.
# The module's plugin <target>plugin joins the link target korvanta_qml_modules and the header
# korvanta_qml_plugins.h, written by korvanta_finish_qml_modules(), imports every plugin.
function(korvanta_add_qml_module target)
    cmake_parse_arguments(M "" "URI;TYPEINFO_DIGITS"
        "QML_FILES;SINGLETONS;GENERATED_QML_FILES;GENERATED_SINGLETONS;RESOURCES;GENERATED_RESOURCES;DEPENDENCIES" ${ARGN})
    if(NOT M_URI)
        message(FATAL_ERROR "korvanta_add_qml_module(${target}): URI is missing")
    endif()
    string(REPLACE "." "/" _path "${M_URI}")
    if(NOT CMAKE_CURRENT_SOURCE_DIR MATCHES "/${_path}$")
        message(FATAL_ERROR "korvanta_add_qml_module(${target}): folder ${CMAKE_CURRENT_SOURCE_DIR} "
                            "does not mirror the URI ${M_URI}")
    endif()
    if(M_URI STREQUAL "Korvanta")
        if(M_TYPEINFO_DIGITS)
            message(FATAL_ERROR "korvanta_add_qml_module(${target}): the root module takes no TYPEINFO_DIGITS")
        endif()
        set(_typeinfo QmlModKorvanta.qmltypes)
    else()
        if(M_TYPEINFO_DIGITS)
            if(NOT M_TYPEINFO_DIGITS MATCHES "^[0-9a-f][0-9a-f][0-9a-f][0-9a-f]$")
                message(FATAL_ERROR "korvanta_add_qml_module(${target}): TYPEINFO_DIGITS ${M_TYPEINFO_DIGITS} "
                                    "are not four lower-case hexadecimal digits")
            endif()
            set(_digits "${M_TYPEINFO_DIGITS}")
        else()
            string(MD5 _digits "${M_URI}")
            string(SUBSTRING "${_digits}" 0 4 _digits)
        endif()
        set(_typeinfo QmlModKorvanta_${_digits}.qmltypes)
    endif()
    set(_singletons ${M_SINGLETONS} ${M_GENERATED_SINGLETONS})
    if(_singletons)
        set_source_files_properties(${_singletons} PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
    endif()
    foreach(_file IN LISTS M_GENERATED_QML_FILES M_GENERATED_SINGLETONS M_GENERATED_RESOURCES)
        get_filename_component(_name "${_file}" NAME)
        set_source_files_properties("${_file}" PROPERTIES GENERATED TRUE QT_RESOURCE_ALIAS "${_name}")
    endforeach()
    string(REPLACE "." "_" _class "${M_URI}")
    # The qmldir lists the types in the order of their file names, however the folder lists them.
    set(_qml ${M_QML_FILES} ${M_SINGLETONS} ${M_GENERATED_QML_FILES} ${M_GENERATED_SINGLETONS})
    list(SORT _qml COMPARE FILE_BASENAME)
    set(_resources)
    if(M_RESOURCES OR M_GENERATED_RESOURCES)
        set(_resources RESOURCES ${M_RESOURCES} ${M_GENERATED_RESOURCES})
    endif()
    qt_add_qml_module(${target}
        URI ${M_URI}
        VERSION 254.0
        STATIC
        RESOURCE_PREFIX /qt/qml
        PLUGIN_TARGET ${target}plugin
        CLASS_NAME ${_class}Plugin
        TYPEINFO ${_typeinfo}
        NO_CACHEGEN
        QML_FILES ${_qml}
        ${_resources}
    )
    target_link_libraries(${target} PUBLIC Qt6::Qml Qt6::Quick ${M_DEPENDENCIES})
    set_property(GLOBAL APPEND PROPERTY KORVANTA_QML_PLUGIN_TARGETS ${target}plugin)
    set_property(GLOBAL APPEND PROPERTY KORVANTA_QML_PLUGIN_CLASSES ${_class}Plugin)
endfunction()

# After every module folder: the link target korvanta_qml_modules with every module's plugin and
# the header that imports them (include "korvanta_qml_plugins.h" in exactly one source file of a
# program).
function(korvanta_finish_qml_modules)
    get_property(_targets GLOBAL PROPERTY KORVANTA_QML_PLUGIN_TARGETS)
    get_property(_classes GLOBAL PROPERTY KORVANTA_QML_PLUGIN_CLASSES)
    set(_lines "")
    foreach(_class IN LISTS _classes)
        string(APPEND _lines "Q_IMPORT_QML_PLUGIN(${_class})\n")
    endforeach()
    set(_dir "${CMAKE_BINARY_DIR}/generated/qml")
    file(CONFIGURE OUTPUT "${_dir}/korvanta_qml_plugins.h" CONTENT
         "// Generated by korvanta_finish_qml_modules: imports every client QML module's plugin.\n#pragma once\n\n#include <QtQml/qqmlextensionplugin.h>\n\n${_lines}" @ONLY)
    add_library(korvanta_qml_modules INTERFACE)
    target_include_directories(korvanta_qml_modules INTERFACE "${_dir}")
    target_link_libraries(korvanta_qml_modules INTERFACE ${_targets})
endfunction()
