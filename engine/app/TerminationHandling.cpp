// Termination signals wired to the object reader.
#include "engine/app/TerminationHandling.h"

#include "engine/object/Object.h"
#include "engine/platform/TerminationSignals.h"

void InstallTerminationHandling() {
    InstallTerminationSignals();
    SetObjectReadHook(&EndIfTerminationRequested);
}
