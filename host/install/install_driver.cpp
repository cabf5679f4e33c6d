// Runs one install command in a process of its own, so that tests can preload the fault shim
// into it or kill it at any point:
//
//   install_driver apply DATA-FOLDER REQUEST-FILE
//   install_driver undo DATA-FOLDER
//
// Prints the transaction id (or nothing) and exits 0, or prints the failure text and exits 1.

#include "install/install.h"

#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char** argv)
{
    using namespace quillary::install;
    std::string command = argc > 1 ? argv[1] : "";
    if (command == "apply" && argc == 4) {
        std::ifstream file(argv[3]);
        std::stringstream text;
        text << file.rdbuf();
        auto request = read_apply_request(quillary::Json::parse(text.str()));
        if (request.is_error()) {
            std::cout << request.error().message << std::endl;
            return 1;
        }
        auto applied = apply_export(argv[2], request.value());
        std::cout << (applied.is_error() ? applied.error().message : applied.value()) << std::endl;
        return applied.is_error() ? 1 : 0;
    }
    if (command == "undo" && argc == 3) {
        auto undone = undo_last_apply(argv[2]);
        if (undone.is_error())
            std::cout << undone.error().message << std::endl;
        return undone.is_error() ? 1 : 0;
    }
    std::cerr << "usage: install_driver apply DATA-FOLDER REQUEST-FILE | undo DATA-FOLDER\n";
    return 2;
}
