# The pages: every relative link and anchor leads somewhere (and the checker finds a broken
# one), and every release file and pinned tool they name is this release's.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
    add_test(NAME markdown_links
             COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/markdown_links.py ${PROJECT_SOURCE_DIR})
    add_test(NAME markdown_links_finds_broken_links
             COMMAND ${CMAKE_COMMAND} -DPYTHON=${Python3_EXECUTABLE}
                     -DCHECKER=${CMAKE_CURRENT_LIST_DIR}/markdown_links.py
                     -DBUILD=${CMAKE_CURRENT_BINARY_DIR}/markdown_links
                     -P ${CMAKE_CURRENT_LIST_DIR}/markdown_links_test.cmake)
else()
    skipped_test(markdown_links "python3 is missing (apt-get install python3)")
endif()
add_test(NAME documented_versions
         COMMAND ${CMAKE_COMMAND} -DVERSION=${PROJECT_VERSION} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
                 -P ${CMAKE_CURRENT_LIST_DIR}/documented_versions.cmake)
