#pragma once
// The spectrogram colours: `palette` of the shared state, three planes of 256 bytes (red, green, blue).

// The name of the palette file, looked for in the working directory.
extern const char* const palettefile;

// Rebuilds the palette for the choice of the "Palette" group: "B&W" gives the grey ramp; "Color" reads
// the first 768 bytes of the palette file (a shorter file leaves the bytes it does not reach as they
// were) and logs which of the two happened.
void loadpalette();

// Colour of index c (0..255) as 0xBBGGRR.
unsigned palettecolour(int c);
