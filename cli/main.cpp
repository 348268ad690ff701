// tessik: the analyser and the generator without a window, over any number of files.
#include "cli/run.h"

int main(int argc, char** argv)
{
    return tessik::run(argc, argv);
}
