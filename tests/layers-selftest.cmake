# The include check against a tree that breaks each of its rules (tests/layers-fixture): it must fail
# and report exactly the lines below, so that every rule bites, through headers too, and nothing that
# keeps the rules (the shell including views, the entry including the shell, the platform including
# Qt and SDL, a cycle of includes) is reported.
# Run as: cmake -DSOURCE_DIR=<source dir> -DREPORT=<file> -P layers-selftest.cmake
cmake_minimum_required(VERSION 3.25)
set(expected
    "core/dsp/bad.h: a pure file includes analyser/model/state.h"
    "tests/core/pure_test.cpp: a pure test includes support/testsupport.h"
    "analyser/views/first/draw.cpp: a program file includes QImage"
    "platform/ui.cpp: the platform layer includes analyser/model/state.h"
    "generator/window.cpp: the generator includes analyser/model/state.h"
    "analyser/dsp/filter.cpp: includes \"dsp/filter.h\", which names no file from the top of the tree"
    "analyser/model/windows.h: the ground includes analyser/views/first/first.h"
    "analyser/model/windows.h: the ground includes analyser/views/second/second.h (through analyser/views/first/first.h)"
    "analyser/signal/reader.cpp: signal/ includes a view, analyser/views/second/second.h"
    "analyser/dsp/windowing.cpp: dsp/ includes a view, analyser/views/plot.h"
    "analyser/dsp/windowing.cpp: dsp/ includes a view, analyser/views/first/first.h (through analyser/views/plot.h)"
    "analyser/dsp/windowing.cpp: dsp/ includes a view, analyser/views/second/second.h (through analyser/views/plot.h)"
    "analyser/views/first/draw.cpp: the first view includes the second view, analyser/views/second/second.h (through analyser/views/first/first.h)"
    "analyser/views/first/events.cpp: the first view includes the second view, analyser/views/second/second.h (through analyser/views/first/first.h)"
    "analyser/views/first/events.cpp: outside the shell, includes analyser/shell/commands.h (through analyser/views/shared.h)"
    "analyser/views/first/first.h: the first view includes the second view, analyser/views/second/second.h"
    "analyser/views/second/second.cpp: the second view includes the first view, analyser/views/first/first.h (through analyser/views/plot.h)"
    "analyser/views/shared.h: outside the shell, includes analyser/shell/commands.h"
    "cli/run.cpp: the command line reaches a window, analyser/shell/commands.h (through analyser/views/shared.h)"
    "cli/run.cpp: the command line reaches a window, platform/ui.h"
    "generator/cli.cpp: the generator includes cli/tool.h"
    "generator/cli.cpp: outside the command line, includes cli/tool.h")

file(REMOVE ${REPORT})
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${SOURCE_DIR}/tests/layers-fixture -DREPORT=${REPORT} -P
                        ${SOURCE_DIR}/tests/layers.cmake RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
if(result EQUAL 0)
    message(FATAL_ERROR "The include check passed a tree that breaks its rules")
endif()
file(STRINGS ${REPORT} reported)
set(problems "")
foreach(line IN LISTS expected)
    if(NOT line IN_LIST reported)
        string(APPEND problems "not reported: ${line}\n")
    endif()
endforeach()
foreach(line IN LISTS reported)
    if(NOT line IN_LIST expected)
        string(APPEND problems "reported but not broken: ${line}\n")
    endif()
endforeach()
if(problems)
    message(FATAL_ERROR "The include check does not report the broken tree as it should:\n${problems}")
endif()
message(STATUS "The include check reports every broken rule of the fixture and nothing else")
