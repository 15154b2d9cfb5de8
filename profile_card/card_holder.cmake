# The forms the card holder's values must have, which CMakeLists.txt here checks when the build
# is configured and the tests check directly: for each variable, <variable>_form is the pattern
# and <variable>_expected says it in words. card_value_problem sets out to what is wrong with
# value as the variable's value, or to nothing.
set(card_holder_variables CARD_NAME CARD_DATE_OF_BIRTH CARD_ADDRESS CARD_OCCUPATION CARD_MAIL)

set(card_word "[!-~]+")
set(card_place "[a-z]+( [a-z]+)*")
set(card_label "[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?")
set(CARD_NAME_form "^${card_word}( ${card_word})*$")
set(CARD_NAME_expected "words of printable ASCII characters separated by single blanks")
set(CARD_DATE_OF_BIRTH_form "^[1-9][0-9]?/[1-9][0-9]?/[1-9][0-9][0-9][0-9]$")
set(CARD_DATE_OF_BIRTH_expected
    "day/month/year without leading zeros, the year in four digits, as 1/1/2000")
set(CARD_ADDRESS_form "^${card_place}(-${card_place})*$")
set(CARD_ADDRESS_expected
    "lower-case place names joined by '-' with no blank around it, as hoan kiem-ha noi-viet nam")
set(CARD_OCCUPATION_form "^student of ${card_word}( ${card_word})* university$")
set(CARD_OCCUPATION_expected
    "'student of', a school name and 'university', as student of example university")
set(CARD_MAIL_form "^[A-Za-z0-9._%+-]+@${card_label}(\\.${card_label})+$")
set(CARD_MAIL_expected "one e-mail address, as name@example.com")

function(card_value_problem variable value out)
    if(NOT DEFINED ${variable}_form)
        message(FATAL_ERROR "card_value_problem: no form for ${variable}")
    endif()
    set(problem "")
    if(NOT "${value}" MATCHES "${${variable}_form}")
        set(problem "${variable} is \"${value}\": expected ${${variable}_expected}")
    endif()
    set(${out} "${problem}" PARENT_SCOPE)
endfunction()
