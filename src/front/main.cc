// morwenth: turns what a 3-D viewer and an L-system generator left in the
// current directory into scene files for two ray tracers.

#include <string>
#include <vector>

#include "front/start_up.h"

int main(int argc, char** argv) { return morwenth::runProcess(std::vector<std::string>(argv + 1, argv + argc)); }
