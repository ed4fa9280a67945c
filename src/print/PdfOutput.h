#pragma once

#include "book/Error.h"

#include <QString>

#include <functional>
#include <optional>

class QPdfWriter;

namespace cardix {

// Writes a PDF file with what `paint` draws on the writer. The file takes its name only once it is
// whole, as a saved book does, so a failure or a kill leaves any earlier file of that name as it
// was; `paint` answers false when painting could not begin. The error carries the system's reason
// when there is one.
std::optional<Error> WritePdfFile(const QString& fileName, const std::function<bool(QPdfWriter&)>& paint);

}  // namespace cardix
