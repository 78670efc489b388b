#pragma once

// Puts the statutory-file forms in the form registry, so that the main menu opens them.
namespace statutory {
void registerStatutoryForms();
}
