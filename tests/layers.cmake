# Checks the include rules of the two tiers; fails with one line per broken rule.
#   - a file of the pure tier (core/) includes only core/ headers and the standard library: nothing
#     of the analyser, the generator, the platform layer, Qt or SDL;
#   - a view (analyser/views/<view>/) includes no other view: cross-view calls go through the shell;
#   - the pure tier's tests include only core/ and the toolkit-free test helpers.
# Run as: cmake -DSOURCE_DIR=<source dir> -P layers.cmake
set(broken "")

function(check_includes files allowed_regex label)
    foreach(f ${files})
        file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include")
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

# Standard headers: names without a folder or with a system folder (sys/, ...), but not Qt's or SDL's.
set(std_headers "^([a-z_0-9]+(\\.h)?|sys/[a-z_0-9]+\\.h)$")

file(GLOB_RECURSE pure_files ${SOURCE_DIR}/core/*.h ${SOURCE_DIR}/core/*.cpp)
check_includes("${pure_files}" "${std_headers}|^core/" "a pure file")

file(GLOB_RECURSE pure_tests ${SOURCE_DIR}/tests/core/*.h ${SOURCE_DIR}/tests/core/*.cpp)
check_includes("${pure_tests}"
               "${std_headers}|^core/|^gtest/|^gmock/|^support/(testfiles|wavbytes)\\.h$|^fuzz/[a-z_]+_check\\.h$"
               "a pure test")

file(GLOB views RELATIVE ${SOURCE_DIR}/analyser/views ${SOURCE_DIR}/analyser/views/*)
foreach(view ${views})
    if(NOT IS_DIRECTORY ${SOURCE_DIR}/analyser/views/${view})
        continue()
    endif()
    file(GLOB_RECURSE view_files ${SOURCE_DIR}/analyser/views/${view}/*.h ${SOURCE_DIR}/analyser/views/${view}/*.cpp)
    foreach(other ${views})
        if(NOT other STREQUAL view AND IS_DIRECTORY ${SOURCE_DIR}/analyser/views/${other})
            foreach(f ${view_files})
                file(STRINGS ${f} hits REGEX "#[ \t]*include[ \t]*\"views/${other}/")
                if(hits)
                    file(RELATIVE_PATH rel ${SOURCE_DIR} ${f})
                    set(broken "${broken}${rel}: the ${view} view includes the ${other} view\n")
                endif()
            endforeach()
        endif()
    endforeach()
endforeach()

if(broken)
    message(FATAL_ERROR "Include rules broken:\n${broken}")
endif()
message(STATUS "Include rules hold")
