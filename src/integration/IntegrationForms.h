#pragma once

// The forms of the integrations with the other modules.
namespace integration {

// Registers every integration form with the frame's registry; called once at program start. A menu
// item stays disabled until its form is registered.
void registerIntegrationForms();

} // namespace integration
