// The register and display-mode commands: FIX, SCI, STO, RCL and CLREGS.
#pragma once

#include "interact/entry_editor.h"

namespace rpn {

void prompt_fix(EntryColours colours);
void prompt_sci(EntryColours colours);
void prompt_store(EntryColours colours);
void prompt_recall(EntryColours colours);

// Sets R0 to R9 to 0.0 and redraws the register panel.
void clear_registers();

} // namespace rpn
