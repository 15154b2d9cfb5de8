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

# setsid: no controlling terminal, so the pause returns at once.
execute_process(COMMAND setsid -w ${BUILD}/bin/profile_card
                OUTPUT_VARIABLE out RESULT_VARIABLE status)
# The card's labels and value column, from the tests' one copy of the programs' texts.
file(READ ${SOURCE}/tests/texts.h texts)
string(REGEX MATCH "card_value_column = ([0-9]+)" found "${texts}")
set(column ${CMAKE_MATCH_1})
string(REGEX MATCH "card_labels\\[\\] = {([^}]*)}" found "${texts}")
string(REGEX MATCHALL "\"[^\"]*\"" labels "${CMAKE_MATCH_1}")
set(values "${name}" "1/1/2000" "hoan kiem-ha noi-viet nam" "${occupation}" "${mail}")
list(LENGTH labels count)
if(NOT column OR NOT count EQUAL 5)
    message(FATAL_ERROR "tests/texts.h gives no card column or not five labels")
endif()
set(expected "")
foreach(label value IN ZIP_LISTS labels values)
    string(REGEX REPLACE "^\"(.*)\"$" "\\1" label "${label}")
    string(LENGTH "${label}" length)
    math(EXPR padding "${column} - 1 - ${length}")
    string(REPEAT " " ${padding} blanks)
    if(NOT expected STREQUAL "")
        string(APPEND expected " \n")
    endif()
    string(APPEND expected "${label}${blanks}${value}")
endforeach()
if(NOT status EQUAL 0 OR NOT out STREQUAL expected)
    message(FATAL_ERROR "status ${status}, card:\n${out}\nexpected:\n${expected}")
endif()
