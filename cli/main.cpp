#include "console.h"
#include "run.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv)
{
    try {
        sorvane::cli::prepare_standard_streams();
        return sorvane::cli::run(sorvane::cli::utf8_arguments(argc, argv));
    } catch (const std::exception& error) {
        std::cerr << "sorvane: " << error.what() << '\n';
        return 70; // an internal failure, not one of the documented statuses
    }
}
