/*
 * Passes the command line to quelm::cli::main_closure, whose result becomes the exit status.
 */
#include "cli/main_closure.hpp"

int main(int argc, char** argv) { return quelm::cli::main_closure(argc, argv); }
