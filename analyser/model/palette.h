#pragma once
// The spectrogram colours: `palette` of the shared state, three planes of 256 bytes (red, green, blue).

// The name of the palette file, looked for in the working directory.
extern const char* const palettefile;
// The line after the reason when the palette file cannot be read: what to do instead.
extern const char* const palettehint;

// Rebuilds the palette for the choice of the "Palette" group: "B&W" gives the grey ramp; "Color" reads
// the first 768 bytes of the palette file (a shorter file leaves the bytes it does not reach as they
// were) and logs which of the two happened. A file that cannot be opened or read (missing, a folder, a
// pipe, a kernel pseudo-file, a read that would wait) leaves the palette as it was and logs "Palette
// file tessik.xpl not found" and the system's reason.
void loadpalette();
// The same for the choice `choice` (0 Color, 1 B&W) and the palette file `file`, without a window:
// false, its lines logged, when the file cannot be read.
bool loadpalette(int choice, const char* file);

// Colour of index c (0..255) as 0xBBGGRR.
unsigned palettecolour(int c);
