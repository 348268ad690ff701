#include "analyser/model/palette.h"

#include <cstdio>

#include "analyser/model/log.h"
#include "analyser/model/state.h"
#include "analyser/model/windows.h"
#include "core/io/files.h"

const char* const palettefile = "tessik.xpl";

void loadpalette()
{
    std::uint8_t* palette = state().palette;
    if (fpspectrum->spalette->itemIndex() != 0) {
        for (int i = 0; i < 256; ++i)
            palette[i] = palette[256 + i] = palette[512 + i] = static_cast<std::uint8_t>(i);
        return;
    }
    // Only a regular file is read: a folder, a pipe or a device of that name is not waited on.
    const fileio::File f = fileio::openregular(palettefile);
    if (!f) {
        logprintf("Palette file %s not found", palettefile);
        return;
    }
    // One block read; bytes past the end of a short file keep their values.
    const size_t got = std::fread(palette, 1, 768, f.get());
    (void)got;
    logprintf("Color palette read from file %s", palettefile);
}

unsigned palettecolour(int c)
{
    const std::uint8_t* p = state().palette;
    return p[c] | (p[256 + c] << 8) | (p[512 + c] << 16);
}
