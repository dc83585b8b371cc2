// Spanish for Qt's own texts (dialogs, buttons, calendar) and the suite's regional numbers and dates.
#pragma once

class QCoreApplication;

namespace rp {

// Loads Qt's Spanish translations into the application and makes the Spanish regional locale
// (decimal comma, "." thousands, Monday first) the default for every Qt text and number. Safe to
// call more than once. False when the translation files were not found (the texts stay in English).
bool InstalarIdiomaEspanol(QCoreApplication& app);

}  // namespace rp
