#include "app/ImageCommand.h"
#include "app/Options.h"
#include "app/Runner.h"

#include <iostream>

int main(int argc, char** argv) {
    if (app::IsImageCommand(argc, argv)) return app::RunImageCommand(argc, argv, std::cout, std::cerr);
    app::ParseResult parsed = app::ParseCommandLine(argc, argv);
    if (parsed.exitCode >= 0) {
        (parsed.exitCode == 0 ? std::cout : std::cerr) << parsed.message;
        return parsed.exitCode;
    }
    return app::Run(parsed.options, std::cout, std::cerr);
}
