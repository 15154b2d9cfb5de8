# markdown_links.py finds what is broken and only that: in a scratch tree, a link to a missing
# file, one to a heading that is not there and one to a duplicate heading's second anchor that
# is not there; links to a file, a folder, a heading of another file (code marks, a link and
# punctuation in it), the second of two headings alike and a link inside code all pass.
# Run as: cmake -DPYTHON=<python3> -DCHECKER=<markdown_links.py> -DBUILD=<scratch> -P markdown_links_test.cmake
file(REMOVE_RECURSE ${BUILD})
file(MAKE_DIRECTORY ${BUILD}/docs ${BUILD}/build-x)
file(WRITE ${BUILD}/docs/other.md [=[
# What `tests/check` does, and [why](https://example.org)
## Notes
## Notes
]=])
file(WRITE ${BUILD}/README.md [=[
# Top
[a file](docs/other.md), [a folder](docs/), [a heading](docs/other.md#what-testscheck-does-and-why),
[the second](docs/other.md#notes-1), [here](#top), [away](https://example.org/x#y)
`[in code](missing.md)`

```
[in a block](missing.md)
```
[gone](docs/missing.md) and [no heading](docs/other.md#nowhere)
[no third](docs/other.md#notes-2)
]=])
# A build folder at the top is not searched.
file(WRITE ${BUILD}/build-x/broken.md "[gone](nowhere.md)\n")
execute_process(COMMAND ${PYTHON} ${CHECKER} ${BUILD} OUTPUT_VARIABLE out RESULT_VARIABLE status)
set(expected [=[
README.md:9: docs/missing.md: no such file
README.md:9: docs/other.md#nowhere: no heading makes the anchor #nowhere in docs/other.md
README.md:10: docs/other.md#notes-2: no heading makes the anchor #notes-2 in docs/other.md
3 broken of 10 links
]=])
if(NOT status EQUAL 1 OR NOT out STREQUAL expected)
    message("status ${status}, found:\n${out}expected status 1 and:\n${expected}")
    message(FATAL_ERROR "markdown_links.py did not find what is broken, or found more")
endif()
