#pragma once

#include <string_view>

class QWidget;

namespace cardix {

class PhoneBook;
struct TAppPreferences;

// Runs the export of a format of the export table (its dialog, centred over owner) on the open
// book; false when no export carries that code.
bool RunExport(std::string_view code, QWidget* owner, PhoneBook& book, TAppPreferences& prefs);

}  // namespace cardix
