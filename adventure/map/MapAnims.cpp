/*
 * Builds animation services whose clock reads a pane that must outlive them.
 */
#include "adventure/map/MapAnims.h"

#include "ui/Pane.h"

AnimServices MapAnimServices(CPane *pane)
{
    AnimServices services = AnimServicesOf(pane ? pane->Display() : nullptr);
    if (pane)
        services.now = [pane]() { return pane->Now(); };
    return services;
}
