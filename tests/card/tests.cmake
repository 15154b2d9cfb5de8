# The card holder's values: their forms checked, and the card printed for values that mean
# something to C string literals and to printf.
add_test(NAME card_forms
         COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}
                 -DBUILD=${CMAKE_CURRENT_BINARY_DIR}/card_forms -P ${CMAKE_CURRENT_LIST_DIR}/card_forms.cmake)
# Each configures the project anew with this machine's default compiler, whatever this build's
# own: one build's run proves it for all (tests/check runs them in its first build only).
set_tests_properties(card_forms PROPERTIES LABELS configure)
# The card as printed, through setsid (util-linux), on Linux with glibc.
if(linux_with_glibc)
    add_test(NAME card_prints_values_as_they_stand
             COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}
                     -DBUILD=${CMAKE_CURRENT_BINARY_DIR}/custom_card -P ${CMAKE_CURRENT_LIST_DIR}/custom_card.cmake)
    set_tests_properties(card_prints_values_as_they_stand PROPERTIES LABELS configure)
endif()
