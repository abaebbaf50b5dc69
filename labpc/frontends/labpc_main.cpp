/*
 * Runs the launcher with no fixed program and returns its status.
 */
#include "labpc/frontends/launcher.h"

int main(int argc, char** argv) { return labpc::launch(argc, argv, nullptr); }
