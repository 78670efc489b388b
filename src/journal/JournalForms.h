#pragma once

namespace journal {

// Registers the journal forms with the frame (the entry form among the long-lived ones) and the
// answers of the lookups they open.
void registerJournalForms();

} // namespace journal
