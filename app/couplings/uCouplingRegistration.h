#pragma once
// Puts the couplings behind the data layer's seam (uCouplingServices.h):
// the program registers them before its first instance and takes them away
// after its last. Callers test the coupling switches themselves.
void RegisterCouplings();
// Clears what RegisterCouplings set.
void UnregisterCouplings();
