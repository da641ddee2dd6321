#pragma once

#include "NavigationPathItem.h"

// The builders of the business-profile form: in its creating state (after the onboarding,
// or from the splash when no profile was made) and in its editing state (the settings and
// the document editor). The view model is a child of the path item.
NavigationDestination makeNewBusinessProfileView(NavigationPathItem *item);
NavigationDestination makeEditBusinessProfileView(NavigationPathItem *item);
