#pragma once

// The texts screens make from values: error codes, byte counts, durations and
// server names.
#include "ui/formatters/error_messages.h"
#include "ui/formatters/quantities.h"
#include "ui/formatters/remark_flags.h"
#include "utils/byte_count.h"
