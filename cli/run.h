#pragma once
// tessik's command line: the subcommands, their options and the exit status (0 every file done, 1 a
// file failed, 2 a usage error).

namespace tessik {

int run(int argc, char** argv);

}  // namespace tessik
