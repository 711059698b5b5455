#include "app/Options.h"
#include "app/Runner.h"

#include <iostream>

int main(int argc, char** argv) {
    app::ParseResult parsed = app::ParseCommandLine(argc, argv);
    if (parsed.exitCode >= 0) {
        (parsed.exitCode == 0 ? std::cout : std::cerr) << parsed.message;
        return parsed.exitCode;
    }
    return app::Run(parsed.options, std::cout, std::cerr);
}
