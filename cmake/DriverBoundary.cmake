# The line between the driver and the stand-ins' controls. Driver code
# (raster/, app/, dialogs/) is written against the platform's own interfaces
# and must never see a stand-in's control API: the headers in
# platform/<name>/testing/ and the targets that carry them (<name>_testing and
# the control libraries behind them). Two checks keep the line:
#   - at configure time, no driver target links such a target, directly or
#     through another target;
#   - at build time, no driver source includes a control header (the check
#     runs again whenever a driver source changes).

# True when `target` carries a stand-in's control API.
function(raster_is_control_target target out)
    set(result FALSE)
    if(target MATCHES "_testing$")
        set(result TRUE)
    elseif(TARGET ${target})
        get_target_property(dirs ${target} INTERFACE_INCLUDE_DIRECTORIES)
        foreach(dir IN LISTS dirs)
            if(dir MATCHES "/platform/[^/]+/testing/?$")
                set(result TRUE)
            endif()
        endforeach()
    endif()
    set(${out} ${result} PARENT_SCOPE)
endfunction()

# Fails the configuration when `target` reaches a control target; `path` is
# the chain of targets that led here.
function(raster_check_links target path)
    if(NOT TARGET ${target})
        return()
    endif()
    get_property(seen GLOBAL PROPERTY RASTER_BOUNDARY_SEEN)
    if(target IN_LIST seen)
        return()
    endif()
    set_property(GLOBAL APPEND PROPERTY RASTER_BOUNDARY_SEEN ${target})
    get_target_property(type ${target} TYPE)
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(direct ${target} LINK_LIBRARIES)
        if(direct)
            list(APPEND links ${direct})
        endif()
    endif()
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    if(interface)
        list(APPEND links ${interface})
    endif()
    foreach(link IN LISTS links)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
        raster_is_control_target("${link}" control)
        if(control)
            message(FATAL_ERROR
                "Driver target ${path} -> ${link}: driver code must not link a stand-in's control target.")
        endif()
        raster_check_links("${link}" "${path} -> ${link}")
    endforeach()
endfunction()

# raster_check_driver_boundary(TARGETS ... SOURCE_DIRS ...)
function(raster_check_driver_boundary)
    cmake_parse_arguments(B "" "" "TARGETS;SOURCE_DIRS" ${ARGN})
    foreach(target IN LISTS B_TARGETS)
        set_property(GLOBAL PROPERTY RASTER_BOUNDARY_SEEN "")
        raster_check_links(${target} ${target})
    endforeach()

    file(GLOB control_headers CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/platform/*/testing/*.h")
    set(driver_sources "")
    foreach(dir IN LISTS B_SOURCE_DIRS)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.h" "${dir}/*.cpp")
        list(APPEND driver_sources ${found})
    endforeach()
    set(names "")
    foreach(header IN LISTS control_headers)
        get_filename_component(name "${header}" NAME)
        list(APPEND names "${name}")
    endforeach()
    set(stamp "${CMAKE_BINARY_DIR}/driver_boundary.stamp")
    set(inputs "${CMAKE_BINARY_DIR}/driver_boundary_inputs.cmake")
    file(WRITE "${inputs}" "set(HEADERS \"${names}\")\nset(SOURCES \"${driver_sources}\")\n")
    add_custom_command(OUTPUT "${stamp}"
        COMMAND ${CMAKE_COMMAND} "-DINPUTS=${inputs}" "-DSTAMP=${stamp}"
                -P "${CMAKE_SOURCE_DIR}/cmake/check_driver_includes.cmake"
        DEPENDS ${driver_sources} "${CMAKE_SOURCE_DIR}/cmake/check_driver_includes.cmake"
        COMMENT "Checking that driver code includes no stand-in control header"
        VERBATIM)
    add_custom_target(driver_boundary_check ALL DEPENDS "${stamp}")
endfunction()
