/*
 * Parses the command line and ends in a message, an image command or a game run. A parser exit
 * code of 0 or more means the outcome is already decided.
 */
#include "app/ImageCommand.h"
#include "app/Options.h"
#include "app/Runner.h"

#include <cerrno>
#include <cstring>
#include <iostream>

int main(int argc, char** argv) {
    const app::ParseResult parsed = app::ParseCommandLine(argc, argv);
    if (parsed.exitCode >= 0) {
        std::ostream& out = parsed.exitCode == 0 ? std::cout : std::cerr;
        // Cleared so that an error number seen after the flush is not left over from earlier
        // calls.
        errno = 0;
        out << parsed.message << std::flush;
        if (parsed.exitCode == 0 && !out) { // --help or --version to a full disk or a closed pipe
            std::cerr << "ballast: cannot write to the standard output: "
                      << (errno ? std::strerror(errno) : "the write failed") << "\n";
            return 1;
        }
        return parsed.exitCode;
    }
    if (parsed.image) return app::RunImageCommand(*parsed.image, std::cerr);
    return app::Run(parsed.options, std::cout, std::cerr);
}
