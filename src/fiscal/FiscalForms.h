#pragma once

namespace fiscal {

// Registers the fiscal forms with the frame.
void registerFiscalForms();

} // namespace fiscal
