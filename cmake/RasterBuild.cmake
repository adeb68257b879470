# Build options shared by every target of the project.

# The installation tree of this width, laid out as the host expects: the sandbox
# folder holds one folder per drive letter.
set(RASTER_STAGE_ROOT "${RASTER_STAGE_BASE}/${RASTER_ARCH}")
set(RASTER_HOST_DIR_WIN "C:\\Program Files\\CAD Host")
set(RASTER_HOST_DIR "${RASTER_STAGE_ROOT}/C/Program Files/CAD Host")
set(RASTER_DRV_DIR "${RASTER_HOST_DIR}/drv")
set(RASTER_HOST_VERSIONS 14 15)

# Large files in both widths: every file the programs and libraries write or
# read (outputs, pictures, the copy file, working files) may pass 2 GiB, and
# no structure holding an off_t differs between the units of a 32-bit build.
add_compile_definitions(_FILE_OFFSET_BITS=64 _LARGEFILE_SOURCE)

# Warnings are errors where we control the compiler (the presets and CI); a
# plain build of the tree, as a packager runs it, only reports them.
option(RASTER_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
add_library(raster_warnings INTERFACE)
target_compile_options(raster_warnings INTERFACE -Wall -Wextra -Wno-unused-parameter)
if(RASTER_WARNINGS_AS_ERRORS)
    target_compile_options(raster_warnings INTERFACE -Werror)
endif()

# Compile flags of every loadable module: hidden symbols unless exported, and no
# unique-symbol binding, so that unloading a library really unloads it (GCC
# binds so by default, clang never does).
add_library(raster_module_options INTERFACE)
target_compile_options(raster_module_options INTERFACE
    -fvisibility=hidden -fvisibility-inlines-hidden $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
target_link_libraries(raster_module_options INTERFACE raster_warnings)
target_link_options(raster_module_options INTERFACE -Wl,--no-undefined)

# raster_library_file(<target> <file name> <output folder>)
# Gives a shared library the exact file name the platform loads it by.
function(raster_library_file target file_name folder)
    get_filename_component(stem "${file_name}" NAME_WLE)
    get_filename_component(ext "${file_name}" LAST_EXT)
    set_target_properties(${target} PROPERTIES
        PREFIX ""
        OUTPUT_NAME "${stem}"
        SUFFIX "${ext}"
        LIBRARY_OUTPUT_DIRECTORY "${folder}"
        RUNTIME_OUTPUT_DIRECTORY "${folder}")
    # The soname is the file name, as the platform's loader knows modules by name.
    target_link_options(${target} PRIVATE "-Wl,-soname,${file_name}")
endfunction()
