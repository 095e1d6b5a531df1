#pragma once
// From the process arguments to the exit status: the logger, the command
// line, one road, and the road's outcome as the status.

namespace quelm::cli {

int main_closure(int argc, char** argv);

}  // namespace quelm::cli
