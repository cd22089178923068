# Run after JUCE's LV2 helper has written dsp.ttl (cmake -DTTL=path -P this file).
#
# The maker's e-mail address is written as a bare IRI, which hosts resolve against the bundle
# ("file:///usr/lib/lv2/Vantrel.lv2/support@..."); it needs the mailto: scheme.
#
# JUCE 7's LV2 wrapper writes the scale points of choice parameters as normalised values
# (0, 0.5, 1) while it declares the parameter in plain units (0 to 2), so a host's menu would
# set "Punch" to 0.5 and "Smooth" to 1. Later versions write the plain values. For an evenly
# stepped integer range, as every choice parameter has, the i-th point is minimum + i.
if (NOT EXISTS "${TTL}")
    message (FATAL_ERROR "no ${TTL}")
endif()

file (READ "${TTL}" text)
# Turtle is full of semicolons, which CMake reads as list separators: park them first.
string (REPLACE ";" "@SEMICOLON@" parked "${text}")
string (REPLACE "\n\n" ";" blocks "${parked}")
set (result "")
set (separator "")

foreach (block IN LISTS blocks)
    if (block MATCHES "lv2:scalePoint"
        AND block MATCHES "lv2:minimum (-?[0-9]+) @SEMICOLON@\n\tlv2:maximum (-?[0-9]+)[\t ]")
        set (minimum ${CMAKE_MATCH_1})
        set (maximum ${CMAKE_MATCH_2})
        string (REGEX MATCHALL "rdf:value [^ ]+ @SEMICOLON@" points "${block}")
        list (LENGTH points count)
        math (EXPR span "${maximum} - ${minimum}")
        math (EXPR steps "${count} - 1")

        if (steps EQUAL span)
            set (index 0)
            string (REGEX REPLACE "rdf:value [^ ]+ @SEMICOLON@" "@POINT@" block "${block}")

            foreach (point IN LISTS points)
                math (EXPR value "${minimum} + ${index}")
                string (FIND "${block}" "@POINT@" at)
                string (SUBSTRING "${block}" 0 ${at} head)
                math (EXPR rest "${at} + 7")
                string (SUBSTRING "${block}" ${rest} -1 tail)
                set (block "${head}rdf:value ${value} @SEMICOLON@${tail}")
                math (EXPR index "${index} + 1")
            endforeach()
        endif()
    endif()

    string (APPEND result "${separator}${block}")
    set (separator "\n\n")
endforeach()

string (REPLACE "@SEMICOLON@" ";" result "${result}")
string (REGEX REPLACE "foaf:mbox <([^:>]+@[^>]+)>" "foaf:mbox <mailto:\\1>" result "${result}")

if (NOT result STREQUAL text)
    file (WRITE "${TTL}" "${result}")
endif()
