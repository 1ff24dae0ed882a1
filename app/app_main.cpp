#include "app_main.h"
