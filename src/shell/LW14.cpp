/*
 * Entry point of the window program; all work is in LW14.
 */
#include "shell/LinewardApp.h"

int main(int argc, char* argv[]) { return lw::LW14(argc, argv); }
