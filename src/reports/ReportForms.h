#pragma once

namespace reports {

// Registers the forms of the accounting reports with the frame, under their class names.
void registerReportForms();

} // namespace reports
