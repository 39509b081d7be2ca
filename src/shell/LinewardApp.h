#pragma once

namespace lw {

// The whole program: application title, fonts, windows in their order, the
// message loop. Returns the process exit code.
int LW14(int argc, char* argv[]);

}  // namespace lw
