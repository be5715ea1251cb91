// The DIALOG statement: its header, its optional statements and its controls.
#pragma once

#include "model.h"
#include "statement_reader.h"

namespace rc {

// Reads what follows "id DIALOG" into dialog; false on a fault, which the reader keeps.
bool parse_dialog(StatementReader& in, Dialog& dialog);

}  // namespace rc
