# Edits the files a build's configure reads, and checks that `cmake --build` then remakes what
# comes from them: the manual pages from console/pause.1 and the tests' texts.h from
# tests/texts.sh. Works on a copy of the project's files.
# Run as: cmake -DSOURCE=<project> -DBUILD=<scratch folder> -P rebuilds_what_changed.cmake

file(REMOVE_RECURSE ${BUILD})
set(copy ${BUILD}/source)
set(build ${BUILD}/build)
execute_process(COMMAND ${SOURCE}/packaging/copy_project.sh ${SOURCE} ${copy} RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "the copy failed")
endif()

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(failed)
        message(FATAL_ERROR "${ARGN} failed:\n${out}")
    endif()
endfunction()

# expect_in(FILE TEXT): FILE holds TEXT.
function(expect_in file text)
    file(READ ${file} content)
    string(FIND "${content}" "${text}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${file} does not hold: ${text}")
    endif()
endfunction()

run(${CMAKE_COMMAND} -S ${copy} -B ${build} -DBUILD_TESTING=ON)
run(${CMAKE_COMMAND} --build ${build} --target console)

# One file at a time: a configure that either starts remakes all that comes from both. The
# first text of texts.sh, whatever it says, gets words added.
file(READ ${copy}/tests/texts.sh texts)
if(NOT texts MATCHES "\n([a-z_0-9]+)='([^'\n]*)'\n")
    message(FATAL_ERROR "tests/texts.sh holds no name='text' line")
endif()
set(line "${CMAKE_MATCH_0}")
set(changed "${CMAKE_MATCH_2}, changed")
string(REPLACE "${line}" "\n${CMAKE_MATCH_1}='${changed}'\n" texts "${texts}")
file(WRITE ${copy}/tests/texts.sh "${texts}")
run(${CMAKE_COMMAND} --build ${build} --target console)
expect_in(${build}/tests/texts.h "\"${changed}\"")

set(page_line "A line added to the pause's section.")
file(APPEND ${copy}/console/pause.1 ".PP\n${page_line}\n")
run(${CMAKE_COMMAND} --build ${build} --target console)
expect_in(${build}/celsius_to_fahrenheit/celsius_to_fahrenheit.1 "${page_line}")
expect_in(${build}/profile_card/profile_card.1 "${page_line}")
message("rebuilt: the pages and the tests' texts follow their sources")
