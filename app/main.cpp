/*
 * Parses the command line and hands over to the image command or the runner.
 */
#include "app/ImageCommand.h"
#include "app/Options.h"
#include "app/Runner.h"

#include <iostream>

int main(int argc, char** argv) {
    const app::ParseResult parsed = app::ParseCommandLine(argc, argv);
    // A negative exit code means carry on; 0 sends the message to stdout.
    if (parsed.exitCode >= 0) {
        (parsed.exitCode == 0 ? std::cout : std::cerr) << parsed.message;
        return parsed.exitCode;
    }
    if (parsed.image) return app::RunImageCommand(*parsed.image, std::cerr);
    return app::Run(parsed.options, std::cout, std::cerr);
}
