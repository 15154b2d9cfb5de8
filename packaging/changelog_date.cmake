# The time of the changelog's latest entry, read by CMake itself (no dpkg-parsechangelog
# needed): CHANGELOG_EPOCH, in seconds since 1970, and CHANGELOG_DATE, as YYYY-MM-DD in UTC.
# Packages and manual pages take it, so that a build does not depend on when it is made.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../debian/changelog trailer REGEX "^ -- " LIMIT_COUNT 1)
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
if(NOT trailer MATCHES
   ", ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ([0-9][0-9]):([0-9][0-9]):([0-9][0-9]) ([+-])([0-9][0-9])([0-9][0-9])$")
    message(FATAL_ERROR "debian/changelog: no date in its first trailer line: ${trailer}")
endif()
set(day ${CMAKE_MATCH_1})
list(FIND months ${CMAKE_MATCH_2} month)
math(EXPR month "${month} + 1")
set(year ${CMAKE_MATCH_3})
math(EXPR offset "${CMAKE_MATCH_7}(${CMAKE_MATCH_8} * 3600 + ${CMAKE_MATCH_9} * 60)")
math(EXPR seconds_of_day "${CMAKE_MATCH_4} * 3600 + ${CMAKE_MATCH_5} * 60 + ${CMAKE_MATCH_6}")
# Days since 1970-01-01 of a proleptic Gregorian date, counted in 400-year eras that start on
# 1 March, so that a leap day is the last day of its year.
if(month LESS_EQUAL 2)
    math(EXPR year_from_march "${year} - 1")
    math(EXPR month_from_march "${month} + 9")
else()
    set(year_from_march ${year})
    math(EXPR month_from_march "${month} - 3")
endif()
math(EXPR era "${year_from_march} / 400")
math(EXPR year_of_era "${year_from_march} - ${era} * 400")
math(EXPR day_of_year "(153 * ${month_from_march} + 2) / 5 + ${day} - 1")
math(EXPR day_of_era
     "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
math(EXPR CHANGELOG_EPOCH "${days} * 86400 + ${seconds_of_day} - ${offset}")
# string(TIMESTAMP) formats the time SOURCE_DATE_EPOCH holds, where it is set.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(callers_epoch "$ENV{SOURCE_DATE_EPOCH}")
endif()
set(ENV{SOURCE_DATE_EPOCH} ${CHANGELOG_EPOCH})
string(TIMESTAMP CHANGELOG_DATE "%Y-%m-%d" UTC)
if(DEFINED callers_epoch)
    set(ENV{SOURCE_DATE_EPOCH} "${callers_epoch}")
else()
    unset(ENV{SOURCE_DATE_EPOCH})
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../debian/changelog)
