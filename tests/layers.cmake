# Checks the include rules of the tiers and of the analyser's floors; fails with one line per broken
# rule. Every rule about the floors follows includes through headers: a file breaks it when anything
# it includes, directly or through other headers of the tree, does.
#   - every quoted include names a file of the tree by its path from the top ("analyser/dsp/filter.h",
#     "core/dsp/biquad.h"), so that no name means two files; the generated programicon.h aside;
#   - a file of the pure tier (core/) includes only core/ headers and the standard library: nothing
#     of the analyser, the generator, the platform layer, Qt or SDL;
#   - the pure tier's tests include only core/ and the toolkit-free test helpers;
#   - only the platform layer (platform/) includes Qt or SDL; it includes nothing of the programs,
#     and the generator nothing of the analyser;
#   - the analyser's floors: the ground (analyser/model/) includes none of signal/, dsp/, views/ and
#     shell/; signal/ and dsp/ include no view; a view (analyser/views/<view>/) includes no other
#     view; nothing outside analyser/shell/ includes the shell, except the program's entry
#     analyser/main.cpp. Upward calls go through the ground's slots (analyser/model/upcalls.h);
#   - the command line (cli/), a program tier of its own, has no window: it includes core/, platform/,
#     the generator and the analyser, but reaches (through any header) none of the analyser's shell,
#     the declarations of its windows (analyser/model/windows.h), the generator's window
#     (generator/window.h) or the platform's controls (platform/ui.h); nothing outside cli/ includes it.
# Run as: cmake -DSOURCE_DIR=<source dir> [-DREPORT=<file>] -P layers.cmake; REPORT receives the broken
# rules one per line, unwrapped (the self-test, tests/layers-selftest.cmake, reads it).
cmake_minimum_required(VERSION 3.25)
set(broken "")

# Standard headers: names without a folder or with a system folder (sys/, ...), but not Qt's or SDL's.
set(std_names "[a-z_0-9]+(\\.h)?|sys/[a-z_0-9]+\\.h")
set(std_headers "^(${std_names})$")
set(generated_headers "^programicon\\.h$")

# Reports every include of `files` whose name does not match `allowed_regex`; `brackets` selects the
# includes looked at: "\"<" for all, "<" for the system ones.
function(check_includes files allowed_regex label)
    check_some_includes("${files}" "${allowed_regex}" "${label}" "\"<")
    set(broken "${broken}" PARENT_SCOPE)
endfunction()

function(check_some_includes files allowed_regex label brackets)
    foreach(f ${files})
        file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[${brackets}]")
        foreach(line ${lines})
            string(REGEX MATCH "[\"<]([^\">]+)[\">]" _ "${line}")
            set(inc "${CMAKE_MATCH_1}")
            if(NOT inc MATCHES "${allowed_regex}")
                file(RELATIVE_PATH rel ${SOURCE_DIR} ${f})
                set(broken "${broken}${rel}: ${label} includes ${inc}\n")
            endif()
        endforeach()
    endforeach()
    set(broken "${broken}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE pure_files ${SOURCE_DIR}/core/*.h ${SOURCE_DIR}/core/*.cpp ${SOURCE_DIR}/core/*.inc)
check_includes("${pure_files}" "${std_headers}|^core/" "a pure file")

file(GLOB_RECURSE pure_tests ${SOURCE_DIR}/tests/core/*.h ${SOURCE_DIR}/tests/core/*.cpp)
check_includes("${pure_tests}"
               "${std_headers}|^core/|^gtest/|^gmock/|^support/(testfiles|wavbytes|synthruns|gate)\\.h$|^fuzz/[a-z_]+_check\\.h$"
               "a pure test")

file(GLOB_RECURSE program_files ${SOURCE_DIR}/analyser/*.h ${SOURCE_DIR}/analyser/*.cpp
     ${SOURCE_DIR}/generator/*.h ${SOURCE_DIR}/generator/*.cpp)
check_some_includes("${program_files}" "${std_headers}" "a program file" "<")
file(GLOB_RECURSE platform_files ${SOURCE_DIR}/platform/*.h ${SOURCE_DIR}/platform/*.cpp)
check_includes("${platform_files}" "^(Q[A-Za-z]+|SDL[A-Za-z_0-9]*\\.h|${std_names})$|^(core|platform)/"
               "the platform layer")
file(GLOB_RECURSE cli_files ${SOURCE_DIR}/cli/*.h ${SOURCE_DIR}/cli/*.cpp)
check_includes("${cli_files}" "${std_headers}|^(CLI|nlohmann)/|^(core|platform|analyser|generator|cli)/" "the command line")
file(GLOB_RECURSE generator_files ${SOURCE_DIR}/generator/*.h ${SOURCE_DIR}/generator/*.cpp)
check_includes("${generator_files}" "${std_headers}|^(core|platform|generator)/|${generated_headers}" "the generator")

# ---- The include graph of the tree: for each file (path from the top), the files of the tree it
# includes by a quoted path from the top. A quoted include that names no such file is reported.
file(GLOB_RECURSE tree_files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/core/* ${SOURCE_DIR}/platform/*
     ${SOURCE_DIR}/analyser/* ${SOURCE_DIR}/generator/* ${SOURCE_DIR}/cli/*)
list(FILTER tree_files INCLUDE REGEX "\\.(h|cpp|inc)$")
foreach(f ${tree_files})
    set(deps_${f} "")
    file(STRINGS ${SOURCE_DIR}/${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
        string(REGEX MATCH "\"([^\"]+)\"" _ "${line}")
        set(inc "${CMAKE_MATCH_1}")
        if(EXISTS ${SOURCE_DIR}/${inc} AND NOT IS_DIRECTORY ${SOURCE_DIR}/${inc})
            list(APPEND deps_${f} ${inc})
        elseif(NOT inc MATCHES "${generated_headers}")
            set(broken "${broken}${f}: includes \"${inc}\", which names no file from the top of the tree\n")
        endif()
    endforeach()
endforeach()

# Everything `file` reaches through its includes, as "reached|first" pairs: `first` is the direct
# include of `file` through which `reached` is met first (itself when it is a direct include).
function(reach file out)
    set(pairs "")
    set(seen "")
    set(frontier "")
    foreach(d IN LISTS deps_${file})
        if(NOT d IN_LIST seen)
            list(APPEND seen ${d})
            list(APPEND frontier "${d}|${d}")
        endif()
    endforeach()
    while(frontier)
        list(POP_FRONT frontier entry)
        list(APPEND pairs "${entry}")
        string(REPLACE "|" ";" parts "${entry}")
        list(GET parts 0 node)
        list(GET parts 1 first)
        foreach(d IN LISTS deps_${node})
            if(NOT d IN_LIST seen AND NOT d STREQUAL file)
                list(APPEND seen ${d})
                list(APPEND frontier "${d}|${first}")
            endif()
        endforeach()
    endwhile()
    set(${out} "${pairs}" PARENT_SCOPE)
endfunction()

# The floor of an analyser file: model, signal, dsp, shell, view:<name> for a view's own folder,
# views for the views' shared files, entry for main.cpp.
function(floorof file out)
    set(floor "")
    if(file STREQUAL "analyser/main.cpp")
        set(floor entry)
    elseif(file MATCHES "^analyser/views/([^/]+)/")
        set(floor "view:${CMAKE_MATCH_1}")
    elseif(file MATCHES "^analyser/(model|signal|dsp|shell|views)/")
        set(floor ${CMAKE_MATCH_1})
    endif()
    set(${out} "${floor}" PARENT_SCOPE)
endfunction()

# The command line: no window reached, and nothing else includes it.
set(windowed "^(analyser/shell/|analyser/model/windows\\.h$|generator/window\\.h$|platform/ui\\.h$)")
foreach(f ${tree_files})
    if(NOT f MATCHES "^cli/")
        foreach(d IN LISTS deps_${f})
            if(d MATCHES "^cli/")
                set(broken "${broken}${f}: outside the command line, includes ${d}\n")
            endif()
        endforeach()
        continue()
    endif()
    reach(${f} reached)
    foreach(entry ${reached})
        string(REPLACE "|" ";" parts "${entry}")
        list(GET parts 0 target)
        list(GET parts 1 first)
        if(target MATCHES "${windowed}")
            set(how "${target}")
            if(NOT first STREQUAL target)
                set(how "${target} (through ${first})")
            endif()
            set(broken "${broken}${f}: the command line reaches a window, ${how}\n")
        endif()
    endforeach()
endforeach()

foreach(f ${tree_files})
    if(NOT f MATCHES "^analyser/")
        continue()
    endif()
    floorof(${f} from)
    reach(${f} reached)
    foreach(entry ${reached})
        string(REPLACE "|" ";" parts "${entry}")
        list(GET parts 0 target)
        list(GET parts 1 first)
        set(how "${target}")
        if(NOT first STREQUAL target)
            set(how "${target} (through ${first})")
        endif()
        floorof(${target} to)
        if(to STREQUAL "shell" AND NOT from MATCHES "^(shell|entry)$")
            set(broken "${broken}${f}: outside the shell, includes ${how}\n")
        elseif(from STREQUAL "model" AND to MATCHES "^(signal|dsp|views|view:)")
            set(broken "${broken}${f}: the ground includes ${how}\n")
        elseif(from MATCHES "^(signal|dsp)$" AND to MATCHES "^view")
            set(broken "${broken}${f}: ${from}/ includes a view, ${how}\n")  # the views' shared files too
        elseif(from MATCHES "^view:(.+)$")
            set(view "${CMAKE_MATCH_1}")
            if(to MATCHES "^view:(.+)$" AND NOT CMAKE_MATCH_1 STREQUAL view)
                set(broken "${broken}${f}: the ${view} view includes the ${CMAKE_MATCH_1} view, ${how}\n")
            endif()
        endif()
    endforeach()
endforeach()

if(DEFINED REPORT)
    file(WRITE ${REPORT} "${broken}")
endif()
if(broken)
    message(FATAL_ERROR "Include rules broken:\n${broken}")
endif()
message(STATUS "Include rules hold")
