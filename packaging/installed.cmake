# Runs at install time: writes the launcher and the two desktop entries with the absolute paths of
# this install, and records them in the install manifest like the other installed files. Under
# DESTDIR the files go below it, while the paths they name are those of the final place.
if(NOT IS_ABSOLUTE "${CMAKE_INSTALL_PREFIX}")
    message(FATAL_ERROR "The install prefix must be an absolute path, not '${CMAKE_INSTALL_PREFIX}'")
endif()
# A desktop entry's Exec line gives these characters meanings of their own; a prefix that holds one
# could not be written there as a plain path.
if(CMAKE_INSTALL_PREFIX MATCHES "[\"`$\\\\%\n]")
    message(FATAL_ERROR "The install prefix must not contain \", `, $, \\, % or a line break: '${CMAKE_INSTALL_PREFIX}'")
endif()

set(prefix "${CMAKE_INSTALL_PREFIX}")
set(root "$ENV{DESTDIR}${prefix}")

# A path as one single-quoted shell word.
function(shellword out path)
    string(REPLACE "'" "'\\''" quoted "${path}")
    set(${out} "'${quoted}'" PARENT_SCOPE)
endfunction()

function(writeinstalled template target mode)
    message(STATUS "Installing: ${root}/${target}")
    file(READ "${tessik_packaging}/${template}" content)
    string(CONFIGURE "${content}" content @ONLY)
    get_filename_component(folder "${root}/${target}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    file(WRITE "${root}/${target}" "${content}")
    file(CHMOD "${root}/${target}" PERMISSIONS ${mode})
    # The manifest lists paths without DESTDIR, as for the files that install() rules put in place.
    set(CMAKE_INSTALL_MANIFEST_FILES ${CMAKE_INSTALL_MANIFEST_FILES} "${prefix}/${target}" PARENT_SCOPE)
endfunction()

shellword(TESSIK_BINDIR "${prefix}/bin")
shellword(TESSIK_DATADIR "${prefix}/share/tessik")
set(TESSIK_LAUNCHER "${prefix}/bin/tessik-start")
set(TESSIK_LAUNCHER_QUOTED "\"${TESSIK_LAUNCHER}\"")

set(executable OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(readable OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
writeinstalled(tessik-start.in bin/tessik-start "${executable}")
writeinstalled(tessikw.desktop.in share/applications/tessikw.desktop "${readable}")
writeinstalled(vobrin.desktop.in share/applications/vobrin.desktop "${readable}")

# The desktop's caches of this prefix, so that a file manager offers tessikw for WAV files and the
# icons show at once: refreshed where the tools are installed. Not under DESTDIR, where the files are
# staged for a package whose own scripts refresh the caches on the machine it goes to.
if("$ENV{DESTDIR}" STREQUAL "")
    find_program(tessik_desktop_database update-desktop-database)
    if(tessik_desktop_database)
        message(STATUS "Refreshing the desktop entries' cache: ${root}/share/applications")
        execute_process(COMMAND "${tessik_desktop_database}" -q "${root}/share/applications")
    endif()
    find_program(tessik_icon_cache gtk-update-icon-cache)
    if(tessik_icon_cache)
        message(STATUS "Refreshing the icons' cache: ${root}/share/icons/hicolor")
        execute_process(COMMAND "${tessik_icon_cache}" -q -t -f "${root}/share/icons/hicolor")
    endif()
endif()
