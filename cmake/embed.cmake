# embed_file(<input> <header> <name>): writes <header>, which defines
#   inline constexpr unsigned char <name>[] = {...};
# holding the bytes of <input>, so that a program carries the file inside it. The header is written
# again whenever <input> changes (CMake reconfigures).
function(embed_file input header name)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${input})
    file(READ ${input} hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n    " bytes "${bytes}")
    get_filename_component(source ${input} NAME)
    file(CONFIGURE OUTPUT ${header} CONTENT
"#pragma once
// Made by the build from ${source}; do not edit.
inline constexpr unsigned char ${name}[] = {
    ${bytes}
};
" @ONLY)
endfunction()
