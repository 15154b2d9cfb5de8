# The programs' texts from texts.sh, the tests' one copy of them, as CMake variables of the same
# names, listed in texts; card_text makes the card from them, the card's layout written once for
# every test.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/texts.sh text_lines REGEX "^[a-z_0-9]+=")
# In a build, a change to texts.sh configures it again, and so remakes what comes from it.
if(NOT CMAKE_SCRIPT_MODE_FILE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/texts.sh)
endif()
set(texts "")
foreach(line IN LISTS text_lines)
    if(NOT line MATCHES "^([a-z_0-9]+)='([^']*)'$")
        message(FATAL_ERROR "texts.sh: not name='text': ${line}")
    endif()
    set(${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
    list(APPEND texts ${CMAKE_MATCH_1})
endforeach()

# card_text(OUT NAME DATE_OF_BIRTH ADDRESS OCCUPATION MAIL): the card for those values, as the
# program prints it, with "\n" between its lines.
function(card_text out)
    set(labels "${card_name_label}" "${card_date_of_birth_label}" "${card_address_label}"
               "${card_occupation_label}" "${card_mail_label}")
    set(card "")
    foreach(label value IN ZIP_LISTS labels ARGN)
        string(LENGTH "${label}" length)
        math(EXPR padding "${card_value_column} - 1 - ${length}")
        string(REPEAT " " ${padding} blanks)
        if(NOT card STREQUAL "")
            string(APPEND card " \n")
        endif()
        string(APPEND card "${label}${blanks}${value}")
    endforeach()
    set(${out} "${card}" PARENT_SCOPE)
endfunction()
