#pragma once
// Named points inside multi-statement writes ("ResetProces.NaDeleteZaak"),
// so that a test can stop the program there: with an exception, or in a peer
// process that kills itself as a power cut or a killed program would end it.
// The program never sets the hook.

// Called with the name of each point passed while set.
extern void (*TestPointHook)(const char* Point);

// Calls the hook, when set, with the point's name.
void TestPoint(const char* Point);
