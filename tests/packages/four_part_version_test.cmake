# Run by CTest with -DSCRIPT=packaging/four_part_version.cmake: each version as it comes out.
include(${SCRIPT})
foreach(case "7|7,0,0,0|7.0.0.0" "1.2|1,2,0,0|1.2.0.0" "1.0.0|1,0,0,0|1.0.0.0"
             "1.2.3.4|1,2,3,4|1.2.3.4")
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 version)
    list(GET case 1 expected_commas)
    list(GET case 2 expected_dotted)
    four_part_version(${version} commas dotted)
    if(NOT commas STREQUAL expected_commas OR NOT dotted STREQUAL expected_dotted)
        message(FATAL_ERROR "${version}: ${commas} and ${dotted}, not ${expected_commas} and ${expected_dotted}")
    endif()
endforeach()
