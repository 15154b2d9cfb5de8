# The card's values are checked when the build is configured: each malformed value stops the
# configure with a message naming it.
set(malformed_card_values
    name_with_two_blanks CARD_NAME "Nguyen  Van A"
    name_not_ascii CARD_NAME "Nguyễn Văn A"
    date_with_leading_zero CARD_DATE_OF_BIRTH "01/1/2000"
    date_with_short_year CARD_DATE_OF_BIRTH "1/1/00"
    address_in_capitals CARD_ADDRESS "Hoan Kiem-Ha Noi"
    address_with_blanks_around_dash CARD_ADDRESS "hoan kiem - ha noi"
    occupation_not_a_student CARD_OCCUPATION "teacher of example university"
    mail_without_domain CARD_MAIL "nguyenvana"
    mail_with_two_ats CARD_MAIL "a@b@example.com")
while(malformed_card_values)
    list(POP_FRONT malformed_card_values case variable value)
    add_test(NAME card_rejects_${case}
             COMMAND ${CMAKE_COMMAND} -S ${PROJECT_SOURCE_DIR} -B card_rejects_${case}
                     -DBUILD_TESTING=OFF -D${variable}=${value})
    set_tests_properties(card_rejects_${case} PROPERTIES
                         PASS_REGULAR_EXPRESSION "${variable} is \"[^\n]*\": expected")
endwhile()

add_test(NAME card_prints_values_as_they_stand
         COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}
                 -DBUILD=${CMAKE_CURRENT_BINARY_DIR}/custom_card -P ${CMAKE_CURRENT_SOURCE_DIR}/custom_card.cmake)
