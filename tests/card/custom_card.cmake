# Builds profile_card for a holder whose values hold characters that mean something to C
# string literals and to printf, runs it, and checks that each prints as it stands.
# Run as: cmake -DSOURCE=<project> -DBUILD=<scratch folder> -P custom_card.cmake

set(name [[O"Neil \ 100%s]])
set(occupation [[student of 100%n%s "best" university]])
set(mail [[a%d@example.com]])

execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BUILD} -DBUILD_TESTING=OFF
            -DCARD_NAME=${name} -DCARD_OCCUPATION=${occupation} -DCARD_MAIL=${mail}
    RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
    message(FATAL_ERROR "configure failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target profile_card
                RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
    message(FATAL_ERROR "build failed")
endif()

# lines_as_they_stand(OUT TEXT): TEXT with each of its lines between | and |, so that a message
# shows its blanks as they stand (a FATAL_ERROR's text is reflowed: the texts go out before it).
function(lines_as_they_stand out text)
    string(REGEX REPLACE "\n$" "" text "${text}")
    string(REPLACE "\n" "|\n|" text "${text}")
    set(${out} "|${text}|\n" PARENT_SCOPE)
endfunction()

# setsid: no controlling terminal, so the pause returns at once.
execute_process(COMMAND setsid -w ${BUILD}/bin/profile_card
                OUTPUT_VARIABLE out RESULT_VARIABLE status)
# The card as the tests' one copy of its layout makes it.
include(${SOURCE}/tests/texts.cmake)
card_text(expected "${name}" "1/1/2000" "hoan kiem-ha noi-viet nam" "${occupation}" "${mail}")
if(NOT status EQUAL 0 OR NOT out STREQUAL expected)
    lines_as_they_stand(shown "${out}")
    lines_as_they_stand(expected_shown "${expected}")
    message("the card, status ${status}:\n${shown}expected:\n${expected_shown}")
    message(FATAL_ERROR "the card printed is not the one expected")
endif()

# The manual page's example is the same card, as groff shows it. Trailing blanks aside: a page
# shows none.
find_program(GROFF groff)
if(NOT GROFF)
    message("skipped the manual page's example: groff is missing (apt-get install groff-base)")
    return()
endif()
execute_process(COMMAND ${GROFF} -man -Tascii -P-cbu ${BUILD}/profile_card/profile_card.1
                OUTPUT_VARIABLE page RESULT_VARIABLE failed)
if(failed OR NOT page MATCHES "\n +\\$ profile_card\n(( +[^\n]+\n)+)")
    message(FATAL_ERROR "the manual page has no example of profile_card:\n${page}")
endif()
string(REGEX REPLACE "(^|\n) +" "\\1" example "${CMAKE_MATCH_1}")
# The card reads nothing: its page, the shared pause section included, speaks of no number.
string(REGEX MATCH "[^\n]*[Nn]umber[^\n]*" number_line "${page}")
if(number_line)
    message(FATAL_ERROR "the card's manual page speaks of a number: ${number_line}")
endif()
string(REGEX REPLACE " *\n" "\n" example "${example}")
string(REGEX REPLACE " *\n" "\n" expected_lines "${expected}\n")
if(NOT example STREQUAL expected_lines)
    lines_as_they_stand(example "${example}")
    lines_as_they_stand(expected_lines "${expected_lines}")
    message("the manual page's example:\n${example}expected:\n${expected_lines}")
    message(FATAL_ERROR "the manual page's example is not the card this build prints")
endif()
