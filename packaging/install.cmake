# What `cmake --install` puts under the prefix:
#   bin/                                 tessikw, vobrin, their launcher tessik-start, and tessik (no window)
#   share/tessik/                        the palette and the example filters, which the launcher copies
#                                        into the per-user working folder
#   share/doc/tessik/                    LICENSE (GPL-3.0-or-later)
#   share/doc/tessik/filters/            the example filters' documents
#   share/applications/                  desktop entries, which start the programs through the launcher
#   share/icons/hicolor/scalable/apps/   their icons
#   share/man/man1/                      manual pages (written into the build with the project's version)
#   share/bash-completion/completions/   tessik's completion for bash
# Every rule belongs to the component "tessik", so an install of that component alone (as the install
# test makes) keeps its own manifest and leaves the one of a full install alone.
set(tessik_packaging ${CMAKE_SOURCE_DIR}/packaging)

install(TARGETS tessikw vobrin tessik RUNTIME DESTINATION bin COMPONENT tessik)

file(GLOB tessik_filters CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*.mul)
file(GLOB tessik_filter_documents CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*.md)
install(FILES ${CMAKE_SOURCE_DIR}/data/tessik.xpl ${tessik_filters} DESTINATION share/tessik COMPONENT tessik)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION share/doc/tessik COMPONENT tessik)
install(FILES ${tessik_filter_documents} DESTINATION share/doc/tessik/filters COMPONENT tessik)
install(FILES ${tessik_packaging}/tessikw.svg ${tessik_packaging}/vobrin.svg
        DESTINATION share/icons/hicolor/scalable/apps COMPONENT tessik)
# The manual pages name the project's version: they are written into the build from their .in forms,
# and those written pages are what is installed.
foreach(page tessikw vobrin tessik)
    configure_file(${tessik_packaging}/${page}.1.in ${CMAKE_BINARY_DIR}/man/${page}.1 @ONLY)
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/man/tessikw.1 ${CMAKE_BINARY_DIR}/man/vobrin.1 ${CMAKE_BINARY_DIR}/man/tessik.1
        DESTINATION share/man/man1 COMPONENT tessik)
install(FILES ${tessik_packaging}/tessik.bash-completion DESTINATION share/bash-completion/completions
        RENAME tessik COMPONENT tessik)

# The launcher and the desktop entries name absolute paths, which are known only when installing
# (`--prefix` may differ from the configured prefix), so they are written then.
install(CODE "set(tessik_packaging \"${tessik_packaging}\")
include(\"${tessik_packaging}/installed.cmake\")" COMPONENT tessik)
