#pragma once

// tutorial shots RESFOLDER OUTFOLDER [LESSON...]: plays each lesson (the
// list's, then the adventure's trials, or the ones named) on the real
// tutorial screen along a shortest way to its end, and writes a contact
// sheet per lesson of its first screen and every question and task, plus
// index.png with every first screen. Needs an X server (xvfb-run).

int ShotsCommand(int argc, char **argv);
