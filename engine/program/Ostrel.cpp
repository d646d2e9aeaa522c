// Ostrel, the engine: a console program that the game drives over its
// standard input and output. See engine/CommandLoop.h.

#include "engine/CommandLoop.h"

int main(int argc, char **argv) { return ostrel::RunEngine(argc, argv); }
