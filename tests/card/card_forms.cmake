# The card holder's values against the forms the card expects: each value of the table is
# refused with a message naming its variable, the default values pass, and a configure given
# a malformed value stops with that message.
# Run as: cmake -DSOURCE=<project> -DBUILD=<scratch folder> -P card_forms.cmake
include(${SOURCE}/profile_card/card_holder.cmake)

set(malformed
    CARD_NAME "Nguyen  Van A"
    CARD_NAME "Nguyễn Văn A"
    CARD_DATE_OF_BIRTH "01/1/2000"
    CARD_DATE_OF_BIRTH "1/1/00"
    CARD_ADDRESS "Hoan Kiem-Ha Noi"
    CARD_ADDRESS "hoan kiem - ha noi"
    CARD_OCCUPATION "teacher of example university"
    CARD_MAIL "nguyenvana"
    CARD_MAIL "a@b@example.com")
set(well_formed
    CARD_NAME "Nguyen Van A"
    CARD_DATE_OF_BIRTH "1/1/2000"
    CARD_ADDRESS "hoan kiem-ha noi-viet nam"
    CARD_OCCUPATION "student of example university"
    CARD_MAIL "nguyenvana@example.com")

set(failures "")
while(malformed)
    list(POP_FRONT malformed variable value)
    card_value_problem(${variable} "${value}" problem)
    if(NOT problem MATCHES "^${variable} is \"[^\n]*\": expected ")
        string(APPEND failures "${variable} \"${value}\" was taken (\"${problem}\")\n")
    endif()
endwhile()
while(well_formed)
    list(POP_FRONT well_formed variable value)
    card_value_problem(${variable} "${value}" problem)
    if(problem)
        string(APPEND failures "${variable} \"${value}\" was refused: ${problem}\n")
    endif()
endwhile()

# The configure itself refuses a malformed value, before it builds anything.
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BUILD} -DBUILD_TESTING=OFF
                        "-DCARD_NAME=Nguyen  Van A"
                OUTPUT_QUIET ERROR_VARIABLE err RESULT_VARIABLE failed)
if(NOT failed OR NOT err MATCHES "CARD_NAME is \"[^\"]*\": expected ")
    string(APPEND failures "the configure took CARD_NAME=\"Nguyen  Van A\": ${err}\n")
endif()

if(failures)
    message(FATAL_ERROR "${failures}")
endif()
