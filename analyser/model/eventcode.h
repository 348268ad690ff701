#pragma once
// The one-character codes in which the views' windows pass mouse and key events, with a pointer
// position, to the views' interaction routines (waveevent, spectrogramevent, spectrumevent). A typed
// character is its own code, typed(c), so typing "1" or "U" acts like the button it stands for.
enum class EventCode : char {
    leftdown = '1',    // left button pressed on the paint box
    middledown = '2',  // middle button pressed on the paint box
    leftdrag = '@',    // the pointer moved over the paint box with the left button held (character 64)
    release = 'U',     // any button released over the paint box
    arrowleft = '(',
    arrowright = ')',
    arrowup = '^',
    arrowdown = '_',

    home = '\x1e',  // the Home key: the whole signal
    undo = '\b',    // Backspace (it types this character): the view's limits before its last change

    // The typed characters the views act on; a letter counts in upper case (see uppercase).
    space = ' ',
    keyA = 'A',
    keyG = 'G',
    keyL = 'L',
    keyM = 'M',  // statistics of the stretch shown (waveform, spectrogram)
    keyR = 'R',
    keyS = 'S',
    keyV = 'V',  // the spectrum's mode: one segment, average, peak hold
    keyT = 'T',
    less = '<',
    comma = ',',
    greater = '>',
    period = '.',
    plus = '+',
    minus = '-',
    openbrace = '{',
    closebrace = '}',
    openbracket = '[',
    closebracket = ']',
};

// The code of a typed character: the character itself.
constexpr EventCode typed(char c)
{
    return static_cast<EventCode>(c);
}

// A letter's code in upper case ("g" acts like "G"); every other code as it is.
constexpr EventCode uppercase(EventCode code)
{
    const char c = static_cast<char>(code);
    return (c >= 'a' && c <= 'z') ? typed(static_cast<char>(c - 'a' + 'A')) : code;
}
