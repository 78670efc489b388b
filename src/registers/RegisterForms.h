#pragma once

// Puts the forms of the registers in the form registry, so that the main menu and the other
// forms can open them.
namespace registers {
void registerRegisterForms();
}
