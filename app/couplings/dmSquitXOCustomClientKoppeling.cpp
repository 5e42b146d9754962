#include "dmSquitXOCustomClientKoppeling.h"

TmodSquitXOCustomClientKoppeling* modSquitXOCustomClientKoppeling = nullptr;

bool SquitXODraaitInWebserver() {
  return modSquitXOCustomClientKoppeling && modSquitXOCustomClientKoppeling->DraaitInWebserver();
}
