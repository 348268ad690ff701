#include "analyser/model/palette.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "analyser/model/log.h"
#include "analyser/model/state.h"
#include "analyser/model/windows.h"
#include "core/io/openpolicy.h"

const char* const palettefile = "tessik.xpl";
const char* const palettehint =
    "Hint: choose B&W in the spectrogram parameters, or start tessikw from a folder that holds tessik.xpl, or "
    "through tessik-start";

void loadpalette()
{
    loadpalette(fpspectrum->spalette->itemIndex(), palettefile);
}

bool loadpalette(int choice, const char* file)
{
    std::uint8_t* palette = state().palette;
    if (choice != 0) {
        for (int i = 0; i < 256; ++i)
            palette[i] = palette[256 + i] = palette[512 + i] = static_cast<std::uint8_t>(i);
        return true;
    }
    // Only a regular file is read: a folder, a pipe, a device or a kernel pseudo-file of that name is
    // not waited on. The reason follows the line for a missing file.
    std::string why;
    const fileio::File f = fileio::openregular(file, &why);
    if (!f) {
        logprintf("Palette file %s not found", file);
        logreason(file, why);
        logprintf("%s", palettehint);
        return false;
    }
    // One block read, taken only if the read did not fail; bytes past the end of a short file keep
    // their values.
    std::uint8_t bytes[768];
    errno = 0;
    const std::size_t got = std::fread(bytes, 1, sizeof bytes, f.get());
    if (std::ferror(f.get())) {
        logprintf("Palette file %s not found", file);
        logreason(file, std::strerror(errno != 0 ? errno : EIO));
        logprintf("%s", palettehint);
        return false;
    }
    std::memcpy(palette, bytes, got);
    logprintf("Color palette read from file %s", file);
    return true;
}

unsigned palettecolour(int c)
{
    const std::uint8_t* p = state().palette;
    return p[c] | (p[256 + c] << 8) | (p[512 + c] << 16);
}
