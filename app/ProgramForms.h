#pragma once

// Puts every form that the main menu and the start-up open in the form registry: the frame's own
// and those of each library above it. The program calls it before it runs.
void registerProgramForms();
