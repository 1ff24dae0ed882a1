#include "models/vpn_state.h"
