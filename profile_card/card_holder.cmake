# The forms the card holder's values must have, which CMakeLists.txt here checks when the build
# is configured and the tests check directly: card_value_problem sets out to what is wrong
# with value as the variable's value, or to nothing.
set(card_holder_variables CARD_NAME CARD_DATE_OF_BIRTH CARD_ADDRESS CARD_OCCUPATION CARD_MAIL)

function(card_value_problem variable value out)
    set(word "[!-~]+")
    set(place "[a-z]+( [a-z]+)*")
    set(label "[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?")
    set(forms
        CARD_NAME "^${word}( ${word})*$"
            "words of printable ASCII characters separated by single blanks"
        CARD_DATE_OF_BIRTH "^[1-9][0-9]?/[1-9][0-9]?/[1-9][0-9][0-9][0-9]$"
            "day/month/year without leading zeros, the year in four digits, as 1/1/2000"
        CARD_ADDRESS "^${place}(-${place})*$"
            "lower-case place names joined by '-' with no blank around it, as hoan kiem-ha noi-viet nam"
        CARD_OCCUPATION "^student of ${word}( ${word})* university$"
            "'student of', a school name and 'university', as student of example university"
        CARD_MAIL "^[A-Za-z0-9._%+-]+@${label}(\\.${label})+$" "one e-mail address, as name@example.com")
    list(FIND forms ${variable} at)
    if(at EQUAL -1)
        message(FATAL_ERROR "card_value_problem: no form for ${variable}")
    endif()
    math(EXPR at_pattern "${at} + 1")
    math(EXPR at_description "${at} + 2")
    list(GET forms ${at_pattern} pattern)
    list(GET forms ${at_description} description)
    set(problem "")
    if(NOT "${value}" MATCHES "${pattern}")
        set(problem "${variable} is \"${value}\": expected ${description}")
    endif()
    set(${out} "${problem}" PARENT_SCOPE)
endfunction()
