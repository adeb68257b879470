# The deliverables: one plug-in per host version, processor and language.
# Each row: <language token>|<host program token>|<width>|<host version>.
set(RASTER_DELIVERABLE_ROWS
    "tc|18|64|14" "fr|18|64|14" "sc|18|64|14" "ge|18|64|14" "it|18|64|14" "en|18|64|14"
    "sc|19|64|15" "sp|19|64|15" "fr|19|64|15" "en|19|64|15" "ko|19|64|15" "ge|19|64|15" "tc|19|64|15" "it|19|64|15"
    "tc|18|32|14" "ge|18|32|14" "sp|18|32|14" "en|18|32|14" "sc|18|32|14" "it|18|32|14"
    "sp|19|32|15" "sc|19|32|15" "ge|19|32|15" "it|19|32|15" "tc|19|32|15" "fr|19|32|15" "en|19|32|15")

set(RASTER_LANGUAGES en fr ge it sp sc tc ko)

# raster_deliverable_name(<out> <lang> <hosttoken> <width> <hostversion>)
function(raster_deliverable_name out lang token width version)
    set(${out} "VANTO_RMK42K62_${lang}${token}_${width}_${version}" PARENT_SCOPE)
endfunction()

# The rows of the deliverables of one width.
function(raster_deliverables_of_width width out_rows)
    set(rows "")
    foreach(packed IN LISTS RASTER_DELIVERABLE_ROWS)
        string(REPLACE "|" ";" row "${packed}")
        list(GET row 2 w)
        if(w STREQUAL "${width}")
            list(APPEND rows "${packed}")
        endif()
    endforeach()
    set(${out_rows} "${rows}" PARENT_SCOPE)
endfunction()
