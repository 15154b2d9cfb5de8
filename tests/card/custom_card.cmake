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
# The card as the tests' one copy of its layout makes it.
include(${SOURCE}/tests/texts.cmake)
card_text(expected "${name}" "1/1/2000" "hoan kiem-ha noi-viet nam" "${occupation}" "${mail}")
if(NOT status EQUAL 0 OR NOT out STREQUAL expected)
    message(FATAL_ERROR "status ${status}, card:\n${out}\nexpected:\n${expected}")
endif()
