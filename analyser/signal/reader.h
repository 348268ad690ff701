#pragma once

// Reads and validates the current file (a mono PCM WAV file), logging its chunks and the verdict; on
// acceptance fills the signal descriptor and gives the views' parameter fields values for the file.
void readsignal();
